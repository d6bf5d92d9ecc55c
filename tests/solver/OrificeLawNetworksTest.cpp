// Orifice-law elements (13, 121 to 129, 140) in small networks solved by the built program: an
// extraction drawn from a node fed through an orifice converges from the default start to the
// closed form of isentropic nozzle flow, so does a feed whose first step brings the flow to rest,
// and a draw the orifice cannot pass when choked is not reported as converged; a turning discharge
// hole run backwards, and a rotating hole fed by a jet that slows with its own flow, give one
// answer whatever their start; the pressure difference across every element of the family is
// continuous through zero flow; a one-throttle seal and an orifice whose factor on their area
// leaves their law without a single solution are refused, and below it give one answer; rotating
// holes that choke, and a turning hole run backwards, give one answer from either start.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ResultsReader.h"
#include "TestSupport.h"
#include "records/CaseState.h"

namespace {

constexpr double kGamma = 1.4;
constexpr double kR = 287.0;

// Static over total pressure at Mach 1, (2/(γ+1))^(γ/(γ−1)).
double CriticalRatio() { return std::pow(2.0 / (kGamma + 1.0), kGamma / (kGamma - 1.0)); }

// K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))): choked flow K*·X·p/sqrt(T).
double ChokedConstant() {
  return std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
}

// Isentropic nozzle flow [kg/s] through X [m²] from the total state (Pu [Pa], Tu [K]) to the
// static pressure ps below the critical ratio: m = X·Pu·sqrt(2γ/((γ−1)·R·Tu)·(pr^(2/γ) − pr^((γ+1)/γ))),
// pr = ps/Pu.
double NozzleFlow(double X, double Pu, double Tu, double ps) {
  const double pr = ps / Pu;
  return X * Pu *
         std::sqrt(2.0 * kGamma / ((kGamma - 1.0) * kR * Tu) *
                   (std::pow(pr, 2.0 / kGamma) - std::pow(pr, (kGamma + 1.0) / kGamma)));
}

// The x in [lo, hi] where f changes sign, by bisection.
double Root(const std::function<double(double)>& f, double lo, double hi) {
  const bool rising = f(hi) > f(lo);
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if ((f(mid) > 0.0) == rising) hi = mid;
    else lo = mid;
  }
  return 0.5 * (lo + hi);
}

// The static pressure into which X passes m from (Pu, Tu), above the critical ratio.
double StaticPressureOfFlow(double X, double Pu, double Tu, double m) {
  return Root([&](double ps) { return NozzleFlow(X, Pu, Tu, ps) - m; }, CriticalRatio() * Pu, Pu);
}

// The upstream total pressure from which X passes m at Tu to the static pressure ps, unchoked.
double UpstreamPressureOfFlow(double X, double Tu, double ps, double m) {
  return Root([&](double Pu) { return NozzleFlow(X, Pu, Tu, ps) - m; }, ps, ps / CriticalRatio());
}

// Total pressure of an arm of area A that passes m at the static pressure ps and total temperature
// T: p = ps·(1 + (γ−1)/2·M²)^(γ/(γ−1)), M·sqrt(1 + (γ−1)/2·M²) = m·sqrt(R·T)/(A·ps·sqrt(γ)).
double ArmTotalPressure(double A, double ps, double T, double m) {
  const double C = m * std::sqrt(kR * T) / (A * ps * std::sqrt(kGamma));
  const double M = Root([&](double M) { return M * std::sqrt(1.0 + (kGamma - 1.0) / 2.0 * M * M) - C; }, 0.0, 1.0);
  return ps * std::pow(1.0 + (kGamma - 1.0) / 2.0 * M * M, kGamma / (kGamma - 1.0));
}

// The static pressure of an arm of area A that passes m below Mach 1 at the total pressure p.
double ArmStaticPressure(double A, double p, double T, double m) {
  return Root([&](double ps) { return ArmTotalPressure(A, ps, T, m) - p; }, CriticalRatio() * p, p);
}

