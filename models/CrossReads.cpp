// Cross-component reads of the equation pass, and the reference checks of a case after reading.
//
// The swirl-fed cavities (types 141 to 145) read the arm mass flows of the components at their
// feed node and of their swirl source; the rotating holes (type 121) read the core swirl FH[1] of
// their cavity. Both fields are written by other models during the same pass, so the models read
// a copy taken right before the pass: their results do not depend on thread timing or on the order
// in which the pass runs the components. The links by name are resolved when the copy is taken.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/Case.h"
#include "models/Models.h"

namespace {

// What one component held when the pass began, and the links of a cross-reading model.
struct PassEntry {
  double MF[kMaxArms] = {0.0, 0.0, 0.0};
  double CoreSwirl = 0.0;  // FH[1]
  bool HasLinks = false;
  int Source = 0;
  int Cavity = 0;
  int FeedHole = 0;
};

// Storage of the copy: sized by the first pass of a case and reused by every later one.
struct PassCopy {
  bool Taken = false;
  std::vector<int> Slot;  // by component id: index into Entries, -1 when not copied
  std::vector<PassEntry> Entries;
  std::string NameScratch;  // the decimal text of a link, built without allocating
};

PassCopy passCopy;

bool IsSwirlFedCavity(int type) { return type >= 141 && type <= 145; }
bool IsCoreSwirlCavity(int type) { return type == 141 || type == 142; }

// Two Feature values name the same component when their integer parts agree.
bool SameIntegerPart(double a, double b) { return std::trunc(a) == std::trunc(b); }

// The decimal text of the integer part of `value` (a leading "-" when negative), written into
// `name` without allocating once its capacity suffices; false when the value has no such text.
bool IntegerNameText(double value, std::string& name) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) return false;
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  name.assign(text, static_cast<std::size_t>(length));
  return true;
}

// The component named by the integer part of `value`; 0 when no component has that name.
int FindComponentByNameValue(double value, std::string& name) {
  if (!IntegerNameText(value, name)) return 0;
  const auto it = Case.ComponentNameToId.find(name);
  return it == Case.ComponentNameToId.end() ? 0 : it->second;
}

// The first type-121 hole, in ascending id, whose Feature[9] names the same source as `cavity`.
int FindFeedHole(const Component& cavity) {
  for (int id = 1; id <= ComponentMap.size(); ++id) {
    const Component& c = ComponentMap[id];
    if (c.Type == 121 && SameIntegerPart(c.Feature[9], cavity.Feature[9])) return id;
  }
  return 0;
}

const PassEntry* EntryOf(int id) {
  if (!passCopy.Taken || id < 0 || id >= static_cast<int>(passCopy.Slot.size())) return nullptr;
  const int s = passCopy.Slot[static_cast<std::size_t>(id)];
  return s < 0 ? nullptr : &passCopy.Entries[static_cast<std::size_t>(s)];
}

// Copies the fields of component `id` once and returns its entry index.
int CopyComponent(int id) {
  int& s = passCopy.Slot[static_cast<std::size_t>(id)];
  if (s >= 0) return s;
  const Component& c = ComponentMap[id];
  PassEntry e;
  for (int k = 0; k < kMaxArms; ++k) e.MF[k] = c.MF[k];
  e.CoreSwirl = c.FH[1];
  s = static_cast<int>(passCopy.Entries.size());
  passCopy.Entries.push_back(e);
  return s;
}

}  // namespace

std::string LinkedComponentName(double featureValue) {
  std::string name;
  if (IntegerNameText(featureValue, name)) return name;
  char text[32];
  std::snprintf(text, sizeof text, "%g", featureValue);
  return text;
}

int FindSwirlSource(const Component& c) {
  std::string name;
  return FindComponentByNameValue(c.Feature[9], name);
}

int FindLinkedCavity(const Component& hole) {
  const int nodeId = hole.ArmNodeIds[0];
  if (!NodeMap.contains(nodeId)) return 0;
  // The cavity ends at the hole's arm-1 node with its arm 2, so it is among that node's
  // components, listed in ascending id.
  for (int id : NodeMap[nodeId].ConnectedComponents) {
    if (!ComponentMap.contains(id)) continue;
    const Component& c = ComponentMap[id];
    if (IsCoreSwirlCavity(c.Type) && c.ArmNodeIds[1] == nodeId && SameIntegerPart(c.Feature[9], hole.Feature[9]))
      return id;
  }
  return 0;
}

void PrepareEquationPass() {
  passCopy.Taken = false;
  const int n = ComponentMap.size();
  bool needed = false;
  for (const Component& c : ComponentMap)
    if (c.Type == 121 || IsSwirlFedCavity(c.Type)) {
      needed = true;
      break;
    }
  if (!needed) return;

  passCopy.Slot.assign(static_cast<std::size_t>(n) + 1, -1);
  passCopy.Entries.clear();
  passCopy.NameScratch.reserve(24);
  for (int id = 1; id <= n; ++id) {
    const Component& c = ComponentMap[id];
    if (IsSwirlFedCavity(c.Type)) {
      const int source = FindComponentByNameValue(c.Feature[9], passCopy.NameScratch);
      const int feedHole = c.Feature[0] > 0.0 ? FindFeedHole(c) : 0;
      const int s = CopyComponent(id);
      passCopy.Entries[static_cast<std::size_t>(s)].HasLinks = true;
      passCopy.Entries[static_cast<std::size_t>(s)].Source = source;
      passCopy.Entries[static_cast<std::size_t>(s)].FeedHole = feedHole;
      if (source != 0) CopyComponent(source);
      if (NodeMap.contains(c.ArmNodeIds[0]))
        for (int other : NodeMap[c.ArmNodeIds[0]].ConnectedComponents)
          if (ComponentMap.contains(other)) CopyComponent(other);
    } else if (c.Type == 121) {
      const int source = FindComponentByNameValue(c.Feature[9], passCopy.NameScratch);
      const int cavity = FindLinkedCavity(c);
      const int s = CopyComponent(id);
      passCopy.Entries[static_cast<std::size_t>(s)].HasLinks = true;
      passCopy.Entries[static_cast<std::size_t>(s)].Source = source;
      passCopy.Entries[static_cast<std::size_t>(s)].Cavity = cavity;
      if (cavity != 0) CopyComponent(cavity);
    }
  }
  passCopy.Taken = true;
}

void EndEquationPass() { passCopy.Taken = false; }

double PassMassFlow(int id, int arm) {
  if (const PassEntry* e = EntryOf(id)) return e->MF[arm];
  return ComponentMap[id].MF[static_cast<std::size_t>(arm)];
}

double PassCoreSwirl(int id) {
  if (const PassEntry* e = EntryOf(id)) return e->CoreSwirl;
  return ComponentMap[id].FH[1];
}

int PassSwirlSource(int id) {
  const PassEntry* e = EntryOf(id);
  return e && e->HasLinks ? e->Source : FindSwirlSource(ComponentMap[id]);
}

int PassLinkedCavity(int holeId) {
  const PassEntry* e = EntryOf(holeId);
  return e && e->HasLinks ? e->Cavity : FindLinkedCavity(ComponentMap[holeId]);
}

int PassFeedHole(int cavityId) {
  const PassEntry* e = EntryOf(cavityId);
  return e && e->HasLinks ? e->FeedHole : FindFeedHole(ComponentMap[cavityId]);
}

void ValidateModelReferences() {
  ValidateDiskWindageLinks();
  ValidateDischargeHoleKinds();
  ValidateRotatingHoleLinks();
}
