// Report of the component equations that hold values that are not finite numbers: the first
// residual and its four coefficients, one console line per value. Nothing is changed. And the
// checks of the state a run reports: the one that stops the run at its first value that is not
// finite, and the one that a converged compressible state must pass to be a solution.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Parallel.h"
#include "platform/Platform.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

bool IsFiniteValue(double value) { return std::isfinite(value); }

void CheckEquationFinite(int id) {
  const Component& c = ComponentMap[id];
  static const char* const kLabels[5] = {"-f[0]:", "-df[0]:", "-df[1]:", "-df[2]:", "-df[3]:"};
  const double values[5] = {c.f[0], c.df[0], c.df[1], c.df[2], c.df[3]};
  for (int k = 0; k < 5; ++k) {
    if (IsFiniteValue(values[k])) continue;
    WriteConsole(c.Name + kLabels[k] + NumberText(values[k]) + "\n");
    std::fflush(stdout);
  }
}

void CheckAllEquationsFinite() { ParallelFor(Case.NumComponents, CheckEquationFinite); }

namespace {

struct Quantity {
  const char* name;
  double value;
};

// Whether every quantity of one record is finite; with `report`, the first that is not is
// printed, the record named by `record()`. 0·x is 0 for every finite x and NaN for an infinite or
// NaN x, so the sum of those products is 0 exactly when all are finite: one test per record.
template <std::size_t N, class Record>
bool RecordFinite(const Quantity (&quantities)[N], bool report, Record&& record) {
  double mark = 0.0;
  for (const Quantity& q : quantities) mark += 0.0 * q.value;
  if (mark == 0.0) return true;
  if (!report) return false;
  for (const Quantity& q : quantities) {
    if (std::isfinite(q.value)) continue;
    std::printf("%s: %s is not finite (%s)\n", record().c_str(), q.name, NumberText(q.value).c_str());
    std::fflush(stdout);
    break;
  }
  return false;
}

// The model outputs FH are left out: some models report an infinite ratio by design.
bool ComponentStateFinite(const Component& c, bool report) {
  const bool swirl = Case.SolveSwirl && c.HasSW;
  for (int j = 0; j < c.NumArms && j < kMaxArms; ++j) {
    const Quantity arm[] = {{"MF", c.MF[j]}, {"TP", c.TP[j]}, {"TT", c.TT[j]}, {"SP", c.SP[j]},  {"ST", c.ST[j]},
                            {"MA", c.MA[j]}, {"V", c.V[j]},   {"DEN", c.DEN[j]}, {"A", c.A[j]},
                            {"SW", swirl ? c.SW[j] : 0.0}};
    if (!RecordFinite(arm, report, [&] { return "Component " + c.Name + " arm " + std::to_string(j + 1); }))
      return false;
  }
  return true;
}

bool NodeStateFinite(const Node& n, bool report) {
  const Quantity node[] = {{"TP", n.TP}, {"TT", n.TT}, {"SW", Case.SolveSwirl ? n.SW : 0.0}};
  return RecordFinite(node, report, [&] { return "Node " + n.Name; });
}

}  // namespace

// A parallel pass tells whether anything is not finite; only then does a pass in id order find
// the first value and name it.
bool CheckStateFinite() {
  std::atomic<bool> finite{true};
  ParallelFor(ComponentMap.size(), [&](int id) {
    if (!ComponentStateFinite(ComponentMap[id], false)) finite.store(false, std::memory_order_relaxed);
  });
  ParallelFor(NodeMap.size(), [&](int id) {
    if (!NodeStateFinite(NodeMap[id], false)) finite.store(false, std::memory_order_relaxed);
  });
  if (finite.load()) return true;
  for (const Component& c : ComponentMap)
    if (!ComponentStateFinite(c, true)) return false;
  for (const Node& n : NodeMap)
    if (!NodeStateFinite(n, true)) return false;
  return false;
}

namespace {

// Prints the quantity of a record when it is at or below 0 in its unit (`rule` begins with the
// unit); false then. `record()` names the record, formed only for that line.
template <class Record>
bool AboveZero(Record&& record, const char* name, double value, const char* rule) {
  if (value > 0.0) return true;
  std::printf("%s: %s is %s%s\n", record().c_str(), name, NumberText(value).c_str(), rule);
  std::fflush(stdout);
  return false;
}

const char* const kPressureRule = " Pa: an absolute pressure must be above 0 Pa";
const char* const kTemperatureRule = " K: an absolute temperature must be above 0 K";

}  // namespace

// Components before nodes, arms in order, each arm's SP before its ST. A node that no component
// joins is no part of the network: nothing sets its pressure, and it is left out. An incompressible
// case forms no static state and may give gauge pressures: of its state only the arms' total
// temperatures are absolute.
bool CheckStatePhysical() {
  const bool liquid = Case.SimulationType == 2;
  for (const Component& c : ComponentMap) {
    for (int j = 0; j < c.NumArms && j < kMaxArms; ++j) {
      const auto record = [&] { return "Component " + c.Name + " arm " + std::to_string(j + 1); };
      if (liquid) {
        if (!AboveZero(record, "TT", c.TT[j], kTemperatureRule)) return false;
        continue;
      }
      if (!AboveZero(record, "SP", c.SP[j], kPressureRule)) return false;
      if (!AboveZero(record, "ST", c.ST[j], kTemperatureRule)) return false;
    }
  }
  if (liquid) return true;
  for (const Node& n : NodeMap) {
    const auto record = [&] { return "Node " + n.Name; };
    if (n.NumConnected > 0 && !AboveZero(record, "TP", n.TP, kPressureRule)) return false;
  }
  return true;
}
