// The end of a run: the records, the case-wide maps, the sparse storage and the analyses the
// sparse solver kept released, so that nothing of the case is left over.
#include <vector>

#include "platform/Pardiso.h"
#include "records/CaseState.h"
#include "records/Histories.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

template <class T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

void ReleaseSystem(CsrSystem& s) {
  Release(s.a);
  Release(s.b);
  Release(s.ia);
  Release(s.ja);
  Release(s.x);
}

}  // namespace

void DeAllocateMemory() {
  for (Node& n : NodeMap) {
    Release(n.ConnectedComponents);
    n.Coordinates = {};
  }
  NodeMap.clear();
  ComponentMap.clear();
  Histories.clear();
  Case.ComponentNameToId.clear();
  Case.NodeNameToId.clear();
  Release(Case.LentBoundaryRows);
  Case.TimerTable.clear();
  Case.NodeComponentNames.clear();
  MaterialMap.clear();
  ConvergenceData = {};
  RelaxFactor = {};
  EffectiveRelaxFactor = {};
  Settings.RotationalSpeed = {};
  ReleaseSystem(MainSystem);
  if (Case.SolveSwirl) ReleaseSystem(SwirlSystem);
  ReleaseSparseAnalyses();
}
