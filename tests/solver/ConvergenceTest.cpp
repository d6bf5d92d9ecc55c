#include <cmath>
#include <limits>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// Three elements and their nodes, every unknown unchanged by the last update.
class ConvergenceTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    AddTestComponent("C1", 11, {"N1", "N2"});
    AddTestComponent("C2", 21, {"N2", "N3"});
    AddTestComponent("C3", 11, {"N3", "N1"});
    for (Component& c : ComponentMap) {
      c.MF = c.MFOld = {-0.01, 0.01, 0.0};
      c.A = c.AOld = {0.002, 0.002, 0.0};
    }
    for (Node& n : NodeMap) {
      n.TP = n.TPOld = 1e5 * n.Id;
      n.TT = n.TTOld = 300.0;
      n.SW = n.SWOld = 50.0;
    }
  }
  // The answer and the console line of one test.
  std::pair<bool, std::string> Check() {
    bool ok = false;
    const std::string out = CaptureOutput([&] { ok = CheckConvergence(); });
    return {ok, out};
  }
};

TEST_F(ConvergenceTest, UnchangedStatePassesSilently) {
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
  Case.SolveSwirl = true;
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
}

TEST_F(ConvergenceTest, MassFlowNeedsTheRelativeOrTheAbsoluteTest) {
  ConvergenceData = {0.01, 0.0, 0.0};
  Component& c = ComponentMap[1];
  // C1's arm 1 and C3's arm 2 meet at N1: C3's arm carries what C1's brings, unchanged, so that the
  // node balances whatever C1's arm 1 carries and only its change is tested.
  Component& other = ComponentMap[3];
  const auto setFlow = [&](double m, double old) {
    c.MF[0] = m;
    c.MFOld[0] = old;
    other.MF[1] = other.MFOld[1] = -m;
  };
  setFlow(0.002, 0.0021);  // r = 0.05, change 1e-4: both fail
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component C1 Mass Residual:0.05\n")));
  setFlow(0.002, 0.00201);  // r = 0.005 < 0.01
  EXPECT_TRUE(Check().first);
  ConvergenceData = {0.0, 0.0, 0.0};
  setFlow(0.002, 0.002 + 0.9e-7);  // below the 1e-7 floor
  EXPECT_TRUE(Check().first);
  setFlow(0.002, 0.002 + 1.1e-7);
  EXPECT_FALSE(Check().first);
  setFlow(0.0, 0.0);  // both zero
  EXPECT_TRUE(Check().first);
  setFlow(0.0, 1e-3);  // infinite relative change: the floor decides
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component C1 Mass Residual:inf\n")));
  setFlow(0.0, 1e-8);
  EXPECT_TRUE(Check().first);
}

TEST_F(ConvergenceTest, NodePressureAndTemperatureFloors) {
  ConvergenceData = {0.0, 0.0, 0.0};
  Node& n = NodeMap[2];
  n.TP = n.TPOld + 0.05;  // passes whatever the relative tolerance
  EXPECT_TRUE(Check().first);
  n.TP = n.TPOld + 0.2;
  EXPECT_EQ(Check(), std::make_pair(false, "Node N2 Pressure Residual:" + [] {
                                      char s[32];
                                      std::snprintf(s, sizeof(s), "%g", 0.2 / (2e5 + 0.2));
                                      return std::string(s);
                                    }() + "\n"));
  ConvergenceData[1] = 1e-5;
  EXPECT_TRUE(Check().first);
  n.TT = 300.02;
  EXPECT_FALSE(Check().first);
  ConvergenceData[2] = 1e-4;  // r = 6.7e-5
  EXPECT_TRUE(Check().first);
  n.TT = 330.0;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Node N2 Temperature Residual:0.0909091\n")));
}

TEST_F(ConvergenceTest, AreaAndSwirlHaveNoFloor) {
  ConvergenceData = {0.0, 0.0, 0.0};
  Component& c = ComponentMap[2];
  c.A[0] = 0.002 + 1e-15;  // any change fails with a zero tolerance
  EXPECT_EQ(Check().second.substr(0, 25), "Component C2 Area Residua");
  c.A[0] = 0.002;
  c.A[1] = c.AOld[1] = 0.0;  // unchanged at zero passes
  EXPECT_TRUE(Check().first);
  ComponentMap[1].A[0] = 0.5;  // not a solved area: not looked at
  EXPECT_TRUE(Check().first);

  Case.SolveSwirl = true;
  NodeMap[3].SW = 60.0;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Swirl Residual:0.166667\n")));
  ConvergenceData[2] = 0.2;
  EXPECT_TRUE(Check().first);
  ConvergenceData[2] = 0.0;
  Case.SolveSwirl = false;  // swirl is not looked at
  EXPECT_TRUE(Check().first);
  Case.SolveSwirl = true;
  NodeMap[3].SW = NodeMap[3].SWOld = 0.0;
  EXPECT_TRUE(Check().first);
}

