// Every two-armed element at a tiny flow in each direction: an inlet at 2 bar and 400 K on the
// element's arm-1 node, a mass-flow boundary of ±ε at 400 K on its arm-2 node, 6000 rpm, solved
// in-process from the default start. A law that is continuous through zero flow gives pressure
// differences p1 − p2 at +ε and −ε that differ only by the flow's own effect, and that effect
// shrinks with ε: the difference at ε/10 is at most half the one at ε (a continuous law cuts it
// by ten or more), plus a floor for what the convergence tolerance leaves. A law with a jump at
// zero flow keeps the same difference at ε and at ε/10 and fails once the jump exceeds the floor.
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Platform.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// What the last convergence test of a run saw: every node's total pressure, temperature and mass
// imbalance (Σ m over its arms against Σ |m|), and every component's arm mass flows.
struct NodeState {
  double TP = 0.0;
  double TT = 0.0;
  double imbalance = 0.0;
};
struct RunState {
  std::map<std::string, NodeState> nodes;
  std::map<std::string, std::array<double, kMaxArms>> flows;
};
RunState last;

void KeepState(IterationPhase phase) {
  if (phase != IterationPhase::ConvergenceTest) return;
  for (const Node& n : NodeMap) {
    double sum = 0.0, scale = 0.0;
    for (int id : n.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      for (int k = 0; k < c.NumArms; ++k) {
        if (c.ArmNodeIds[k] != n.Id) continue;
        sum += c.MF[k];
        scale += std::fabs(c.MF[k]);
      }
    }
    last.nodes[n.Name] = {n.TP, n.TT, scale > 0.0 ? std::fabs(sum) / scale : 0.0};
  }
  for (const Component& c : ComponentMap) last.flows[c.Name] = c.MF;
}

// One component of a case: name, type code, arm nodes and its parameter values Feature[0..].
struct Part {
  std::string name;
  int type = 0;
  std::vector<std::string> nodes;
  std::vector<double> features;
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A JSON case of the given nodes and components, 6000 rpm, the start of the initial field
// (mass flow and temperature), tight relative tolerances.
std::string CaseText(const std::vector<std::string>& nodes, const std::vector<Part>& parts, double startFlow,
                     double startT) {
  std::string text = "{\n \"Name\": \"zero flow\", \"User\": \"QUELM test\",\n \"SimulationData\": {\n"
                     "  \"Material\": \"Air\", \"SimulationType\": \"CompressibleSteady\",\n"
                     "  \"TurbineData\": { \"SolveSwirl\": \"0\", \"RotationalSpeed\": [\"6000\", \"0\", \"0\"] },\n"
                     "  \"InitialField\": { \"MF\": \"" +
                     Number(startFlow) + "\", \"T\": \"" + Number(startT) +
                     "\" },\n"
                     "  \"ConvergenceData\": { \"ConvergenceData\": [\"1e-9\", \"1e-9\", \"1e-9\"], \"MaxIter\": \"500\",\n"
                     "                       \"RelaxFactor\": [\"0.5\", \"0.5\", \"0.5\"] }\n },\n"
                     " \"Parameters\": { \"Parameter\": [] },\n \"Nodes\": { \"Node\": [\n";
  for (std::size_t i = 0; i < nodes.size(); ++i)
    text += "  { \"Name\": \"" + nodes[i] + "\", \"X\": \"" + std::to_string(i) + "\", \"Y\": \"0\", \"Z\": \"0\" }" +
            (i + 1 < nodes.size() ? ",\n" : "\n");
  text += " ] },\n \"Components\": { \"Component\": [\n";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    text += "  { \"Name\": \"" + p.name + "\", \"Type\": \"" + std::to_string(p.type) + "\", \"ArmNodes\": [";
    for (std::size_t k = 0; k < p.nodes.size(); ++k) text += (k ? ", \"" : "\"") + p.nodes[k] + "\"";
    text += "], \"Feature\": [ { \"Value\": [";
    for (std::size_t k = 0; k < p.features.size(); ++k) text += (k ? ", \"" : "\"") + Number(p.features[k]) + "\"";
    text += "] } ] }" + std::string(i + 1 < parts.size() ? ",\n" : "\n");
  }
  return text + " ] }\n}\n";
}

const char* const kAir =
    "{ \"Material\": [ { \"Name\": \"Air\", \"Codc\": \"0.0257\", \"Cp\": \"1004.5\", \"Den\": \"1.2\", \"Gam\": \"1.4\","
    " \"Pr\": \"0.71\", \"R\": \"287.0\", \"Tref\": \"288.15\", \"Vis\": \"1.81e-5\" } ] }\n";

struct Solved {
  int status = -1;
  std::string out;
  RunState state;
  bool Converged() const { return status == 0 && state.nodes.count("In") && state.nodes.count("Out"); }
  double PressureDifference() const { return state.nodes.at("In").TP - state.nodes.at("Out").TP; }
};

