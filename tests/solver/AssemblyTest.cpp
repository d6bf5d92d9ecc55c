#include <string>
#include <utility>
#include <vector>

#include "NetworkBuilder.h"
#include "SolverNetworks.h"
#include "TestSupport.h"
#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

using Entries = std::vector<std::pair<int, double>>;

class AssemblyTest : public FreshCaseTest {};

// Distinct coefficients where the component's row shape places them, base + k in df[k], and zeros
// outside it, as every model leaves them; so every placed value shows where it came from.
void FillCoefficients(Component& c, double base) {
  const RowShape& shape = ShapeOf(c.Type);
  c.df.fill(0.0);
  for (int row = 0; row < shape.NumRows; ++row)
    for (ShapeColumn column : {ShapeColumn::Node1Pressure, ShapeColumn::Node2Pressure, ShapeColumn::ArmFlow1,
                               ShapeColumn::ArmFlow2, ShapeColumn::ArmArea}) {
      const int k = CoefficientOf(row, column);
      if (shape.Places(row, column)) c.df[k] = base + k;
    }
  c.f[0] = base + 0.5;
  c.f[1] = base + 0.25;
}

std::string Assemble() { return CaptureOutput(BulidMatrix); }

TEST_F(AssemblyTest, TwoArmedRowsPlacePressuresInNodeOrder) {
  // Nodes 1..7 exist; the element runs from node 7 (arm 1) to node 3 (arm 2).
  for (int n = 1; n <= 7; ++n) AddTestNode("N" + std::to_string(n), 1e5, 300.0);
  const int e = AddTestComponent("E", 11, {"N7", "N3"});
  AddTestComponent("B7", 4, {"N7"});
  AddTestComponent("B3", 4, {"N3"});
  for (int n : {1, 2, 4, 5, 6}) AddTestComponent("B" + std::to_string(n), 4, {"N" + std::to_string(n)});
  NumberAndAllocate();
  Component& c = ComponentMap[e];
  FillCoefficients(c, 10.0);
  Assemble();
  const int NA = Case.NumArmUnknowns, r = c.ArmUnknownIndex[0];
  EXPECT_EQ(RowEntries(MainSystem, r), (Entries{{r, 12.0}, {NA + 3, 11.0}, {NA + 7, 10.0}}));
  EXPECT_EQ(RowEntries(MainSystem, r + 1), (Entries{{r, 16.0}, {r + 1, 17.0}}));
  EXPECT_EQ(MainSystem.b[r - 1], 10.5);
  EXPECT_EQ(MainSystem.b[r], 10.25);
}

// The area column ends the first row of a type 21 that solves its area; one read from keyword
// text, whose area is no unknown, places the same row without it.
TEST_F(AssemblyTest, AreaUnknownEndsTheFirstRow) {
  AddTestComponent("IN", 4, {"N1"});
  const int va = AddTestComponent("VA", 21, {"N1", "N2"});
  const int fixed = AddTestComponent("VK", 21, {"N2", "N1"});
  AddTestComponent("OUT", 4, {"N2"});
  ComponentMap[va].HasSpecifiedMF = true;
  ComponentMap[fixed].IsAreaUnknown = false;
  NumberAndAllocate();
  Component& c = ComponentMap[va];
  Component& k = ComponentMap[fixed];
  FillCoefficients(c, 20.0);
  FillCoefficients(k, 30.0);
  Assemble();
  const int NA = Case.NumArmUnknowns, r = c.ArmUnknownIndex[0], q = k.ArmUnknownIndex[0];
  EXPECT_EQ(RowEntries(MainSystem, r), (Entries{{r, 22.0}, {NA + 1, 20.0}, {NA + 2, 21.0}, {c.AreaUnknownIndex, 28.0}}));
  EXPECT_EQ(RowEntries(MainSystem, q), (Entries{{q, 32.0}, {NA + 1, 31.0}, {NA + 2, 30.0}}));
  EXPECT_EQ(RowEntries(MainSystem, q + 1), (Entries{{q, 36.0}, {q + 1, 37.0}}));
  EXPECT_EQ(MainSystem.ia[Case.Dimension], Case.NumNonZeros + 1);
}

