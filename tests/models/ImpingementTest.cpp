// Impingement holes (types 171 to 175) and jet arrays (176 to 179): the orifice law through the
// discharge coefficient in both directions, the heat picked up through the wall at the mean air
// temperature, the heated temperature in reverse flow, and the bounded temperature iterations.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <cstring>
#include <string>
#include <utility>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kGamma = 1.4, kR = 287.0, kCp = 1004.5, kVis = 1.82e-5, kConductivity = 0.025;

// Compressible orifice through X [m²] from the upstream total state (p, T) at the ratio pr of
// downstream static to upstream total pressure (linear in p).
double OrificeMassFlow(double X, double p, double T, double pr) {
  const double g = kGamma;
  const double crit = std::pow(2.0 / (g + 1.0), g / (g - 1.0));
  if (pr <= crit) return std::sqrt(g / kR * std::pow(2.0 / (g + 1.0), (g + 1.0) / (g - 1.0))) * X * p / std::sqrt(T);
  return X * p * std::sqrt(2.0 * g / (kR * (g - 1.0) * T) * (std::pow(pr, 2.0 / g) - std::pow(pr, (g + 1.0) / g)));
}

// Geometry and wall of the tests: hole area A, jet diameter d, lengths L2..L4; hot side ho, Tg,
// wall t, ψ, kw.
constexpr double A = 2e-4, d = 0.004, L2 = 0.012, L3 = 0.02, L4 = 0.03;
constexpr double ho = 800.0, Tg = 1200.0, t = 0.002, psi = 1.2, kw = 20.0;

// Single-jet heat transfer coefficient [W/(m² K)] at the mass flow m.
double HoleH(double m) {
  const double Re = m * d / (A * kVis);
  const double Nu = 0.63 * std::pow(Re, 0.7) * std::sqrt(d / L3) * std::pow(d / L4, 0.6) *
                    std::exp(-1.27 * std::sqrt(d / L3) * (L2 / d) * std::pow(d / L4, 1.2));
  return Nu * kConductivity / d;
}

// Array heat transfer coefficient with the crossflow degradation of types 178 and 179.
double ArrayH(int type, double m, double sz, double sx, double sy) {
  const double Re = m * d / (A * kVis);
  double Nu = 0.383 * std::pow(sx, -0.554) * std::pow(sy, -0.422) * std::pow(sz, 0.068) * std::pow(Re, 0.727) *
              std::pow(0.7, 0.333);
  if (type == 178) Nu *= 1.0 - 0.596 * std::pow(sx, -0.103) * std::pow(sy, -0.38) * std::pow(sz, 0.803);
  if (type == 179) Nu *= 1.0 - 1.07 * std::pow(sx, -0.198) * std::pow(sy, -0.406) * std::pow(sz, 0.788);
  return Nu * kConductivity / d;
}

// Coupling c = Aw/(m·Cp)/(1/(ho·ψ) + t/kw + 1/h): ΔT = (Tg − Tm)·c.
double Coupling(double Aw, double m, double h) { return Aw / (m * kCp) / (1.0 / (ho * psi) + t / kw + 1.0 / h); }

class ImpingementTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }

  // An impingement element from Plenum to Chamber with arm 1 upstream at mass flow m.
  int Add(int type, double m, double f2, double f3, double f4, double f5, double f6 = 0.0) {
    const int id = AddTestComponent("Jet" + std::to_string(ComponentMap.size() + 1), type, {"Plenum", "Chamber"},
                                    {A, d, f2, f3, f4, f5, f6, 0, 0, 0, 0, ho, Tg, t, psi, kw});
    Component& c = ComponentMap[id];
    c.MF[0] = -m;
    c.MF[1] = m;
    c.TT[0] = 500.0;
    c.TT[1] = 520.0;
    c.TP[0] = 4.0e5;
    c.TP[1] = 3.0e5;
    c.SP[0] = 3.9e5;
    c.SP[1] = 2.9e5;
    c.MA[1] = 0.4;
    return id;
  }
  int AddHole(int type, double m, double Aw = 0.0) { return Add(type, m, L2, L3, L4, Aw); }
  int AddArray(int type, double m, double Aw1 = 0.0, double Aw2 = 0.0) { return Add(type, m, 1.5, 6.0, 5.0, Aw1, Aw2); }
};

