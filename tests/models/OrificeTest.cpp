// Orifices of types 13 and 140 at states where the nozzle law holds: the flow through Cd·A from
// the upstream total state (pu, Tu) to the downstream static pressure pd, from the energy
// equation, m = Cd·A·ρe·Ve with Te = Tu·(pd/pu)^((γ−1)/γ), Ve = sqrt(2·cp·(Tu − Te)).
#include <cmath>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double NozzleFlow(double X, double pu, double Tu, double pd) {
  const double gamma = 1.4, R = 287.0, cp = gamma * R / (gamma - 1.0);
  const double Te = Tu * std::pow(pd / pu, (gamma - 1.0) / gamma);
  return X * pd / (R * Te) * std::sqrt(2.0 * cp * (Tu - Te));
}

class OrificeTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
  // An orifice of `type` whose upstream arm (`upstreamArm`, 0 or 1) sees (pu, Tu) and whose
  // downstream arm sees pd, static and total alike (a plenum), carrying the flow m.
  Component& Orifice(int type, std::initializer_list<double> features, int upstreamArm, double pu, double Tu,
                     double pd, double m) {
    const int n = ComponentMap.size();
    const int id = AddTestComponent("O" + std::to_string(n + 1), type,
                                    {"U" + std::to_string(n + 1), "D" + std::to_string(n + 1)}, features);
    Component& c = ComponentMap[id];
    const int up = upstreamArm, down = 1 - upstreamArm;
    c.TP[up] = pu;
    c.SP[up] = 0.97 * pu;
    c.TT[up] = Tu;
    c.TP[down] = pd;
    c.SP[down] = pd;
    c.TT[down] = 280.0;
    c.MF[up] = -m;  // the flow enters the orifice at the upstream arm
    c.MF[down] = m;
    return c;
  }
};

TEST_F(OrificeTest, NozzleFlowSatisfiesTheOrificeInBothDirections) {
  const double A = 3e-4, Cd = 0.7, pu = 240000.0, Tu = 350.0, pd = 180000.0;
  const double m = NozzleFlow(Cd * A, pu, Tu, pd);
  for (int upstream : {0, 1}) {
    SCOPED_TRACE(upstream);
    Component& c = Orifice(13, {A, Cd}, upstream, pu, Tu, pd, m);
    CalcOrifice(c.Id);
    EXPECT_NEAR(c.f[0], 0.0, 1e-9 * m);
    EXPECT_EQ(c.f[1], 0.0);  // continuity holds: m1 + m2 = 0
    EXPECT_EQ(c.df[2], upstream == 0 ? 1.0 : -1.0);
    EXPECT_EQ(c.df[3], 0.0);
    EXPECT_EQ(c.df[4], 0.0);
    EXPECT_EQ(c.df[5], 0.0);
    EXPECT_EQ(c.df[6], 1.0);
    EXPECT_EQ(c.df[7], 1.0);
    // The downstream pressure coefficient is negative, the upstream one positive.
    EXPECT_GT(c.df[upstream], 0.0);
    EXPECT_LT(c.df[1 - upstream], 0.0);
    // The upstream temperature is carried downstream.
    EXPECT_EQ(c.TT[0], Tu);
    EXPECT_EQ(c.TT[1], Tu);
  }
  // A flow 10 % too large: the coefficients held at |m1| = 1.1·m give a·pu + b·pd = m²/|m1|,
  // so R0 = m1 + m/1.1.
  Component& c = Orifice(13, {A, Cd}, 0, pu, Tu, pd, 1.1 * m);
  CalcOrifice(c.Id);
  EXPECT_NEAR(c.f[0], -(-1.1 * m + m / 1.1), 1e-9 * m);
  c.MF[1] = 0.5 * m;  // continuity residual −(m1 + m2)
  CalcOrifice(c.Id);
  EXPECT_NEAR(c.f[1], 0.6 * m, 1e-15);
}

