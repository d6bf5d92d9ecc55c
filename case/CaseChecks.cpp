// Values that no run can start from: an empty network, a relaxation factor that freezes the
// update, absolute temperatures and pressures at or below zero, a network whose pressure level
// nothing fixes. Each is refused when the case is read, naming the record and the value, before
// any output file exists.
#include <cmath>
#include <cstdio>
#include <string>

#include "case/Case.h"
#include "models/Models.h"

namespace {

[[noreturn]] void Refuse(const std::string& what) { throw FatalError("Mesh: " + what, kStatusBadInput); }

// Relaxation factor k (0 mass flow, 1 pressure, 2 temperature) must be above 0, or the update
// freezes the unknowns and the convergence test passes on the initial field.
void CheckRelaxFactor(int k, const RelaxFactorSource& relax) {
  static const char* const kQuantities[3] = {"mass flow", "pressure", "temperature"};
  const double w = RelaxFactor[static_cast<std::size_t>(k)];
  if (IsFiniteAboveZero(w)) return;
  const std::string given = std::to_string(relax.given);
  std::string where;
  if (relax.keywordText && relax.given == 0) where = "the case has no RELA line";
  else if (relax.keywordText) where = "field " + std::to_string(k + 1) + " of the RELA line at line " + given;
  else if (k < relax.given) where = "RelaxFactor[" + std::to_string(k) + "]";
  else where = "RelaxFactor gives " + given + (relax.given == 1 ? " value" : " values");
  Refuse(std::string("the relaxation factor of the ") + kQuantities[k] + " is " + NumberText(w) + " (" + where +
         "): a relaxation factor must be a finite number above 0");
}

// An absolute temperature T [K] must be above 0 K; `what()` names it.
template <class What>
void CheckTemperature(double T, What&& what) {
  if (!IsFiniteAboveZero(T)) RefuseTemperature("Mesh", what(), T);
}

// An absolute pressure p [Pa] must be above 0 Pa; `what()` names it.
template <class What>
void CheckPressure(double p, What&& what) {
  if (!IsFiniteAboveZero(p))
    Refuse(what() + " is " + NumberText(p) + " Pa: an absolute pressure must be a finite number above 0 Pa");
}

std::string BoundaryValue(const Component& c, const char* value) {
  return "component " + c.Name + " (type " + std::to_string(c.Type) + "): " + value;
}

// The initial temperature and the boundaries: types 1 to 4 give their total temperature as
// value 2, types 1, 2 and 4 their pressure as value 1 (type 3 a mass flow); every boundary is
// checked, in use or not. Node pressures that the case specifies are absolute too.
void CheckStartValues() {
  const bool compressible = Case.SimulationType == 1;
  CheckTemperature(Case.InitialT, [] { return std::string("the initial temperature (InitialField T)"); });
  for (const Component& c : ComponentMap) {
    const BoundaryKind kind = BoundaryKindOf(c.Type);
    if (kind == BoundaryKind::None) continue;
    if (compressible && kind != BoundaryKind::MassFlowBoundary)
      CheckPressure(c.Feature[0], [&] { return BoundaryValue(c, "the pressure, value 1,"); });
    CheckTemperature(c.Feature[1], [&] { return BoundaryValue(c, "the temperature, value 2,"); });
  }
  if (!compressible) return;
  for (const Node& n : NodeMap)
    if (n.HasSpecifiedP) CheckPressure(n.SpecifiedP, [&] { return "node " + n.Name + ": the specified pressure P"; });
}

// The element laws fix only differences of pressure; the level comes from a boundary in use whose
// row holds its node's pressure (types 1, 2 and 4) or from a node's specified pressure. Without
// either the system is singular in that level and the run settles wherever the start put it.
void CheckPressureLevel(const char* fileName) {
  for (const Component& c : ComponentMap)
    if (c.Use && BoundaryRowHoldsNodePressure(BoundaryKindOf(c.Type))) return;
  for (const Node& n : NodeMap)
    if (n.HasSpecifiedP) return;
  Refuse(std::string("the case file ") + fileName +
         " holds no pressure boundary: no component of type 1, 2 or 4 is in use and no node has a specified "
         "pressure P, so nothing fixes the level of the pressures");
}

}  // namespace

bool IsFiniteAboveZero(double value) { return std::isfinite(value) && value > 0.0; }

void RefuseTemperature(const char* source, const std::string& what, double T) {
  throw FatalError(std::string(source) + ": " + what + " is " + NumberText(T) +
                       " K: a temperature must be a finite number above 0 K",
                   kStatusBadInput);
}

void CheckCaseRead(const char* fileName, const RelaxFactorSource& relax) {
  if (ComponentMap.empty()) Refuse(std::string("the case file ") + fileName + " holds no component");
  for (int k = 0; k < 3; ++k) CheckRelaxFactor(k, relax);
  CheckStartValues();
  CheckPressureLevel(fileName);
}
