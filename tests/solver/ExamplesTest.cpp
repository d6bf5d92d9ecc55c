// The example cases of examples/: each is solved by the built program, converges and closes every
// node's mass balance; the secondary air system obeys the closed-form laws of its choked holes,
// links and rotating elements, and gives the same results with one worker thread and with all of
// them, and with the components (and nodes) of its case file in reverse order; every element of
// the incompressible loop obeys its loss law; the seal-and-duct case of the README chokes its
// vent hole, feeds its cavity by the orifice law on the static pressure of the holes' exit arm,
// leaks through its seal by Martin's law and loses pressure in its duct by smooth-tube friction;
// its keyword-text twin gives its results to the printed digits from the same start.
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ResultsReader.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "case/Json.h"
#include "platform/Parallel.h"
#include "solver/Solver.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;
constexpr double kGamma = 1.4;
constexpr double kR = 287.0;
constexpr double kCp = 1004.5;

// K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))), from its definition.
double ChokedConstant() {
  return std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
}

struct SolvedExample {
  ProgramRun run;
  ResultsFile results;
  std::map<std::string, std::vector<std::string>> arms;
};

// An example whose name ends in _keyword is a keyword-text case of input format 1, without a
// material file (as scripts/run-example.sh runs it); every other one is a JSON case.
bool IsKeywordExample(const std::string& name) {
  const std::string suffix = "_keyword";
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Solves the example `name` with the built program in `dir`, which holds the case; when `dir` is
// empty, in a fresh folder with a copy of the example.
SolvedExample SolveExample(const std::string& name, std::string dir = "") {
  const bool keyword = IsKeywordExample(name);
  if (dir.empty()) {
    dir = MakeTempDir();
    CopyFixture(name + ".inp", dir, true);
    if (!keyword) CopyFixture(name + ".mtl", dir, true);
  }
  SolvedExample s;
  s.run = RunProgram(dir, {name, "0", keyword ? "1" : "2", "0"});
  s.results = ParseResults(ReadFile(dir + "/" + name + ".out"));
  if (!keyword) s.arms = ReadCaseArmNodes(dir + "/" + name + ".inp");
  return s;
}

const std::map<std::string, double>& Of(const ResultsFile& r, const std::string& component) {
  return r.components.at(component);
}

TEST(Examples, EveryExampleConvergesAndClosesEveryNodeBalance) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(QUELM_EXAMPLES_DIR))
    if (entry.path().extension() == ".inp") names.insert(entry.path().stem().string());
  for (const char* expected :
       {"seal_and_duct", "seal_and_duct_keyword", "orifice_network", "secondary_air_system", "incompressible_loop"})
    EXPECT_EQ(names.count(expected), 1u) << expected;

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A keyword-text case takes its gas from its GLOB line, not from a material file.
    EXPECT_EQ(PathExists(std::string(QUELM_EXAMPLES_DIR) + "/" + name + ".mtl"), !IsKeywordExample(name));
    const SolvedExample s = SolveExample(name);
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
    EXPECT_EQ(s.run.out.find("-f[0]:"), std::string::npos) << "a non-finite equation was reported";
    EXPECT_EQ(s.run.out.find("-df["), std::string::npos) << "a non-finite coefficient was reported";
    if (!IsKeywordExample(name)) {
      EXPECT_LT(MaxRelativeNodeImbalance(s.results, s.arms), 1e-5);
    }
  }
}

