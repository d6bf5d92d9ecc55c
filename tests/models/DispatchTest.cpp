// The inline element models of the dispatch against their own laws, the upwinding step, and the
// type codes that have no model.
#include <cmath>
#include <set>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "platform/Platform.h"
#include "records/Records.h"

namespace {

constexpr double kRho = 1.2;  // kg/m^3

class DispatchTest : public FreshCaseTest {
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

TEST_F(DispatchTest, IncompressibleLossHoldsItsLawInBothDirections) {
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

TEST_F(DispatchTest, LossResidualIsTheFlowMismatch) {
  // Off the solution R0 = m1 + c·(p1 − p2) with c frozen at |m1|; continuity −(m1 + m2).
  Component& c = Element(11, 2e5, 1.9e5, {1e-3, 2.0});
  c.MF = {-0.03, 0.02, 0.0};
  BuildComponentEquation(c.Id);
  const double coeff = 2.0 * kRho * 1e-6 / (2.0 * 0.03);
  EXPECT_DOUBLE_EQ(c.f[0], -(-0.03 + coeff * 1e4));
  EXPECT_DOUBLE_EQ(c.f[1], 0.01);
}

TEST_F(DispatchTest, TypeTwentyIsTypeElevenWithoutSwirl) {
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

TEST_F(DispatchTest, ZeroLossLinkEqualisesPressures) {
  Case.SolveSwirl = true;
  Component& c = Element(19, 2e5, 1.5e5, {});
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

  // The loss element with no flow leaves both temperatures alone.
  Component& l = ComponentMap[AddTestComponent("L", 11, {"N1", "N2"}, {1e-3, 2.0})];
  l.TT = {310.0, 320.0, 0.0};
  BuildComponentEquation(l.Id);
  EXPECT_EQ(l.TT[0], 310.0);
  EXPECT_EQ(l.TT[1], 320.0);
}

TEST_F(DispatchTest, VariableAreaLossSolvesItsAreaFromTheLaw) {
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

TEST_F(DispatchTest, VariableAreaLossAtRestKeepsItsAreaColumnFinite) {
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

TEST_F(DispatchTest, DumpLosesTheUpstreamDynamicHead) {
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
    Component& c = Element(201, k.p1, k.p2, {});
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

TEST_F(DispatchTest, StaticPressureBoundaryReadsTheNodeAndSetsTemperatures) {
  // The node total pressure equals the static pressure plus 0.5·ρ·V² at the boundary.
  const double ps = 1e5, V = 30.0, P = ps + 0.5 * kRho * V * V;
  const int n = AddTestNode("N", P, 290.0);
  const int id = AddTestComponent("B", 4, {"N"}, {ps});
  Component& c = ComponentMap[id];
  c.TP[0] = 7.0;  // the arm's own pressure is not read
  c.DEN[0] = kRho;
  c.V[0] = V;
  c.f[1] = 13.0;
  for (int k = 4; k <= 8; ++k) c.df[k] = 13.0;
  c.TT[0] = 350.0;
  c.MF[0] = 0.0;  // no inflow: the arm takes the node's temperature
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-10);
  EXPECT_EQ(c.df[0], 1.0);
  EXPECT_EQ(c.df[1], 0.0);
  EXPECT_EQ(c.df[2], 0.0);
  EXPECT_EQ(c.df[3], 0.0);
  EXPECT_EQ(c.f[1], 13.0);
  for (int k = 4; k <= 8; ++k) EXPECT_EQ(c.df[k], 13.0);
  EXPECT_EQ(c.TT[0], 290.0);
  EXPECT_EQ(NodeMap[n].TT, 290.0);
  c.TT[0] = 350.0;
  c.MF[0] = 0.1;  // inflow: the node takes the boundary's temperature
  NodeMap[n].TP = P + 500.0;
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], -500.0, 1e-10);
  EXPECT_EQ(NodeMap[n].TT, 350.0);
}

TEST_F(DispatchTest, BoundariesOnOneNodeWriteItsTemperatureOneAtATime) {
  const int n = AddTestNode("N", 1e5, 290.0);
  std::set<double> written;
  for (int i = 0; i < 200; ++i) {
    Component& c = ComponentMap[AddTestComponent("B" + std::to_string(i), 4, {"N"}, {1e5})];
    c.MF[0] = 0.1;
    c.TT[0] = 300.0 + i;
    written.insert(c.TT[0]);
  }
  EquationPass pass;
  pass.Take();
  ParallelFor(Case.NumComponents, [&pass](int id) { BuildComponentEquation(id, pass); });
  EXPECT_EQ(written.count(NodeMap[n].TT), 1u);
}

TEST_F(DispatchTest, CodesWithoutAModelLeaveTheRecordAlone) {
  Case.SolveSwirl = true;
  for (const int type : {-3, 0, 5, 10, 12, 22, 100, 110, 115, 120, 130, 137, 139, 146, 150, 155, 160, 161, 169,
                         170, 180, 190, 200, 202, 999}) {
    ResetCaseState();
    Case.SolveSwirl = true;
    const int id = type <= 10 ? AddTestComponent("U", type, {"N1"}) : AddTestComponent("U", type, {"N1", "N2"});
    Component& c = ComponentMap[id];
    c.MF = {-0.1, 0.1, 0.0};
    c.TT = {300.0, 400.0, 0.0};
    c.SW = {1.0, 2.0, 0.0};
    const Component before = c;
    BuildComponentEquation(id);
    EXPECT_EQ(c.f, before.f) << type;
    EXPECT_EQ(c.df, before.df) << type;
    EXPECT_EQ(c.TT, before.TT) << type;
    EXPECT_EQ(c.SW, before.SW) << type;
    EXPECT_EQ(NodeMap[1].TT, 0.0) << type;
  }
}

TEST_F(DispatchTest, UpwindingCopiesFromTheInflowArm) {
  struct Flow {
    double m1, m2, tt0, tt1;
  };
  const Flow flows[] = {
      {-1.0, 1.0, 300.0, 300.0},  // arm 1 upstream
      {1.0, -1.0, 400.0, 400.0},  // arm 2 upstream
      {-1.0, -1.0, 300.0, 300.0}, // arm 1 tested first
      {0.0, 0.0, 300.0, 400.0},   // no inflow: nothing changes
      {1.0, 1.0, 300.0, 400.0},
  };
  for (const bool swirl : {false, true}) {
    for (const Flow& f : flows) {
      Case.SolveSwirl = swirl;
      Component c = InitComponent();
      c.NumArms = 2;
      c.HasSW = true;
      c.MF = {f.m1, f.m2, 0.0};
      c.TT = {300.0, 400.0, 0.0};
      c.SW = {3.0, 4.0, 0.0};
      UpwindArms(c);
      EXPECT_EQ(c.TT[0], f.tt0);
      EXPECT_EQ(c.TT[1], f.tt1);
      EXPECT_EQ(c.SW[0], swirl ? f.tt0 / 100.0 : 3.0);
      EXPECT_EQ(c.SW[1], swirl ? f.tt1 / 100.0 : 4.0);
      c.SW = {3.0, 4.0, 0.0};
      UpwindArms(c, false);  // the temperature step only
      EXPECT_EQ(c.SW[0], 3.0);
      EXPECT_EQ(c.SW[1], 4.0);
    }
  }
}

}  // namespace
