// Convergence test: every unknown against its value before this iteration's update, then the
// equations themselves (node mass balances, element rows, specified values), stopping at the
// first that fails and naming it on the console.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "models/ElementKinds.h"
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

// Every unknown against its value before this iteration's update.
bool UnknownsSettled() {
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

// How far one equation is from holding: its |residual| against its scale, the magnitude of its
// terms, and the residual that flow terms below kMassFlowFloor stand for. Passes when the residual
// is within kEquationTolerance of the scale or within that floor; a residual that is not a number
// never passes.
struct Closure {
  double residual = 0.0;
  double scale = 0.0;
  double floor = 0.0;
  bool Holds() const { return residual <= kEquationTolerance * scale || residual <= floor; }
  double Share() const { return residual / scale; }
};

// The mass made at node n, |Σ m| over the arms that end there (m > 0 flows into it), against the
// largest of those flows.
Closure NodeBalance(const Node& n) {
  Closure b;
  double sum = 0.0;
  for (int cid : n.ConnectedComponents) {
    const Component& c = ComponentMap[cid];
    const int k = ArmAtNode(c, n.Id);
    if (k < 0) continue;
    sum += c.MF[k];
    b.scale = std::max(b.scale, std::fabs(c.MF[k]));
  }
  b.residual = std::fabs(sum);
  b.floor = kMassFlowFloor;
  return b;
}

// Row `row` of component c as the equation pass formed it, before this iteration's update:
// residual |f| and scale Σ|df·x| over the columns that its kind's shape places, x taken at that
// same state (MFOld, the nodes' TPOld, AOld). The flow terms add |df|·kMassFlowFloor to the floor,
// so that a row whose flows are all at rest (a closed element, a mass-flow boundary of 0 kg/s)
// passes once its flows are below the floor; a pressure row (a boundary, a pressure rise) has no
// floor, its pressures never being near 0 Pa.
Closure ComponentRow(const Component& c, const RowShape& shape, int row) {
  Closure r;
  r.residual = std::fabs(c.f[row]);
  const auto term = [&](ShapeColumn column, double value, double floor) {
    if (!shape.Places(row, column)) return;
    const double d = std::fabs(c.df[CoefficientOf(row, column)]);
    r.scale += d * std::fabs(value);
    r.floor += d * floor;
  };
  const bool twoArms = c.NumArms > 1;
  term(ShapeColumn::Node1Pressure, NodeMap[c.ArmNodeIds[0]].TPOld, 0.0);
  if (twoArms) term(ShapeColumn::Node2Pressure, NodeMap[c.ArmNodeIds[1]].TPOld, 0.0);
  term(ShapeColumn::ArmFlow1, c.MFOld[0], kMassFlowFloor);
  if (twoArms) term(ShapeColumn::ArmFlow2, c.MFOld[1], kMassFlowFloor);
  if (c.IsAreaUnknown) term(ShapeColumn::ArmArea, c.AOld[0], 0.0);
  return r;
}

// The equations at the state reached. The node balances and the specified values are linear in
// the unknowns and taken at the new state, as the outputs show it. The element rows are taken as
// the equation pass formed them, at the state before the update: the update moved each unknown by
// r·Δx, r its relaxation (0.1·r for a solved area), where df·Δx = f. A relaxed update that has
// stopped moving has r·Δx below the tolerances of the unknowns while Δx, and so f, are not small:
// f against its scale then fails. A state the update reached with f small has moved no further
// than r·Δx from one where the rows hold. The rows are read from the records, as the models wrote
// them: the swirl assembly has cleared the main system by now, and an iteration whose assembly put
// a choke-point row in place of a choked law does not converge whatever this test says (the
// driver), so the row read is the law itself, a choked one holding no downstream pressure.
bool EquationsHold() {
  for (const Node& n : NodeMap) {
    const Closure b = NodeBalance(n);
    if (!b.Holds()) {
      Report("Node ", n.Name, " Mass Balance:", b.Share());
      return false;
    }
  }
  for (const Component& c : ComponentMap) {
    // A switched-off boundary's row is the specified value that took it, checked below.
    if (IsSwitchedOffBoundary(c)) continue;
    const RowShape& shape = ShapeOf(c.Type);
    for (int row = 0; row < shape.NumRows; ++row) {
      const Closure r = ComponentRow(c, shape, row);
      if (!r.Holds()) {
        Report("Component ", c.Name, row == 0 ? " Equation 1 Residual:" : " Equation 2 Residual:", r.Share());
        return false;
      }
    }
  }
  for (const Component& c : ComponentMap) {
    if (!c.HasSpecifiedMF) continue;
    const Closure m{std::fabs(c.MF[0] - c.SpecifiedMF), std::fabs(c.MF[0]), kMassFlowFloor};
    if (!m.Holds()) {
      Report("Component ", c.Name, " Specified Mass Flow Residual:", m.Share());
      return false;
    }
  }
  for (const Node& n : NodeMap) {
    if (!n.HasSpecifiedP) continue;
    const Closure p{std::fabs(n.TP - n.SpecifiedP), std::fabs(n.TP), 0.0};
    if (!p.Holds()) {
      Report("Node ", n.Name, " Specified Pressure Residual:", p.Share());
      return false;
    }
  }
  return true;
}

}  // namespace

// The equations are looked at only once every unknown has settled, so an iteration on the way
// costs nothing more.
bool CheckConvergence() { return UnknownsSettled() && EquationsHold(); }