TEST(Examples, SecondaryAirSystemObeysTheLawsOfItsElements) {
  const SolvedExample s = SolveExample("secondary_air_system");
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  const ResultsFile& r = s.results;
  const double omega = 2.0 * kPi * 10000.0 / 60.0;

  // Choked holes carry m = K*·Cd·A·p0/sqrt(T0) of their upstream arm: the blade trailing-edge
  // holes at the choked discharge coefficient 0.85, the vane slots at 0.8, the shaft vent holes
  // at their own 0.7.
  struct Choked {
    const char* name;
    double effectiveArea;
  };
  for (const Choked& c : {Choked{"TrailingEdgeHoles", 0.85 * 5e-4}, Choked{"VaneTrailingEdgeSlots", 0.8 * 4e-4},
                          Choked{"ShaftVentHoles", 0.7 * 6e-5}}) {
    SCOPED_TRACE(c.name);
    const auto& hole = Of(r, c.name);
    const double expected = ChokedConstant() * c.effectiveArea * hole.at("TP1") / std::sqrt(hole.at("TT1"));
    EXPECT_NEAR(hole.at("M2"), expected, 2e-5 * expected);
  }

  // Every two-armed element carries its flow through unchanged, except the breather, which lets
  // on 1/1.2 of what enters it; the bearing buffer draws its 10 g/s.
  for (const auto& [name, arms] : s.arms) {
    if (arms.size() != 2) continue;
    SCOPED_TRACE(name);
    const auto& c = Of(r, name);
    ASSERT_LT(c.at("M1"), 0.0);  // every element is fed through its first arm
    const double ratio = name == "Breather" ? 1.2 : 1.0;
    EXPECT_NEAR(c.at("M2"), -c.at("M1") / ratio, 1e-5 * c.at("M2"));
  }
  EXPECT_NEAR(Of(r, "BearingBuffer").at("M1"), -0.01, 1e-9);

  // The cover plate's work on the air at r = 0.25 m: ΔT = (ω·r)²/(2·Cp).
  const auto& work = Of(r, "PumpingWork");
  const double U = omega * 0.25;
  EXPECT_NEAR(work.at("TT2") - work.at("TT1"), U * U / (2.0 * kCp), 2e-3);

  // Inward forced vortex from r1 = 0.1 m to r2 = 0.04 m with K = 0.9 at a uniform temperature T:
  // p2/p1 = exp(K²ω²(r2² − r1²)/(2·R·t)), t = T − (K·ω·rm)²/(2·Cp).
  const auto& vortex = Of(r, "InwardVortex");
  const double K = 0.9;
  const double Vt = K * omega * (0.1 + 0.04) / 2.0;
  const double t = vortex.at("TT1") - Vt * Vt / (2.0 * kCp);
  const double vortexRatio = std::exp(K * K * omega * omega * (0.04 * 0.04 - 0.1 * 0.1) / (2.0 * kR * t));
  EXPECT_NEAR(vortex.at("TP2") / vortex.at("TP1"), vortexRatio, 3e-6);
  EXPECT_LT(vortexRatio, 0.99);  // the inward flow gives up a visible share of its pressure

  // The links and the windage elements join their chambers at equal pressure.
  for (const char* name : {"Breather", "OverboardLink", "ShaftWindage", "DiscFaceWindage", "PumpingWork"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Of(r, name).at("TP1"), Of(r, name).at("TP2"));
  }
  // The pre-swirl jets leave the cavity core cooler than the supply; windage heats the rim.
  EXPECT_LT(r.nodes.at("ReceiverInlet").at("TT"), 750.0 - 5.0);
  EXPECT_GT(r.nodes.at("RimSealGap").at("TT"), r.nodes.at("RimCavityInner").at("TT") + 20.0);
}

