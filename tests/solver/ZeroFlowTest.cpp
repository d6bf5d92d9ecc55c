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

#include "SmallNetworks.h"
#include "TestSupport.h"
#include "TwoArmedElements.h"
#include "models/ElementKinds.h"
#include "platform/Parallel.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

struct Solved : SolvedCase {
  bool Converged() const { return status == 0 && state.nodes.count("In") && state.nodes.count("Out"); }
  double PressureDifference() const { return state.nodes.at("In").TP - state.nodes.at("Out").TP; }
};

Solved SolveIn(const std::string& dir, const std::string& name) { return {SolveSmallCaseIn(dir, name)}; }
Solved SolveCase(const std::string& text) { return {SolveSmallCase(text)}; }

std::string CaseText(const std::vector<std::string>& nodes, const std::vector<Part>& parts, double startFlow,
                     double startT) {
  SmallCaseControls controls;
  controls.startFlow = startFlow;
  controls.startT = startT;
  return SmallCaseText(nodes, parts, controls);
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

using ZeroFlow = SingleThreadCaseTest;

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

// A dead end, such as a pressure tapping off a rotating passage: the inlet (2 bar, 400 K) feeds In,
// the element joins In to Out, and nothing else meets Out, or a mass-flow boundary of exactly 0
// closes it. Nothing flows, and Out holds what a vanishing flow from In brings: the inlet's gas with
// the element's change. A rotating duct (6000 rpm, r1 = 0.1 m, r2 = 0.2 m) delivers it at rest at
// Ts = 400 K + ω²·rm·(r2 − r1)/Cp, or at its walls' 300 K where walls cool it (every wall of the
// rows is at 300 K), and its law p2 − p1 = G·p2/Ts with G = ω²·rm·(r2 − r1)/R gives
// p2 = p1/(1 − G/Ts). An annulus is held to the limit of the flows ±ε of a mass-flow boundary at Out
// (1e-8 kg/s; 1e-6 gives the same within 0.1 Pa). Every start gives that answer: start
// temperatures of 300, 400 and 1500 K, start flows of 1e-5, −1e-5 and 0 kg/s.
TEST_F(ZeroFlow, ADeadEndHoldsWhatAVanishingFlowFromTheNetworkBringsWhateverTheStart) {
  const double omega = 2.0 * 3.141592653589793 * 6000.0 / 60.0, work = omega * omega * 0.15 * 0.1;  // m²/s²
  struct Start {
    double flow, T;
    bool closed;  // a mass-flow boundary of 0 at Out
  };
  const Start starts[] = {{kDefaultStart, 300.0, false}, {kDefaultStart, kGasT, false}, {kDefaultStart, 1500.0, false},
                          {-kDefaultStart, kGasT, false}, {0.0, kGasT, false},        {kDefaultStart, 300.0, true}};
  // The closed form is that of the rows turning outward from 0.1 to 0.2 m between walls at 300 K
  // (F8, F9, F12 and F18), at speed index 1 (F10); the variants of the table are left out.
  auto closedFormDuct = [](const Row& row) {
    const std::vector<double>& F = row.features;
    return F[8] == 0.1 && F[9] == 0.2 && F[10] == 1.0 && F[12] == 300.0 && F[18] == 300.0;
  };
  for (const Row& row : Rows()) {
    if (!(kRotatingDucts.Has(row.type) && closedFormDuct(row)) && !kRotorStatorAnnuli.Has(row.type)) continue;
    SCOPED_TRACE(RowName(row));
    double dp = 0.0, Tout = 0.0;
    if (kRotatingDucts.Has(row.type)) {
      Tout = kWallOneDucts.Has(row.type) ? 300.0 : kGasT + work / 1004.5;
      dp = kInletP - kInletP / (1.0 - work / 287.0 / Tout);
    } else {
      double limit[2];
      if (!PressureDifferences(row, 1e-8, kDefaultStart, limit)) continue;
      dp = (limit[0] + limit[1]) / 2.0;
      const Solved from = SolveCase(RowCase(row, -1e-8));
      ASSERT_TRUE(from.Converged()) << RunEnding(from.out);
      Tout = from.state.nodes.at("Out").TT;
    }
    for (const Start& start : starts) {
      SCOPED_TRACE(::testing::Message() << "start " << start.flow << " kg/s, " << start.T << " K"
                                        << (start.closed ? ", closed by a mass-flow boundary of 0" : ""));
      std::vector<Part> parts = {{"Inlet", 1, {"In"}, {kInletP, kGasT, 0.01}},
                                 {kTwoArmedElementName, row.type, {"In", "Out"}, row.features}};
      if (start.closed) parts.push_back({"Flow", 3, {"Out"}, {0.0, kGasT, 0.01}});
      const Solved s = SolveCase(CaseText({"In", "Out"}, parts, start.flow, start.T));
      ASSERT_TRUE(s.Converged()) << RunEnding(s.out);
      EXPECT_NEAR(s.PressureDifference(), dp, kSameAnswer);
      EXPECT_NEAR(s.state.nodes.at("Out").TT, Tout, 0.05);
      EXPECT_NEAR(s.state.nodes.at("In").TT, kGasT, 0.05);
    }
  }
}

// A branch that a link short-circuits: the inlet (2 bar, 400 K) feeds A, a link (19) holds B at A's
// pressure, an orifice takes the flow from B to the outlet (1 bar), and the branch A – loss – Z –
// loss – B has no pressure difference and carries nothing. Z holds the inlet's gas, which reaches
// it unchanged from either side. A dead end W off A through a windage element of temperature
// ratio 1.05 (162, equal pressures) holds 1.05·400 K = 420 K. Every start gives both.
TEST_F(ZeroFlow, ABranchWithoutFlowHoldsTheGasOfTheNetworkWhateverTheStart) {
  const std::vector<double> loss = {1e-4, 1.5};
  const std::vector<Part> parts = {{"Inlet", 1, {"A"}, {kInletP, kGasT, 0.01}},
                                   {"Link", 19, {"A", "B"}, {}},
                                   {"Upper", 11, {"A", "Z"}, loss},
                                   {"Lower", 11, {"Z", "B"}, loss},
                                   {"Exit", 13, {"B", "Out"}, {1e-4, 0.6}},
                                   {"Outlet", 2, {"Out"}, {1e5, kGasT, 0.01}},
                                   {"Windage", 162, {"A", "W"}, {0, 1.05}}};
  for (const double startT : {300.0, 1500.0}) {
    for (const double startFlow : {kDefaultStart, -kDefaultStart, 0.0}) {
      SCOPED_TRACE(::testing::Message() << "start " << startFlow << " kg/s, " << startT << " K");
      const Solved s = SolveCase(CaseText({"A", "B", "Z", "W", "Out"}, parts, startFlow, startT));
      ASSERT_EQ(s.status, 0) << RunEnding(s.out);
      EXPECT_LT(std::fabs(s.state.flows.at("Upper")[1]), 1e-7);
      EXPECT_NEAR(s.state.nodes.at("Z").TT, kGasT, 0.05);
      EXPECT_NEAR(s.state.nodes.at("W").TT, 1.05 * kGasT, 0.05);
      EXPECT_NEAR(s.state.nodes.at("W").TP, kInletP, 0.5);
    }
  }
}

}  // namespace
