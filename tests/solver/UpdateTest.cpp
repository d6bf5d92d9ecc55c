/*
 * Checks UpdatePara and UpdateSwirlPara, which turn solved increments into new unknowns.
 * MainSystem.x holds arm flows first, then node pressures (NA+1 to NA+NN), then node temperatures
 * (from NA+NN+1), while area unknowns sit at AreaUnknownIndex. Each group moves by its RelaxFactor
 * entry, with large flow steps halved. Old values keep the state from before the update, arm
 * temperatures and swirls are taken from the node only where flow enters, and each call with
 * Settings.Iter set appends one history block.
 */
#include <cmath>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "SolverNetworks.h"
#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Histories.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

class UpdateTest : public FreshCaseTest {
 protected:
  // One element between N1 and N2 with its two boundaries, numbered and allocated.
  int BuildElement(int type = 11) {
    AddTestNode("N1", 2e5, 300.0);
    AddTestNode("N2", 1e5, 320.0);
    AddTestComponent("IN", 4, {"N1"});
    const int e = AddTestComponent("E", type, {"N1", "N2"});
    AddTestComponent("OUT", 4, {"N2"});
    if (type == 21) ComponentMap[e].HasSpecifiedMF = true;
    NumberAndAllocate();
    return e;
  }
  // Unknowns are numbered from 1, while x is indexed from 0.
  double& Increment(int unknown) { return MainSystem.x[unknown - 1]; }
};

TEST_F(UpdateTest, LargeMassFlowStepsAreHalved) {
  struct Step {
    double w0, mf, dx, expected;
  };
  // The rows show the rule: the step w0·dx is halved when |w0·dx| > 0.5·(|MF| + |dx|).
  const Step steps[] = {
      {1.0, 0.01, 0.05, 0.035},  // 0.05 > 0.5·(0.01 + 0.05): halved
      {1.0, 0.1, 0.05, 0.15},    // 0.05 ≤ 0.075
      {0.5, 0.01, 0.05, 0.035},  // 0.025 ≤ 0.03
      {1.0, -0.01, -0.05, -0.035},
      {1.0, 0.02, -0.02, 0.0},   // 0.02 = 0.5·(0.02 + 0.02) is not larger: the full step
  };
  for (const Step& s : steps) {
    ResetCaseState();
    const int e = BuildElement();
    RelaxFactor = {s.w0, 1.0, 1.0};
    Component& c = ComponentMap[e];
    c.MF[0] = s.mf;
    c.TT[0] = 123.0;
    Increment(c.ArmUnknownIndex[0]) = s.dx;
    UpdatePara();
    EXPECT_NEAR(c.MF[0], s.expected, 1e-15) << s.w0 << " " << s.mf << " " << s.dx;
    // MFOld keeps the flow from before the step.
    EXPECT_EQ(c.MFOld[0], s.mf);
    // Only a flow that now enters the element (strictly negative) takes the node's temperature.
    EXPECT_EQ(c.TT[0], c.MF[0] < 0.0 ? NodeMap[1].TT : 123.0);
    // Each row leaves the effective factors equal to the set ones.
    EXPECT_EQ(EffectiveRelaxFactor, RelaxFactor);
  }
}