TEST(Examples, SealAndDuctObeysItsChokedHoleAndLabyrinthLaws) {
  const SolvedExample s = SolveExample("seal_and_duct");
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  const ResultsFile& r = s.results;

  // The vent hole chokes: m = K*·Cd·A·p0/sqrt(T0) of its upstream arm, with Mach 1 at its exit.
  const auto& hole = Of(r, "VentHole");
  const double choked = ChokedConstant() * 0.6 * 1e-4 * hole.at("TP1") / std::sqrt(hole.at("TT1"));
  EXPECT_NEAR(hole.at("M2"), choked, 2e-5 * choked);
  EXPECT_EQ(hole.at("MA2"), 1.0);

  // Martin's law of the seal: m² = (φ·A)²·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))), pd the static
  // pressure of its downstream arm, carry-over kind 1: φ = 1.176·((s/10)/c)^−0.089 = 1.176 at
  // s = 10·c; A = π·0.3 m·0.5 mm, n = 4.
  const auto& seal = Of(r, "RimSeal");
  const double phiA = 1.176 * kPi * 0.3 * 0.0005;
  const double Pu = seal.at("TP1"), pd = seal.at("SP2"), Tu = seal.at("TT1");
  const double martin = std::sqrt(phiA * phiA * (Pu * Pu - pd * pd) / (kR * Tu * (4.0 - std::log(pd / Pu))));
  EXPECT_NEAR(seal.at("M2"), martin, 1e-5 * martin);
  EXPECT_LT(seal.at("MA2"), 1.0);  // the only choked arm is the vent hole's

  // The feed holes are not choked: the orifice law m = Cd·A·Pu·sqrt(2γ/((γ−1)·R·Tu)·(pr^(2/γ) −
  // pr^((γ+1)/γ))) holds with pr the static pressure of the downstream arm over Pu, and is far from
  // holding with the downstream node's total pressure.
  const auto& feed = Of(r, "FeedHoles");
  auto orificeLaw = [&](double pd) {
    const double pr = pd / feed.at("TP1");
    return 4.8e-4 * feed.at("TP1") *
           std::sqrt(2.0 * kGamma / ((kGamma - 1.0) * kR * feed.at("TT1")) *
                     (std::pow(pr, 2.0 / kGamma) - std::pow(pr, (kGamma + 1.0) / kGamma)));
  };
  EXPECT_GT(feed.at("SP2") / feed.at("TP1"), 0.5283);
  EXPECT_NEAR(feed.at("M2"), orificeLaw(feed.at("SP2")), 2e-5 * feed.at("M2"));
  EXPECT_LT(orificeLaw(feed.at("TP2")), 0.7 * feed.at("M2"));

  // The duct's friction: p1 − p2 = 4·f·L/Dh·(p2/ps2)·m²/(2·ρ2·A²), f = 0.0791·Re^−0.25 (Re above
  // 3000) at Re = |m|·Dh/(A·μ), μ Sutherland's viscosity at arm 2's total temperature, ρ2 and
  // ps2 of arm 2; D = 0.02 m, L = 0.5 m.
  const auto& duct = Of(r, "BoreDuct");
  const double D = 0.02, L = 0.5, A = kPi * D * D / 4.0, T2 = duct.at("TT2");
  const double mu = 1.716e-5 * std::pow(T2 / 273.16, 1.5) * 383.16 / (T2 + 110.0);
  const double m = std::fabs(duct.at("M1")), Re = m * D / (A * mu);
  ASSERT_GT(Re, 3000.0);
  const double f = 0.0791 / std::pow(Re, 0.25);
  const double friction = 4.0 * f * L / D * (duct.at("TP2") / duct.at("SP2")) * m * m / (2.0 * duct.at("DEN2") * A * A);
  EXPECT_NEAR(duct.at("TP1") - duct.at("TP2"), friction, 1e-3 * friction);

  // The supply feeds both outlets: what enters through the inlet leaves through the two exits.
  EXPECT_NEAR(Of(r, "Inlet").at("M1"), -(Of(r, "RimExit").at("M1") + Of(r, "VentExit").at("M1")), 1e-6);
  EXPECT_EQ(r.nodes.at("Supply").at("TP"), 600000.0);
}