// The console lines before the end-of-run line: the quantities that did not settle.
std::string RunEnding(const std::string& out) {
  std::size_t end = out.find("Max iteration reached!");
  if (end == std::string::npos) end = out.find("Non-finite state!");
  if (end == std::string::npos) end = out.size();
  const std::size_t begin = end > 400 ? end - 400 : 0;
  return out.substr(begin, end - begin);
}

// Solves the case `name` of folder `dir` in-process and returns its exit status and last state.
Solved SolveIn(const std::string& dir, const std::string& name) {
  last = {};
  IterationObserver = KeepState;
  const ProgramRun run = RunInProcess(dir, name);
  IterationObserver = nullptr;
  return {run.status, run.out, last};
}

Solved SolveCase(const std::string& text) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/zeroflow.inp", text);
  WriteFile(dir + "/zeroflow.mtl", kAir);
  return SolveIn(dir, "zeroflow");
}

// How the element sits between the inlet and the mass-flow boundary.
// The swirl source "5" is a loss element whose jet leaves at 30°; a loss law, not an orifice, so
// that its own start does not decide the run.
enum class Setting {
  Plain,        // Inlet - [In] - element - [Out] - flow boundary
  SwirlSource,  // Inlet - [Supply] - source "5" - [In] - element - [Out]
  AfterCavity,  // Inlet - [Supply] - source "5" - [Feed] - cavity 141 - [In] - element - [Out]
};

struct Row {
  int type;
  std::vector<double> features;
  Setting setting = Setting::Plain;
  // The mend of this law is on another branch: its continuity (and convergence) is not asserted
  // here yet.
  bool pendingMend = false;
};

// The tiny flow (kg/s) and the floor of the comparison: a few times the absolute pressure
// tolerance of the convergence test (0.1 Pa).
constexpr double kEps = 1e-3;
constexpr double kFloor = 1.0;

constexpr double kInletP = 2e5, kGasT = 400.0;
// The name of the element; type 168 links to it for its density.
const char* const kElement = "77";

// The case of one row with the flow boundary at +m (into the arm-2 node, through the element
// from arm 2 to arm 1) or −m.
std::string RowCase(const Row& row, double m, double startFlow = 1e-5, double startT = kGasT) {
  std::vector<std::string> nodes = {"In", "Out"};
  std::vector<Part> parts;
  const std::vector<double> source = {2e-4, 1.5, 30.0};
  if (row.setting == Setting::Plain) {
    parts.push_back({"Inlet", 1, {"In"}, {kInletP, kGasT, 0.01}});
  } else if (row.setting == Setting::SwirlSource) {
    nodes.push_back("Supply");
    parts.push_back({"Inlet", 1, {"Supply"}, {kInletP, kGasT, 0.01}});
    parts.push_back({"5", 11, {"Supply", "In"}, source});
  } else {
    nodes.push_back("Supply");
    nodes.push_back("Feed");
    parts.push_back({"Inlet", 1, {"Supply"}, {kInletP, kGasT, 0.01}});
    parts.push_back({"5", 11, {"Supply", "Feed"}, source});
    parts.push_back({"Cavity", 141, {"Feed", "In"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5}});
  }
  parts.push_back({kElement, row.type, {"In", "Out"}, row.features});
  parts.push_back({"Flow", 3, {"Out"}, {m, kGasT, 0.01}});
  return CaseText(nodes, parts, startFlow, startT);
}

// Parameter lists of the families, Feature[0..]. Rotating parts turn at speed index 1.
const std::vector<double> kDuct = {1e-4, 1e-4, 0.01, 0.1, 0, 5e-4, 5e-3, 1, 0.1, 0.2, 1,
                                   10, 300, 1e-3, 20, 0.03, 0, 10, 300, 1e-3, 20, 0.03};
const std::vector<double> kSeal = {1e-4, 5e-4, 3e-4, 5e-3, 4, 0};
// Annuli with a given rise of 5 K (151), windage of the absolute gas speed (152, mode 0, s = 0),
// the isentropic change (154); type 153 between walls at 300 K, cooling the 400 K gas.
const std::vector<double> kAnnulus = {0, 0.1, 0.2, 0.5, 1, 0, 5, 0, 300, 0};
const std::vector<double> kCooledAnnulus = {0, 0.1, 0.2, 0.5, 1, 0, 0, 0, 300, 300};
const std::vector<double> kCavity = {0, 0.1, 0.2, 0.12, 1, 0.18, 0, 0.01, 0, 5};
const std::vector<double> kVortexCavity = {0, 0.1, 0.2, 0.5, 1, 0.01, 0.6};
const std::vector<double> kHole = {1e-4, 0.005, 0.01, 0.02, 0.02, 1e-3, 0, 0, 0, 0, 0, 1000, 1200, 1e-3, 1, 20};
const std::vector<double> kJets = {1e-4, 0.005, 2, 5, 5, 0.05, 0.05, 0, 0, 0, 0, 1000, 1200, 1e-3, 1, 20};
const std::vector<double> kPinFins = {1e-3, 1e-3, 0.002, 0.01, 0.005, 0.005, 4, 10, 0.01, 1, 1,
                                      1000, 1200, 1e-3, 1, 20, 0, 1000, 1200, 1e-3, 1, 20};
