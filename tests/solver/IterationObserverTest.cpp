// The iteration observer sees every step of every iteration in the order the loop runs them.
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "records/CaseState.h"
#include "solver/Solver.h"

namespace {

std::vector<IterationPhase> seen;

void Record(IterationPhase phase) { seen.push_back(phase); }

class IterationObserverTest : public FreshCaseTest {
 protected:
  // Runs the example case in-process in a fresh folder; returns the console output up to the
  // outcome line (the timing report after it holds measured times).
  std::string RunExample(void (*observer)(IterationPhase)) {
    const std::string dir = MakeTempDir();
    CopyFixture("orifice_network.inp", dir, true);
    CopyFixture("orifice_network.mtl", dir, true);
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)) || chdir(dir.c_str()) != 0) return "";
    std::string name = "orifice_network", zero = "0", format = "2", program = "QUELM";
    char* args[] = {program.data(), name.data(), zero.data(), format.data(), zero.data(), nullptr};
    IterationObserver = observer;
    std::string out = CaptureOutput([&] { status_ = RunQuelm(5, args); });
    IterationObserver = nullptr;
    if (chdir(cwd) != 0) return "";
    ResetCaseState();
    return out.substr(0, out.find("Convergent!\n"));
  }
  int status_ = -1;
};

TEST_F(IterationObserverTest, SeesEveryStepOfEveryIterationInOrder) {
  seen.clear();
  const std::string out = RunExample(Record);
  ASSERT_EQ(status_, 0) << out;
  int iterations = 0;
  for (std::size_t p = out.find("iter:"); p != std::string::npos; p = out.find("iter:", p + 1)) ++iterations;
  ASSERT_GT(iterations, 1);
  // A compressible case without swirl: the swirl step never runs.
  const std::vector<IterationPhase> one = {
      IterationPhase::Begin,       IterationPhase::EquationPass, IterationPhase::FiniteCheck,
      IterationPhase::Assembly,    IterationPhase::SparseSolve,  IterationPhase::Update,
      IterationPhase::StaticState, IterationPhase::Transport,    IterationPhase::BoundaryValues,
      IterationPhase::ConvergenceTest};
  ASSERT_EQ(seen.size(), one.size() * iterations);
  for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], one[k % one.size()]) << "call " << k;
}

}  // namespace
