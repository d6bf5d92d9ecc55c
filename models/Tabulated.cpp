// Elements with tabulated characteristics (types 124 to 129): the compressible orifice law at a
// discharge coefficient of 0.8, and the lookup of their characteristic tables.
#include <algorithm>
#include <cmath>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/Records.h"

namespace {

struct CharacteristicTable {
  const double* g;  // abscissas, ascending
  const double* v;  // values
  int n;
  double upperLimit;  // the input is limited to at most this value
};

constexpr double kTAx[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1,   2,   3,   4,
                           5,   6,   7,   8,   9,   10,  20,  30,  40,  50,  60,  70,  80,
                           90,  100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
constexpr double kTAv[] = {0.4,   0.633, 0.801, 0.896, 0.953, 1.017, 1.043, 1.073, 1.099, 1.108,
                           1.151, 1.141, 1.134, 1.119, 1.112, 1.104, 1.099, 1.086, 1.082, 1.058,
                           1.043, 1.033, 1.026, 1.022, 1.017, 1.015, 1.013, 1.011, 0.996, 0.991,
                           0.989, 0.987, 0.985, 0.983, 0.983, 0.983, 0.983};
constexpr double kTBx[] = {0.001, 0.002, 0.004, 0.006, 0.008, 0.01, 0.02, 0.04, 0.06, 0.08, 0.1, 0.2,
                           0.4,   0.6,   0.8,   1,     2,     4,    6,    8,    10,   20,   40,  60};
constexpr double kTBv[] = {0.032, 0.052, 0.078, 0.097, 0.11,  0.123, 0.169, 0.247, 0.305, 0.347, 0.384, 0.543,
                           0.695, 0.773, 0.821, 0.845, 0.916, 0.952, 0.971, 0.981, 0.987, 1,     1,     1};
constexpr double kTCDx[] = {0.01, 0.02, 0.04, 0.06, 0.08, 0.1, 0.2, 0.4, 0.6, 0.8,  1,
                            2,    4,    6,    8,    10,   20,  40,  60,  80,  100, 200};
constexpr double kTCv[] = {0.068, 0.129, 0.224, 0.284, 0.343, 0.388, 0.533, 0.674, 0.776, 0.803, 0.829,
                           0.928, 0.967, 0.98,  0.984, 0.987, 0.991, 0.995, 0.997, 0.999, 1,     1};
constexpr double kTDv[] = {0.072, 0.118, 0.197, 0.263, 0.316, 0.358, 0.533, 0.678, 0.743, 0.786, 0.813,
                           0.875, 0.914, 0.921, 0.934, 0.941, 0.958, 0.967, 0.974, 0.98,  0.984, 1};
constexpr double kTEx[] = {0.002, 0.004, 0.006, 0.008, 0.01, 0.02, 0.04, 0.06, 0.08, 0.1,
                           0.2,   0.4,   0.6,   0.8,   1,    2,    4,    6,    8,    10};
constexpr double kTEv[] = {0.214, 0.253, 0.297, 0.344, 0.381, 0.496, 0.603, 0.666, 0.712, 0.753,
                           0.848, 0.925, 0.959, 0.973, 0.983, 0.992, 1,     1,     1,     1};

template <std::size_t N, std::size_t M>
constexpr CharacteristicTable MakeTable(const double (&g)[N], const double (&v)[M], double upperLimit) {
  static_assert(N == M, "a characteristic table has one value per abscissa");
  return CharacteristicTable{g, v, static_cast<int>(N), upperLimit};
}

constexpr CharacteristicTable kTA = MakeTable(kTAx, kTAv, 200.0);
constexpr CharacteristicTable kTB = MakeTable(kTBx, kTBv, 100.0);
constexpr CharacteristicTable kTC = MakeTable(kTCDx, kTCv, 200.0);
constexpr CharacteristicTable kTD = MakeTable(kTCDx, kTDv, 200.0);
constexpr CharacteristicTable kTE = MakeTable(kTEx, kTEv, 10.0);
static_assert(kTA.n == 37 && kTB.n == 24 && kTC.n == 22 && kTD.n == 22 && kTE.n == 20, "table sizes");

}  // namespace

// Characteristic value at x: mode 1 reads TE for every selector; mode 2 reads TA (selectors 124,
// 126, 128), TB (125), TC (127) or TD (129); anything else gives 0. x is limited to the table's
// upper limit; the cubic through four points is taken from a window chosen by the first six
// abscissas (the last four points beyond the sixth), extrapolating outside it.
double InterpolateCharacteristicTable(int table, int mode, double x) {
  const CharacteristicTable* t = nullptr;
  if (mode == 1) {
    t = &kTE;
  } else if (mode == 2) {
    if (kCharacteristicTableA.Has(table)) t = &kTA;
    else if (kCharacteristicTableB.Has(table)) t = &kTB;
    else if (kCharacteristicTableC.Has(table)) t = &kTC;
    else if (kCharacteristicTableD.Has(table)) t = &kTD;
  }
  if (!t) return 0.0;

  x = std::min(x, t->upperLimit);
  const double* g = t->g;
  int start = t->n - 4;
  if (x <= g[2]) start = 0;
  else if (x <= g[3]) start = 1;
  else if (x <= g[4]) start = 2;
  else if (x <= g[5]) start = 3;

  return Lagrange(g + start, t->v + start, 4, x);
}

// Orifice of area A [m²] with Cd = 0.8: m² = 2γ/(R(γ−1))·X²·p_u²/T_u·(pr^(2/γ) − pr^((γ+1)/γ)),
// X = 0.8·A, choked m = K*·X·p_u/sqrt(T_u); continuity and upwinding.
void CalcTabulatedElement(int id) {
  Component& c = ComponentMap[id];
  OrificeFlowEquation(c, 0.8 * c.Feature[0]);
  WriteContinuity(c);
  UpwindArms(c);
}
