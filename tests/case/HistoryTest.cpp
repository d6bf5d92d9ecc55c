/*
 * Tests of WriteConvergenceHistory, which writes the histories held in Histories to the case's
 * .txy file. The file holds a title, a VARIABLES list (three names per component, then one
 * pressure per node), a zone line giving the point count, and then for each point its iteration
 * line and its value lines. Each test starts from a fresh case state in a temporary folder. It
 * fills Histories directly, or through BuildChain after Extend has sized them, then sets
 * Settings.Iter and MaxIter, which decide how many points are written.
 */
#include <sstream>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "records/CaseState.h"
#include "records/Histories.h"
#include "records/Records.h"

namespace {

class HistoryTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    dir = MakeTempDir();
    // Case name under the temporary folder, so the writer's demo.txy lands there and Txy can read
    // it back.
    Case.CaseName = dir + "/demo";
  }
  std::string Txy() const { return ReadFile(dir + "/demo.txy"); }
  std::string Title() const { return "TITLE =\"" + Case.CaseName + " Results VS Iter\"\n"; }

  // `count` components named C1.. in a chain over nodes N1.., each history `points` entries long:
  // component i holds MF i, Ma i/100 and SP 1000·i + n at iteration n; node j holds P 10·j + n.
  void BuildChain(int components, int nodes, int points) {
    for (int j = 1; j <= nodes; ++j) AddTestNode("N" + std::to_string(j));
    for (int i = 1; i <= components; ++i) AddTestComponent("C" + std::to_string(i), 1, {"N1"});
    // Extend sizes the histories before the writes below; they are indexed by Id - 1, so ids start
    // at 1. Example: component 2 at iteration 3 gets SP 2003.
    Histories.Extend(points);
    for (int n = 1; n <= points; ++n) {
      for (const Component& c : ComponentMap) {
        Histories.MFHistory[n - 1][c.Id - 1] = c.Id;
        Histories.MAHistory[n - 1][c.Id - 1] = c.Id / 100.0;
        Histories.SPHistory[n - 1][c.Id - 1] = 1000.0 * c.Id + n;
      }
      for (const Node& node : NodeMap) Histories.PHistory[n - 1][node.Id - 1] = 10.0 * node.Id + n;
    }
  }

  // Index 0 is the title line; the tests address the rest by position.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Txy());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string dir;
};

TEST_F(HistoryTest, TwoComponentsAndTwoNodes) {
  AddTestNode("N1");
  AddTestNode("N2");
  AddTestComponent("C1", 1, {"N1"});
  AddTestComponent("C2", 13, {"N1", "N2"});
  // Blocks per iteration, one entry per record in id order.
  Histories.MFHistory = {{0.0123, 0.0123}, {0.00001, -0.02}, {0.5, 0.5}};
  Histories.MAHistory = {{0.452, 0.311}, {0.4, 0.3}, {0.5, 0.5}};
  Histories.SPHistory = {{98000, 99000}, {1013250, 99500}, {0.5, 0.5}};
  Histories.PHistory = {{101325, 100000}, {101000, 288.15}, {0.5, 0.5}};
  Settings.Iter = 3;  // converged in iteration 3: its point is left out
  WriteConvergenceHistory();
  EXPECT_EQ(Txy(), Title() +
                       "VARIABLES = \"Iter\",\"CompMF-C1\",\"CompMa-C1\",\"CompPre-C1\" , \"CompMF-C2\",\"CompMa-C2\","
                       "\"CompPre-C2\" \"NodeP-N1\", \"NodeP-N2\"\n"
                       "ZONE T =\"Component And Point Zone\",I = 2, F=POINT\n"
                       "1 \n"
                       "0.0123 0.452 98000 0.0123 0.311 99000 101325 100000 \n"
                       "2 \n"
                       "1e-05 0.4 1.01325e+06 -0.02 0.3 99500 101000 288.15 \n");
}