TEST_F(ConvergenceTest, FirstFailureInOrderIsTheOneReported) {
  ConvergenceData = {0.0, 0.0, 0.0};
  NodeMap[1].TP += 100.0;
  ComponentMap[3].MF[1] = 0.02;  // component 3 comes before every node
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component C3 Mass Residual:0.5\n")));
  ComponentMap[3].MF[1] = 0.01;
  EXPECT_EQ(Check().second.substr(0, 26), "Node N1 Pressure Residual:");
}

TEST_F(ConvergenceTest, ValuesThatAreNotNumbersNeverPass) {
  ConvergenceData = {0.5, 0.5, 0.5};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ComponentMap[2].A[0] = ComponentMap[2].AOld[0] = nan;
  EXPECT_FALSE(Check().first);
  ComponentMap[2].A[0] = ComponentMap[2].AOld[0] = 0.002;
  Case.SolveSwirl = true;
  NodeMap[1].SW = nan;
  EXPECT_FALSE(Check().first);
  NodeMap[1].SW = 50.0;
  NodeMap[2].TP = nan;
  EXPECT_FALSE(Check().first);
}

TEST_F(ConvergenceTest, EmptyNetworkConverges) {
  ResetCaseState();
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
}

}  // namespace

// The equations at a state whose unknowns all stand still: an inlet (type 1) at N1 at 5 bar, an
// orifice (13) from N1 to N2 and an outlet (2) at N2 at 4 bar, carrying m = 0.2 kg/s.
class EquationsTest : public FreshCaseTest {
 protected:
  static constexpr double m = 0.2;
  void SetUp() override {
    FreshCaseTest::SetUp();
    AddTestNode("N1", 5e5, 300.0);
    AddTestNode("N2", 4e5, 300.0);
    AddTestComponent("Inlet", 1, {"N1"});
    AddTestComponent("Hole", 13, {"N1", "N2"});
    AddTestComponent("Outlet", 2, {"N2"});
    SetFlows(m);
    for (Node& n : NodeMap) {
      n.TPOld = n.TP;
      n.TTOld = n.TT;
    }
    // The rows as their laws write them, holding: the pressure rows of the boundaries (df 1 on the
    // node pressure), the orifice law m1 + a·p1 + b·p2 with a·p1 = −4m, b·p2 = 3m, and continuity.
    Inlet().df[0] = 1.0;
    Outlet().df[0] = 1.0;
    Hole().df = {};
    Hole().df[0] = -4.0 * m / 5e5;
    Hole().df[1] = 3.0 * m / 4e5;
    Hole().df[2] = 1.0;
    Hole().df[6] = Hole().df[7] = 1.0;
  }
  static Component& Inlet() { return ComponentMap[1]; }
  static Component& Hole() { return ComponentMap[2]; }
  static Component& Outlet() { return ComponentMap[3]; }
  // m into N1 from the inlet, through the hole, out of N2 through the outlet; unchanged.
  static void SetFlows(double flow) {
    Inlet().MF = Inlet().MFOld = {flow, 0.0, 0.0};
    Hole().MF = Hole().MFOld = {-flow, flow, 0.0};
    Outlet().MF = Outlet().MFOld = {-flow, 0.0, 0.0};
  }
  static std::pair<bool, std::string> Check() {
    bool ok = false;
    const std::string out = CaptureOutput([&] { ok = CheckConvergence(); });
    return {ok, out};
  }
};

TEST_F(EquationsTest, AStateWhoseEquationsHoldPasses) {
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
  // Within 1e-4 of its scale, each row and each balance still holds.
  Hole().f[0] = 0.9e-4 * 8.0 * m;  // the scale of the law: |m1| + |a·p1| + |b·p2| = 8m
  Hole().f[1] = -0.9e-4 * 2.0 * m;
  Outlet().MF[0] = Outlet().MFOld[0] = -m * (1.0 - 0.9e-4);
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
}

// With relaxation r the update moves each unknown by r·Δx, where df·Δx = f: an update that has
// stopped moving leaves every change below its tolerance while f, the residual the equation pass
// formed before it, is r⁻¹ times larger than what the update moved. Here nothing moves at all.
TEST_F(EquationsTest, ARowThatDoesNotHoldIsNamedWithItsShareOfItsScale) {
  Hole().f[0] = 0.3 * 8.0 * m;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component Hole Equation 1 Residual:0.3\n")));
  Hole().f[0] = 0.0;
  Hole().f[1] = 1e-3 * 2.0 * m;  // the arms carry 0.2 kg/s in and 0.2004 kg/s out
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component Hole Equation 2 Residual:0.001\n")));
  Hole().f[1] = 0.0;
  Outlet().f[0] = -2e-4 * 4e5;  // an outlet row in Pa: 80 Pa against the 4 bar of its node
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component Outlet Equation 1 Residual:0.0002\n")));
  Outlet().f[0] = std::nan("");  // not a number never holds
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component Outlet Equation 1 Residual:nan\n")));
}