TEST_F(UpdateTest, NodesMoveByRelaxedIncrementsAndArmsFollowThem) {
  const int e = BuildElement();
  RelaxFactor = {1.0, 0.5, 0.25};
  // With Settings.Iter set, this update records one history block.
  Settings.Iter = 1;
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes;
  // With factors 0.5 and 0.25: N1 goes to 2e5 + 0.5·1000, N2 to 1e5 − 0.5·400, and the
  // temperatures go to 300 + 0.25·40 = 310 and 320 − 0.25·20 = 315.
  Increment(NA + 1) = 1000.0;
  Increment(NA + 2) = -400.0;
  Increment(NA + NN + 1) = 40.0;
  Increment(NA + NN + 2) = -20.0;
  Component& c = ComponentMap[e];
  c.MF = {0.1, -0.1, 0.0};
  c.TT = {111.0, 222.0, 0.0};
  Increment(c.ArmUnknownIndex[0]) = -0.3;  // arm 1 turns to inflow (the step is halved)
  Increment(c.ArmUnknownIndex[1]) = 0.3;   // arm 2 turns to outflow
  UpdatePara();
  EXPECT_EQ(NodeMap[1].TP, 2e5 + 500.0);
  EXPECT_EQ(NodeMap[2].TP, 1e5 - 200.0);
  EXPECT_EQ(NodeMap[1].TT, 310.0);
  EXPECT_EQ(NodeMap[2].TT, 315.0);
  EXPECT_EQ(NodeMap[1].TPOld, 2e5);
  EXPECT_EQ(NodeMap[2].TTOld, 320.0);
  EXPECT_NEAR(c.MF[0], -0.05, 1e-15);
  EXPECT_NEAR(c.MF[1], 0.05, 1e-15);
  EXPECT_EQ(c.TP[0], NodeMap[1].TP);
  EXPECT_EQ(c.TP[1], NodeMap[2].TP);
  EXPECT_EQ(c.TT[0], 310.0);  // the new node temperature
  EXPECT_EQ(c.TT[1], 222.0);  // kept
  ASSERT_EQ(Histories.PHistory.size(), 1u);
  EXPECT_EQ(Histories.PHistory[0][0], 2e5 + 500.0);
}

// The area moves by 0.1·dA. A negative result is reset to 0.01, while an area that lands exactly
// on 0 (0.5 − 0.1·5) stays 0. Arm 2 then copies arm 1.
TEST_F(UpdateTest, SolvedAreaMovesByATenthOfItsIncrement) {
  struct Step {
    double a, dA, expected;
  };
  const Step steps[] = {
      {0.001, -0.05, 0.01},    // negative: reset to 0.01
      {0.001, 0.01, 0.002},    // 0.001 + 0.1·0.01
      {0.5, -5.0, 0.0},        // exactly zero stays zero
  };
  for (const Step& s : steps) {
    ResetCaseState();
    const int e = BuildElement(21);
    RelaxFactor = {1.0, 1.0, 1.0};
    Component& c = ComponentMap[e];
    c.A = {s.a, 0.5, 0.0};
    Increment(c.AreaUnknownIndex) = s.dA;
    UpdatePara();
    EXPECT_NEAR(c.A[0], s.expected, 1e-18) << s.a << " " << s.dA;
    EXPECT_EQ(c.A[1], c.A[0]);
    EXPECT_EQ(c.AOld[0], s.a);
    EXPECT_EQ(c.AOld[1], 0.5);
  }
}

// Every increment is 3, yet with all factors 0 each unknown keeps its value and equals its Old
// copy.
TEST_F(UpdateTest, ZeroRelaxationChangesNoUnknown) {
  const int e = BuildElement(21);
  RelaxFactor = {0.0, 0.0, 0.0};
  Component& c = ComponentMap[e];
  c.MF = {-0.2, 0.2, 0.0};
  c.A = {0.003, 0.003, 0.0};
  for (double& v : MainSystem.x) v = 3.0;
  UpdatePara();
  EXPECT_EQ(c.MF, c.MFOld);
  EXPECT_EQ(c.MF[0], -0.2);
  EXPECT_EQ(c.A, c.AOld);
  for (const Node& n : NodeMap) {
    EXPECT_EQ(n.TP, n.TPOld);
    EXPECT_EQ(n.TT, n.TTOld);
  }
}

TEST_F(UpdateTest, ParallelPassesMatchTheBodiesRunOneByOne) {
  // 300 identical elements between the same two nodes; each ends as the lone body gives it.
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("N2", 1e5, 320.0);
  for (int i = 0; i < 300; ++i) AddTestComponent("E" + std::to_string(i), 11, {"N1", "N2"});
  AddTestComponent("IN", 4, {"N1"});
  AddTestComponent("OUT", 4, {"N2"});
  NumberAndAllocate();
  RelaxFactor = {0.7, 0.9, 0.8};
  for (Component& c : ComponentMap) {
    c.MF = {-0.01, 0.01, 0.0};
    for (int i = 0; i < c.NumArms; ++i) Increment(c.ArmUnknownIndex[i]) = i == 0 ? -0.004 : 0.03;
  }
  // Every node unknown u gets a distinct increment of 10·u.
  for (int u = Case.NumArmUnknowns + 1; u <= Case.Dimension; ++u) Increment(u) = 10.0 * u;
  UpdatePara();
  const double w0 = 0.7;
  for (int k = 1; k <= 300; ++k) {
    const Component& c = ComponentMap[k];
    EXPECT_EQ(c.MF[0], -0.01 + w0 * -0.004);
    EXPECT_EQ(c.MF[1], 0.01 + 0.5 * (w0 * 0.03));
    EXPECT_EQ(c.TT[0], NodeMap[1].TT);
    EXPECT_EQ(c.TP[1], NodeMap[2].TP);
  }
}

