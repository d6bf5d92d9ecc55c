// The sparse direct solver, with the calling sequence of the platform solver. Real unsymmetric
// matrices (mtype 11), 1-based CSR, one right-hand side. Phases: 11 analysis, 22 numerical
// factorisation, 33 solve, -1 release. error = 0 on success. maxfct, mnum, perm, iparm and msglvl
// are taken and ignored: ordering, scaling and pivoting are KLU's own, only a zero or non-finite
// pivot is perturbed, and nothing is refined, matched or reported.
#pragma once

void pardiso(void* pt[64], const int* maxfct, const int* mnum, const int* mtype, const int* phase,
             const int* n, const double* a, const int* ia, const int* ja, int* perm, const int* nrhs,
             int* iparm, const int* msglvl, double* b, double* x, int* error);
// For tests only: of the numerical factorisations (phase 22) from now on, the next `skip` run and
// the `count` after them fail with the factorisation error -4; (0, 0) lets every one run again.
void FailFactorisationsForTesting(int skip, int count);
