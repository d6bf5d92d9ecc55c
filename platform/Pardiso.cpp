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
//
// Phase 11 analyses the pattern only when it is none of the patterns kept from earlier calls (n,
// ia and ja compared exactly); the analysis depends on the pattern alone, so a kept one gives the
// factors and the solution of a fresh one bit for bit. Phase -1 frees the handle's factors and its
// share of the analysis; the kept analyses go with ReleaseSparseAnalyses.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <klu.h>

#include "platform/Pardiso.h"

namespace {

// What depends on the pattern alone: the 0-based arrays that KLU reads (the pattern turned into
// columns) and KLU's analysis of them.
struct Analysis {
  int n = 0;
  std::vector<int> colStart;  // ia − 1
  std::vector<int> rowIndex;  // ja − 1
  klu_common common;
  klu_symbolic* symbolic = nullptr;
  Analysis() = default;
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;
  ~Analysis() {
    if (symbolic) klu_free_symbolic(&symbolic, &common);
  }
};

// The solver state of one handle, from the analysis to the release: its analysis (shared with
// the layer's kept ones) and its factors.
struct KluState {
  klu_common common;
  std::shared_ptr<const Analysis> analysis;
  klu_numeric* numeric = nullptr;
  int n = 0;
};

// What the layer keeps across calls: the analyses of the latest patterns, most recently used
// first, and the right-hand side and solution of the solve (a buffer filled anew in every solve,
// so a call in an iteration allocates none). One analysis per pattern rather than per handle: the
// callers zero a handle and release it within every solve, so a handle never meets its pattern
// again, while the pattern of the main system, and of the swirl system, returns in every
// iteration. Two patterns are kept, so that the main and the swirl system of an iteration do not
// push each other out; the initial field's Laplacian, solved once, gives way to the second of them.
struct Kept {
  std::vector<std::shared_ptr<const Analysis>> analyses;
  std::size_t patterns = kKeptSparsePatterns;
  std::vector<double> work;
  long made = 0;
};
Kept& KeptByLayer() {
  static Kept kept;
  return kept;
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
    delete s;
  }
  std::memset(pt, 0, 64 * sizeof(void*));
}

void SetKluControls(klu_common& common) {
  klu_defaults(&common);
  common.ordering = 1;  // COLAMD: the fastest on network Jacobians (no diagonal in the balances)
  common.halt_if_singular = 0;
}

// Whether oneBased[k] − 1 == zeroBased[k] for every k < count. Scanned in blocks without a branch
// inside, so that the usual case, equal, runs at the speed of memory and a difference ends the
// scan at its block.
bool EqualShiftedByOne(const int* oneBased, const int* zeroBased, std::size_t count) {
  constexpr std::size_t kBlock = 4096;
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t end = std::min(count, start + kBlock);
    unsigned differ = 0;
    for (std::size_t k = start; k < end; ++k)
      differ |= (static_cast<unsigned>(oneBased[k]) - 1u) ^ static_cast<unsigned>(zeroBased[k]);
    if (differ != 0) return false;
  }
  return true;
}

// Whether the 1-based pattern (n, ia, ja) is exactly the one that `kept` was made for.
bool IsPatternOf(const Analysis& kept, int n, const int* ia, const int* ja) {
  if (n != kept.n || ia[n] != kept.colStart[n] + 1) return false;
  return EqualShiftedByOne(ia, kept.colStart.data(), static_cast<std::size_t>(n) + 1) &&
         EqualShiftedByOne(ja, kept.rowIndex.data(), kept.rowIndex.size());
}

// Fills the 0-based arrays from the 1-based rows in one pass each, checking them on the way.
int ConvertPattern(Analysis& to, int n, const int* ia, const int* ja) {
  if (ia[0] != 1 || ia[n] < 1) return kErrInconsistentInput;
  const int nnz = ia[n] - 1;
  to.n = n;
  to.colStart.resize(static_cast<std::size_t>(n) + 1);
  to.rowIndex.resize(static_cast<std::size_t>(nnz));
  int* colStart = to.colStart.data();
  int* rowIndex = to.rowIndex.data();
  colStart[0] = 0;
  for (int i = 1; i <= n; ++i) {
    if (ia[i] < ia[i - 1]) return kErrInconsistentInput;
    colStart[i] = ia[i] - 1;
  }
  for (int k = 0; k < nnz; ++k) {
    if (ja[k] < 1 || ja[k] > n) return kErrInconsistentInput;
    rowIndex[k] = ja[k] - 1;
  }
  return 0;
}

