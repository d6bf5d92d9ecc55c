#include <cmath>
#include <vector>

#include "NetworkBuilder.h"
#include "TwoArmState.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

class VortexLinkTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    Settings.RotationalSpeed = {6000.0, 12000.0, 3000.0};
  }
  // A two-armed element of `type` from N1 (p1, 300 K) to N2 (p2, 400 K), the arms at their nodes.
  Component& Link(int type, double p1, double p2) {
    AddTestNode("N1", p1, 300.0);
    AddTestNode("N2", p2, 400.0);
    Component& c = ComponentMap[AddTestComponent("E", type, {"N1", "N2"})];
    CopyNodeStateToArms(c);
    return c;
  }
};

constexpr double kPi = 3.141592653589793;
constexpr double kR = 287.0, kCp = 1004.5, kGamma = 1.4;

// The pressure row shared by the four elements: R0 = p2 − p1 − ΔP.
void ExpectPressureRowPattern(const Component& c) {
  EXPECT_EQ(c.df[0], -1.0);
  EXPECT_EQ(c.df[1], 1.0);
  EXPECT_EQ(c.df[2], 0.0);
  EXPECT_EQ(c.df[3], 0.0);
}

TEST_F(VortexLinkTest, ForcedVortexPressureRatioHoldsInBothDirections) {
  struct Row {
    double index;  // Feature[4]
    double rpm;    // the speed it selects; 0 where it selects none
    double r1, r2, K;
  };
  const Row rows[] = {
      {1.0, 6000.0, 0.10, 0.25, 0.5},  {2.0, 12000.0, 0.10, 0.25, 0.9}, {2.9, 12000.0, 0.30, 0.12, 1.0},
      {3.0, 3000.0, 0.05, 0.40, 0.7},  {0.0, 0.0, 0.10, 0.25, 0.5},     {4.0, 0.0, 0.10, 0.25, 0.5},
      {-1.0, 0.0, 0.10, 0.25, 0.5},    {1.0, 6000.0, 0.10, 0.25, 0.0},
  };
  const double T1 = 520.0, T2 = 560.0, p1 = 2.0e5, m = 0.1;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "index " << row.index << " K " << row.K);
    const double w = 2.0 * kPi * row.rpm / 60.0;
    const double Vt = (row.r1 + row.r2) / 2.0 * w * row.K;
    const double t = (T1 + T2) / 2.0 - Vt * Vt / (2.0 * kCp);
    const double ratio = std::exp(row.K * row.K * w * w * (row.r2 * row.r2 - row.r1 * row.r1) / (2.0 * kR * t));
    const double p2 = p1 * ratio;
    const std::vector<double> F = {0.0, row.r1, row.r2, row.K, row.index};
    for (double m1 : {-m, m}) {
      SCOPED_TRACE(m1);
      const int id = AddElement(15, F, ArmState{p1, 0.0, T1, 0.0, m1}, ArmState{p2, 0.0, T2, 0.0, -m1});
      BuildComponentEquation(id);
      const Component& c = ComponentMap[id];
      ExpectVanishes(c.f[0], p1);
      ExpectPressureRowPattern(c);
      ExpectContinuity(c);
      EXPECT_EQ(c.TT[m1 < 0.0 ? 1 : 0], m1 < 0.0 ? T1 : T2);  // no temperature change
      if (row.rpm == 0.0 || row.K == 0.0) {
        EXPECT_EQ(c.f[0], p1 - p2);
      }
    }
  }
}

// Flow parameter Q = |m|·sqrt(Tt)/(K*·A·ps) of the area change, and the total pressure that the
// element re-forms downstream from the upstream state, from the isentropic relations.
double Kstar() { return std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0))); }
double TotalOverStatic(double M) { return std::pow(1.0 + (kGamma - 1.0) / 2.0 * M * M, kGamma / (kGamma - 1.0)); }

