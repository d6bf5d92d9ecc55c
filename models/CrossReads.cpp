// What the models read of other components during the equation pass, and the checks of a case
// after reading.
//
// The swirl-fed cavities (types 141 to 145) read the arm mass flows of the components at their
// feed node and of their swirl source; the rotating holes (type 121) read the core swirl FH[1] of
// their cavity; a hub-disk windage (type 168) reads the static pressures of a linked component.
// Mass flows and core swirl are written by other models during the same pass, so every model reads
// the copy that EquationPass takes right before the pass.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// The decimal text of the integer part of `value` (a leading "-" when negative), written into
// `name` without allocating once its capacity suffices; false when the value has no such text.
bool IntegerNameText(double value, std::string& name) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) return false;
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  name.assign(text, static_cast<std::size_t>(length));
  return true;
}

PassRecord RecordOf(const Component& c) {
  PassRecord r;
  r.Type = c.Type;
  r.MF = c.MF;
  r.CoreSwirl = c.FH[1];
  r.Area = c.Feature[0];
  r.JetAngle = c.Feature[2];
  r.Link = c.Feature[9];
  r.V = {c.V[0], c.V[1]};
  r.SP = {c.SP[0], c.SP[1]};
  return r;
}

}  // namespace

bool SameIntegerPart(double a, double b) { return std::trunc(a) == std::trunc(b); }

int FindComponentNamedBy(double value, std::string& name) {
  if (!IntegerNameText(value, name)) return 0;
  return FindComponentIndexByName(name);
}

std::string LinkedComponentName(double value) {
  std::string name;
  return IntegerNameText(value, name) ? name : NumberText(value);
}

int FindSwirlSource(const Component& c) {
  std::string name;
  return FindComponentNamedBy(c.Feature[9], name);
}

int FindLinkedComponent(const Component& windage) {
  std::string name;
  return FindComponentNamedBy(windage.Feature[7], name);
}

int FindLinkedCavity(const Component& hole) {
  const int nodeId = hole.ArmNodeIds[0];
  if (!NodeMap.contains(nodeId)) return 0;
  // The cavity ends at the hole's arm-1 node with its arm 2, so it is among that node's
  // components, listed in ascending id.
  for (int id : NodeMap[nodeId].ConnectedComponents) {
    if (!ComponentMap.contains(id)) continue;
    const Component& c = ComponentMap[id];
    if (kCoreSwirlCavities.Has(c.Type) && c.ArmNodeIds[1] == nodeId && SameIntegerPart(c.Feature[9], hole.Feature[9]))
      return id;
  }
  return 0;
}

int FindFeedHole(const Component& cavity) {
  for (const Component& c : ComponentMap)
    if (kRotatingHoles.Has(c.Type) && SameIntegerPart(c.Feature[9], cavity.Feature[9])) return c.Id;
  return 0;
}

const EquationPass::Entry* EquationPass::EntryOf(int id) const {
  if (id < 0 || id >= static_cast<int>(slot_.size())) return nullptr;
  const int s = slot_[static_cast<std::size_t>(id)];
  return s < 0 ? nullptr : &entries_[static_cast<std::size_t>(s)];
}

int EquationPass::Copy(int id) {
  int& s = slot_[static_cast<std::size_t>(id)];
  if (s < 0) {
    s = static_cast<int>(entries_.size());
    entries_.emplace_back();
    entries_.back().id = id;
  }
  return s;
}

void EquationPass::Take() {
  if (resolvedComponents_ != ComponentMap.size()) Resolve();
  for (Entry& e : entries_) e.record = RecordOf(ComponentMap[e.id]);
}

void EquationPass::Resolve() {
  resolvedComponents_ = ComponentMap.size();
  slot_.clear();
  entries_.clear();
  arms_.clear();
  bool needed = false;
  for (const Component& c : ComponentMap) {
    const ElementKindRow* kind = KindOfType(c.Type);
    if (kind && kind->CrossReadingModel) {
      needed = true;
      break;
    }
  }
  if (!needed) return;

  slot_.assign(static_cast<std::size_t>(ComponentMap.size()) + 1, -1);
  nameScratch_.reserve(24);
  for (const Component& c : ComponentMap) {
    const int id = c.Id;
    if (kSwirlFedCavities.Has(c.Type)) {
      const int source = FindComponentNamedBy(c.Feature[9], nameScratch_);
      const int feedHole = c.Feature[0] > 0.0 ? FindFeedHole(c) : 0;
      if (source != 0) Copy(source);
      if (feedHole != 0) Copy(feedHole);
      const std::size_t armsBegin = arms_.size();
      if (NodeMap.contains(c.ArmNodeIds[0])) {
        const int node = c.ArmNodeIds[0];
        for (int other : NodeMap[node].ConnectedComponents) {
          if (!ComponentMap.contains(other)) continue;
          const int arm = ArmAtNode(ComponentMap[other], node);
          if (arm < 0) continue;
          Copy(other);
          arms_.push_back({other, arm});
        }
      }
      Entry& e = entries_[static_cast<std::size_t>(Copy(id))];
      e.source = source;
      e.feedHole = feedHole;
      e.armsBegin = armsBegin;
      e.armsEnd = arms_.size();
    } else if (kRotatingHoles.Has(c.Type)) {
      const int source = FindComponentNamedBy(c.Feature[9], nameScratch_);
      const int cavity = FindLinkedCavity(c);
      if (source != 0) Copy(source);
      if (cavity != 0) Copy(cavity);
      Entry& e = entries_[static_cast<std::size_t>(Copy(id))];
      e.source = source;
      e.cavity = cavity;
    } else if (kHubDiskWindage.Has(c.Type)) {
      const int linked = FindComponentNamedBy(c.Feature[7], nameScratch_);
      if (linked != 0) Copy(linked);
      entries_[static_cast<std::size_t>(Copy(id))].linked = linked;
    }
  }
}

const PassRecord& EquationPass::Record(int id) const {
  static const PassRecord kNone;
  const Entry* e = EntryOf(id);
  return e ? e->record : kNone;
}

int EquationPass::Link(int id, int Entry::*link) const {
  const Entry* e = EntryOf(id);
  return e ? e->*link : 0;
}

int EquationPass::SwirlSource(int id) const { return Link(id, &Entry::source); }
int EquationPass::LinkedCavity(int id) const { return Link(id, &Entry::cavity); }
int EquationPass::FeedHole(int id) const { return Link(id, &Entry::feedHole); }
int EquationPass::LinkedComponent(int id) const { return Link(id, &Entry::linked); }

EquationPass::Arms EquationPass::FeedArms(int id) const {
  const Entry* e = EntryOf(id);
  if (!e || e->armsBegin == e->armsEnd) return {nullptr, nullptr};
  return {arms_.data() + e->armsBegin, arms_.data() + e->armsEnd};
}

void ValidateModelReferences() {
  for (const Component& c : ComponentMap) {
    const ElementKindRow* kind = KindOfType(c.Type);
    if (kind && kind->Check) kind->Check(c);
  }
}
