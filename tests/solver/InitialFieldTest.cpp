// The start field (boundary pressures, the node-pressure Laplacian with its atan lift, the arm
// start values) and the boundary values imposed after every update.
#include <cmath>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Timers.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// p ← (4/π)·atan(p/p_max)·p_max, the lift of a free node's solved pressure.
double Lifted(double p, double highest) { return 4.0 / kPi * std::atan(p / highest) * highest; }

class InitialFieldTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    dir_ = MakeTempDir();
    Case.CaseName = dir_ + "/case";
  }
  int Id(const std::string& node) { return Case.NodeNameToId.at(node); }
  Node& N(const std::string& node) { return NodeMap[Id(node)]; }
  // Inlet (300000 Pa) on IN, orifices IN–A and A–OUT, outlet (100000 Pa) on OUT.
  void BuildChain() {
    AddTestComponent("Inlet", 1, {"IN"}, {300000.0, 300.0});
    AddTestComponent("O1", 13, {"IN", "A"}, {1e-4, 0.8});
    AddTestComponent("O2", 13, {"A", "OUT"}, {1e-4, 0.8});
    AddTestComponent("Outlet", 2, {"OUT"}, {100000.0, 300.0});
  }
  std::string Quiet(void (*step)()) { return CaptureOutput(step); }
  std::string dir_;
};

TEST_F(InitialFieldTest, ChainStartPressureIsTheLiftedMeanOfItsNeighbours) {
  BuildChain();
  EXPECT_EQ(Quiet(InitializeField), "");
  EXPECT_EQ(N("IN").TP, 300000.0);
  EXPECT_EQ(N("OUT").TP, 100000.0);
  // The solve gives 200000 Pa; the lift raises it to 4/π·atan(2/3)·300000 ≈ 224600 Pa.
  EXPECT_NEAR(N("A").TP, Lifted(200000.0, 300000.0), 1e-6);
  EXPECT_NEAR(N("A").TP, 224600.0, 50.0);
  for (const Component& c : ComponentMap)
    for (int j = 0; j < c.NumArms; ++j) EXPECT_EQ(c.TP[j], NodeMap[c.ArmNodeIds[j]].TP) << c.Name << j;
}

TEST_F(InitialFieldTest, EveryArmAndNodeGetsTheCaseStartValues) {
  BuildChain();
  for (Component& c : ComponentMap) c.SP = {5.0, 5.0, 0.0};
  InitializeField();
  for (const Component& c : ComponentMap)
    for (int j = 0; j < c.NumArms; ++j) {
      EXPECT_EQ(c.MF[j], 1e-5);
      EXPECT_EQ(c.TT[j], 273.15);
      EXPECT_EQ(c.DEN[j], TestAir().Den);
      EXPECT_EQ(c.SP[j], 5.0);  // the static state is left to its own pass
    }
  for (const Node& n : NodeMap) EXPECT_EQ(n.TT, 273.15);

  // The case's own start values, and zero swirl where swirl is solved.
  ResetCaseState();
  UseGas();
  Case.CaseName = dir_ + "/case";
  Case.SolveSwirl = true;
  Case.InitialMF = 0.02;
  Case.InitialT = 320.0;
  BuildChain();
  for (Component& c : ComponentMap) c.SW = {0.4, 0.4, 0.0};
  for (Node& n : NodeMap) n.SW = 0.4;
  InitializeField();
  for (const Component& c : ComponentMap)
    for (int j = 0; j < c.NumArms; ++j) {
      EXPECT_EQ(c.MF[j], 0.02);
      EXPECT_EQ(c.TT[j], 320.0);
      EXPECT_EQ(c.SW[j], 0.0);
    }
  for (const Node& n : NodeMap) {
    EXPECT_EQ(n.TT, 320.0);
    EXPECT_EQ(n.SW, 0.0);
  }
}

