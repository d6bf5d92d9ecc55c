// Numbering of the unknowns and rows of the main system, the count of its stored coefficients,
// the refusal of networks whose system cannot be square and complete, and the sparse storage.
//
// Unknowns and rows (1-based), NA arm unknowns, NN nodes:
//   1..NA            arm mass flows, components in id order, arms in order (rows: their equations)
//   NA+1..NA+NN      node total pressures (rows: node mass balances)
//   NA+NN+1..NA+2NN  node total temperatures (rows: node temperature equations)
//   above NA+2NN     area unknowns (rows: specified mass flows and pressures without a lent row)
#include <algorithm>
#include <string>
#include <vector>

#include "case/Timers.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

CsrSystem MainSystem;
CsrSystem SwirlSystem;

namespace {

bool IsSwitchedOff(const Component& c) { return c.IsBoundary && !c.Use; }

[[noreturn]] void Refuse(const std::string& cause) { throw FatalError("Mesh: " + cause, kStatusBadInput); }

void AllocateSystem(CsrSystem& s, int n, int nnz) {
  s.x.assign(static_cast<std::size_t>(n), 0.0);
  s.a.assign(static_cast<std::size_t>(nnz), 0.0);
  s.b.assign(static_cast<std::size_t>(n), 0.0);
  s.ja.assign(static_cast<std::size_t>(nnz), 0);
  s.ia.assign(static_cast<std::size_t>(n) + 1, 0);
}

void ClearSystem(CsrSystem& s) {
  std::fill(s.a.begin(), s.a.end(), 0.0);
  std::fill(s.b.begin(), s.b.end(), 0.0);
  std::fill(s.ia.begin(), s.ia.end(), 0);
  std::fill(s.ja.begin(), s.ja.end(), 0);
  std::fill(s.x.begin(), s.x.end(), 0.0);
}

// The element kind fixes the rows a component writes: a boundary has one arm and one row, every
// other element two arms and two rows; a code without a kind has no row layout.
void CheckComponentShape(const Component& c) {
  const std::string name = "component " + c.Name;
  const ElementKindRow* kind = KindOfType(c.Type);
  if (!kind) Refuse(name + " has type " + std::to_string(c.Type) + ", which has no element model");
  if (kind->NumArms == 1 && (c.NumArms != 1 || !c.IsBoundary))
    Refuse(name + " of type " + std::to_string(c.Type) + " must be a one-armed boundary");
  if (kind->NumArms == 2 && (c.NumArms != 2 || c.IsBoundary))
    Refuse(name + " of type " + std::to_string(c.Type) + " must have two arms");
  for (int j = 0; j < c.NumArms; ++j)
    if (!NodeMap.contains(c.ArmNodeIds[j]))
      Refuse("arm " + std::to_string(j + 1) + " of " + name + " names no existing node");
  if (c.NumArms == 2 && c.ArmNodeIds[0] == c.ArmNodeIds[1])
    Refuse(name + " has both arms on node " + NodeMap[c.ArmNodeIds[0]].Name);
  if (c.IsAreaUnknown && !kind->SolvesArea)
    Refuse(name + " solves its area but type " + std::to_string(c.Type) + " has no area unknown");
}

// The node balances are assembled from the node's component list and counted from NumConnected:
// both must name exactly the arms that end at the node, each component once, in ascending order.
void CheckNodeConnectivity(const std::vector<int>& armsAtNode) {
  for (const Node& n : NodeMap) {
    const auto& list = n.ConnectedComponents;
    bool ok = static_cast<int>(list.size()) == n.NumConnected && n.NumConnected == armsAtNode[n.Id];
    for (std::size_t i = 0; ok && i < list.size(); ++i) {
      ok = ComponentMap.contains(list[i]) && (i == 0 || list[i - 1] < list[i]);
      if (ok) {
        const Component& c = ComponentMap[list[i]];
        ok = false;
        for (int j = 0; j < c.NumArms; ++j) ok = ok || c.ArmNodeIds[j] == n.Id;
      }
    }
    if (!ok) Refuse("the component list of node " + n.Name + " does not match the component arms that end there");
  }
}

}  // namespace

