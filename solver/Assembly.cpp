// Assembly of the Newton system df·Δx = f of the whole network in 1-based compressed row storage,
// rows in ascending order (each record's rows written at the positions the fixed pattern gives
// them, records side by side in parallel passes), and of the node swirl system.
//
// Component rows: the coefficients that the row shape of the component's kind places
// (models/ElementKinds.h), a switched-off boundary's row the one entry of what took it.
//
// Node rows: mass balance Σ Δm_k = −Σ m_k over the arms k ending at the node (m > 0 flows into
// it); temperature −1004·Σ m_k·ΔT = −1004·Σ m_k·(T_k − T) over the inflowing arms, so that the
// increment brings T to the inflow-weighted mean of the arm temperatures.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>
#include <vector>

#include "case/Timers.h"
#include "models/ElementKinds.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// Fixed weight of the temperature rows; it cancels in the solution.
constexpr double kTemperatureRowFactor = 1004.0;

// Writes consecutive rows of one system from a given storage position.
class RowWriter {
 public:
  RowWriter(CsrSystem& s, int position) : s_(s), p_(position) {}
  void BeginRow(int row) { s_.ia[row - 1] = p_ + 1; }
  // Places (column, value) in the current row and returns its storage position.
  int Place(int column, double value) {
    s_.ja[p_] = column;
    s_.a[p_] = value;
    return p_++;
  }
  int Position() const { return p_; }

 private:
  CsrSystem& s_;
  int p_;
};

// Where the rows of each record start in the storage of the main system. The pattern is fixed
// for the run, so the positions are counted once and the rows of different records are then
// written side by side in parallel passes; the storage is the same as writing the rows one after
// the other in ascending order.
struct AssemblyLayout {
  int dimension = -1, nonZeros = -1, components = -1, nodes = -1;
  std::vector<int> componentStart;  // first entry of the rows of component id (index id − 1)
  std::vector<int> nodeStart;       // first entry of the mass-balance row of node id
  int temperatureStart = 0;         // first entry of the temperature rows (one entry each)
  int addedStart = 0;               // first entry of the added rows
  std::vector<unsigned char> noInflow;  // nodes whose temperature row had no inflowing arm
  std::vector<unsigned char> freeDownstream;  // components choked into a node held by no row
  std::vector<unsigned char> rowTaken;        // components whose row is their choke-point row
  std::vector<int> pendingNodes;              // nodes to look at for a pressure in no row
};

AssemblyLayout layout;

// Entries of the rows of one component, as PlaceComponentRows places them: its kind's shape, or
// the one entry of what took the row of a switched-off boundary.
int ComponentEntries(const Component& c) {
  if (IsSwitchedOffBoundary(c)) return c.RowTakenByComponent > 0 || c.RowTakenByNode > 0 ? 1 : 0;
  return ShapeOf(c.Type).Entries(c.IsAreaUnknown);
}

bool LayoutIsCurrent() {
  return layout.dimension == Case.Dimension && layout.nonZeros == Case.NumNonZeros &&
         layout.components == Case.NumComponents && layout.nodes == Case.NumNodes;
}

// The first arm of a component of node n's list that ends at n; the numbering check makes every
// listed component reach its node, and arm 0 keeps the storage valid if one did not.
int ListedArm(const Component& c, int n) {
  const int k = ArmAtNode(c, n);
  return k < 0 ? 0 : k;
}

void WriteName(const std::string& name) { std::fwrite(name.data(), 1, name.size(), stdout); }

// Row `row` of component c as its kind's shape places it, in column order: the own arm flows,
// the node pressures by ascending node id, the arm-1 area where c solves it.
void PlaceShapeRow(RowWriter& w, const Component& c, const RowShape& shape, int row) {
  const auto place = [&](ShapeColumn column, int unknown) {
    if (shape.Places(row, column)) w.Place(unknown, c.df[CoefficientOf(row, column)]);
  };
  const int NA = Case.NumArmUnknowns;
  const int r = c.ArmUnknownIndex[0] + row;
  w.BeginRow(r);
  place(ShapeColumn::ArmFlow1, c.ArmUnknownIndex[0]);
  place(ShapeColumn::ArmFlow2, c.ArmUnknownIndex[1]);
  if (c.NumArms < 2 || c.ArmNodeIds[0] < c.ArmNodeIds[1]) {
    place(ShapeColumn::Node1Pressure, NA + c.ArmNodeIds[0]);
    place(ShapeColumn::Node2Pressure, NA + c.ArmNodeIds[1]);
  } else {
    place(ShapeColumn::Node2Pressure, NA + c.ArmNodeIds[1]);
    place(ShapeColumn::Node1Pressure, NA + c.ArmNodeIds[0]);
  }
  if (c.IsAreaUnknown) place(ShapeColumn::ArmArea, c.AreaUnknownIndex);
  MainSystem.b[r - 1] = c.f[row];
}

