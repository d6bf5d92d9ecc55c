// The network's records and the case-wide state: global, one per process, at their defaults.
#include "case/Case.h"

IdMap<Component> ComponentMap;
IdMap<Node> NodeMap;
IdMap<Material> MaterialMap;
CaseData Case;
SolverSettings Settings;
std::array<double, 3> RelaxFactor{};
std::array<double, 3> EffectiveRelaxFactor{};
std::array<double, 3> ConvergenceData{};

void FailCheck(const char* source, const std::string& expression) {
  throw FatalError(std::string(source) + ": check failed: " + expression, kStatusBadInput);
}

Component InitComponent() {
  Component c;  // every array zero, every index -1, Use true
  c.HasSW = Case.SolveSwirl;
  return c;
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
}