TEST_F(EquationsTest, AnUnbalancedNodeIsNamedBeforeAnyRow) {
  Hole().f[0] = 0.3 * 8.0 * m;
  Outlet().MF[0] = Outlet().MFOld[0] = -0.19;  // 0.01 kg/s made at N2
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Node N2 Mass Balance:0.05\n")));
  // The change test comes first: a moving unknown hides the balance.
  Outlet().MFOld[0] = -0.18;
  EXPECT_EQ(Check().second.substr(0, 30), "Component Outlet Mass Residual");
}

// Flows at rest: a closed element, a dead end. A balance or a flow term below 1e-15 kg/s passes
// whatever its share; above it, the share decides.
TEST_F(EquationsTest, FlowsBelowTheFloorPass) {
  SetFlows(0.0);
  Hole().df[0] = Hole().df[1] = 0.0;  // a closed orifice: R0 = m1
  EXPECT_TRUE(Check().first);
  Hole().MF[1] = Hole().MFOld[1] = 0.9e-15;  // mass made at N2 equals the largest flow there
  Hole().f[0] = -0.9e-15;
  Hole().f[1] = -0.9e-15;
  EXPECT_TRUE(Check().first);
  Hole().MF[1] = Hole().MFOld[1] = 2e-15;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Node N2 Mass Balance:1\n")));
  Hole().MF[1] = Hole().MFOld[1] = 0.0;
  Hole().MF[0] = Hole().MFOld[0] = -2e-15;  // N1 balances with the inlet; the law R0 = m1 does not
  Inlet().MF[0] = Inlet().MFOld[0] = 2e-15;
  Hole().f[0] = 2e-15;
  Hole().f[1] = 0.0;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component Hole Equation 1 Residual:1\n")));
  // Pressure rows have no floor: a row in Pa of a node at 0 Pa holds only at a zero residual.
  Hole().f[0] = 0.0;
  Hole().MF[0] = Hole().MFOld[0] = Inlet().MF[0] = Inlet().MFOld[0] = 0.0;
  Outlet().f[0] = 1e-12;
  NodeMap[2].TP = NodeMap[2].TPOld = 0.0;
  EXPECT_EQ(Check().second.substr(0, 33), "Component Outlet Equation 1 Resid");
}

// A switched-off boundary has no equation of its own; the specified mass flow or pressure that
// takes its row holds at the state reached, and so does every other specified value.
TEST_F(EquationsTest, SpecifiedValuesHoldInPlaceOfTheRowsTheyTake) {
  Inlet().Use = false;
  Inlet().f[0] = 1.0;  // not looked at
  Hole().HasSpecifiedMF = true;
  Hole().SpecifiedMF = -m;
  EXPECT_TRUE(Check().first);
  Hole().SpecifiedMF = -m * (1.0 + 2e-4);
  const auto mass = Check();
  EXPECT_FALSE(mass.first);
  EXPECT_EQ(mass.second.substr(0, 47), "Component Hole Specified Mass Flow Residual:0.0");
  Hole().SpecifiedMF = -m * (1.0 + 0.5e-4);
  EXPECT_TRUE(Check().first);
  Node& n = NodeMap[2];
  n.HasSpecifiedP = true;
  n.SpecifiedP = 4e5 * (1.0 - 1e-3);
  EXPECT_EQ(Check().second.substr(0, 39), "Node N2 Specified Pressure Residual:0.0");
  n.SpecifiedP = 4e5 * (1.0 - 1e-5);
  EXPECT_TRUE(Check().first);
}

// A solved area (type 21) stands in its row with df[8]: its term df[8]·A belongs to the row's
// scale. The update moves the area by 0.1·r of its step, the row holds it to its own tolerance.
TEST_F(EquationsTest, ASolvedAreaCountsInTheScaleOfItsRow) {
  const int id = AddTestComponent("Valve", 21, {"N1", "N2"});
  Component& v = ComponentMap[id];
  ASSERT_TRUE(v.IsAreaUnknown);
  v.A = v.AOld = {1e-4, 1e-4, 0.0};
  v.df[8] = 1e3;  // the term df[8]·A = 0.1 kg/s, the only one of the row
  v.f[0] = 0.5e-4 * 0.1;
  EXPECT_TRUE(Check().first);
  v.f[0] = 5e-4 * 0.1;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component Valve Equation 1 Residual:0.0005\n")));
}
