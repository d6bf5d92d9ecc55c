#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "ResultsReader.h"
#include "SolverNetworks.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "platform/Pardiso.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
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

TEST_F(SparseSolveTest, FailedFactorisationIsReportedAndLeavesX) {
  CsrSystem s{{-2.0}, {-4.0}, {1, 2}, {1}, {5.0}};
  FailFactorisationsForTesting(0, 1);
  bool solved = true;
  const std::string out =
      CaptureOutput([&] { solved = SolveSparseSystem(s.a.data(), s.b.data(), s.ia.data(), s.ja.data(), 1, s.x.data()); });
  EXPECT_FALSE(solved);
  EXPECT_EQ(out, "\nERROR during numerical factorization: -4");
  EXPECT_EQ(s.x[0], 5.0);
  EXPECT_EQ(s.b[0], -4.0);
  // The layer fails only as often as it was told to.
  EXPECT_EQ(Solve(s, 1), "");
  EXPECT_DOUBLE_EQ(s.x[0], 2.0);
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

// Whole runs in-process of a case of the examples or the fixtures.
class SparseSolveRun : public FreshCaseTest {
 protected:
  // A fresh folder, in `dir`, with the case `name` of the examples (or, with fromExamples false, of
  // the fixtures), its text `edit` replaced by `by`.
  void Prepare(const std::string& name, bool fromExamples = true, const std::string& edit = "",
               const std::string& by = "") {
    dir = MakeTempDir();
    CopyFixture(name + ".inp", dir, fromExamples);
    CopyFixture(name + ".mtl", dir, fromExamples);
    if (!edit.empty()) WriteFile(dir + "/" + name + ".inp", Replaced(ReadFile(dir + "/" + name + ".inp"), edit, by));
  }
  std::string dir;
};

// The sparse layer keeps the analysis of each pattern of a run: the start field's Laplacian, the
// main system and, with swirl solved, the swirl system are analysed once each, however many
// iterations the run takes, and the run writes byte for byte the files of a run that analyses in
// every solve. Nothing is kept once the run has ended, also when it ends in a refusal after the
// start field was solved.
class KeptAnalysesRun : public SparseSolveRun {
 protected:
  void TearDown() override {
    KeepSparseAnalysesForTesting(kKeptSparsePatterns);
    SparseSolveRun::TearDown();
  }
};

TEST_F(KeptAnalysesRun, EachPatternIsAnalysedOnceAndTheFilesAreThoseOfAnalysingEverySolve) {
  struct RunCase {
    const char* name;
    bool fromExamples;
    const char* edit;
    const char* by;
    int patterns;  // the start field's, the main system's and, with swirl, the swirl system's
  };
  const std::vector<RunCase> cases = {
      {"orifice_network", true, "", "", 2},
      {"swirl_cavity_feeders", false, R"("SolveSwirl": "0")", R"("SolveSwirl": "1")", 3},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> files[2];
    long analyses[2] = {0, 0};
    int iterations[2] = {0, 0};
    for (int keep : {0, 1}) {
      KeepSparseAnalysesForTesting(keep ? kKeptSparsePatterns : 0);
      Prepare(c.name, c.fromExamples, c.edit, c.by);
      const long before = SparseAnalysesMade();
      const ProgramRun run = RunInProcess(dir, c.name);
      ASSERT_EQ(run.status, 0) << run.out;
      analyses[keep] = SparseAnalysesMade() - before;
      EXPECT_EQ(SparseAnalysesKept(), 0);
      for (std::size_t at = run.out.find("iter:"); at != std::string::npos; at = run.out.find("iter:", at + 1))
        ++iterations[keep];
      for (const char* ext : {".out", ".rst", ".txy"}) files[keep].push_back(ReadFile(dir + "/" + c.name + ext));
    }
    ASSERT_GE(iterations[1], 3);
    EXPECT_EQ(iterations[0], iterations[1]);
    EXPECT_EQ(analyses[1], c.patterns);
    EXPECT_EQ(analyses[0], 1 + iterations[0] * (c.patterns - 1));  // the start field, then every solve
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(files[0][k] == files[1][k]) << "file " << k << " differs";
  }
}

TEST_F(KeptAnalysesRun, ARunRefusedAfterItsStartFieldKeepsNothing) {
  // A second inlet switched off, whose row no specified mass flow or pressure takes: the numbering
  // after the start field refuses it.
  Prepare("choked_orifice", false, R"(    { "Name": "Hole",)",
          R"(    { "Name": "Spare", "Type": "1", "ArmNodes": ["In"], "Use": "0",
      "Feature": [ { "Value": ["500000", "300", "0.01"] } ] },
    { "Name": "Hole",)");
  const long before = SparseAnalysesMade();
  const ProgramRun run = RunInProcess(dir, "choked_orifice");
  EXPECT_EQ(run.status, kStatusBadInput);
  EXPECT_NE(run.out.find("Mesh: boundary Spare is switched off"), std::string::npos) << run.out;
  EXPECT_EQ(SparseAnalysesMade() - before, 1);  // the start field was solved
  EXPECT_EQ(SparseAnalysesKept(), 0);
}

// A run whose sparse solve fails in an iteration stops there: the solver's line, then its own,
// the outputs written for diagnosis with the state before that iteration's update, status 7, never
// "Convergent!". A failed solve of the start field is not a failed result: the run goes on from the
// boundary pressures and reaches the answer a normal start gives.
class FailedSparseSolveRun : public SparseSolveRun {
 protected:
  void TearDown() override {
    FailFactorisationsForTesting(0, 0);
    SparseSolveRun::TearDown();
  }
  // Runs the prepared case in-process with the factorisations made to fail as given.
  ProgramRun Run(const std::string& name, int skip, int count) {
    FailFactorisationsForTesting(skip, count);
    const ProgramRun run = RunInProcess(dir, name);
    FailFactorisationsForTesting(0, 0);
    return run;
  }
};

TEST_F(FailedSparseSolveRun, AFailedSolveInTheIterationStopsTheRunWithItsOwnStatus) {
  struct FailCase {
    int skip, count;      // the first factorisation is the start field's
    int lastIteration;    // the iteration whose solve failed
    bool startFieldFails;
  };
  const std::vector<FailCase> cases = {
      {1, 1, 1, false},
      {1, 1000000, 1, false},
      {3, 1, 3, false},
      {0, 1000000, 1, true},  // every factorisation fails
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.skip) + " " + std::to_string(c.count));
    Prepare("orifice_network");
    const ProgramRun run = Run("orifice_network", c.skip, c.count);
    EXPECT_EQ(run.status, kStatusSparseSolveFailed) << run.out;
    const std::string last = "iter:" + std::to_string(c.lastIteration) + "\n";
    const std::string stop = "\nERROR during numerical factorization: -4\nSparse solve failed!\n";
    EXPECT_NE(run.out.find(last), std::string::npos);
    EXPECT_NE(run.out.find(stop, run.out.find(last)), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("iter:" + std::to_string(c.lastIteration + 1) + "\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Convergent!"), std::string::npos);
    EXPECT_EQ(run.out.find("Initial field:") != std::string::npos, c.startFieldFails);
    EXPECT_NE(run.out.find("Total time consumed:"), std::string::npos);
    for (const char* ext : {".out", ".rst", ".txy"}) EXPECT_TRUE(PathExists(dir + "/orifice_network" + ext)) << ext;
    if (c.lastIteration == 1) {
      // Stopped before the first update: every arm still carries the start flow (InitialField MF).
      for (const auto& [name, values] : ParseResults(ReadFile(dir + "/orifice_network.out")).components)
        EXPECT_EQ(std::fabs(values.at("M1")), 0.01) << name;
    }
  }
}