double HoleCd(double mach) { return 0.819 * std::pow(L2 / d, 0.045) * std::pow(mach, 0.057); }

struct FlowCase {
  int type;
  bool arm1Upstream;
  double pr;
};
void PrintTo(const FlowCase& k, std::ostream* os) {
  *os << "type " << k.type << (k.arm1Upstream ? ", arm 1" : ", arm 2") << " upstream, pr " << k.pr;
}

class ImpingementFlowTest : public ImpingementTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ImpingementFlowTest, UnheatedElementsHoldTheOrificeLaw) {
  // Types 171 and 176 carry no heat whatever the wall holds: the orifice law through Cd·A
  // (Cd = 0.819·(L2/d)^0.045·M2^0.057 at M2 = 0.4, or 0.8) from the upstream arm's own temperature (T2 = 520 K
  // when arm 2 is upstream); the temperatures are upwinded unchanged.
  const FlowCase fc = GetParam();
  const double m = 0.02;
  const int id = fc.type == 171 ? AddHole(171, m, 0.01) : AddArray(176, m, 0.1, 0.1);
  Component& c = ComponentMap[id];
  const double X = (fc.type == 171 ? HoleCd(0.4) : 0.8) * A;
  if (fc.arm1Upstream) {
    c.TP[0] = m / OrificeMassFlow(X, 1.0, c.TT[0], fc.pr);
    c.SP[1] = fc.pr * c.TP[0];
  } else {
    c.MF[0] = m;
    c.MF[1] = -m;
    c.TP[1] = m / OrificeMassFlow(X, 1.0, c.TT[1], fc.pr);
    c.SP[0] = fc.pr * c.TP[1];
  }
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-10 * m);
  EXPECT_EQ(c.f[1], 0.0);
  EXPECT_EQ(c.df[6], 1.0);
  if (fc.arm1Upstream) {
    EXPECT_EQ(c.TT[1], 500.0);
  } else {
    EXPECT_EQ(c.TT[0], 520.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, ImpingementFlowTest,
                         ::testing::Values(FlowCase{171, true, 0.85}, FlowCase{171, true, 0.4},
                                           FlowCase{171, false, 0.7}, FlowCase{171, false, 0.2},
                                           FlowCase{176, true, 0.85}, FlowCase{176, false, 0.3}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                           return "Type" + std::to_string(info.param.type) +
                                  (info.param.arm1Upstream ? "Arm1Upstream" : "Arm2Upstream") +
                                  (info.param.pr < 0.5 ? "Choked" : "Subcritical");
                         });

TEST_F(ImpingementTest, HeatedHolePicksUpHeatAtTheMeanAirTemperature) {
  // Fixed point of ΔT = (Tg − Tm)·c, Tm = T1 + ΔT/2: ΔT = c·(Tg − T1)/(1 + c/2), within the
  // stopping rule of the iteration; the arm-1 upstream flow law is unaffected by the rise.
  const double m = 0.02, Aw = 2e-3;
  const int id = AddHole(172, m, Aw);
  Component& c = ComponentMap[id];
  const double X = HoleCd(0.4) * A, pr = 0.8;
  c.TP[0] = m / OrificeMassFlow(X, 1.0, 500.0, pr);
  c.SP[1] = pr * c.TP[0];
  const double k = Coupling(Aw, m, HoleH(m));
  ASSERT_GT(k, 0.01);
  ASSERT_LT(k, 0.5);
  const double dT = k * (Tg - 500.0) / (1.0 + k / 2.0);
  BuildComponentEquation(id);
  EXPECT_NEAR(c.TT[1] - 500.0, dT, 1e-3 * dT);
  EXPECT_NEAR(c.f[0], 0.0, 1e-10 * m);

  // A hot gas at the air temperature adds nothing.
  c.Feature[12] = 500.0;
  c.TT[1] = 520.0;
  BuildComponentEquation(id);
  EXPECT_EQ(c.TT[1], 500.0);
}

TEST_F(ImpingementTest, ReverseFlowHeatsTheAirThatEntersAndUsesItUpstream) {
  // Arm 2 upstream: the air enters at T2 = 520 K and picks up ΔT = k·(Tg − T2)/(1 + k/2) at its
  // mean temperature, whatever arm 1 (downstream, heated in an earlier pass) holds; it passes the
  // struck wall before the hole, so TT[0] = T2 + ΔT and the orifice coefficients take T2 + ΔT as
  // the upstream temperature.
  for (double pr : {0.8, 0.35}) {
    for (double T1 : {500.0, 900.0}) {
      ResetCaseState();
      UseGas();
      const double m = 0.015, Aw = 2e-3;
      const int id = AddHole(173, m, Aw);
      Component& c = ComponentMap[id];
      c.MF[0] = m;
      c.MF[1] = -m;
      c.TT[0] = T1;
      SCOPED_TRACE(::testing::Message() << "pr " << pr << " T1 " << T1);
      // ΔT does not depend on the pressures, so a first call gives it.
      BuildComponentEquation(id);
      const double Tout = c.TT[0];
      const double k = Coupling(Aw, m, HoleH(m));
      const double dT = k * (Tg - 520.0) / (1.0 + k / 2.0);
      EXPECT_NEAR(Tout - 520.0, dT, 1e-3 * dT);
      EXPECT_EQ(c.TT[1], 520.0);
      c.TT[0] = T1;
      c.TP[1] = m / OrificeMassFlow(HoleCd(0.4) * A, 1.0, Tout, pr);
      c.SP[0] = pr * c.TP[1];
      BuildComponentEquation(id);
      EXPECT_NEAR(c.f[0], 0.0, 1e-10 * m);
      EXPECT_EQ(c.TT[0], Tout);
    }
  }
}

TEST_F(ImpingementTest, HeatedKindsOfOneFamilyWriteEqualEquations) {
  // 172 and 175 alike; 176 and a 177 without wall area alike.
  const int a = AddHole(172, 0.02, 2e-3);
  const int b = AddHole(175, 0.02, 2e-3);
  const int c = AddArray(176, 0.02);
  const int e = AddArray(177, 0.02, 0.0, 0.5);
  for (int id : {a, b, c, e}) BuildComponentEquation(id);
  for (auto pair : {std::make_pair(a, b), std::make_pair(c, e)}) {
    const Component& x = ComponentMap[pair.first];
    const Component& y = ComponentMap[pair.second];
    EXPECT_EQ(std::memcmp(x.f.data(), y.f.data(), sizeof(double) * x.f.size()), 0);
    EXPECT_EQ(std::memcmp(x.df.data(), y.df.data(), sizeof(double) * x.df.size()), 0);
    EXPECT_EQ(std::memcmp(x.TT.data(), y.TT.data(), sizeof(double) * x.TT.size()), 0);
  }
}

TEST_F(ImpingementTest, JetArraysPickUpHeatWithTheirCrossflowDegradation) {
  // Types 177 to 179: Aw = F[5]·F[6]; the fixed point ΔT = c·(Tg − T1)/(1 + c/2) with the array
  // correlation, degraded for inline (178) and staggered (179) arrays.
  const double m = 0.03, Aw1 = 0.05, Aw2 = 0.06;
  for (int type : {177, 178, 179}) {
    ResetCaseState();
    UseGas();
    const int id = AddArray(type, m, Aw1, Aw2);
    BuildComponentEquation(id);
    const double k = Coupling(Aw1 * Aw2, m, ArrayH(type, m, 1.5, 6.0, 5.0));
    const double dT = k * (Tg - 500.0) / (1.0 + k / 2.0);
    EXPECT_NEAR(ComponentMap[id].TT[1] - 500.0, dT, 1e-4 * dT) << type;
  }
}

TEST_F(ImpingementTest, UnsettledTemperatureIterationsTakeTheBoundedFixedPoint) {
  // Tm = T1 + (Tg − Tm)·c/2 converges by the factor −c/2 per evaluation. With c = 1.8 the 19 (or
  // 20) evaluations do not settle: the rise is the fixed point ΔT = c·(Tg − T1)/(1 + c/2). With
  // c = 3 the iteration diverges and its fixed point would pass the hot gas (c/(1 + c/2) > 1):
  // the air is held at the hot gas, ΔT = Tg − T1.
  const double m = 0.02, T1 = 500.0;
  const double hHole = HoleH(m), hArray = ArrayH(177, m, 1.5, 6.0, 5.0);
  const double resistanceHole = 1.0 / (ho * psi) + t / kw + 1.0 / hHole;
  const double resistanceArray = 1.0 / (ho * psi) + t / kw + 1.0 / hArray;
  for (double c : {1.8, 3.0}) {
    ResetCaseState();
    UseGas();
    const int hole = AddHole(172, m, c * m * kCp * resistanceHole);
    const int array = AddArray(177, m, c * m * kCp * resistanceArray, 1.0);
    BuildComponentEquation(hole);
    BuildComponentEquation(array);
    const double dT = std::min(1.0, c / (1.0 + c / 2.0)) * (Tg - T1);
    EXPECT_NEAR(ComponentMap[hole].TT[1] - T1, dT, 1e-9 * dT) << c;
    EXPECT_NEAR(ComponentMap[array].TT[1] - T1, dT, 1e-9 * dT) << c;
  }
}

TEST_F(ImpingementTest, HeatedAirNeverPassesTheHotGasAsTheFlowShrinks) {
  // The coupling c grows without bound as the flow shrinks; whichever way the air runs it leaves
  // between its entering temperature and the hot gas, and with the flow all but gone at the hot
  // gas (ΔT → Tg − Tin). The air enters at 500 K by arm 1, at 520 K by arm 2.
  for (int type : {172, 177, 178}) {
    for (double m : {0.02, 1e-4, 1e-7, 1e-10, 1e-13}) {
      for (double sign : {-1.0, 1.0}) {
        SCOPED_TRACE(::testing::Message() << type << " m1 " << sign * m);
        ResetCaseState();
        UseGas();
        const int id = type == 172 ? AddHole(type, m, 2e-3) : AddArray(type, m, 0.05, 0.06);
        Component& c = ComponentMap[id];
        c.MF[0] = sign * m;
        c.MF[1] = -sign * m;
        const int in = sign < 0.0 ? 0 : 1;
        const double Tin = c.TT[in];
        BuildComponentEquation(id);
        const double dT = c.TT[1 - in] - Tin;
        ASSERT_TRUE(std::isfinite(dT));
        EXPECT_GE(dT, 0.0);
        EXPECT_LE(dT, Tg - Tin);
        if (m == 1e-13) {
          EXPECT_NEAR(dT, Tg - Tin, 1e-9 * Tg);
        }
      }
    }
  }
}

TEST_F(ImpingementTest, AtZeroFlowTheAirTheHoleWouldPassIsAtTheHotGasTemperature) {
  // The coupling grows without bound as the flow vanishes, so at zero flow (arm 2 taken upstream)
  // the air that would pass is at Tg: choked (ps1 below the critical ratio of p2), the heated
  // kinds' coefficient k = X·K*/sqrt(T) is that of their unheated kind (171, 176: the arm's 520 K)
  // times sqrt(520/Tg), a finite equation.
  for (const auto& [heated, plain] : {std::pair{172, 171}, std::pair{177, 176}}) {
    SCOPED_TRACE(heated);
    ResetCaseState();
    UseGas();
    const bool hole = heated == 172;
    const int a = hole ? AddHole(heated, 0.0, 2e-3) : AddArray(heated, 0.0, 0.05, 0.06);
    const int b = hole ? AddHole(plain, 0.0, 2e-3) : AddArray(plain, 0.0, 0.05, 0.06);
    for (int id : {a, b}) {
      ComponentMap[id].SP[0] = 0.4 * ComponentMap[id].TP[1];
      BuildComponentEquation(id);
    }
    const Component& h = ComponentMap[a];
    const Component& u = ComponentMap[b];
    ASSERT_TRUE(std::isfinite(h.df[1]) && h.df[1] > 0.0) << h.df[1];
    EXPECT_NEAR(h.df[1], u.df[1] * std::sqrt(520.0 / Tg), 1e-12 * u.df[1]);
    EXPECT_EQ(h.f[0], -h.df[1] * h.TP[1]);  // R0 = −m1 + k·p2 with m1 = 0
    EXPECT_EQ(h.TT[0], 500.0);              // no flow carries the heat anywhere
    EXPECT_EQ(h.TT[1], 520.0);
  }
}

TEST_F(ImpingementTest, AJetSlowerThanMachATenthHasTheIncompressibleDischargeCoefficient) {
  // Below M2 = 0.1 the jet is incompressible and the hole's Cd is that of M2 = 0.1,
  // 0.819·(L2/d)^0.045·0.1^0.057 = 0.7547 here, down to a jet at rest; from 0.1 up the correlation
  // is unchanged. At each M2 a state of the orifice law through that Cd·A (arm 1 upstream,
  // pr = 0.8) satisfies the hole's equation.
  for (const double mach : {0.0, 1e-6, 0.05, 0.1, 0.2, 0.6}) {
    SCOPED_TRACE(mach);
    const double m = 0.02, pr = 0.8;
    const int id = AddHole(171, m);
    Component& c = ComponentMap[id];
    c.MA[1] = mach;
    const double X = HoleCd(std::max(mach, 0.1)) * A;
    c.TP[0] = m / OrificeMassFlow(X, 1.0, c.TT[0], pr);
    c.SP[1] = pr * c.TP[0];
    BuildComponentEquation(id);
    EXPECT_NEAR(c.f[0], 0.0, 1e-10 * m);
  }
  EXPECT_NEAR(HoleCd(0.1), 0.7547, 1e-4);
}

TEST_F(ImpingementTest, ArraysHeatTheAirAlikeWhicheverWayItRuns) {
  // A jet array with its arm states swapped sees the same air enter and picks up the same heat.
  for (int type : {177, 179}) {
    ResetCaseState();
    UseGas();
    const int forward = AddArray(type, 0.03, 0.05, 0.06);
    const int reverse = AddArray(type, 0.03, 0.05, 0.06);
    Component& r = ComponentMap[reverse];
    r.MF = {0.03, -0.03, 0.0};
    r.TT = {520.0, 500.0, 0.0};
    BuildComponentEquation(forward);
    BuildComponentEquation(reverse);
    EXPECT_EQ(ComponentMap[forward].TT[1], r.TT[0]) << type;
    EXPECT_EQ(r.TT[1], 500.0) << type;
  }
}

TEST_F(ImpingementTest, HostileInputEndsTheIterationsWithinTheirBounds) {
  // Zero flow makes the coupling infinite and zero area the Reynolds number infinite: every kind
  // returns from its bounded iteration.
  for (int type = 171; type <= 179; ++type) {
    for (double area : {A, 0.0}) {
      ResetCaseState();
      UseGas();
      const int id = type <= 175 ? AddHole(type, 0.0, 2e-3) : AddArray(type, 0.0, 0.05, 0.06);
      ComponentMap[id].Feature[0] = area;
      BuildComponentEquation(id);
      EXPECT_EQ(ComponentMap[id].df[6], 1.0) << type;
    }
  }
}

TEST_F(ImpingementTest, AHoleWhoseCoefficientReachesOneWithASonicJetIsRefusedWhenRead) {
  // Cd = 0.819·(L2/d)^0.045·M2^0.057 is largest with a sonic jet, M2 = 1, and reaches 1 at
  // L2/d = (1/0.819)^(1/0.045) = 84.53: from there the orifice law on the static pressure at the
  // hole's own area has no single solution at a sonic jet. The jet arrays (Cd 0.8) are not refused.
  const double limit = std::pow(1.0 / 0.819, 1.0 / 0.045);
  struct Row {
    int type;
    double L2OverD;
    bool refused;
  };
  const Row rows[] = {{171, 1.001 * limit, true}, {174, 200.0, true}, {171, 0.999 * limit, false},
                      {172, 3.0, false},          {176, 200.0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " L2/d " << row.L2OverD);
    ResetCaseState();
    UseGas();
    const int id = Add(row.type, 0.01, row.L2OverD * d, L3, L4, 2e-3);
    const Refusal r = RefusalAfterReading(ComponentMap[id]);
    EXPECT_EQ(r.refused, row.refused) << r.message;
    if (!r.refused) continue;
    EXPECT_TRUE(r.namesComponent) << r.message;
    EXPECT_NE(r.message.find("L2/d below 84.5"), std::string::npos) << r.message;
  }
}

}  // namespace
