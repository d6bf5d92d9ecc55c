/*
 * Checks how the solver numbers its unknowns and rows, sizes its sparse storage and refuses
 * inconsistent networks. Each test builds a small network with the builder helpers, runs
 * NumberAndAllocate or GenerateMesh, and compares the indices, lent boundary rows and counts with
 * values worked out by hand. The refusal cases call GenerateMesh before CheckSystemConsistency and
 * expect a FatalError whose message names the cause. ResetCaseState between cases keeps each
 * network apart. The last test fills and clears the storage, then checks that DeAllocateMemory
 * empties every table and gives back capacity.
 */
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "SolverNetworks.h"
#include "TestSupport.h"
#include "case/Timers.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

class NumberingTest : public FreshCaseTest {};

TEST_F(NumberingTest, InletOrificeOutlet) {
  BuildInletOrificeOutlet(false);
  NumberAndAllocate();
  // Arm unknowns are numbered from 1 in component order, one per arm: the inlet's arm is 1, the
  // orifice's two arms are 2 and 3, and the outlet's arm is 4.
  EXPECT_EQ(ComponentMap[1].ArmUnknownIndex[0], 1);
  EXPECT_EQ(ComponentMap[2].ArmUnknownIndex[0], 2);
  EXPECT_EQ(ComponentMap[2].ArmUnknownIndex[1], 3);
  EXPECT_EQ(ComponentMap[3].ArmUnknownIndex[0], 4);
  EXPECT_EQ(Case.NumArmUnknowns, 4);
  EXPECT_EQ(Case.NumNodeUnknowns, 4);  // pressures 5, 6; temperatures 7, 8
  EXPECT_EQ(Case.Dimension, 8);
  // The total, 14 here, is the size of a and ja that the storage test finds for the same network.
  EXPECT_EQ(Case.NumNonZeros, 1 + 5 + 2 + (1 + 2) + (1 + 2));
  EXPECT_TRUE(Case.LentBoundaryRows.empty());
}

TEST_F(NumberingTest, SwitchedOffInletLendsItsRowToTheSpecifiedMassFlow) {
  BuildInletOrificeOutlet(true);
  NumberAndAllocate();
  // The switched-off inlet keeps its arm unknown but lends its row, row 1, to the orifice's
  // specified mass flow. The link is kept on both sides, and RowTakenByNode stays −1 because no
  // node took the row.
  EXPECT_EQ(Case.LentBoundaryRows, std::vector<int>{1});
  EXPECT_EQ(ComponentMap[2].SpecifiedMFRow, 1);
  EXPECT_EQ(ComponentMap[1].RowTakenByComponent, 2);
  EXPECT_EQ(ComponentMap[1].RowTakenByNode, -1);
  EXPECT_EQ(ComponentMap[1].ArmUnknownIndex[0], 1);  // the inlet keeps its mass-flow unknown
  EXPECT_EQ(Case.Dimension, 8);
  // The lent row moves nonzeros between rows, but the total stays at 14 and the dimension at 8.
  EXPECT_EQ(Case.NumNonZeros, 0 + 6 + 2 + 3 + 3);
}

TEST_F(NumberingTest, VariableAreaLossPairsItsAreaWithTheAddedRow) {
  AddTestComponent("IN", 4, {"N1"});
  const int va = AddTestComponent("VA", 21, {"N1", "N2"});
  AddTestComponent("OUT", 4, {"N2"});
  ComponentMap[va].HasSpecifiedMF = true;
  NumberAndAllocate();
  const int NA = 4, NU = 4;
  // No boundary is switched off, so the specified mass flow gets an added row and the area an
  // added unknown. Both are numbered 9, after the 4 arm and 4 node unknowns, and the dimension
  // grows to 9.
  EXPECT_EQ(ComponentMap[va].AreaUnknownIndex, NA + NU + 1);
  EXPECT_EQ(ComponentMap[va].SpecifiedMFRow, NA + NU + 1);
  EXPECT_EQ(Case.Dimension, NA + NU + 1);
  EXPECT_EQ(Case.NumNonZeros, 1 + (5 + 1 + 1) + 1 + 3 + 3);
}

