// Discharge holes (122, 123): the discharge table, the orifice law at the discharge coefficient
// the hole reports in both flow directions, choked or not, the coefficients of the table, the
// correlations and the rotation, the pressure-ratio output and the refusal of kinds without a model.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ElementStates.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

using namespace elementstates;

namespace {

constexpr double kD = 0.01;                                // hole diameter (m)
constexpr double kArea = 3.141592653589793 * kD * kD / 4;  // hole area (m²)

const Upstream kBothDirections[] = {Upstream::Arm1, Upstream::Arm2};

// Newton's divided-difference form of the polynomial through (xs, ys), evaluated at x.
double PolynomialThrough(std::vector<double> xs, std::vector<double> ys, double x) {
  const std::size_t n = xs.size();
  for (std::size_t k = 1; k < n; ++k)
    for (std::size_t i = n - 1; i >= k; --i) ys[i] = (ys[i] - ys[i - 1]) / (xs[i] - xs[i - k]);
  double p = ys[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) p = p * (x - xs[i]) + ys[i];
  return p;
}

// Sonic total-to-static pressure ratio ((γ+1)/2)^(γ/(γ−1)) of air, and its choked-flow constant.
double SonicTotalToStatic() { return std::pow(1.2, 3.5); }
double Kstar() { return std::sqrt(1.4 / 287.0 * std::pow(2.0 / 2.4, 2.4 / 0.4)); }

class DischargeHole : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseAirAndSpeeds(10000.0);
  }

  // A type 122 hole of length L with the kind given, or a type 123 with the coefficient given
  // (pass type 123 and cd as `diameterOrCd`).
  int AddHole(int type, double diameterOrCd, double L, double kind, double speedIndex = 0.0, double radius = 0.0) {
    return AddElement("hole" + std::to_string(ComponentMap.size()), type,
                      {kArea, diameterOrCd, 0, L, speedIndex, radius, 0, 0, 0, kind}, {}, {});
  }

  // Runs the hole at the state that passes `flow`, returning its residual.
  double Residual(int id, Upstream up, double Pu, double Tu, double psDown, double Td, double flow) {
    Component& c = ComponentMap[id];
    SetThroughFlow(c, up, Pu, Tu, 0.99 * Pu, psDown, Td, flow);
    Build(id);
    return c.f[0];
  }

  // The flow at which the hole carries the orifice law at the coefficient it reports: repeated
  // substitution of m = nozzle flow through FH1·A.
  double SettleOnLaw(int id, Upstream up, double Pu, double Tu, double psDown, double Td) {
    double flow = NozzleFlow(0.6 * kArea, Pu, Tu, psDown);
    for (int round = 0; round < 200; ++round) {
      Residual(id, up, Pu, Tu, psDown, Td, flow);
      const double next = NozzleFlow(ComponentMap[id].FH[0] * kArea, Pu, Tu, psDown);
      if (std::fabs(next - flow) <= 1e-13 * flow) break;
      flow = next;
    }
    return flow;
  }
};

