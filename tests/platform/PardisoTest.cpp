#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Pardiso.h"

namespace {

// One call sequence of the solver (analysis, factorisation, solve, release) on a 1-based CSR
// system; returns the first non-zero error code, or 0.
int SolveCsr(int n, const std::vector<double>& a, const std::vector<int>& ia, const std::vector<int>& ja,
             std::vector<double>& b, std::vector<double>& x) {
  void* pt[64] = {nullptr};
  int iparm[64] = {0};
  const int maxfct = 1, mnum = 1, mtype = 11, nrhs = 1, msglvl = 0;
  int perm = 0, error = 0;
  double scratch = 0.0;
  int result = 0;
  for (int phase : {11, 22, 33}) {
    double* bb = phase == 33 ? b.data() : &scratch;
    double* xx = phase == 33 ? x.data() : &scratch;
    pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, a.data(), ia.data(), ja.data(), &perm, &nrhs, iparm, &msglvl,
            bb, xx, &error);
    if (error != 0) {
      result = error;
      break;
    }
  }
  const int release = -1;
  pardiso(pt, &maxfct, &mnum, &mtype, &release, &n, &scratch, ia.data(), ja.data(), &perm, &nrhs, iparm, &msglvl,
          &scratch, &scratch, &error);
  for (void* p : pt) EXPECT_EQ(p, nullptr) << "solver state left after release";
  return result;
}

TEST(Pardiso, OneByOne) {
  std::vector<double> a{-2.0}, b{-4.0}, x{0.0};
  std::vector<int> ia{1, 2}, ja{1};
  ASSERT_EQ(SolveCsr(1, a, ia, ja, b, x), 0);
  EXPECT_DOUBLE_EQ(x[0], 2.0);
  EXPECT_EQ(b[0], -4.0);
}

// The test hook: of the factorisations from now on, the skipped ones run, the next fail with
// the factorisation error, and after them every one runs again.
TEST(Pardiso, FactorisationsMadeToFailReturnTheFactorisationError) {
  std::vector<double> a{-2.0}, b{-4.0};
  std::vector<int> ia{1, 2}, ja{1};
  FailFactorisationsForTesting(1, 2);
  std::vector<int> errors;
  for (int k = 0; k < 4; ++k) {
    std::vector<double> x{7.0};
    errors.push_back(SolveCsr(1, a, ia, ja, b, x));
    EXPECT_EQ(x[0], errors.back() == 0 ? 2.0 : 7.0);  // a failed call leaves x
  }
  EXPECT_EQ(errors, (std::vector<int>{0, -4, -4, 0}));
  FailFactorisationsForTesting(0, 1);
  FailFactorisationsForTesting(0, 0);
  std::vector<double> x{0.0};
  EXPECT_EQ(SolveCsr(1, a, ia, ja, b, x), 0);
}

TEST(Pardiso, SolvesTheSystemAsAssembledNotItsTranspose) {
  // A = [[1, 2], [0, 3]], b = [5, 6]: x = [1, 2]. The transpose would give x = [5, -4/3].
  std::vector<double> a{1, 2, 3}, b{5, 6}, x(2, 0.0);
  std::vector<int> ia{1, 3, 4}, ja{1, 2, 2};
  ASSERT_EQ(SolveCsr(2, a, ia, ja, b, x), 0);
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], 2.0, 1e-14);
  EXPECT_EQ(b, (std::vector<double>{5, 6}));
}

TEST(Pardiso, EmptyRowAndColumnGiveAZeroIncrementAndTheRestIsExact) {
  // Unknown 2 appears in no row, and row 2 holds a single zero (a node without inflow).
  // Rows 1 and 3: [[4, 0, 1], [0, 0, 0], [1, 0, 3]], b = [6, 0, 7]: x = [1, 0, 2].
  std::vector<double> a{4, 1, 0, 1, 3}, b{6, 0, 7}, x(3, 0.0);
  std::vector<int> ia{1, 3, 4, 6}, ja{1, 3, 2, 1, 3};
  ASSERT_EQ(SolveCsr(3, a, ia, ja, b, x), 0);
  EXPECT_NEAR(x[0], 1.0, 1e-12);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_NEAR(x[2], 2.0, 1e-12);
}

