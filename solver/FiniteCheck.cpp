// Report of the component equations that hold values that are not finite numbers: the first
// residual and its four coefficients, one console line per value. Nothing is changed.
#include <cmath>
#include <cstdio>
#include <string>

#include "case/Case.h"
#include "platform/Platform.h"
#include "solver/Solver.h"

bool IsFiniteValue(double value) { return std::isfinite(value); }

void CheckEquationFinite(int id) {
  const Component& c = ComponentMap[id];
  static const char* const kLabels[5] = {"-f[0]:", "-df[0]:", "-df[1]:", "-df[2]:", "-df[3]:"};
  const double values[5] = {c.f[0], c.df[0], c.df[1], c.df[2], c.df[3]};
  for (int k = 0; k < 5; ++k) {
    if (IsFiniteValue(values[k])) continue;
    char number[32];
    std::snprintf(number, sizeof(number), "%g", values[k]);
    WriteConsole(c.Name + kLabels[k] + number + "\n");
    std::fflush(stdout);
  }
}

void CheckAllEquationsFinite() { ParallelFor(Case.NumComponents, CheckEquationFinite); }
