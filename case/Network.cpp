// Nodes and components from the entry records of a case, the name lookups, and the node
// connectivity that closes the reading.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/CaseParser.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int CreateNodeByName(const std::string& name, CaseParser& parser) {
  return AddNodeFromRecord({name}, std::string(), parser);
}

bool InRange(int type, int first, int last) { return type >= first && type <= last; }

// Arm areas of a two-armed element from its parameters: the duct-like kinds carry one area per
// arm in F[0] and F[1]; the rotor-stator kinds 151 to 154 the annulus π·|r2² − r1²| (m², radii
// F[2], F[1] in m), which also replaces F[0]; most others one area F[0] for both arms.
void SetArmAreas(Component& c) {
  const int t = c.Type;
  std::array<double, kMaxFeatures>& F = c.Feature;
  if (InRange(t, 101, 114) || InRange(t, 181, 190)) {
    c.A[0] = F[0];
    c.A[1] = F[1];
  } else if (InRange(t, 151, 154)) {
    const double area = kPi * std::fabs(F[2] * F[2] - F[1] * F[1]);
    F[0] = area;
    c.A[0] = area;
    c.A[1] = area;
  } else if (InRange(t, 11, 21) || InRange(t, 121, 129) || InRange(t, 131, 136) || InRange(t, 140, 145) ||
             InRange(t, 156, 159) || InRange(t, 162, 164) || InRange(t, 171, 179) || t == 201) {
    c.A[0] = F[0];
    c.A[1] = F[0];
  }
}

[[noreturn]] void RefuseComponent(const std::string& name, const std::string& what) {
  throw FatalError("Mesh: component " + name + ": " + what, kStatusBadInput);
}

}  // namespace

// Read as the C library reads an integer, except that values past the int range saturate.
int LeadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int AddNodeFromRecord(const std::vector<std::string>& record, const std::string& pText, CaseParser& parser) {
  Node node;
  node.Id = NodeMap.size() + 1;
  node.Name = record.at(0);
  if (record.size() > 1) {
    for (std::size_t k = 1; k < record.size() && k <= 3; ++k)
      node.Coordinates[k - 1] = EvaluateNumberOrExpression(record[k], parser);
    if (!pText.empty()) {
      node.HasSpecifiedP = true;
      node.SpecifiedP = EvaluateNumberOrExpression(pText, parser);
    }
  }
  const int id = node.Id;
  Case.NodeNameToId[node.Name] = id;
  NodeMap.Append(std::move(node));
  Case.NumNodes += 1;
  return id;
}

void BuildComponentFromJson(const std::vector<std::string>& record, const std::string& mfText,
                            const std::string& useText, CaseParser& parser) {
  Component c = InitComponent();
  c.Id = ComponentMap.size() + 1;
  c.Name = record.at(0);
  c.Type = record.size() > 1 ? LeadingInteger(record[1]) : 0;
  const bool twoArms = c.Type > 10;
  const std::size_t firstValue = twoArms ? 4 : 3;
  if (record.size() < firstValue) RefuseComponent(c.Name, "an arm node name is missing");

  // A node that no node entry declared is made from its name. The second arm is looked up only
  // after the first arm's node exists, so both arms on one new node find that one node.
  int id1 = FindNodeIndexByName(record[2]);
  if (id1 == 0) id1 = CreateNodeByName(record[2], parser);
  int id2 = 0;
  if (twoArms) {
    id2 = FindNodeIndexByName(record[3]);
    if (id2 == 0) id2 = CreateNodeByName(record[3], parser);
  }

  Case.NodeComponentNames[record[2]].push_back(c.Name);
  if (twoArms) Case.NodeComponentNames[record[3]].push_back(c.Name);
  c.ArmNodes[0] = record[2];
  c.ArmNodeIds[0] = id1;
  if (twoArms) {
    c.ArmNodes[1] = record[3];
    c.ArmNodeIds[1] = id2;
  }

  const std::size_t given = record.size() - firstValue;
  if (!twoArms) {
    // Boundary: values 0 and 1 always, the arm area as value 2 and value 3 when given.
    if (given < 2)
      RefuseComponent(c.Name, "type " + std::to_string(c.Type) + " needs at least 2 parameter values, " +
                                  std::to_string(given) + " given");
    const std::size_t read = std::min<std::size_t>(given, 4);
    for (std::size_t k = 0; k < read; ++k) c.Feature[k] = EvaluateNumberOrExpression(record[firstValue + k], parser);
    if (read > 2) c.A[0] = c.Feature[2];
    c.NumArms = 1;
  } else {
    // The value texts of the record itself, or the expanded list of a simplified entry.
    std::vector<std::string> expanded;
    const bool simplified = Case.SimplifiedInput && InRange(c.Type, 101, 199);
    if (simplified) expanded = ExpandParameterList(record, c.Type);
    const std::string* values = simplified ? expanded.data() : record.data() + firstValue;
    const std::size_t count = simplified ? expanded.size() : given;
    if (count > static_cast<std::size_t>(kMaxFeatures))
      RefuseComponent(c.Name, std::to_string(count) + " parameter values given, at most " +
                                  std::to_string(kMaxFeatures) + " are allowed");
    for (std::size_t k = 0; k < count; ++k) c.Feature[k] = EvaluateNumberOrExpression(values[k], parser);
    c.NumArms = 2;
    SetArmAreas(c);
  }

  c.IsBoundary = !twoArms;
  c.IsAreaUnknown = c.Type == 21;
  if (!mfText.empty()) {
    c.SpecifiedMF = EvaluateNumberOrExpression(mfText, parser);
    c.HasSpecifiedMF = true;
  }
  if (!useText.empty()) {
    const double use = EvaluateNumberOrExpression(useText, parser);
    if (std::trunc(use) <= 0.0 && c.Type < 10) c.Use = false;
  }

  Case.ComponentNameToId[c.Name] = c.Id;
  NodeMap[id1].NumConnected += 1;
  if (twoArms) NodeMap[id2].NumConnected += 1;
  ComponentMap.Append(std::move(c));
  Case.NumComponents += 1;
}

int FindNodeIndexByName(const std::string& name) {
  const auto found = Case.NodeNameToId.find(name);
  return found == Case.NodeNameToId.end() ? 0 : found->second;
}

int FindComponentIndexByName(const std::string& name) {
  const auto found = Case.ComponentNameToId.find(name);
  return found == Case.ComponentNameToId.end() ? 0 : found->second;
}

void BuildNodeConnectivity() {
  for (Node& node : NodeMap) {
    node.ConnectedComponents.clear();
    node.IsBoundaryNode = false;
    const auto names = Case.NodeComponentNames.find(node.Name);
    if (names == Case.NodeComponentNames.end()) continue;
    for (const std::string& componentName : names->second) {
      const int id = FindComponentIndexByName(componentName);
      if (id != 0) node.ConnectedComponents.push_back(id);
    }
    std::sort(node.ConnectedComponents.begin(), node.ConnectedComponents.end());
  }
  for (const Component& c : ComponentMap)
    if (c.IsBoundary && NodeMap.contains(c.ArmNodeIds[0])) NodeMap[c.ArmNodeIds[0]].IsBoundaryNode = true;
}
