#include <cmath>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "SolverNetworks.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "models/Models.h"
#include "platform/Platform.h"
#include "solver/Solver.h"

namespace {

class SparseSolveTest : public FreshCaseTest {};

std::string Solve(CsrSystem& s, int n) {
  return CaptureOutput([&] { SolveMatrixPardiso(s.a.data(), s.b.data(), s.ia.data(), s.ja.data(), n, s.x.data()); });
}

TEST_F(SparseSolveTest, OneByOne) {
  CsrSystem s{{-2.0}, {-4.0}, {1, 2}, {1}, {0.0}};
  EXPECT_EQ(Solve(s, 1), "");
  EXPECT_DOUBLE_EQ(s.x[0], 2.0);
  EXPECT_EQ(s.b[0], -4.0);
}

TEST_F(SparseSolveTest, SolvesAsAssembledLeavesBAndRepeats) {
  // [[4, 1, 0], [0, 0, 2], [1, 0, 3]]·x = [6, 4, 7]: the middle row has no diagonal entry, as a
  // node balance has none. x = [1, 2, 2].
  CsrSystem s{{4, 1, 2, 1, 3}, {6, 4, 7}, {1, 3, 4, 6}, {1, 2, 3, 1, 3}, {0, 0, 0}};
  const std::vector<double> b = s.b;
  Solve(s, 3);
  const std::vector<double> first = s.x;
  EXPECT_NEAR(first[0], 1.0, 1e-14);
  EXPECT_NEAR(first[1], 2.0, 1e-14);
  EXPECT_NEAR(first[2], 2.0, 1e-14);
  EXPECT_EQ(s.b, b);
  Solve(s, 3);
  EXPECT_EQ(s.x, first);
}

TEST_F(SparseSolveTest, NodeWithoutArmsGetsZeroIncrementsAndTheRestIsExact) {
  // The isolated node's mass-balance row and pressure column are empty and its temperature row
  // holds a single zero: its increments are zero, the rest of the system is solved exactly.
  UseGas();
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("LONELY", 7e4, 250.0);
  AddTestNode("N2", 1e5, 300.0);
  AddTestComponent("IN", 4, {"N1"}, {2e5});
  AddTestComponent("L", 11, {"N1", "N2"}, {1e-3, 2.0});
  AddTestComponent("OUT", 4, {"N2"}, {1e5});
  for (Component& c : ComponentMap) {
    c.MF = {0.01, 0.01, 0.0};
    c.DEN = {1.2, 1.2, 0.0};
    CopyNodeStateToArms(c);
  }
  NumberAndAllocate();
  for (int id = 1; id <= Case.NumComponents; ++id) BuildComponentEquation(id);
  CaptureOutput(BulidMatrix);
  Solve(MainSystem, Case.Dimension);
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes;
  EXPECT_EQ(MainSystem.x[NA + 2 - 1], 0.0);
  EXPECT_EQ(MainSystem.x[NA + NN + 2 - 1], 0.0);
  EXPECT_LT(RelativeResidual(MainSystem, Case.Dimension), 1e-13);
}

TEST_F(SparseSolveTest, FailedPhaseIsReportedAndLeavesX) {
  // A repeated column in one row is not a valid matrix: the analysis fails.
  CsrSystem s{{1, 1, 1}, {1, 1}, {1, 3, 4}, {1, 1, 2}, {7.0, 8.0}};
  const std::string out = Solve(s, 2);
  const std::string head = "\nERROR during symbolic factorization: ";
  ASSERT_EQ(out.substr(0, head.size()), head);
  const std::string code = out.substr(head.size());
  EXPECT_NE(std::stoi(code), 0);
  EXPECT_EQ(code.find('\n'), std::string::npos);  // no line end after the code
  EXPECT_EQ(s.x, (std::vector<double>{7.0, 8.0}));
  EXPECT_EQ(s.b, (std::vector<double>{1, 1}));
}

TEST_F(SparseSolveTest, EmptySystemHasNothingToSolve) {
  CsrSystem s{{}, {}, {1}, {}, {}};
  EXPECT_EQ(Solve(s, 0), "");
}

TEST_F(SparseSolveTest, GeneratedNetworkSystemMeetsAResidualBound) {
  // A ladder of incompressible losses: two rails of 600 nodes, rungs between them, inlets at one
  // end and outlets at the other, so the Jacobian has about 6000 unknowns with balance rows
  // without diagonal entries.
  UseGas();
  const int rungs = 600;
  for (int i = 1; i <= rungs; ++i) {
    AddTestNode("A" + std::to_string(i), 2e5 - 100.0 * i, 300.0 + 0.1 * i);
    AddTestNode("B" + std::to_string(i), 2e5 - 120.0 * i, 310.0 - 0.1 * i);
  }
  AddTestComponent("INA", 4, {"A1"}, {2.1e5});
  AddTestComponent("INB", 4, {"B1"}, {2.0e5});
  for (int i = 1; i < rungs; ++i) {
    const std::string s = std::to_string(i), t = std::to_string(i + 1);
    AddTestComponent("LA" + s, 11, {"A" + s, "A" + t}, {1e-3 * (1 + i % 7), 1.5});
    AddTestComponent("LB" + s, 11, {"B" + t, "B" + s}, {2e-3, 0.5 + i % 3});
    AddTestComponent("R" + s, i % 5 == 0 ? 19 : 20, {"A" + s, "B" + s}, {5e-4, 3.0});
  }
  AddTestComponent("OUTA", 4, {"A" + std::to_string(rungs)}, {1e5});
  AddTestComponent("OUTB", 4, {"B" + std::to_string(rungs)}, {1.1e5});
  for (Component& c : ComponentMap) {
    c.MF = {-0.01 - 1e-5 * c.Id, 0.01 + 1e-5 * c.Id, 0.0};
    if (c.NumArms == 1) c.MF[0] = 0.02;
    c.DEN = {1.2, 1.2, 0.0};
    CopyNodeStateToArms(c);
    c.TT[0] += 5.0;
  }
  NumberAndAllocate();
  ASSERT_GT(Case.Dimension, 5000);
  EquationPass pass;
  pass.Take();
  ParallelFor(Case.NumComponents, [&pass](int id) { BuildComponentEquation(id, pass); });
  CaptureOutput(BulidMatrix);
  const std::vector<double> b = MainSystem.b;
  EXPECT_EQ(Solve(MainSystem, Case.Dimension), "");
  EXPECT_EQ(MainSystem.b, b);
  EXPECT_LT(RelativeResidual(MainSystem, Case.Dimension), 1e-10);
}

}  // namespace
