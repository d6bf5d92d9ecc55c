/*
 * Builds test networks straight into the global NodeMap, ComponentMap and Case tables, keeping
 * ids, name maps and counts in step with each append. A component's arm nodes are looked up by
 * name and created on the fly when unseen, and each arm registers the component on its node.
 * RefusalAfterReading runs the checks that follow reading on whatever has been built so far and
 * turns a thrown FatalError into a Refusal value.
 */
#include "NetworkBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

Material TestAir() { return Material{"Air", 0.025, 1004.5, 1.0, 1.4, 0.7, 287.0, 273.15, 1.82e-5}; }

void UseGas(const Material& gas) { Settings.CurrentMaterial = gas; }

int AddTestNode(const std::string& name, double TP, double TT) {
  Node n;
  // Ids are one more than the size before the append, so they start at 1 and follow insertion
  // order.
  n.Id = NodeMap.size() + 1;
  n.Name = name;
  n.TP = TP;
  n.TT = TT;
  NodeMap.Append(n);
  Case.NodeNameToId[name] = n.Id;
  Case.NumNodes = NodeMap.size();
  return n.Id;
}

int AddTestComponent(const std::string& name, int type, std::initializer_list<std::string> nodes,
                     std::initializer_list<double> features) {
  Component c = InitComponent();
  c.Id = ComponentMap.size() + 1;
  c.Name = name;
  c.Type = type;
  const ElementKindRow* kind = KindOfType(type);
  c.NumArms = ElementArms(type);
  c.IsBoundary = c.NumArms == 1;
  // An unknown type gives a null row, which leaves the area marked as known.
  c.IsAreaUnknown = kind && kind->SolvesArea;
  // The check runs before any node is created or anything is appended, so a wrong count leaves
  // every table untouched.
  if (static_cast<int>(nodes.size()) != c.NumArms) throw std::invalid_argument("wrong number of arm nodes");
  int j = 0;
  for (const std::string& nodeName : nodes) {
    auto it = Case.NodeNameToId.find(nodeName);
    // A node met here for the first time is created with total pressure and temperature 0.
    const int nodeId = it == Case.NodeNameToId.end() ? AddTestNode(nodeName) : it->second;
    c.ArmNodes[j] = nodeName;
    c.ArmNodeIds[j] = nodeId;
    Node& n = NodeMap[nodeId];
    n.ConnectedComponents.push_back(c.Id);
    std::sort(n.ConnectedComponents.begin(), n.ConnectedComponents.end());
    n.NumConnected += 1;
    // Only arm 0 of a one-arm component marks its node as a boundary node.
    if (j == 0 && c.IsBoundary) n.IsBoundaryNode = true;
    ++j;
  }
  int k = 0;
  // Values fill Feature from index 0; later slots keep what InitComponent set.
  for (double v : features) c.Feature[k++] = v;
  ComponentMap.Append(c);
  Case.ComponentNameToId[name] = c.Id;
  Case.NumComponents = ComponentMap.size();
  return c.Id;
}

void CopyNodeStateToArms(Component& c) {
  for (int j = 0; j < c.NumArms; ++j) {
    c.TP[j] = NodeMap[c.ArmNodeIds[j]].TP;
    c.TT[j] = NodeMap[c.ArmNodeIds[j]].TT;
  }
}

Refusal RefusalAfterReading(const Component& c) {
  try {
    ValidateModelReferences();
    return {};
  } catch (const FatalError& e) {
    const std::string message = e.what();
    const std::string name = "Component " + c.Name + " (type " + std::to_string(c.Type) + "): ";
    // rfind(name, 0) == 0 is a starts-with test, so namesComponent needs both the bad-input status
    // and the exact "Component <name> (type <code>): " prefix.
    return {true, e.Status() == kStatusBadInput && message.rfind(name, 0) == 0, message};
  }
}