// The kept analysis of the pattern, taken to the front; or a new one, kept in place of the least
// recently used. A failed analysis is not kept.
int AnalysisOf(int n, const int* ia, const int* ja, std::shared_ptr<const Analysis>& found) {
  Kept& kept = KeptByLayer();
  for (auto it = kept.analyses.begin(); it != kept.analyses.end(); ++it) {
    if (!IsPatternOf(**it, n, ia, ja)) continue;
    std::rotate(kept.analyses.begin(), it, it + 1);
    found = kept.analyses.front();
    return 0;
  }
  auto made = std::make_shared<Analysis>();
  if (const int error = ConvertPattern(*made, n, ia, ja)) return error;
  SetKluControls(made->common);
  ++kept.made;
  made->symbolic = klu_analyze(n, made->colStart.data(), made->rowIndex.data(), &made->common);
  if (!made->symbolic) return made->common.status == KLU_OUT_OF_MEMORY ? kErrNoMemory : kErrReordering;
  if (kept.patterns > 0) {
    if (kept.analyses.size() >= kept.patterns) kept.analyses.pop_back();
    kept.analyses.insert(kept.analyses.begin(), made);
  }
  found = std::move(made);
  return 0;
}

int Analyse(void* pt[64], int n, const int* ia, const int* ja) {
  if (n <= 0) return kErrInconsistentInput;
  Release(pt);
  KluState* s = new (std::nothrow) KluState();
  if (!s) return kErrNoMemory;
  pt[0] = s;
  SetKluControls(s->common);
  s->n = n;
  if (!ia || !ja) return kErrInconsistentInput;
  return AnalysisOf(n, ia, ja, s->analysis);
}

// The pattern is the one of the analysis (phase 11); ia and ja of this call are not read again.
int Factorise(void* pt[64], int n, const double* a) {
  KluState* s = static_cast<KluState*>(pt[0]);
  if (!s || !s->analysis || n != s->n || !a) return kErrInconsistentInput;
  const Analysis& analysis = *s->analysis;
  if (s->numeric) klu_free_numeric(&s->numeric, &s->common);
  if (FailedForTesting()) return kErrFactorisation;
  s->numeric = klu_factor(const_cast<int*>(analysis.colStart.data()), const_cast<int*>(analysis.rowIndex.data()),
                          const_cast<double*>(a), analysis.symbolic, &s->common);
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
  std::vector<double>& work = KeptByLayer().work;
  work.assign(b, b + n);
  if (!klu_tsolve(s->analysis->symbolic, s->numeric, n, 1, work.data(), &s->common)) return kErrInternal;
  std::memcpy(x, work.data(), static_cast<std::size_t>(n) * sizeof(double));
  return 0;
}

}  // namespace

void ReleaseSparseAnalyses() {
  Kept& kept = KeptByLayer();
  std::vector<std::shared_ptr<const Analysis>>().swap(kept.analyses);
  std::vector<double>().swap(kept.work);
}

long SparseAnalysesMade() { return KeptByLayer().made; }

int SparseAnalysesKept() { return static_cast<int>(KeptByLayer().analyses.size()); }

void KeepSparseAnalysesForTesting(int patterns) {
  ReleaseSparseAnalyses();
  KeptByLayer().patterns = static_cast<std::size_t>(std::max(patterns, 0));
}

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
      case 22: *error = Factorise(pt, *n, a); break;
      case 33: *error = Solve(pt, *n, b, x); break;
      default: *error = kErrInconsistentInput; break;
    }
  } catch (const std::bad_alloc&) {
    *error = kErrNoMemory;
  }
}