TEST_F(DischargeHole, DischargeTableValues) {
  struct Row {
    double x, b, c, expected;
  };
  const double at105 = PolynomialThrough({1.0, 1.5, 2.0, 2.5, 3.0}, {0.597, 0.6875, 0.75, 0.7844, 0.8}, 1.05);
  const Row rows[] = {
      {1.0, 0.0, 0.0, 0.597},
      {2.0, 0.8, 0.0, 0.8},
      {1.5, 1.4, 0.0, 0.7969},
      {2.5, 0.4, 0.0, 0.7969},
      {1.0, 2.0, 0.0, 0.8},  // b = 2 is already the long-hole value, not the table's 0.795
      {1.3, 5.0, 0.0, 0.8},
      {2.7, 5.0, 0.5, 0.8},
      {1.0, 10.0, 0.0, 0.8},
      {1.0, 12.0, 0.0, 0.75},
      {1.02, 12.0, 3.0, 0.75 / std::sqrt(10.0)},
      // Between the rows: the degree-4 polynomial of the column; between the columns: degree 5.
      {1.25, 1.4, 0.0, PolynomialThrough({1.0, 1.5, 2.0, 2.5, 3.0}, {0.7781, 0.7969, 0.8, 0.8, 0.8}, 1.25)},
      {2.0, 0.6, 0.0, PolynomialThrough({0, 0.4, 0.8, 1.0, 1.4, 2.0}, {0.75, 0.775, 0.8, 0.8, 0.8, 0.8}, 0.6)},
      // Rotation: below x = 1.04 divided by sqrt(min(15, 1 + c²)), fading to none at 1.05.
      {1.0, 0.0, 1.0, 0.597 / std::sqrt(2.0)},
      {1.045, 0.0, 3.0, PolynomialThrough({1.0, 1.5, 2.0, 2.5, 3.0}, {0.597, 0.6875, 0.75, 0.7844, 0.8}, 1.045) *
                            (0.5 / std::sqrt(10.0) + 0.5)},
      {1.0, 0.0, 10.0, 0.597 / std::sqrt(15.0)},
      {1.0, 0.0, -1.0, 0.597},
      {1.05, 0.0, 1.0, at105},
      {1.05, 0.0, 0.0, at105},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(InterpolateDischargeTable(row.x, row.b, row.c), row.expected, 1e-12)
        << "x " << row.x << " b " << row.b << " c " << row.c;
}

TEST_F(DischargeHole, GivenCoefficientCarriesTheOrificeLawBothWaysChokedOrNot) {
  Case.SolveSwirl = true;
  struct Row {
    Upstream up;
    double psDown;
  };
  const double Pu = 300000.0, Tu = 450.0, Td = 400.0;
  const Row rows[] = {{Upstream::Arm1, 250000.0}, {Upstream::Arm2, 250000.0}, {Upstream::Arm1, 120000.0},
                      {Upstream::Arm2, 120000.0}};
  for (const Row& row : rows) {
    const int id = AddHole(123, 0.7, 0.0, 0.0);
    Component& c = ComponentMap[id];
    c.FH = {9, 9, 9, 9};
    const double flow = NozzleFlow(0.7 * kArea, Pu, Tu, row.psDown);
    SetThroughFlow(c, row.up, Pu, Tu, 0.99 * Pu, row.psDown, Td, flow);
    c.SW = row.up == Upstream::Arm1 ? std::array<double, 3>{0.4, 0.0, 0.0} : std::array<double, 3>{0.0, 0.4, 0.0};
    Build(id);
    SCOPED_TRACE("downstream static " + std::to_string(row.psDown));
    EXPECT_NEAR(c.f[0], 0.0, 1e-9 * flow);
    EXPECT_EQ(c.f[1], 0.0);
    EXPECT_EQ(c.FH[0], 0.7);
    EXPECT_EQ(c.FH[2], 0.0);
    EXPECT_EQ(c.FH[3], 0.0);
    EXPECT_EQ(c.TT[row.up == Upstream::Arm1 ? 1 : 0], Tu);
    EXPECT_EQ(c.SW[row.up == Upstream::Arm1 ? 1 : 0], 0.4);
    EXPECT_GT(std::fabs(Residual(id, row.up, Pu, Tu, row.psDown, Td, 0.9 * flow)), 0.01 * flow);
  }
}

TEST_F(DischargeHole, PressureRatioOutputForwardAndInChokedReverseFlow) {
  const double Pu = 300000.0, Tu = 450.0, crit = SonicPressureRatio();
  for (double psDown : {250000.0, 120000.0}) {
    const int id = AddHole(123, 0.7, 0.0, 0.0);
    const double flow = NozzleFlow(0.7 * kArea, Pu, Tu, psDown);
    Residual(id, Upstream::Arm1, Pu, Tu, psDown, Tu, flow);
    EXPECT_DOUBLE_EQ(ComponentMap[id].FH[1], psDown / Pu);  // ps2/p1
  }
  // Reverse unchoked flow still reports ps2/p1.
  const int unchoked = AddHole(123, 0.7, 0.0, 0.0);
  Residual(unchoked, Upstream::Arm2, Pu, Tu, 250000.0, Tu, NozzleFlow(0.7 * kArea, Pu, Tu, 250000.0));
  EXPECT_DOUBLE_EQ(ComponentMap[unchoked].FH[1], 0.98 * Pu / (0.99 * Pu));
  // Choked reverse flow: ps2 over the total pressure of the arm-1 flow parameter
  // Q' = |m|·sqrt(T1)/(K*·A·crit·p2) at its Mach number, crit·p2·(1 + (γ−1)/2·M²)^(γ/(γ−1)).
  const int choked = AddHole(123, 0.7, 0.0, 0.0);
  const double flow = NozzleFlow(0.7 * kArea, Pu, Tu, 120000.0);
  const double Td = 380.0;
  Residual(choked, Upstream::Arm2, Pu, Tu, 120000.0, Td, flow);
  const double M = MachOfFlowParameter(flow * std::sqrt(Td) / (Kstar() * kArea * crit * Pu));
  EXPECT_NEAR(ComponentMap[choked].FH[1], 0.98 * Pu / (crit * Pu * std::pow(1.0 + 0.2 * M * M, 3.5)), 1e-9);
}

TEST_F(DischargeHole, TableHoleCarriesTheOrificeLawAtItsCoefficient) {
  const double Pu = 300000.0, Tu = 450.0, psDown = 240000.0;
  for (Upstream up : kBothDirections) {
    const int id = AddHole(122, kD, kD, 0.0);  // L/d = 1
    const double flow = SettleOnLaw(id, up, Pu, Tu, psDown, Tu);
    const double Cd = ComponentMap[id].FH[0];
    EXPECT_GE(Cd, 0.597);
    EXPECT_LE(Cd, 0.8);
    EXPECT_NEAR(Residual(id, up, Pu, Tu, psDown, Tu, flow), 0.0, 1e-9 * flow);
    EXPECT_EQ(ComponentMap[id].FH[2], 0.0);
    EXPECT_EQ(ComponentMap[id].FH[3], 0.0);
  }
}

TEST_F(DischargeHole, LongHolesTakeTheLongHoleCoefficients) {
  struct Row {
    double lengthOverD, expected;
  };
  const Row rows[] = {{2.0, 0.8}, {5.0, 0.8}, {10.0, 0.8}, {12.0, 0.75}};
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      const int id = AddHole(122, kD, row.lengthOverD * kD, 0.0);
      const double flow = NozzleFlow(row.expected * kArea, 300000.0, 450.0, 240000.0);
      Residual(id, up, 300000.0, 450.0, 240000.0, 450.0, flow);
      // The relaxation stops within 1e-4 of a constant target.
      EXPECT_NEAR(ComponentMap[id].FH[0], row.expected, 1e-4) << row.lengthOverD;
    }
  }
}

