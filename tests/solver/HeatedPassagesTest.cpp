// Whole runs of rotating, heated and cooled passages near zero and in reverse flow: one answer
// from every start, the converged states obeying the momentum and heat laws of the elements in
// closed form, and the gas leaving each element between the gas that enters and its walls.
#include <cmath>
#include <map>
#include <string>

#include "ResultsReader.h"
#include "TestSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kR = 287.0, kCp = 1004.5;
// The gas of the fixtures' material file.
constexpr double kPr = 0.71, kConductivity = 0.0257, kViscosity = 1.81e-5;

struct SolvedRun {
  ProgramRun program;
  ResultsFile results;
  std::map<std::string, std::vector<std::string>> arms;
  std::map<std::string, std::string> restart;  // "node/TP" and the like, six decimals
};

// Solves the fixture `name` (with its own material file), its case text passed through `edit`.
template <typename Edit>
SolvedRun SolveFixture(const std::string& name, Edit edit) {
  const std::string dir = MakeTempDir();
  CopyFixture(name + ".inp", dir);
  CopyFixture(name + ".mtl", dir);
  WriteFile(dir + "/" + name + ".inp", edit(ReadFile(dir + "/" + name + ".inp")));
  SolvedRun run;
  run.program = RunProgram(dir, {name, "0", "2", "0"});
  run.results = ParseResults(ReadFile(dir + "/" + name + ".out"));
  run.arms = ReadCaseArmNodes(dir + "/" + name + ".inp");
  run.restart = ReadRestartValues(dir + "/" + name + ".rst");
  return run;
}

void ExpectConverged(const SolvedRun& run) {
  ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
  EXPECT_NE(run.program.out.find("Convergent!\n"), std::string::npos);
  EXPECT_EQ(run.program.out.find("f[0]"), std::string::npos);
  // The flows are of the order of 1e-3 kg/s, so the absolute mass-flow tolerance of 1e-7 kg/s
  // leaves the balances open by up to some 1e-4 of them.
  EXPECT_LT(MaxRelativeNodeImbalance(run.results, run.arms), 1e-4);
}

// Sutherland's law for air, μ = μ0·(T/T0)^1.5·(T0 + S)/(T + S).
double AirViscosity(double T) { return 1.716e-5 * std::pow(T / 273.16, 1.5) * (273.16 + 110.0) / (T + 110.0); }

// The duct of the fixtures: area A, hydraulic diameter Dh and length L, rotating at 6000 rpm from
// the radius 0.3 m (arm 1) to 0.1 m (arm 2), one wall (outer film 1000·20 W/(m² K), 2 mm at
// 20 W/(m K), perimeter 8 mm) at Tw.
constexpr double kArea = 7.853981633974483e-05, kDh = 0.01, kLength = 1.0;
constexpr double kR1 = 0.3, kR2 = 0.1;
const double kOmega = 2.0 * kPi * 6000.0 / 60.0;
const double kWork = kOmega * kOmega * (kR2 * kR2 - kR1 * kR1) / 2.0;  // J/kg, negative inward

// Checks the converged duct against its laws, `in` and `out` the arms (1, 2) the gas enters and
// leaves by: the centrifugal pressure change of the gas that leaves plus the friction and heating
// loss of arm 2's state, and the heat balance m·Cp·q = UA·(Tw − Taw) against the adiabatic wall
// temperature of the gas that leaves.
void ExpectDuctLaws(const std::map<std::string, double>& d, int in, int out, double Tw) {
  auto at = [&](const std::string& key, int arm) { return d.at(key + std::to_string(arm)); };
  const double m = std::fabs(d.at("M1"));
  const double Re = m / kArea * kDh / AirViscosity(d.at("TT2"));
  const double f = Re <= 2300.0 ? 16.0 / Re : Re <= 3000.0 ? (std::log(Re) - 7.271) / 67.5144 : 0.0791 * std::pow(Re, -0.25);
  const double rise = at("TT", out) - at("TT", in);
  const double rho2 = d.at("SP2") / (kR * d.at("ST2"));
  const double loss = 0.5 * m * m * d.at("TP2") / (kArea * kArea * d.at("SP2") * rho2) *
                      (rise / d.at("TT2") + 4.0 * f * kLength / kDh);
  const double pumping = kWork / kR * d.at("TP2") / at("ST", out);
  EXPECT_NEAR(d.at("TP1") - d.at("TP2"), -pumping + (in == 1 ? loss : -loss), 0.5);

  // The fixtures' ducts run turbulent: h = 0.023·k/Dh·Re^0.8·Pr^0.333 with the entrance gain.
  ASSERT_GE(Re, 7000.0);
  const double h = 0.023 * kConductivity / kDh * std::pow(Re, 0.8) * std::pow(kPr, 0.333) * (1.0 + 1.4 * kDh / kLength);
  const double UA = 0.008 * kLength / (1.0 / (1000.0 * 20.0) + 0.002 / 20.0 + 1.0 / h);
  const double Taw = at("ST", out) + std::pow(kPr, 0.333) * at("V", out) * at("V", out) / (2.0 * kCp);
  EXPECT_NEAR(m * kCp * (rise - kWork / kCp), UA * (Tw - Taw), 1e-3 * UA * std::fabs(Tw - Taw));
}

