// The network's records and the case-wide state: global, one per process, at their defaults;
// the name lookups and the number text of the messages.
#include <cstdio>

#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Histories.h"
#include "records/Records.h"

IdMap<Component> ComponentMap;
IdMap<Node> NodeMap;
IdMap<Material> MaterialMap;
CaseData Case;
SolverSettings Settings;
std::array<double, 3> RelaxFactor{};
std::array<double, 3> EffectiveRelaxFactor{};
std::array<double, 3> ConvergenceData{};
IterationHistories Histories;

// Grows all four histories together, using PHistory's length as the count, so Extend(3) on empty
// histories adds three blocks to each. Blocks are sized from the maps at the moment they are
// added, so earlier blocks keep their older size.
void IterationHistories::Extend(int iter) {
  const std::size_t components = static_cast<std::size_t>(ComponentMap.size());
  const std::size_t nodes = static_cast<std::size_t>(NodeMap.size());
  while (static_cast<int>(PHistory.size()) < iter) {
    MFHistory.emplace_back(components, 0.0);
    MAHistory.emplace_back(components, 0.0);
    SPHistory.emplace_back(components, 0.0);
    PHistory.emplace_back(nodes, 0.0);
  }
}

// Assigning a fresh object drops the blocks and their capacity, not just their contents.
void IterationHistories::clear() { *this = IterationHistories(); }

double IterationHistories::Get(const std::vector<std::vector<double>>& history, int iter, int id) {
  // Any iteration or id outside the recorded blocks reads as 0. For example, id 6 in a block sized
  // for 5 components returns 0.
  if (iter < 1 || iter > static_cast<int>(history.size())) return 0.0;
  const std::vector<double>& block = history[static_cast<std::size_t>(iter) - 1];
  return id >= 1 && id <= static_cast<int>(block.size()) ? block[static_cast<std::size_t>(id) - 1] : 0.0;
}

void FailCheck(const char* source, const std::string& expression) {
  throw FatalError(std::string(source) + ": check failed: " + expression, kStatusBadInput);
}

Component InitComponent() {
  Component c;  // every array zero, every index -1, Use true
  // HasSW follows SolveSwirl at creation only; changing SolveSwirl later leaves existing
  // components as they are.
  c.HasSW = Case.SolveSwirl;
  return c;
}

int ArmAtNode(const Component& c, int nodeId) {
  // The loop is bounded by kMaxArms as well as NumArms, so an oversized NumArms never indexes past
  // the arrays.
  for (int j = 0; j < c.NumArms && j < kMaxArms; ++j)
    if (c.ArmNodeIds[static_cast<std::size_t>(j)] == nodeId) return j;
  return -1;
}

void ResetCaseState() {
  ComponentMap.clear();
  NodeMap.clear();
  MaterialMap.clear();
  Case = CaseData();
  Settings = SolverSettings();
  RelaxFactor = {};
  EffectiveRelaxFactor = {};
  ConvergenceData = {};
  Histories.clear();
}

int FindNodeIndexByName(const std::string& name) {
  const auto found = Case.NodeNameToId.find(name);
  // Zero can mean "not found" because record ids start at 1.
  return found == Case.NodeNameToId.end() ? 0 : found->second;
}

int FindComponentIndexByName(const std::string& name) {
  const auto found = Case.ComponentNameToId.find(name);
  return found == Case.ComponentNameToId.end() ? 0 : found->second;
}

std::string NumberText(double value) {
  char text[32];
  // %g keeps six significant digits, so 0.0000001 prints as 1e-07.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
