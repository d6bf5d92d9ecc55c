// Boundary equations of types 1 to 4. Expected values come from the boundary's own law and the
// sonic-section constant K* = ρ*·a* per unit pt/sqrt(Tt), computed here from the isentropic
// relations.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kLiquidDensity = 1.2;  // kg/m^3, the density of the type-4 boundary's arm

// Sonic mass flux per unit pt/sqrt(Tt) of a perfect gas.
double SonicFluxConstant(double gamma, double R) {
  const double Ts = 1.0 / (1.0 + 0.5 * (gamma - 1.0));
  const double ps = std::pow(Ts, gamma / (gamma - 1.0));
  // Density p/(R·T) times sonic speed sqrt(γ·R·T), both per unit pt and Tt. For γ = 1.4 and R =
  // 287 this is 0.5283/239.2 · 18.30 ≈ 0.0404.
  return ps / (R * Ts) * std::sqrt(gamma * R * Ts);
}

class BoundaryTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
  // A boundary of `type` on node "N" (node pressure P, temperature TN) with an arm state.
  Component& Boundary(int type, std::initializer_list<double> features, double P = 150000.0, double TN = 310.0) {
    // Names are numbered from the current map sizes, so repeated calls in one test make distinct
    // nodes and components.
    const int nodeId = AddTestNode("N" + std::to_string(NodeMap.size() + 1), P, TN);
    const int id = AddTestComponent("B" + std::to_string(ComponentMap.size() + 1), type,
                                    {NodeMap[nodeId].Name}, features);
    Component& c = ComponentMap[id];
    // The arm values differ from the node's (TP 180000 against P 150000, TT 330 against TN 310),
    // so a test can tell which state a law read.
    c.A[0] = 5e-4;
    c.TP[0] = 180000.0;
    c.TT[0] = 330.0;
    c.SP[0] = 120000.0;
    // f and df are preset to 7 so that any entry the boundary leaves alone still reads 7.
    c.f = {7.0, 7.0, 7.0};
    c.df.fill(7.0);
    return c;
  }
  Node& NodeOf(const Component& c) { return NodeMap[c.ArmNodeIds[0]]; }
  // Choked flow is m* = K*·A·pt/sqrt(Tt). With the arm defaults: 0.0404 · 5e-4 · 180000 /
  // sqrt(330) ≈ 0.200 kg/s.
  double MStar(const Component& c) { return kStar * c.A[0] * c.TP[0] / std::sqrt(c.TT[0]); }
  // A pressure row has residual −R0, derivative 1 on the first unknown and 0 on the other three of
  // the first row.
  void ExpectPressureRow(const Component& c, double R0) {
    EXPECT_NEAR(c.f[0], -R0, 1e-9 * (1.0 + std::fabs(R0)));
    EXPECT_EQ(c.df[0], 1.0);
    EXPECT_EQ(c.df[1], 0.0);
    EXPECT_EQ(c.df[2], 0.0);
    EXPECT_EQ(c.df[3], 0.0);
  }
  // The second row is f[1] and df[4] to df[8].
  void ExpectUntouchedSecondRow(const Component& c) {
    EXPECT_EQ(c.f[1], 7.0);
    for (int k = 4; k <= 8; ++k) EXPECT_EQ(c.df[k], 7.0) << k;
  }
  const double kStar = SonicFluxConstant(1.4, 287.0);
};

TEST_F(BoundaryTest, InletImposesItsTotalPressureOnTheNode) {
  Component& c = Boundary(1, {200000.0, 300.0});
  c.MF[0] = 0.05;
  CalcBoundary(c.Id);
  // R0 = P − F[0] with the node's pressure (150000), not the arm's (180000).
  ExpectPressureRow(c, 150000.0 - 200000.0);
  ExpectUntouchedSecondRow(c);
  EXPECT_EQ(c.MF[0], 0.05);
}

TEST_F(BoundaryTest, InletClampsAFlowAboveChokedOnlyAtASonicArm) {
  const struct {
    double MA, factor;
    bool clamped;
  } cases[] = {{0.99, 1.5, false}, {1.0, 1.5, true}, {1.2, -1.5, true}, {1.0, 0.9, false}, {0.99, -3.0, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.MA);
    SCOPED_TRACE(t.factor);
    Component& c = Boundary(1, {200000.0, 300.0});
    c.MA[0] = t.MA;
    const double mStar = MStar(c);
    c.MF[0] = t.factor * mStar;
    CalcBoundary(c.Id);
    if (t.clamped) EXPECT_NEAR(c.MF[0], std::copysign(mStar, t.factor), 1e-12 * mStar);
    else EXPECT_EQ(c.MF[0], t.factor * mStar);
  }
}

// Any flow ≥ 0, zero included, counts as no outflow. R0 is then node P − outlet pressure = 150000
// − 100000, and nothing is printed.
TEST_F(BoundaryTest, OutletWithoutOutflowImposesTheOutletPressure) {
  for (double m1 : {0.0, 0.02}) {
    SCOPED_TRACE(m1);
    Component& c = Boundary(2, {100000.0, 300.0});
    c.MF[0] = m1;
    c.MA[0] = 0.6;  // not used without outflow
    const std::string out = CaptureOutput([&] { CalcBoundary(c.Id); });
    EXPECT_EQ(out, "");
    ExpectPressureRow(c, 150000.0 - 100000.0);
    ExpectUntouchedSecondRow(c);
  }
}