// The keyword-text example is the seal-and-duct network in input format 1, its supply named
// SupplyInlet (a name that begins with "Inlet" would open a section). A keyword-text case starts
// from the default field (1e-5 kg/s, 273.15 K), which it cannot change: run from that start, the
// JSON case gives the same results file to every printed digit and the same restart file. The
// JSON case as it stands, started at 0.01 kg/s and 700 K, converges to the same solution within
// the tolerances of both: every value within 1e-5 of it; the mass balance closes at every node.
TEST(Examples, TheKeywordTextExampleGivesTheResultsOfItsJsonTwin) {
  const std::string keywordDir = MakeTempDir();
  CopyFixture("seal_and_duct_keyword.inp", keywordDir, true);
  const SolvedExample keyword = SolveExample("seal_and_duct_keyword", keywordDir);
  ASSERT_EQ(keyword.run.status, 0) << keyword.run.out << keyword.run.err;

  const std::string sameStart = MakeTempDir();
  CopyFixture("seal_and_duct.inp", sameStart, true);
  CopyFixture("seal_and_duct.mtl", sameStart, true);
  const std::string path = sameStart + "/seal_and_duct.inp";
  const std::string json = ReadFile(path);
  const std::string start = "    \"InitialField\": { \"MF\": \"0.01\", \"T\": \"700\" },\n";
  ASSERT_NE(json.find(start), std::string::npos);
  WriteFile(path, Replaced(json, start, ""));
  const SolvedExample fromDefault = SolveExample("seal_and_duct", sameStart);
  ASSERT_EQ(fromDefault.run.status, 0) << fromDefault.run.out << fromDefault.run.err;

  // The two readers build the same network: the same files but for the supply's name.
  for (const char* extension : {".out", ".rst"}) {
    SCOPED_TRACE(extension);
    const std::string twin = ReadFile(sameStart + "/seal_and_duct" + extension);
    ASSERT_NE(twin.find("\"Name\":\"Inlet\""), std::string::npos);
    EXPECT_TRUE(Replaced(twin, "\"Name\":\"Inlet\"", "\"Name\":\"SupplyInlet\"") ==
                ReadFile(keywordDir + "/seal_and_duct_keyword" + extension))
        << "the keyword-text example differs from its JSON twin";
  }

  const SolvedExample asShipped = SolveExample("seal_and_duct");
  ASSERT_EQ(asShipped.run.status, 0) << asShipped.run.out << asShipped.run.err;
  ASSERT_EQ(keyword.results.componentOrder.size(), asShipped.results.componentOrder.size());
  for (std::size_t i = 0; i < keyword.results.componentOrder.size(); ++i) {
    const std::string& name = asShipped.results.componentOrder[i];
    EXPECT_EQ(keyword.results.componentOrder[i], name == "Inlet" ? "SupplyInlet" : name);
    const auto& shipped = Of(asShipped.results, name);
    const auto& own = Of(keyword.results, keyword.results.componentOrder[i]);
    ASSERT_EQ(own.size(), shipped.size());
    for (const auto& [key, value] : shipped) {
      SCOPED_TRACE(name + " " + key);
      EXPECT_NEAR(own.at(key), value, 1e-5 * std::fabs(value) + 1e-9);
    }
  }
  for (const auto& [node, values] : asShipped.results.nodes)
    for (const auto& [key, value] : values) EXPECT_NEAR(keyword.results.nodes.at(node).at(key), value, 1e-5 * value);
  EXPECT_LT(MaxRelativeNodeImbalance(fromDefault.results, fromDefault.arms), 1e-5);
}

