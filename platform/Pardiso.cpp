// The sparse direct solver entry point on KLU. The 1-based CSR arrays of A are, read as 0-based
// compressed columns, the matrix A^T: KLU analyses and factorises A^T, and the transposed solve
// gives x with A·x = b. b is never written. A zero pivot (a structurally empty row and column, as
// a node without inflow gives) is perturbed in the factor, so such an unknown gets x = 0 when its
// right-hand side is zero, instead of the factorisation failing.
//
// Of the calling sequence it honours the handle pt, mtype 11 (any other type is an error), the
// phases 11 analysis, 22 numerical factorisation, 33 solve and -1 release (any other is an error),
// n, a, ia, ja, nrhs 1, b, x and error. It ignores maxfct, mnum, perm, msglvl and every iparm
// value: the ordering is COLAMD after KLU's block-triangular preorder, with KLU's default pivot
// tolerance and row scaling (of A^T); only zero or non-finite pivots are perturbed, to 1e-13 of the
// largest pivot; there is no iterative refinement, no weighted matching, no transposed solve on
// request, and nothing is reported back in iparm.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <klu.h>

#include "platform/Pardiso.h"

namespace {

// The solver state of one handle, from the analysis to the release: nothing else of a call is
// kept.
struct KluState {
  klu_common common;
  klu_symbolic* symbolic = nullptr;
  klu_numeric* numeric = nullptr;
  int n = 0;
};

// The 0-based arrays that KLU reads, and the right-hand side and solution of the solve: buffers,
// not solver state. They are kept for the run and filled anew in every call, so a call in an
// iteration allocates none of them; `owner` is the handle whose arrays they hold.
struct Buffers {
  std::vector<int> colStart;  // ia − 1
  std::vector<int> rowIndex;  // ja − 1
  std::vector<double> work;
  const KluState* owner = nullptr;
};
Buffers& LayerBuffers() {
  static Buffers buffers;
  return buffers;
}

// Error codes as the platform solver reports them.
constexpr int kErrInconsistentInput = -1;
constexpr int kErrNoMemory = -2;
constexpr int kErrReordering = -3;
constexpr int kErrFactorisation = -4;
constexpr int kErrInternal = -5;

// The factorisations that a test makes fail: after `failSkip` more that run, `failCount` fail.
int failSkip = 0;
int failCount = 0;

// Whether a test made this factorisation fail; counts it.
bool FailedForTesting() {
  if (failCount <= 0) return false;
  if (failSkip > 0) {
    --failSkip;
    return false;
  }
  --failCount;
  return true;
}

void Release(void* pt[64]) {
  KluState* s = static_cast<KluState*>(pt[0]);
  if (s) {
    if (s->numeric) klu_free_numeric(&s->numeric, &s->common);
    if (s->symbolic) klu_free_symbolic(&s->symbolic, &s->common);
    if (LayerBuffers().owner == s) LayerBuffers().owner = nullptr;
    delete s;
  }
  std::memset(pt, 0, 64 * sizeof(void*));
}

// Fills the 0-based arrays from the 1-based rows in one pass each, checking them on the way.
int ConvertPattern(const KluState* s, int n, const int* ia, const int* ja) {
  if (!ia || !ja || ia[0] != 1 || ia[n] < 1) return kErrInconsistentInput;
  Buffers& buffers = LayerBuffers();
  buffers.owner = nullptr;
  const int nnz = ia[n] - 1;
  buffers.colStart.resize(static_cast<std::size_t>(n) + 1);
  buffers.rowIndex.resize(static_cast<std::size_t>(nnz));
  int* colStart = buffers.colStart.data();
  int* rowIndex = buffers.rowIndex.data();
  colStart[0] = 0;
  for (int i = 1; i <= n; ++i) {
    colStart[i] = ia[i] - 1;
    if (colStart[i] < colStart[i - 1]) return kErrInconsistentInput;
  }
  for (int k = 0; k < nnz; ++k) {
    if (ja[k] < 1 || ja[k] > n) return kErrInconsistentInput;
    rowIndex[k] = ja[k] - 1;
  }
  buffers.owner = s;
  return 0;
}

int Analyse(void* pt[64], int n, const int* ia, const int* ja) {
  if (n <= 0) return kErrInconsistentInput;
  Release(pt);
  KluState* s = new (std::nothrow) KluState();
  if (!s) return kErrNoMemory;
  pt[0] = s;
  klu_defaults(&s->common);
  s->common.ordering = 1;  // COLAMD: the fastest on network Jacobians (no diagonal in the balances)
  s->common.halt_if_singular = 0;
  s->n = n;
  if (const int error = ConvertPattern(s, n, ia, ja)) return error;
  Buffers& buffers = LayerBuffers();
  s->symbolic = klu_analyze(n, buffers.colStart.data(), buffers.rowIndex.data(), &s->common);
  if (!s->symbolic) return s->common.status == KLU_OUT_OF_MEMORY ? kErrNoMemory : kErrReordering;
  return 0;
}

int Factorise(void* pt[64], int n, const double* a, const int* ia, const int* ja) {
  KluState* s = static_cast<KluState*>(pt[0]);
  if (!s || !s->symbolic || n != s->n || !a) return kErrInconsistentInput;
  // Another handle's analysis since this one's took the buffers: convert the pattern again.
  if (LayerBuffers().owner != s)
    if (const int error = ConvertPattern(s, n, ia, ja)) return error;
  Buffers& buffers = LayerBuffers();
  if (s->numeric) klu_free_numeric(&s->numeric, &s->common);
  if (FailedForTesting()) return kErrFactorisation;
  s->numeric = klu_factor(buffers.colStart.data(), buffers.rowIndex.data(), const_cast<double*>(a), s->symbolic,
                          &s->common);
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
  // Solved in the work buffer, so x keeps what it held when the solve fails.
  std::vector<double>& work = LayerBuffers().work;
  work.assign(b, b + n);
  if (!klu_tsolve(s->symbolic, s->numeric, n, 1, work.data(), &s->common)) return kErrInternal;
  std::memcpy(x, work.data(), static_cast<std::size_t>(n) * sizeof(double));
  return 0;
}

}  // namespace

void FailFactorisationsForTesting(int skip, int count) {
  failSkip = skip > 0 ? skip : 0;
  failCount = count > 0 ? count : 0;
}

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
      case 22: *error = Factorise(pt, *n, a, ia, ja); break;
      case 33: *error = Solve(pt, *n, b, x); break;
      default: *error = kErrInconsistentInput; break;
    }
  } catch (const std::bad_alloc&) {
    *error = kErrNoMemory;
  }
}