TEST_F(DischargeHole, ChokedTableHoleCarriesTheChokedFlowAt085) {
  struct Row {
    double kind, speedIndex;
    Upstream up;
    double exitMach;
  };
  // Choked by the exit flow parameter, or (reverse flow here) by the arm-2 Mach number, between
  // nodes that choke it: the downstream node at 1.2 bar cannot pass the flow K*·C0·A·Pu/sqrt(Tu)
  // of the table's coefficient at the sonic contraction (C0 = 0.8 for L/d = 1, above 0.4); a
  // rotating hole keeps 0.85.
  const Row rows[] = {{0, 0, Upstream::Arm1, 0.3}, {1, 1, Upstream::Arm1, 0.3}, {0, 0, Upstream::Arm2, 1.0}};
  const double Pu = 300000.0, Tu = 450.0, Pd = 120000.0, psDown = 100000.0;
  for (const Row& row : rows) {
    const int id = AddHole(122, kD, kD, row.kind, row.speedIndex, 0.2);
    Component& c = ComponentMap[id];
    const double flow = Kstar() * 0.85 * kArea * Pu / std::sqrt(Tu);  // m* = K*·Cd·A·p0/sqrt(T0)
    SetThroughFlow(c, row.up, Pu, Tu, Pd, psDown, Tu, flow);
    c.MA[1] = row.exitMach;
    Build(id);
    EXPECT_EQ(c.FH[0], 0.85) << row.kind;
    EXPECT_NEAR(c.f[0], 0.0, 1e-9 * flow) << row.kind;
  }
}

TEST_F(DischargeHole, ASonicExitArmBetweenNodesThatDoNotChokeTheHoleTakesTheTable) {
  // The exit arm has the hole's own area, so it turns sonic once the flow passes K*·A·Pd/sqrt(Td):
  // with Pd = 0.9·Pu that is below the flow K*·C0·A·Pu/sqrt(Tu) of the table's coefficient C0 at
  // the sonic contraction (0.8, L/d = 1) only when C0 ≥ 0.9, which it is not. So a sonic exit arm
  // there is the state of the table's law at C0 itself, not of the choked 0.85 (which would give
  // the hole a second answer between Pd/Pu = 0.8 and 0.85); with Pd at 0.75·Pu it is choked.
  const double Pu = 300000.0, Tu = 450.0, psDown = 100000.0;
  const double C0 = InterpolateDischargeTable(SonicTotalToStatic(), 1.0, 0.0);
  for (const double Pd : {0.9 * Pu, 0.75 * Pu}) {
    const int id = AddHole(122, kD, kD, 0.0);
    Component& c = ComponentMap[id];
    const double flow = Kstar() * C0 * kArea * Pu / std::sqrt(Tu);
    SetThroughFlow(c, Upstream::Arm1, Pu, Tu, Pd, psDown, Tu, flow);
    c.MA[1] = 1.0;
    Build(id);
    if (Pd > C0 * Pu) {
      EXPECT_NEAR(c.FH[0], C0, 1e-4) << Pd;
      EXPECT_NEAR(c.f[0], 0.0, 2e-4 * flow) << Pd;
    } else {
      EXPECT_EQ(c.FH[0], 0.85) << Pd;
    }
  }
}