struct Solved {
  ProgramRun run;
  ResultsFile results;
  std::map<std::string, std::string> restart;
  double Restart(const std::string& key) const { return std::stod(restart.at(key)); }
};

// Solves the JSON case `text` in air with the built program in a fresh folder.
Solved Solve(const std::string& text) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/case.inp", text);
  WriteFile(dir + "/case.mtl", ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/air.mtl"));
  Solved s;
  s.run = RunProgram(dir, {"case", "0", "2", "0"});
  if (PathExists(dir + "/case.out")) s.results = ParseResults(ReadFile(dir + "/case.out"));
  s.restart = ReadRestartValues(dir + "/case.rst");
  return s;
}

// A value as the case file writes it, to the last digit (std::to_string keeps 6 decimals).
std::string ValueText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string Fixture(const std::string& name) { return ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/" + name); }

TEST(Extraction, ConvergesFromTheDefaultStartToTheOrificeLaw) {
  // Draws below the choked flow m* = K*·Cd·A·p0/sqrt(T0) = 0.0485 kg/s of the orifice (Cd·A =
  // 6e-5 m², p0 = 4 bar, T0 = 400 K), with the orifice named either way round. The orifice passes
  // the draw m to the static pressure ps of its exit arm; Bleed stands at the total pressure of
  // that arm (area 1e-4 m²) at m and ps.
  const double X = 0.6e-4, p0 = 400000.0, T0 = 400.0;
  ASSERT_LT(0.048, ChokedConstant() * X * p0 / std::sqrt(T0));
  for (const double drawn : {0.01, 0.04, 0.048}) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(std::to_string(drawn) + (reversed ? " kg/s, orifice from Bleed to Supply" : " kg/s"));
      std::string text = Replaced(Fixture("extraction.inp"), R"("Value": "0.01" })",
                                  R"("Value": ")" + std::to_string(drawn) + R"(" })");
      if (reversed) text = Replaced(text, R"(["Supply", "Bleed"])", R"(["Bleed", "Supply"])");
      const Solved s = Solve(text);
      ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
      EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
      const double ps = StaticPressureOfFlow(X, p0, T0, drawn);
      const double expected = ArmTotalPressure(1e-4, ps, T0, drawn);
      EXPECT_NEAR(s.Restart("Bleed/TP"), expected, 1e-5 * expected);
      const std::string bleedArm = reversed ? "Hole/1/" : "Hole/2/";
      EXPECT_NEAR(s.Restart(bleedArm + "SP"), ps, 1e-5 * ps);
      EXPECT_NEAR(s.Restart(bleedArm + "MF"), drawn, 1e-6);
      EXPECT_NEAR(s.Restart("Drain/1/MF"), -drawn, 1e-6);
    }
  }
}

TEST(Extraction, AFeedThatTurnsTheStartFlowToRestConvergesToTheOrificeLaw) {
  // From a start of −0.01 kg/s on every arm, a feed of 0.01 kg/s into Bleed: the first step turns
  // the orifice's flow, halved, to exactly 0, where its law holds no flow to divide by. It passes
  // the feed from Bleed to the supply, whose arm (area 1e-4 m²) stands at 4 bar total.
  std::string text = Replaced(Fixture("extraction.inp"), R"("ConvergenceData": {)",
                              R"("InitialField": { "MF": "-0.01" }, "ConvergenceData": {)");
  text = Replaced(text, R"("-Drawn")", R"("Drawn")");
  const Solved s = Solve(text);
  ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
  const double X = 0.6e-4, T = 400.0, m = 0.01;
  const double ps = ArmStaticPressure(1e-4, 400000.0, T, m);
  EXPECT_NEAR(s.Restart("Hole/1/SP"), ps, 1e-5 * ps);
  const double expected = UpstreamPressureOfFlow(X, T, ps, m);
  EXPECT_NEAR(s.Restart("Bleed/TP"), expected, 1e-5 * expected);
  EXPECT_NEAR(s.Restart("Hole/1/MF"), m, 1e-6);
}

