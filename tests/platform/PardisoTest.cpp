#include <algorithm>
#include <cmath>
#include <random>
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

TEST(Pardiso, GeneratedNetworkLikeSystemMeetsAResidualBound) {
  // A sparse unsymmetric system of a few thousand unknowns with the locality of a network: a
  // dominant diagonal plus a few entries per row near it.
  const int n = 4000;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_int_distribution<int> offset(-40, 40);
  std::vector<double> a;
  std::vector<int> ia{1}, ja;
  for (int row = 1; row <= n; ++row) {
    std::vector<int> cols{row};
    for (int k = 0; k < 4; ++k) cols.push_back(std::clamp(row + offset(rng), 1, n));
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    for (int c : cols) {
      ja.push_back(c);
      a.push_back(c == row ? 10.0 + value(rng) : value(rng));
    }
    ia.push_back(static_cast<int>(ja.size()) + 1);
  }
  std::vector<double> b(n), x(n, 0.0);
  for (double& v : b) v = value(rng) * 1e5;
  const std::vector<double> bCopy = b;
  ASSERT_EQ(SolveCsr(n, a, ia, ja, b, x), 0);
  EXPECT_EQ(b, bCopy);
  double residual = 0.0, norm = 0.0;
  for (int row = 0; row < n; ++row) {
    double s = 0.0;
    for (int k = ia[row] - 1; k < ia[row + 1] - 1; ++k) s += a[k] * x[ja[k] - 1];
    residual += (s - b[row]) * (s - b[row]);
    norm += b[row] * b[row];
  }
  EXPECT_LT(std::sqrt(residual), 1e-10 * std::sqrt(norm));
}

}  // namespace