TEST_F(NumberingTest, SpecifiedPressuresTakeLentRowsAfterTheSpecifiedMassFlows) {
  // Three switched-off inlets; one specified mass flow and two specified pressures take their
  // rows in list order, component flows first.
  for (const char* name : {"A", "B", "C"}) {
    AddTestComponent(std::string("IN") + name, 1, {std::string("N") + name});
    // Ids start at 1, so the map's size is the id of the inlet just added, which this line
    // switches off.
    ComponentMap[ComponentMap.size()].Use = false;
    AddTestComponent(std::string("L") + name, 11, {std::string("N") + name, "M"});
  }
  AddTestComponent("OUT", 4, {"M"});
  // NC is flagged before NA, yet rows are handed out in list order: LB's mass flow takes row 1,
  // then NA takes row 4 and NC row 7.
  NodeMap[Case.NodeNameToId["NC"]].HasSpecifiedP = true;
  NodeMap[Case.NodeNameToId["NA"]].HasSpecifiedP = true;
  ComponentMap[Case.ComponentNameToId["LB"]].HasSpecifiedMF = true;
  NumberAndAllocate();
  // Rows: INA 1, LA 2-3, INB 4, LB 5-6, INC 7, LC 8-9, OUT 10.
  EXPECT_EQ(Case.LentBoundaryRows, (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(ComponentMap[Case.ComponentNameToId["LB"]].SpecifiedMFRow, 1);
  EXPECT_EQ(NodeMap[Case.NodeNameToId["NA"]].SpecifiedPRow, 4);
  EXPECT_EQ(NodeMap[Case.NodeNameToId["NC"]].SpecifiedPRow, 7);
  EXPECT_EQ(ComponentMap[1].RowTakenByComponent, Case.ComponentNameToId["LB"]);
  EXPECT_EQ(ComponentMap[3].RowTakenByNode, Case.NodeNameToId["NA"]);
  EXPECT_EQ(ComponentMap[5].RowTakenByNode, Case.NodeNameToId["NC"]);
  // Ten arm unknowns, plus a pressure and a temperature for each of the four nodes NA, NB, NC and
  // M, give 18.
  EXPECT_EQ(Case.Dimension, 10 + 2 * 4);
}

TEST_F(NumberingTest, NumberingTwiceGivesTheSameRows) {
  BuildInletOrificeOutlet(true);
  GenerateMesh();
  // A second mesh generation must rebuild the lent rows rather than add to them: the list stays
  // {1} and the dimension stays 8.
  GenerateMesh();
  EXPECT_EQ(Case.LentBoundaryRows, std::vector<int>{1});
  EXPECT_EQ(ComponentMap[2].SpecifiedMFRow, 1);
  EXPECT_EQ(Case.Dimension, 8);
}

// Networks the consistency check refuses, each with the words its message must hold.
struct Refusal {
  const char* what;
  void (*build)();
  const char* message;
};

const Refusal kRefusals[] = {
    {"one-armed component of an unmodelled type",
     [] {
       BuildInletOrificeOutlet(false);
       AddTestComponent("ODD", 7, {"N2"});
     },
     "Mesh: component ODD has type 7, which has no element model"},
    {"one-armed component of type 0",
     [] {
       BuildInletOrificeOutlet(false);
       AddTestComponent("ZERO", 0, {"N1"});
     },
     "component ZERO has type 0, which has no element model"},
    {"two-armed component of an unmodelled type",
     [] {
       BuildInletOrificeOutlet(false);
       AddTestComponent("U110", 110, {"N1", "N2"});
     },
     "component U110 has type 110, which has no element model"},
    {"both arms on one node",
     [] {
       BuildInletOrificeOutlet(false);
       AddTestComponent("LOOP", 11, {"N2", "N2"});
     },
     "component LOOP has both arms on node N2"},
    {"switched-off boundary whose row nobody takes",
     [] {
       BuildInletOrificeOutlet(false);
       ComponentMap[1].Use = false;
     },
     "boundary IN is switched off but no specified mass flow or pressure takes its row"},
    {"second lent row left over by one specified pressure",
     [] {
       // The one specified pressure takes the first lent row, which is IN1's, and leaves IN2's row
       // unclaimed.
       AddTestComponent("IN1", 1, {"N1"});
       AddTestComponent("IN2", 1, {"N1"});
       AddTestComponent("L", 11, {"N1", "N2"});
       AddTestComponent("OUT", 2, {"N2"});
       ComponentMap[1].Use = false;
       ComponentMap[2].Use = false;
       NodeMap[1].HasSpecifiedP = true;
     },
     "boundary IN2 is switched off"},
    {"area unknown without a specified mass flow",
     [] {
       AddTestComponent("IN", 4, {"N1"});
       AddTestComponent("VA", 21, {"N1", "N2"});
       AddTestComponent("OUT", 4, {"N2"});
     },
     "component VA solves its area, but no specified mass flow or pressure is left to fix it"},
    {"specified mass flow without a lent row or an area",
     [] {
       BuildInletOrificeOutlet(false);
       ComponentMap[2].HasSpecifiedMF = true;
     },
     "the specified mass flow of component OR has no switched-off boundary row and no area unknown"},
    {"specified pressure without a lent row or an area",
     [] {
       BuildInletOrificeOutlet(false);
       NodeMap[2].HasSpecifiedP = true;
     },
     "the specified pressure of node N2 has no switched-off boundary row"},
    {"node list that misses an arm",
     [] {
       BuildInletOrificeOutlet(false);
       // Cutting N2's list down to component 2 alone, with a count to match, puts the list out of
       // step with the arms that name N2.
       NodeMap[2].ConnectedComponents = {2};
       NodeMap[2].NumConnected = 1;
     },
     "the component list of node N2 does not match"},
    {"arm on a node that does not exist",
     [] {
       BuildInletOrificeOutlet(false);
       ComponentMap[3].ArmNodeIds[0] = 9;
     },
     "arm 1 of component OUT names no existing node"},
};

TEST_F(NumberingTest, InconsistentSystemsAreRefusedNamingTheCause) {
  for (const Refusal& r : kRefusals) {
    ResetCaseState();
    r.build();
    // GenerateMesh runs outside the try, so each refused network must still be numbered without
    // throwing. Only the consistency check may raise the FatalError, and it must carry the
    // bad-input status.
    GenerateMesh();
    try {
      CheckSystemConsistency();
      ADD_FAILURE() << r.what << ": not refused";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << r.what << ": " << e.what();
      EXPECT_EQ(e.Status(), kStatusBadInput) << r.what;
    }
  }
}

TEST_F(NumberingTest, ValidSystemsAreNotRefused) {
  const std::vector<std::pair<const char*, void (*)()>> valid = {
      {"a node that no arm reaches",
       [] {
         BuildInletOrificeOutlet(false);
         AddTestNode("LONELY");
       }},
      {"switched-off boundary taking its own specified mass flow",
       [] {
         BuildInletOrificeOutlet(false);
         // A switched-off boundary may fill its own lent row with its own specified mass flow.
         ComponentMap[1].Use = false;
         ComponentMap[1].HasSpecifiedMF = true;
       }},
      {"specified pressure on a lent row, and an area with its specified mass flow",
       [] {
         AddTestComponent("IN", 4, {"N1"});
         ComponentMap[1].Use = false;
         NodeMap[1].HasSpecifiedP = true;
         AddTestComponent("VA", 21, {"N1", "N2"});
         ComponentMap[2].HasSpecifiedMF = true;
         AddTestComponent("OUT", 4, {"N2"});
       }},
  };
  for (const auto& [what, build] : valid) {
    ResetCaseState();
    build();
    GenerateMesh();
    EXPECT_NO_THROW(CheckSystemConsistency()) << what;
  }
}

TEST_F(NumberingTest, StorageIsSizedClearedAndReleased) {
  // With swirl switched on, NumberAndAllocate also sizes the second system.
  Case.SolveSwirl = true;
  BuildInletOrificeOutlet(false);
  NumberAndAllocate();
  EXPECT_EQ(MainSystem.x.size(), 8u);
  EXPECT_EQ(MainSystem.b.size(), 8u);
  // The layout is compressed sparse rows: ia holds Dimension + 1 row starts, while a and ja hold
  // one entry per nonzero.
  EXPECT_EQ(MainSystem.ia.size(), 9u);
  EXPECT_EQ(MainSystem.a.size(), 14u);
  EXPECT_EQ(MainSystem.ja.size(), 14u);
  for (const auto* v : {&SwirlSystem.x, &SwirlSystem.a, &SwirlSystem.b}) EXPECT_EQ(v->size(), 2u);
  EXPECT_EQ(SwirlSystem.ja.size(), 2u);
  EXPECT_EQ(SwirlSystem.ia.size(), 3u);

  MainSystem.x[3] = 1.0;
  MainSystem.ja[2] = 5;
  SwirlSystem.b[1] = 2.0;
  // ClearMatrixV zeroes the column indices as well as the values, in both systems.
  ClearMatrixV();
  for (double v : MainSystem.x) EXPECT_EQ(v, 0.0);
  for (int v : MainSystem.ja) EXPECT_EQ(v, 0);
  for (double v : SwirlSystem.b) EXPECT_EQ(v, 0.0);

  // InitTimers fills the timer table first, so that DeAllocateMemory emptying it can be seen.
  InitTimers();
  DeAllocateMemory();
  EXPECT_TRUE(ComponentMap.empty());
  EXPECT_TRUE(NodeMap.empty());
  EXPECT_TRUE(Case.NodeNameToId.empty());
  EXPECT_TRUE(Case.ComponentNameToId.empty());
  EXPECT_TRUE(Case.TimerTable.empty());
  EXPECT_TRUE(MaterialMap.empty());
  // A capacity of 0, not just a size of 0, shows that the vectors' memory was given back.
  for (const CsrSystem* s : {&MainSystem, &SwirlSystem}) {
    EXPECT_EQ(s->a.capacity(), 0u);
    EXPECT_EQ(s->ia.capacity(), 0u);
    EXPECT_EQ(s->x.capacity(), 0u);
  }
}

}  // namespace
