/*
 * Sets up a gas inlet, orifice and outlet test network and drives the solver stages on it.
 * NumberAndAllocate must run before any pass is assembled. RowEntries, StorageFaults and
 * RelativeResidual read the 1-based compressed arrays of a CsrSystem. RunNewton repeats the
 * equation pass, assembly, Pardiso solve and update, sharing state through ComponentMap, Case,
 * Settings and MainSystem.
 */
#include "SolverNetworks.h"

#include <cmath>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Records.h"

void BuildInletOrificeOutlet(bool inletOff) {
  UseGas();
  AddTestNode("N1", 2e5, 300.0);
  AddTestNode("N2", 1e5, 300.0);
  const int inlet = AddTestComponent("IN", 1, {"N1"});
  const int orifice = AddTestComponent("OR", 13, {"N1", "N2"});
  AddTestComponent("OUT", 2, {"N2"});
  if (inletOff) {
    ComponentMap[inlet].Use = false;
    ComponentMap[orifice].HasSpecifiedMF = true;
  }
}

void NumberAndAllocate() {
  GenerateMesh();
  CheckSystemConsistency();
  CalculateCompressedMatrixDim();
  CallocMatrixV();
}

std::vector<std::pair<int, double>> RowEntries(const CsrSystem& s, int row) {
  std::vector<std::pair<int, double>> entries;
  // ia holds 1-based row starts, so row r covers zero-based positions ia[r-1]-1 up to ia[r]-2.
  // With ia = {1,3,4}, row 1 reads positions 0 and 1.
  for (int p = s.ia[row - 1] - 1; p < s.ia[row] - 1; ++p) entries.emplace_back(s.ja[p], s.a[p]);
  return entries;
}

std::vector<std::string> StorageFaults(const CsrSystem& s, int n, int nnz) {
  std::vector<std::string> faults;
  // Returns at once because with a wrong size the reads of ia[n] below would leave the array.
  if (static_cast<int>(s.ia.size()) != n + 1) return {"ia has " + std::to_string(s.ia.size()) + " entries"};
  if (s.ia[0] != 1) faults.push_back("ia[0] = " + std::to_string(s.ia[0]));
  if (s.ia[n] != nnz + 1) faults.push_back("ia[n] = " + std::to_string(s.ia[n]) + ", nnz = " + std::to_string(nnz));
  for (int r = 1; r <= n; ++r) {
    if (s.ia[r] < s.ia[r - 1]) {
      faults.push_back("row " + std::to_string(r) + " ends before it starts");
      continue;
    }
    // The bound p < nnz keeps reads of ja inside the stored entries even when ia runs past nnz.
    for (int p = s.ia[r - 1] - 1; p < s.ia[r] - 1 && p < nnz; ++p) {
      if (s.ja[p] < 1 || s.ja[p] > n) faults.push_back("row " + std::to_string(r) + " column out of range");
      // Starts comparing from a row's second entry; using <= makes a repeated column fail as well.
      if (p > s.ia[r - 1] - 1 && s.ja[p] <= s.ja[p - 1])
        faults.push_back("row " + std::to_string(r) + " columns not ascending");
    }
  }
  return faults;
}

double RelativeResidual(const CsrSystem& s, int n) {
  double residual = 0.0, norm = 0.0;
  for (int r = 1; r <= n; ++r) {
    double sum = 0.0;
    for (const auto& [column, value] : RowEntries(s, r)) sum += value * s.x[column - 1];
    residual += (sum - s.b[r - 1]) * (sum - s.b[r - 1]);
    norm += s.b[r - 1] * s.b[r - 1];
  }
  return std::sqrt(residual) / std::sqrt(norm);
}

void SetIncompressibleVelocities() {
  for (Component& c : ComponentMap)
    for (int i = 0; i < c.NumArms; ++i)
      if (c.A[i] > 0.0) c.V[i] = std::fabs(c.MF[i]) / (c.DEN[i] * c.A[i]);
}

int RunNewton(int maxIter) {
  int result = -1;
  CaptureOutput([&] {
    // Settings.Iter is the loop counter itself, so the passes see the current iteration number.
    for (Settings.Iter = 1; Settings.Iter <= maxIter; ++Settings.Iter) {
      EquationPass pass;
      pass.Take();
      ParallelFor(Case.NumComponents, [&pass](int id) { BuildComponentEquation(id, pass); });
      CheckAllEquationsFinite();
      BulidMatrix();
      CsrSystem& s = MainSystem;
      SolveMatrixPardiso(s.a.data(), s.b.data(), s.ia.data(), s.ja.data(), Case.Dimension, s.x.data());
      UpdatePara();
      SetIncompressibleVelocities();
      if (CheckConvergence()) {
        result = Settings.Iter;
        // Leaves only the captured lambda; if the third pass converges, RunNewton returns 3.
        return;
      }
    }
  });
  return result;
}
