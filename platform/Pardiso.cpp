// The sparse direct solver entry point on KLU. The 1-based CSR arrays of A are, read as 0-based
// compressed columns, the matrix A^T: KLU analyses and factorises A^T, and the transposed solve
// gives x with A·x = b. b is never written. A zero pivot (a structurally empty row and column, as
// a node without inflow gives) is perturbed in the factor, so such an unknown gets x = 0 when its
// right-hand side is zero, instead of the factorisation failing.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <klu.h>

#include "platform/Platform.h"

namespace {

struct KluState {
  klu_common common;
  klu_symbolic* symbolic = nullptr;
  klu_numeric* numeric = nullptr;
  int n = 0;
  std::vector<int> colStart;  // 0-based ia
  std::vector<int> rowIndex;  // 0-based ja
  std::vector<double> work;   // right-hand side, then solution, of the solve phase
};

// Error codes as the platform solver reports them.
constexpr int kErrInconsistentInput = -1;
constexpr int kErrNoMemory = -2;
constexpr int kErrReordering = -3;
constexpr int kErrFactorisation = -4;
constexpr int kErrInternal = -5;

void Release(void* pt[64]) {
  KluState* s = static_cast<KluState*>(pt[0]);
  if (s) {
    if (s->numeric) klu_free_numeric(&s->numeric, &s->common);
    if (s->symbolic) klu_free_symbolic(&s->symbolic, &s->common);
    delete s;
  }
  std::memset(pt, 0, 64 * sizeof(void*));
}

int Analyse(void* pt[64], int n, const int* ia, const int* ja) {
  if (n <= 0 || !ia || !ja || ia[0] != 1 || ia[n] < 1) return kErrInconsistentInput;
  Release(pt);
  KluState* s = new (std::nothrow) KluState();
  if (!s) return kErrNoMemory;
  pt[0] = s;
  klu_defaults(&s->common);
  s->common.ordering = 1;  // COLAMD: the fastest on network Jacobians (no diagonal in the balances)
  s->common.halt_if_singular = 0;
  s->n = n;
  const int nnz = ia[n] - 1;
  s->colStart.resize(static_cast<std::size_t>(n) + 1);
  s->rowIndex.resize(static_cast<std::size_t>(nnz));
  for (int i = 0; i <= n; ++i) {
    s->colStart[i] = ia[i] - 1;
    if (i > 0 && s->colStart[i] < s->colStart[i - 1]) return kErrInconsistentInput;
  }
  for (int k = 0; k < nnz; ++k) {
    if (ja[k] < 1 || ja[k] > n) return kErrInconsistentInput;
    s->rowIndex[k] = ja[k] - 1;
  }
  s->symbolic = klu_analyze(n, s->colStart.data(), s->rowIndex.data(), &s->common);
  if (!s->symbolic) return s->common.status == KLU_OUT_OF_MEMORY ? kErrNoMemory : kErrReordering;
  return 0;
}

int Factorise(void* pt[64], int n, const double* a) {
  KluState* s = static_cast<KluState*>(pt[0]);
  if (!s || !s->symbolic || n != s->n || !a) return kErrInconsistentInput;
  if (s->numeric) klu_free_numeric(&s->numeric, &s->common);
  s->numeric = klu_factor(s->colStart.data(), s->rowIndex.data(), const_cast<double*>(a), s->symbolic, &s->common);
  if (!s->numeric) return s->common.status == KLU_OUT_OF_MEMORY ? kErrNoMemory : kErrFactorisation;
  if (s->common.status == KLU_SINGULAR) {
    // Perturb the zero (or non-finite) pivots, relative to the largest pivot of the factor.
    double* udiag = static_cast<double*>(s->numeric->Udiag);
    double largest = 0.0;
    for (int k = 0; k < n; ++k)
      if (std::isfinite(udiag[k])) largest = std::fmax(largest, std::fabs(udiag[k]));
    const double tiny = 1e-13 * (largest > 0.0 ? largest : 1.0);
    for (int k = 0; k < n; ++k)
      if (udiag[k] == 0.0 || !std::isfinite(udiag[k])) udiag[k] = tiny;
  }
  return 0;
}

int Solve(void* pt[64], int n, const double* b, double* x) {
  KluState* s = static_cast<KluState*>(pt[0]);
  if (!s || !s->numeric || n != s->n || !b || !x) return kErrInconsistentInput;
  // Solved in a work copy, so x keeps what it held when the solve fails.
  s->work.assign(b, b + n);
  if (!klu_tsolve(s->symbolic, s->numeric, n, 1, s->work.data(), &s->common)) return kErrInternal;
  std::memcpy(x, s->work.data(), static_cast<std::size_t>(n) * sizeof(double));
  return 0;
}

}  // namespace

void pardiso(void* pt[64], const int* maxfct, const int* mnum, const int* mtype, const int* phase,
             const int* n, const double* a, const int* ia, const int* ja, int* perm, const int* nrhs,
             int* iparm, const int* msglvl, double* b, double* x, int* error) {
  (void)maxfct;
  (void)mnum;
  (void)perm;
  (void)iparm;
  (void)msglvl;
  if (!error) return;
  *error = 0;
  if (!pt || !phase) {
    *error = kErrInconsistentInput;
    return;
  }
  if (*phase == -1) {
    Release(pt);
    return;
  }
  if (!mtype || *mtype != 11 || !n || (nrhs && *nrhs != 1)) {
    *error = kErrInconsistentInput;
    return;
  }
  try {
    switch (*phase) {
      case 11: *error = Analyse(pt, *n, ia, ja); break;
      case 22: *error = Factorise(pt, *n, a); break;
      case 33: *error = Solve(pt, *n, b, x); break;
      default: *error = kErrInconsistentInput; break;
    }
  } catch (const std::bad_alloc&) {
    *error = kErrNoMemory;
  }
}
