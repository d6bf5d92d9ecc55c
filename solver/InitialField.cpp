// Start values of a run (from the restart file, or a pressure field from a graph Laplacian over
// the nodes) and the values that the boundary components impose after every update.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/Timers.h"
#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// The node system of the fresh field: one row per node, 1-based compressed rows.
struct NodeSystem {
  std::vector<double> a;
  std::vector<int> ia;
  std::vector<int> ja;
  std::vector<double> b;
  std::vector<double> x;
};

// The boundaries whose pressure F[0] fixes their node in the start field: the total-pressure
// inlets and the static-pressure outlets.
bool FixesStartPressure(BoundaryKind kind) {
  return kind == BoundaryKind::TotalPressureInlet || kind == BoundaryKind::StaticPressureOutlet;
}

// Boundary pressures: inlets and outlets fix their node at F[0] (the highest id last); the nodes
// of mass-flow boundaries take the mean of those pressures, or the case's initial pressure when
// there is none. Returns the pressure a free node starts from when the solve gives nothing usable.
double SetBoundaryNodePressures() {
  double sum = 0.0;
  int count = 0;
  bool anyMassFlow = false;
  for (int id = 1; id <= Case.NumComponents; ++id) {
    const Component& c = ComponentMap[id];
    const BoundaryKind kind = BoundaryKindOf(c.Type);
    if (FixesStartPressure(kind)) {
      NodeMap[c.ArmNodeIds[0]].TP = c.Feature[0];
      sum += c.Feature[0];
      ++count;
    } else if (kind == BoundaryKind::MassFlowBoundary) {
      anyMassFlow = true;
    }
  }
  const double mean = count > 0 ? sum / count : Case.InitialP;
  if (anyMassFlow)
    for (int id = 1; id <= Case.NumComponents; ++id) {
      const Component& c = ComponentMap[id];
      if (BoundaryKindOf(c.Type) == BoundaryKind::MassFlowBoundary) NodeMap[c.ArmNodeIds[0]].TP = mean;
    }
  return mean;
}

// Rows: a boundary node fixes its pressure; a free node's pressure is the mean of its
// neighbours' (one +1 per joining component, the diagonal minus their number; a component
// whose two arms end at this node joins it to itself and adds nothing).
void BuildNodeSystem(NodeSystem& s) {
  const int n = Case.NumNodes;
  std::size_t room = 0;
  for (int i = 1; i <= n; ++i) {
    const Node& node = NodeMap[i];
    room += node.IsBoundaryNode ? 1 : static_cast<std::size_t>(std::max(node.NumConnected, 0)) + 1;
  }
  s.a.assign(room, 0.0);
  s.ja.assign(room, 0);
  s.ia.assign(static_cast<std::size_t>(n) + 1, 0);
  s.b.assign(static_cast<std::size_t>(n), 0.0);
  s.x.assign(static_cast<std::size_t>(n), 0.0);

  std::vector<int> columns;
  std::size_t k = 0;
  for (int i = 1; i <= n; ++i) {
    const Node& node = NodeMap[i];
    s.ia[i - 1] = static_cast<int>(k) + 1;
    if (node.IsBoundaryNode) {
      s.ja[k] = i;
      s.a[k] = 1.0;
      ++k;
      s.b[i - 1] = node.TP;
      continue;
    }
    columns.clear();
    columns.push_back(i);
    const int links = std::min(node.NumConnected, static_cast<int>(node.ConnectedComponents.size()));
    for (int e = 0; e < links; ++e) {
      const int cid = node.ConnectedComponents[e];
      if (!ComponentMap.contains(cid)) continue;
      const Component& c = ComponentMap[cid];
      if (c.NumArms < 2) continue;
      int other = 0;
      if (c.ArmNodeIds[0] == i) other = c.ArmNodeIds[1];
      else if (c.ArmNodeIds[1] == i) other = c.ArmNodeIds[0];
      if (other >= 1 && other <= n) columns.push_back(other);
    }
    const double neighbours = static_cast<double>(columns.size() - 1);
    std::sort(columns.begin(), columns.end());
    for (std::size_t p = 0; p < columns.size();) {
      const int col = columns[p];
      std::size_t q = p;
      while (q < columns.size() && columns[q] == col) ++q;
      const double occurrences = static_cast<double>(q - p);
      s.ja[k] = col;
      s.a[k] = col == i ? (occurrences - 1.0) - neighbours : occurrences;
      ++k;
      p = q;
    }
  }
  s.ia[n] = static_cast<int>(k) + 1;
}

// A free node's pressure lifted towards the highest pressure, p ← (4/π)·atan(p/p_max)·p_max; with
// no positive pressure there is nothing to lift towards.
double Lifted(double p, double highest) {
  if (!(highest > 0.0) || !std::isfinite(highest)) return p;
  return std::atan(p / highest) * 4.0 * highest / kPi;
}

