// Swirl-fed cavities (types 141 to 145) and rotating cavities with radial through-flow (156 to
// 159): worked values, residuals at states where the element's law holds, inflow swirl sums,
// temperature upwinding in both directions, and the bounded moment iteration.
#include <cmath>
#include <ostream>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kPi = 3.141592653589793;

// rpm that gives the angular speed omega [rad/s].
double RpmFor(double omega) { return omega * 60.0 / (2.0 * kPi); }

double Sutherland(double T) { return 1.716e-5 * std::pow(T / 273.16, 1.5) * 383.16 / (T + 110.0); }

class CavityModelTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }

  // A swirl source named `name`, away from the cavity's feed node: jet velocity V[1] at angle
  // theta [deg], arm-1 mass flow m0.
  int AddSource(const std::string& name, double jet, double thetaDeg, double m0) {
    const int id = AddTestComponent(name, 13, {"Up" + name, "Jet" + name}, {1e-3, 0.6, thetaDeg});
    Component& z = ComponentMap[id];
    z.V[1] = jet;
    z.MF[0] = m0;
    z.MF[1] = -m0;
    return id;
  }

  // A swirl-fed cavity between nodes Feed and Core with a consistent arm state: arm 1 upstream.
  int AddCavity(int type, double A, double a, double b, double sourceName, double m1 = -0.1) {
    const int id = AddTestComponent("Cavity", type, {"Feed", "Core"}, {A, a, b, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, sourceName});
    Component& c = ComponentMap[id];
    c.MF[0] = m1;
    c.MF[1] = -m1;
    c.TT[0] = c.TT[1] = 300.0;
    c.SP[0] = 2.0e5;
    c.SP[1] = 1.9e5;
    c.ST[0] = 295.0;
    c.ST[1] = 290.0;
    c.TP[0] = 2.1e5;
    c.TP[1] = 2.0e5;
    return id;
  }
};

// Types 141 to 145 -------------------------------------------------------------------------------

TEST_F(CavityModelTest, Type141WorkedValuesOfTheJetFedCavity) {
  // A 100 m/s jet along the rotation, b·ω = 200 m/s, a/b = 0.5: Kin = 0.5, Kb = 0.125,
  // FH[0] = ΔT/(0.5·U²/Cp) = 2·(0.5 − Kb) = 0.75.
  Settings.RotationalSpeed[0] = RpmFor(1000.0);
  AddSource("5", 100.0, 0.0, -0.05);
  const int id = AddCavity(141, 0.0, 0.1, 0.2, 5.0);
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  EXPECT_NEAR(c.FH[2], 0.5, 1e-12);
  EXPECT_NEAR(c.FH[1], 0.125, 1e-12);
  EXPECT_NEAR(c.FH[0], 0.75, 1e-12);
  EXPECT_EQ(c.FH[3], 0.0);
  EXPECT_NEAR(c.TT[1], 300.0 + 0.375 * 200.0 * 200.0 / 1004.5, 1e-9);
}

