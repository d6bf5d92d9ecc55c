// The sparse direct solver, with the calling sequence of the platform solver. Real unsymmetric
// matrices (mtype 11), 1-based CSR, one right-hand side. Phases: 11 analysis, 22 numerical
// factorisation, 33 solve, -1 release. error = 0 on success. maxfct, mnum, perm, iparm and msglvl
// are taken and ignored: ordering, scaling and pivoting are KLU's own, only a zero or non-finite
// pivot is perturbed, and nothing is refined, matched or reported.
//
// The analysis depends on the pattern alone (n, ia, ja), so the layer keeps the analyses of the
// latest patterns it was given, behind the calling sequence: phase 11 on a pattern identical to a
// kept one takes that analysis instead of making it again, with the same factors and solution
// bit for bit. Phase -1 releases what belongs to the handle; ReleaseSparseAnalyses what the layer
// keeps.
#pragma once

void pardiso(void* pt[64], const int* maxfct, const int* mnum, const int* mtype, const int* phase,
             const int* n, const double* a, const int* ia, const int* ja, int* perm, const int* nrhs,
             int* iparm, const int* msglvl, double* b, double* x, int* error);

// Releases the analyses that the layer keeps and its work buffer; the next analysis of any pattern
// is made anew. Called at the end of a run. A handle analysed before keeps its own analysis until
// its release.
void ReleaseSparseAnalyses();

// For tests and benchmarks: the analyses made (klu_analyze called) since the process started, and
// the patterns whose analyses the layer keeps now.
long SparseAnalysesMade();
int SparseAnalysesKept();
// How many patterns' analyses the layer keeps: the main and the swirl system of an iteration.
constexpr int kKeptSparsePatterns = 2;
// For tests only: keeps `patterns` instead (0 analyses in every call anew, as the layer did before
// it kept any). Releases the kept ones.
void KeepSparseAnalysesForTesting(int patterns);
// For tests only: of the numerical factorisations (phase 22) from now on, the next `skip` run and
// the `count` after them fail with the factorisation error -4; (0, 0) lets every one run again.
void FailFactorisationsForTesting(int skip, int count);
