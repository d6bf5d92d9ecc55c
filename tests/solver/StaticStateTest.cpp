// The static-state, transport and incompressible-velocity passes against the isentropic
// relations and the arm's mass-flow relation M·sqrt(1 + (γ−1)/2·M²) = m·sqrt(R·Tt)/(A·ps·sqrt(γ)),
// whose root is found here by bisection.
#include <cmath>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// The exponents used below follow from these values: (γ−1)/2 = 0.2 and γ/(γ−1) = 3.5 for γ = 1.4.
constexpr double kGamma = 1.4, kR = 287.0;

// C is the right-hand side of the flow relation. The left side M·sqrt(1 + 0.2·M²) rises steadily
// with M, so the bracket [0, 10] always holds a root below 10. Each pass keeps the half that
// contains it, and 200 halvings shrink the bracket to the limit of double precision.
double MachOfFlowRelation(double m, double Tt, double A, double ps) {
  const double C = m * std::sqrt(kR * Tt) / (A * ps * std::sqrt(kGamma));
  double lo = 0.0, hi = 10.0;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (mid * std::sqrt(1.0 + 0.2 * mid * mid) < C ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

class StaticStateTest : public FreshCaseTest {
 protected:
  // The base setup runs first so that UseGas acts on a fresh case.
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
  // A two-armed element with the same state on both arms, or a boundary of type <= 10.
  Component& Arm(int type, double A, double m, double Tt, double pt, double ps0, double F0 = 0.0) {
    // n is one more than the number of components so far, so every call gets unique names (C1 with
    // N1, C2 with N2 and M2, …). Types up to 10 get one arm node; others get two. F0 is the only
    // feature value.
    const int n = ComponentMap.size() + 1;
    const int id = type <= 10 ? AddTestComponent("C" + std::to_string(n), type, {"N" + std::to_string(n)}, {F0})
                              : AddTestComponent("C" + std::to_string(n), type,
                                                 {"N" + std::to_string(n), "M" + std::to_string(n)}, {F0});
    Component& c = ComponentMap[id];
    // Every arm gets the same state, but arm 1 carries −m and arm 2 +m, so the flow enters at arm
    // 1 and leaves at arm 2.
    for (int j = 0; j < c.NumArms; ++j) {
      c.A[j] = A;
      c.MF[j] = j == 0 ? -m : m;
      c.TT[j] = Tt;
      c.TP[j] = pt;
      c.SP[j] = ps0;
    }
    return c;
  }
  // The arm's static quantities follow the isentropic relations from its Mach number.
  void ExpectIsentropicState(const Component& c, int j, double M) {
    const double Tt = c.TT[j], pt = c.TP[j];
    const double Ts = Tt / (1.0 + 0.2 * M * M);
    EXPECT_NEAR(c.MA[j], M, 1e-9);
    EXPECT_NEAR(c.ST[j], Ts, 1e-9 * Tt);
    EXPECT_NEAR(c.SP[j], pt * std::pow(Ts / Tt, 3.5), 1e-9 * pt);
    EXPECT_NEAR(c.DEN[j], c.SP[j] / (kR * c.ST[j]), 1e-12);
    EXPECT_NEAR(c.V[j], M * std::sqrt(kGamma * kR * c.ST[j]), 1e-9);
  }
};

TEST_F(StaticStateTest, MachNumberOfTheExampleArm) {
  // 0.1 kg/s at 300 K through 0.001 m² at 100000 Pa static pressure.
  Component& c = Arm(13, 0.001, 0.1, 300.0, 110000.0, 100000.0);
  CalculateComponentStaticPara(c.Id);
  const double M = MachOfFlowRelation(0.1, 300.0, 0.001, 100000.0);
  // C = 0.1·sqrt(287·300)/(0.001·1e5·sqrt(1.4)) ≈ 0.2480. The root 0.2465 gives 0.2465·sqrt(1 +
  // 0.2·0.0608) ≈ 0.2480.
  EXPECT_NEAR(M, 0.246499, 5e-7);
  for (int j = 0; j < 2; ++j) ExpectIsentropicState(c, j, M);
}

TEST_F(StaticStateTest, RepeatedPassesSettleOnTheArmsMassFlux) {
  // Mach number and static pressure settle together: at the end ρ·V·A carries the arm's flow.
  Component& c = Arm(13, 0.001, 0.1, 300.0, 110000.0, 0.0);
  // SP starts at 0, so the first pass is sonic. Each later pass feeds its static pressure back
  // into the next Mach number, and after 60 passes they agree with the flow relation.
  for (int pass = 0; pass < 60; ++pass) CalculateStaticPara();
  EXPECT_NEAR(c.DEN[0] * c.V[0] * c.A[0], 0.1, 1e-8);
  ExpectIsentropicState(c, 0, MachOfFlowRelation(0.1, 300.0, 0.001, c.SP[0]));
}

TEST_F(StaticStateTest, FirstPassWithoutStaticPressureIsSonic) {
  Component& c = Arm(13, 0.001, 0.05, 300.0, 200000.0, 0.0);
  CalculateComponentStaticPara(c.Id);
  // Without a static pressure the pass takes Mach 1 exactly, so Ts = 300·2/2.4 = 250 K.
  EXPECT_EQ(c.MA[0], 1.0);
  EXPECT_NEAR(c.ST[0], 300.0 * 2.0 / 2.4, 1e-9);
  EXPECT_NEAR(c.SP[0], 200000.0 * std::pow(1.0 / 1.2, 3.5), 1e-6);
  ExpectIsentropicState(c, 0, 1.0);
}

TEST_F(StaticStateTest, ArmWithoutFlowIsAtRest) {
  // At zero flow M = 0 with or without a stored static pressure, so the static state equals the
  // total state.
  for (double ps0 : {90000.0, 0.0}) {  // with and without a stored static pressure
    SCOPED_TRACE(ps0);
    Component& c = Arm(13, 0.001, 0.0, 300.0, 200000.0, ps0);
    CalculateComponentStaticPara(c.Id);
    ExpectIsentropicState(c, 0, 0.0);
    EXPECT_EQ(c.SP[0], 200000.0);
    EXPECT_EQ(c.ST[0], 300.0);
    EXPECT_EQ(c.V[0], 0.0);
  }
}

// Zero is the first component, index 1. Its Mach number matches the root for 0.001 m², while the
// stored area stays 0.
TEST_F(StaticStateTest, ZeroAreaUsesAThousandthOfASquareMetre) {
  Component& zero = Arm(13, 0.0, 0.1, 300.0, 110000.0, 100000.0);
  CalculateComponentStaticPara(zero.Id);
  const double M = MachOfFlowRelation(0.1, 300.0, 0.001, 100000.0);
  EXPECT_NEAR(ComponentMap[1].MA[0], M, 1e-9);
  EXPECT_EQ(ComponentMap[1].A[0], 0.0);
}

TEST_F(StaticStateTest, TooLargeAFlowIsCappedAtMachOne) {
  // The flow relation's root lies above Mach 1.
  ASSERT_GT(MachOfFlowRelation(0.5, 300.0, 0.001, 100000.0), 1.0);
  Component& c = Arm(13, 0.001, 0.5, 300.0, 300000.0, 100000.0);
  CalculateComponentStaticPara(c.Id);
  ExpectIsentropicState(c, 0, 1.0);
}

TEST_F(StaticStateTest, OutletBelowTheCriticalPressureIsSonicElseAtItsPressure) {
  // crit ≈ 0.528 is the critical pressure ratio at γ = 1.4. A type-2 boundary with a back pressure
  // below crit·pt goes sonic at ps = crit·pt. Above it, SP takes the back pressure, while Mach
  // still follows from the stored 150000 Pa.
  const double pt = 200000.0, crit = std::pow(1.0 / 1.2, 3.5);
  Component& sonic = Arm(2, 0.001, 0.001, 300.0, pt, 150000.0, 0.9 * crit * pt);
  CalculateComponentStaticPara(sonic.Id);
  ExpectIsentropicState(ComponentMap[1], 0, 1.0);
  EXPECT_NEAR(ComponentMap[1].SP[0], pt * crit, 1e-6);

  Component& sub = Arm(2, 0.001, 0.1, 300.0, pt, 150000.0, 1.1 * crit * pt);
  CalculateComponentStaticPara(sub.Id);
  const Component& s = ComponentMap[2];
  const double M = MachOfFlowRelation(0.1, 300.0, 0.001, 150000.0);
  ASSERT_LT(M, 1.0);
  EXPECT_NEAR(s.MA[0], M, 1e-9);
  EXPECT_EQ(s.SP[0], 1.1 * crit * pt);
  EXPECT_NEAR(s.DEN[0], 1.1 * crit * pt / (kR * s.ST[0]), 1e-12);
}

TEST_F(StaticStateTest, PassesReachEveryComponentIncludingSwitchedOffBoundaries) {
  // Flows reach 0.5 kg/s, so several arms go past Mach 1 and are capped. The switched-off boundary
  // is still expected to be updated. Component 12 gets a 650 K arm 2 to test a second temperature.
  for (int k = 0; k < 50; ++k) Arm(13, 0.001, 0.01 * (k + 1), 300.0 + k, 150000.0, 140000.0);
  Arm(3, 0.001, 0.02, 300.0, 150000.0, 140000.0).Use = false;
  ComponentMap[12].TT[1] = 650.0;
  CalculateStaticPara();
  CalculateTransportPara();
  for (const Component& c : ComponentMap)
    for (int j = 0; j < c.NumArms; ++j) {
      SCOPED_TRACE(c.Name);
      // One pass uses the stored 140000 Pa, which the relation is evaluated at too.
      const double M = MachOfFlowRelation(std::fabs(c.MF[j]), c.TT[j], 0.001, 140000.0);
      EXPECT_NEAR(c.MA[j], std::fmin(M, 1.0), 1e-8);
      EXPECT_NEAR(c.VIS[j], SutherlandViscosity(c.TT[j]), 1e-20);
      // Sutherland's law from its reference point: μ = 1.716e-5·(T/273.16)^1.5·383.16/(T + 110).
      EXPECT_NEAR(c.VIS[j], 1.716e-5 * std::pow(c.TT[j] / 273.16, 1.5) * 383.16 / (c.TT[j] + 110.0), 1e-18);
    }
}

TEST_F(StaticStateTest, IncompressibleVelocityIsFlowOverDensityAndArea) {
  // With this material, the velocity divides by the 998 used in the expectations.
  UseGas(Material{"Water", 0.6, 4180.0, 998.0, 1.0, 7.0, 0.0, 293.0, 1e-3});
  Component& c = Arm(11, 0.002, 0.5, 300.0, 150000.0, 0.0);
  c.A[1] = 0.004;
  Component& zero = Arm(4, 0.0, 0.3, 300.0, 150000.0, 0.0);
  (void)zero;
  CalculateIncompressibleFlowV();
  EXPECT_NEAR(ComponentMap[1].V[0], 0.5 / (998.0 * 0.002), 1e-12);
  EXPECT_NEAR(ComponentMap[1].V[1], 0.5 / (998.0 * 0.004), 1e-12);
  EXPECT_EQ(ComponentMap[1].DEN[0], 0.0);  // only the velocity is written
  EXPECT_EQ(ComponentMap[2].V[0], 0.0);    // an arm without area has no velocity
}

}  // namespace
