// Every two-armed element at a small flow in each direction: an inlet at 2 bar and 400 K on the
// element's arm-1 node, a mass-flow boundary of ±ε at 400 K on its arm-2 node, 6000 rpm, solved
// in-process. A law that is continuous through zero flow gives pressure differences p1 − p2 at +ε
// and −ε that differ only by the flow's own effect, and that effect tends to 0 with ε (not always
// monotonically: a heated duct's gas tends to its walls' temperature as the flow shrinks, so its
// difference may change sign on the way); a law with a jump at zero flow keeps the same difference
// at every ε. So the difference at ε = 1e-6 kg/s is at most half the one at 1e-4, plus a floor for
// what the convergence tolerance leaves, which a jump above twice the floor fails. Each row also
// gives one answer from the default start and from a start at rest ("MF": "0").
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TwoArmedElements.h"
#include "models/ElementKinds.h"
#include "platform/Parallel.h"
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

// The small flows (kg/s) and the floor of the comparison (Pa): far below the jumps of laws with
// a fault at zero flow (0.9 to 14 kPa), many times the absolute pressure tolerance of the
// convergence test (0.1 Pa). Two runs of one case from two starts agree within what that test
// leaves of each: its 0.1 Pa, and its 0.01 K times the 27 Pa/K of a rotating duct's centrifugal
// rise, each over the relaxation factor 0.5.
constexpr double kSmallFlow = 1e-4;
constexpr double kSmallestFlow = 1e-6;
constexpr double kFloor = 5.0;
constexpr double kSameAnswer = 2.0;
constexpr double kDefaultStart = 1e-5;  // the start flow of every arm when a case gives none

using Row = TwoArmedCase;

constexpr double kInletP = 2e5, kGasT = 400.0;

// The case of one row with the flow boundary at +m (into the arm-2 node, through the element
// from arm 2 to arm 1) or −m, from the start flow `startFlow` on every arm.
std::string RowCase(const Row& row, double m, double startFlow = kDefaultStart, double startT = kGasT) {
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
  parts.push_back({kTwoArmedElementName, row.type, {"In", "Out"}, row.features});
  parts.push_back({"Flow", 3, {"Out"}, {m, kGasT, 0.01}});
  return CaseText(nodes, parts, startFlow, startT);
}

// Every two-armed case but those of a kind that solves its arm-1 area (21): that area makes the
// element carry whatever flow the network specifies for it, so its pressure difference is not a
// result of its law.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Row& row : TwoArmedCases())
    if (!KindOfType(row.type)->SolvesArea) rows.push_back(row);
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

// p1 − p2 at +m and at −m from the start flow `startFlow`; false, with a failure, when a run does
// not converge.
bool PressureDifferences(const Row& row, double m, double startFlow, double dp[2]) {
  for (int sign = 0; sign < 2; ++sign) {
    const double flow = sign == 0 ? m : -m;
    const Solved s = SolveCase(RowCase(row, flow, startFlow));
    if (!s.Converged()) {
      ADD_FAILURE() << "flow " << flow << " from " << startFlow << ", status " << s.status << "\n" << RunEnding(s.out);
      return false;
    }
    dp[sign] = s.PressureDifference();
  }
  return true;
}

std::string RowName(const Row& row) {
  return "type " + std::to_string(row.type) + (row.setting == Setting::Plain ? "" : " in its network");
}

TEST_F(ZeroFlow, PressureDifferenceIsContinuousThroughZeroFlowForEveryTwoArmedElement) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(RowName(row));
    double atSmall[2], atSmallest[2];
    if (!PressureDifferences(row, kSmallFlow, kDefaultStart, atSmall) ||
        !PressureDifferences(row, kSmallestFlow, kDefaultStart, atSmallest))
      continue;
    const double jump = std::fabs(atSmall[0] - atSmall[1]), jumpSmallest = std::fabs(atSmallest[0] - atSmallest[1]);
    EXPECT_LE(jumpSmallest, 0.5 * jump + kFloor)
        << "p1 − p2 differs by " << jump << " Pa between ±" << kSmallFlow << " kg/s and by " << jumpSmallest
        << " Pa between ±" << kSmallestFlow;
  }
}

TEST_F(ZeroFlow, EveryTwoArmedElementGivesTheSameAnswerFromAStartAtRest) {
  // "MF": "0" starts every arm at rest, where every law divides by a flow of zero. A flow boundary
  // of −1e-5 kg/s, against the default start of +1e-5 on every arm, brings the element's arms to
  // rest in the first update on the way.
  for (const Row& row : Rows()) {
    for (const double m : {kSmallFlow, kDefaultStart}) {
      SCOPED_TRACE(::testing::Message() << RowName(row) << ", flow ±" << m);
      double fromDefault[2], fromRest[2];
      if (!PressureDifferences(row, m, kDefaultStart, fromDefault) || !PressureDifferences(row, m, 0.0, fromRest))
        continue;
      for (int sign = 0; sign < 2; ++sign) EXPECT_NEAR(fromRest[sign], fromDefault[sign], kSameAnswer) << sign;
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
      const Solved s = SolveCase(RowCase(row, m, kDefaultStart, startT));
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
