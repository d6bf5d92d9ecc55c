// Whole Newton iterations (equations, assembly, solve, update, convergence test) on networks of
// incompressible elements whose solution has a closed form.
#include <cmath>
#include <string>

#include "NetworkBuilder.h"
#include "SolverNetworks.h"
#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

constexpr double kRho = 1.2;  // kg/m^3

class NewtonTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    Case.SimulationType = 2;
    RelaxFactor = {0.5, 1.0, 1.0};
    ConvergenceData = {1e-10, 1e-10, 1e-10};
    // The relative tolerances decide, so the run ends close to the fixed point: with a mass-flow
    // relaxation of 0.5 the balances close by half per iteration.
    Settings.MassFlowAbsTol = 1e-15;
    Settings.PressureAbsTol = 1e-9;
    Settings.TemperatureAbsTol = 1e-9;
  }
  // Start values as the initial field gives them: every arm 0.01 kg/s, its node's state and the
  // gas density.
  void StartField() {
    for (Component& c : ComponentMap) {
      c.MF = {0.01, 0.01, 0.0};
      c.DEN = {kRho, kRho, 0.0};
      CopyNodeStateToArms(c);
    }
    NumberAndAllocate();
  }
  // Σ m over the arms at every node vanishes, within what the tolerances leave.
  void ExpectMassBalance() {
    for (const Node& n : NodeMap) {
      double sum = 0.0, scale = 0.0;
      for (int id : n.ConnectedComponents) {
        const Component& c = ComponentMap[id];
        for (int k = 0; k < c.NumArms; ++k)
          if (c.ArmNodeIds[k] == n.Id) {
            sum += c.MF[k];
            scale += std::fabs(c.MF[k]);
          }
      }
      EXPECT_LT(std::fabs(sum), 1e-9 * scale) << n.Name;
    }
  }
};

// The loss law of the elements: Δp = K·m²/(2·ρ·A²) (Pa).
double Loss(double K, double A, double m) { return K * m * m / (2.0 * kRho * A * A); }

TEST_F(NewtonTest, SeriesLossesBetweenStaticPressureBoundaries) {
  // Node total pressures include the boundary dynamic heads m²/(2ρA_b²), so
  // p_in − p_out = m²/(2ρ)·(K1/A1² + K2/A2² − 1/A_in² + 1/A_out²).
  const double pIn = 1.5e5, pOut = 1e5, aIn = 0.01, aOut = 0.004;
  const double A1 = 1e-3, K1 = 1.5, A2 = 2e-3, K2 = 2.5;
  AddTestNode("N1", 1.2e5, 300.0);
  AddTestNode("N2", 1.2e5, 300.0);
  AddTestNode("N3", 1.2e5, 300.0);
  const int in = AddTestComponent("IN", 4, {"N1"}, {pIn});
  const int l1 = AddTestComponent("L1", 11, {"N1", "N2"}, {A1, K1});
  const int l2 = AddTestComponent("L2", 11, {"N2", "N3"}, {A2, K2});
  const int out = AddTestComponent("OUT", 4, {"N3"}, {pOut});
  StartField();
  ComponentMap[in].A[0] = aIn;
  ComponentMap[out].A[0] = aOut;
  ComponentMap[in].TT[0] = 350.0;  // the inlet's gas temperature
  SetIncompressibleVelocities();

  ASSERT_GT(RunNewton(300), 0);
  const double m = std::sqrt(2.0 * kRho * (pIn - pOut) /
                             (K1 / (A1 * A1) + K2 / (A2 * A2) - 1.0 / (aIn * aIn) + 1.0 / (aOut * aOut)));
  EXPECT_NEAR(ComponentMap[in].MF[0], m, 1e-8 * m);
  EXPECT_NEAR(ComponentMap[l1].MF[0], -m, 1e-8 * m);
  EXPECT_NEAR(ComponentMap[l2].MF[1], m, 1e-8 * m);
  EXPECT_NEAR(ComponentMap[out].MF[0], -m, 1e-8 * m);
  const double p1 = pIn + m * m / (2.0 * kRho * aIn * aIn);
  EXPECT_NEAR(NodeMap[1].TP, p1, 1e-6);
  EXPECT_NEAR(NodeMap[2].TP, p1 - Loss(K1, A1, m), 1e-6);
  EXPECT_NEAR(NodeMap[3].TP, pOut + m * m / (2.0 * kRho * aOut * aOut), 1e-6);
  for (const Node& n : NodeMap) EXPECT_NEAR(n.TT, 350.0, 1e-9) << n.Name;
  ExpectMassBalance();
}