TEST(Extraction, ADrawBeyondTheChokedFlowDoesNotConverge) {
  // 0.06 kg/s is more than the orifice passes choked (0.0485 kg/s): no state balances Bleed. Every
  // iteration names the node whose inflow is choked, and the run ends at the iteration limit with
  // Bleed at a finite pressure between the critical one and the supply's.
  std::string text = Replaced(Fixture("extraction.inp"), R"("Value": "0.01" })", R"("Value": "0.06" })");
  text = Replaced(text, R"("MaxIter": "500")", R"("MaxIter": "40")");
  const Solved s = Solve(text);
  EXPECT_EQ(s.run.status, 1) << s.run.out << s.run.err;
  EXPECT_NE(s.run.out.find("Max iteration reached!\n"), std::string::npos);
  const std::string lastIteration = s.run.out.substr(s.run.out.rfind("iter:"));
  EXPECT_NE(lastIteration.find("Node Bleed Choked Inflow\n"), std::string::npos) << lastIteration;
  const double bleed = s.Restart("Bleed/TP");
  EXPECT_GT(bleed, CriticalRatio() * 400000.0);
  EXPECT_LT(bleed, 400000.0);
}

// What a run resolves of a pressure: the convergence test passes a change below 0.1 Pa, and the
// orifice law closes the gap by 1 − 1/γ of it per iteration, so up to 0.1·(1/γ)/(1 − 1/γ) = 0.25 Pa
// may remain.
constexpr double kResolvedPressure = 0.5;

TEST(OrificesInSeries, APrescribedFlowConvergesToTheOrificeLawWhateverItsSize) {
  // The fed flow m runs Upper → First → Middle → Second → Lower → Outlet at 400 K. Lower stands at
  // the total pressure of the outlet's arm (0.01 m²) at 1 bar static; each orifice (Cd·A = 6e-5
  // m²) passes m from its upstream node to the static pressure of its exit arm (1e-4 m²) at the
  // next node's total pressure. Below 1e-5 kg/s the law's differences (under 1e-4 Pa) are far
  // below what the run resolves, so the nodes stand at the outlet's pressure. Fed nothing, the
  // chain is at rest: the gas in it is the outlet's, reached by a vanishing flow (1e-10 kg/s) from
  // there, far below what the run resolves of a flow (1e-7 kg/s). Every node holds gas at 400 K,
  // not at the start temperature of the initial field (273.15 K).
  const double X = 0.6e-4, T = 400.0;
  for (const double m : {1e-3, 1e-7, 1e-9, 0.0}) {
    SCOPED_TRACE(::testing::Message() << "fed " << m << " kg/s");
    const Solved s = Solve(Replaced(Fixture("orifices_in_series.inp"), R"("Value": "1e-3" })",
                                    R"("Value": ")" + ValueText(m) + R"(" })"));
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
    double expected = m > 0.0 ? ArmTotalPressure(0.01, 100000.0, T, m) : 100000.0;
    EXPECT_NEAR(s.Restart("Lower/TP"), expected, kResolvedPressure);
    for (const char* node : {"Middle", "Upper"}) {
      if (m > 0.0) expected = UpstreamPressureOfFlow(X, T, ArmStaticPressure(1e-4, expected, T, m), m);
      EXPECT_NEAR(s.Restart(std::string(node) + "/TP"), expected, kResolvedPressure) << node;
    }
    EXPECT_NEAR(s.results.components.at("Second").at("M2"), m, m > 0.0 ? 1e-5 * m : 1e-10);
    for (const char* node : {"Upper", "Middle", "Lower"}) EXPECT_NEAR(s.Restart(std::string(node) + "/TT"), T, 1e-6) << node;
  }
}

