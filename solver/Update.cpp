// Relaxed Newton update of the unknowns from the solution x of the main system, and of the node
// swirl from the swirl system; the previous values are kept for the convergence test and the
// per-iteration histories are recorded.
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "case/Timers.h"
#include "models/ElementKinds.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Histories.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// Stores the value of record `id` in the block of the current iteration, when that block exists
// (UpdatePara adds it before its passes).
void Record(std::vector<std::vector<double>>& history, int id, double value) {
  const int iter = Settings.Iter;
  if (iter < 1 || iter > static_cast<int>(history.size())) return;
  std::vector<double>& block = history[static_cast<std::size_t>(iter) - 1];
  if (id >= 1 && id <= static_cast<int>(block.size())) block[static_cast<std::size_t>(id) - 1] = value;
}

// A flow below the absolute floor of the convergence test, which cannot tell it from none, is no
// flow. A part of the network where nothing flows is fed by this much from the rest [kg/s], far
// below that floor, so that it moves no balance the test can see.
double VanishingFlow() { return 0.1 * kMassFlowFloor; }

// Whether the two-armed element c carries no flow: both arm flows below the floor and not one
// entering while the other leaves (a through-flow, however small, is a flow). What is left of the
// start decays in both arms with one sign, or is exactly 0. A flow the case specifies is a flow.
bool ElementAtRest(const Component& c) {
  if (c.NumArms != 2 || c.HasSpecifiedMF) return false;
  const double floor = Settings.MassFlowAbsTol, m1 = c.MF[0], m2 = c.MF[1];
  if (!(std::fabs(m1) < floor && std::fabs(m2) < floor)) return false;
  return !((m1 < 0.0 && m2 > 0.0) || (m1 > 0.0 && m2 < 0.0));
}

// Whether the boundary c in use can deliver gas into its node: one that holds its node's pressure
// (an inlet, an outlet taking reverse flow, a static-pressure boundary), or a mass flow into the
// network.
bool Delivers(const Component& c) {
  if (!c.Use) return false;
  const BoundaryKind kind = BoundaryKindOf(c.Type);
  if (kind == BoundaryKind::MassFlowBoundary) return c.Feature[0] > 0.0;
  return kind != BoundaryKind::None;
}

std::atomic<bool> anyElementAtRest{false};

// Sets the mass flow of arm k of c to m; the arm takes its node's temperature when the gas now
// enters the element there.
void SetRestFlow(Component& c, int k, double m) {
  c.MF[k] = m;
  if (m < 0.0) c.TT[k] = NodeMap[c.ArmNodeIds[k]].TT;
}

// The flows at rest as the limit of a vanishing flow from the network. At rest the sign of an arm
// flow is what is left of the start, and the total temperature of the gas goes with that sign: a
// node that no flow reaches would keep its start temperature, and a law that takes the gas it
// passes would take that. A node where every arm is at rest takes a vanishing flow from its
// boundaries that can deliver, or else from the node nearer to a flowing part of the network or
// to such a boundary, through the element at rest between them. An element at rest between two
// nodes equally near delivers nothing into a node at rest: none when both are at rest, and only
// into the other node otherwise. Each element then writes the gas it delivers, with its own change
// of temperature, as for any flow, and the next iterations carry it on.
void OrientFlowsAtRest() {
  static std::vector<int> distance, queue;
  static std::vector<unsigned char> atRest;
  const int numNodes = Case.NumNodes;
  distance.assign(static_cast<std::size_t>(numNodes) + 1, INT_MAX);
  atRest.assign(static_cast<std::size_t>(numNodes) + 1, 1);
  queue.clear();
  const double floor = Settings.MassFlowAbsTol, vanishing = VanishingFlow();
  for (const Component& c : ComponentMap) {
    const bool still = c.NumArms == 2 ? ElementAtRest(c) : std::fabs(c.MF[0]) < floor;
    if (still) continue;
    for (int k = 0; k < c.NumArms; ++k) atRest[c.ArmNodeIds[k]] = 0;
  }
  const auto reach = [&](int node, int d) {
    if (distance[node] <= d) return;
    distance[node] = d;
    queue.push_back(node);
  };
  for (int n = 1; n <= numNodes; ++n)
    if (!atRest[n]) reach(n, 0);
  // A boundary that holds its node's pressure delivers what is left of its flow, or a vanishing
  // one; a mass-flow boundary delivers what it imposes.
  for (Component& c : ComponentMap) {
    if (c.NumArms != 1 || !atRest[c.ArmNodeIds[0]] || !Delivers(c)) continue;
    if (BoundaryKindOf(c.Type) != BoundaryKind::MassFlowBoundary) {
      c.MF[0] = c.MF[0] != 0.0 ? std::fabs(c.MF[0]) : vanishing;
      Record(Histories.MFHistory, c.Id, c.MF[0]);
    }
    reach(c.ArmNodeIds[0], 0);
  }
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const Node& node = NodeMap[queue[next]];
    for (int id : node.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      if (!ElementAtRest(c)) continue;
      const int other = c.ArmNodeIds[0] == node.Id ? c.ArmNodeIds[1] : c.ArmNodeIds[0];
      reach(other, distance[node.Id] + 1);
    }
  }
  for (Component& c : ComponentMap) {
    if (!ElementAtRest(c)) continue;
    const int n1 = c.ArmNodeIds[0], n2 = c.ArmNodeIds[1];
    const int d1 = distance[n1], d2 = distance[n2];
    if (d1 == d2 && (d1 == INT_MAX || (!atRest[n1] && !atRest[n2]))) continue;
    if (d1 < d2) {
      SetRestFlow(c, 0, -vanishing);
      SetRestFlow(c, 1, vanishing);
    } else if (d2 < d1) {
      SetRestFlow(c, 0, vanishing);
      SetRestFlow(c, 1, -vanishing);
    } else {
      for (int k = 0; k < 2; ++k) {
        const bool other = atRest[c.ArmNodeIds[1 - k]];
        if (atRest[c.ArmNodeIds[k]] && c.MF[k] > 0.0) SetRestFlow(c, k, other ? 0.0 : -c.MF[k]);
      }
    }
    Record(Histories.MFHistory, c.Id, c.MF[0]);
  }
}

}  // namespace

