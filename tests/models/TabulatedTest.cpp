// Tabulated elements (124 to 129): the characteristic tables and their windows, and the orifice
// law at Cd = 0.8 in both flow directions, choked or not, for every type.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ElementStates.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

using namespace elementstates;

namespace {

// The cubic through four points, in Newton's divided-difference form, evaluated at x.
double CubicThrough(const double (&xs)[4], const double (&ys)[4], double x) {
  double d[4] = {ys[0], ys[1], ys[2], ys[3]};
  for (int k = 1; k < 4; ++k)
    for (int i = 3; i >= k; --i) d[i] = (d[i] - d[i - 1]) / (xs[i] - xs[i - k]);
  return ((d[3] * (x - xs[2]) + d[2]) * (x - xs[1]) + d[1]) * (x - xs[0]) + d[0];
}

class TabulatedElement : public FreshCaseTest {};

TEST_F(TabulatedElement, CharacteristicTableValues) {
  struct Row {
    int table, mode;
    double x, expected;
  };
  const Row rows[] = {
      {124, 2, 0.5, 0.953},  // TA, a point of the window 0.3 to 0.6
      {126, 2, 0.5, 0.953},
      {128, 2, 0.5, 0.953},
      {127, 2, 0.1, 0.388},  // TC
      {129, 2, 0.01, 0.072},  // TD, first point
      {125, 2, 0.006, 0.097},  // TB
      {124, 2, 500.0, 0.983},  // limited to 200, last window 700 to 1000, all 0.983
      {127, 2, 1e6, 1.0},      // limited to 200, the last point of TC
      // Between the points of the first window of TA, and TB limited to 100 in the window 10 to 60.
      {124, 2, 0.15, CubicThrough({0.1, 0.2, 0.3, 0.4}, {0.4, 0.633, 0.801, 0.896}, 0.15)},
      {124, 2, 0.35, CubicThrough({0.2, 0.3, 0.4, 0.5}, {0.633, 0.801, 0.896, 0.953}, 0.35)},
      {124, 2, 0.45, CubicThrough({0.3, 0.4, 0.5, 0.6}, {0.801, 0.896, 0.953, 1.017}, 0.45)},
      {124, 2, 0.55, CubicThrough({0.4, 0.5, 0.6, 0.7}, {0.896, 0.953, 1.017, 1.043}, 0.55)},
      {125, 2, 150.0, CubicThrough({10, 20, 40, 60}, {0.987, 1, 1, 1}, 100.0)},
      // Beyond the sixth abscissa the last window extrapolates: TD at 0.2 from 80, 100, 200 and its
      // neighbours, TA at 2 from 700 to 1000.
      {129, 2, 0.2, CubicThrough({60, 80, 100, 200}, {0.974, 0.98, 0.984, 1}, 0.2)},
      {124, 2, 2.0, 0.983},
      // Mode 1 is table TE whatever the selector.
      {129, 1, 0.004, 0.253},
      {124, 1, 0.004, 0.253},
      {7, 1, 0.1, 1.0},  // 0.1 is past TE's sixth abscissa 0.02: the window 4 to 10, all 1
      {0, 1, 50.0, 1.0},
      // No table.
      {124, 0, 0.5, 0.0},
      {124, 3, 0.5, 0.0},
      {130, 2, 0.5, 0.0},
      {123, 2, 0.5, 0.0},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(InterpolateCharacteristicTable(row.table, row.mode, row.x), row.expected, 1e-12)
        << row.table << " mode " << row.mode << " x " << row.x;
  EXPECT_TRUE(std::isnan(InterpolateCharacteristicTable(124, 2, std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(TabulatedElement, OrificeLawAtCd08BothWaysForEveryType) {
  Case.SolveSwirl = true;
  UseGas();
  const double A = 2e-4, Pu = 350000.0, Tu = 520.0, Td = 400.0;
  struct Row {
    Upstream up;
    double psDown;
  };
  const Row rows[] = {{Upstream::Arm1, 300000.0}, {Upstream::Arm2, 300000.0}, {Upstream::Arm1, 150000.0},
                      {Upstream::Arm2, 150000.0}};
  for (int type = 124; type <= 129; ++type) {
    for (const Row& row : rows) {
      const int id = AddElement("table" + std::to_string(ComponentMap.size()), type, {A, 0.01, 0.02, 0, 0, 1.5, 300, 0},
                                {}, {});
      Component& c = ComponentMap[id];
      c.FH = {5, 6, 7, 8};
      const double flow = NozzleFlow(0.8 * A, Pu, Tu, row.psDown);
      SetThroughFlow(c, row.up, Pu, Tu, 0.99 * Pu, row.psDown, Td, flow);
      const int in = row.up == Upstream::Arm1 ? 0 : 1;
      c.SW[in] = 0.25;
      Build(id);
      SCOPED_TRACE("type " + std::to_string(type) + " downstream static " + std::to_string(row.psDown));
      EXPECT_NEAR(c.f[0], 0.0, 1e-9 * flow);
      EXPECT_EQ(c.f[1], 0.0);
      EXPECT_EQ(std::vector<double>(c.df.begin() + 4, c.df.begin() + 8), (std::vector<double>{0, 0, 1, 1}));
      EXPECT_EQ(c.TT[1 - in], Tu);
      EXPECT_EQ(c.SW[1 - in], 0.25);
      EXPECT_EQ(c.FH, (std::array<double, 4>{5, 6, 7, 8}));  // writes no output

      // At 90 % of the flow the law is not met.
      SetThroughFlow(c, row.up, Pu, Tu, 0.99 * Pu, row.psDown, Td, 0.9 * flow);
      Build(id);
      EXPECT_GT(std::fabs(c.f[0]), 0.01 * flow);
    }
  }
}

}  // namespace