TEST_F(AssemblyTest, BoundaryRowsByType) {
  for (int type = 1; type <= 4; ++type) AddTestComponent("B" + std::to_string(type), type, {"N" + std::to_string(type)});
  AddTestNode("M");
  for (int type = 1; type <= 4; ++type) AddTestComponent("L" + std::to_string(type), 11, {"N" + std::to_string(type), "M"});
  NumberAndAllocate();
  for (int type = 1; type <= 4; ++type) FillCoefficients(ComponentMap[type], 10.0 * type);
  Assemble();
  const int NA = Case.NumArmUnknowns;
  EXPECT_EQ(RowEntries(MainSystem, 1), (Entries{{NA + 1, 10.0}}));
  EXPECT_EQ(RowEntries(MainSystem, 2), (Entries{{2, 22.0}, {NA + 2, 20.0}}));
  EXPECT_EQ(RowEntries(MainSystem, 3), (Entries{{3, 32.0}}));
  EXPECT_EQ(RowEntries(MainSystem, 4), (Entries{{NA + 4, 40.0}}));
  for (int type = 1; type <= 4; ++type) EXPECT_EQ(MainSystem.b[type - 1], 10.0 * type + 0.5);
}

TEST_F(AssemblyTest, LentRowsCarryTheEquationThatTookThem) {
  // A switched-off inlet (type 1) lends its row to the element's specified mass flow of
  // 0.2 kg/s while the element's arm 1 carries 0.15 kg/s; a switched-off mass-flow boundary
  // (type 3) lends its row to node N2's specified pressure.
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("N2", 1.5e5, 300.0);
  AddTestComponent("IN", 1, {"N1"});
  const int e = AddTestComponent("E", 11, {"N1", "N2"});
  AddTestComponent("MB", 3, {"N2"});
  AddTestComponent("OUT", 2, {"N2"});
  ComponentMap[1].Use = false;
  ComponentMap[3].Use = false;
  ComponentMap[e].HasSpecifiedMF = true;
  ComponentMap[e].SpecifiedMF = 0.2;
  ComponentMap[e].MF[0] = 0.15;
  NodeMap[2].HasSpecifiedP = true;
  NodeMap[2].SpecifiedP = 1.2e5;
  NumberAndAllocate();
  for (Component& c : ComponentMap) FillCoefficients(c, 10.0 * c.Id);
  Assemble();
  const int NA = Case.NumArmUnknowns;
  EXPECT_EQ(RowEntries(MainSystem, 1), (Entries{{ComponentMap[e].ArmUnknownIndex[0], 1.0}}));
  EXPECT_NEAR(MainSystem.b[0], 0.05, 1e-15);
  const int mbRow = ComponentMap[3].ArmUnknownIndex[0];
  EXPECT_EQ(RowEntries(MainSystem, mbRow), (Entries{{NA + 2, 1.0}}));
  EXPECT_DOUBLE_EQ(MainSystem.b[mbRow - 1], -(1.5e5 - 1.2e5));
  EXPECT_TRUE(StorageFaults(MainSystem, Case.Dimension, Case.NumNonZeros).empty());
}

TEST_F(AssemblyTest, MassBalanceRowsSumTheArmsAtTheNode) {
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("N2", 1e5, 300.0);
  AddTestComponent("IN", 4, {"N1"});
  AddTestComponent("A", 11, {"N1", "N2"});
  AddTestComponent("B", 11, {"N2", "N1"});
  AddTestComponent("OUT", 4, {"N2"});
  NumberAndAllocate();
  ComponentMap[1].MF[0] = 0.3;
  ComponentMap[2].MF = {-0.1, 0.1, 0.0};
  ComponentMap[3].MF = {0.05, -0.05, 0.0};
  Assemble();
  const int NA = Case.NumArmUnknowns;
  // Node 1: IN arm 1 (unknown 1), A arm 1 (2), B arm 2 (5).
  EXPECT_EQ(RowEntries(MainSystem, NA + 1), (Entries{{1, 1.0}, {2, 1.0}, {5, 1.0}}));
  EXPECT_DOUBLE_EQ(MainSystem.b[NA], -(0.3 - 0.1 - 0.05));
  EXPECT_EQ(RowEntries(MainSystem, NA + 2), (Entries{{3, 1.0}, {4, 1.0}, {6, 1.0}}));
  EXPECT_DOUBLE_EQ(MainSystem.b[NA + 1], -(0.1 + 0.05));
}

