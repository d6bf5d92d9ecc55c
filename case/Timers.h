// Timers.cpp: the step timers and the timing report. A timed step, in the readers, the writers
// and the solver alike, brackets its work with StartTimer and StopTimer on its own name in the
// TimerTable of the case.
#pragma once

#include <string>

void InitTimers();
void StartTimer(std::string name);
void StopTimer(std::string name);
void PrintTimingReport();