TEST_F(DischargeHole, ChokedCorrelatedHoleCarriesTheChokedFlowAtTheSonicCorrelation) {
  // At the sonic contraction, x* = ((γ+1)/2)^(γ/(γ−1)): kind 2 Cd = (0.25·ln x* + 0.642)·1.042,
  // kind 3 Cd = 0.12·ln x* + 0.859; the hole carries m* = K*·Cd·A·p1/sqrt(T1).
  struct Row {
    double kind, expectedCd;
  };
  const double xs = SonicTotalToStatic();
  const Row rows[] = {{2, (0.25 * std::log(xs) + 0.642) * 1.042}, {3, 0.12 * std::log(xs) + 0.859}};
  const double p1 = 400000.0, T1 = 500.0, T2 = 450.0, ps2 = 80000.0;
  for (const Row& row : rows) {
    const int id = AddHole(122, kD, kD, row.kind);
    const double flow = Kstar() * row.expectedCd * kArea * p1 / std::sqrt(T1);
    EXPECT_NEAR(Residual(id, Upstream::Arm1, p1, T1, ps2, T2, flow), 0.0, 1e-9 * flow) << row.kind;
    EXPECT_NEAR(ComponentMap[id].FH[0], row.expectedCd, 1e-12) << row.kind;
    // The equation constrains the flow: half of it leaves a residual of the other half.
    EXPECT_NEAR(Residual(id, Upstream::Arm1, p1, T1, ps2, T2, 0.5 * flow), -0.5 * flow, 1e-9 * flow) << row.kind;
  }
}

TEST_F(DischargeHole, CorrelatedHoleSettlesOnItsCorrelationAndTheOrificeLaw) {
  // Unchoked: Cd = correlation(x)·Tc/Ts, x and Tc of the contraction whose flow parameter is Q/Cd,
  // Ts the exit static temperature of the flow parameter Q.
  const double Pu = 300000.0, Tu = 450.0, psDown = 250000.0;
  for (double kind : {2.0, 3.0}) {
    for (Upstream up : kBothDirections) {
      const int id = AddHole(122, kD, kD, kind);
      const double flow = SettleOnLaw(id, up, Pu, Tu, psDown, Tu);
      const double Cd = ComponentMap[id].FH[0];
      EXPECT_NEAR(Residual(id, up, Pu, Tu, psDown, Tu, flow), 0.0, 1e-9 * flow);

      const double exitStatic = up == Upstream::Arm1 ? psDown : 0.98 * Pu;  // ps2 of the arm states
      const double Q = flow * std::sqrt(Tu) / (Kstar() * kArea * exitStatic);
      const double M = MachOfFlowParameter(Q), Mc = MachOfFlowParameter(Q / Cd);
      const double gc = 1.0 + 0.2 * Mc * Mc;
      const double x = std::pow(gc, 3.5);
      const double factor = (1.0 + 0.2 * M * M) / gc;
      const double target = kind == 2.0 ? (0.25 * std::log(x) + 0.642) * factor * 1.042
                                        : (0.12 * std::log(x) + 0.859) * factor;
      EXPECT_NEAR(Cd, target, 2e-4) << kind;
    }
  }
}

