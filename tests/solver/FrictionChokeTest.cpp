// A choked friction law in a network whose downstream pressure no other row holds: a smooth duct
// from a supply into a node that a prescribed flow drains. Choked, the duct's row holds no term
// in that node's pressure; the assembly then takes its choke-point row, the law at the choke,
// which moves the node to the unchoked side, where a draw the duct can pass is met. A draw above
// its choked flow has no answer and is not reported as converged.
#include <cmath>
#include <string>
#include <vector>

#include "SmallNetworks.h"
#include "TestSupport.h"

namespace {

constexpr double kGamma = 1.4, kR = 287.0, kP0 = 2e5, kT0 = 400.0;
constexpr double kArea = 7.853981633974483e-05, kDh = 0.01, kLength = 0.5;

// The choke of the smooth duct from (kP0, kT0): with arm 2 at Mach M in its static state its law
// reads p1/p2 = 1 + a·M², a = (γ/2)·4·f·L/Dh, and the flow m = K*·A·p2·φ(M)/sqrt(T0), φ = m/m* of
// an isentropic section, is largest at x = M² solving γ·a·x² + (1 + a)·x − 1 = 0; f is Blasius's
// 0.0791·Re^−0.25 at that flow (a fixed point), μ Sutherland's at T0.
struct Choke {
  double flow, downstream;
};
Choke DuctChoke() {
  const double Kstar = std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
  const double mu = 1.716e-5 * std::pow(kT0 / 273.16, 1.5) * (273.16 + 110.0) / (kT0 + 110.0);
  Choke k{0.01, 0.0};
  for (int i = 0; i < 60; ++i) {
    const double a = kGamma / 2.0 * 4.0 * 0.0791 * std::pow(k.flow / kArea * kDh / mu, -0.25) * kLength / kDh;
    const double x = (-(1.0 + a) + std::sqrt((1.0 + a) * (1.0 + a) + 4.0 * kGamma * a)) / (2.0 * kGamma * a);
    const double M = std::sqrt(x);
    k.downstream = kP0 / (1.0 + a * x);
    k.flow = Kstar * kArea * k.downstream * M * std::pow(1.2 / (1.0 + 0.2 * x), 3.0) / std::sqrt(kT0);
  }
  return k;
}

SolvedCase Drained(double draw, double start) {
  const std::vector<double> duct = {kArea, kArea, kDh, kLength};
  SmallCaseControls controls;
  controls.startFlow = start;
  controls.startT = kT0;
  controls.maxIter = 3000;
  return SolveSmallCase(SmallCaseText({"In", "Out"},
                                      {{"Inlet", 1, {"In"}, {kP0, kT0, 0.01}},
                                       {"Duct", 101, {"In", "Out"}, duct},
                                       {"Draw", 3, {"Out"}, {-draw, kT0, 0.01}}},
                                      controls));
}

TEST(DrainedDuct, ADrawTheDuctCanPassSettlesOnTheUnchokedSideFromEveryStart) {
  // 99.9 % of the choked flow: a start of 0.05 kg/s drives the duct past its choke first, and the
  // drained node takes the duct's choke-point row.
  const Choke k = DuctChoke();
  const double draw = 0.999 * k.flow;
  for (double start : {0.05, 0.01, -0.01, 1e-5}) {
    SCOPED_TRACE(start);
    const SolvedCase s = Drained(draw, start);
    ASSERT_EQ(s.status, 0) << RunEnding(s.out);
    EXPECT_NE(s.out.find("Convergent!"), std::string::npos);
    EXPECT_NEAR(s.state.flows.at("Duct")[1], draw, 1e-6);
    EXPECT_GT(s.state.nodes.at("Out").TP, k.downstream);
    if (start == 0.05) {
      EXPECT_NE(s.out.find("Node Out Choked Inflow\n"), std::string::npos);
    }
  }
}

TEST(DrainedDuct, ADrawAboveTheChokedFlowDoesNotConverge) {
  const SolvedCase s = Drained(1.01 * DuctChoke().flow, 0.01);
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("Node Out Choked Inflow\n"), std::string::npos);
  EXPECT_EQ(s.out.find("Convergent!"), std::string::npos);
}

}  // namespace