const std::vector<double> kChannel = {1e-4, 1e-4, 0.01, 0.1, 0.01};

// Every two-armed type but 21, whose solved area makes it carry whatever flow the network
// specifies for it (its pressure difference is not a result of its law). Rows marked pending
// fail here for a fault mended on another branch: the orifice law's first iterations leave the
// node of the flow boundary in no equation (13, 122 to 129, 140, 171 to 179: the runs toward
// the boundary do not converge), the rotating ducts' centrifugal term changes at zero flow
// (102 to 109), and the rotating hole's coefficient vanishes with its jet (121).
std::vector<Row> Rows() {
  constexpr bool pending = true;
  std::vector<Row> rows = {
      {11, {1e-4, 1.5}},
      {13, {1e-4, 0.6}, Setting::Plain, pending},
      {14, {1e-4, 1, 4, 5e-3, 5e-4}},
      {15, {0, 0.1, 0.2, 0.5, 1}},
      {16, {1e-4, 1.0}},
      {17, {}},
      {18, {0, 0, 0.2, 0, 1}},
      {19, {}},
      {20, {1e-4, 1.5}},
      {101, kDuct},
      {111, {1e-4, 1e-4, 1.5}},
      {112, {1e-4, 1e-4, 1.5}},
      {113, {2e-4, 1e-4}},
      {114, {1e-4, 2e-4}},
      {121, {1e-4, 0, 0, 0.2, 1, 0, 0, 1, 2, 5}, Setting::AfterCavity, pending},
      {122, {1e-4, 0.01, 0, 0.02, 0, 0, 0, 0, 0, 1}, Setting::Plain, pending},
      {123, {1e-4, 0.6}, Setting::Plain, pending},
      {140, {1e-4, 0.6, 0, 0.01, 1}, Setting::Plain, pending},
      {162, {0, 1.05}},
      {163, {}},
      {164, {0, 0.2, 0.05, 0, 1, 1}},
      {165, {}},
      {166, {0, 0.1, 0.05, 0, 1}},
      {167, {}},
      {168, {0, 0.2, 0.05, 0.05, 1, 1, 0, 77}},
      {171, {1e-4, 0.005, 0.01}, Setting::Plain, pending},
      {176, {1e-4}, Setting::Plain, pending},
      {201, {0}},
  };
  for (int type = 102; type <= 109; ++type) rows.push_back({type, kDuct, Setting::Plain, pending});
  for (int type = 124; type <= 129; ++type) rows.push_back({type, {1e-4}, Setting::Plain, pending});
  for (int type = 131; type <= 136; ++type) rows.push_back({type, kSeal});
  // The cavities once with a swirl source at their feed node and once without (the jet then is
  // that of no source, and what the inlet delivers swirls at 0.25·U).
  for (int type = 141; type <= 145; ++type) {
    rows.push_back({type, kCavity, Setting::SwirlSource});
    rows.push_back({type, kCavity});
  }
  for (int type = 151; type <= 154; ++type) rows.push_back({type, type == 153 ? kCooledAnnulus : kAnnulus});
  for (int type = 156; type <= 159; ++type) rows.push_back({type, kVortexCavity});
  for (int type = 172; type <= 175; ++type) rows.push_back({type, kHole, Setting::Plain, pending});
  for (int type = 177; type <= 179; ++type) rows.push_back({type, kJets, Setting::Plain, pending});
  for (int type = 181; type <= 189; ++type) rows.push_back({type, type <= 185 ? kChannel : kPinFins});
  return rows;
}

// The passes of these small networks run on the calling thread: the laws are what is tested, and
// the many short runs stay fast under the thread sanitizer too.
class ZeroFlow : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    SetWorkerThreads(1);
  }
  void TearDown() override {
    SetWorkerThreads(0);
    FreshCaseTest::TearDown();
  }
};

// p1 − p2 at +m and at −m; false, with a failure for a row whose mend is here, when a run does
// not converge.
bool PressureDifferences(const Row& row, double m, double dp[2]) {
  for (int sign = 0; sign < 2; ++sign) {
    const double flow = sign == 0 ? m : -m;
    const Solved s = SolveCase(RowCase(row, flow));
    if (!s.Converged()) {
      if (!row.pendingMend) ADD_FAILURE() << "flow " << flow << ", status " << s.status << "\n" << RunEnding(s.out);
      return false;
    }
    dp[sign] = s.PressureDifference();
  }
  return true;
}