TEST(Extraction, AFlowFarBelowWhatTheRunResolvesLeavesBleedAtTheSupplyPressure) {
  // Drawn (+) or fed (−) flows whose orifice-law difference is below 1e-6 Pa, and none: Bleed
  // stands at the supply's 4 bar within what the run resolves, never at a pressure near 0.
  for (const double drawn : {1e-9, -1e-9, 1e-7, 0.0}) {
    SCOPED_TRACE(::testing::Message() << "drawn " << drawn << " kg/s");
    const Solved s = Solve(Replaced(Fixture("extraction.inp"), R"("Value": "0.01" })",
                                    R"("Value": ")" + ValueText(drawn) + R"(" })"));
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
    EXPECT_NEAR(s.Restart("Bleed/TP"), 400000.0, kResolvedPressure);
    EXPECT_NEAR(s.results.components.at("Drain").at("M1"), -drawn, 1e-5 * std::fabs(drawn));
  }
}

TEST(ReverseDischargeHole, OneAnswerFromAForwardAndFromTheDefaultStart) {
  // The table hole run backwards, from its fixture's start of −0.01 kg/s and from the default
  // 1e-5 kg/s: the same Pocket pressure, the feed passing from Pocket to the supply, and a
  // discharge coefficient, as the orifice law gives it from the state, within the table's values
  // for L/d = 1 (0.7563 to 0.8) and the largest rotation correction 1/sqrt(15).
  const std::string fixture = Fixture("reverse_discharge_hole.inp");
  const Solved forward = Solve(fixture);
  const Solved standard = Solve(Replaced(fixture, R"("MF": "-0.01", )", ""));
  for (const Solved* s : {&forward, &standard}) {
    ASSERT_EQ(s->run.status, 0) << s->run.out << s->run.err;
    EXPECT_NE(s->run.out.find("Convergent!\n"), std::string::npos);
    EXPECT_NEAR(s->Restart("Hole/1/MF"), 0.01, 1e-6);
    EXPECT_NEAR(s->Restart("Hole/2/MF"), -0.01, 1e-6);
    const double pocket = s->Restart("Pocket/TP");
    EXPECT_GT(pocket, 200000.0);
    const double area = 3.141592653589793 * 0.01 * 0.01 / 4.0;
    const double Cd = 0.01 / NozzleFlow(area, pocket, 400.0, s->Restart("Hole/1/SP"));
    EXPECT_GT(Cd, 0.7563 / std::sqrt(15.0) - 1e-4);
    EXPECT_LT(Cd, 0.8 + 1e-4);
  }
  EXPECT_NEAR(standard.Restart("Pocket/TP"), forward.Restart("Pocket/TP"), 1e-6 * forward.Restart("Pocket/TP"));
}

TEST(IncidenceHole, TenKilopascalsDriveOneFlowFromEveryStart) {
  // A rotating hole whose discharge coefficient follows the incidence of a jet that slows with its
  // own flow, 10 kPa across the chain: from the default start, from a forward start, from a
  // backward one and from rest the same flow runs from the rim to the exit, every node balances,
  // and the hole's coefficient, as the orifice law gives it from the state, stays well above 0.
  const std::string fixture = Fixture("incidence_hole.inp");
  std::vector<Solved> runs;
  for (const char* start : {"", R"("MF": "-0.01", )", R"("MF": "0.01", )", R"("MF": "0", )"}) {
    runs.push_back(Solve(Replaced(fixture, R"("T": "400" })", std::string(start) + R"("T": "400" })")));
    const Solved& s = runs.back();
    SCOPED_TRACE(start);
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
    EXPECT_LT(MaxRelativeNodeImbalance(s.results, ReadCaseArmNodes(std::string(QUELM_TEST_CASES_DIR) + "/incidence_hole.inp")),
              1e-5);
    const auto& hole = s.results.components.at("Hole");
    EXPECT_GT(hole.at("M2"), 0.01);
    const double N = hole.at("M2") / NozzleFlow(2e-4, s.Restart("Rim/TP"), s.Restart("Hole/1/TT"), s.Restart("Hole/2/SP"));
    EXPECT_GT(N, 0.15);
    EXPECT_LT(N, 1.0);
  }
  const double flow = runs[0].results.components.at("Hole").at("M2");
  const double rim = runs[0].Restart("Rim/TP");
  for (const Solved& s : runs) {
    EXPECT_NEAR(s.results.components.at("Hole").at("M2"), flow, 2e-5 * flow);
    EXPECT_NEAR(s.Restart("Rim/TP"), rim, 1e-5 * rim);
  }
}