// Two handles whose calls interleave, each with a pattern of its own: the buffers the layer keeps
// for the run serve both, and each solves its own system.
TEST(Pardiso, InterleavedHandlesEachSolveTheirOwnSystem) {
  // A = [[1, 2], [0, 3]], b = [5, 6]: x = [1, 2]. C = [[2, 0, 0], [1, 1, 0], [0, 0, 4]], d = [2, 3, 8]: y = [1, 2, 2].
  std::vector<double> a{1, 2, 3}, b{5, 6}, x(2, 0.0);
  std::vector<int> ia{1, 3, 4}, ja{1, 2, 2};
  std::vector<double> c{2, 1, 1, 4}, d{2, 3, 8}, y(3, 0.0);
  std::vector<int> ic{1, 2, 4, 5}, jc{1, 1, 2, 3};
  void* first[64] = {nullptr};
  void* second[64] = {nullptr};
  int iparm[64] = {0};
  const int maxfct = 1, mnum = 1, mtype = 11, nrhs = 1, msglvl = 0, two = 2, three = 3;
  int perm = 0, error = 0;
  double scratch = 0.0;
  auto call = [&](void** pt, int phase, const int& n, std::vector<double>& m, std::vector<int>& rows,
                  std::vector<int>& cols, double* rhs, double* out) {
    pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, m.data(), rows.data(), cols.data(), &perm, &nrhs, iparm, &msglvl,
            rhs, out, &error);
    EXPECT_EQ(error, 0) << "phase " << phase;
  };
  call(first, 11, two, a, ia, ja, &scratch, &scratch);
  call(second, 11, three, c, ic, jc, &scratch, &scratch);
  call(first, 22, two, a, ia, ja, &scratch, &scratch);
  call(second, 22, three, c, ic, jc, &scratch, &scratch);
  call(first, 33, two, a, ia, ja, b.data(), x.data());
  call(second, 33, three, c, ic, jc, d.data(), y.data());
  call(first, -1, two, a, ia, ja, &scratch, &scratch);
  call(second, -1, three, c, ic, jc, &scratch, &scratch);
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], 2.0, 1e-14);
  EXPECT_NEAR(y[0], 1.0, 1e-14);
  EXPECT_NEAR(y[1], 2.0, 1e-14);
  EXPECT_NEAR(y[2], 2.0, 1e-14);
}

TEST(Pardiso, RejectsOtherMatrixTypesAndPhases) {
  void* pt[64] = {nullptr};
  int iparm[64] = {0};
  const int one = 1, n = 1, sym = 2, mtype = 11;
  int perm = 0, error = 0;
  double a = 1.0, b = 1.0, x = 0.0;
  int ia[2] = {1, 2}, ja[1] = {1};
  const int analysis = 11;
  pardiso(pt, &one, &one, &sym, &analysis, &n, &a, ia, ja, &perm, &one, iparm, &one, &b, &x, &error);
  EXPECT_NE(error, 0);
  const int phase13 = 13;
  pardiso(pt, &one, &one, &mtype, &phase13, &n, &a, ia, ja, &perm, &one, iparm, &one, &b, &x, &error);
  EXPECT_NE(error, 0);
  const int solve = 33;  // solve before analysis
  pardiso(pt, &one, &one, &mtype, &solve, &n, &a, ia, ja, &perm, &one, iparm, &one, &b, &x, &error);
  EXPECT_NE(error, 0);
  const int release = -1;
  pardiso(pt, &one, &one, &mtype, &release, &n, &a, ia, ja, &perm, &one, iparm, &one, &b, &x, &error);
}

