// Relaxed Newton update of the unknowns from the solution x of the main system, and of the node
// swirl from the swirl system; the previous values are kept for the convergence test and the
// per-iteration histories are recorded.
#include <cmath>
#include <vector>

#include "case/Timers.h"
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

}  // namespace

void UpdatePara() {
  StartTimer("UpdatePara");
  EffectiveRelaxFactor = RelaxFactor;
  if (Settings.Iter >= 1) Histories.Extend(Settings.Iter);
  ParallelFor(Case.NumNodes, UpdateNodePara);
  ParallelFor(Case.NumComponents, UpdateComponentPara);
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