TEST_F(InitialFieldTest, SpecifiedPressureIsKeptButIsNotFixedInTheSolve) {
  // IN (300000) – A – B – OUT (100000). Free A and B solve to 233333 and 166667 Pa; B's
  // specified 150000 Pa replaces its value but does not pull A, which is lifted.
  AddTestComponent("Inlet", 1, {"IN"}, {300000.0, 300.0});
  AddTestComponent("O1", 13, {"IN", "A"});
  AddTestComponent("O2", 13, {"A", "B"});
  AddTestComponent("O3", 13, {"B", "OUT"});
  AddTestComponent("Outlet", 2, {"OUT"}, {100000.0, 300.0});
  N("B").HasSpecifiedP = true;
  N("B").SpecifiedP = 150000.0;
  InitializeField();
  EXPECT_EQ(N("B").TP, 150000.0);
  EXPECT_NEAR(N("A").TP, Lifted(700000.0 / 3.0, 300000.0), 1e-6);
  EXPECT_EQ(ComponentMap[3].TP[1], 150000.0);
}

TEST_F(InitialFieldTest, SpecifiedPressureAboveEveryOtherSetsTheLiftScale) {
  BuildChain();
  N("A").HasSpecifiedP = true;
  N("A").SpecifiedP = 400000.0;
  AddTestComponent("O3", 13, {"A", "C"});
  AddTestComponent("O4", 13, {"C", "OUT"});
  InitializeField();
  // Free in the solve, A = (300000 + 100000 + C)/3 and C = (A + 100000)/2 give A = 180000 Pa
  // and C = 140000 Pa; C is then lifted towards the specified 400000 Pa.
  EXPECT_EQ(N("A").TP, 400000.0);
  EXPECT_NEAR(N("C").TP, Lifted(140000.0, 400000.0), 1e-6);
}

TEST_F(InitialFieldTest, ParallelComponentsCountOncePerComponent) {
  // Two orifices between IN and A, one between A and OUT: A = (2·300000 + 100000)/3 before the lift.
  BuildChain();
  AddTestComponent("O1b", 13, {"IN", "A"});
  InitializeField();
  EXPECT_NEAR(N("A").TP, Lifted(700000.0 / 3.0, 300000.0), 1e-6);
}

TEST_F(InitialFieldTest, LastInletOnANodeWinsAndMassFlowNodesTakeTheMean) {
  AddTestComponent("In1", 1, {"IN"}, {200000.0, 300.0});
  AddTestComponent("In2", 1, {"IN"}, {320000.0, 300.0});
  AddTestComponent("Feed", 3, {"M"}, {0.1, 300.0});
  AddTestComponent("O1", 13, {"IN", "A"});
  AddTestComponent("O2", 13, {"M", "A"});
  AddTestComponent("O3", 13, {"A", "OUT"});
  AddTestComponent("Outlet", 2, {"OUT"}, {100000.0, 300.0});
  ComponentMap[1].Use = false;  // a switched-off boundary still counts here
  InitializeField();
  EXPECT_EQ(N("IN").TP, 320000.0);
  const double mean = (200000.0 + 320000.0 + 100000.0) / 3.0;
  EXPECT_NEAR(N("M").TP, mean, 1e-9);
  EXPECT_NEAR(N("A").TP, Lifted((320000.0 + mean + 100000.0) / 3.0, 320000.0), 1e-6);
}

TEST_F(InitialFieldTest, MassFlowBoundariesAloneStartFromTheCaseInitialPressure) {
  Case.InitialP = 400000.0;
  AddTestComponent("Feed", 3, {"IN"}, {0.1, 300.0});
  AddTestComponent("O1", 13, {"IN", "A"});
  AddTestComponent("O2", 13, {"A", "OUT"});
  AddTestComponent("Drain", 3, {"OUT"}, {-0.1, 300.0});
  InitializeField();
  for (const char* name : {"IN", "A", "OUT"}) EXPECT_EQ(N(name).TP, 400000.0) << name;
}

TEST_F(InitialFieldTest, FieldStaysFiniteWithoutAPositivePressure) {
  // Type-4 boundaries fix no pressure here: every node is at 0 Pa and there is nothing to lift.
  AddTestComponent("B1", 4, {"IN"}, {100000.0, 300.0});
  AddTestComponent("L", 11, {"IN", "A"}, {1e-3, 1.0});
  AddTestComponent("L2", 11, {"A", "OUT"}, {1e-3, 1.0});
  AddTestComponent("B2", 4, {"OUT"}, {90000.0, 300.0});
  InitializeField();
  for (const Node& n : NodeMap) EXPECT_EQ(n.TP, 0.0) << n.Name;
}