// A sparse unsymmetric system of a few thousand unknowns with the locality of a network: a
// dominant diagonal plus a few entries per row near it. The pattern comes from `patternSeed`, the
// values and the right-hand side from `valueSeed`.
struct CsrMatrix {
  int n = 0;
  std::vector<double> a, b;
  std::vector<int> ia{1}, ja;
};
CsrMatrix NetworkLikeSystem(int n, unsigned patternSeed, unsigned valueSeed) {
  std::mt19937 shape(patternSeed), values(valueSeed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_int_distribution<int> offset(-40, 40);
  CsrMatrix m;
  m.n = n;
  for (int row = 1; row <= n; ++row) {
    std::vector<int> cols{row};
    for (int k = 0; k < 4; ++k) cols.push_back(std::clamp(row + offset(shape), 1, n));
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    for (int c : cols) {
      m.ja.push_back(c);
      m.a.push_back(c == row ? 10.0 + value(values) : value(values));
    }
    m.ia.push_back(static_cast<int>(m.ja.size()) + 1);
  }
  m.b.resize(n);
  for (double& v : m.b) v = value(values) * 1e5;
  return m;
}

TEST(Pardiso, GeneratedNetworkLikeSystemMeetsAResidualBound) {
  CsrMatrix m = NetworkLikeSystem(4000, 12345, 12345);
  std::vector<double> x(m.n, 0.0);
  const std::vector<double> bCopy = m.b;
  ASSERT_EQ(SolveCsr(m.n, m.a, m.ia, m.ja, m.b, x), 0);
  EXPECT_EQ(m.b, bCopy);
  double residual = 0.0, norm = 0.0;
  for (int row = 0; row < m.n; ++row) {
    double s = 0.0;
    for (int k = m.ia[row] - 1; k < m.ia[row + 1] - 1; ++k) s += m.a[k] * x[m.ja[k] - 1];
    residual += (s - m.b[row]) * (s - m.b[row]);
    norm += m.b[row] * m.b[row];
  }
  EXPECT_LT(std::sqrt(residual), 1e-10 * std::sqrt(norm));
}

// The layer keeps the analyses of the latest patterns: each test starts and ends with none kept.
class KeptAnalyses : public ::testing::Test {
 protected:
  void SetUp() override { KeepSparseAnalysesForTesting(kKeptSparsePatterns); }
  void TearDown() override { KeepSparseAnalysesForTesting(kKeptSparsePatterns); }
};

// Small systems with x = [1, 2, 3], so each solve is checked against its closed form. P, and P
// with one column index moved (same n, ia and number of entries), and P with one row start moved
// (same n, ja and number of entries): only an exact comparison of the pattern tells them apart.
struct SmallSystem {
  const char* name;
  std::vector<int> ia, ja;
};
const SmallSystem kP{"P", {1, 3, 4, 6}, {1, 2, 3, 1, 3}};       // [[a, b, 0], [0, 0, c], [d, 0, e]]
const SmallSystem kOtherColumn{"column", {1, 3, 4, 6}, {1, 2, 2, 1, 3}};  // row 2 in column 2
const SmallSystem kOtherRows{"rows", {1, 2, 4, 6}, {1, 2, 3, 1, 3}};      // rows 1 and 2 split anew
const SmallSystem kLarger{"4x4", {1, 3, 4, 6, 7}, {1, 2, 3, 1, 3, 4}};

// Solves the system with values scale·(1, 2, ..., nnz) and b = A·[1, 2, 3, ...]; checks x.
void SolveSmall(const SmallSystem& s, double scale) {
  const int n = static_cast<int>(s.ia.size()) - 1;
  std::vector<double> a, b(n, 0.0), x(n, 0.0);
  for (std::size_t k = 0; k < s.ja.size(); ++k) a.push_back(scale * static_cast<double>(k + 1));
  for (int row = 0; row < n; ++row)
    for (int k = s.ia[row] - 1; k < s.ia[row + 1] - 1; ++k) b[row] += a[k] * s.ja[k];
  ASSERT_EQ(SolveCsr(n, a, s.ia, s.ja, b, x), 0) << s.name;
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], i + 1.0, 1e-13) << s.name << " x[" << i << "]";
}

// Every call goes through the full calling sequence, analysis included; the layer analyses only
// a pattern that it does not keep, and keeps the two most recently used.
TEST_F(KeptAnalyses, APatternIsAnalysedOnceAndAgainWhenItChanges) {
  struct Step {
    const SmallSystem* system;
    double scale;
    bool analysed;
    // The patterns kept after the step, most recently used first: their number is checked here,
    // which they are by the steps that follow.
    std::vector<const char*> kept;
  };
  const std::vector<Step> steps = {
      {&kP, 1.0, true, {"P"}},
      {&kP, 1.0, false, {"P"}},
      {&kP, -3.5, false, {"P"}},  // other values, the same pattern
      {&kOtherColumn, 1.0, true, {"column", "P"}},
      {&kP, 2.0, false, {"P", "column"}},  // two patterns alternate, as the main and swirl systems do
      {&kOtherColumn, 2.0, false, {"column", "P"}},
      {&kOtherRows, 1.0, true, {"rows", "column"}},  // P, the least recently used, gives way
      {&kP, 1.0, true, {"P", "rows"}},
      {&kLarger, 1.0, true, {"4x4", "P"}},
      {&kP, 0.5, false, {"P", "4x4"}},
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    SCOPED_TRACE("step " + std::to_string(k) + ": " + step.system->name);
    const long before = SparseAnalysesMade();
    SolveSmall(*step.system, step.scale);
    EXPECT_EQ(SparseAnalysesMade() - before, step.analysed ? 1 : 0);
    EXPECT_EQ(SparseAnalysesKept(), static_cast<int>(step.kept.size()));
  }
  // What is kept is what the table says: solving the kept ones analyses nothing.
  const long before = SparseAnalysesMade();
  SolveSmall(kLarger, 1.0);
  SolveSmall(kP, 1.0);
  EXPECT_EQ(SparseAnalysesMade(), before);
  ReleaseSparseAnalyses();
  EXPECT_EQ(SparseAnalysesKept(), 0);
  SolveSmall(kP, 1.0);
  EXPECT_EQ(SparseAnalysesMade(), before + 1);
}