TEST_F(NewtonTest, ParallelBranchesShareThePressureDrop) {
  // Each branch carries m = A·sqrt(2ρΔp/K); one runs from N2 to N1, one is of type 20.
  const double pIn = 2e5, pOut = 1.8e5;
  AddTestNode("N1", 1.9e5, 300.0);
  AddTestNode("N2", 1.9e5, 300.0);
  const int in = AddTestComponent("IN", 4, {"N1"}, {pIn});
  const int a = AddTestComponent("A", 11, {"N1", "N2"}, {1e-3, 2.0});
  const int b = AddTestComponent("B", 11, {"N2", "N1"}, {3e-3, 5.0});
  const int c = AddTestComponent("C", 20, {"N1", "N2"}, {2e-3, 1.0});
  AddTestComponent("OUT", 4, {"N2"}, {pOut});
  StartField();

  ASSERT_GT(RunNewton(300), 0);
  auto branch = [&](double A, double K) { return A * std::sqrt(2.0 * kRho * (pIn - pOut) / K); };
  const double ma = branch(1e-3, 2.0), mb = branch(3e-3, 5.0), mc = branch(2e-3, 1.0);
  EXPECT_NEAR(ComponentMap[a].MF[0], -ma, 1e-8 * ma);
  EXPECT_NEAR(ComponentMap[b].MF[0], mb, 1e-8 * mb);  // leaves B into N2
  EXPECT_NEAR(ComponentMap[b].MF[1], -mb, 1e-8 * mb);
  EXPECT_NEAR(ComponentMap[c].MF[1], mc, 1e-8 * mc);
  EXPECT_NEAR(ComponentMap[in].MF[0], ma + mb + mc, 1e-8 * (ma + mb + mc));
  EXPECT_NEAR(NodeMap[1].TP, pIn, 1e-6);
  EXPECT_NEAR(NodeMap[2].TP, pOut, 1e-6);
  ExpectMassBalance();
}

TEST_F(NewtonTest, SolvedAreaCarriesTheSpecifiedMassFlow) {
  // A = m·sqrt(K/(2ρΔp)) for the specified m; arm 1's flow enters the element, so it is −m.
  const double pIn = 1.5e5, pOut = 1e5, K = 2.0, m = 0.1;
  AddTestNode("N1", 1.2e5, 300.0);
  AddTestNode("N2", 1.2e5, 300.0);
  AddTestComponent("IN", 4, {"N1"}, {pIn});
  const int va = AddTestComponent("VA", 21, {"N1", "N2"}, {0.0, K});
  AddTestComponent("OUT", 4, {"N2"}, {pOut});
  ComponentMap[va].HasSpecifiedMF = true;
  ComponentMap[va].SpecifiedMF = -m;
  StartField();
  ComponentMap[va].A = {1e-3, 1e-3, 0.0};

  ASSERT_GT(RunNewton(2000), 0);
  const Component& c = ComponentMap[va];
  const double area = m * std::sqrt(K / (2.0 * kRho * (pIn - pOut)));
  EXPECT_NEAR(c.A[0], area, 1e-7 * area);
  EXPECT_EQ(c.A[1], c.A[0]);
  EXPECT_NEAR(c.MF[0], -m, 1e-12);
  ExpectMassBalance();
}

TEST_F(NewtonTest, SwitchedOffInletLendsItsRowToASpecifiedMassFlow) {
  // The inlet's flow follows from N1's balance; N1's pressure from the element's loss law.
  const double pOut = 1e5, A = 1e-3, K = 2.0, m = 0.05;
  AddTestNode("N1", 1.2e5, 300.0);
  AddTestNode("N2", 1.2e5, 300.0);
  const int in = AddTestComponent("IN", 4, {"N1"}, {3e5});
  const int l = AddTestComponent("L", 11, {"N1", "N2"}, {A, K});
  AddTestComponent("OUT", 4, {"N2"}, {pOut});
  ComponentMap[in].Use = false;
  ComponentMap[l].HasSpecifiedMF = true;
  ComponentMap[l].SpecifiedMF = -m;
  StartField();

  ASSERT_GT(RunNewton(300), 0);
  EXPECT_NEAR(ComponentMap[in].MF[0], m, 1e-9 * m);
  EXPECT_NEAR(NodeMap[1].TP, pOut + Loss(K, A, m), 1e-6);
  ExpectMassBalance();
}

TEST_F(NewtonTest, SwitchedOffInletLendsItsRowToASpecifiedPressure) {
  const double pSet = 1.3e5, pOut = 1e5, A = 1e-3, K = 2.0;
  AddTestNode("N1", 1.2e5, 300.0);
  AddTestNode("N2", 1.2e5, 300.0);
  const int in = AddTestComponent("IN", 4, {"N1"}, {3e5});
  const int l = AddTestComponent("L", 11, {"N1", "N2"}, {A, K});
  AddTestComponent("OUT", 4, {"N2"}, {pOut});
  ComponentMap[in].Use = false;
  NodeMap[1].HasSpecifiedP = true;
  NodeMap[1].SpecifiedP = pSet;
  StartField();

  ASSERT_GT(RunNewton(300), 0);
  const double m = A * std::sqrt(2.0 * kRho * (pSet - pOut) / K);
  EXPECT_NEAR(NodeMap[1].TP, pSet, 1e-6);
  EXPECT_NEAR(ComponentMap[l].MF[1], m, 1e-8 * m);
  EXPECT_NEAR(ComponentMap[in].MF[0], m, 1e-8 * m);
  ExpectMassBalance();
}

}  // namespace
