// Reads back what a run wrote, for whole-case tests: the results file in output format 2, the
// restart file and the arm nodes of a JSON case, and checks the mass balance of every node.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ResultsFile {
  // node name -> key ("TP", "TT", "SW") -> value
  std::map<std::string, std::map<std::string, double>> nodes;
  // component name -> key ("AA1", "M1", "TP2", ...) -> value
  std::map<std::string, std::map<std::string, double>> components;
  std::map<std::string, int> types;
  std::vector<std::string> componentOrder;
};

// Parses the text of a results file in output format 2; throws std::runtime_error on a line it
// does not understand.
ResultsFile ParseResults(const std::string& text);

// Component name -> arm node names, read from a JSON case file.
std::map<std::string, std::vector<std::string>> ReadCaseArmNodes(const std::string& casePath);

// Every value of a restart file as written (six decimals), by "component/arm/key" (arm 1-based)
// and "node/key"; empty when the file is not JSON.
std::map<std::string, std::string> ReadRestartValues(const std::string& path);

// The largest mass imbalance of a node, |Σ MF of the arms that end there|, relative to the largest
// arm flow at that node (0 for a node without flow). Every arm's MF is positive into its node.
double MaxRelativeNodeImbalance(const ResultsFile& results,
                                const std::map<std::string, std::vector<std::string>>& armNodes);