TEST_F(HistoryTest, TenComponentsCloseTheirLineBeforeTheNodes) {
  BuildChain(10, 2, 1);
  Settings.Iter = 2;
  WriteConvergenceHistory();
  const std::vector<std::string> lines = Lines();
  // Seven lines: title, component names, node names, zone, iteration, component values, node
  // values. The component list closes its line before the nodes start.
  ASSERT_EQ(lines.size(), 7u);
  std::string names = "VARIABLES = \"Iter\",";
  std::string values;
  for (int i = 1; i <= 10; ++i) {
    const std::string c = "C" + std::to_string(i);
    // Only the last component's names lack the trailing ", ". Its Ma of 10/100 prints as 0.1, not
    // 0.010.
    names += "\"CompMF-" + c + "\",\"CompMa-" + c + "\",\"CompPre-" + c + "\" " + (i < 10 ? ", " : "");
    values += std::to_string(i) + " " + (i < 10 ? "0.0" + std::to_string(i) : std::string("0.1")) + " " +
              std::to_string(1000 * i + 1) + " ";
  }
  EXPECT_EQ(lines[1], names);
  EXPECT_EQ(lines[2], "\"NodeP-N1\", \"NodeP-N2\"");
  EXPECT_EQ(lines[3], "ZONE T =\"Component And Point Zone\",I = 1, F=POINT");
  EXPECT_EQ(lines[4], "1 ");
  EXPECT_EQ(lines[5], values);
  EXPECT_EQ(lines[6], "11 21 ");
}

TEST_F(HistoryTest, TwelveNodesBreakAfterTheTenthAndTheLast) {
  BuildChain(1, 12, 2);
  Settings.Iter = 3;
  WriteConvergenceHistory();
  const std::vector<std::string> lines = Lines();
  // Three header lines after the title, then three per point: the node values wrap after the tenth
  // node, both in the names and in every point.
  ASSERT_EQ(lines.size(), 10u);
  std::string first = "VARIABLES = \"Iter\",\"CompMF-C1\",\"CompMa-C1\",\"CompPre-C1\" ";
  for (int j = 1; j <= 10; ++j) first += "\"NodeP-N" + std::to_string(j) + "\", ";
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(lines[2], "\"NodeP-N11\", \"NodeP-N12\"");
  EXPECT_EQ(lines[3], "ZONE T =\"Component And Point Zone\",I = 2, F=POINT");
  for (int n = 1; n <= 2; ++n) {
    std::string values = "1 0.01 " + std::to_string(1000 + n) + " ";
    for (int j = 1; j <= 10; ++j) values += std::to_string(10 * j + n) + " ";
    EXPECT_EQ(lines[4 + 3 * (n - 1)], std::to_string(n) + " ");
    EXPECT_EQ(lines[5 + 3 * (n - 1)], values);
    EXPECT_EQ(lines[6 + 3 * (n - 1)], std::to_string(110 + n) + " " + std::to_string(120 + n) + " ");
  }
}

TEST_F(HistoryTest, ThePointsWrittenFollowTheEndOfTheRun) {
  struct End {
    const char* run;
    int maxIter, iter, historyLength, points;
  };
  // Converged runs write Iter − 1 points. A run past its limit has Iter = MaxIter + 1 and writes
  // MaxIter points. Example: MaxIter 5, Iter 6, five points.
  const std::vector<End> ends = {
      {"converged in iteration 1", 10000, 1, 1, 0},
      {"converged in iteration 5", 10000, 5, 5, 4},
      {"iteration limit 5 exceeded", 5, 6, 5, 5},
      {"iteration limit 0", 0, 1, 0, 0},
  };
  for (const End& e : ends) {
    // Each pass rebuilds the chain, so the records and histories of the previous pass must be
    // cleared first.
    ResetCaseState();
    Case.CaseName = dir + "/demo";
    BuildChain(1, 1, e.historyLength);
    Settings.MaxIter = e.maxIter;
    Settings.Iter = e.iter;
    WriteConvergenceHistory();
    const std::vector<std::string> lines = Lines();
    // One component and one node share a single value line, so each point adds two lines to the
    // title, VARIABLES and zone lines.
    ASSERT_EQ(lines.size(), 3u + 2u * e.points) << e.run;
    EXPECT_EQ(lines[2], "ZONE T =\"Component And Point Zone\",I = " + std::to_string(e.points) + ", F=POINT")
        << e.run;
    for (int n = 1; n <= e.points; ++n) {
      EXPECT_EQ(lines[1 + 2 * n], std::to_string(n) + " ") << e.run;
      EXPECT_EQ(lines[2 + 2 * n], "1 0.01 " + std::to_string(1000 + n) + " " + std::to_string(10 + n) + " ") << e.run;
    }
  }
}

TEST_F(HistoryTest, AnEmptyNetworkStillEndsItsVariableList) {
  Settings.Iter = 3;
  // Without records there are no values, yet two iteration lines are still written for Iter 3.
  WriteConvergenceHistory();
  EXPECT_EQ(Txy(), Title() +
                       "VARIABLES = \"Iter\",\n"
                       "ZONE T =\"Component And Point Zone\",I = 2, F=POINT\n"
                       "1 \n"
                       "2 \n");
}

}  // namespace
