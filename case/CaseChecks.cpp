// Values that no run can start from: an empty network, convergence settings under which the test
// passes before the state has moved, absolute temperatures and pressures at or below zero, a
// network whose pressure level nothing fixes, a flow that no element decides, a law that a liquid
// cannot take. Each is refused when the case is read, naming the record and the value, before any
// output file exists.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/Case.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

[[noreturn]] void Refuse(const std::string& what) { throw FatalError("Mesh: " + what, kStatusBadInput); }

// The bounds of the convergence settings. A relaxation factor w moves an unknown by w times its
// Newton step, so the test, which compares successive values, passes while the error left is still
// about its tolerance over w: below 0.01 (the absolute floors over w are then 1e-5 kg/s, 10 Pa and
// 1 K) it passes on states far from the solution, and above 1.5 every step overshoots the
// linearised solution by more than half of it. A relative tolerance above 0.01 passes a change of
// more than 1 % per iteration; 0 leaves only the absolute floors.
constexpr double kMinRelaxFactor = 0.01;
constexpr double kMaxRelaxFactor = 1.5;
constexpr double kMaxTolerance = 0.01;

const char* const kQuantities[3] = {"mass flow", "pressure", "temperature"};

// Where the setting of quantity k stands: the list `list` of a JSON case, or field `field` of the
// RELA line of a keyword-text case.
std::string SettingPlace(int k, int field, const char* list, const RelaxFactorSource& source) {
  const std::string given = std::to_string(source.given);
  if (source.keywordText && source.given == 0) return "the case has no RELA line";
  if (source.keywordText) return "field " + std::to_string(field) + " of the RELA line at line " + given;
  return std::string(list) + "[" + std::to_string(k) + "]";
}

// Relaxation factor k (0 mass flow, 1 pressure, 2 temperature) within the bounds; a factor the
// case leaves out is 0 and is refused too.
void CheckRelaxFactor(int k, const RelaxFactorSource& relax) {
  const double w = RelaxFactor[static_cast<std::size_t>(k)];
  if (std::isfinite(w) && w >= kMinRelaxFactor && w <= kMaxRelaxFactor) return;
  std::string where = SettingPlace(k, k + 1, "RelaxFactor", relax);
  if (!relax.keywordText && k >= relax.given)
    where = "RelaxFactor gives " + std::to_string(relax.given) + (relax.given == 1 ? " value" : " values");
  Refuse(std::string("the relaxation factor of the ") + kQuantities[k] + " is " + NumberText(w) + " (" + where +
         "): a relaxation factor must be a finite number from " + NumberText(kMinRelaxFactor) + " to " +
         NumberText(kMaxRelaxFactor));
}