TEST(HeatedPassages, InwardHeatedDuctGivesOneAnswerFromEveryStart) {
  // Near the outlet pressure at which the duct holds its gas still, the centrifugal term takes the
  // gas that leaves the duct whichever way it runs: from a fresh start and from a warm start with
  // the flow inward the run ends at the same inward flow.
  const SolvedRun fresh = SolveFixture("inward_heated_duct", [](const std::string& text) { return text; });
  const SolvedRun warm = SolveFixture("inward_heated_duct", [](const std::string& text) {
    return Replaced(text, "\"InitialField\": {\"MF\": \"1e-5\", \"T\": \"400\"}",
                    "\"InitialField\": {\"MF\": \"-0.005\", \"T\": \"450\"}");
  });
  ExpectConverged(fresh);
  ExpectConverged(warm);
  const auto& a = fresh.results.components.at("HeatedDuct");
  const auto& b = warm.results.components.at("HeatedDuct");
  EXPECT_LT(a.at("M1"), 0.0);
  EXPECT_NEAR(b.at("M1"), a.at("M1"), 1e-4 * std::fabs(a.at("M1")));
  EXPECT_NEAR(b.at("TT2"), a.at("TT2"), 1e-2);
  ExpectDuctLaws(a, 1, 2, 500.0);
  ExpectDuctLaws(b, 1, 2, 500.0);
}

TEST(HeatedPassages, ReversedPassagesConvergeWithTheirGasWithinTheWalls) {
  // Every element of the fixture carries its gas from arm 2 to arm 1.
  const SolvedRun run = SolveFixture("reversed_heated_passages", [](const std::string& text) { return text; });
  ExpectConverged(run);
  const auto& duct = run.results.components.at("CooledDuct");
  const auto& pins = run.results.components.at("CooledPinFins");
  const auto& hole = run.results.components.at("ImpingementHole");
  const auto& jets = run.results.components.at("JetArray");
  for (const auto* c : {&duct, &pins, &hole, &jets}) EXPECT_GT(c->at("M1"), 0.0);

  // The duct pushes the gas outward against the supply: it enters at 400 K, is cooled towards
  // the 300 K wall and pumped by ω²(r1² − r2²)/(2·Cp) as it leaves.
  ExpectDuctLaws(duct, 2, 1, 300.0);
  EXPECT_GT(duct.at("TT1"), 300.0);
  EXPECT_LT(duct.at("TT1"), 400.0 + kWork / kCp);

  // The pin fins cool the air from 500 K towards their 300 K walls through the pin-bank film:
  // m·Cp·q = Σ UA·(Tg − Taw), Taw the adiabatic wall temperature of the air that leaves.
  const double m = pins.at("M1");
  const double d = 0.003, H = 0.01, pinCount = 4.0;
  const double Af = 2.4e-4 - pinCount * d * H;
  const double Re = 0.25 * m / Af * d / kViscosity;
  const double h = 0.069 * std::pow(Re, 0.728) * kConductivity / d;  // S/d = 3
  const double UA1 = 0.05 * 0.4 / (1.0 / (900.0 * 1.5) + 0.002 / 18.0 + 1.0 / h);
  const double UA2 = 0.05 * 0.3 / (pinCount * d * H / (700.0 * 1.2) + 0.003 / 22.0 + 1.0 / h);
  const double Taw = pins.at("ST1") + std::pow(0.72, 0.333) * pins.at("V1") * pins.at("V1") / (2.0 * kCp);
  EXPECT_NEAR(m * kCp * (pins.at("TT1") - pins.at("TT2")), (UA1 + UA2) * (300.0 - Taw), 1e-4 * m * kCp * 200.0);
  EXPECT_GT(pins.at("TT1"), 300.0);
  EXPECT_LT(pins.at("TT1"), 500.0);

  // The impingement elements heat the air that enters at 600 K, never past the 1200 K gas.
  for (const auto* c : {&hole, &jets}) {
    EXPECT_EQ(c->at("TT2"), 600.0);
    EXPECT_GT(c->at("TT1"), 600.0);
    EXPECT_LT(c->at("TT1"), 1200.0);
  }
}