// The blade's trailing-edge pin fins (188) take up the heat of their two walls as docs/elements.md
// works it out: ΔT = (UA1·(Tg1 − Taw) + UA2·(Tg2 − Taw))/(|m|·Cp) against the adiabatic wall
// temperature of the leaving air, UA1 = Aw1/(1/(ho1·psi1) + t1/kw1 + 1/h) and UA2 =
// Aw2/(n·d·H/(ho2·psi2) + t2/kw2 + 1/h), h = Nu·k/d with Nu = 0.069·Re^0.728 (S/d = 2.5) at
// Re = 0.25·G·d/μ, G = |m|/Af through the free area Af = (A1 + A2)/2 − n·d·H.
TEST(Examples, ThePinFinsTakeUpTheHeatOfTheirWallsAsTheReferenceWorksItOut) {
  const SolvedExample s = SolveExample("secondary_air_system");
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  const auto& pins = Of(s.results, "TrailingEdgePinFins");
  const double m = -pins.at("M1");
  ASSERT_GT(m, 0.0);
  // The case's values: A1 = A2 = 1.2e-3, d = 1 mm, H = 1.5 mm, 300 pins, areas 1.2·0.01 m²,
  // hot gas at 1500 and 1450 K, both walls ho = 3000, psi = 1, t = 1 mm, kw = 20; air: μ = 1.81e-5,
  // k = 0.0257.
  const double d = 0.001, H = 0.0015, pinsCount = 300.0, Aw = 1.2 * 0.01;
  const double Af = 1.2e-3 - pinsCount * d * H, Re = 0.25 * (m / Af) * d / 1.81e-5;
  const double h = 0.069 * std::pow(Re, 0.728) * 0.0257 / d;
  const double Taw = pins.at("ST2") + std::pow(0.72, 0.333) * pins.at("V2") * pins.at("V2") / (2.0 * kCp);
  const double UA1 = Aw / (1.0 / 3000.0 + 0.001 / 20.0 + 1.0 / h);
  const double UA2 = Aw / (pinsCount * d * H / 3000.0 + 0.001 / 20.0 + 1.0 / h);
  const double rise = (UA1 * (1500.0 - Taw) + UA2 * (1450.0 - Taw)) / (m * kCp);
  EXPECT_GT(rise, 10.0);
  // The temperatures are printed to six digits: 0.005 K at 800 K.
  EXPECT_NEAR(pins.at("TT2") - pins.at("TT1"), rise, 0.01);
}

// Rewrites a JSON case with its component list, and with `nodesToo` also its node list, in reverse
// order (the comment lines are dropped).
void ReverseCaseOrder(const std::string& path, bool nodesToo) {
  rapidjson::Document doc;
  doc.Parse(ReadFileStripComments(path.c_str()).c_str());
  ASSERT_TRUE(doc.IsObject());
  auto reverse = [](rapidjson::Value& list) {
    for (rapidjson::SizeType i = 0, j = list.Size() - 1; i < j; ++i, --j) list[i].Swap(list[j]);
  };
  reverse(doc["Components"]["Component"]);
  if (nodesToo) reverse(doc["Nodes"]["Node"]);
  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  WriteFile(path, text.GetString());
}

TEST(Examples, SecondaryAirSystemDoesNotDependOnTheOrderOfItsRecords) {
  const std::string originalDir = MakeTempDir();
  CopyFixture("secondary_air_system.inp", originalDir, true);
  CopyFixture("secondary_air_system.mtl", originalDir, true);
  const SolvedExample original = SolveExample("secondary_air_system", originalDir);
  ASSERT_EQ(original.run.status, 0) << original.run.out << original.run.err;
  const auto originalRestart = ReadRestartValues(originalDir + "/secondary_air_system.rst");
  ASSERT_GT(originalRestart.size(), 500u);

  for (const bool nodesToo : {false, true}) {
    SCOPED_TRACE(nodesToo ? "components and nodes reversed" : "components reversed");
    const std::string dir = MakeTempDir();
    CopyFixture("secondary_air_system.inp", dir, true);
    CopyFixture("secondary_air_system.mtl", dir, true);
    ReverseCaseOrder(dir + "/secondary_air_system.inp", nodesToo);
    const SolvedExample reversed = SolveExample("secondary_air_system", dir);
    ASSERT_EQ(reversed.run.status, 0) << reversed.run.out << reversed.run.err;
    ASSERT_EQ(reversed.results.componentOrder.front(), original.results.componentOrder.back());

    // Identical in every digit written, in the results file (six significant digits) and in the
    // restart file (six decimals): the reordered system has the same entries, only permuted, and
    // its sparse factorisation rounds alike.
    EXPECT_EQ(reversed.results.nodes, original.results.nodes);
    EXPECT_EQ(reversed.results.components, original.results.components);
    EXPECT_TRUE(ReadRestartValues(dir + "/secondary_air_system.rst") == originalRestart) << "the restart values differ";
  }
}

