// Every two-armed element over the whole pressure range: an inlet (type 1) at p0 = 2 bar and 400 K
// on the element's arm-1 node, an outlet (type 2) at pb on its arm-2 node, pb swept from 1.5·p0
// (reverse flow) down to 0.1·p0, each point solved from a start flow of +0.01 and of −0.01 kg/s on
// every arm. At every point:
//   - the run converges from both starts to one answer;
//   - the flow m from arm 1 to arm 2 never falls as pb falls (it levels off once choked);
//   - |m| is at most the sonic flow of the element's narrowest area A at the upstream node's total
//     state, m* = K*·A·P/sqrt(T), K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))), unless rotation works on
//     the gas;
//   - m has the sign of p0 − pb, unless rotation works on the gas.
// Elements that relate the two pressures without a flow law of their own stand behind a metering
// orifice, which decides the flow. The same sweep in an incompressible case: each type is refused
// when read, naming the component and its type, or it is sound there.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "SmallNetworks.h"
#include "TestSupport.h"
#include "TwoArmedElements.h"
#include "models/ElementKinds.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"

// A row as the test's name shows it.
void PrintTo(const TwoArmedCase& row, std::ostream* os) { *os << "type " << row.type; }

namespace {

constexpr double kSupplyP = 2e5, kGasT = 400.0, kGamma = 1.4, kR = 287.0;
// Back pressures over the supply pressure, ascending: the flow must not rise along this list.
constexpr double kRatios[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99, 1.01, 1.05, 1.2, 1.5};
constexpr double kStarts[] = {0.01, -0.01};
// The metering orifice ahead of an element without a flow law of its own.
const std::vector<double> kMeteringOrifice = {1e-4, 0.6};

// Whether the element turns with a shaft in this case: its kind reads a speed and the case gives one.
bool Rotates(const TwoArmedCase& row) {
  const ElementKindRow* kind = KindOfType(row.type);
  for (int i = 0; i < kind->NumFeatures; ++i) {
    const FeatureDoc& f = kind->Features[i];
    if (std::strcmp(f.Name, "speed") != 0 || (!f.Codes.Empty() && !f.Codes.Has(row.type))) continue;
    // Disk windage always turns: a speed index below 1 takes the first speed.
    if (CodeRange(162, 168).Has(row.type) ||
        (f.Position < static_cast<int>(row.features.size()) && row.features[f.Position] != 0.0))
      return true;
  }
  return false;
}

// A rotating duct turns the gas past its entry, which passes at most its sonic flow from the
// upstream chamber: with the equal arm areas of the rows, the sonic flow of the narrowest area.
bool EntryBoundsTheFlow(const TwoArmedCase& row) { return kRotatingDucts.Has(row.type); }

// What the convergence test leaves of a flow m (kg/s): its absolute floor of 1e-7 kg/s over the
// relaxation factor, and its relative tolerance, with room.
double Noise(double m) { return 1e-6 + 1e-5 * std::fabs(m); }

double ChokedFlowParameter() {
  return std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
}

struct Point {
  double ratio = 0.0;
  int status[2] = {-1, -1};
  double flow[2] = {0.0, 0.0};   // element flow from arm 1 to arm 2 (MF of arm 2), kg/s
  double sonic[2] = {0.0, 0.0};  // m* of the narrowest area at the upstream node's total state
  double excess = 0.0;           // the largest |Σ m| of a node beyond what the convergence test leaves
  std::string ending[2];
};

std::string RowName(const TwoArmedCase& row) {
  std::string name = "Type" + std::to_string(row.type);
  if (row.setting == Setting::SwirlSource) name += "_AfterSwirlSource";
  if (row.setting == Setting::AfterCavity) name += "_AfterCavity";
  return name;
}

// The case of one row with the outlet at pb, from `start` on every arm.
std::string RowCase(const TwoArmedCase& row, double pb, double start, const char* simulationType) {
  std::vector<std::string> nodes = {"In", "Out"};
  std::vector<Part> parts;
  const std::vector<double> inlet = {kSupplyP, kGasT, 0.01};
  const std::vector<double> source = {2e-4, 1.5, 30.0};
  if (row.setting == Setting::SwirlSource) {
    nodes.push_back("Supply");
    parts.push_back({"Inlet", 1, {"Supply"}, inlet});
    parts.push_back({"5", 11, {"Supply", "In"}, source});
  } else if (row.setting == Setting::AfterCavity) {
    nodes.push_back("Supply");
    nodes.push_back("Feed");
    parts.push_back({"Inlet", 1, {"Supply"}, inlet});
    parts.push_back({"5", 11, {"Supply", "Feed"}, source});
    parts.push_back({"Cavity", 141, {"Feed", "In"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5}});
  } else if (RelatesOnlyPressures(row)) {
    nodes.push_back("Supply");
    parts.push_back({"Inlet", 1, {"Supply"}, inlet});
    // An incompressible case meters through a loss element: the orifice law is that of a gas.
    const bool liquid = std::strcmp(simulationType, "IncompressibleSteady") == 0;
    parts.push_back({"Meter", liquid ? 11 : 13, {"Supply", "In"}, liquid ? std::vector<double>{1e-4, 1.5} : kMeteringOrifice});
  } else {
    parts.push_back({"Inlet", 1, {"In"}, inlet});
  }
  parts.push_back({kTwoArmedElementName, row.type, {"In", "Out"}, row.features});
  parts.push_back({"Outlet", 2, {"Out"}, {pb, kGasT, 0.01}});
  SmallCaseControls controls;
  controls.startFlow = start;
  controls.startT = kGasT;
  controls.maxIter = 3000;
  controls.simulationType = simulationType;
  return SmallCaseText(nodes, parts, controls);
}

// The narrowest flow area of the element: the smaller of its arm areas (an element that gives its
// arms no area of its own has none, 0).
double NarrowestArea(const TwoArmedCase& row, const RunState& state) {
  if (row.throat > 0.0) return row.throat;
  const auto& a = state.areas.at(kTwoArmedElementName);
  double least = 0.0;
  for (int k = 0; k < 2; ++k)
    if (a[k] > 0.0 && a[k] < 1.0 && (least == 0.0 || a[k] < least)) least = a[k];
  return least;
}

std::vector<Point> Sweep(const TwoArmedCase& row, const char* simulationType) {
  std::vector<Point> points;
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/sweep.mtl", kSmallNetworkAir);
  for (double ratio : kRatios) {
    Point p;
    p.ratio = ratio;
    for (int s = 0; s < 2; ++s) {
      WriteFile(dir + "/sweep.inp", RowCase(row, ratio * kSupplyP, kStarts[s], simulationType));
      const SolvedCase solved = SolveSmallCaseIn(dir, "sweep");
      p.status[s] = solved.status;
      if (solved.status != 0) {
        p.ending[s] = RunEnding(solved.out);
        continue;
      }
      p.flow[s] = solved.state.flows.at(kTwoArmedElementName)[1];
      for (const auto& node : solved.state.nodes)
        p.excess = std::max(p.excess, node.second.excess - Noise(node.second.scale));
      const NodeState& up = solved.state.nodes.at(p.flow[s] >= 0.0 ? "In" : "Out");
      const double area = NarrowestArea(row, solved.state);
      p.sonic[s] = area > 0.0 ? ChokedFlowParameter() * area * up.TP / std::sqrt(up.TT) : 0.0;
    }
    points.push_back(p);
  }
  return points;
}

std::string Table(const std::vector<Point>& points) {
  std::ostringstream t;
  t << "  pb/p0   status   m(+0.01 start)   m(-0.01 start)   m*\n";
  for (const Point& p : points) {
    char line[160];
    std::snprintf(line, sizeof line, "  %5.2f   %d %d   %14.7g   %14.7g   %10.5g\n", p.ratio, p.status[0], p.status[1],
                  p.flow[0], p.flow[1], p.sonic[0]);
    t << line;
  }
  return t.str();
}

// Every fault of the sweep, one line each; empty when the law holds over the whole range. A
// liquid has no sonic limit.
std::string Faults(const TwoArmedCase& row, const std::vector<Point>& points, bool liquid = false) {
  std::ostringstream f;
  const bool rotates = Rotates(row);
  const Point* previous = nullptr;
  for (const Point& p : points) {
    if (p.status[0] != 0 || p.status[1] != 0) {
      f << "pb/p0 " << p.ratio << ": status " << p.status[0] << " and " << p.status[1] << "\n"
        << (p.status[0] ? p.ending[0] : p.ending[1]) << "\n";
      previous = nullptr;
      continue;
    }
    const double m = p.flow[0], noise = Noise(m);
    if (std::fabs(p.flow[1] - m) > noise)
      f << "pb/p0 " << p.ratio << ": two answers, " << m << " and " << p.flow[1] << " kg/s\n";
    if (previous && m > previous->flow[0] + noise)
      f << "pb/p0 " << p.ratio << ": more flow (" << m << ") than at the lower back pressure " << previous->ratio
        << " (" << previous->flow[0] << ")\n";
    if ((!rotates || EntryBoundsTheFlow(row)) && !liquid && p.sonic[0] > 0.0 && std::fabs(m) > p.sonic[0] * (1.0 + 1e-3))
      f << "pb/p0 " << p.ratio << ": " << m << " kg/s exceeds the sonic flow " << p.sonic[0] << " of the narrowest area\n";
    if (!rotates && m * (1.0 - p.ratio) < 0.0 && std::fabs(m) > noise)
      f << "pb/p0 " << p.ratio << ": " << m << " kg/s against the pressure difference\n";
    if (!rotates && std::fabs(m) <= noise)
      f << "pb/p0 " << p.ratio << ": no flow (" << m << " kg/s) for a pressure difference\n";
    if (p.excess > 0.0) f << "pb/p0 " << p.ratio << ": a node out of balance by " << p.excess << " kg/s\n";
    previous = &p;
  }
  return f.str();
}

// Variants of the laws over the pressure range that the zero-flow tests do not take: loss
// coefficients small and large, an arm-1 area narrower than the loss area, a loss without loss,
// an area change and a dump narrower than their metering orifice, area changes with a Mach
// divisor.
std::vector<TwoArmedCase> ExtraSweptRows() {
  return {
      {11, {1e-4, 0.01}}, {11, {1e-4, 20}},  {111, {5e-5, 1e-4, 1.5}}, {11, {5e-5, 0}},
      {16, {7e-5, 1.0}},  {16, {1e-4, 0.8}}, {201, {1.5e-4}},
  };
}

std::vector<TwoArmedCase> SweptRows() {
  std::vector<TwoArmedCase> rows;
  for (const TwoArmedCase& row : TwoArmedCases())
    if (!KindOfType(row.type)->SolvesArea) rows.push_back(row);
  for (const TwoArmedCase& row : ExtraSweptRows()) rows.push_back(row);
  return rows;
}

class PressureRange : public ::testing::TestWithParam<TwoArmedCase> {
 protected:
  void SetUp() override {
    ResetCaseState();
    SetWorkerThreads(1);
  }
  void TearDown() override {
    SetWorkerThreads(0);
    ResetCaseState();
  }
};

TEST_P(PressureRange, FlowFollowsThePressureDifferenceAndLevelsOffWhenChoked) {
  const TwoArmedCase& row = GetParam();
  const std::vector<Point> points = Sweep(row, "CompressibleSteady");
  const std::string faults = Faults(row, points);
  EXPECT_TRUE(faults.empty()) << faults << Table(points);
}

TEST_P(PressureRange, AnIncompressibleCaseRefusesTheTypeOrItsLawIsSound) {
  // Refused when read: status 2, before any iteration, with a message that names the component
  // and its type. Otherwise the law must hold over the range as it does for a gas (but the sonic
  // limit), with every point converged.
  const TwoArmedCase& row = GetParam();
  const std::vector<Point> points = Sweep(row, "IncompressibleSteady");
  const Point& first = points.front();
  if (first.status[0] == 2) {
    for (const Point& p : points) {
      EXPECT_EQ(p.status[0], 2) << p.ratio;
      EXPECT_EQ(p.status[1], 2) << p.ratio;
    }
    EXPECT_NE(first.ending[0].find(std::string("component ") + kTwoArmedElementName), std::string::npos) << first.ending[0];
    EXPECT_NE(first.ending[0].find("type " + std::to_string(row.type)), std::string::npos) << first.ending[0];
    EXPECT_EQ(first.ending[0].find("iter:"), std::string::npos) << first.ending[0];
    return;
  }
  const std::string faults = Faults(row, points, true);
  EXPECT_TRUE(faults.empty()) << faults << Table(points);
}

std::string ParamName(const ::testing::TestParamInfo<TwoArmedCase>& info) {
  return RowName(info.param) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EveryTwoArmedType, PressureRange, ::testing::ValuesIn(SweptRows()), ParamName);

}  // namespace
