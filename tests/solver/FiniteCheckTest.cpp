#include <cmath>
#include <functional>
#include <limits>
#include <vector>
#include <set>
#include <sstream>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class FiniteCheckTest : public FreshCaseTest {};

// The own relation of every component, f[0] and df[0] to df[3], is reported value by value; the
// extremes of the finite numbers (signed zeros, the smallest subnormal, the largest magnitudes)
// are numbers and pass.
TEST_F(FiniteCheckTest, ReportsTheFirstEquationValueByValue) {
  const int hole = AddTestComponent("HOLE3", 13, {"N1", "N2"});
  AddTestComponent("OK", 13, {"N1", "N2"});
  EXPECT_EQ(CaptureOutput(CheckAllEquationsFinite), "");
  Component& c = ComponentMap[hole];
  const double largest = std::numeric_limits<double>::max();
  c.f[0] = -0.0;
  c.df[0] = std::numeric_limits<double>::denorm_min();
  c.df[1] = largest;
  c.df[2] = -largest;
  c.df[3] = -std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(CaptureOutput(CheckAllEquationsFinite), "");
  c.f[0] = c.df[1] = c.df[2] = c.df[3] = 0.0;
  c.df[0] = kInf;
  EXPECT_EQ(CaptureOutput(CheckAllEquationsFinite), "HOLE3-df[0]:inf\n");
  c.df[0] = 1.0;
  c.f[0] = kNaN;
  c.df[2] = -kInf;
  EXPECT_EQ(CaptureOutput([&] { CheckEquationFinite(hole); }), "HOLE3-f[0]:nan\nHOLE3-df[2]:-inf\n");
  c.f[0] = c.df[2] = 0.0;
  c.f[1] = kNaN;  // neither the mass balance nor the second row is tested
  for (int k = 4; k <= 8; ++k) c.df[k] = kInf;
  EXPECT_EQ(CaptureOutput(CheckAllEquationsFinite), "");
  EXPECT_TRUE(std::isnan(c.f[1]));  // nothing is repaired
}

TEST_F(FiniteCheckTest, LinesFromTheParallelPassNeverInterleave) {
  for (int i = 0; i < 400; ++i) {
    const int id = AddTestComponent("ELEMENT_" + std::to_string(i), 11, {"N1", "N2"});
    Component& c = ComponentMap[id];
    c.f[0] = kNaN;
    c.df[1] = kInf;
    c.df[3] = kNaN;
  }
  std::istringstream lines(CaptureOutput(CheckAllEquationsFinite));
  std::set<std::string> seen;
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    seen.insert(line);
    ++count;
  }
  EXPECT_EQ(count, 3 * 400);
  std::set<std::string> expected;
  for (int i = 0; i < 400; ++i) {
    const std::string name = "ELEMENT_" + std::to_string(i);
    expected.insert(name + "-f[0]:nan");
    expected.insert(name + "-df[1]:inf");
    expected.insert(name + "-df[3]:nan");
  }
  EXPECT_EQ(seen, expected);
}