void GenerateMesh() {
  StartTimer("GenerateMesh");
  Case.NumNodes = NodeMap.size();
  Case.NumComponents = ComponentMap.size();
  Case.LentBoundaryRows.clear();

  // Row owners: the component whose first arm has the row.
  std::vector<int> rowOwner(1, 0);
  int idx = 0;
  for (Component& c : ComponentMap) {
    c.ArmUnknownIndex = {-1, -1, -1};
    c.SpecifiedMFRow = -1;
    c.AreaUnknownIndex = -1;
    c.RowTakenByComponent = -1;
    c.RowTakenByNode = -1;
    for (int j = 0; j < c.NumArms; ++j) {
      ++idx;
      c.ArmUnknownIndex[j] = idx;
      rowOwner.push_back(j == 0 ? c.Id : 0);
      if (j == 0 && IsSwitchedOff(c)) Case.LentBoundaryRows.push_back(idx);
    }
  }
  const int numArmUnknowns = idx;
  const int numNodeUnknowns = 2 * Case.NumNodes;
  idx += numNodeUnknowns;

  // The row of the next specified mass flow (componentId) or pressure (nodeId; the other id is -1):
  // the next lent row while there is one, its owner noting who took it, else a row added below.
  std::size_t k = 0;
  auto takeRow = [&](int componentId, int nodeId) {
    if (k == Case.LentBoundaryRows.size()) return ++idx;
    const int row = Case.LentBoundaryRows[k++];
    Component& owner = ComponentMap[rowOwner[row]];
    owner.RowTakenByComponent = componentId;
    owner.RowTakenByNode = nodeId;
    return row;
  };
  int areas = 0;
  for (Component& c : ComponentMap) {
    if (c.HasSpecifiedMF) c.SpecifiedMFRow = takeRow(c.Id, -1);
    if (c.IsAreaUnknown) c.AreaUnknownIndex = numArmUnknowns + numNodeUnknowns + ++areas;
  }
  for (Node& n : NodeMap) n.SpecifiedPRow = n.HasSpecifiedP ? takeRow(-1, n.Id) : -1;

  Case.NumArmUnknowns = numArmUnknowns;
  Case.NumNodeUnknowns = numNodeUnknowns;
  Case.Dimension = idx;
  StopTimer("GenerateMesh");
}

void CheckSystemConsistency() {
  std::vector<int> armsAtNode(static_cast<std::size_t>(NodeMap.size()) + 1, 0);
  for (const Component& c : ComponentMap) {
    CheckComponentShape(c);
    for (int j = 0; j < c.NumArms; ++j) ++armsAtNode[c.ArmNodeIds[j]];
  }
  CheckNodeConnectivity(armsAtNode);

  for (const Component& c : ComponentMap)
    if (IsSwitchedOff(c) && c.RowTakenByComponent <= 0 && c.RowTakenByNode <= 0)
      Refuse("boundary " + c.Name + " is switched off but no specified mass flow or pressure takes its row");

  // Every row above the node rows needs an area unknown, in order: the k-th added row pairs with
  // the k-th area unknown.
  const int firstAdded = Case.NumArmUnknowns + Case.NumNodeUnknowns + 1;
  const int added = Case.Dimension - firstAdded + 1;
  int areas = 0;
  for (const Component& c : ComponentMap) {
    if (!c.IsAreaUnknown) continue;
    if (++areas > added)
      Refuse("component " + c.Name + " solves its area, but no specified mass flow or pressure is left to fix it");
  }
  if (areas == added) return;
  for (const Component& c : ComponentMap)
    if (c.HasSpecifiedMF && c.SpecifiedMFRow >= firstAdded + areas)
      Refuse("the specified mass flow of component " + c.Name +
             " has no switched-off boundary row and no area unknown to balance it");
  for (const Node& n : NodeMap)
    if (n.HasSpecifiedP && n.SpecifiedPRow >= firstAdded + areas)
      Refuse("the specified pressure of node " + n.Name +
             " has no switched-off boundary row and no area unknown to balance it");
}

void CalculateCompressedMatrixDim() {
  StartTimer("CalculateCompressedMatrixDim");
  int count = 0;
  for (const Component& c : ComponentMap) {
    // A switched-off boundary's row carries what took it, counted with that.
    if (!IsSwitchedOff(c)) count += ShapeOf(c.Type).Entries(c.IsAreaUnknown);
    if (c.HasSpecifiedMF) count += 1;
  }
  for (const Node& n : NodeMap) count += 1 + n.NumConnected + (n.HasSpecifiedP ? 1 : 0);
  Case.NumNonZeros = count;
  StopTimer("CalculateCompressedMatrixDim");
}

void CallocMatrixV() {
  StartTimer("CallocMatrixV");
  AllocateSystem(MainSystem, Case.Dimension, Case.NumNonZeros);
  if (Case.SolveSwirl) AllocateSystem(SwirlSystem, Case.NumNodes, Case.NumNodes);
  ClearMatrixV();
  PrepareAssemblyLayout();
  StopTimer("CallocMatrixV");
}

void ClearMatrixV() {
  ClearSystem(MainSystem);
  if (Case.SolveSwirl) ClearSystem(SwirlSystem);
}