TEST_F(FailedSparseSolveRun, AFailedSwirlSolveStopsTheRunToo) {
  // With swirl solved the second factorisation of an iteration is the swirl system's.
  Prepare("swirl_cavity_feeders", false, R"("SolveSwirl": "0")", R"("SolveSwirl": "1")");
  const ProgramRun run = Run("swirl_cavity_feeders", 2, 1);
  EXPECT_EQ(run.status, kStatusSparseSolveFailed) << run.out;
  EXPECT_NE(run.out.find("iter:1\n\nERROR during numerical factorization: -4\nSparse solve failed!\n"),
            std::string::npos)
      << run.out;
}

TEST_F(FailedSparseSolveRun, AnOutputFileThatFailsDoesNotHideTheFailedSolve) {
  Prepare("orifice_network");
  std::filesystem::create_directory(dir + "/orifice_network.txy");
  const ProgramRun run = Run("orifice_network", 1, 1);
  EXPECT_EQ(run.status, kStatusSparseSolveFailed) << run.out;
  EXPECT_NE(run.out.find("Output: the file orifice_network.txy cannot be written"), std::string::npos) << run.out;
}

TEST_F(FailedSparseSolveRun, AFailedStartFieldSolveStartsFromTheBoundaryPressuresAndReachesTheSameAnswer) {
  Prepare("orifice_network");
  const ProgramRun normal = Run("orifice_network", 0, 0);
  ASSERT_EQ(normal.status, 0) << normal.out;
  const ResultsFile expected = ParseResults(ReadFile(dir + "/orifice_network.out"));
  Prepare("orifice_network");
  const ProgramRun run = Run("orifice_network", 0, 1);
  ASSERT_EQ(run.status, 0) << run.out;
  // The free nodes start at the mean of the boundary pressures (4, 1.5 and 1 bar: 216 667 Pa),
  // lifted towards the highest: (4/π)·atan(2.16667/4)·4e5 = 252 826 Pa.
  const double mean = (4e5 + 1.5e5 + 1e5) / 3.0;
  const double start = 4.0 / std::acos(-1.0) * std::atan(mean / 4e5) * 4e5;
  const std::string line = "\nERROR during numerical factorization: -4\nInitial field: the sparse solve failed; the free "
                           "nodes start at ";
  const std::size_t at = run.out.find(line);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_NEAR(std::stod(run.out.substr(at + line.size())), start, 1.0);
  EXPECT_NE(run.out.find("Convergent!\n"), std::string::npos);
  const ResultsFile results = ParseResults(ReadFile(dir + "/orifice_network.out"));
  for (const auto& [name, values] : expected.nodes)
    EXPECT_NEAR(results.nodes.at(name).at("TP"), values.at("TP"), 1e-4 * values.at("TP")) << name;
  for (const auto& [name, values] : expected.components)
    EXPECT_NEAR(results.components.at(name).at("M1"), values.at("M1"), 1e-4 * std::fabs(values.at("M1"))) << name;
}

}  // namespace