void PlaceComponentRows(int id) {
  const Component& c = ComponentMap[id];
  RowWriter w(MainSystem, layout.componentStart[id - 1]);
  if (IsSwitchedOffBoundary(c)) {
    // A switched-off boundary carries the equation that took its row, if any.
    const int r = c.ArmUnknownIndex[0];
    std::vector<double>& b = MainSystem.b;
    w.BeginRow(r);
    if (c.RowTakenByComponent > 0) {
      const Component& j = ComponentMap[c.RowTakenByComponent];
      w.Place(j.ArmUnknownIndex[0], 1.0);
      b[r - 1] = -(j.MF[0] - j.SpecifiedMF);
    } else if (c.RowTakenByNode > 0) {
      const Node& n = NodeMap[c.RowTakenByNode];
      w.Place(Case.NumArmUnknowns + n.Id, 1.0);
      b[r - 1] = -(n.TP - n.SpecifiedP);
    } else {
      b[r - 1] = 0.0;
    }
    return;
  }
  // Every coefficient that the shape leaves out is zero; checked in the debug build only, as it
  // runs for every component in every iteration.
  assert(CoefficientOutsideShape(c) < 0 && "a model wrote a coefficient outside its kind's row shape");
  const RowShape& shape = ShapeOf(c.Type);
  for (int row = 0; row < shape.NumRows; ++row) PlaceShapeRow(w, c, shape, row);
}

// The mass balance and the temperature row of one node.
void PlaceNodeRows(int id) {
  const Node& n = NodeMap[id];
  CsrSystem& s = MainSystem;
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes;
  const int row = NA + id;
  RowWriter w(s, layout.nodeStart[id - 1]);
  w.BeginRow(row);
  double rhs = 0.0;
  for (int cid : n.ConnectedComponents) {
    const Component& c = ComponentMap[cid];
    const int k = ListedArm(c, id);
    w.Place(c.ArmUnknownIndex[k], 1.0);
    rhs -= c.MF[k];
  }
  s.b[row - 1] = rhs;

  const int temperatureRow = NA + NN + id;
  RowWriter t(s, layout.temperatureStart + id - 1);
  t.BeginRow(temperatureRow);
  const int p = t.Place(temperatureRow, 0.0);
  double diagonal = 0.0, temperatureRhs = 0.0, inflow = 0.0;
  for (int cid : n.ConnectedComponents) {
    const Component& c = ComponentMap[cid];
    const int k = ListedArm(c, id);
    if (c.MF[k] > 0.0) {
      inflow += c.MF[k];
      diagonal += -kTemperatureRowFactor * c.MF[k];
      temperatureRhs += -kTemperatureRowFactor * c.MF[k] * (c.TT[k] - n.TT);
    }
  }
  layout.noInflow[id - 1] = inflow == 0.0;
  if (inflow == 0.0) {
    diagonal = 0.0;
    temperatureRhs = 0.0;
  }
  s.a[p] = diagonal;
  s.b[temperatureRow - 1] = temperatureRhs;
}

// Whether node n's pressure stands in a row of the assembled system: its specified-pressure row
// (added or lent), or the row of a component at n with a coefficient for it. Only those rows
// hold a node pressure; a choke-point row taken for another node holds that node's pressure, not
// n's.
bool PressureStandsInARow(const Node& n) {
  if (n.HasSpecifiedP) return true;
  const CsrSystem& s = MainSystem;
  const int column = Case.NumArmUnknowns + n.Id;
  for (int cid : n.ConnectedComponents) {
    const Component& c = ComponentMap[cid];
    if (layout.rowTaken[cid - 1] && c.ArmNodeIds[c.ChokedDownstreamArm] != n.Id) continue;
    const int row = c.ArmUnknownIndex[0];
    for (int p = s.ia[row - 1] - 1; p < s.ia[row] - 1; ++p)
      if (s.ja[p] == column && s.a[p] != 0.0) return true;
  }
  return false;
}

// A node pressure that stands in no row leaves the system singular. Its flows are then all fixed,
// by prescribed boundaries and by choked orifice laws, which hold no term in their downstream
// pressure; where such flows cannot balance, the answer lies on the unchoked side. The choked laws
// that deliver into that node take their choke-point row, in which its pressure stands, and the
// node is named on the console. Such a row then holds that node's pressure in place of the
// upstream one that the choked law held, so an upstream node that stood in that row alone is
// taken in its turn (a chain of choked laws fed by a prescribed flow). Only the downstream nodes
// of choked laws can be such nodes; a parallel pass over the placed rows finds the first ones, so
// the common case without any costs one pass. Returns their number.
int WriteChokePointRowsAtFreePressures() {
  // No row is taken yet: the pass reads these marks of other components, so they are cleared
  // before it, not in it.
  std::fill(layout.rowTaken.begin(), layout.rowTaken.end(), 0);
  ParallelFor(Case.NumComponents, [](int id) {
    const Component& c = ComponentMap[id];
    layout.freeDownstream[id - 1] =
        c.ChokedDownstreamArm >= 0 && !PressureStandsInARow(NodeMap[c.ArmNodeIds[c.ChokedDownstreamArm]]);
  });
  int nodes = 0;
  std::vector<int>& pending = layout.pendingNodes;
  for (int id = 1; id <= Case.NumComponents; ++id) {
    if (!layout.freeDownstream[id - 1]) continue;
    const Component& choked = ComponentMap[id];
    pending.assign(1, choked.ArmNodeIds[choked.ChokedDownstreamArm]);
    while (!pending.empty()) {
      const Node& n = NodeMap[pending.back()];
      pending.pop_back();
      if (PressureStandsInARow(n)) continue;  // taken before, or held by a row of its own
      bool taken = false;
      for (int cid : n.ConnectedComponents) {
        Component& c = ComponentMap[cid];
        if (layout.rowTaken[cid - 1] || !TakeChokePointRow(c, n.Id)) continue;
        layout.rowTaken[cid - 1] = 1;
        PlaceComponentRows(cid);
        pending.push_back(c.ArmNodeIds[1 - c.ChokedDownstreamArm]);
        taken = true;
      }
      if (!taken) continue;
      ++nodes;
      std::fputs("Node ", stdout);
      WriteName(n.Name);
      std::fputs(" Choked Inflow\n", stdout);
    }
  }
  return nodes;
}