TEST_F(CavityModelTest, Type141ResidualVanishesWhereTheTotalsOfTheStaticsMatch) {
  // p1 = ps1·(T1/Ts1)^3.5 and p2 = ps1·(T2/Ts2)^3.5 with T2 = Tout = T1 + (0.5 − Kb)·U²/Cp, as arm 2
  // stands once settled: the arm-2 total is the isentropic total of the inlet static pressure at
  // the heated total temperature.
  const double omega = 800.0, b = 0.25, a = 0.15, jet = 90.0, theta = 20.0;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  AddSource("5", jet, theta, -0.05);
  const int id = AddCavity(141, 0.0, a, b, 5.0);
  Component& c = ComponentMap[id];
  const double U = b * omega;
  const double Kb = (a / b) * (a / b) * jet * std::cos(theta * kPi / 180.0) / U;
  const double Tout = c.TT[0] + (0.5 - Kb) * U * U / 1004.5;
  c.TT[1] = Tout;
  c.TP[0] = c.SP[0] * std::pow(c.TT[0] / c.ST[0], 3.5);
  c.TP[1] = c.SP[0] * std::pow(Tout / c.ST[1], 3.5);
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-9 * c.TP[0]);
  EXPECT_EQ(c.df[0], -1.0);
  EXPECT_EQ(c.df[1], 1.0);
  EXPECT_EQ(c.f[1], 0.0);
  EXPECT_EQ(c.df[6], 1.0);
  EXPECT_EQ(c.df[7], 1.0);
  EXPECT_NEAR(c.TT[1], Tout, 1e-9);

  // Arm 2 upstream: the cavity itself now delivers into its feed node, at 0.25·U (Kin = 0.25);
  // the gas comes from the core and takes no rise, so p2 = ps1·(T2/Ts2)^3.5 with arm 2's own total
  // temperature, and arm 1 takes TT[1].
  c.MF[0] = 0.1;
  c.MF[1] = -0.1;
  c.TT[0] = 300.0;
  c.TT[1] = 310.0;
  c.TP[0] = c.SP[0] * std::pow(300.0 / c.ST[0], 3.5);
  c.TP[1] = c.SP[0] * std::pow(310.0 / c.ST[1], 3.5);
  BuildComponentEquation(id);
  EXPECT_NEAR(c.FH[2], 0.25, 1e-12);
  EXPECT_NEAR(c.f[0], 0.0, 1e-9 * c.TP[0]);
  EXPECT_EQ(c.TT[0], 310.0);
  EXPECT_EQ(c.TT[1], 310.0);
}

TEST_F(CavityModelTest, PressureRelationIsContinuousThroughZeroFlow) {
  // At rest every arm's static state is its total state (Ts = T, ps = p), so the relation reads
  // p1 − p2 = ps1 − ps1·(Tout/T2)^3.5. A tiny flow either way gives the same residual within the
  // flow's own effect: the rise enters only with arm 1 upstream, where arm 2 already holds it.
  // Nothing else feeds the node, so Kin = 0 forward and the rise is 0.5·U²/Cp.
  const double omega = 800.0, b = 0.25, a = 0.15;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int id = AddCavity(141, 0.0, a, b, 0.0);
  Component& c = ComponentMap[id];
  const double U = b * omega;
  const double rise = 0.5 * U * U / 1004.5;
  double residual[2];
  for (int k = 0; k < 2; ++k) {
    const double m1 = k == 0 ? -1e-9 : 1e-9;
    c.MF = {m1, -m1, 0.0};
    c.TT = {400.0, m1 < 0.0 ? 400.0 + rise : 400.0, 0.0};
    c.ST = c.TT;
    c.SP = {2e5, 2e5, 0.0};
    c.TP = {2e5, 2e5, 0.0};
    BuildComponentEquation(id);
    residual[k] = c.f[0];
  }
  EXPECT_NEAR(residual[0], 0.0, 1e-9 * 2e5);
  EXPECT_NEAR(residual[1], 0.0, 1e-9 * 2e5);
}

TEST_F(CavityModelTest, AxialMomentumOfTheJetAgainstTheFedHoleSetsTheInletStatic) {
  // pc = ps1 − (|m1|·h − mZ·va)/A, h the arm-1 velocity of the first type-121 hole fed by the
  // same source (a hole of another source, although earlier, is not taken).
  const double omega = 1000.0, a = 0.1, b = 0.2, jet = 100.0, theta = 30.0, A = 0.01;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int other = AddTestComponent("OtherHole", 121, {"X1", "X2"}, {1e-4, 0, 0, 0, 0, 0, 0, 0, 1, 6});
  const int first = AddTestComponent("FirstHole", 121, {"Y1", "Y2"}, {1e-4, 0, 0, 0, 0, 0, 0, 0, 1, 5.6});
  const int later = AddTestComponent("LaterHole", 121, {"Z1", "Z2"}, {1e-4, 0, 0, 0, 0, 0, 0, 0, 1, 5});
  ComponentMap[other].V[0] = 500.0;
  ComponentMap[first].V[0] = 60.0;
  ComponentMap[later].V[0] = 10.0;
  AddSource("5", jet, theta, -0.08);
  const int id = AddCavity(141, A, a, b, 5.0);
  Component& c = ComponentMap[id];

  const double U = b * omega;
  const double Kb = (a / b) * (a / b) * jet * std::cos(theta * kPi / 180.0) / U;
  const double Tout = c.TT[0] + (0.5 - Kb) * U * U / 1004.5;
  const double va = jet * std::sin(theta * kPi / 180.0);
  const double pc = c.SP[0] - (0.1 * 60.0 - 0.08 * va) / A;
  c.TT[1] = Tout;  // arm 2 as it stands once settled
  c.TP[0] = 2.2e5;
  c.TP[1] = c.TP[0] - c.SP[0] * std::pow(c.TT[0] / c.ST[0], 3.5) + pc * std::pow(Tout / c.ST[1], 3.5);
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-9 * c.TP[0]);

  // Without an area the term is switched off: pc = ps1.
  c.Feature[0] = 0.0;
  BuildComponentEquation(id);
  const double expected = -(c.SP[0] * std::pow(c.TT[0] / c.ST[0], 3.5) - c.TP[0] -
                            c.SP[0] * std::pow(Tout / c.ST[1], 3.5) + c.TP[1]);
  EXPECT_NEAR(c.f[0], expected, 1e-9 * c.TP[0]);
}