TEST(HeatedPassages, StronglyCooledDuctChokesAtItsEntryFromEitherStart) {
  // Its 100 K wall takes so much heat from the gas that the duct's law passes ever more flow as
  // its Mach number rises; what bounds it is the entry, which passes at most the sonic flow of its
  // area from the supply, K*·A·p0/sqrt(T0), K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))). From a start
  // of +0.01 kg/s and of −0.01 kg/s the run ends there (the results file keeps six figures), the
  // gas leaving between its wall and the supply temperatures.
  const double gamma = 1.4;
  const double Kstar = std::sqrt(gamma / kR * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0)));
  const double sonic = Kstar * kArea * 2.0e5 / std::sqrt(400.0);
  for (const char* start : {"0.01", "-0.01"}) {
    SCOPED_TRACE(std::string("from ") + start + " kg/s");
    const SolvedRun run = SolveFixture("cooled_duct", [&](const std::string& text) {
      return Replaced(text, "\"MF\": \"0.01\"", std::string("\"MF\": \"") + start + "\"");
    });
    ExpectConverged(run);
    const auto& duct = run.results.components.at("CooledDuct");
    EXPECT_NEAR(duct.at("M2"), sonic, 1e-5 * sonic);
    EXPECT_GT(duct.at("TT2"), 100.0);
    EXPECT_LT(duct.at("TT2"), 400.0);
  }
}

TEST(HeatedPassages, ImpingementFedByAFlowAtOrNearRestStandsAtTheOutletPressure) {
  // The impingement fixture with its supply a mass-flow boundary of 0 or 1e-9 kg/s: the hole and
  // the jet array pass (nearly) nothing, so Supply and Chamber stand at the pressure of Exit,
  // the outlet's 2 bar (its dynamic head at these flows is below 1e-12 Pa). What the run resolves:
  // its test passes a change below 1e-6 of 2 bar, 0.2 Pa, and the laws close the gap by
  // 0.5·(1 − 1/γ) of it per iteration at the relaxation 0.5, so up to 0.2·6 = 1.2 Pa may remain.
  // The air that stands in the chamber is heated towards the hot gas, never past it.
  for (const char* flow : {"0", "1e-9"}) {
    SCOPED_TRACE(std::string("fed ") + flow + " kg/s");
    const SolvedRun run = SolveFixture("impingement", [&](const std::string& text) {
      return Replaced(text, R"("Type": "1", "ArmNodes": ["Supply"],
      "Feature": [ { "Value": ["260000", "600", "0.01"] } ])",
                      std::string(R"("Type": "3", "ArmNodes": ["Supply"],
      "Feature": [ { "Value": [")") + flow + R"(", "600", "0.01"] } ])");
    });
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    EXPECT_NE(run.program.out.find("Convergent!\n"), std::string::npos);
    for (const char* node : {"Supply", "Chamber", "Exit"})
      EXPECT_NEAR(std::stod(run.restart.at(std::string(node) + "/TP")), 200000.0, 1.5) << node;
    for (const char* node : {"Supply", "Chamber"}) {
      const double T = std::stod(run.restart.at(std::string(node) + "/TT"));
      EXPECT_GE(T, 600.0) << node;
      EXPECT_LE(T, 1200.0) << node;
    }
  }
}

}  // namespace
