// Whole cases solved by the built program: convergence, node mass balances, closed-form flows and
// the restart road.
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "ResultsReader.h"
#include "TestSupport.h"

namespace {

constexpr double kGamma = 1.4;
constexpr double kR = 287.0;

// Choked flow constant K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))), computed here from its definition.
double ChokedConstant() { return std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0))); }

int CountIterations(const std::string& out) {
  int n = 0;
  for (std::size_t pos = out.find("iter:"); pos != std::string::npos; pos = out.find("iter:", pos + 1)) ++n;
  return n;
}

struct SolvedCase {
  ProgramRun run;
  ResultsFile results;
  std::map<std::string, std::vector<std::string>> arms;
};

// Copies <name>.inp and a material file into a fresh folder and solves it as a JSON case.
SolvedCase Solve(const std::string& inp, const std::string& mtl, bool fromExamples, const std::string& dir = "") {
  const std::string where = dir.empty() ? MakeTempDir() : dir;
  CopyFixture(inp, where, fromExamples);
  CopyFixture(mtl, where, fromExamples);
  const std::string name = inp.substr(0, inp.size() - 4);
  if (mtl != name + ".mtl") std::filesystem::rename(where + "/" + mtl, where + "/" + name + ".mtl");
  SolvedCase s;
  s.run = RunProgram(where, {name, "0", "2", "0"});
  s.results = ParseResults(ReadFile(where + "/" + name + ".out"));
  s.arms = ReadCaseArmNodes(where + "/" + name + ".inp");
  return s;
}

TEST(EndToEnd, ChokedOrificeCarriesTheChokedFlowOfItsInletState) {
  const SolvedCase s = Solve("choked_orifice.inp", "air.mtl", false);
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
  // m = K*·Cd·A·p0/sqrt(T0) with Cd 0.8, A 1e-4 m², p0 5e5 Pa, T0 300 K.
  const double expected = ChokedConstant() * 0.8 * 1e-4 * 500000.0 / std::sqrt(300.0);
  const auto& hole = s.results.components.at("Hole");
  EXPECT_NEAR(-hole.at("M1"), expected, 1e-5 * expected);
  EXPECT_NEAR(hole.at("M2"), expected, 1e-5 * expected);
  EXPECT_LT(MaxRelativeNodeImbalance(s.results, s.arms), 1e-5);
}

TEST(EndToEnd, OrificeNetworkExampleConvergesAndClosesEveryNodeBalance) {
  const SolvedCase s = Solve("orifice_network.inp", "orifice_network.mtl", true);
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
  EXPECT_LT(MaxRelativeNodeImbalance(s.results, s.arms), 1e-5);

  // The vent orifice discharges from the plenum to 1 bar, far below the critical ratio: it carries
  // K*·Cd·A·p_plenum/sqrt(T_plenum).
  const auto& plenum = s.results.nodes.at("Plenum");
  const double area = 3.141592653589793 * 0.01 * 0.01 / 4.0;
  const double choked = ChokedConstant() * 0.6 * area * plenum.at("TP") / std::sqrt(plenum.at("TT"));
  EXPECT_NEAR(s.results.components.at("VentOrifice").at("M2"), choked, 2e-5 * choked);
  // The supply pressure is imposed by the inlet, the exit pressure by the outlet.
  EXPECT_NEAR(s.results.nodes.at("Supply").at("TP"), 400000.0, 0.5);
  EXPECT_GT(s.results.nodes.at("Plenum").at("TP"), s.results.nodes.at("Cavity").at("TP"));
}

// A labyrinth of 1e-14 m² between 1000 bar and 100 Pa less leaks picograms per second. Its relaxed
// flows fall below the 1e-7 kg/s of their changes long before they reach that leak; the run
// converges only where both nodes balance and the seal carries the flow of Martin's law
//   m² = (φ·A)²·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))),
// φ = 1.176·((s/10)/c)^(−0.089) = 1.176 for the pitch s = 5 mm and clearance c = 0.5 mm, n = 4
// throttles, Pu and Tu at arm 1, pd the static pressure of arm 2 (from the restart file, whose
// pressures carry six decimals).
TEST(EndToEnd, ASealOfPicogramsPerSecondConvergesToItsLeakWithBalancedNodes) {
  const std::string dir = MakeTempDir();
  const SolvedCase s = Solve("tiny_labyrinth.inp", "air.mtl", false, dir);
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  const auto restart = ReadRestartValues(dir + "/tiny_labyrinth.rst");
  const double Pu = std::stod(restart.at("Seal/1/TP")), Tu = std::stod(restart.at("Seal/1/TT"));
  const double pd = std::stod(restart.at("Seal/2/SP"));
  const double phiA = 1.176 * 1e-14;
  const double martin = phiA * std::sqrt((Pu * Pu - pd * pd) / (kR * Tu * (4.0 - std::log(pd / Pu))));
  ASSERT_GT(martin, 1e-12);
  ASSERT_LT(martin, 1e-11);
  const auto& seal = s.results.components.at("Seal");
  EXPECT_NEAR(-seal.at("M1"), martin, 1e-3 * martin);
  EXPECT_NEAR(seal.at("M2"), martin, 1e-3 * martin);
  // Each node closes to 1e-15 kg/s, a few parts in 1e4 of the leak.
  EXPECT_LT(std::fabs(s.results.components.at("Inlet").at("M1") + seal.at("M1")), 1.01e-15);
  EXPECT_LT(std::fabs(seal.at("M2") + s.results.components.at("Outlet").at("M1")), 1.01e-15);
}