// The reported state: every arm quantity and node value that the outputs hold is tested, the
// first that is not finite is named, and the model outputs FH are left out.
TEST_F(FiniteCheckTest, TheFirstStateValueThatIsNotFiniteIsNamed) {
  struct StateCase {
    std::function<void(Component&, Node&)> spoil;
    std::string line;  // empty: the state passes
  };
  const std::vector<StateCase> cases = {
      {[](Component&, Node&) {}, ""},
      {[](Component& c, Node&) { c.FH = {kInf, kNaN, -kInf, 1.0}; }, ""},
      {[](Component& c, Node&) { c.VIS[0] = kNaN; }, ""},  // not reported in the outputs
      {[](Component& c, Node&) { c.MF[0] = kNaN; }, "Component Hole arm 1: MF is not finite (nan)\n"},
      {[](Component& c, Node&) { c.TP[1] = kInf; }, "Component Hole arm 2: TP is not finite (inf)\n"},
      {[](Component& c, Node&) { c.TT[0] = -kInf; }, "Component Hole arm 1: TT is not finite (-inf)\n"},
      {[](Component& c, Node&) { c.SP[1] = kNaN; }, "Component Hole arm 2: SP is not finite (nan)\n"},
      {[](Component& c, Node&) { c.ST[0] = kInf; }, "Component Hole arm 1: ST is not finite (inf)\n"},
      {[](Component& c, Node&) { c.MA[1] = kInf; }, "Component Hole arm 2: MA is not finite (inf)\n"},
      {[](Component& c, Node&) { c.V[0] = kNaN; }, "Component Hole arm 1: V is not finite (nan)\n"},
      {[](Component& c, Node&) { c.DEN[1] = kInf; }, "Component Hole arm 2: DEN is not finite (inf)\n"},
      {[](Component& c, Node&) { c.A[0] = kInf; }, "Component Hole arm 1: A is not finite (inf)\n"},
      {[](Component& c, Node&) { c.SW[1] = kNaN; }, "Component Hole arm 2: SW is not finite (nan)\n"},
      {[](Component& c, Node&) { c.A[2] = kNaN; }, ""},  // no third arm
      // The largest finite magnitudes in every quantity of a record, and subnormals, are numbers.
      {[](Component& c, Node& n) {
         const double largest = std::numeric_limits<double>::max();
         c.MF = c.TP = c.TT = c.SP = c.ST = c.MA = c.V = c.DEN = c.A = c.SW = {largest, -largest, 0.0};
         n.TP = n.TT = n.SW = largest;
       },
       ""},
      {[](Component& c, Node& n) {
         c.MF = c.V = c.SW = {std::numeric_limits<double>::denorm_min(), -0.0, 0.0};
         n.SW = -std::numeric_limits<double>::denorm_min();
       },
       ""},
      {[](Component&, Node& n) { n.TP = kNaN; }, "Node N2: TP is not finite (nan)\n"},
      {[](Component&, Node& n) { n.TT = kInf; }, "Node N2: TT is not finite (inf)\n"},
      {[](Component&, Node& n) { n.SW = -kInf; }, "Node N2: SW is not finite (-inf)\n"},
      // Components come before nodes.
      {[](Component& c, Node& n) { n.TP = kNaN, c.V[1] = kNaN; }, "Component Hole arm 2: V is not finite (nan)\n"},
  };
  for (bool swirl : {true, false}) {
    for (const StateCase& sc : cases) {
      ResetCaseState();
      Case.SolveSwirl = swirl;
      AddTestComponent("In", 1, {"N1"});
      const int hole = AddTestComponent("Hole", 13, {"N1", "N2"});
      sc.spoil(ComponentMap[hole], NodeMap[2]);
      bool finite = true;
      const std::string out = CaptureOutput([&] { finite = CheckStateFinite(); });
      // Swirl values exist only when swirl is solved.
      const bool swirlLine = sc.line.find("SW ") != std::string::npos;
      const std::string expected = swirlLine && !swirl ? "" : sc.line;
      EXPECT_EQ(out, expected) << sc.line << " swirl " << swirl;
      EXPECT_EQ(finite, expected.empty()) << sc.line << " swirl " << swirl;
    }
  }
}