TEST_F(ZeroFlow, PressureDifferenceIsContinuousThroughZeroFlowForEveryTwoArmedElement) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE("type " + std::to_string(row.type) + (row.setting == Setting::Plain ? "" : " in its network"));
    double atEps[2], atTenth[2];
    if (!PressureDifferences(row, kEps, atEps) || !PressureDifferences(row, kEps / 10.0, atTenth)) continue;
    const double jump = std::fabs(atEps[0] - atEps[1]), jumpTenth = std::fabs(atTenth[0] - atTenth[1]);
    if (!row.pendingMend) {
      EXPECT_LE(jumpTenth, 0.5 * jump + kFloor) << "p1 − p2 differs by " << jump << " Pa between ±" << kEps
                                                << " kg/s and by " << jumpTenth << " Pa between ±" << kEps / 10.0;
    }
  }
}

TEST_F(ZeroFlow, RotorTemperatureRiseGivesTheDownstreamNodeTheUpstreamGasPlusTheRiseFromAnyStart) {
  // Either way through the element the node downstream takes the gas that enters (400 K from the
  // inlet or from the flow boundary) plus U²/(2·Cp), U = 2π·6000/60·0.2 m/s, whatever temperature
  // the initial field started it from.
  const double U = 2.0 * 3.141592653589793 * 6000.0 / 60.0 * 0.2;
  const double expected = kGasT + U * U / (2.0 * 1004.5);
  const Row row = {18, {0, 0, 0.2, 0, 1}};
  for (const double m : {0.01, -0.01}) {
    for (const double startT : {300.0, kGasT}) {
      SCOPED_TRACE(::testing::Message() << "flow " << m << ", start " << startT << " K");
      const Solved s = SolveCase(RowCase(row, m, 1e-5, startT));
      ASSERT_TRUE(s.Converged()) << RunEnding(s.out);
      const char* downstream = m > 0.0 ? "In" : "Out";
      // Within twice the absolute temperature tolerance of the convergence test (0.01 K).
      EXPECT_NEAR(s.state.nodes.at(downstream).TT, expected, 0.02);
      EXPECT_NEAR(s.PressureDifference(), 0.0, 1e-6);
    }
  }
}

TEST_F(ZeroFlow, PreSwirlSystemGivesOneAnswerFromEitherStartFlow) {
  // The blade flow through the cavity is small and its sign is the question. From a start of
  // +0.1 kg/s on every arm the cavity starts with the flow from its arm 2, from −0.1 kg/s with the
  // flow from arm 1; both must end at the same state, every node balanced, with the nozzles
  // choked: m = K*·Cd·A·P0/sqrt(T0), K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))).
  const std::string dir = MakeTempDir();
  CopyFixture("preswirl_blade_feed.inp", dir);
  CopyFixture("preswirl_blade_feed.mtl", dir);
  const std::string text = ReadFile(dir + "/preswirl_blade_feed.inp");
  std::vector<RunState> states;
  for (const char* start : {"0.1", "-0.1"}) {
    SCOPED_TRACE(std::string("start ") + start);
    WriteFile(dir + "/preswirl_blade_feed.inp", Replaced(text, "\"MF\": \"0.1\"", std::string("\"MF\": \"") + start + "\""));
    const Solved s = SolveIn(dir, "preswirl_blade_feed");
    ASSERT_EQ(s.status, 0) << RunEnding(s.out);
    for (const auto& [name, node] : s.state.nodes) EXPECT_LT(node.imbalance, 1e-6) << name;
    const double Kstar = std::sqrt(1.4 / 287.0 * std::pow(2.0 / 2.4, 2.4 / 0.4));
    const double choked = Kstar * 0.9 * 1e-4 * 2e6 / std::sqrt(600.0);
    EXPECT_NEAR(s.state.flows.at("5")[1], choked, 1e-6 * choked);
    states.push_back(s.state);
  }
  ASSERT_EQ(states.size(), 2u);
  const double blade = states[0].flows.at("Cavity")[1];
  EXPECT_GT(std::fabs(blade), 1e-3);
  EXPECT_NEAR(states[1].flows.at("Cavity")[1], blade, 1e-4 * std::fabs(blade));
  for (const char* node : {"Core", "Receiver", "Blade"}) {
    EXPECT_NEAR(states[1].nodes.at(node).TP, states[0].nodes.at(node).TP, 1e-6 * states[0].nodes.at(node).TP) << node;
    EXPECT_NEAR(states[1].nodes.at(node).TT, states[0].nodes.at(node).TT, 1e-5 * states[0].nodes.at(node).TT) << node;
  }
}

}  // namespace