int nodesWithChokedInflow = 0;

}  // namespace

bool IsSwitchedOffBoundary(const Component& c) { return IsBoundaryType(c.Type) && c.IsBoundary && !c.Use; }

void PrepareAssemblyLayout() {
  layout.componentStart.resize(static_cast<std::size_t>(Case.NumComponents));
  layout.nodeStart.resize(static_cast<std::size_t>(Case.NumNodes));
  layout.noInflow.assign(static_cast<std::size_t>(Case.NumNodes), 0);
  layout.freeDownstream.assign(static_cast<std::size_t>(Case.NumComponents), 0);
  layout.rowTaken.assign(static_cast<std::size_t>(Case.NumComponents), 0);
  layout.pendingNodes.reserve(static_cast<std::size_t>(Case.NumNodes));
  int position = 0;
  for (const Component& c : ComponentMap) {
    layout.componentStart[c.Id - 1] = position;
    position += ComponentEntries(c);
  }
  for (const Node& n : NodeMap) {
    layout.nodeStart[n.Id - 1] = position;
    position += static_cast<int>(n.ConnectedComponents.size());
  }
  layout.temperatureStart = position;
  layout.addedStart = position + Case.NumNodes;
  layout.dimension = Case.Dimension;
  layout.nonZeros = Case.NumNonZeros;
  layout.components = Case.NumComponents;
  layout.nodes = Case.NumNodes;
}

void BulidMatrix() {
  StartTimer("BulidMatrix");
  ClearMatrixV();
  if (!LayoutIsCurrent()) PrepareAssemblyLayout();
  CsrSystem& s = MainSystem;
  const int NA = Case.NumArmUnknowns, NU = Case.NumNodeUnknowns;

  ParallelFor(Case.NumComponents, PlaceComponentRows);
  ParallelFor(Case.NumNodes, PlaceNodeRows);
  for (const Node& n : NodeMap) {
    if (!layout.noInflow[n.Id - 1]) continue;
    std::fputs("Node ", stdout);
    WriteName(n.Name);
    std::fputs(" Mass Flow Error\n", stdout);
  }

  RowWriter w(s, layout.addedStart);
  for (const Component& c : ComponentMap) {
    if (!c.HasSpecifiedMF || c.SpecifiedMFRow <= NA + NU) continue;
    w.BeginRow(c.SpecifiedMFRow);
    w.Place(c.ArmUnknownIndex[0], 1.0);
    s.b[c.SpecifiedMFRow - 1] = -(c.MF[0] - c.SpecifiedMF);
  }
  for (const Node& n : NodeMap) {
    if (!n.HasSpecifiedP || n.SpecifiedPRow <= NA + NU) continue;
    w.BeginRow(n.SpecifiedPRow);
    w.Place(NA + n.Id, 1.0);
    s.b[n.SpecifiedPRow - 1] = -(n.TP - n.SpecifiedP);
  }
  s.ia[Case.Dimension] = w.Position() + 1;
  nodesWithChokedInflow = WriteChokePointRowsAtFreePressures();
  StopTimer("BulidMatrix");
}

int NodesWithChokedInflow() { return nodesWithChokedInflow; }

void BuildSwirlMatrix() {
  StartTimer("BulidMatrix");
  ClearMatrixV();
  CsrSystem& s = SwirlSystem;
  RowWriter w(s, 0);
  for (const Node& n : NodeMap) {
    w.BeginRow(n.Id);
    const int p = w.Place(n.Id, 0.0);
    double diagonal = 0.0, rhs = 0.0;
    for (int id : n.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      const int k = ListedArm(c, n.Id);
      if (c.MF[k] > 0.0) {
        diagonal += -c.MF[k];
        rhs += -c.MF[k] * (c.SW[k] - n.SW);
      }
    }
    s.a[p] = diagonal;
    s.b[n.Id - 1] = rhs;
  }
  s.ia[Case.NumNodes] = w.Position() + 1;
  StopTimer("BulidMatrix");
}
