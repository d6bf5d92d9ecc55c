// Nodes and components from the entry records of a case, and the node connectivity that closes
// the reading.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/CaseParser.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

int CreateNodeByName(const std::string& name, CaseParser& parser) {
  return AddNodeFromRecord({name}, std::string(), parser);
}

// Names the parameter value at 0-based position k of the values a component entry gives.
std::string ValueName(const std::string& component, std::size_t k) {
  return "component " + component + ": value " + std::to_string(k + 1);
}

// The position among the given values of the text at position k of a simplified list expanded
// from `record`: the expansion of a record whose values are their own positions tells.
std::size_t GivenPosition(std::vector<std::string> record, std::size_t firstValue, int type, std::size_t k) {
  for (std::size_t i = firstValue; i < record.size(); ++i) record[i] = std::to_string(i - firstValue);
  return static_cast<std::size_t>(std::stoul(ExpandParameterList(std::move(record), type).at(k)));
}

[[noreturn]] void RefuseComponent(const std::string& name, const std::string& what) {
  throw FatalError("Mesh: component " + name + ": " + what, kStatusBadInput);
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

std::string HexByte(unsigned char byte) {
  const char* const digits = "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 15]};
}

// What of `name` the output files cannot carry: the results and history files write names between
// double quotes and their readers take '#' for the start of a label or comment, and a control
// character (0x00 to 0x1f, 0x7f) breaks their lines and columns. Empty when the name is fine.
std::string UncarriedCharacter(const std::string& name) {
  for (char ch : name) {
    if (ch == '"') return "a double quote";
    if (ch == '#') return "a '#'";
    if (IsControl(static_cast<unsigned char>(ch)))
      return "a control character (0x" + HexByte(static_cast<unsigned char>(ch)) + ")";
  }
  return std::string();
}

// The name as a message shows it: a control character as \xNN.
std::string Shown(const std::string& name) {
  std::string shown;
  for (char ch : name) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    shown += IsControl(byte) ? "\\x" + HexByte(byte) : std::string(1, ch);
  }
  return shown;
}

// Refuses a name the output files cannot carry; `record` and `whose` name it in the message
// ("node N1", ": its name").
void CheckName(const std::string& name, const std::string& record, const std::string& whose) {
  const std::string bad = UncarriedCharacter(name);
  if (!bad.empty())
    throw FatalError("Mesh: " + record + whose + " holds " + bad +
                         ", which the results and history files cannot carry: a name must not hold a double quote, "
                         "a '#' or a control character",
                     kStatusBadInput);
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
  CheckName(node.Name, "node " + Shown(node.Name), ": its name");
  if (record.size() > 1) {
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    for (std::size_t k = 1; k < record.size() && k <= 3; ++k)
      node.Coordinates[k - 1] =
          EvaluateField(record[k], parser, [&] { return "node " + node.Name + ": " + kAxes[k - 1]; });
    if (!pText.empty()) {
      node.HasSpecifiedP = true;
      node.SpecifiedP = EvaluateField(pText, parser, [&] { return "node " + node.Name + ": P"; });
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
  CheckName(c.Name, "component " + Shown(c.Name), ": its name");
  c.Type = record.size() > 1 ? LeadingInteger(record[1]) : 0;
  // What the type code is comes from the table of element kinds; a code without a model would
  // write no equation and leave the system singular.
  const ElementKindRow* kind = KindOfType(c.Type);
  if (!kind) RefuseComponent(c.Name, "type code " + std::to_string(c.Type) + " has no element model");
  const bool twoArms = kind->NumArms == 2;
  const std::size_t firstValue = twoArms ? 4 : 3;
  if (record.size() < firstValue) RefuseComponent(c.Name, "an arm node name is missing");

  for (std::size_t k = 2; k < firstValue; ++k)
    CheckName(record[k], "component " + c.Name,
              ": the node name " + Shown(record[k]) + " of arm " + std::to_string(k - 1));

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
    for (std::size_t k = 0; k < read; ++k)
      c.Feature[k] = EvaluateField(record[firstValue + k], parser, [&] { return ValueName(c.Name, k); });
    c.NumArms = 1;
    SetArmAreas(c, read);
  } else {
    // The value texts of the record itself, or the expanded list of a simplified entry.
    std::vector<std::string> expandedValues;
    const bool expanded = Case.SimplifiedInput && ExpandsSimplifiedInput(c.Type);
    if (expanded) expandedValues = ExpandParameterList(record, c.Type);
    const std::string* values = expanded ? expandedValues.data() : record.data() + firstValue;
    const std::size_t count = expanded ? expandedValues.size() : given;
    if (count > static_cast<std::size_t>(kMaxFeatures))
      RefuseComponent(c.Name, std::to_string(count) + " parameter values given, at most " +
                                  std::to_string(kMaxFeatures) + " are allowed");
    for (std::size_t k = 0; k < count; ++k)
      c.Feature[k] = EvaluateField(values[k], parser, [&] {
        return ValueName(c.Name, expanded ? GivenPosition(record, firstValue, c.Type, k) : k);
      });
    c.NumArms = 2;
    SetArmAreas(c, count);
  }

  c.IsBoundary = !twoArms;
  c.IsAreaUnknown = kind->SolvesArea;
  if (!mfText.empty()) {
    c.SpecifiedMF = EvaluateField(mfText, parser, [&] { return "component " + c.Name + ": MF"; });
    c.HasSpecifiedMF = true;
  }
  if (!useText.empty()) {
    const double use = EvaluateField(useText, parser, [&] { return "component " + c.Name + ": Use"; });
    if (std::trunc(use) <= 0.0 && c.IsBoundary) c.Use = false;
  }

  Case.ComponentNameToId[c.Name] = c.Id;
  NodeMap[id1].NumConnected += 1;
  if (twoArms) NodeMap[id2].NumConnected += 1;
  ComponentMap.Append(std::move(c));
  Case.NumComponents += 1;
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