TEST_F(OrificeTest, ChokedOrificeCoefficientIsCdAKStarOverSqrtT1) {
  const double A = 3e-4, Cd = 0.7, pu = 500000.0, Tu = 400.0;
  const double crit = std::pow(1.0 / 1.2, 3.5);
  const double mStar = NozzleFlow(Cd * A, pu, Tu, crit * pu);  // sonic throat: pd = crit·pu
  const double coefficient = mStar / pu;                          // Cd·A·K*/sqrt(Tu)
  for (double pdOverCrit : {0.999999, 0.6}) {
    Component& c = Orifice(13, {A, Cd}, 0, pu, Tu, pdOverCrit * crit * pu, mStar);
    CalcOrifice(c.Id);
    EXPECT_NEAR(c.df[0], coefficient, 1e-12 * coefficient);
    EXPECT_EQ(c.df[1], 0.0);
    EXPECT_NEAR(c.f[0], 0.0, 1e-9 * mStar);
  }
  // Just above the critical ratio the unchoked coefficients apply.
  Component& c = Orifice(13, {A, Cd}, 0, pu, Tu, 1.001 * crit * pu, mStar);
  CalcOrifice(c.Id);
  EXPECT_LT(c.df[1], 0.0);
}

TEST_F(OrificeTest, ChokedLawLeavesTheRowOfItsChokePointForTheDownstreamNode) {
  // The row is the unchoked law with its coefficients at the choke point: linear in the pressures,
  // it passes the choked flow m* at pd = crit·pu (the downstream arm a plenum, ps = p) and less
  // at a higher downstream pressure. It replaces the law only for the downstream node.
  const double A = 3e-4, Cd = 0.7, pu = 500000.0, Tu = 400.0;
  const double crit = std::pow(1.0 / 1.2, 3.5);
  const double mStar = NozzleFlow(Cd * A, pu, Tu, crit * pu);
  for (int upstream : {0, 1}) {
    SCOPED_TRACE(upstream);
    const int down = 1 - upstream;
    const double pd = 0.6 * crit * pu, m = 0.3 * mStar;  // choked, not at the solution
    Component& c = Orifice(13, {A, Cd}, upstream, pu, Tu, pd, m);
    CalcOrifice(c.Id);
    ASSERT_EQ(c.ChokedDownstreamArm, down);
    const auto row = c.ChokePointRow;  // {f0, df0..df3}
    // The row is linear: R0 = −f0 + df·(x − x_now). The flow from the upstream to the downstream
    // arm at which it vanishes for a downstream pressure pDown, the upstream pressure held:
    auto flowAt = [&](double pDown) {
      const double m1 = c.MF[0] - (-row[0] + row[1 + down] * (pDown - pd)) / row[3];
      return upstream == 0 ? -m1 : m1;
    };
    EXPECT_NEAR(flowAt(crit * pu), mStar, 1e-9 * mStar);
    EXPECT_GT(flowAt(0.6 * pu), 0.0);
    EXPECT_LT(flowAt(0.6 * pu), 0.5 * mStar);
    EXPECT_LT(row[1 + down], 0.0);
    EXPECT_GT(row[1 + upstream], 0.0);
    EXPECT_EQ(row[3], upstream == 0 ? 1.0 : -1.0);
    EXPECT_EQ(row[4], 0.0);
    // The law itself stays choked until the row is taken, and only the downstream node takes it.
    const auto f = c.f;
    const auto df = c.df;
    EXPECT_FALSE(TakeChokePointRow(c, c.ArmNodeIds[upstream]));
    EXPECT_EQ(c.f, f);
    EXPECT_EQ(c.df, df);
    EXPECT_TRUE(TakeChokePointRow(c, c.ArmNodeIds[down]));
    EXPECT_EQ(c.f[0], row[0]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.df[k], row[k + 1]);
    EXPECT_EQ(c.f[1], f[1]);
    EXPECT_EQ(c.df[6], df[6]);
    // Unchoked, the law leaves no row.
    c.SP[down] = c.TP[down] = 0.9 * pu;
    CalcOrifice(c.Id);
    EXPECT_EQ(c.ChokedDownstreamArm, -1);
    EXPECT_FALSE(TakeChokePointRow(c, c.ArmNodeIds[down]));
  }
}