TEST_F(DischargeHole, RotationLowersTheTableCoefficientBelowANodePressureRatioOf105) {
  // A hole turning at U = r·ω settles on Cd = table(x, L/d)·F with c = U/Vc the ratio of its speed
  // to the jet's velocity in the contraction, Vc = Mc·sqrt(γ·R·T2/(1 + (γ−1)/2·Mc²)), Mc that of the
  // flow parameter Q/Cd. F = 1/sqrt(1 + c²) while the node pressures, upstream over downstream,
  // stand below 1.04; from 1.04 to 1.05 it fades linearly to 1, F = (1 − s)/sqrt(1 + c²) + s with
  // s = (ratio − 1.04)/0.01; above 1.05 the rotation changes nothing, whatever the contraction's
  // ratio x.
  const double Pu = 300000.0, Tu = 450.0, r = 0.05, U = r * 2.0 * 3.141592653589793 * 10000.0 / 60.0;
  const double psDown = 295000.0;
  for (double nodeRatio : {1.01, 1.045, 1.06}) {
    SCOPED_TRACE(nodeRatio);
    const double Pd = Pu / nodeRatio;
    const int still = AddHole(122, kD, kD, 0.0);
    const int turning = AddHole(122, kD, kD, 0.0, 1.0, r);
    const double flow = NozzleFlow(0.6 * kArea, Pu, Tu, psDown);
    for (int id : {still, turning}) {
      SetThroughFlow(ComponentMap[id], Upstream::Arm1, Pu, Tu, Pd, psDown, Tu, flow);
      Build(id);
    }
    const double CdStill = ComponentMap[still].FH[0], CdTurning = ComponentMap[turning].FH[0];
    if (nodeRatio > 1.05) {
      EXPECT_EQ(CdTurning, CdStill);
      continue;
    }
    const double Q = flow * std::sqrt(Tu) / (Kstar() * kArea * psDown);
    const double Mc = MachOfFlowParameter(Q / CdTurning);
    const double gc = 1.0 + 0.2 * Mc * Mc;
    const double c = U / (std::sqrt(1.4 * 287.0 * Tu / gc) * Mc);
    const double x = std::pow(gc, 3.5);
    ASSERT_LT(x, 1.05);
    const double s = nodeRatio < 1.04 ? 0.0 : (nodeRatio - 1.04) / 0.01;
    const double F = (1.0 - s) / std::sqrt(1.0 + c * c) + s;
    ASSERT_LT(1.0 + c * c, 15.0);
    EXPECT_NEAR(CdTurning, InterpolateDischargeTable(x, 1.0, 0.0) * F, 5e-4);
    EXPECT_LT(CdTurning, (s == 0.0 ? 0.85 : 0.95) * CdStill);
  }
}

TEST_F(DischargeHole, AHoleWithoutFlowIsAtRestWithinItsTableAndCorrelations) {
  // As the flow vanishes the contraction comes to rest, x → 1: Cd tends to the table value at
  // x = 1 (0.7563 for L/d = 1; a turning hole, whose speed the vanishing jet cannot match, divides
  // it by sqrt(15)), 0.642·1.042 for kind 2 and 0.859 for kind 3. A flow too small for a flow
  // parameter of 1e-10, and an exit static pressure below 0 as a wild iterate leaves it, take
  // those values too, in both directions (to the 1e-4 at which the coefficient iteration stops).
  const double Pu = 300000.0, Tu = 450.0, psDown = 299000.0;
  struct Row {
    double kind, speedIndex, atRest;
  };
  for (const Row& row : {Row{0.0, 0.0, 0.7563}, Row{0.0, 1.0, 0.7563 / std::sqrt(15.0)},
                         Row{2.0, 0.0, 0.642 * 1.042}, Row{3.0, 0.0, 0.859}}) {
    for (Upstream up : kBothDirections) {
      for (double flow : {1e-9, 1e-16, -1.0}) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " speed " + std::to_string(row.speedIndex) + " flow " +
                     std::to_string(flow) + (up == Upstream::Arm1 ? " arm 1 upstream" : " arm 2 upstream"));
        const int id = AddHole(122, kD, kD, row.kind, row.speedIndex, 0.02);
        Component& c = ComponentMap[id];
        SetThroughFlow(c, up, Pu, Tu, 0.99 * Pu, psDown, Tu, flow < 0.0 ? 1e-3 : flow);
        if (flow < 0.0) c.SP[1] = -50.0;
        c.MA = {0.0, 0.0, 0.0};
        Build(id);
        EXPECT_NEAR(c.FH[0], row.atRest, 2e-4);
        EXPECT_TRUE(std::isfinite(c.f[0]));
      }
    }
  }
}

TEST_F(DischargeHole, KindsWithoutModelAreRefusedWhenTheCaseIsRead) {
  struct Row {
    int type;
    double kind;
    bool refused;
  };
  const Row rows[] = {{122, -3.0, false}, {122, 0.0, false}, {122, 1.9, false}, {122, 2.0, false},
                      {122, 3.99, false}, {122, 4.0, true},  {122, 7.5, true},  {122, 1e300, true},
                      {122, std::numeric_limits<double>::quiet_NaN(), true},    {123, 9.0, false}};
  for (const Row& row : rows) {
    ResetCaseState();
    UseAirAndSpeeds();
    const int id = AddHole(row.type, kD, kD, row.kind);
    if (!row.refused) {
      EXPECT_NO_THROW(ValidateModelReferences()) << row.kind;
      continue;
    }
    try {
      ValidateModelReferences();
      ADD_FAILURE() << "kind " << row.kind << " accepted";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(ComponentMap[id].Name), std::string::npos) << e.what();
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

}  // namespace
