// Step timers: elapsed milliseconds accumulated per step name, and the report at the end of a run.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "case/Timers.h"
#include "records/CaseState.h"

namespace {

const char* const kStepNames[] = {
    "ReadInput",       "InitializeField",   "SetBoundaryConditions", "CalculateStaticPara",
    "CalculateIncompressibleFlowV", "GenerateMesh", "CalculateCompressedMatrixDim", "CallocMatrixV",
    "BuildEquation",   "BulidMatrix",       "SolveMatrixPardiso",    "UpdatePara",
    "CheckConvergence", "OutputResults",    "WriteRestartFile",      "DeAllocateMemory"};

// One tick is one millisecond of steady (elapsed) time since the first reading.
int ClockTicks() {
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - origin).count());
}

}  // namespace

void InitTimers() {
  for (const char* name : kStepNames) Case.TimerTable.emplace(name, TimerRecord());
}

void StartTimer(std::string name) { Case.TimerTable[name].Start = ClockTicks(); }

void StopTimer(std::string name) {
  TimerRecord& r = Case.TimerTable[name];
  r.Stop = ClockTicks();
  r.Total += r.Stop - r.Start;
}

void PrintTimingReport() {
  double total = 0.0;
  for (const auto& entry : Case.TimerTable) total += entry.second.Total / 1000.0;
  std::printf("\n");
  std::printf("Total time consumed:%4.2fs\n", total);
  // With every total zero (a very small case) the shares have no value: report 0 percent.
  for (auto& entry : Case.TimerTable)
    entry.second.Percent = total > 0.0 ? entry.second.Total / 1000.0 / total * 100 : 0.0;
  std::fflush(stdout);
  for (const auto& entry : Case.TimerTable)
    std::cout << "Subroutine " << entry.first << " time consumed:" << entry.second.Total / 1000.0 << "s, "
              << entry.second.Percent << "%" << std::endl;
}
