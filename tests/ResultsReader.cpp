/*
 * Reads what a finished run wrote into plain maps keyed by names: the line-based results file, and
 * the JSON case and restart files through rapidjson. ParseResults depends on each value sitting on
 * its own line and on a Name line coming before the values it owns. ReadCaseArmNodes and
 * MaxRelativeNodeImbalance join the case's arm nodes with those results to measure node mass
 * balance. ReadRestartValues keeps every value as its written string, so tests can compare the
 * exact text.
 */
#include "ResultsReader.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "case/Case.h"
#include "case/Json.h"
#include "records/Records.h"

namespace {

// A value line: "KEY":"VALUE",#label   or   "KEY":"VALUE"#label
bool ParseValueLine(const std::string& line, std::string& key, std::string& value) {
  // Five characters is the shortest line of this shape, an empty key and value: "":"".
  if (line.size() < 5 || line[0] != '"') return false;
  const std::size_t keyEnd = line.find('"', 1);
  // The value must be quoted and follow the key directly, so a line with an unquoted value is not
  // a value line.
  if (keyEnd == std::string::npos || line.compare(keyEnd, 3, "\":\"") != 0) return false;
  const std::size_t valueEnd = line.find('"', keyEnd + 3);
  if (valueEnd == std::string::npos) return false;
  key = line.substr(1, keyEnd - 1);
  // The value ends at the next quote; any trailing comma and #label are dropped.
  value = line.substr(keyEnd + 3, valueEnd - keyEnd - 3);
  return true;
}

}  // namespace

ResultsFile ParseResults(const std::string& text) {
  ResultsFile r;
  std::istringstream in(text);
  std::string line, key, value;
  enum { kNone, kNodes, kComponents } section = kNone;
  std::string current;
  while (std::getline(in, line)) {
    // Section headers must match the whole line exactly; lines that are neither headers nor value
    // lines are skipped.
    if (line == "\"Nodes\":{") section = kNodes;
    else if (line == "\"Components\":{") section = kComponents;
    else if (ParseValueLine(line, key, value)) {
      // A Name line sets the owner of all following values until the next Name; only component
      // names are recorded in order.
      if (key == "Name") {
        current = value;
        if (section == kComponents) r.componentOrder.push_back(value);
      } else if (key == "Type") {
        // Types of nodes and components share one map, keyed by name alone.
        r.types[current] = std::stoi(value);
      } else if (section == kNodes) {
        // std::stod throws on a value that does not start with a number.
        r.nodes[current][key] = std::stod(value);
      } else if (section == kComponents) {
        r.components[current][key] = std::stod(value);
      } else {
        // A value line before any section header has no owner, so it is refused.
        throw std::runtime_error("value outside a section: " + line);
      }
    }
  }
  return r;
}

std::map<std::string, std::vector<std::string>> ReadCaseArmNodes(const std::string& casePath) {
  const std::string text = ReadFileStripComments(casePath.c_str());
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  if (!doc.IsObject()) throw std::runtime_error("not a JSON case: " + casePath);
  std::map<std::string, std::vector<std::string>> arms;
  // The case must have Components.Component as an array; the lookups assume it is there.
  const rapidjson::Value& list = doc["Components"]["Component"];
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    const rapidjson::Value& c = list[i];
    // Type is written as a string in the case; codes above 10 have a second arm node, the rest
    // only one.
    const int type = std::atoi(c["Type"].GetString());
    std::vector<std::string> nodes{c["ArmNodes"][0].GetString()};
    if (type > 10) nodes.push_back(c["ArmNodes"][1].GetString());
    arms[c["Name"].GetString()] = nodes;
  }
  return arms;
}

double MaxRelativeNodeImbalance(const ResultsFile& results,
                                const std::map<std::string, std::vector<std::string>>& armNodes) {
  std::map<std::string, double> sum, largest;
  for (const auto& entry : armNodes) {
    const auto found = results.components.find(entry.first);
    if (found == results.components.end()) throw std::runtime_error("no results for " + entry.first);
    for (std::size_t j = 0; j < entry.second.size(); ++j) {
      // Arm j's flow is the key "M<j+1>"; at() throws std::out_of_range when a component lacks it.
      const double mf = found->second.at("M" + std::to_string(j + 1));
      sum[entry.second[j]] += mf;
      largest[entry.second[j]] = std::max(largest[entry.second[j]], std::fabs(mf));
    }
  }
  double worst = 0.0;
  for (const auto& s : sum)
    if (largest[s.first] > 0.0) worst = std::max(worst, std::fabs(s.second) / largest[s.first]);
  return worst;
}

std::map<std::string, std::string> ReadRestartValues(const std::string& path) {
  rapidjson::Document doc;
  doc.Parse(ReadFileStripComments(path.c_str()).c_str());
  std::map<std::string, std::string> values;
  if (!doc.IsObject()) return values;
  // Every member of each arm object is stored, ArmID itself included, and GetString requires all
  // of them to be strings.
  for (const rapidjson::Value& c : doc["Components"].GetArray()) {
    const std::string name = c["Name"].GetString();
    for (const rapidjson::Value& arm : c["Arms"].GetArray())
      for (const auto& m : arm.GetObject())
        values[name + "/" + arm["ArmID"].GetString() + "/" + m.name.GetString()] = m.value.GetString();
  }
  // Node members are keyed "node/key", the node's own Name member included.
  for (const rapidjson::Value& n : doc["Nodes"].GetArray())
    for (const auto& m : n.GetObject())
      values[std::string(n["Name"].GetString()) + "/" + m.name.GetString()] = m.value.GetString();
  return values;
}
