// One self-contained sparse direct solve of a·x = b (1-based CSR, real unsymmetric): analysis,
// numerical factorisation, solve and release, nothing kept between calls. b is left unchanged;
// after a failed phase x keeps what it held and the failure is reported with its code.
#include <cstdio>

#include "case/Timers.h"
#include "platform/Platform.h"
#include "records/Records.h"
#include "solver/Solver.h"

void SolveMatrixPardiso(double* a, double* b, int* ia, int* ja, int n, double* x) { SolveSparseSystem(a, b, ia, ja, n, x); }

bool SolveSparseSystem(double* a, double* b, int* ia, int* ja, int n, double* x) {
  StartTimer("SolveMatrixPardiso");
  // An empty system has nothing to solve and nothing to report.
  if (n <= 0) {
    StopTimer("SolveMatrixPardiso");
    return true;
  }
  void* pt[64] = {};
  int iparm[64] = {};
  iparm[0] = 1;    // the values below, not the defaults
  iparm[1] = 2;    // fill-reducing ordering
  iparm[7] = 2;    // at most two steps of iterative refinement
  iparm[9] = 13;   // small pivots perturbed to 1e-13
  iparm[10] = 1;   // scaling
  iparm[12] = 1;   // weighted matching
  iparm[17] = -1;  // report the non-zeros of the factors
  iparm[18] = -1;  // report the operation count
  // iparm[11] stays 0 for the solve phase: the system as assembled, not its transpose.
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