TEST_F(OrificeTest, AnUpstreamPressureAtOrBelowZeroTakesTheChokePointRowAsItsLaw) {
  // Where a turned choked row has left the upstream pressure at 0 or below, the law holds both
  // pressures: linear in the upstream pressure pu' at the downstream plenum pressure pd, it passes
  // no flow at pu' = pd/crit^(1/γ) and the choked flow K*·X·pu'/sqrt(Tu) at pu' = pd/crit, so a
  // pressure difference drives a flow either way; no row is left for the assembly.
  const double A = 3e-4, Cd = 0.7, Tu = 400.0, pd = 400000.0;
  const double crit = std::pow(1.0 / 1.2, 3.5);
  const double Kstar = std::sqrt(1.4 / 287.0 * std::pow(1.0 / 1.2, 6.0));
  for (int upstream : {0, 1}) {
    for (const double pu : {0.0, -0.007}) {
      for (const double m : {0.0, 1e-9}) {
        if (upstream == 0 && m == 0.0) continue;  // at rest arm 2 is upstream
        SCOPED_TRACE(::testing::Message() << "upstream arm " << upstream << ", pu " << pu << ", m " << m);
        Component& c = Orifice(13, {A, Cd}, upstream, pu, Tu, pd, m);
        c.SP[upstream] = pu;
        CalcOrifice(c.Id);
        EXPECT_EQ(c.ChokedDownstreamArm, -1);
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(std::isfinite(c.df[k])) << k;
        EXPECT_GT(c.df[upstream], 0.0);
        EXPECT_LT(c.df[1 - upstream], 0.0);
        // R0 = −f0 + df·(x − x_now) = 0 at the upstream pressure p: the flow from the upstream arm.
        auto flowAt = [&](double p) {
          const double m1 = c.MF[0] - (-c.f[0] + c.df[upstream] * (p - pu)) / c.df[2];
          return upstream == 0 ? -m1 : m1;
        };
        EXPECT_NEAR(flowAt(pd / std::pow(crit, 1.0 / 1.4)), 0.0, 1e-12);
        const double mStar = Kstar * Cd * A * (pd / crit) / std::sqrt(Tu);
        EXPECT_NEAR(flowAt(pd / crit), mStar, 1e-9 * mStar);
      }
    }
  }
}

TEST_F(OrificeTest, ZeroFlowIsWrittenWithArmTwoUpstream) {
  // Arm 1 lies at a pressure far below arm 2, so arm 2 upstream is choked and finite.
  Component& c = Orifice(13, {3e-4, 0.7}, 1, 400000.0, 300.0, 100000.0, 0.0);
  CalcOrifice(c.Id);
  EXPECT_EQ(c.df[0], 0.0);
  EXPECT_GT(c.df[1], 0.0);
  EXPECT_EQ(c.df[2], -1.0);
  EXPECT_EQ(c.TT[0], 280.0);  // no inflow arm: temperatures stay
  EXPECT_EQ(c.TT[1], 300.0);
}

TEST_F(OrificeTest, AnOrificeAtRestHoldsBothPressuresAtItsChokedFlow) {
  // Without flow (m1 = 0, arm 2 taken upstream) the unchoked coefficients are held at the choked
  // flow m* = K*·X·p2/sqrt(T2) in place of |m1|: a·p2 + b·p1 = m²/m*, m the nozzle flow of the
  // pressures, so R0 = m²/m* and both pressures stand in the law. A pressure difference the other
  // way round gives finite coefficients too.
  const double A = 3e-4, Cd = 0.7, p2 = 240000.0, T2 = 350.0, ps1 = 230000.0;
  const double m = NozzleFlow(Cd * A, p2, T2, ps1);
  const double mStar = std::sqrt(1.4 / 287.0 * std::pow(1.0 / 1.2, 6.0)) * Cd * A * p2 / std::sqrt(T2);
  Component& c = Orifice(13, {A, Cd}, 1, p2, T2, ps1, 0.0);
  CalcOrifice(c.Id);
  EXPECT_NEAR(c.f[0], -m * m / mStar, 1e-9 * m * m / mStar);
  EXPECT_LT(c.df[0], 0.0);
  EXPECT_GT(c.df[1], 0.0);
  EXPECT_EQ(c.df[2], -1.0);
  Component& reverse = Orifice(13, {A, Cd}, 1, ps1, T2, p2, 0.0);
  CalcOrifice(reverse.Id);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(reverse.df[k])) << k;
  EXPECT_GT(reverse.f[0], 0.0);
}

