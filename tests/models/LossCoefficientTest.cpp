#include <cmath>
#include <vector>

#include "NetworkBuilder.h"
#include "TwoArmState.h"
#include "models/Models.h"
#include "records/Records.h"

namespace {

class LossCoefficientTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
};

TEST_F(LossCoefficientTest, PressureLossFollowsKTimesTheDynamicHeadInBothDirections) {
  struct Row {
    int type;
    std::vector<double> F;
    double K;  // expected loss coefficient
  };
  const double c = 0.5;  // diameter ratio of the contraction: A1/A0 = 0.25
  const Row rows[] = {
      {111, {9.0, 2e-4, 1.7}, 1.7},
      {112, {0.0, 2e-4, 0.9}, 0.9},
      {113, {4e-4, 1e-4}, 0.5 - 0.25946 * c + 0.07014 * c * c - 0.41468 * c * c * c},
      {113, {1.0 / 4096.0, 0.64 / 4096.0}, 3.54167 - 7.1875 * 0.8 + 3.64583 * 0.64},  // c exactly 0.8: the second polynomial
      {113, {1e-4, 0.04e-4}, 0.5 - 0.25946 * 0.2 + 0.07014 * 0.04 - 0.41468 * 0.008},
      {114, {1e-4, 2e-4}, 1.0},  // Borda-Carnot (A1/A0 − 1)²
      {114, {1e-4, 5e-4}, 16.0},
  };
  const double rho2 = 1.15, p2 = 1.2e5, m = 0.03;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " K " << row.K);
    const double A = row.F[1];
    const double dp = row.K * m * m / (2.0 * rho2 * A * A);
    for (double m1 : {-m, m}) {
      SCOPED_TRACE(m1);
      // The upstream side is higher by dp: arm 1 for m1 < 0, arm 2 otherwise.
      const double p1 = m1 < 0.0 ? p2 + dp : p2 - dp;
      const int id = AddElement(row.type, row.F, ArmState{p1, 0.0, 500.0, 0.0, m1, 1.3},
                                ArmState{p2, 0.0, 410.0, 0.0, -m1, rho2});
      BuildComponentEquation(id);
      const Component& comp = ComponentMap[id];
      ExpectVanishes(comp.f[0], m, 1e-9);
      const double coeff = 2.0 * rho2 * A * A / (row.K * m);
      EXPECT_NEAR(comp.df[0], coeff, 1e-12 * coeff);
      EXPECT_EQ(comp.df[1], -comp.df[0]);
      EXPECT_EQ(comp.df[2], 1.0);
      EXPECT_EQ(comp.df[3], 0.0);
      ExpectContinuity(comp);
      EXPECT_NEAR(comp.FH[0], row.K, 1e-12);
      EXPECT_EQ(comp.FH[1], p2 / p1);
      EXPECT_EQ(comp.FH[2], 0.0);
      EXPECT_EQ(comp.FH[3], 0.0);
      EXPECT_EQ(comp.TT[0], m1 < 0.0 ? 500.0 : 410.0);
      EXPECT_EQ(comp.TT[1], comp.TT[0]);
    }
  }
}

TEST_F(LossCoefficientTest, GivenCoefficientMatchesTheInlineIncompressibleLoss) {
  const ArmState arm1{1.5e5, 0.0, 500.0, 0.0, -0.02, 1.3};
  const ArmState arm2{1.4e5, 0.0, 480.0, 0.0, 0.025, 1.1};
  const int given = AddElement(111, {0.0, 3e-4, 2.2}, arm1, arm2);
  const int inline11 = AddElement(11, {3e-4, 2.2}, arm1, arm2);
  BuildComponentEquation(given);
  BuildComponentEquation(inline11);
  EXPECT_EQ(ComponentMap[given].f, ComponentMap[inline11].f);
  EXPECT_EQ(ComponentMap[given].df, ComponentMap[inline11].df);
  EXPECT_EQ(ComponentMap[given].TT, ComponentMap[inline11].TT);
  EXPECT_EQ(ComponentMap[given].FH[0], 2.2);
  for (double v : ComponentMap[inline11].FH) EXPECT_EQ(v, 0.0);
}

