// One sparse direct solve of a·x = b (1-based CSR, real unsymmetric) in the platform solver's
// calling sequence: analysis, numerical factorisation, solve and release of a handle made for the
// call. b is left unchanged; after a failed phase x keeps what it held and the failure is reported
// with its code. The control values are those of the platform solver's calling sequence; what the
// KLU layer below makes of them is said where they are set (SetSparseSolverControls). Of the
// solver, only the analysis of the pattern outlives the call, inside the layer, which takes it
// again for the same pattern (platform/Pardiso.h): x is the solution of the system as assembled,
// bit for bit the same as with an analysis made in the call.
#include <cstdio>

#include "case/Timers.h"
#include "platform/Pardiso.h"
#include "records/Records.h"
#include "solver/Solver.h"

void SolveMatrixPardiso(double* a, double* b, int* ia, int* ja, int n, double* x) { SolveSparseSystem(a, b, ia, ja, n, x); }

void SetSparseSolverControls(int iparm[64]) {
  // The platform solver's control values, set as it reads them: user values (0), a fill-reducing
  // ordering (1), two steps of iterative refinement (7), pivots below 1e-13 perturbed (9),
  // scaling (10), weighted matching (12), reports of the factors' non-zeros (17) and of the
  // operation count (18); 11 stays 0, the system as assembled. The KLU layer reads none of iparm,
  // nor maxfct, mnum, perm or msglvl: it orders by COLAMD after KLU's block-triangular preorder,
  // scales and pivots as KLU does by default, perturbs only zero or non-finite pivots, refines
  // nothing, matches nothing, reports nothing back and always solves the system as assembled. It
  // honours mtype 11 (the only type), the phases 11, 22, 33 and -1, and nrhs 1.
  for (int k = 0; k < 64; ++k) iparm[k] = 0;
  iparm[0] = 1;
  iparm[1] = 2;
  iparm[7] = 2;
  iparm[9] = 13;
  iparm[10] = 1;
  iparm[12] = 1;
  iparm[17] = -1;
  iparm[18] = -1;
}

bool SolveSparseSystem(double* a, double* b, int* ia, int* ja, int n, double* x) {
  StartTimer("SolveMatrixPardiso");
  // An empty system has nothing to solve and nothing to report.
  if (n <= 0) {
    StopTimer("SolveMatrixPardiso");
    return true;
  }
  void* pt[64] = {};
  int iparm[64];
  SetSparseSolverControls(iparm);
  const int maxfct = 1, mnum = 1, mtype = 11, nrhs = 1, msglvl = 0;
  int perm = 0, error = 0;
  double scratch = 0.0;

  bool solved = false;
  int phase = 11;
  pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, a, ia, ja, &perm, &nrhs, iparm, &msglvl, &scratch, &scratch,
          &error);
  if (error != 0) {
    std::printf("\nERROR during symbolic factorization: %d", error);
  } else {
    phase = 22;
    pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, a, ia, ja, &perm, &nrhs, iparm, &msglvl, &scratch, &scratch,
            &error);
    if (error != 0) {
      std::printf("\nERROR during numerical factorization: %d", error);
    } else {
      phase = 33;
      pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, a, ia, ja, &perm, &nrhs, iparm, &msglvl, b, x, &error);
      if (error != 0) std::printf("\nERROR during solution: %d", error);
      else solved = true;
    }
  }
  phase = -1;
  pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, &scratch, ia, ja, &perm, &nrhs, iparm, &msglvl, &scratch,
          &scratch, &error);
  StopTimer("SolveMatrixPardiso");
  return solved;
}
