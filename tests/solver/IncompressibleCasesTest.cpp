// Incompressible cases (a liquid of density Den): the two-armed laws they take hold between two
// static-pressure boundaries (type 4) either way and from either start, and a case with any other
// two-armed type is refused when it is read.
#include <cmath>
#include <string>
#include <vector>

#include "SmallNetworks.h"
#include "TestSupport.h"
#include "TwoArmedElements.h"
#include "models/ElementKinds.h"
#include "records/Error.h"

namespace {

constexpr double kSupply = 2e5, kT = 400.0, kDen = 1.2;  // the density of kSmallNetworkAir
const std::vector<double> kMeter = {1e-4, 1.5};            // a loss 11: A [m²], K

using IncompressibleCases = SingleThreadCaseTest;

SmallCaseControls Liquid(double startFlow) {
  SmallCaseControls controls;
  controls.startFlow = startFlow;
  controls.startT = kT;
  controls.maxIter = 2000;
  controls.simulationType = "IncompressibleSteady";
  return controls;
}

// Each taken law between static-pressure boundaries of 2 bar and pb (both arm areas 0.01 m², so
// that the dynamic heads at the two ends cancel): one answer from +0.01 and −0.01 kg/s on every
// arm, the flow running from the higher to the lower pressure, every node balanced. A loss 11 of
// area A and coefficient K carries m = A·sqrt(2·ρ·(ps_up − ps_down)/K).
TEST_F(IncompressibleCases, ATakenLawBetweenTwoStaticPressureBoundariesCarriesOneFlowWithThePressureDifference) {
  for (const TwoArmedCase& row : TwoArmedCases()) {
    if (!kIncompressibleLaws.Has(row.type) || row.type == 21) continue;  // 21 solves its area for a given flow
    for (const double pb : {1.9e5, 2.1e5}) {
      SCOPED_TRACE(::testing::Message() << "type " << row.type << ", pb " << pb);
      std::vector<std::string> nodes = {"In", "Out"};
      std::vector<Part> parts;
      if (RelatesOnlyPressures(row)) {  // a loss meters the flow ahead of it
        nodes.push_back("Supply");
        parts.push_back({"Pump", 4, {"Supply"}, {kSupply, kT, 0.01}});
        parts.push_back({"Meter", 11, {"Supply", "In"}, kMeter});
      } else {
        parts.push_back({"Pump", 4, {"In"}, {kSupply, kT, 0.01}});
      }
      parts.push_back({kTwoArmedElementName, row.type, {"In", "Out"}, row.features});
      parts.push_back({"Sump", 4, {"Out"}, {pb, kT, 0.01}});
      double flows[2] = {0.0, 0.0};
      for (int s = 0; s < 2; ++s) {
        const SolvedCase solved = SolveSmallCase(SmallCaseText(nodes, parts, Liquid(s == 0 ? 0.01 : -0.01)));
        ASSERT_EQ(solved.status, 0) << RunEnding(solved.out);
        flows[s] = solved.state.flows.at(kTwoArmedElementName)[1];
        for (const auto& [name, node] : solved.state.nodes) EXPECT_LT(node.excess, 1e-7) << name;
      }
      EXPECT_NEAR(flows[1], flows[0], 1e-6 + 1e-5 * std::fabs(flows[0]));
      EXPECT_GT(flows[0] * (kSupply - pb), 0.0) << flows[0];
      if (row.type == 11 && !RelatesOnlyPressures(row)) {
        const double A = row.features[0], K = row.features[1];
        EXPECT_NEAR(std::fabs(flows[0]), A * std::sqrt(2.0 * kDen * std::fabs(kSupply - pb) / K), 1e-5 * std::fabs(flows[0]));
      }
    }
  }
}

// The orifice between two static-pressure boundaries, which gave two answers from two starts with
// the flow reversed, and a pin-fin channel, which ended "Convergent!" at 5e36 Pa, are refused when
// the case is read, before any iteration and any output file: the message names the first
// component of each type it cannot take, with its type.
TEST_F(IncompressibleCases, ACaseWithATypeItCannotTakeIsRefusedNamingTheFirstComponentOfEachType) {
  const std::vector<double> pinFins = {1e-3, 1e-3, 0.002, 0.01, 0.005, 0.005, 4, 10};
  const std::vector<Part> parts = {{"Pump", 4, {"In"}, {kSupply, kT, 0.01}},
                                   {"Hole", 13, {"In", "Mid"}, {1e-4, 0.6}},
                                   {"Loss", 11, {"Mid", "Out"}, kMeter},
                                   {"Channel", 186, {"In", "Out"}, pinFins},
                                   {"Bypass", 13, {"In", "Out"}, {1e-4, 0.6}},
                                   {"Sump", 4, {"Out"}, {2.1e5, kT, 0.01}}};
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/liquid.inp", SmallCaseText({"In", "Mid", "Out"}, parts, Liquid(0.01)));
  WriteFile(dir + "/liquid.mtl", kSmallNetworkAir);
  const SolvedCase solved = SolveSmallCaseIn(dir, "liquid");
  EXPECT_EQ(solved.status, kStatusBadInput);
  EXPECT_NE(solved.out.find("Mesh: an incompressible case (IncompressibleSteady) cannot take component Hole (type "
                            "13, Orifice), component Channel (type 186, PinFinChannel): "),
            std::string::npos)
      << solved.out;
  EXPECT_EQ(solved.out.find("Bypass"), std::string::npos);
  EXPECT_EQ(solved.out.find("iter:"), std::string::npos);
  for (const char* ext : {".out", ".rst", ".txy"}) EXPECT_FALSE(PathExists(dir + "/liquid" + ext)) << ext;
}

}  // namespace
