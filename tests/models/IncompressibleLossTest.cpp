// The incompressible losses of types 11, 20 and 21 against their law
// p_up − p_down = K·m²/(2·ρ·A²), in both directions and at rest, and in a gas their choked limit.
#include <cmath>
#include <utility>
#include <vector>

#include "GasLossLaw.h"
#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "TwoArmState.h"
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

// ---------------------------------------------------------------------------------------------
// The loss law in a gas (11, 20, 21 and the loss-coefficient elements 111 to 114, which write it
// too): it levels off at the largest flow of the law, or at the sonic flow of the element's
// narrowest area, and carries no more.
// ---------------------------------------------------------------------------------------------

namespace {

using gaslosslaw::ArmTwo;

constexpr double kPu = 2e5, kTu = 400.0;

class GasLossTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    Case.SimulationType = 1;
  }
  // An element of `type` with arm 1 at p1 and arm 2 at the state `two` (its flow direction from
  // m1), both arms at kTu.
  Component& Element(int type, const std::vector<double>& F, double p1, const ArmTwo& two, double m1) {
    const int id = AddElement(type, F, ArmState{p1, 0.9 * p1, kTu, kTu, m1, p1 / (287.0 * kTu)},
                              ArmState{two.p2, two.ps2, kTu, two.Ts2, -m1, two.rho2});
    BuildComponentEquation(id);
    return ComponentMap[id];
  }
};

TEST_F(GasLossTest, BeyondThePeakOfItsLawTheLossCarriesThePeakFlow) {
  // Arm 1 upstream at 2 bar, the downstream pressure 0.8 times that of the law's largest flow, at
  // which arm 2 would carry that flow: the row is the peak flow of the law from 2 bar, found by a
  // search over arm 2's Mach number (K = 1.5: p2 = 0.706·p1 at Mach 0.764). The law's own
  // coefficients are 11's and 111's alike.
  struct Row {
    int type;
    std::vector<double> F;
    double A, K;
  };
  const double c = std::sqrt(0.5);  // the contraction's diameter ratio: K of its cubic fit
  const Row rows[] = {
      {11, {1e-4, 1.5}, 1e-4, 1.5},
      {20, {1e-4, 0.2}, 1e-4, 0.2},
      {11, {1e-4, 20.0}, 1e-4, 20.0},
      {111, {1e-4, 1e-4, 1.5}, 1e-4, 1.5},
      {113, {2e-4, 1e-4}, 1e-4, ((-0.41468 * c + 0.07014) * c - 0.25946) * c + 0.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " K " << row.K);
    const ArmTwo peak = gaslosslaw::Peak(row.K, row.A, kPu, kTu);
    if (row.K == 1.5) {
      EXPECT_NEAR(peak.M, 0.764, 1e-3);
      EXPECT_NEAR(peak.p2 / kPu, 0.706, 1e-3);
    }
    const double p2 = 0.8 * peak.p2;
    const ArmTwo two = gaslosslaw::ArmAt(row.A, p2, kTu, gaslosslaw::MachOfFlow(row.A, p2, kTu, peak.flow));
    ExpectChokedFlowRow(Element(row.type, row.F, kPu, two, -peak.flow), peak.flow, 0);
  }
}

TEST_F(GasLossTest, UpToItsPeakTheLawIsAsInALiquidAndAtThePeakTheChokedFlowAgrees) {
  // On the law's curve from 2 bar (K = 1.5): below the peak's Mach number the loss law with its
  // coefficient c = 2·ρ2·A²/(K·|m1|) holds and is not choked; at the peak the row written holds.
  const double A = 1e-4, K = 1.5;
  const ArmTwo peak = gaslosslaw::Peak(K, A, kPu, kTu);
  for (const double share : {0.5, 0.98}) {
    SCOPED_TRACE(share);
    const ArmTwo two = gaslosslaw::Downstream(K, A, kPu, kTu, share * peak.M);
    const Component& c = Element(11, {A, K}, kPu, two, -two.flow);
    EXPECT_EQ(c.ChokedDownstreamArm, -1);
    EXPECT_NEAR(c.f[0], 0.0, 1e-9 * two.flow);
    EXPECT_DOUBLE_EQ(c.df[0], 2.0 * two.rho2 * A * A / (K * two.flow));
  }
  const Component& atPeak = Element(11, {A, K}, kPu, peak, -peak.flow);
  EXPECT_NEAR(atPeak.f[0], 0.0, 1e-6 * peak.flow);
}