TEST(EndToEnd, RestartFromAConvergedRunConvergesQuicklyToTheSameResults) {
  const std::string dir = MakeTempDir();
  CopyFixture("orifice_network.inp", dir, true);
  CopyFixture("orifice_network.mtl", dir, true);
  const std::string text = ReadFile(dir + "/orifice_network.inp");
  WriteFile(dir + "/orifice_network.inp",
            std::regex_replace(text, std::regex("\"SimulationType\""), "\"Restart\": \"1\", \"SimulationType\""));

  // First run: the restart file does not exist yet, so the run starts from the initial field.
  const ProgramRun first = RunProgram(dir, {"orifice_network", "0", "2", "0"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const ResultsFile firstResults = ParseResults(ReadFile(dir + "/orifice_network.out"));
  ASSERT_TRUE(PathExists(dir + "/orifice_network.rst"));

  const ProgramRun second = RunProgram(dir, {"orifice_network", "0", "2", "0"});
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  const ResultsFile secondResults = ParseResults(ReadFile(dir + "/orifice_network.out"));
  EXPECT_LT(CountIterations(second.out), CountIterations(first.out) / 2);
  for (const auto& node : firstResults.nodes) {
    const double p = node.second.at("TP");
    EXPECT_NEAR(secondResults.nodes.at(node.first).at("TP"), p, 1e-4 * p) << node.first;
  }
  for (const auto& comp : firstResults.components) {
    const double m = comp.second.at("M1");
    EXPECT_NEAR(secondResults.components.at(comp.first).at("M1"), m, 1e-4 * std::fabs(m)) << comp.first;
  }
}

// Every element family between inlets and outlets: the program converges and every node's mass
// balance closes; where an element has a closed-form law of its own, the converged state obeys it.
struct FamilyCase {
  const char* name;
  std::function<void(const ResultsFile&)> law;
  // The node balances close within what the absolute mass-flow tolerance of 1e-7 kg/s leaves of
  // the case's smallest flows.
  double imbalance = 1e-5;
};

TEST(EndToEnd, EveryElementFamilyConvergesAndClosesItsNodeBalances) {
  const std::vector<FamilyCase> cases = {
      {"labyrinth_seals", nullptr},
      {"ducts", nullptr, 3e-5},  // flows down to 4.6e-3 kg/s
      {"loss_coefficients", nullptr},
      {"vortex_links",
       [](const ResultsFile& r) {
         // The fixed-ratio link lets out 1/1.2 of what enters.
         const auto& link = r.components.at("FixedRatioLink");
         EXPECT_NEAR(link.at("M2"), -link.at("M1") / 1.2, 1e-5 * link.at("M2"));
         // The rotor temperature rise adds U²/(2·Cp), U = ω·r = 2π·6000/60·0.3 m/s.
         const auto& rise = r.components.at("RotorTemperatureRise");
         const double U = 2.0 * 3.141592653589793 * 6000.0 / 60.0 * 0.3;
         EXPECT_NEAR(rise.at("TT2") - rise.at("TT1"), U * U / (2.0 * 1004.5), 1e-3);
       }},
      {"rotor_stator_windage", nullptr},
      {"discharge_holes", nullptr},
      {"tabulated_element", nullptr},
      {"rotating_cavity", nullptr},
      {"rotating_hole", nullptr},
      {"swirl_cavity_feeders",
       [](const ResultsFile& r) {
         // A type-143 cavity draws all that the nozzle "5" (a jet at 30°) and a bleed orifice
         // deliver into its feed node. The entering swirl is their mass-weighted mean, bounded by
         // the two, Kin = (m5·V5·cos 30° + mb·0.25·U)/((m5 + mb)·U) with U = b·ω, and the cavity
         // raises the total temperature by (0.5 − (a/b)²·Kin)·U²/Cp; the feed node takes the
         // inflow-weighted mean of the supply temperatures, and no temperature leaves the range of
         // the supplies and their heated mix.
         const auto& nozzle = r.components.at("5");
         const auto& bleed = r.components.at("BleedOrifice");
         const auto& cavity = r.components.at("Cavity");
         const double U = 0.2 * 2.0 * 3.141592653589793 * 6000.0 / 60.0;
         const double vt = nozzle.at("V2") * std::cos(30.0 * 3.141592653589793 / 180.0);
         const double m5 = nozzle.at("M2"), mb = bleed.at("M2");
         ASSERT_GT(m5, 0.0);
         ASSERT_GT(mb, 0.0);
         EXPECT_NEAR(-cavity.at("M1"), m5 + mb, 1e-5 * (m5 + mb));
         const double Kin = (m5 * vt + mb * 0.25 * U) / ((m5 + mb) * U);
         const double rise = (0.5 - 0.25 * Kin) * U * U / 1004.5;
         EXPECT_NEAR(cavity.at("TT2") - cavity.at("TT1"), rise, 2e-3);
         EXPECT_NEAR(r.nodes.at("Feed").at("TT"), (m5 * 600.0 + mb * 500.0) / (m5 + mb), 1e-3);
         for (const auto& node : r.nodes) {
           EXPECT_GE(node.second.at("TT"), 300.0) << node.first;
           EXPECT_LE(node.second.at("TT"), 600.0 + rise) << node.first;
         }
       }},
      {"impingement", nullptr},
      {"channels", nullptr},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const SolvedCase s = Solve(name + ".inp", name + ".mtl", false);
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
    EXPECT_LT(MaxRelativeNodeImbalance(s.results, s.arms), c.imbalance);
    if (c.law) c.law(s.results);
  }
}

}  // namespace
