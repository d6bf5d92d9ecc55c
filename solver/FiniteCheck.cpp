// Report of the component equations that hold values that are not finite numbers: the first
// residual and its four coefficients, one console line per value. Nothing is changed. And the
// check of the state a run reports, which stops the run at its first value that is not finite.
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

namespace {

void ReportNotFinite(const std::string& record, const char* quantity, double value) {
  char number[32];
  std::snprintf(number, sizeof(number), "%g", value);
  std::printf("%s: %s is not finite (%s)\n", record.c_str(), quantity, number);
  std::fflush(stdout);
}

}  // namespace

// The model outputs FH are left out: some models report an infinite ratio by design.
bool CheckStateFinite() {
  const bool swirl = Case.SolveSwirl;
  for (const Component& c : ComponentMap) {
    const bool armSwirl = swirl && c.HasSW;
    for (int j = 0; j < c.NumArms && j < kMaxArms; ++j) {
      const struct {
        const char* name;
        double value;
      } quantities[] = {{"MF", c.MF[j]}, {"TP", c.TP[j]}, {"TT", c.TT[j]}, {"SP", c.SP[j]},  {"ST", c.ST[j]},
                        {"MA", c.MA[j]}, {"V", c.V[j]},   {"DEN", c.DEN[j]}, {"A", c.A[j]},
                        {"SW", armSwirl ? c.SW[j] : 0.0}};
      for (const auto& q : quantities) {
        if (std::isfinite(q.value)) continue;
        ReportNotFinite("Component " + c.Name + " arm " + std::to_string(j + 1), q.name, q.value);
        return false;
      }
    }
  }
  for (const Node& n : NodeMap) {
    const struct {
      const char* name;
      double value;
    } quantities[] = {{"TP", n.TP}, {"TT", n.TT}, {"SW", swirl ? n.SW : 0.0}};
    for (const auto& q : quantities) {
      if (std::isfinite(q.value)) continue;
      ReportNotFinite("Node " + n.Name, q.name, q.value);
      return false;
    }
  }
  return true;
}