struct InflowCase {
  int type;
  const char* label;
};
void PrintTo(const InflowCase& k, std::ostream* os) { *os << "type " << k.type << " (" << k.label << ")"; }

class InflowSwirlTest : public CavityModelTest, public ::testing::WithParamInterface<InflowCase> {};

TEST_P(InflowSwirlTest, MassWeightedSwirlOfTheFlowIntoTheFeedNode) {
  // At the feed node: the cavity itself draws 0.3 kg/s; the source delivers 0.1 with the jet; a
  // dump linked to the source delivers 0.05 with the jet; an unlinked dump (0.02) and an orifice
  // (0.03) deliver at 0.25·U; an orifice draws 0.04; another cavity of type 142 draws 0.06.
  // Type 141 counts the deliveries only; type 143 also the draws, except those of 141 and 142 and
  // its own.
  const int type = GetParam().type;
  const double omega = 1000.0, b = 0.2, jet = 100.0, theta = 10.0;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int id = AddCavity(type, 0.0, 0.1, b, 5.0, -0.3);
  const int source = AddTestComponent("5", 13, {"Up", "Feed"}, {1e-3, 0.6, theta});
  ComponentMap[source].V[1] = jet;
  ComponentMap[source].MF[0] = -0.1;
  ComponentMap[source].MF[1] = 0.1;
  const int linked = AddTestComponent("Dump", 201, {"Up2", "Feed"}, {1e-3, 0, 0, 0, 0, 0, 0, 0, 0, 5.3});
  ComponentMap[linked].MF[1] = 0.05;
  const int unlinked = AddTestComponent("OtherDump", 201, {"Up3", "Feed"}, {1e-3, 0, 0, 0, 0, 0, 0, 0, 0, 8});
  ComponentMap[unlinked].MF[1] = 0.02;
  const int feeder = AddTestComponent("Feeder", 13, {"Feed", "Up4"}, {1e-3, 0.6});
  ComponentMap[feeder].MF[0] = 0.03;
  const int drawer = AddTestComponent("Drawer", 13, {"Feed", "Down"}, {1e-3, 0.6});
  ComponentMap[drawer].MF[0] = -0.04;
  const int cavity142 = AddTestComponent("OtherCavity", 142, {"Feed", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 9});
  ComponentMap[cavity142].MF[0] = -0.06;

  const double U = b * omega;
  const double vt = jet * std::cos(theta * kPi / 180.0);
  double sumM = 0.1 + 0.05 + 0.02 + 0.03;
  double sumMvt = 0.15 * vt + 0.05 * 0.25 * U;
  if (type == 143) {
    sumM += -0.04;
    sumMvt += -0.04 * vt;
  }
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  EXPECT_NEAR(c.FH[2], sumMvt / sumM / U, 1e-12) << GetParam().label;
  if (type == 143) {
    EXPECT_EQ(c.FH[1], 0.0);
  } else {
    EXPECT_NEAR(c.FH[1], 0.25 * c.FH[2], 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, InflowSwirlTest,
                         ::testing::Values(InflowCase{141, "deliveries only"}, InflowCase{143, "with draws"}),
                         [](const ::testing::TestParamInfo<InflowCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

TEST_F(CavityModelTest, Type143DrawingWhatItsTwoFeedersBringTakesTheirMeanSwirl) {
  // The source delivers 0.09 kg/s with its jet and a second feeder 0.05 kg/s at 0.25·U into the
  // feed node; the cavity draws all of it but 1e-9 kg/s. Its own draw is not an inflow, so the
  // entering swirl is the mass-weighted mean of the two feeders, bounded by them, and not a ratio
  // over the node's imbalance: Kin = (0.09·vt + 0.05·0.25·U)/(0.14·U), ΔT = (0.5 − (a/b)²·Kin)·U²/Cp.
  const double omega = 1000.0, a = 0.1, b = 0.2, jet = 150.0, theta = 30.0;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int id = AddCavity(143, 0.0, a, b, 5.0, -(0.14 - 1e-9));
  const int source = AddTestComponent("5", 13, {"Up", "Feed"}, {1e-3, 0.6, theta});
  ComponentMap[source].V[1] = jet;
  ComponentMap[source].MF = {-0.09, 0.09, 0.0};
  const int feeder = AddTestComponent("Feeder", 13, {"Up2", "Feed"}, {1e-3, 0.6});
  ComponentMap[feeder].MF = {-0.05, 0.05, 0.0};

  const double U = b * omega;
  const double vt = jet * std::cos(theta * kPi / 180.0);
  const double Kin = (0.09 * vt + 0.05 * 0.25 * U) / (0.14 * U);
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  EXPECT_NEAR(c.FH[2], Kin, 1e-12);
  EXPECT_GT(c.FH[2], 0.25);
  EXPECT_LT(c.FH[2], vt / U);
  EXPECT_EQ(c.FH[1], 0.0);
  EXPECT_NEAR(c.TT[1], 300.0 + (0.5 - (a / b) * (a / b) * Kin) * U * U / 1004.5, 1e-9);
}

TEST_F(CavityModelTest, SlowDiscsUseTheFiveMetrePerSecondFloor) {
  // ω = 0 and no source: U = 5 m/s, Kin = 0, so ΔT = 0.5·25/Cp with arm 1 upstream.
  const int id = AddCavity(141, 0.0, 0.1, 0.2, 99.0);
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  EXPECT_NEAR(c.TT[1] - c.TT[0], 0.5 * 25.0 / 1004.5, 1e-12);
  EXPECT_NEAR(c.FH[0], 1.0, 1e-12);

  // b·ω = 3 m/s is below the floor too: a 2 m/s jet gives Kin = 2/5.
  Settings.RotationalSpeed[0] = RpmFor(15.0);
  AddSource("7", 2.0, 0.0, -0.01);
  ComponentMap[id].Feature[9] = 7.0;
  BuildComponentEquation(id);
  EXPECT_NEAR(ComponentMap[id].FH[2], 0.4, 1e-12);
}

TEST_F(CavityModelTest, Types143To145HaveNoCoreSwirl) {
  for (int type : {143, 144, 145}) {
    ResetCaseState();
    UseGas();
    Settings.RotationalSpeed[0] = RpmFor(1000.0);
    AddSource("5", 100.0, 0.0, -0.05);
    const int id = AddCavity(type, 0.0, 0.1, 0.2, 5.0);
    ComponentMap[id].FH[1] = 0.3;
    BuildComponentEquation(id);
    EXPECT_EQ(ComponentMap[id].FH[1], 0.0) << type;
    EXPECT_NEAR(ComponentMap[id].FH[0], 0.75, 1e-12) << type;
  }
}

TEST_F(CavityModelTest, Type142CoreSwirlSatisfiesTheMomentBalance) {
  // The returned K is a fixed point of K = max(1e-4, Kb − Km^1.8·M·π/λ' + |1 − Km|^1.8·M·π·σ/λ'),
  // Km = (Kin + K)/2, λ' = max(0.01, Cw/Re^0.8), Cw = |m|/(b·μ), Re = ω·rho·b²/μ at the core state.
  const double omega = 1000.0, a = 0.1, b = 0.2, jet = 150.0, m = 0.1;
  const double s = 0.1, r3 = 0.12, r5 = 0.18;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  AddSource("5", jet, 0.0, -0.05);
  const int id = AddCavity(142, 0.0, a, b, 5.0, -m);
  Component& c = ComponentMap[id];
  c.Feature[3] = r3;
  c.Feature[5] = r5;
  c.Feature[7] = s;
  BuildComponentEquation(id);

  const double U = b * omega, Kin = jet / U, Kb = (a / b) * (a / b) * Kin;
  const double Ts = 300.0 - (jet - U) * (jet - U) / (2.0 * 1004.5);
  const double rho = c.SP[1] / (287.0 * Ts), mu = Sutherland(Ts);
  const double lambda = std::max(0.01, m / (b * mu) / std::pow(omega * rho * b * b / mu, 0.8));
  ASSERT_GT(lambda, 0.01);
  const double M = s * (0.0534 / 4.6 * (std::pow(r5 / b, 4.6) - std::pow(r3 / b, 4.6)) +
                        0.0534 * (s / b) * (std::pow(r3 / b, 1.6) + std::pow(r5 / b, 1.6)));
  const double K = c.FH[1];
  const double Km = (Kin + K) / 2.0;
  const double sigma = Km < 1.0 ? 1.0 : -1.0;
  const double balance = std::max(1e-4, Kb - std::pow(Km, 1.8) * M * kPi / lambda +
                                            std::pow(std::fabs(1.0 - Km), 1.8) * M * kPi * sigma / lambda);
  EXPECT_NEAR(balance, K, 1.01e-5 * K);
  EXPECT_GT(K - Kb, 0.02 * Kb);  // the rotor drives the core above its entry value
  EXPECT_GE(K, 1e-4);
}

TEST_F(CavityModelTest, Type142StopsOnHostileInput) {
  // Entry swirl above the disc speed with a huge moment drives the balance to its floor; zero
  // flow leaves λ' = 0.01; a zero outer radius makes the ratios infinite: every call returns with
  // K at or above 1e-4 or not a number, never hanging.
  Settings.RotationalSpeed[0] = RpmFor(1000.0);
  AddSource("5", 300.0, 0.0, -0.05);
  const int id = AddCavity(142, 0.0, 0.1, 0.2, 5.0, 0.0);
  Component& c = ComponentMap[id];
  c.MF[1] = 0.0;
  c.Feature[3] = 0.05;
  c.Feature[5] = 0.2;
  c.Feature[7] = 50.0;
  BuildComponentEquation(id);
  EXPECT_NEAR(c.FH[1], 1e-4, 1e-8);
  c.Feature[2] = 0.0;
  BuildComponentEquation(id);
  EXPECT_FALSE(c.FH[1] < 1e-4);
}

// Types 156 to 159 ------------------------------------------------------------------------------

class RotatingCavityModelTest : public CavityModelTest {
 protected:
  int AddRotating(int type, double a, double b, double w, double k3, double k6, double m1) {
    const int id = AddTestComponent("Rotating", type, {"Inner", "Outer"}, {0.0, a, b, k3, 1.0, w, k6});
    Component& c = ComponentMap[id];
    c.MF[0] = m1;
    c.MF[1] = -m1;
    c.DEN[1] = 2.3;
    c.ST[1] = 310.0;
    c.TT[0] = 320.0;
    c.TT[1] = 330.0;
    return id;
  }
};

TEST_F(RotatingCavityModelTest, Type156ForcedVortexWithoutThroughFlow) {
  // m1 = 0 and F[3] = 1: p2 − p1 = 0.5·rho2·(a·ω)²·(1 − (a/b)²).
  const double omega = 900.0, a = 0.12, b = 0.3;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int id = AddRotating(156, a, b, 0.02, 1.0, 0.0, 0.0);
  Component& c = ComponentMap[id];
  c.TP[0] = 2.0e5;
  c.TP[1] = c.TP[0] + 0.5 * 2.3 * (a * omega) * (a * omega) * (1.0 - (a / b) * (a / b));
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-9 * c.TP[0]);
  EXPECT_EQ(c.df[0], -1.0);
  EXPECT_EQ(c.df[1], 1.0);
  EXPECT_EQ(c.df[2], 0.0);
}

TEST_F(RotatingCavityModelTest, Type156ThroughFlowHeadAddsToTheVortex) {
  // The radial through-flow, speed Vr = |m|/(rho2·2π·a·w) at the inner radius, adds
  // 0.5·rho2·Vr²·(1 − (a/b)²) to the forced vortex of swirl factor F[3]; also without rotation.
  const double a = 0.12, b = 0.3, w = 0.02, k = 0.6, m = 0.4;
  for (double omega : {700.0, 0.0}) {
    ResetCaseState();
    UseGas();
    Settings.RotationalSpeed[0] = RpmFor(omega);
    const int id = AddRotating(156, a, b, w, k, 0.0, -m);
    Component& c = ComponentMap[id];
    const double Vr = m / (2.3 * 2.0 * kPi * a * w);
    const double shape = 1.0 - (a / b) * (a / b);
    c.TP[0] = 2.0e5;
    c.TP[1] = c.TP[0] + 0.5 * 2.3 * Vr * Vr * shape + 0.5 * 2.3 * (a * omega) * (a * omega) * k * k * shape;
    BuildComponentEquation(id);
    EXPECT_TRUE(std::isfinite(c.f[0])) << omega;
    // 6.2832² in place of 4π² is a relative 5e-6 of the through-flow head.
    EXPECT_NEAR(c.f[0], 0.0, 1e-5 * 0.5 * 2.3 * Vr * Vr) << omega;
    EXPECT_EQ(c.TT[1], 320.0);
  }
}

TEST_F(RotatingCavityModelTest, Type157CompressibleVortexOfConstantSwirl) {
  // Constant swirl K (F[3] = F[6]): isothermal vortex p2/p1 = exp(K²·ω²·(b² − a²)/(2·R·Ts2)).
  const double omega = 1200.0, a = 0.1, b = 0.35, K = 0.8;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int id = AddRotating(157, a, b, 0.02, K, K, 0.0);
  Component& c = ComponentMap[id];
  c.TP[1] = 3.0e5;
  c.TP[0] = c.TP[1] / std::exp(K * K * omega * omega * (b * b - a * a) / (2.0 * 287.0 * 310.0));
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-9 * c.TP[1]);
}

TEST_F(RotatingCavityModelTest, Type157LinearSwirlProfileIntegratedNumerically) {
  // dp/p = (K(r)·ω·r)²/(R·Ts2·r)·dr with K linear from F[3] at a to F[6] at b, integrated by
  // Simpson's rule; with a through-flow head added as for type 156.
  const double omega = 1100.0, a = 0.1, b = 0.3, w = 0.015, Ka = 0.4, Kb = 0.9, m = 0.2;
  Settings.RotationalSpeed[0] = RpmFor(omega);
  const int id = AddRotating(157, a, b, w, Ka, Kb, m);
  Component& c = ComponentMap[id];
  const int n = 2000;
  double integral = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double r = a + (b - a) * i / n;
    const double K = Ka + (Kb - Ka) * (r - a) / (b - a);
    const double weight = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    integral += weight * K * K * omega * omega * r / (287.0 * 310.0);
  }
  integral *= (b - a) / n / 3.0;
  const double Vr = m / (2.3 * 2.0 * kPi * a * w);
  c.TP[1] = 3.0e5;
  c.TP[0] = c.TP[1] / std::exp(integral) - 0.5 * 2.3 * Vr * Vr * (1.0 - (a / b) * (a / b));
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-6 * c.TP[1]);
  // Arm 2 upstream (m1 > 0, m2 < 0): arm 1 takes the arm-2 temperature.
  EXPECT_EQ(c.TT[0], 330.0);
}

TEST_F(RotatingCavityModelTest, Types158And159LinkEqualPressures) {
  Settings.RotationalSpeed[0] = RpmFor(1000.0);
  for (int type : {158, 159}) {
    ResetCaseState();
    UseGas();
    const int id = AddRotating(type, 0.1, 0.3, 0.02, 1.0, 1.0, -0.2);
    Component& c = ComponentMap[id];
    c.TP[0] = 2.5e5;
    c.TP[1] = 2.0e5;
    BuildComponentEquation(id);
    EXPECT_EQ(c.f[0], 2.5e5 - 2.0e5) << type;
    EXPECT_EQ(c.f[1], 0.0) << type;
    EXPECT_EQ(c.TT[1], 320.0) << type;
  }
}

}  // namespace