// Node pressures from the solution: a specified pressure where the case gives one; where the
// solve failed or gave no finite value, a boundary node keeps its fixed pressure and a free node
// takes `fallback`. Free nodes are then lifted. Returns the highest pressure.
double SetNodePressures(const NodeSystem& s, bool solved, double fallback) {
  double highest = 0.0;
  for (int i = 1; i <= Case.NumNodes; ++i) {
    Node& node = NodeMap[i];
    double p = s.x[i - 1];
    if (node.HasSpecifiedP) p = node.SpecifiedP;
    else if (!solved || !std::isfinite(p)) p = node.IsBoundaryNode ? s.b[i - 1] : fallback;
    node.TP = p;
    if (p > highest) highest = p;
  }
  for (int i = 1; i <= Case.NumNodes; ++i) {
    Node& node = NodeMap[i];
    if (node.HasSpecifiedP || node.IsBoundaryNode) continue;
    node.TP = Lifted(node.TP, highest);
  }
  return highest;
}

void BuildFreshField() {
  const double fallback = SetBoundaryNodePressures();
  {
    NodeSystem s;
    BuildNodeSystem(s);
    const bool solved =
        Case.NumNodes > 0 && SolveSparseSystem(s.a.data(), s.b.data(), s.ia.data(), s.ja.data(), Case.NumNodes, s.x.data());
    const double highest = SetNodePressures(s, solved, fallback);
    // The field is only where the iteration starts, and its own solves are checked: the run goes
    // on from the boundary pressures, and the solver's line is ended by what it starts from.
    if (!solved && Case.NumNodes > 0)
      std::printf("\nInitial field: the sparse solve failed; the free nodes start at %s Pa\n",
                  NumberText(Lifted(fallback, highest)).c_str());
  }
  for (int id = 1; id <= Case.NumComponents; ++id) {
    Component& c = ComponentMap[id];
    for (int j = 0; j < c.NumArms; ++j) c.TP[j] = NodeMap[c.ArmNodeIds[j]].TP;
  }
  for (int i = 1; i <= Case.NumNodes; ++i) {
    Node& node = NodeMap[i];
    node.TT = Case.InitialT;
    if (Case.SolveSwirl) node.SW = 0.0;
  }
  const double den = Settings.CurrentMaterial.Den;
  for (int id = 1; id <= Case.NumComponents; ++id) {
    Component& c = ComponentMap[id];
    for (int j = 0; j < c.NumArms; ++j) {
      c.MF[j] = Case.InitialMF;
      c.TT[j] = Case.InitialT;
      c.DEN[j] = den;
      if (Case.SolveSwirl && c.HasSW) c.SW[j] = 0.0;
    }
  }
}

}  // namespace

void InitializeField() {
  StartTimer("InitializeField");
  // The restart file is looked at only when the case asks for it; without one the run starts
  // from a field of its own.
  const std::string restartFile = Case.CaseName + ".rst";
  if (!Case.Restart || !ReadRestartFile(restartFile.c_str())) BuildFreshField();
  StopTimer("InitializeField");
}

// Boundary values on arm 1 of every switched-on boundary, then the total temperature passes
// with the flow between the arm and its node (none without flow).
void SetBoundaryConditions() {
  StartTimer("SetBoundaryConditions");
  const double crit = CriticalPressureRatio(Settings.CurrentMaterial.Gam);
  for (int id = 1; id <= Case.NumComponents; ++id) {
    Component& c = ComponentMap[id];
    // IsBoundary, set when the record was built, is the cheap test of the two.
    if (!c.Use || !c.IsBoundary) continue;
    const BoundaryKind kind = BoundaryKindOf(c.Type);
    if (kind == BoundaryKind::None) continue;
    Node& node = NodeMap[c.ArmNodeIds[0]];
    switch (kind) {
      case BoundaryKind::TotalPressureInlet:
        c.TP[0] = c.Feature[0];
        node.TP = c.TP[0];
        break;
      case BoundaryKind::StaticPressureOutlet: c.SP[0] = c.MA[0] >= 1.0 ? c.TP[0] * crit : c.Feature[0]; break;
      case BoundaryKind::MassFlowBoundary: c.MF[0] = c.Feature[0]; break;
      case BoundaryKind::IncompressibleStaticPressureBoundary: c.SP[0] = c.Feature[0]; break;
      case BoundaryKind::None: break;
    }
    c.TT[0] = c.Feature[1];
    if (c.MF[0] > 0.0) node.TT = c.TT[0];
    else if (c.MF[0] < 0.0) c.TT[0] = node.TT;
  }
  StopTimer("SetBoundaryConditions");
}
