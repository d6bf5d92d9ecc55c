/*
 * Tests the timer table in the case-wide state. InitTimers adds sixteen named records and keeps
 * any record already present, StartTimer and StopTimer add elapsed milliseconds to a record's
 * Total, and PrintTimingReport prints the sum in seconds and one line per record in name order
 * with its share in percent. Each test starts from a fresh case, calls InitTimers first and
 * captures the report from standard output.
 */
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"
#include "case/Timers.h"
#include "records/CaseState.h"

namespace {

// getline keeps the report's leading empty line as "" but adds no empty element after a final line
// break.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class TimersTest : public FreshCaseTest {};

// Worked: totals of 1500 and 500 ms sum to 2000 ms, printed as 2.00s. ReadInput's share is
// 1500/2000 = 75% and BuildEquation's is 25%.
TEST_F(TimersTest, ReportListsTheSixteenStepsInNameOrder) {
  InitTimers();
  Case.TimerTable["ReadInput"].Total = 1500;
  Case.TimerTable["BuildEquation"].Total = 500;
  const std::string out = CaptureOutput(PrintTimingReport);
  const std::vector<std::string> expected = {
      "",
      "Total time consumed:2.00s",
      "Subroutine BuildEquation time consumed:0.5s, 25%",
      "Subroutine BulidMatrix time consumed:0s, 0%",
      "Subroutine CalculateCompressedMatrixDim time consumed:0s, 0%",
      "Subroutine CalculateIncompressibleFlowV time consumed:0s, 0%",
      "Subroutine CalculateStaticPara time consumed:0s, 0%",
      "Subroutine CallocMatrixV time consumed:0s, 0%",
      "Subroutine CheckConvergence time consumed:0s, 0%",
      "Subroutine DeAllocateMemory time consumed:0s, 0%",
      "Subroutine GenerateMesh time consumed:0s, 0%",
      "Subroutine InitializeField time consumed:0s, 0%",
      "Subroutine OutputResults time consumed:0s, 0%",
      "Subroutine ReadInput time consumed:1.5s, 75%",
      "Subroutine SetBoundaryConditions time consumed:0s, 0%",
      "Subroutine SolveMatrixPardiso time consumed:0s, 0%",
      "Subroutine UpdatePara time consumed:0s, 0%",
      "Subroutine WriteRestartFile time consumed:0s, 0%",
  };
  EXPECT_EQ(Lines(out), expected);
}

// With every total at zero the share would divide by zero; the report must show 0% and never nan.
TEST_F(TimersTest, AllZeroTotalsReportZeroPercentNotNaN) {
  InitTimers();
  const std::string out = CaptureOutput(PrintTimingReport);
  EXPECT_NE(out.find("Total time consumed:0.00s\n"), std::string::npos);
  EXPECT_EQ(out.find("nan"), std::string::npos);
  EXPECT_NE(out.find("Subroutine ReadInput time consumed:0s, 0%\n"), std::string::npos);
}

// Totals of 1 and 2 ms sum to 3 ms, which the total line prints as 0.00s with two decimals. Each
// step line prints six significant digits: 1/3 gives 33.3333% and 2/3 gives 66.6667%. The stored
// Percent values are unrounded, so they add to 100 within 1e-9.
TEST_F(TimersTest, PercentagesAddUpAndSixSignificantDigits) {
  InitTimers();
  Case.TimerTable["GenerateMesh"].Total = 1;
  Case.TimerTable["UpdatePara"].Total = 2;
  const std::string out = CaptureOutput(PrintTimingReport);
  EXPECT_NE(out.find("Total time consumed:0.00s\n"), std::string::npos);
  EXPECT_NE(out.find("Subroutine GenerateMesh time consumed:0.001s, 33.3333%\n"), std::string::npos);
  EXPECT_NE(out.find("Subroutine UpdatePara time consumed:0.002s, 66.6667%\n"), std::string::npos);
  double sum = 0;
  for (const auto& e : Case.TimerTable) sum += e.second.Percent;
  EXPECT_NEAR(sum, 100.0, 1e-9);
}

TEST_F(TimersTest, StartStopAccumulatesAndUnknownNamesGetARecord) {
  InitTimers();
  Case.TimerTable["ReadInput"].Total = 7;
  InitTimers();  // a name already present keeps its record
  EXPECT_EQ(Case.TimerTable["ReadInput"].Total, 7);
  // Still sixteen records, so the second InitTimers added no duplicates.
  EXPECT_EQ(Case.TimerTable.size(), 16u);

  StartTimer("Extra");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  StopTimer("Extra");
  const int first = Case.TimerTable["Extra"].Total;
  // A 20 ms sleep must count at least 15 ms, which leaves room for a coarse clock.
  EXPECT_GE(first, 15);
  StartTimer("Extra");
  StopTimer("Extra");
  EXPECT_GE(Case.TimerTable["Extra"].Total, first);
  // An immediate start and stop adds at most 5 ms.
  EXPECT_LE(Case.TimerTable["Extra"].Total, first + 5);
  StopTimer("NeverStarted");
  // Stopping a name that was never started still leaves exactly one record for it.
  EXPECT_EQ(Case.TimerTable.count("NeverStarted"), 1u);
}

}  // namespace