// Relative tolerance k (the swirl takes that of the temperature) within the bounds; one the case
// leaves out is 0.
void CheckTolerance(int k, const RelaxFactorSource& relax) {
  const double c = ConvergenceData[static_cast<std::size_t>(k)];
  if (std::isfinite(c) && c >= 0.0 && c <= kMaxTolerance) return;
  Refuse(std::string("the relative tolerance of the ") + kQuantities[k] + " is " + NumberText(c) + " (" +
         SettingPlace(k, k + 4, "ConvergenceData", relax) +
         "): a relative tolerance must be a finite number from 0 to " + NumberText(kMaxTolerance));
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

// The root of node id's part in `parent` (union by halving), the parts being the sets of nodes
// that components join.
int PartOf(std::vector<int>& parent, int id) {
  while (parent[id] != id) id = parent[id] = parent[parent[id]];
  return id;
}

// The element laws fix only differences of pressure; the level comes from a boundary in use whose
// row holds its node's pressure (types 1, 2 and 4) or from a node's specified pressure. Without
// either the system is singular in that level and the run settles wherever the start put it. The
// same holds for every part of the network that components join, each on its own: a part without
// a pressure boundary floats beside the rest. A node that no component joins is left out.
void CheckPressureLevel(const char* fileName) {
  const int numNodes = NodeMap.size();
  std::vector<int> parent(static_cast<std::size_t>(numNodes) + 1);
  for (int id = 0; id <= numNodes; ++id) parent[id] = id;
  auto known = [&](int id) { return id >= 1 && id <= numNodes; };
  for (const Component& c : ComponentMap)
    if (c.NumArms == 2 && known(c.ArmNodeIds[0]) && known(c.ArmNodeIds[1]))
      parent[PartOf(parent, c.ArmNodeIds[0])] = PartOf(parent, c.ArmNodeIds[1]);
  std::vector<unsigned char> joined(parent.size(), 0), fixed(parent.size(), 0);
  for (const Component& c : ComponentMap)
    for (int j = 0; j < c.NumArms; ++j) {
      if (!known(c.ArmNodeIds[j])) continue;
      const int part = PartOf(parent, c.ArmNodeIds[j]);
      joined[part] = 1;
      if (c.Use && IsBoundaryType(c.Type) && ShapeOf(c.Type).Places(0, ShapeColumn::Node1Pressure)) fixed[part] = 1;
    }
  for (const Node& n : NodeMap)
    if (n.HasSpecifiedP) fixed[PartOf(parent, n.Id)] = 1;
  int parts = 0, unfixed = 0;
  for (int id = 1; id <= numNodes; ++id) {
    if (PartOf(parent, id) != id || !joined[id]) continue;
    ++parts;
    if (!fixed[id]) ++unfixed;
  }
  if (unfixed == 0) return;
  if (unfixed == parts)
    Refuse(std::string("the case file ") + fileName +
           " holds no pressure boundary: no component of type 1, 2 or 4 is in use and no node has a specified "
           "pressure P, so nothing fixes the level of the pressures");
  for (const Node& n : NodeMap) {
    const int part = PartOf(parent, n.Id);
    if (!joined[part] || fixed[part]) continue;
    Refuse("node " + n.Name +
           ", with the nodes joined to it, forms a part of the network that no component joins to the rest and "
           "that holds no pressure boundary: no component of type 1, 2 or 4 is in use there and no node there has "
           "a specified pressure P, so nothing fixes the level of its pressures");
  }
}

// What holds the pressure of node id: the name of a boundary in use whose row holds it (types 1,
// 2 and 4) or its specified pressure P; empty when nothing does.
std::vector<std::string> PressureHolders() {
  std::vector<std::string> holder(static_cast<std::size_t>(NodeMap.size()) + 1);
  auto known = [](int id) { return id >= 1 && id <= NodeMap.size(); };
  for (const Component& c : ComponentMap)
    if (c.Use && IsBoundaryType(c.Type) && ShapeOf(c.Type).Places(0, ShapeColumn::Node1Pressure) &&
        known(c.ArmNodeIds[0]) && holder[c.ArmNodeIds[0]].empty())
      holder[c.ArmNodeIds[0]] = "component " + c.Name + " (type " + std::to_string(c.Type) + ")";
  for (const Node& n : NodeMap)
    if (n.HasSpecifiedP && holder[n.Id].empty()) holder[n.Id] = "its specified pressure P";
  return holder;
}

// An element of kPressureOnlyElements fixes a pressure difference and leaves its flow to the node
// balances. Joined by a path of such elements, two nodes whose pressures are held give the
// system one pressure relation too many and leave the flow along the path undecided: the sparse
// solve then yields a state that is not finite, or a flow that nothing chose. The nodes that such
// elements join form parts (union by halving, as the parts of the pressure level); a part that
// holds two held nodes is refused, naming the path between the first two in the order of the case.
void CheckFlowIsDecided() {
  const int numNodes = NodeMap.size();
  auto known = [&](int id) { return id >= 1 && id <= numNodes; };
  auto pressureOnly = [&](const Component& c) {
    return c.NumArms == 2 && kPressureOnlyElements.Has(c.Type) && known(c.ArmNodeIds[0]) && known(c.ArmNodeIds[1]);
  };
  std::vector<int> parent(static_cast<std::size_t>(numNodes) + 1);
  for (int id = 0; id <= numNodes; ++id) parent[id] = id;
  for (const Component& c : ComponentMap)
    if (pressureOnly(c)) parent[PartOf(parent, c.ArmNodeIds[0])] = PartOf(parent, c.ArmNodeIds[1]);
  const std::vector<std::string> holder = PressureHolders();
  std::vector<int> heldIn(parent.size(), 0);  // the first held node of each part
  int from = 0, to = 0;
  for (int id = 1; id <= numNodes && to == 0; ++id) {
    if (holder[id].empty()) continue;
    int& first = heldIn[PartOf(parent, id)];
    if (first == 0) first = id;
    else from = first, to = id;
  }
  if (to == 0) return;

  // The path: a breadth-first search from `from` over the pressure-only elements, each node
  // reached keeping the element it was reached through.
  std::vector<std::vector<int>> elementsAt(parent.size());
  for (const Component& c : ComponentMap)
    if (pressureOnly(c)) {
      elementsAt[c.ArmNodeIds[0]].push_back(c.Id);
      elementsAt[c.ArmNodeIds[1]].push_back(c.Id);
    }
  std::vector<int> reachedBy(parent.size(), 0), queue = {from};
  reachedBy[from] = -1;
  for (std::size_t k = 0; k < queue.size() && reachedBy[to] == 0; ++k)
    for (int cid : elementsAt[queue[k]]) {
      const Component& c = ComponentMap[cid];
      const int next = c.ArmNodeIds[0] == queue[k] ? c.ArmNodeIds[1] : c.ArmNodeIds[0];
      if (reachedBy[next] != 0) continue;
      reachedBy[next] = cid;
      queue.push_back(next);
    }
  std::vector<int> path;  // element ids from `to` back to `from`
  for (int id = to; id != from;) {
    const Component& c = ComponentMap[reachedBy[id]];
    path.push_back(c.Id);
    id = c.ArmNodeIds[0] == id ? c.ArmNodeIds[1] : c.ArmNodeIds[0];
  }
  constexpr std::size_t kShownElements = 12;
  std::string shown = NodeMap[from].Name;
  int at = from;
  for (std::size_t k = path.size(); k-- > 0;) {
    const Component& c = ComponentMap[path[k]];
    at = c.ArmNodeIds[0] == at ? c.ArmNodeIds[1] : c.ArmNodeIds[0];
    const std::size_t step = path.size() - k;  // 1 for the first element from `from`
    if (step <= kShownElements / 2 || k < kShownElements / 2 || path.size() <= kShownElements) {
      shown += " - " + c.Name + " (type " + std::to_string(c.Type) + ") - " + NodeMap[at].Name;
    } else if (step == kShownElements / 2 + 1) {
      shown += " - ... " + std::to_string(path.size() - kShownElements) + " elements more ...";
    }
  }
  const std::string types = TypeCodeList([](const ElementKindRow&, int code) { return kPressureOnlyElements.Has(code); });
  Refuse("no element decides the flow between node " + NodeMap[from].Name + ", held by " + holder[from] +
         ", and node " + NodeMap[to].Name + ", held by " + holder[to] + ": every element on the path " + shown +
         " relates only the pressures of its two nodes (types " + types +
         "), so the flow along it is left to nothing. Put an element with a flow law on the path (an orifice, a "
         "seal, a loss element, a duct) or hold only one of the two pressures");
}

// An incompressible case forms of an arm only its velocity |m|/(ρ·A) at the density Den: a law
// that takes a static pressure or temperature, a Mach number, an arm viscosity or a relation of the
// perfect gas (γ, R, which mean nothing for a liquid) would run on values that no pass formed. Such
// a case is refused, naming the first component of each type it cannot take and the two-armed
// types it may use.
void CheckIncompressibleLaws() {
  if (Case.SimulationType != 2) return;
  std::string refused;
  std::vector<int> named;
  for (const Component& c : ComponentMap) {
    const ElementKindRow* kind = KindOfType(c.Type);
    if (!kind || kind->NumArms != 2 || kIncompressibleLaws.Has(c.Type)) continue;
    if (std::find(named.begin(), named.end(), c.Type) != named.end()) continue;
    named.push_back(c.Type);
    refused += (refused.empty() ? "component " : ", component ") + c.Name + " (type " + std::to_string(c.Type) +
               ", " + kind->Family + ")";
  }
  if (refused.empty()) return;
  Refuse("an incompressible case (IncompressibleSteady) cannot take " + refused +
         ": the law of such a type takes an arm's static pressure or temperature, Mach number or viscosity, or the "
         "gas constants of a perfect gas, none of which a liquid has; of the two-armed types an incompressible case "
         "takes " +
         TypeCodeList([](const ElementKindRow&, int code) { return kIncompressibleLaws.Has(code); }) +
         " (each type it cannot take is named by its first component)");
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
  for (int k = 0; k < 3; ++k) CheckTolerance(k, relax);
  CheckStartValues();
  CheckPressureLevel(fileName);
  CheckFlowIsDecided();
  CheckIncompressibleLaws();
}