void UpdatePara() {
  StartTimer("UpdatePara");
  EffectiveRelaxFactor = RelaxFactor;
  if (Settings.Iter >= 1) Histories.Extend(Settings.Iter);
  anyElementAtRest.store(false, std::memory_order_relaxed);
  ParallelFor(Case.NumNodes, UpdateNodePara);
  ParallelFor(Case.NumComponents, UpdateComponentPara);
  if (anyElementAtRest.load(std::memory_order_relaxed)) OrientFlowsAtRest();
  StopTimer("UpdatePara");
}

void UpdateNodePara(int n) {
  const double w1 = EffectiveRelaxFactor[1], w2 = EffectiveRelaxFactor[2];
  const std::vector<double>& x = MainSystem.x;
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes;
  Node& node = NodeMap[n];
  node.TPOld = node.TP;
  node.TTOld = node.TT;
  node.TP = node.TP + w1 * x[NA + n - 1];
  node.TT = node.TT + w2 * x[NA + NN + n - 1];
  Record(Histories.PHistory, n, node.TP);
}

// Arm mass flows: m ← m + w0·dx, the step halved when |w0·dx| > (|m| + |dx|)/2. An arm whose new
// flow enters the element takes its node's temperature. A solved area moves by 0.1·w0·dA.
void UpdateComponentPara(int k) {
  const double w0 = EffectiveRelaxFactor[0];
  const std::vector<double>& x = MainSystem.x;
  Component& c = ComponentMap[k];
  for (int i = 0; i < c.NumArms; ++i) {
    const double dx = x[c.ArmUnknownIndex[i] - 1];
    c.MFOld[i] = c.MF[i];
    double step = w0 * dx;
    if (std::fabs(step) > 0.5 * (std::fabs(c.MF[i]) + std::fabs(dx))) step = 0.5 * step;
    c.MF[i] = c.MF[i] + step;
    const Node& node = NodeMap[c.ArmNodeIds[i]];
    c.TP[i] = node.TP;
    if (c.MF[i] < 0.0) c.TT[i] = node.TT;
    if (c.IsAreaUnknown && i == 0) {
      c.AOld[0] = c.A[0];
      c.AOld[1] = c.A[1];
      c.A[0] = c.A[0] + 0.1 * w0 * x[c.AreaUnknownIndex - 1];
      if (c.A[0] < 0.0) c.A[0] = 0.01;
      c.A[1] = c.A[0];
    }
  }
  if (ElementAtRest(c)) anyElementAtRest.store(true, std::memory_order_relaxed);
  Record(Histories.MFHistory, k, c.MF[0]);
  Record(Histories.MAHistory, k, c.MA[0]);
  Record(Histories.SPHistory, k, c.SP[0]);
}

void UpdateSwirlPara() {
  StartTimer("UpdatePara");
  const double w = RelaxFactor[2];
  for (Node& n : NodeMap) {
    n.SWOld = n.SW;
    n.SW = n.SW + w * SwirlSystem.x[n.Id - 1];
  }
  for (Component& c : ComponentMap) {
    if (!c.HasSW) continue;
    for (int i = 0; i < c.NumArms; ++i)
      if (c.MF[i] < 0.0) c.SW[i] = NodeMap[c.ArmNodeIds[i]].SW;
  }
  StopTimer("UpdatePara");
}