// Three updates of 0.001 at factor 1 take the flow from 0.01 to 0.013, and none is halved.
// Pressure gains 10 Pa per call.
TEST_F(UpdateTest, HistoriesGrowWithTheIterationsRun) {
  const int e = BuildElement();
  RelaxFactor = {1.0, 1.0, 1.0};
  Component& c = ComponentMap[e];
  c.MF[0] = 0.01;
  const int NA = Case.NumArmUnknowns;
  for (int iter = 1; iter <= 3; ++iter) {
    Settings.Iter = iter;
    c.MA[0] = 0.1 * iter;  // recorded as they stand
    c.SP[0] = 1000.0 * iter;
    // Clearing x first means only the increments set here act in each pass.
    std::fill(MainSystem.x.begin(), MainSystem.x.end(), 0.0);
    Increment(c.ArmUnknownIndex[0]) = 0.001;
    Increment(NA + 1) = 10.0;
    UpdatePara();
  }
  // One block per iteration run, one entry per record.
  ASSERT_EQ(Histories.MFHistory.size(), 3u);
  ASSERT_EQ(Histories.PHistory.size(), 3u);
  // History entries are indexed by component id − 1.
  const int k = e - 1;
  EXPECT_NEAR(Histories.MFHistory[2][k], 0.013, 1e-15);
  for (int iter = 1; iter <= 3; ++iter) {
    ASSERT_EQ(Histories.MFHistory[iter - 1].size(), static_cast<std::size_t>(ComponentMap.size()));
    ASSERT_EQ(Histories.PHistory[iter - 1].size(), static_cast<std::size_t>(NodeMap.size()));
    EXPECT_EQ(Histories.MAHistory[iter - 1][k], 0.1 * iter);
    EXPECT_EQ(Histories.SPHistory[iter - 1][k], 1000.0 * iter);
    EXPECT_EQ(Histories.PHistory[iter - 1][0], 2e5 + 10 * iter);
  }
}

// SwirlSystem.x has one increment per node. N1 moves by 0.5·10, from 3 to 8, and N2 stays 0. Arms
// where flow enters (MF < 0) take their node's new swirl, and leaving arms keep theirs.
TEST_F(UpdateTest, SwirlUpdateRelaxesAndUpwinds) {
  Case.SolveSwirl = true;
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("N2", 1e5, 300.0);
  AddTestComponent("A", 11, {"N1", "N2"});
  AddTestComponent("B", 11, {"N2", "N1"});
  NumberAndAllocate();
  RelaxFactor = {1.0, 1.0, 0.5};
  NodeMap[1].SW = 3.0;
  SwirlSystem.x = {10.0, 0.0};
  ComponentMap[1].MF = {-1.0, 1.0, 0.0};  // A takes N1's swirl at arm 1
  ComponentMap[1].SW = {7.0, 7.0, 0.0};
  ComponentMap[2].MF = {-1.0, 1.0, 0.0};  // B's arm 2 leaves into N1: kept
  ComponentMap[2].SW = {9.0, 9.0, 0.0};
  UpdateSwirlPara();
  EXPECT_EQ(NodeMap[1].SW, 8.0);
  EXPECT_EQ(NodeMap[1].SWOld, 3.0);
  EXPECT_EQ(ComponentMap[1].SW[0], 8.0);
  EXPECT_EQ(ComponentMap[1].SW[1], 7.0);
  EXPECT_EQ(ComponentMap[2].SW[0], 0.0);  // N2's new swirl
  EXPECT_EQ(ComponentMap[2].SW[1], 9.0);
}

}  // namespace