class ExamplesInProcess : public FreshCaseTest {
 protected:
  void TearDown() override {
    SetWorkerThreads(0);
    FreshCaseTest::TearDown();
  }
};

TEST_F(ExamplesInProcess, SecondaryAirSystemGivesTheSameFilesWithOneThreadAndWithAll) {
  const std::string name = "secondary_air_system";
  std::vector<std::string> dirs;
  for (const int threads : {1, 0}) {
    SCOPED_TRACE(threads);
    const std::string dir = MakeTempDir();
    CopyFixture(name + ".inp", dir, true);
    CopyFixture(name + ".mtl", dir, true);
    SetWorkerThreads(threads);
    const ProgramRun run = RunInProcess(dir, name);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NE(run.out.find("Convergent!\n"), std::string::npos);
    dirs.push_back(dir);
  }
  for (const char* extension : {".out", ".rst", ".txy"}) {
    SCOPED_TRACE(extension);
    const std::string one = ReadFile(dirs[0] + "/" + name + extension);
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == ReadFile(dirs[1] + "/" + name + extension)) << "the files differ";
  }
}

TEST(Examples, IncompressibleLoopObeysItsLossLawsAndFindsTheValveArea) {
  const SolvedExample s = SolveExample("incompressible_loop");
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  const ResultsFile& r = s.results;
  const double rho = 850.0;

  // Each element: p_up − p_down = K·m²/(2·rho·A²). The valve's area is the one the solver found.
  struct Loss {
    const char* name;
    double area;
    double K;
    double relativeTolerance;
  };
  const double valveArea = Of(r, "BypassValve").at("AA1");
  // The valve's area moves by a tenth of its Newton step per iteration, so at convergence it still
  // lags its final value by a few parts in 1e5.
  const std::vector<Loss> losses = {
      {"Filter", 5e-4, 6.0, 1e-5},          {"LineA", 3e-4, 2.0, 1e-5},
      {"LineB", 2e-4, 3.0, 1e-5},           {"CrossOver", 1e-4, 1.5, 1e-5},
      {"FrontBearingJets", 5e-5, 1.8, 1e-5}, {"RearBearingJets", 8e-5, 1.8, 1e-5},
      {"BypassValve", valveArea, 2.5, 1e-4},
  };
  for (const Loss& e : losses) {
    SCOPED_TRACE(e.name);
    const auto& c = Of(r, e.name);
    const double m = c.at("M1");
    ASSERT_LT(m, 0.0);  // fed through the first arm
    const double law = e.K * m * m / (2.0 * rho * e.area * e.area);
    EXPECT_NEAR(c.at("TP1") - c.at("TP2"), law, 1.0 + e.relativeTolerance * law);
  }
  // The valve returns the specified flow, through an area between its start and the full bore.
  EXPECT_NEAR(Of(r, "BypassValve").at("M1"), -0.3, 1e-6);
  EXPECT_GT(valveArea, 1e-5);
  EXPECT_LT(valveArea, 1e-4);

  // A static-pressure boundary's node stands at its static pressure plus rho·V²/2, with
  // V = |m|/(rho·A) at its arm area of 5 cm².
  struct Boundary {
    const char* name;
    const char* node;
    double staticPressure;
  };
  for (const Boundary& b : {Boundary{"PumpOutlet", "PumpDelivery", 500000.0}, Boundary{"Scavenge", "Sump", 100000.0}}) {
    SCOPED_TRACE(b.name);
    const double V = std::fabs(Of(r, b.name).at("M1")) / (rho * 5e-4);
    EXPECT_NEAR(r.nodes.at(b.node).at("TP"), b.staticPressure + 0.5 * rho * V * V, 1.0);
  }
  // The loop carries flow through its cross-over from ring main A to ring main B.
  EXPECT_GT(Of(r, "CrossOver").at("M2"), 0.01);
}

}  // namespace
