// Convergence test: every unknown against its value before this iteration's update, stopping at
// the first that fails and naming it on the console.
#include <cmath>
#include <cstdio>
#include <string>

#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// Relative change with respect to the new value.
double RelativeChange(double oldValue, double newValue) { return std::fabs((oldValue - newValue) / newValue); }

// Passes when the relative change is below the tolerance or the absolute change below the floor.
bool PassesWithFloor(double oldValue, double newValue, double tolerance, double floor) {
  return RelativeChange(oldValue, newValue) < tolerance || std::fabs(oldValue - newValue) < floor;
}

// Passes when the relative change is at most the tolerance; an unknown that stays at zero passes.
// A value that is not a number never passes.
bool PassesWithoutFloor(double oldValue, double newValue, double tolerance) {
  if (oldValue == 0.0 && newValue == 0.0) return true;
  return RelativeChange(oldValue, newValue) <= tolerance;
}

void Report(const char* head, const std::string& name, const char* what, double r) {
  std::fputs(head, stdout);
  std::fwrite(name.data(), 1, name.size(), stdout);
  std::fputs(what, stdout);
  std::printf("%g\n", r);
  std::fflush(stdout);
}

}  // namespace

bool CheckConvergence() {
  const double c0 = ConvergenceData[0], c1 = ConvergenceData[1], c2 = ConvergenceData[2];
  for (const Component& c : ComponentMap) {
    for (int i = 0; i < c.NumArms; ++i) {
      if (!PassesWithFloor(c.MFOld[i], c.MF[i], c0, Settings.MassFlowAbsTol)) {
        Report("Component ", c.Name, " Mass Residual:", RelativeChange(c.MFOld[i], c.MF[i]));
        return false;
      }
      if (c.IsAreaUnknown && !PassesWithoutFloor(c.AOld[i], c.A[i], c0)) {
        Report("Component ", c.Name, " Area Residual:", RelativeChange(c.AOld[i], c.A[i]));
        return false;
      }
    }
  }
  for (const Node& n : NodeMap) {
    if (!PassesWithFloor(n.TPOld, n.TP, c1, Settings.PressureAbsTol)) {
      Report("Node ", n.Name, " Pressure Residual:", RelativeChange(n.TPOld, n.TP));
      return false;
    }
    if (!PassesWithFloor(n.TTOld, n.TT, c2, Settings.TemperatureAbsTol)) {
      Report("Node ", n.Name, " Temperature Residual:", RelativeChange(n.TTOld, n.TT));
      return false;
    }
  }
  if (Case.SolveSwirl) {
    for (const Node& n : NodeMap) {
      if (!PassesWithoutFloor(n.SWOld, n.SW, c2)) {
        Report("", "", "Swirl Residual:", RelativeChange(n.SWOld, n.SW));
        return false;
      }
    }
  }
  return true;
}
