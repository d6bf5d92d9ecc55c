#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "solver/Solver.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class FiniteCheckTest : public FreshCaseTest {};

TEST_F(FiniteCheckTest, FiniteValues) {
  EXPECT_TRUE(IsFiniteValue(0.0));
  EXPECT_TRUE(IsFiniteValue(-0.0));
  EXPECT_TRUE(IsFiniteValue(std::numeric_limits<double>::denorm_min()));
  EXPECT_TRUE(IsFiniteValue(-std::numeric_limits<double>::max()));
  EXPECT_FALSE(IsFiniteValue(kInf));
  EXPECT_FALSE(IsFiniteValue(-kInf));
  EXPECT_FALSE(IsFiniteValue(kNaN));
}

TEST_F(FiniteCheckTest, ReportsTheFirstEquationValueByValue) {
  const int hole = AddTestComponent("HOLE3", 13, {"N1", "N2"});
  AddTestComponent("OK", 13, {"N1", "N2"});
  EXPECT_EQ(CaptureOutput(CheckAllEquationsFinite), "");
  Component& c = ComponentMap[hole];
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
  EXPECT_EQ(c.f[1] != c.f[1], true);  // nothing is repaired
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

}  // namespace