struct AreaChangeRow {
  double Q1;       // upstream flow parameter on the upstream static pressure
  double divisor;  // c
  double T2;       // downstream total temperature (K)
};
// Downstream total pressure for an upstream total pressure pu, static pressure psu, temperature
// Tu, area A and flow m: upstream Mach (1 above 1.89, else divided by c; 0 without flow), the
// carried static pressure, and the downstream Mach number capped at 1.
double ReformedTotalPressure(const AreaChangeRow& row, double pu, double A, double m) {
  double Mu = 0.0;
  if (row.Q1 > 1.89) Mu = 1.0;
  else if (row.Q1 >= 1e-10) Mu = MachOfFlowParameter(kGamma, row.Q1) / row.divisor;
  const double psc = pu / TotalOverStatic(Mu);
  const double Q2 = m * std::sqrt(row.T2) / (Kstar() * A * psc);
  const double Md = std::fmin(MachOfFlowParameter(kGamma, Q2), 1.0);
  return psc * TotalOverStatic(Md);
}

TEST_F(VortexLinkTest, AreaChangeCarriesTheStaticPressureInBothDirections) {
  const AreaChangeRow rows[] = {
      {0.6, 1.0, 500.0},     // no change of Mach number but through the arm temperatures
      {0.6, 1.3, 560.0},     // a larger section downstream: lower Mach number
      {1.2, 0.8, 500.0},     // a smaller section downstream
      {1.8901, 2.0, 500.0},  // just above the threshold: Mach 1, not divided by c
      {1.88, 2.0, 500.0},    // just below: divided by c
      {1.2, 0.5, 500.0},     // the downstream flow parameter above the choked value: Mach 1
      {1e-11, 1.0, 500.0},   // no flow: the total pressure is kept
  };
  const double A = 3e-4, pu = 3.0e5, psu = 2.6e5, Tu = 500.0;
  for (const AreaChangeRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "Q1 " << row.Q1 << " c " << row.divisor);
    const double m = row.Q1 * Kstar() * A * psu / std::sqrt(Tu);
    const double pd = ReformedTotalPressure(row, pu, A, m);
    const std::vector<double> F = {A, row.divisor};
    const ArmState up{pu, psu, Tu, 0.0, -m};
    const ArmState down{pd, 0.9 * pd, row.T2, 0.0, m};
    const int fwd = AddElement(16, F, up, down);
    const int rev = AddElement(16, F, down, up);
    BuildComponentEquation(fwd);
    BuildComponentEquation(rev);
    for (int id : {fwd, rev}) {
      const Component& c = ComponentMap[id];
      ExpectVanishes(c.f[0], pu, 1e-6);
      ExpectPressureRowPattern(c);
      ExpectContinuity(c);
    }
    EXPECT_EQ(ComponentMap[fwd].TT[1], Tu);
    EXPECT_EQ(ComponentMap[rev].TT[0], Tu);
  }
}

TEST_F(VortexLinkTest, AreaChangeWithoutFlowKeepsThePressuresEqual) {
  const int id = AddElement(16, {3e-4, 1.5}, ArmState{2.5e5, 2.5e5, 500.0, 0.0, 0.0},
                            ArmState{2.4e5, 2.4e5, 500.0, 0.0, 0.0});
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  ExpectVanishes(c.f[0] - (2.5e5 - 2.4e5), 2.5e5);
  ExpectPressureRowPattern(c);
}

// The flow of a section at Mach M over its sonic flow at the same total state,
// M·((γ+1)/(2 + (γ−1)·M²))^((γ+1)/(2(γ−1))), from m = ρ·V·A and the isentropic relations.
double SonicShare(double M) {
  return M * std::pow((kGamma + 1.0) / (2.0 + (kGamma - 1.0) * M * M), (kGamma + 1.0) / (2.0 * (kGamma - 1.0)));
}
double CriticalRatio() { return 1.0 / TotalOverStatic(1.0); }

TEST_F(VortexLinkTest, InAGasTheAreaChangeChokesWhereItsUpstreamMachNumberReachesOne) {
  // The law's upstream Mach number M/c reaches 1 at the arm's M = min(c, 1): the choked flow is the
  // flow of A at that Mach number, SonicShare(min(c, 1))·K*·A·Pu/sqrt(Tu), the sonic flow of A for
  // c ≥ 1. With the downstream arm at 0.4·Pu and Mach 1 the element is beyond it, either way round.
  Case.SimulationType = 1;
  const double A = 3e-4, pu = 3e5, Tu = 500.0, pd = 0.4 * pu;
  for (const double divisor : {1.0, 0.8, 2.0}) {
    for (const int up : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "c " << divisor << " upstream arm " << up + 1);
      const double mstar = SonicShare(std::fmin(divisor, 1.0)) * Kstar() * A * pu / std::sqrt(Tu);
      const double m1 = up == 0 ? -mstar : mstar;
      const ArmState upstream{pu, CriticalRatio() * pu, Tu, 0.0, up == 0 ? m1 : -m1};
      const ArmState downstream{pd, CriticalRatio() * pd, Tu, 0.0, up == 0 ? -m1 : m1};
      const int id = up == 0 ? AddElement(16, {A, divisor}, upstream, downstream)
                             : AddElement(16, {A, divisor}, downstream, upstream);
      BuildComponentEquation(id);
      ExpectChokedFlowRow(ComponentMap[id], mstar, up, 1e-9);
    }
  }
}