// The factors and the solution from a kept analysis are those of a fresh one, bit for bit.
TEST_F(KeptAnalyses, AKeptAnalysisGivesTheSolutionOfAFreshOneBitForBit) {
  std::vector<std::vector<double>> fresh, kept;
  for (bool keep : {false, true}) {
    KeepSparseAnalysesForTesting(keep ? kKeptSparsePatterns : 0);
    const long before = SparseAnalysesMade();
    for (unsigned values : {1u, 2u, 3u}) {
      CsrMatrix m = NetworkLikeSystem(3000, 777, values);
      std::vector<double> x(m.n, 0.0);
      ASSERT_EQ(SolveCsr(m.n, m.a, m.ia, m.ja, m.b, x), 0);
      (keep ? kept : fresh).push_back(x);
    }
    EXPECT_EQ(SparseAnalysesMade() - before, keep ? 1 : 3);
  }
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    ASSERT_EQ(fresh[k].size(), kept[k].size());
    EXPECT_EQ(std::memcmp(fresh[k].data(), kept[k].data(), fresh[k].size() * sizeof(double)), 0) << "values " << k;
  }
}

// A handle analysed with a kept analysis goes on to factorise and solve after the layer let that
// analysis go, released or pushed out by other patterns (under ASan: nothing freed too early, and
// nothing left once the handle is released).
TEST_F(KeptAnalyses, AHandleOutlivesTheKeptAnalysisItTook) {
  for (bool pushedOut : {false, true}) {
    SCOPED_TRACE(pushedOut ? "pushed out" : "released");
    std::vector<double> a{1, 2, 3}, b{5, 6}, x(2, 0.0);  // [[1, 2], [0, 3]]·x = [5, 6]: x = [1, 2]
    std::vector<int> ia{1, 3, 4}, ja{1, 2, 2};
    void* pt[64] = {nullptr};
    int iparm[64] = {0};
    const int maxfct = 1, mnum = 1, mtype = 11, nrhs = 1, msglvl = 0, n = 2;
    int perm = 0, error = 0;
    double scratch = 0.0;
    auto call = [&](int phase, double* rhs, double* out) {
      pardiso(pt, &maxfct, &mnum, &mtype, &phase, &n, a.data(), ia.data(), ja.data(), &perm, &nrhs, iparm, &msglvl,
              rhs, out, &error);
      EXPECT_EQ(error, 0) << "phase " << phase;
    };
    call(11, &scratch, &scratch);
    if (pushedOut) {
      SolveSmall(kP, 1.0);
      SolveSmall(kLarger, 1.0);
    } else {
      ReleaseSparseAnalyses();
    }
    call(22, &scratch, &scratch);
    call(33, b.data(), x.data());
    call(-1, &scratch, &scratch);
    EXPECT_NEAR(x[0], 1.0, 1e-14);
    EXPECT_NEAR(x[1], 2.0, 1e-14);
  }
}

// A pattern whose analysis fails is not kept: it fails again, and analyses again, every time.
TEST_F(KeptAnalyses, AFailedAnalysisIsNotKept) {
  std::vector<double> a{1, 1, 1}, b{1, 1}, x(2, 0.0);
  std::vector<int> ia{1, 3, 4}, ja{1, 1, 2};  // a column twice in row 1
  for (int k = 0; k < 2; ++k) {
    const long before = SparseAnalysesMade();
    EXPECT_NE(SolveCsr(2, a, ia, ja, b, x), 0);
    EXPECT_EQ(SparseAnalysesMade() - before, 1);
    EXPECT_EQ(SparseAnalysesKept(), 0);
  }
}

}  // namespace