TEST_F(AssemblyTest, TemperatureRowIsTheInflowWeightedMean) {
  // Node N fed by 1 kg/s at 300 K and 3 kg/s at 400 K, node at 350 K; an outflow arm is skipped.
  AddTestNode("N", 1e5, 350.0);
  AddTestComponent("A", 11, {"U1", "N"});
  AddTestComponent("B", 11, {"U2", "N"});
  AddTestComponent("C", 11, {"N", "D"});
  for (const char* n : {"U1", "U2", "D"}) AddTestComponent(std::string("B") + n, 4, {n});
  NumberAndAllocate();
  ComponentMap[1].MF[1] = 1.0;
  ComponentMap[1].TT[1] = 300.0;
  ComponentMap[2].MF[1] = 3.0;
  ComponentMap[2].TT[1] = 400.0;
  ComponentMap[3].MF[0] = -4.0;
  ComponentMap[3].TT[0] = 999.0;
  for (Node& n : NodeMap) n.TT = n.Name == "N" ? 350.0 : 300.0;
  ComponentMap[4].MF[0] = 1.0;  // the upstream nodes get inflow too, so only D reports
  ComponentMap[5].MF[0] = 1.0;
  const std::string out = Assemble();
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes, row = NA + NN + 1;
  EXPECT_EQ(RowEntries(MainSystem, row), (Entries{{row, -4016.0}}));
  EXPECT_DOUBLE_EQ(MainSystem.b[row - 1], -1004.0 * (1.0 * (300.0 - 350.0) + 3.0 * (400.0 - 350.0)));
  EXPECT_DOUBLE_EQ(MainSystem.b[row - 1], -100400.0);
  EXPECT_DOUBLE_EQ(MainSystem.b[row - 1] / MainSystem.a[MainSystem.ia[row - 1] - 1], 25.0);
  EXPECT_EQ(out, "Node D Mass Flow Error\n");
}

TEST_F(AssemblyTest, NodeWithoutInflowReportsAndKeepsAZeroRow) {
  BuildInletOrificeOutlet(false);
  AddTestNode("DRY", 1e5, 300.0);
  NumberAndAllocate();
  for (Component& c : ComponentMap) c.MF = {-1.0, -1.0, 0.0};  // every arm leaves its node
  ComponentMap[1].MF[0] = 1.0;                                   // except the inlet's
  const std::string out = Assemble();
  EXPECT_EQ(out, "Node N2 Mass Flow Error\nNode DRY Mass Flow Error\n");
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes;
  for (int n : {2, 3}) {
    EXPECT_EQ(RowEntries(MainSystem, NA + NN + n), (Entries{{NA + NN + n, 0.0}}));
    EXPECT_EQ(MainSystem.b[NA + NN + n - 1], 0.0);
  }
  EXPECT_TRUE(RowEntries(MainSystem, NA + 3).empty());  // DRY's mass balance has no entry
  EXPECT_EQ(Assemble(), out);                            // once per assembly
}

TEST_F(AssemblyTest, SwirlRowsAreUpwindedMeansWithoutReport) {
  Case.SolveSwirl = true;
  AddTestNode("N1", 1e5, 300.0);
  AddTestNode("N2", 1e5, 300.0);
  AddTestComponent("A", 11, {"N1", "N2"});
  AddTestComponent("B", 11, {"N1", "N2"});
  NumberAndAllocate();
  NodeMap[2].SW = 10.0;
  ComponentMap[1].MF = {-2.0, 2.0, 0.0};
  ComponentMap[1].SW = {0.0, 40.0, 0.0};
  ComponentMap[2].MF = {-1.0, 1.0, 0.0};
  ComponentMap[2].SW = {0.0, 70.0, 0.0};
  const std::string out = CaptureOutput(BuildSwirlMatrix);
  EXPECT_EQ(out, "");
  EXPECT_EQ(SwirlSystem.ia, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SwirlSystem.ja, (std::vector<int>{1, 2}));
  EXPECT_EQ(SwirlSystem.a[0], 0.0);  // N1 has no inflow
  EXPECT_EQ(SwirlSystem.b[0], 0.0);
  EXPECT_EQ(SwirlSystem.a[1], -3.0);
  EXPECT_EQ(SwirlSystem.b[1], -(2.0 * 30.0 + 1.0 * 60.0));
}

