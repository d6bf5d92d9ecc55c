// The incompressible losses of types 11, 20 and 21 against their law
// p_up − p_down = K·m²/(2·ρ·A²), in both directions and at rest.
#include <cmath>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kRho = 1.2;  // kg/m^3

class IncompressibleLossTest : public FreshCaseTest {
 protected:
  // A two-armed element of `type` from N1 (p1) to N2 (p2), arm densities kRho.
  Component& Element(int type, double p1, double p2, std::initializer_list<double> features) {
    AddTestNode("N1", p1, 300.0);
    AddTestNode("N2", p2, 400.0);
    const int id = AddTestComponent("E", type, {"N1", "N2"}, features);
    Component& c = ComponentMap[id];
    CopyNodeStateToArms(c);
    c.DEN = {kRho, kRho, 0.0};
    return c;
  }
};

// Flow of the incompressible loss law p_up − p_down = K·m²/(2ρA²) (kg/s).
double LossFlow(double A, double K, double dp) { return A * std::sqrt(2.0 * kRho * dp / K); }

TEST_F(IncompressibleLossTest, IncompressibleLossHoldsItsLawInBothDirections) {
  const double A = 1e-3, K = 2.0, dp = 1e4, m = LossFlow(A, K, dp);
  for (const bool forward : {true, false}) {
    ResetCaseState();
    Component& c = Element(11, forward ? 2e5 : 2e5 - dp, forward ? 2e5 - dp : 2e5, {A, K});
    // The flow enters from the higher pressure: arm 1 upstream when p1 > p2.
    c.MF = forward ? std::array<double, 3>{-m, m, 0.0} : std::array<double, 3>{m, -m, 0.0};
    BuildComponentEquation(c.Id);
    EXPECT_NEAR(c.f[0], 0.0, 1e-14) << forward;
    const double coeff = 2.0 * kRho * A * A / (K * m);
    EXPECT_DOUBLE_EQ(c.df[0], coeff);
    EXPECT_DOUBLE_EQ(c.df[1], -coeff);
    EXPECT_EQ(c.df[2], 1.0);
    EXPECT_EQ(c.df[3], 0.0);
    EXPECT_EQ(c.f[1], 0.0);
    EXPECT_EQ(c.df[4], 0.0);
    EXPECT_EQ(c.df[5], 0.0);
    EXPECT_EQ(c.df[6], 1.0);
    EXPECT_EQ(c.df[7], 1.0);
    EXPECT_EQ(c.TT[0], forward ? 300.0 : 400.0);  // the upstream temperature on both arms
    EXPECT_EQ(c.TT[1], c.TT[0]);
  }
}

TEST_F(IncompressibleLossTest, LossResidualIsTheFlowMismatch) {
  // Off the solution R0 = m1 + c·(p1 − p2) with c frozen at |m1|; continuity −(m1 + m2).
  Component& c = Element(11, 2e5, 1.9e5, {1e-3, 2.0});
  c.MF = {-0.03, 0.02, 0.0};
  BuildComponentEquation(c.Id);
  const double coeff = 2.0 * kRho * 1e-6 / (2.0 * 0.03);
  EXPECT_DOUBLE_EQ(c.f[0], -(-0.03 + coeff * 1e4));
  EXPECT_DOUBLE_EQ(c.f[1], 0.01);
}

TEST_F(IncompressibleLossTest, TypeTwentyIsTypeElevenWithoutSwirl) {
  Case.SolveSwirl = true;
  const int a = Element(11, 2e5, 1.9e5, {1e-3, 2.0}).Id;
  const int b = AddTestComponent("F", 20, {"N1", "N2"}, {1e-3, 2.0});
  Component& f = ComponentMap[b];
  Component& e = ComponentMap[a];
  for (Component* c : {&e, &f}) {
    CopyNodeStateToArms(*c);
    c->DEN = {kRho, kRho, 0.0};
    c->MF = {-0.02, 0.025, 0.0};
    c->SW = {11.0, 22.0, 0.0};
    BuildComponentEquation(c->Id);
  }
  EXPECT_EQ(e.f, f.f);
  EXPECT_EQ(e.df, f.df);
  EXPECT_EQ(e.TT, f.TT);
  EXPECT_EQ(e.SW[1], 11.0);
  EXPECT_EQ(f.SW[1], 22.0);
}

TEST_F(IncompressibleLossTest, LossWithoutFlowLeavesBothTemperaturesAlone) {
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("N2", 1.5e5, 400.0);
  Component& l = ComponentMap[AddTestComponent("L", 11, {"N1", "N2"}, {1e-3, 2.0})];
  l.TT = {310.0, 320.0, 0.0};
  BuildComponentEquation(l.Id);
  EXPECT_EQ(l.TT[0], 310.0);
  EXPECT_EQ(l.TT[1], 320.0);
}

TEST_F(IncompressibleLossTest, VariableAreaLossSolvesItsAreaFromTheLaw) {
  const double K = 2.0, dp = 1e4, m = 0.05;
  const double A = m * std::sqrt(K / (2.0 * kRho * dp));
  Component& c = Element(21, 2e5, 2e5 - dp, {7.0, K});  // F[0] is not the area
  c.A = {A, A, 0.0};
  c.MF = {-m, m, 0.0};
  BuildComponentEquation(c.Id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(c.df[8], 4.0 * kRho * A * dp / (K * m));
  EXPECT_DOUBLE_EQ(c.df[0], 2.0 * kRho * A * A / (K * m));
  c.TP[1] = c.TP[0];  // no pressure difference: the area column is kept alive
  BuildComponentEquation(c.Id);
  EXPECT_EQ(c.df[8], 1.0);
}

TEST_F(IncompressibleLossTest, VariableAreaLossAtRestKeepsItsAreaColumnFinite) {
  // At rest the loss takes the flow of its law at the present pressures, m = A·sqrt(2ρ·Δp/K), for
  // |m1|: dR0/dA = 4·ρ·A·Δp/(K·m) = 2·m/A, and the step with the pressures held lands on m.
  const double K = 2.0, dp = 1e4, A = 3e-4;
  const double m = LossFlow(A, K, dp);
  Component& c = Element(21, 2e5, 2e5 - dp, {7.0, K});
  c.A = {A, A, 0.0};
  c.MF = {0.0, 0.0, 0.0};
  BuildComponentEquation(c.Id);
  EXPECT_NEAR(c.f[0], -m, 1e-12 * m);
  EXPECT_NEAR(c.df[8], 2.0 * m / A, 1e-12 * m / A);
}

}  // namespace