TEST_F(GasLossTest, FromArmTwoTheLossChokesAtTheSonicFlowOfItsArea) {
  // Arm 2 upstream at 3 bar: the law's flow rises up to the sonic flow of A at arm 2's state,
  // K*·A·p2/sqrt(T2), reached at p1/p2 = 1 − (γ/2)·K·crit; below that it carries no more. Above
  // K = 2/(γ·crit) = 2.7 the law reaches no positive p1 before: a loss of K = 3 is not choked.
  const double p2 = 3e5;
  struct Row {
    int type;
    std::vector<double> F;
    double A;
  };
  const Row rows[] = {{11, {1e-4, 1.5}, 1e-4}, {113, {2e-4, 1e-4}, 1e-4}, {111, {2e-4, 1e-4, 1.5}, 1e-4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const double sonic = gaslosslaw::SonicFlow(row.A, p2, kTu);
    const ArmTwo two = gaslosslaw::ArmAt(row.A, p2, kTu, 1.0);
    ExpectChokedFlowRow(Element(row.type, row.F, 0.3 * p2, two, sonic), sonic, 1);
  }
  const ArmTwo subsonic = gaslosslaw::ArmAt(1e-4, p2, kTu, 0.9);
  EXPECT_EQ(Element(11, {1e-4, 3.0}, 0.3 * p2, subsonic, subsonic.flow).ChokedDownstreamArm, -1);
}

TEST_F(GasLossTest, AnArmOneAreaNarrowerThanTheLossAreaChokesAtItsSonicFlow) {
  // An expansion from A0 = 1e-4 to 2e-4 m² (K = 1) and a given loss whose arm 1 is the narrower:
  // from arm 1 at 2 bar into half of that, the flow is the sonic flow of A0 at arm 1's state,
  // K*·A0·p1/sqrt(T1), and in reverse at arm 2's, K*·A0·p2/sqrt(T2), below the law's own limits.
  const std::vector<double> F[] = {{1e-4, 2e-4}, {1e-4, 2e-4, 1.5}};
  for (const std::vector<double>& f : F) {
    SCOPED_TRACE(f.size() == 2 ? "114" : "111");
    const int type = f.size() == 2 ? 114 : 111;
    const double forward = gaslosslaw::SonicFlow(1e-4, kPu, kTu);
    const double p2 = 0.5 * kPu;
    const ArmTwo two = gaslosslaw::ArmAt(2e-4, p2, kTu, gaslosslaw::MachOfFlow(2e-4, p2, kTu, forward));
    ExpectChokedFlowRow(Element(type, f, kPu, two, -forward), forward, 0);
    const double reverse = gaslosslaw::SonicFlow(1e-4, 3e5, kTu);
    const ArmTwo up = gaslosslaw::ArmAt(2e-4, 3e5, kTu, gaslosslaw::MachOfFlow(2e-4, 3e5, kTu, reverse));
    ExpectChokedFlowRow(Element(type, f, 1e5, up, reverse), reverse, 1);
  }
}

TEST_F(GasLossTest, ALossWithoutLossIsALinkUpToTheSonicFlowOfItsArea) {
  // K = 0, given or of a contraction or expansion between equal areas: equal total pressures,
  // R0 = p2 − p1 [Pa], in a gas, in a liquid and at rest; a flow beyond the sonic flow of A,
  // K*·A·Pu/sqrt(Tu), is choked at it either way.
  const std::vector<std::pair<int, std::vector<double>>> rows = {
      {11, {1e-4, 0.0}},   {20, {1e-4, 0.0}},   {111, {0.0, 1e-4, 0.0}}, {112, {1e-4, 1e-4, 0.0}},
      {113, {1e-4, 1e-4}}, {114, {1e-4, 1e-4}},
  };
  const double A = 1e-4;
  for (const auto& [type, F] : rows) {
    for (const int simulation : {1, 2}) {
      for (const double m1 : {-0.02, 0.02, 0.0}) {
        SCOPED_TRACE(::testing::Message() << type << " F1 " << F[1] << " simulation " << simulation << " m1 " << m1);
        Case.SimulationType = simulation;
        const ArmTwo two = gaslosslaw::ArmAt(A, 1.9e5, kTu, gaslosslaw::MachOfFlow(A, 1.9e5, kTu, std::fabs(m1)));
        const Component& c = Element(type, F, 2e5, two, m1);
        EXPECT_EQ(c.f[0], 2e5 - 1.9e5);
        EXPECT_EQ(c.df[0], -1.0);
        EXPECT_EQ(c.df[1], 1.0);
        EXPECT_EQ(c.df[2], 0.0);
        EXPECT_EQ(c.ChokedDownstreamArm, -1);
        ExpectContinuity(c);
        if (type >= 111) {
          EXPECT_EQ(c.FH[0], 0.0);
        }
      }
    }
    Case.SimulationType = 1;
    SCOPED_TRACE(type);
    const double forward = gaslosslaw::SonicFlow(A, 2e5, kTu);
    ExpectChokedFlowRow(Element(type, F, 2e5, gaslosslaw::ArmAt(A, 1.9e5, kTu, 1.0), -forward), forward, 0);
    const double reverse = gaslosslaw::SonicFlow(A, 1.9e5, kTu);
    ExpectChokedFlowRow(Element(type, F, 1.8e5, gaslosslaw::ArmAt(A, 1.9e5, kTu, 1.0), reverse), reverse, 1);
  }
}

TEST_F(GasLossTest, TheChokePointRowPassesThePeakFlowAtThePeakPressureAndLessAbove) {
  // Where nothing else holds the downstream node, the assembly takes the choke-point row: the loss
  // row R0 = m1 + c*·(p1 − p2) that passes the peak flow at the peak's downstream pressure. For
  // K = 0 it is the equality of the pressures.
  for (const double K : {1.5, 0.0}) {
    SCOPED_TRACE(K);
    const double A = 1e-4;
    const ArmTwo peak = gaslosslaw::Peak(K, A, kPu, kTu);
    const double p2 = 0.5 * peak.p2;
    Component& c = Element(11, {A, K}, kPu, gaslosslaw::ArmAt(A, p2, kTu, 1.0), -peak.flow);
    ASSERT_TRUE(TakeChokePointRow(c, c.ArmNodeIds[1]));
    EXPECT_FALSE(TakeChokePointRow(c, c.ArmNodeIds[0]));
    if (K == 0.0) {
      EXPECT_EQ(c.f[0], -(p2 - kPu));
      EXPECT_EQ(c.df[0], -1.0);
      EXPECT_EQ(c.df[1], 1.0);
      continue;
    }
    const double coeff = c.df[0];
    EXPECT_EQ(c.df[1], -coeff);
    EXPECT_EQ(c.df[2], 1.0);
    EXPECT_NEAR(c.f[0], -(-peak.flow + coeff * (kPu - p2)), 1e-12);
    EXPECT_NEAR(coeff * (kPu - peak.p2), peak.flow, 1e-6 * peak.flow);
  }
}

TEST_F(GasLossTest, ALiquidLossNeverChokes) {
  Case.SimulationType = 2;
  const double A = 1e-4, K = 1.5;
  const ArmTwo peak = gaslosslaw::Peak(K, A, kPu, kTu);
  const ArmTwo two = gaslosslaw::ArmAt(A, 0.3 * kPu, kTu, 1.0);
  const Component& c = Element(11, {A, K}, kPu, two, -2.0 * peak.flow);
  EXPECT_EQ(c.ChokedDownstreamArm, -1);
  EXPECT_DOUBLE_EQ(c.df[0], 2.0 * two.rho2 * A * A / (K * 2.0 * peak.flow));
}

TEST_F(GasLossTest, AVariableAreaLossChokedCarriesThePeakFlowOfItsSolvedArea) {
  // Choked, R0 = m1 + μ·K*·A·p1/sqrt(T1): its area column is the peak flow over A.
  const double A = 2e-4, K = 1.5;
  const ArmTwo peak = gaslosslaw::Peak(K, A, kPu, kTu);
  const ArmTwo two = gaslosslaw::ArmAt(A, 0.5 * peak.p2, kTu, 1.0);
  const int id = AddElement(21, {7.0, K}, ArmState{kPu, 0.9 * kPu, kTu, kTu, -peak.flow, 1.7},
                            ArmState{two.p2, two.ps2, kTu, two.Ts2, peak.flow, two.rho2});
  Component& c = ComponentMap[id];
  c.A = {A, A, 0.0};
  BuildComponentEquation(id);
  ExpectChokedFlowRow(c, peak.flow, 0);
  EXPECT_NEAR(c.df[8], peak.flow / A, 1e-6 * peak.flow / A);
}

}  // namespace
