// Loss elements (11, 20, 111 to 114) in small networks solved in-process: a loss without loss
// (K = 0, given or of equal areas) behind a metering orifice is a link, and chokes at the sonic
// flow of its area where that is less than the orifice passes; a loss feeding an extraction
// passes the draw by its law up to the largest flow of that law, and a draw beyond it balances
// nowhere.
#include <cmath>
#include <string>
#include <vector>

#include "GasLossLaw.h"
#include "SmallNetworks.h"
#include "TestSupport.h"
#include "platform/Parallel.h"

namespace {

constexpr double kSupplyP = 2e5, kGasT = 400.0;

// What the convergence test leaves of a pressure, 0.1 Pa over the relaxation factor 0.5, and of a
// flow, its relative tolerance over that factor, with room.
constexpr double kResolvedPressure = 0.5;
constexpr double kResolvedFlow = 1e-5;

class LossNetworks : public ::testing::Test {
 protected:
  void SetUp() override { SetWorkerThreads(1); }
  void TearDown() override { SetWorkerThreads(0); }
};

// Supply (2 bar, 400 K) − metering orifice (1e-4 m², Cd 0.6) − In − element − Out − outlet at pb.
SolvedCase Metered(int type, const std::vector<double>& features, double pb, double start) {
  SmallCaseControls controls;
  controls.startFlow = start;
  return SolveSmallCase(SmallCaseText({"Supply", "In", "Out"},
                                      {{"Inlet", 1, {"Supply"}, {kSupplyP, kGasT, 0.01}},
                                       {"Meter", 13, {"Supply", "In"}, {1e-4, 0.6}},
                                       {"E", type, {"In", "Out"}, features},
                                       {"Outlet", 2, {"Out"}, {pb, kGasT, 0.01}}},
                                      controls));
}

void ExpectBalanced(const SolvedCase& s) {
  for (const auto& [name, node] : s.state.nodes) EXPECT_LT(node.excess, 1e-6 + 1e-6 * node.scale) << name;
}

TEST_F(LossNetworks, ALossWithoutLossIsALinkBehindAMeteringOrifice) {
  // Every loss element without loss gives the network of the zero-loss link (19): the same flow
  // and pressures, equal at both of its nodes, from a start either way.
  const SolvedCase link = Metered(19, {}, 0.9 * kSupplyP, 0.01);
  ASSERT_EQ(link.status, 0) << RunEnding(link.out);
  const double flow = link.state.flows.at("E")[1];
  ASSERT_GT(flow, 1e-3);
  const std::vector<std::pair<int, std::vector<double>>> rows = {
      {11, {1e-4, 0.0}},   {20, {1e-4, 0.0}},   {111, {1e-4, 1e-4, 0.0}}, {112, {0.0, 1e-4, 0.0}},
      {113, {1e-4, 1e-4}}, {114, {1e-4, 1e-4}},
  };
  for (const auto& [type, F] : rows) {
    for (const double start : {0.01, -0.01}) {
      SCOPED_TRACE(::testing::Message() << type << " from " << start);
      const SolvedCase s = Metered(type, F, 0.9 * kSupplyP, start);
      ASSERT_EQ(s.status, 0) << RunEnding(s.out);
      EXPECT_NEAR(s.state.nodes.at("In").TP, s.state.nodes.at("Out").TP, kResolvedPressure);
      EXPECT_NEAR(s.state.nodes.at("In").TP, link.state.nodes.at("In").TP, kResolvedPressure);
      EXPECT_NEAR(s.state.flows.at("E")[1], flow, kResolvedFlow * flow);
      ExpectBalanced(s);
    }
  }
}

TEST_F(LossNetworks, ALossWithoutLossNarrowerThanItsMeterChokesAtTheSonicFlowOfItsArea) {
  // 5e-5 m² behind the meter's 6e-5 m² into half the supply pressure: the link passes the sonic
  // flow of its area at In's state, K*·A·p_In/sqrt(T), and In stands above Out.
  const double A = 5e-5;
  for (const double start : {0.01, -0.01}) {
    SCOPED_TRACE(start);
    const SolvedCase s = Metered(11, {A, 0.0}, 0.5 * kSupplyP, start);
    ASSERT_EQ(s.status, 0) << RunEnding(s.out);
    const double pIn = s.state.nodes.at("In").TP;
    EXPECT_GT(pIn, s.state.nodes.at("Out").TP + 1e3);
    const double sonic = gaslosslaw::SonicFlow(A, pIn, s.state.nodes.at("In").TT);
    EXPECT_NEAR(s.state.flows.at("E")[1], sonic, kResolvedFlow * sonic);
    ExpectBalanced(s);
  }
}

// Supply (4 bar, 400 K) − loss (1e-4 m², K = 1.5) − Bleed − a mass-flow boundary drawing `drawn`.
SolvedCase Extraction(double drawn) {
  SmallCaseControls controls;
  controls.maxIter = 200;
  return SolveSmallCase(SmallCaseText({"Supply", "Bleed"},
                                      {{"Inlet", 1, {"Supply"}, {4e5, kGasT, 0.01}},
                                       {"Loss", 11, {"Supply", "Bleed"}, {1e-4, 1.5}},
                                       {"Drain", 3, {"Bleed"}, {-drawn, kGasT, 0.01}}},
                                      controls));
}

TEST_F(LossNetworks, ALossPassesAnExtractionByItsLawUpToTheLargestFlowOfThatLaw) {
  // Below the peak of the law the draw sets Bleed where the law on arm 2's isentropic state
  // passes it (the root below the peak on the law's curve). The choked loss holds no term in
  // Bleed's pressure, which no other row holds: the assembly takes its choke-point row there.
  const double A = 1e-4, K = 1.5;
  const gaslosslaw::ArmTwo peak = gaslosslaw::Peak(K, A, 4e5, kGasT);
  for (const double share : {0.5, 0.9}) {
    SCOPED_TRACE(share);
    const double drawn = share * peak.flow;
    const SolvedCase s = Extraction(drawn);
    ASSERT_EQ(s.status, 0) << RunEnding(s.out);
    double lo = 0.0, hi = peak.M;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2.0;
      (gaslosslaw::Downstream(K, A, 4e5, kGasT, mid).flow < drawn ? lo : hi) = mid;
    }
    const double expected = gaslosslaw::Downstream(K, A, 4e5, kGasT, lo).p2;
    EXPECT_NEAR(s.state.nodes.at("Bleed").TP, expected, 1e-5 * expected);
    EXPECT_NEAR(s.state.flows.at("Loss")[1], drawn, kResolvedFlow * drawn);
    ExpectBalanced(s);
  }
  // A fifth more than the peak flow balances Bleed nowhere: the run ends at its limit, Bleed named
  // as choked.
  const SolvedCase beyond = Extraction(1.2 * peak.flow);
  EXPECT_EQ(beyond.status, 1);
  const std::string lastIteration = beyond.out.substr(beyond.out.rfind("iter:"));
  EXPECT_NE(lastIteration.find("Node Bleed Choked Inflow\n"), std::string::npos) << lastIteration;
}

}  // namespace