// One element of the orifice-law family between a total-pressure inlet and a mass-flow boundary,
// with the discharge coefficient the element tends to as its flow vanishes.
struct FamilyMember {
  std::string name;
  std::string element;  // "Type", "ArmNodes" and "Feature" of the element, as the case file writes them
  double cdAtRest;
};

TEST(OrificeLawFamily, PressureDifferenceIsContinuousThroughZeroFlow) {
  // A supply at 2 bar, 400 K, the element (area 1e-4 m²; the discharge holes of L/d = 1, the
  // turning one at 0.2 m radius at 6000 rpm) and a boundary that draws (+) or feeds (−) a flow m.
  // Each way the element obeys the orifice law at its coefficient at rest: drawn, the downstream
  // node stands at the total pressure of its arm at the static pressure into which Cd·A passes m
  // from 2 bar; fed, the boundary's node stands at the total pressure from which Cd·A passes m
  // to the static pressure of the supply's arm. So p1 − p2 changes sign with m and vanishes with
  // it from both sides: no jump at zero flow. The run resolves pressures to a few 0.1 Pa, and at
  // 1e-3 kg/s the coefficients lie within 5e-3 of their values at rest; at 1e-5 kg/s the law's
  // difference (0.005 Pa) lies below that resolution, so there it only has to vanish.
  const std::string d = "0.011283791670955";  // diameter of 1e-4 m², and the hole length
  const std::string hole = R"("Type": "122", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4", ")" + d +
                           R"(", "0", ")" + d + R"(", )";
  const FamilyMember members[] = {
      {"orifice", R"("Type": "13", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4", "0.6"])", 0.6},
      {"rotating orifice",
       R"("Type": "140", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4", "0.6", "0", "0.01", "1"])", 0.6},
      {"table hole", (hole + R"("0", "0", "0", "0", "0", "0"])"), 0.7563},
      {"turning table hole", (hole + R"("1", "0.2", "0", "0", "0", "0"])"), 0.7563 / std::sqrt(15.0)},
      {"kind-2 hole", (hole + R"("0", "0", "0", "0", "0", "2"])"), 0.642 * 1.042},
      {"kind-3 hole", (hole + R"("0", "0", "0", "0", "0", "3"])"), 0.859},
      {"given hole", R"("Type": "123", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4", "0.7"])", 0.7},
      {"tabulated 124", R"("Type": "124", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4"])", 0.8},
      {"tabulated 129", R"("Type": "129", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4"])", 0.8},
  };
  std::string base = Replaced(Fixture("extraction.inp"), R"(["400000", "400", "0.01"])", R"(["200000", "400", "0.01"])");
  base = Replaced(base, R"("RotationalSpeed": ["0"])", R"("RotationalSpeed": ["6000"])");
  const double A = 1e-4, p0 = 200000.0, T = 400.0;
  for (const FamilyMember& e : members) {
    for (const double m : {1e-3, -1e-3, 1e-5, -1e-5}) {
      SCOPED_TRACE(e.name + ", drawn " + std::to_string(m) + " kg/s");
      std::string text = Replaced(base, R"("Type": "13", "ArmNodes": ["Supply", "Bleed"], "Feature": [ { "Value": ["1e-4", "0.6"])",
                                  e.element);
      text = Replaced(text, R"("Value": "0.01" })", R"("Value": ")" + std::to_string(m) + R"(" })");
      const Solved s = Solve(text);
      ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
      const double X = e.cdAtRest * A, flow = std::fabs(m);
      const double expected = m > 0.0 ? p0 - ArmTotalPressure(A, StaticPressureOfFlow(X, p0, T, flow), T, flow)
                                      : p0 - UpstreamPressureOfFlow(X, T, ArmStaticPressure(A, p0, T, flow), flow);
      const double dp = s.Restart("Supply/TP") - s.Restart("Bleed/TP");
      if (flow < 1e-4) {
        EXPECT_LT(std::fabs(dp), 0.5);
        continue;
      }
      EXPECT_NEAR(dp, expected, 5e-3 * std::fabs(expected) + 0.5);
      EXPECT_GT(dp * m, 0.0);
    }
  }
}

