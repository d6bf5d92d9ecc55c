// Small networks written as JSON cases and solved in-process: the case text from a list of nodes
// and components, and what the last convergence test of the run saw (node states and balances,
// every component's arm flows).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "records/Records.h"

// One component of a case: name, type code, arm nodes and its parameter values Feature[0..].
struct Part {
  std::string name;
  int type = 0;
  std::vector<std::string> nodes;
  std::vector<double> features;
};

// The controls of a small case: the start of the initial field (mass flow on every arm and total
// temperature), the relative tolerances, the relaxation factors, the iteration limit and the
// simulation type.
struct SmallCaseControls {
  double startFlow = 1e-5;
  double startT = 400.0;
  double tolerance = 1e-9;
  double relax = 0.5;
  int maxIter = 500;
  const char* simulationType = "CompressibleSteady";
};

// `v` written so that it reads back as the same double.
std::string ExactNumber(double v);

// A JSON case of the given nodes and components at 6000 rpm (speed index 1), of the gas "Air" of
// kSmallNetworkAir.
std::string SmallCaseText(const std::vector<std::string>& nodes, const std::vector<Part>& parts,
                          const SmallCaseControls& controls = {});

// The material file of those cases: air with a density of 1.2 kg/m³.
extern const char* const kSmallNetworkAir;

// What the last convergence test of a run saw: every node's total pressure, temperature and mass
// imbalance |Σ m| over Σ |m| of the arms that meet there, and every component's arm mass flows
// and areas.
struct NodeState {
  double TP = 0.0;
  double TT = 0.0;
  double imbalance = 0.0;
  double excess = 0.0;  // |Σ m| (kg/s)
  double scale = 0.0;   // Σ |m| (kg/s)
};
struct RunState {
  std::map<std::string, NodeState> nodes;
  std::map<std::string, std::array<double, kMaxArms>> flows;
  std::map<std::string, std::array<double, kMaxArms>> areas;
};

struct SolvedCase {
  int status = -1;
  std::string out;  // the console, standard output and error together
  RunState state;
};

// Solves the JSON case `name` of folder `dir` in-process.
SolvedCase SolveSmallCaseIn(const std::string& dir, const std::string& name);
// Writes `text` and the air of kSmallNetworkAir as a case of a new folder and solves it in-process.
SolvedCase SolveSmallCase(const std::string& text);

// The console lines before the end-of-run line: the quantities that did not settle.
std::string RunEnding(const std::string& out);