TEST_F(BoundaryTest, SubsonicOutflowHasZeroResidualAtTheIsentropicTotalPressure) {
  const double ps = 100000.0, M = 0.5;
  const double Ts = 300.0 / (1.0 + 0.2 * M * M);
  // For M = 0.5: Ts = 300/1.05 ≈ 285.7 and pt = 1e5 · 1.05^3.5 ≈ 118600 Pa. Setting the node
  // pressure to this makes the residual zero.
  const double pt = ps * std::pow(300.0 / Ts, 3.5);  // pt/ps = (Tt/Ts)^(γ/(γ−1))
  Component& c = Boundary(2, {ps, 300.0}, pt);
  c.MF[0] = -0.01;  // well below choked
  c.MA[0] = M;
  c.SP[0] = ps;
  CalcBoundary(c.Id);
  ExpectPressureRow(c, 0.0);
  EXPECT_EQ(c.MF[0], -0.01);
}

// The outlet chokes only when all three hold: |MF| ≥ 0.99999999·m*, SP ≥ 0.99999999·F0, and TP
// above SP.
TEST_F(BoundaryTest, OutletChokesOnlyWhenFlowAndBothPressureConditionsHold) {
  const double F0 = 100000.0;
  const struct {
    const char* what;
    double flowFactor, ps1, p1;
    bool choked;
  } cases[] = {
      {"flow just above the threshold", 0.99999999 + 1e-10, 100000.0, 180000.0, true},
      {"flow well above choked", 1.3, 100000.0, 180000.0, true},
      {"flow just below the threshold", 0.99999999 - 1e-10, 100000.0, 180000.0, false},
      {"static pressure at the tolerance", 1.0, 0.99999999 * F0 * (1.0 + 1e-12), 180000.0, true},
      {"static pressure below the outlet pressure", 1.0, 0.99999999 * F0 * (1.0 - 1e-9), 180000.0, false},
      {"total equals static pressure", 1.0, 180000.0, 180000.0, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Component& c = Boundary(2, {F0, 300.0});
    c.SP[0] = t.ps1;
    c.TP[0] = t.p1;
    const double mStar = MStar(c);
    const double m1 = -t.flowFactor * mStar;
    // k is the choked flow per unit of total pressure, so the choked row ties the flow to the node
    // pressure as MF = −k·P.
    const double k = kStar * c.A[0] / std::sqrt(c.TT[0]);
    c.MF[0] = m1;
    const std::string out = CaptureOutput([&] { CalcBoundary(c.Id); });
    if (t.choked) {
      EXPECT_NEAR(c.MF[0], -mStar, 1e-12 * mStar);
      EXPECT_NEAR(c.f[0], -(c.MF[0] + k * NodeOf(c).TP), 1e-12 * mStar);
      EXPECT_NEAR(c.df[0], k, 1e-15);
      EXPECT_EQ(c.df[1], 0.0);
      EXPECT_EQ(c.df[2], 1.0);
      EXPECT_EQ(c.df[3], 0.0);
      EXPECT_EQ(out, "Component " + c.Name + " Choked\n");
    } else {
      EXPECT_EQ(c.MF[0], m1);
      EXPECT_EQ(c.df[0], 1.0);
      EXPECT_EQ(c.df[2], 0.0);
      EXPECT_EQ(out, "");
    }
    ExpectUntouchedSecondRow(c);
  }
}

TEST_F(BoundaryTest, ChokedOutletReportsInEveryCallWhileChoked) {
  Component& c = Boundary(2, {100000.0, 300.0});
  // This keeps Tt, and so m*, the same across both calls.
  NodeOf(c).TT = c.TT[0];  // the outflow passes the node's temperature to the arm
  c.MF[0] = -2.0 * MStar(c);
  const std::string out = CaptureOutput([&] {
    CalcBoundary(c.Id);
    // −m* is at or above the 0.99999999·m* threshold, so the second call reports again.
    CalcBoundary(c.Id);  // MF is now −m*, still at the threshold
  });
  EXPECT_EQ(out, "Component " + c.Name + " Choked\nComponent " + c.Name + " Choked\n");
}

TEST_F(BoundaryTest, OutletPassesTemperatureWithTheFlow) {
  // Inflow from the outlet's reservoir: the node takes the arm's temperature.
  Component& in = Boundary(2, {100000.0, 300.0});
  in.MF[0] = 0.01;
  CalcBoundary(in.Id);
  EXPECT_EQ(NodeOf(in).TT, 330.0);
  EXPECT_EQ(in.TT[0], 330.0);
  // Outflow, and no flow: the arm takes the node's temperature.
  for (double m1 : {-0.01, 0.0}) {
    Component& out = Boundary(2, {100000.0, 300.0});
    out.MF[0] = m1;
    CalcBoundary(out.Id);
    EXPECT_EQ(out.TT[0], 310.0);
    EXPECT_EQ(NodeOf(out).TT, 310.0);
  }
}

TEST_F(BoundaryTest, MassFlowBoundaryImposesItsFlowInEitherSign) {
  for (double F0 : {0.3, -0.2}) {
    SCOPED_TRACE(F0);
    Component& c = Boundary(3, {F0, 300.0});
    c.MF[0] = F0;
    CalcBoundary(c.Id);
    EXPECT_EQ(c.f[0], 0.0);
    EXPECT_EQ(c.df[0], 0.0);
    EXPECT_EQ(c.df[1], 0.0);
    EXPECT_EQ(c.df[2], 1.0);
    EXPECT_EQ(c.df[3], 0.0);
    c.MF[0] = 0.1;
    CalcBoundary(c.Id);
    // The type-3 row is −(MF − F0). For F0 = 0.3 that gives 0.2; for F0 = −0.2 it gives −0.3.
    EXPECT_NEAR(c.f[0], -(0.1 - F0), 1e-15);
    ExpectUntouchedSecondRow(c);
    EXPECT_EQ(NodeOf(c).TT, 310.0);  // types 1 and 3 leave temperatures alone
    EXPECT_EQ(c.TT[0], 330.0);
  }
}

// Only type codes from 1 up write anything: f, df, MF and TT keep their preset values.
TEST_F(BoundaryTest, CodesZeroAndBelowWriteNothing) {
  for (int type : {0, -1, -7}) {
    Component& c = Boundary(1, {200000.0, 300.0});
    c.Type = type;
    c.MF[0] = -1.0;
    c.MA[0] = 2.0;
    CalcBoundary(c.Id);
    EXPECT_EQ(c.f[0], 7.0);
    EXPECT_EQ(c.df[0], 7.0);
    EXPECT_EQ(c.MF[0], -1.0);
    EXPECT_EQ(c.TT[0], 330.0);
  }
}

TEST_F(BoundaryTest, InflowingBoundariesTakeTheirSwirlAndOutflowingOnesKeepIt) {
  Case.SolveSwirl = true;
  for (int type : {1, 2, 3}) {
    for (double m1 : {0.01, -0.01}) {
      SCOPED_TRACE(type);
      SCOPED_TRACE(m1);
      // The fourth feature, 0.7, is the boundary's swirl. For type 3 the imposed flow is set to m1
      // itself, so its direction matches.
      Component& c = Boundary(type, {type == 3 ? m1 : 150000.0, 300.0, 0.0, 0.7});
      ASSERT_TRUE(c.HasSW);
      c.SW[0] = 0.2;
      c.MF[0] = m1;
      c.SP[0] = 50000.0;  // type 2: far from the choke condition's static pressure test
      CalcBoundary(c.Id);
      EXPECT_EQ(c.SW[0], m1 > 0.0 ? 0.7 : 0.2);
    }
  }
}

// 400 outlets, each pushed to twice m*, all report at once. The multiset must hold exactly 400
// lines equal to the expected ones; a split or merged line would fail either count or content. The
// long names widen the window for interleaving.
TEST_F(BoundaryTest, ChokedLinesFromAParallelPassNeverInterleave) {
  const int n = 400;
  std::set<std::string> expected;
  for (int i = 0; i < n; ++i) {
    Component& c = Boundary(2, {100000.0, 300.0});
    c.Name = "Outlet_with_a_rather_long_name_" + std::to_string(i);
    c.MF[0] = -2.0 * MStar(c);
    expected.insert("Component " + c.Name + " Choked");
  }
  const std::string out = CaptureOutput([&] { ParallelFor(Case.NumComponents, CalcBoundary); });
  std::istringstream lines(out);
  std::multiset<std::string> seen;
  for (std::string line; std::getline(lines, line);) seen.insert(line);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
  EXPECT_EQ(out.back(), '\n');
}

TEST_F(BoundaryTest, StaticPressureBoundaryReadsTheNodeAndSetsTemperatures) {
  // The node total pressure equals the static pressure plus 0.5·ρ·V² at the boundary.
  const double ps = 1e5, V = 30.0, P = ps + 0.5 * kLiquidDensity * V * V;
  const int n = AddTestNode("N", P, 290.0);
  const int id = AddTestComponent("B", 4, {"N"}, {ps});
  Component& c = ComponentMap[id];
  c.TP[0] = 7.0;  // the arm's own pressure is not read
  c.DEN[0] = kLiquidDensity;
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
  // Raising the node pressure by 500 gives f[0] = −500, so the residual is −(P − ps − ½·ρ·V²).
  EXPECT_NEAR(c.f[0], -500.0, 1e-10);
  EXPECT_EQ(NodeMap[n].TT, 350.0);
}

// 200 inflowing boundaries each write a different temperature (300 to 499) to one shared node
// during a parallel build. The final node temperature must be exactly one of those values, not a
// mix.
TEST_F(BoundaryTest, BoundariesOnOneNodeWriteItsTemperatureOneAtATime) {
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

}  // namespace