// Two flows that the restart file writes as one or as neighbours: it writes 6 decimals (kg/s).
constexpr double kRestartFlowResolution = 1.5e-6;

// The flow m [kg/s] that solves law(m, pd(m)) = 0, pd the static pressure of a downstream arm of
// area A at m below the node pressure p (T the gas temperature), with law rising in m.
double FlowOnTheArmStaticPressure(const std::function<double(double, double)>& law, double A, double p, double T,
                                  double hi) {
  return Root([&](double m) { return law(m, ArmStaticPressure(A, p, T, m)); }, 1e-9, hi);
}

TEST(OneAnswerOrRefusal, AOneThrottleSealAndAnOrificeOfCdOneAreRefusedFromEitherStart) {
  // From 10 bar into 9.9 bar, a seal of one throttle with φ² = 1.38 and an orifice of Cd = 1 have
  // no single answer (both ran against the pressure difference from one start): refused when
  // read, by name and factor, before any iteration, with no output file, whatever the start.
  struct Row {
    const char* fixture;
    const char* words;
  };
  for (const Row& row : {Row{"one_throttle_seal.inp", "Component Fin (type 14): its carry-over factor phi = 1.176 "
                                                      "squared (1.38298) is not below its number of throttles n = 1"},
                         Row{"unit_cd_orifice.inp", "Component Nozzle (type 13): its discharge coefficient Cd = 1 "
                                                    "is not below 1"}}) {
    for (const char* start : {"0.1", "-0.1"}) {
      SCOPED_TRACE(std::string(row.fixture) + " from " + start);
      const Solved s = Solve(Replaced(Fixture(row.fixture), R"("MF": "0.1")", std::string(R"("MF": ")") + start + "\""));
      EXPECT_EQ(s.run.status, 2);
      EXPECT_NE((s.run.out + s.run.err).find(row.words), std::string::npos) << s.run.out << s.run.err;
      EXPECT_EQ(s.run.out.find("iter:"), std::string::npos);
      EXPECT_TRUE(s.restart.empty());
    }
  }
}

TEST(OneAnswerOrRefusal, BelowTheirBoundTheSameElementsGiveTheirLawFromEitherStart) {
  // The seal of kind 3 (φ = 0.683: φ² below its one throttle) and the orifice at Cd = 0.6 between
  // the same pressures: from +0.1 and −0.1 kg/s one flow, from the supply into the outlet, that of
  // their law on the static pressure pd of their downstream arm (1e-3 m²) at the downstream node:
  // Martin's m² = X·(Pu² − pd²)/(R·T·(1 − ln(pd/Pu))) with X = (φ·A)², and the nozzle flow of
  // Cd·A from Pu to pd.
  const double A = 1e-3, Pu = 1e6, T = 400.0;
  const double X = std::pow(0.683 * A, 2.0);
  struct Row {
    std::string text;
    std::function<double(double, double)> law;
  };
  const Row rows[] = {
      {Replaced(Fixture("one_throttle_seal.inp"), R"(["1e-3", "1", "1", )", R"(["1e-3", "3", "1", )"),
       [&](double m, double pd) { return m * m - X * (Pu * Pu - pd * pd) / (kR * T * (1.0 - std::log(pd / Pu))); }},
      {Replaced(Fixture("unit_cd_orifice.inp"), R"(["1e-3", "1"])", R"(["1e-3", "0.6"])"),
       [&](double m, double pd) { return m - NozzleFlow(0.6 * A, Pu, T, pd); }},
  };
  for (const Row& row : rows) {
    double flows[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(row.text.substr(2, 24) + (k == 0 ? " from +0.1" : " from -0.1"));
      const Solved s = Solve(k == 0 ? row.text : Replaced(row.text, R"("MF": "0.1")", R"("MF": "-0.1")"));
      ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
      const std::string element = s.restart.count("Fin/2/MF") ? "Fin" : "Nozzle";
      flows[k] = s.Restart(element + "/2/MF");
      EXPECT_GT(flows[k], 0.0);
      const double expected = FlowOnTheArmStaticPressure(row.law, A, s.Restart("Downstream/TP"), T, 1.0);
      EXPECT_NEAR(flows[k], expected, 1e-5 * expected);
    }
    EXPECT_NEAR(flows[0], flows[1], kRestartFlowResolution);
  }
}