TEST_F(VortexLinkTest, InAGasTheDumpChokesAtTheSonicFlowOfItsUpstreamArm) {
  // p_down = ps_up reaches 0.528·p_up where the upstream arm is sonic; a lower downstream pressure
  // leaves the flow at the sonic flow of that arm's area, K*·A·Pu/sqrt(Tu) (an arm without area
  // takes 0.001 m², as its static state does). Above 0.528·p_up with a flow below that the dump
  // loses the upstream dynamic head as before.
  Case.SimulationType = 1;
  const double pu = 3e5, Tu = 500.0;
  for (const double A : {1e-4, 0.0}) {
    for (const int up : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "A " << A << " upstream arm " << up + 1);
      const double mstar = Kstar() * (A > 0.0 ? A : 0.001) * pu / std::sqrt(Tu);
      const double m1 = up == 0 ? -mstar : mstar;
      const ArmState upstream{pu, CriticalRatio() * pu, Tu, 0.0, up == 0 ? m1 : -m1};
      const ArmState downstream{0.5 * pu, 0.5 * pu, Tu, 0.0, up == 0 ? -m1 : m1};
      const int id = up == 0 ? AddElement(201, {A}, upstream, downstream) : AddElement(201, {A}, downstream, upstream);
      BuildComponentEquation(id);
      ExpectChokedFlowRow(ComponentMap[id], mstar, up, 1e-9);
    }
  }
  const int id = AddElement(201, {1e-4}, ArmState{pu, 0.9 * pu, Tu, 0.0, -0.01}, ArmState{0.8 * pu, 0.8 * pu, Tu, 0.0, 0.01});
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  EXPECT_EQ(c.ChokedDownstreamArm, -1);
  EXPECT_EQ(c.f[0], -(0.9 * pu - 0.8 * pu));
  EXPECT_EQ(c.df[0], 1.0);
}

TEST_F(VortexLinkTest, FixedRatioLinkLetsOutTheInflowOverOnePointTwo) {
  struct Row {
    double m1, m2;  // start values
    int inflowArm;
  };
  const Row rows[] = {{-1.2, 0.4, 0}, {0.4, -1.2, 1}, {-1.2, 1.0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m1);
    const int id = AddElement(17, {}, ArmState{2.0e5, 0.0, 450.0, 0.0, row.m1}, ArmState{1.9e5, 0.0, 380.0, 0.0, row.m2});
    BuildComponentEquation(id);
    const Component& c = ComponentMap[id];
    EXPECT_EQ(c.f[0], 2.0e5 - 1.9e5);
    ExpectPressureRowPattern(c);
    EXPECT_EQ(c.df[4], 0.0);
    EXPECT_EQ(c.df[5], 0.0);
    // Newton step on the outflow arm with the inflow held: the outflow lands on 1.2/1.2 = 1.0.
    const int out = 1 - row.inflowArm;
    const double step = c.f[1] / c.df[6 + out];
    EXPECT_NEAR(c.MF[out] + step, 1.0, 1e-15);
    EXPECT_EQ(c.df[6 + row.inflowArm], 1.0);
    EXPECT_EQ(c.df[6 + out], 1.2);
    EXPECT_EQ(c.TT[out], c.TT[row.inflowArm]);
  }
}