// A compressible state is a solution only with every arm's static pressure and temperature and
// every joined node's total pressure above zero; the first record that fails is named, components
// before nodes, each arm's SP before its ST. A node joined to nothing holds no solved pressure.
TEST_F(FiniteCheckTest, TheFirstStateValueAtOrBelowZeroIsNamed) {
  struct PhysicalCase {
    std::function<void(Component&, Node&)> spoil;
    std::string line;  // empty: the state is physical
  };
  const std::string pressure = " Pa: an absolute pressure must be above 0 Pa\n";
  const std::string temperature = " K: an absolute temperature must be above 0 K\n";
  const std::vector<PhysicalCase> cases = {
      {[](Component&, Node&) {}, ""},
      {[](Component& c, Node&) { c.SP[1] = 1e-300; }, ""},
      {[](Component& c, Node&) { c.TP[0] = -5.0; }, ""},  // the arm's TP is its node's, checked there
      {[](Component& c, Node&) { c.TT[1] = -5.0; }, ""},  // a total temperature shows in ST
      {[](Component& c, Node&) { c.SP[0] = 0.0; }, "Component Hole arm 1: SP is 0" + pressure},
      {[](Component& c, Node&) { c.SP[1] = -0.014; }, "Component Hole arm 2: SP is -0.014" + pressure},
      {[](Component& c, Node&) { c.ST[1] = -3.5; }, "Component Hole arm 2: ST is -3.5" + temperature},
      {[](Component& c, Node&) { c.ST[0] = -0.0; }, "Component Hole arm 1: ST is -0" + temperature},
      {[](Component& c, Node&) { c.ST[0] = -1.0, c.SP[0] = -2.0; }, "Component Hole arm 1: SP is -2" + pressure},
      {[](Component& c, Node&) { c.SP[2] = -1.0; }, ""},  // no third arm
      {[](Component&, Node& n) { n.TP = -18226.0; }, "Node N2: TP is -18226" + pressure},
      {[](Component& c, Node& n) { n.TP = -1.0, c.ST[1] = -1.0; }, "Component Hole arm 2: ST is -1" + temperature},
      {[](Component&, Node&) { NodeMap[3].TP = -1.0; }, ""},  // joined to nothing
  };
  for (const PhysicalCase& pc : cases) {
    ResetCaseState();
    AddTestNode("N1", 3e5, 300.0);
    AddTestNode("N2", 2e5, 300.0);
    AddTestNode("Spare", 0.0, 0.0);
    AddTestComponent("In", 1, {"N1"});
    const int hole = AddTestComponent("Hole", 13, {"N1", "N2"});
    for (Component& c : ComponentMap) {
      CopyNodeStateToArms(c);
      c.SP = c.TP;
      c.ST = c.TT;
    }
    pc.spoil(ComponentMap[hole], NodeMap[2]);
    bool physical = false;
    const std::string out = CaptureOutput([&] { physical = CheckStatePhysical(); });
    EXPECT_EQ(out, pc.line);
    EXPECT_EQ(physical, pc.line.empty()) << pc.line;
  }
}

// An incompressible state has no static state (SP, ST stay as no pass formed them) and may take
// gauge pressures: it is a solution with every arm's total temperature above 0 K, whatever its
// pressures; the first arm that fails is named.
TEST_F(FiniteCheckTest, AnIncompressibleStateNeedsItsTotalTemperaturesAboveZero) {
  struct LiquidCase {
    std::function<void(Component&, Node&)> spoil;
    std::string line;  // empty: the state is physical
  };
  const std::string temperature = " K: an absolute temperature must be above 0 K\n";
  const std::vector<LiquidCase> cases = {
      {[](Component&, Node&) {}, ""},
      {[](Component& c, Node& n) { c.SP = c.ST = {0.0, 0.0, 0.0}, n.TP = -2e4; }, ""},
      {[](Component& c, Node&) { c.TT[1] = 0.0; }, "Component Hole arm 2: TT is 0" + temperature},
      {[](Component& c, Node&) { c.TT[0] = -5.0, c.TT[1] = -1.0; }, "Component Hole arm 1: TT is -5" + temperature},
  };
  for (const LiquidCase& lc : cases) {
    ResetCaseState();
    Case.SimulationType = 2;
    AddTestNode("N1", 3e5, 300.0);
    AddTestNode("N2", 2e5, 300.0);
    AddTestComponent("In", 4, {"N1"});
    const int hole = AddTestComponent("Hole", 11, {"N1", "N2"});
    for (Component& c : ComponentMap) CopyNodeStateToArms(c);
    lc.spoil(ComponentMap[hole], NodeMap[2]);
    bool physical = false;
    const std::string out = CaptureOutput([&] { physical = CheckStatePhysical(); });
    EXPECT_EQ(out, lc.line);
    EXPECT_EQ(physical, lc.line.empty()) << lc.line;
  }
}

}  // namespace