TEST_F(OrificeTest, AreaAndCoefficientMayBeSwappedAndTheRotatingOrificeWritesTheSameEquations) {
  const double pu = 240000.0, Tu = 350.0, pd = 200000.0, m = 0.05;  // not at the solution
  Component& a = Orifice(13, {3e-4, 0.7}, 0, pu, Tu, pd, m);
  CalcOrifice(a.Id);
  const auto fA = a.f;
  const auto dfA = a.df;
  Component& b = Orifice(13, {0.7, 3e-4}, 0, pu, Tu, pd, m);
  CalcOrifice(b.Id);
  const auto fB = b.f;
  const auto dfB = b.df;
  Component& r = Orifice(140, {3e-4, 0.7, 0.0, 0.01, 1.0}, 0, pu, Tu, pd, m);
  CalcRotatingOrifice(r.Id);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(fB[k], fA[k], 1e-15);
    EXPECT_EQ(r.f[k], fA[k]);
  }
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(dfB[k], dfA[k], 1e-12 * std::fabs(dfA[k]));
    EXPECT_EQ(r.df[k], dfA[k]);
  }
}

TEST_F(OrificeTest, RotatingOrificeOutputsItsReynoldsNumbers) {
  Settings.RotationalSpeed = {3000.0, 6000.0, 0.0};
  Component& c = Orifice(140, {3e-4, 0.65, 0.0, 0.01, 2.0}, 0, 240000.0, 350.0, 200000.0, 0.01);
  c.DEN[0] = 1.2;
  c.VIS[0] = 1.8e-5;
  CalcRotatingOrifice(c.Id);
  EXPECT_EQ(c.FH[0], 0.65);
  EXPECT_NEAR(c.FH[1], 0.01 / (0.01 * 1.8e-5) / 100000.0, 1e-12);
  EXPECT_NEAR(c.FH[2], 0.0001 * 1.2 * 200.0 * kPi / 1.8e-5, 1e-9);
  EXPECT_EQ(c.FH[3], 0.0);
  // An index that names no speed: no rotation.
  c.Feature[4] = 0.0;
  CalcRotatingOrifice(c.Id);
  EXPECT_EQ(c.FH[2], 0.0);
}

TEST_F(OrificeTest, SwirlIsCarriedFromTheInflowArm) {
  Case.SolveSwirl = true;
  for (int upstream : {0, 1}) {
    Component& c = Orifice(13, {3e-4, 0.7}, upstream, 240000.0, 350.0, 200000.0, 0.02);
    ASSERT_TRUE(c.HasSW);
    c.SW[upstream] = 0.6;
    c.SW[1 - upstream] = 0.1;
    CalcOrifice(c.Id);
    EXPECT_EQ(c.SW[1 - upstream], 0.6);
    EXPECT_EQ(c.SW[upstream], 0.6);
  }
}

TEST_F(OrificeTest, ADischargeCoefficientOfOneOrMoreIsRefusedWhenRead) {
  // The law takes the downstream static pressure at the arm of the orifice's own area: at a small
  // pressure difference m²·(1 − Cd²) = 2·ρ·Cd²·A²·Δp, which has no single solution from Cd = 1.
  // The orifices 13 and 140 and the given hole 123 are refused there, by name; an area and a
  // coefficient given the other way round (the arms then of area 0.6 m²) are not.
  struct Row {
    int type;
    double F0, F1;
    bool refused;
  };
  const Row rows[] = {{13, 1e-3, 1.0, true},   {13, 1e-3, 1.2, true},  {140, 1e-3, 1.0, true},
                      {123, 1e-3, 1.0, true},  {13, 1e-3, 0.999, false}, {123, 1e-3, 0.7, false},
                      {13, 0.6, 1e-3, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " F0 " << row.F0 << " F1 " << row.F1);
    ResetCaseState();
    UseGas();
    const int id = AddTestComponent("Hole7", row.type, {"U", "D"}, {row.F0, row.F1, 0, 0.01, 1});
    const Refusal r = RefusalAfterReading(ComponentMap[id]);
    EXPECT_EQ(r.refused, row.refused) << r.message;
    if (!r.refused) continue;
    EXPECT_TRUE(r.namesComponent) << r.message;
    EXPECT_NE(r.message.find("its discharge coefficient Cd = " + NumberText(row.F1) + " is not below 1"),
              std::string::npos)
        << r.message;
  }
}

}  // namespace