TEST_F(VortexLinkTest, RotorTemperatureRiseRaisesTheDownstreamArmWhicheverWayTheFlowRuns) {
  Case.SolveSwirl = true;
  struct Row {
    double index, rpm, m1;
  };
  const Row rows[] = {{1.0, 6000.0, -0.2}, {1.0, 6000.0, 0.2}, {2.0, 12000.0, 0.2}, {0.0, 0.0, -0.2}, {5.0, 0.0, 0.2}};
  const double r = 0.3, T1 = 450.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "index " << row.index << " m1 " << row.m1);
    const int id = AddElement(18, {0.0, 0.0, r, 0.0, row.index}, ArmState{2.0e5, 0.0, T1, 0.0, row.m1},
                              ArmState{2.1e5, 0.0, 300.0, 0.0, -row.m1});
    ComponentMap[id].SW = {0.2, 0.7, 0.0};
    BuildComponentEquation(id);
    const Component& c = ComponentMap[id];
    const double U = 2.0 * kPi * row.rpm / 60.0 * r;
    // With arm 1 upstream arm 2 takes T1 + U²/(2·Cp); with arm 2 upstream arm 1 takes T2 + U²/(2·Cp).
    if (row.m1 < 0.0) {
      EXPECT_NEAR(c.TT[1], T1 + U * U / (2.0 * kCp), 1e-12 * T1);
      EXPECT_EQ(c.TT[0], T1);
    } else {
      EXPECT_NEAR(c.TT[0], 300.0 + U * U / (2.0 * kCp), 1e-12 * T1);
      EXPECT_EQ(c.TT[1], 300.0);
    }
    EXPECT_EQ(c.f[0], 2.0e5 - 2.1e5);
    ExpectPressureRowPattern(c);
    ExpectContinuity(c);
    const double inflowSwirl = row.m1 < 0.0 ? 0.2 : 0.7;
    EXPECT_EQ(c.SW[0], inflowSwirl);
    EXPECT_EQ(c.SW[1], inflowSwirl);
  }
}

TEST_F(VortexLinkTest, ZeroLossLinkEqualisesPressures) {
  Case.SolveSwirl = true;
  Component& c = Link(19, 2e5, 1.5e5);
  c.MF = {0.0, 0.0, 0.0};
  c.SW = {5.0, 6.0, 0.0};
  BuildComponentEquation(c.Id);
  EXPECT_EQ(c.f[0], 2e5 - 1.5e5);
  EXPECT_EQ(c.df[0], -1.0);
  EXPECT_EQ(c.df[1], 1.0);
  EXPECT_EQ(c.df[2], 0.0);
  EXPECT_EQ(c.df[6], 1.0);
  EXPECT_EQ(c.TT[0], 400.0);  // m1 = 0: arm 1 takes arm 2's temperature
  EXPECT_EQ(c.SW[0], 5.0);    // but swirl is upwinded strictly
  c.MF = {-0.1, 0.1, 0.0};
  c.TT = {310.0, 320.0, 0.0};
  BuildComponentEquation(c.Id);
  EXPECT_EQ(c.TT[1], 310.0);
  EXPECT_EQ(c.SW[1], 5.0);

}

TEST_F(VortexLinkTest, DumpLosesTheUpstreamDynamicHead) {
  struct Head {
    double p1, p2, ps1, ps2, m1, f0;
  };
  const Head cases[] = {
      // Arm 1 upstream: the downstream total pressure equals the upstream static one.
      {2e5, 1.8e5, 1.8e5, 0.0, -0.1, 0.0},
      {2e5, 1.7e5, 1.8e5, 0.0, -0.1, -(1.8e5 - 1.7e5)},
      // Arm 2 upstream.
      {1.5e5, 1.6e5, 0.0, 1.5e5, 0.1, 0.0},
      // A head of exactly 1.5e6 Pa still counts; a larger one is dropped (p1 = p2 imposed).
      {3e6, 1e5, 1.5e6, 0.0, -0.1, -(1.5e6 - 1e5)},
      {3e6, 1e5, 1.4e6, 0.0, -0.1, -(3e6 - 1e5)},
  };
  for (const Head& k : cases) {
    ResetCaseState();
    Component& c = Link(201, k.p1, k.p2);
    c.SP = {k.ps1, k.ps2, 0.0};
    c.MF = {k.m1, -k.m1, 0.0};
    BuildComponentEquation(c.Id);
    EXPECT_EQ(c.f[0], k.f0) << k.p1 << " " << k.ps1;
    EXPECT_EQ(c.df[0], 1.0);
    EXPECT_EQ(c.df[1], -1.0);
    EXPECT_EQ(c.df[2], 0.0);
    EXPECT_EQ(c.TT[k.m1 < 0 ? 1 : 0], k.m1 < 0 ? 300.0 : 400.0);
  }
}

}  // namespace