// Fixtures of every row kind; the count and the placement must agree on each.
const std::vector<std::pair<const char*, void (*)()>> kFixtures = {
    {"inlet, orifice, outlet", [] { BuildInletOrificeOutlet(false); }},
    {"switched-off inlet and a specified mass flow", [] { BuildInletOrificeOutlet(true); }},
    {"every boundary type, parallel elements and an isolated node",
     [] {
       for (int type = 1; type <= 4; ++type) AddTestComponent("B" + std::to_string(type), type, {"N" + std::to_string(type)});
       for (int type = 1; type <= 4; ++type) AddTestComponent("L" + std::to_string(type), 11, {"N" + std::to_string(type), "M"});
       AddTestComponent("P", 19, {"M", "N1"});
       AddTestComponent("U", 17, {"N2", "N3"});
       AddTestNode("LONELY");
     }},
    {"area unknowns, lent rows and added rows together",
     [] {
       AddTestComponent("IN", 1, {"N1"});
       ComponentMap[1].Use = false;
       AddTestComponent("VA1", 21, {"N1", "N2"});
       AddTestComponent("VA2", 21, {"N2", "N3"});
       AddTestComponent("OUT", 2, {"N3"});
       ComponentMap[2].HasSpecifiedMF = true;
       ComponentMap[3].HasSpecifiedMF = true;
       NodeMap[2].HasSpecifiedP = true;
     }},
};

TEST_F(AssemblyTest, APressureInNoRowTakesTheChokePointRowsOfTheElementsChokedIntoIt) {
  // An inlet at 4 bar feeds N2 through an orifice choked by its exit static pressure. Drained by a
  // mass-flow boundary, N2's pressure stands in no row: the orifice's row becomes its choke-point
  // row and N2 is named. Behind an outlet, which holds N2's pressure, the choked law stays.
  for (const int drainType : {3, 2}) {
    SCOPED_TRACE(drainType);
    ResetCaseState();
    UseGas();
    AddTestNode("N1", 4e5, 400.0);
    AddTestNode("N2", 3e5, 400.0);
    AddTestComponent("IN", 1, {"N1"}, {4e5, 400.0});
    const int orifice = AddTestComponent("OR", 13, {"N1", "N2"}, {1e-4, 0.6});
    AddTestComponent("DRAIN", drainType, {"N2"}, {drainType == 3 ? -0.01 : 1e5, 400.0});
    NumberAndAllocate();
    for (Component& c : ComponentMap) {
      CopyNodeStateToArms(c);
      c.SP = c.TP;
      c.MF = {c.NumArms == 1 ? 0.02 : -0.02, 0.02, 0.0};
    }
    Component& c = ComponentMap[orifice];
    c.SP[1] = 1.5e5;  // below 0.528·4e5: choked
    std::string out;
    for (const Component& k : ComponentMap) out += CaptureOutput([&] { BuildComponentEquation(k.Id); });
    ASSERT_EQ(c.ChokedDownstreamArm, 1);
    ASSERT_EQ(c.df[1], 0.0);
    const auto row = c.ChokePointRow;
    out = Assemble();
    const int NA = Case.NumArmUnknowns, r = c.ArmUnknownIndex[0];
    if (drainType == 3) {
      EXPECT_EQ(out, "Node N2 Choked Inflow\n");
      EXPECT_EQ(NodesWithChokedInflow(), 1);
      EXPECT_EQ(RowEntries(MainSystem, r), (Entries{{r, row[3]}, {NA + 1, row[1]}, {NA + 2, row[2]}}));
      EXPECT_LT(row[2], 0.0);
      EXPECT_EQ(MainSystem.b[r - 1], row[0]);
    } else {
      EXPECT_EQ(out.find("Choked Inflow"), std::string::npos) << out;
      EXPECT_EQ(NodesWithChokedInflow(), 0);
      EXPECT_EQ(RowEntries(MainSystem, r), (Entries{{r, 1.0}, {NA + 1, c.df[0]}, {NA + 2, 0.0}}));
    }
  }
}