TEST_F(LossCoefficientTest, ContractionWithoutNarrowingHasNoLoss) {
  // c = 1 (equal areas) makes the quadratic 0, c > 1 is no contraction at all, and between
  // c = 0.9714 and 1 the quadratic dips below 0 (c = 0.98: −0.00062): no loss, the equal total
  // pressures of a link, where a negative K would drive the flow against the pressures. Just
  // below that band (c = 0.97) the fit's small positive K stands.
  struct Row {
    double A1, K;
  };
  const double c = 0.97;
  const Row rows[] = {{1e-4, 0.0}, {2e-4, 0.0}, {0.98 * 0.98 * 1e-4, 0.0}, {c * c * 1e-4, (3.64583 * c - 7.1875) * c + 3.54167}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.A1);
    const int id = AddElement(113, {1e-4, row.A1}, ArmState{1.5e5, 0.0, 500.0, 0.0, -0.02, 1.3},
                              ArmState{1.4e5, 0.0, 480.0, 0.0, 0.02, 1.1});
    BuildComponentEquation(id);
    const Component& comp = ComponentMap[id];
    EXPECT_NEAR(comp.FH[0], row.K, 1e-15);
    if (row.K == 0.0) {
      EXPECT_EQ(comp.f[0], 1.5e5 - 1.4e5);
      EXPECT_EQ(comp.df[0], -1.0);
      EXPECT_EQ(comp.df[1], 1.0);
      EXPECT_EQ(comp.df[2], 0.0);
    } else {
      EXPECT_GT(comp.df[0], 0.0);
    }
    ExpectContinuity(comp);
  }
}

TEST_F(LossCoefficientTest, AtRestTheNewtonStepGoesToTheFlowOfTheLossLaw) {
  // At rest R0 = m1 + c·(p1 − p2) has no |m1| to divide by: c is taken at the flow the law passes
  // at the present pressure difference, m = A·sqrt(2·ρ2·Δp/K), so that with the pressures held
  // the step df[2]·Δm1 = f[0] lands on it, from the higher pressure. Between equal pressures the
  // row holds (f[0] = 0) and c is that flow at 1 Pa per pascal. The same for the inline losses.
  struct Row {
    int type;
    std::vector<double> F;
    double A, K;
  };
  const Row rows[] = {
      {11, {2e-4, 1.7}, 2e-4, 1.7},
      {20, {2e-4, 1.7}, 2e-4, 1.7},
      {111, {9.0, 2e-4, 1.7}, 2e-4, 1.7},
      {113, {4e-4, 1e-4}, 1e-4, 0.5 - 0.25946 * 0.5 + 0.07014 * 0.25 - 0.41468 * 0.125},
      {114, {1e-4, 5e-4}, 5e-4, 16.0},
  };
  const double rho2 = 1.15, p2 = 1.2e5;
  for (const Row& row : rows) {
    for (const double dp : {2500.0, -2500.0, 0.0}) {
      SCOPED_TRACE(::testing::Message() << row.type << " p1 − p2 = " << dp);
      const int id = AddElement(row.type, row.F, ArmState{p2 + dp, p2 + dp, 500.0, 500.0, 0.0, 1.3},
                                ArmState{p2, p2, 410.0, 410.0, 0.0, rho2});
      BuildComponentEquation(id);
      const Component& c = ComponentMap[id];
      ASSERT_EQ(c.df[2], 1.0);
      ASSERT_EQ(c.df[3], 0.0);
      const double lawFlow = row.A * std::sqrt(2.0 * rho2 * std::fabs(dp) / row.K);
      EXPECT_NEAR(c.f[0], dp > 0.0 ? -lawFlow : lawFlow, 1e-12 * (lawFlow + 1.0));  // m1 < 0: from arm 1
      const double perPascal = row.A * std::sqrt(2.0 * rho2 * 1.0 / row.K);
      EXPECT_NEAR(c.df[0], dp == 0.0 ? perPascal : lawFlow / std::fabs(dp), 1e-12 * c.df[0]);
      EXPECT_EQ(c.df[1], -c.df[0]);
      ExpectContinuity(c);
      EXPECT_EQ(c.TT[0], 500.0);  // no flow upwinds nothing
      EXPECT_EQ(c.TT[1], 410.0);
    }
  }
}

}  // namespace
