#include <cmath>
#include <limits>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// Three elements and their nodes, every unknown unchanged by the last update.
class ConvergenceTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    AddTestComponent("C1", 11, {"N1", "N2"});
    AddTestComponent("C2", 21, {"N2", "N3"});
    AddTestComponent("C3", 11, {"N3", "N1"});
    for (Component& c : ComponentMap) {
      c.MF = c.MFOld = {-0.01, 0.01, 0.0};
      c.A = c.AOld = {0.002, 0.002, 0.0};
    }
    for (Node& n : NodeMap) {
      n.TP = n.TPOld = 1e5 * n.Id;
      n.TT = n.TTOld = 300.0;
      n.SW = n.SWOld = 50.0;
    }
  }
  // The answer and the console line of one test.
  std::pair<bool, std::string> Check() {
    bool ok = false;
    const std::string out = CaptureOutput([&] { ok = CheckConvergence(); });
    return {ok, out};
  }
};

TEST_F(ConvergenceTest, UnchangedStatePassesSilently) {
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
  Case.SolveSwirl = true;
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
}

TEST_F(ConvergenceTest, MassFlowNeedsTheRelativeOrTheAbsoluteTest) {
  ConvergenceData = {0.01, 0.0, 0.0};
  Component& c = ComponentMap[1];
  c.MF[0] = 0.002;
  c.MFOld[0] = 0.0021;  // r = 0.05, change 1e-4: both fail
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component C1 Mass Residual:0.05\n")));
  c.MFOld[0] = 0.00201;  // r = 0.005 < 0.01
  EXPECT_TRUE(Check().first);
  ConvergenceData = {0.0, 0.0, 0.0};
  c.MFOld[0] = 0.002 + 0.9e-7;  // below the 1e-7 floor
  EXPECT_TRUE(Check().first);
  c.MFOld[0] = 0.002 + 1.1e-7;
  EXPECT_FALSE(Check().first);
  c.MF[0] = c.MFOld[0] = 0.0;  // both zero
  EXPECT_TRUE(Check().first);
  c.MF[0] = 0.0;
  c.MFOld[0] = 1e-3;  // infinite relative change: the floor decides
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component C1 Mass Residual:inf\n")));
  c.MFOld[0] = 1e-8;
  EXPECT_TRUE(Check().first);
}

TEST_F(ConvergenceTest, NodePressureAndTemperatureFloors) {
  ConvergenceData = {0.0, 0.0, 0.0};
  Node& n = NodeMap[2];
  n.TP = n.TPOld + 0.05;  // passes whatever the relative tolerance
  EXPECT_TRUE(Check().first);
  n.TP = n.TPOld + 0.2;
  EXPECT_EQ(Check(), std::make_pair(false, "Node N2 Pressure Residual:" + [] {
                                      char s[32];
                                      std::snprintf(s, sizeof(s), "%g", 0.2 / (2e5 + 0.2));
                                      return std::string(s);
                                    }() + "\n"));
  ConvergenceData[1] = 1e-5;
  EXPECT_TRUE(Check().first);
  n.TT = 300.02;
  EXPECT_FALSE(Check().first);
  ConvergenceData[2] = 1e-4;  // r = 6.7e-5
  EXPECT_TRUE(Check().first);
  n.TT = 330.0;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Node N2 Temperature Residual:0.0909091\n")));
}

TEST_F(ConvergenceTest, AreaAndSwirlHaveNoFloor) {
  ConvergenceData = {0.0, 0.0, 0.0};
  Component& c = ComponentMap[2];
  c.A[0] = 0.002 + 1e-15;  // any change fails with a zero tolerance
  EXPECT_EQ(Check().second.substr(0, 25), "Component C2 Area Residua");
  c.A[0] = 0.002;
  c.A[1] = c.AOld[1] = 0.0;  // unchanged at zero passes
  EXPECT_TRUE(Check().first);
  ComponentMap[1].A[0] = 0.5;  // not a solved area: not looked at
  EXPECT_TRUE(Check().first);

  Case.SolveSwirl = true;
  NodeMap[3].SW = 60.0;
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Swirl Residual:0.166667\n")));
  ConvergenceData[2] = 0.2;
  EXPECT_TRUE(Check().first);
  ConvergenceData[2] = 0.0;
  Case.SolveSwirl = false;  // swirl is not looked at
  EXPECT_TRUE(Check().first);
  Case.SolveSwirl = true;
  NodeMap[3].SW = NodeMap[3].SWOld = 0.0;
  EXPECT_TRUE(Check().first);
}

TEST_F(ConvergenceTest, FirstFailureInOrderIsTheOneReported) {
  ConvergenceData = {0.0, 0.0, 0.0};
  NodeMap[1].TP += 100.0;
  ComponentMap[3].MF[1] = 0.02;  // component 3 comes before every node
  EXPECT_EQ(Check(), std::make_pair(false, std::string("Component C3 Mass Residual:0.5\n")));
  ComponentMap[3].MF[1] = 0.01;
  EXPECT_EQ(Check().second.substr(0, 26), "Node N1 Pressure Residual:");
}

TEST_F(ConvergenceTest, ValuesThatAreNotNumbersNeverPass) {
  ConvergenceData = {0.5, 0.5, 0.5};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ComponentMap[2].A[0] = ComponentMap[2].AOld[0] = nan;
  EXPECT_FALSE(Check().first);
  ComponentMap[2].A[0] = ComponentMap[2].AOld[0] = 0.002;
  Case.SolveSwirl = true;
  NodeMap[1].SW = nan;
  EXPECT_FALSE(Check().first);
  NodeMap[1].SW = 50.0;
  NodeMap[2].TP = nan;
  EXPECT_FALSE(Check().first);
}

TEST_F(ConvergenceTest, EmptyNetworkConverges) {
  ResetCaseState();
  EXPECT_EQ(Check(), std::make_pair(true, std::string()));
}

}  // namespace