TEST(ChokedRotatingHoles, OneAnswerFromEitherStartThatHoldsAsTheBackPressureFalls) {
  // Rotating holes whose coefficient follows the source jet (modes 2 and 3), discharging into
  // 0.4 bar and into 0.2 bar from a 2 bar supply: both choke, and from a start of +0.01 and of
  // −0.01 kg/s every run gives the same flows, from the rim to the exit, below the sonic flow of
  // each hole's area at the rim.
  const std::string fixture = Fixture("choked_rotating_holes.inp");
  std::vector<Solved> runs;
  for (const char* outlet : {"40000", "20000"})
    for (const char* start : {"0.01", "-0.01"})
      runs.push_back(Solve(Replaced(Replaced(fixture, R"("MF": "0.01")", std::string(R"("MF": ")") + start + "\""),
                                    R"(["40000", "400", "0.05"])", std::string("[\"") + outlet + R"(", "400", "0.05"])")));
  for (const char* hole : {"IncidenceHole", "JetHole"}) {
    SCOPED_TRACE(hole);
    const std::string key = std::string(hole) + "/2/MF";
    for (const Solved& s : runs) {
      ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
      EXPECT_NE(s.run.out.find("Convergent!\n"), std::string::npos);
      EXPECT_GT(s.Restart(key), 0.0);
      EXPECT_NEAR(s.Restart(key), runs[0].Restart(key), kRestartFlowResolution);
      const double sonic = ChokedConstant() * 1e-4 * s.Restart("Rim/TP") / std::sqrt(s.Restart("Rim/TT"));
      EXPECT_LT(s.Restart(key), sonic);
    }
  }
}

TEST(TurningHoleRunBackwards, OneAnswerFromEitherStart) {
  // The turning hole of no length between a 2 bar supply and a 2.1 bar outlet: from a start of
  // +0.01 kg/s (against the pressures) and of −0.01 kg/s one flow, from the outlet into the
  // supply, at a coefficient, as the orifice law gives it from the state, within the table's
  // values for L/d = 0 (0.597 to 0.75 over the ratios reached) and at least the largest rotation
  // correction 1/sqrt(15).
  const std::string fixture = Fixture("turning_hole_reverse.inp");
  const Solved forward = Solve(Replaced(fixture, R"("MF": "0.01")", R"("MF": "-0.01")"));
  const Solved backward = Solve(fixture);
  for (const Solved* s : {&forward, &backward}) {
    ASSERT_EQ(s->run.status, 0) << s->run.out << s->run.err;
    EXPECT_NE(s->run.out.find("Convergent!\n"), std::string::npos);
    const double flow = s->Restart("Hole/1/MF");
    EXPECT_GT(flow, 0.0);
    const double Cd = flow / NozzleFlow(1e-4, s->Restart("Pocket/TP"), 400.0, s->Restart("Hole/1/SP"));
    EXPECT_GT(Cd, 0.597 / std::sqrt(15.0) - 1e-4);
    EXPECT_LT(Cd, 0.75 + 1e-4);
  }
  EXPECT_NEAR(forward.Restart("Hole/1/MF"), backward.Restart("Hole/1/MF"), kRestartFlowResolution);
}

}  // namespace