TEST_F(AssemblyTest, AChainOfChokedLawsFedByAPrescribedFlowTakesItsChokePointRowsNodeByNode) {
  // A mass-flow boundary at N1; orifice O1 from N2 choked into N1, orifice O2 from N3 choked into
  // N2, an outlet holding N3. N1 stands in no row and O1 takes its choke-point row, which holds
  // N1 and N2; N2 then stands only in that row, which is N1's, so O2 takes its own too. Every
  // pressure has a row of its own: the outlet's for N3, O2's for N2, O1's for N1.
  UseGas();
  AddTestNode("N1", 1e5, 400.0);
  AddTestNode("N2", 1e5, 400.0);
  AddTestNode("N3", 1e5, 400.0);
  AddTestComponent("FEED", 3, {"N1"}, {0.0, 400.0});
  const int o1 = AddTestComponent("O1", 13, {"N1", "N2"}, {1e-4, 0.6});
  const int o2 = AddTestComponent("O2", 13, {"N2", "N3"}, {1e-4, 0.6});
  AddTestComponent("OUT", 2, {"N3"}, {1e5, 400.0});
  NumberAndAllocate();
  for (Component& c : ComponentMap) {
    CopyNodeStateToArms(c);
    c.SP = c.TP;
    c.MF = {1e-5, -1e-5, 0.0};  // the orifices pass from arm 2 to arm 1
  }
  for (const int o : {o1, o2}) ComponentMap[o].SP[0] = 0.5 * 1e5;  // below 0.528 of arm 2: choked
  for (const Component& k : ComponentMap) CaptureOutput([&] { BuildComponentEquation(k.Id); });
  const auto row1 = ComponentMap[o1].ChokePointRow, row2 = ComponentMap[o2].ChokePointRow;
  ASSERT_EQ(ComponentMap[o1].ChokedDownstreamArm, 0);
  ASSERT_EQ(ComponentMap[o2].ChokedDownstreamArm, 0);
  const std::string out = Assemble();
  EXPECT_EQ(out, "Node N1 Choked Inflow\nNode N2 Choked Inflow\n");
  EXPECT_EQ(NodesWithChokedInflow(), 2);
  const int NA = Case.NumArmUnknowns;
  const int r1 = ComponentMap[o1].ArmUnknownIndex[0], r2 = ComponentMap[o2].ArmUnknownIndex[0];
  EXPECT_EQ(RowEntries(MainSystem, r1), (Entries{{r1, row1[3]}, {NA + 1, row1[1]}, {NA + 2, row1[2]}}));
  EXPECT_EQ(RowEntries(MainSystem, r2), (Entries{{r2, row2[3]}, {NA + 2, row2[1]}, {NA + 3, row2[2]}}));
  EXPECT_LT(row1[1], 0.0);
  EXPECT_LT(row2[1], 0.0);
}

TEST_F(AssemblyTest, CountAndPlacementAgreeOnEveryFixture) {
  for (const auto& [what, build] : kFixtures) {
    ResetCaseState();
    Case.SolveSwirl = true;
    build();
    NumberAndAllocate();
    for (Component& c : ComponentMap) {
      FillCoefficients(c, 1.0 + c.Id);
      c.MF = {-0.1, 0.1, 0.0};
    }
    Assemble();
    EXPECT_EQ(MainSystem.ia[Case.Dimension], Case.NumNonZeros + 1) << what;
    EXPECT_EQ(StorageFaults(MainSystem, Case.Dimension, Case.NumNonZeros), std::vector<std::string>{}) << what;
    CaptureOutput(BuildSwirlMatrix);
    EXPECT_EQ(StorageFaults(SwirlSystem, Case.NumNodes, Case.NumNodes), std::vector<std::string>{}) << what;
  }
}

}  // namespace