TEST_F(InitialFieldTest, LoneNodesAndSelfLoopsLeaveAFiniteField) {
  BuildChain();
  AddTestNode("LONE");                          // no component touches it
  AddTestComponent("Loop", 13, {"A", "A"});     // both arms on A: no pull on A
  AddTestComponent("Ring", 13, {"R1", "R1"});   // a node joined only to itself
  InitializeField();
  EXPECT_NEAR(N("A").TP, Lifted(200000.0, 300000.0), 1e-6);
  for (const Node& n : NodeMap) EXPECT_TRUE(std::isfinite(n.TP)) << n.Name;
  EXPECT_EQ(N("LONE").TP, 0.0);
}

TEST_F(InitialFieldTest, RestartFileIsTheStartFieldWhenAskedForAndPresent) {
  BuildChain();
  // Values of an earlier run, different from every fresh start value.
  std::string text = "{\n\"Components\":[\n";
  for (int id = 1; id <= Case.NumComponents; ++id) {
    const Component& c = ComponentMap[id];
    text += "{\n\"Name\":\"" + c.Name + "\",\n\"Arms\":[\n";
    for (int j = 0; j < c.NumArms; ++j)
      text += "{\n\"ArmID\":\"" + std::to_string(j + 1) +
              "\",\n\"A\":\"0.000100\",\n\"MF\":\"0.250000\",\n\"TP\":\"123456.000000\",\n\"TT\":\"400.000000\",\n"
              "\"SP\":\"120000.000000\",\n\"ST\":\"390.000000\",\n\"MA\":\"0.300000\",\n\"V\":\"100.000000\",\n"
              "\"DEN\":\"1.100000\"\n}" + (j + 1 < c.NumArms ? ",\n" : "\n");
    text += std::string("]\n}") + (id < Case.NumComponents ? ",\n" : "\n");
  }
  text += "],\n\"Nodes\":[\n";
  for (int i = 1; i <= Case.NumNodes; ++i)
    text += "{\n\"Name\":\"" + NodeMap[i].Name + "\",\n\"TP\":\"123456.000000\",\n\"TT\":\"410.000000\"\n}" +
            (i < Case.NumNodes ? ",\n" : "\n");
  text += "]\n}\n";
  WriteFile(Case.CaseName + ".rst", text);

  // Restart off: the file is ignored.
  InitializeField();
  EXPECT_NEAR(N("A").TP, Lifted(200000.0, 300000.0), 1e-6);

  for (Component& c : ComponentMap) c.MF = {0.0, 0.0, 0.0};
  for (Node& n : NodeMap) n.TT = 0.0, n.TP = 0.0;
  Case.Restart = true;
  EXPECT_EQ(Quiet(InitializeField), "");
  // No start value is computed: every arm and node the file holds takes the file's values.
  for (const Component& c : ComponentMap)
    for (int j = 0; j < c.NumArms; ++j) EXPECT_EQ(c.MF[j], 0.25) << c.Name << " arm " << j + 1;
  for (const Node& n : NodeMap) {
    EXPECT_EQ(n.TP, 123456.0) << n.Name;
    EXPECT_EQ(n.TT, 410.0) << n.Name;
  }
  // The boundary values are still imposed afterwards.
  SetBoundaryConditions();
  EXPECT_EQ(N("IN").TP, 300000.0);
  EXPECT_EQ(ComponentMap[1].TP[0], 300000.0);
  EXPECT_EQ(ComponentMap[4].SP[0], 100000.0);
}

TEST_F(InitialFieldTest, MissingRestartFileGivesTheFreshFieldSilently) {
  BuildChain();
  Case.Restart = true;
  EXPECT_EQ(Quiet(InitializeField), "");
  EXPECT_NEAR(N("A").TP, Lifted(200000.0, 300000.0), 1e-6);
  EXPECT_EQ(ComponentMap[2].MF[0], 1e-5);
}

TEST_F(InitialFieldTest, TimedAsItsOwnStepAndItsSolve) {
  InitTimers();
  BuildChain();
  InitializeField();
  SetBoundaryConditions();
  // Each timer was started and stopped once: both stamps set, no negative totals.
  for (const char* step : {"InitializeField", "SolveMatrixPardiso", "SetBoundaryConditions"}) {
    const TimerRecord& r = Case.TimerTable.at(step);
    EXPECT_GE(r.Stop, r.Start) << step;
    EXPECT_GE(r.Total, 0) << step;
  }
  EXPECT_EQ(Case.TimerTable.size(), 16u);
}

class BoundaryValuesTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
  // A boundary of `type` on its own node at 150000 Pa and 310 K; arm at 180000 Pa and 330 K.
  Component& Boundary(int type, double F0, double F1, double MF) {
    const int id = AddTestComponent("B" + std::to_string(ComponentMap.size() + 1), type,
                                    {"N" + std::to_string(ComponentMap.size() + 1)}, {F0, F1});
    Component& c = ComponentMap[id];
    Node& n = NodeMap[c.ArmNodeIds[0]];
    n.TP = 150000.0;
    n.TT = 310.0;
    c.TP[0] = 180000.0;
    c.SP[0] = 170000.0;
    c.TT[0] = 330.0;
    c.MF[0] = MF;
    return c;
  }
};

TEST_F(BoundaryValuesTest, EachBoundaryTypeImposesItsValues) {
  const double crit = std::pow(1.0 / 1.2, 3.5);
  Boundary(1, 250000.0, 350.0, 0.1);
  Boundary(2, 100000.0, 340.0, -0.1);
  Boundary(2, 100000.0, 340.0, -0.1).MA[0] = 1.0;
  Boundary(2, 100000.0, 340.0, -0.1).MA[0] = 0.99;
  Boundary(3, 0.07, 360.0, -0.3);
  Boundary(4, 95000.0, 370.0, 0.2);
  Boundary(5, 95000.0, 370.0, 0.2);  // no boundary values for other codes
  SetBoundaryConditions();
  const Component* c = &ComponentMap[1];
  EXPECT_EQ(c->TP[0], 250000.0);
  EXPECT_EQ(NodeMap[c->ArmNodeIds[0]].TP, 250000.0);
  EXPECT_EQ(c->TT[0], 350.0);
  EXPECT_EQ(NodeMap[c->ArmNodeIds[0]].TT, 350.0);  // inflow carries it into the node

  c = &ComponentMap[2];
  EXPECT_EQ(c->SP[0], 100000.0);
  EXPECT_EQ(c->TT[0], 310.0);  // outflow: the arm takes the node's temperature
  EXPECT_EQ(NodeMap[c->ArmNodeIds[0]].TP, 150000.0);
  EXPECT_NEAR(ComponentMap[3].SP[0], 180000.0 * crit, 1e-9);
  EXPECT_EQ(ComponentMap[4].SP[0], 100000.0);

  c = &ComponentMap[5];
  EXPECT_EQ(c->MF[0], 0.07);
  EXPECT_EQ(c->TT[0], 360.0);
  EXPECT_EQ(NodeMap[c->ArmNodeIds[0]].TT, 360.0);  // decided on the flow just imposed

  c = &ComponentMap[6];
  EXPECT_EQ(c->SP[0], 95000.0);
  EXPECT_EQ(NodeMap[c->ArmNodeIds[0]].TT, 370.0);

  c = &ComponentMap[7];
  EXPECT_EQ(c->SP[0], 170000.0);
  EXPECT_EQ(c->TT[0], 330.0);
  EXPECT_EQ(NodeMap[c->ArmNodeIds[0]].TT, 310.0);
}

TEST_F(BoundaryValuesTest, NoFlowExchangesNoTemperatureAndSwitchedOffBoundariesAreSkipped) {
  Boundary(1, 250000.0, 350.0, 0.0);
  Component& off = Boundary(1, 260000.0, 355.0, 0.1);
  off.Use = false;
  SetBoundaryConditions();
  const Component& c = ComponentMap[1];
  EXPECT_EQ(c.TT[0], 350.0);
  EXPECT_EQ(NodeMap[c.ArmNodeIds[0]].TT, 310.0);
  const Component& o = ComponentMap[2];
  EXPECT_EQ(o.TP[0], 180000.0);
  EXPECT_EQ(o.TT[0], 330.0);
  EXPECT_EQ(NodeMap[o.ArmNodeIds[0]].TP, 150000.0);
  EXPECT_EQ(NodeMap[o.ArmNodeIds[0]].TT, 310.0);
}

}  // namespace
