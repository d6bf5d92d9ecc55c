// The shared perfect-gas relations against the isentropic flow of a nozzle computed here from
// first principles: Ts = Tt/(1 + (γ−1)/2·M²), ps = pt·(Ts/Tt)^(γ/(γ−1)), ρ = ps/(R·Ts),
// V = M·sqrt(γ·R·Ts), mass flux ρ·V.
#include <cmath>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Section {
  double Ts, ps, rho, V, flux;  // K, Pa, kg/m³, m/s, kg/(s m²)
};

Section IsentropicSection(double gamma, double R, double pt, double Tt, double M) {
  Section s;
  s.Ts = Tt / (1.0 + 0.5 * (gamma - 1.0) * M * M);
  s.ps = pt * std::pow(s.Ts / Tt, gamma / (gamma - 1.0));
  s.rho = s.ps / (R * s.Ts);
  s.V = M * std::sqrt(gamma * R * s.Ts);
  s.flux = s.rho * s.V;
  return s;
}

// Mass flux through a nozzle from the upstream total state (pt, Tt) to the exit static
// pressure pe, by the energy equation: Te = Tt·(pe/pt)^((γ−1)/γ), Ve = sqrt(2·cp·(Tt − Te)).
double NozzleFlux(double gamma, double R, double pt, double Tt, double pe) {
  const double cp = gamma * R / (gamma - 1.0);
  const double Te = Tt * std::pow(pe / pt, (gamma - 1.0) / gamma);
  return pe / (R * Te) * std::sqrt(2.0 * cp * (Tt - Te));
}

TEST(GasDynamics, CriticalRatioAndChokedConstantAreTheSonicSection) {
  for (double gamma : {1.4, 1.3, 1.667}) {
    SCOPED_TRACE(gamma);
    const double R = 287.0;
    const Section sonic = IsentropicSection(gamma, R, 1.0, 1.0, 1.0);
    EXPECT_NEAR(CriticalPressureRatio(gamma), sonic.ps, 1e-14);
    // Per unit area, total pressure and sqrt(total temperature), the sonic mass flux is K*.
    EXPECT_NEAR(ChokedFlowConstant(gamma, R), sonic.flux, 1e-14);
  }
  EXPECT_NEAR(CriticalPressureRatio(1.4), 0.528281787717174, 1e-14);
  EXPECT_NEAR(ChokedFlowConstant(1.4, 287.0), 0.0404184, 1e-7);
}

TEST(GasDynamics, TotalToStaticRatiosAreThoseOfTheIsentropicSection) {
  for (double gamma : {1.4, 1.3, 1.667}) {
    for (double M : {0.0, 0.2, 0.7, 1.0, 1.6}) {
      SCOPED_TRACE(testing::Message() << gamma << " " << M);
      const Section s = IsentropicSection(gamma, 287.0, 1.0, 1.0, M);
      EXPECT_NEAR(TotalOverStaticTemperature(gamma, M), 1.0 / s.Ts, 1e-14);
      EXPECT_NEAR(TotalOverStaticPressure(gamma, M), 1.0 / s.ps, 1e-13 / s.ps);
      EXPECT_NEAR(IsentropicPressureRatio(gamma, 1.0 / s.Ts), 1.0 / s.ps, 1e-13 / s.ps);
    }
    // The sonic section: pt/ps is the reciprocal of the critical ratio, and the flow parameter
    // Q* = m*·sqrt(Tt)/(K*·A·ps) of the sonic flux m*/A = K*·pt/sqrt(Tt) is pt/ps.
    const Section sonic = IsentropicSection(gamma, 287.0, 1.0, 1.0, 1.0);
    EXPECT_NEAR(TotalOverStaticPressure(gamma, 1.0) * CriticalPressureRatio(gamma), 1.0, 1e-14);
    EXPECT_NEAR(SonicTotalOverStaticTemperature(gamma), 1.0 / sonic.Ts, 1e-14);
    EXPECT_NEAR(ChokedFlowParameter(gamma), sonic.flux / (ChokedFlowConstant(gamma, 287.0) * sonic.ps), 1e-13);
  }
  // The limit that some laws take for air is Q* of γ = 1.4 to three figures.
  EXPECT_NEAR(ChokedFlowParameter(1.4), kAirChokedFlowParameter, 0.005);
  EXPECT_NEAR(TotalOverStaticPressure(1.4, 0.5), 1.186212638, 1e-9);  // 1.05^3.5
}

TEST(GasDynamics, BothMachFixedPointsRecoverTheMachOfAnIsentropicSection) {
  const double gamma = 1.4, R = 287.0, Tt = 350.0, pt = 250000.0, A = 0.002;
  const double Kstar = IsentropicSection(gamma, R, 1.0, 1.0, 1.0).flux;
  for (double M : {0.01, 0.1, 0.3, 0.5, 0.8, 0.95, 0.999}) {
    SCOPED_TRACE(M);
    const Section s = IsentropicSection(gamma, R, pt, Tt, M);
    const double m = s.flux * A;
    const double Q = m * std::sqrt(Tt) / (Kstar * A * s.ps);
    const double C = m * std::sqrt(R * Tt) / (A * s.ps * std::sqrt(gamma));
    EXPECT_NEAR(MachFromFlowFunction(gamma, Q), M, 1e-5 * M);
    EXPECT_NEAR(FineMachFromScaledFlowParameter(gamma, C), M, 1e-9 * M);
    EXPECT_NEAR(Q * FlowParameterScale(gamma), C, 1e-14 * C);
  }
}

TEST(GasDynamics, MachFromFlowFunctionEdges) {
  const double gamma = 1.4;
  const double chokedQ = std::pow(1.2, 3.5);  // ((γ+1)/2)^(γ/(γ−1)), the value at M = 1
  // Below the no-flow limit the function gives its no-flow mark, and a section is at rest.
  EXPECT_EQ(MachFromFlowFunction(gamma, 0.0), 1e10);
  EXPECT_EQ(MachFromFlowFunction(gamma, 9.99e-11), 1e10);
  EXPECT_EQ(SectionMach(gamma, 0.0), 0.0);
  EXPECT_EQ(SectionMach(gamma, 9.99e-11), 0.0);
  // Q = 1e-10 iterates: M ≈ Q·(2/(γ+1))^3.
  EXPECT_NEAR(MachFromFlowFunction(gamma, 1e-10), 1e-10 * std::pow(1.0 / 1.2, 3.0), 1e-15);
  EXPECT_EQ(MachFromFlowFunction(gamma, 2.0), 1.0);
  EXPECT_EQ(MachFromFlowFunction(gamma, chokedQ * (1.0 + 1e-12)), 1.0);
  // The choked value itself goes on to the iteration and lands on Mach 1.
  EXPECT_NEAR(MachFromFlowFunction(gamma, chokedQ), 1.0, 1e-5);
  // The Q of M = 0.5 from the flow-parameter relation.
  const double Q05 = 0.5 * std::sqrt(1.0 + 0.2 * 0.25) / std::pow(1.0 / 1.2, 3.0);
  EXPECT_NEAR(MachFromFlowFunction(gamma, Q05), 0.5, 0.5e-5);
}

TEST(GasDynamics, FineMachEdges) {
  const double gamma = 1.4;
  // C of the sonic section is sqrt((γ+1)/2); above it the fixed point would pass Mach 1 and is
  // capped.
  const double sonicC = std::sqrt(1.2);
  EXPECT_NEAR(FineMachFromScaledFlowParameter(gamma, sonicC), 1.0, 1e-9);
  EXPECT_EQ(FineMachFromScaledFlowParameter(gamma, 1.5), 1.0);
  // No flow is at rest; a negative C takes the start value without iterating.
  EXPECT_EQ(FineMachFromScaledFlowParameter(gamma, 0.0), 0.0);
  EXPECT_EQ(FineMachFromScaledFlowParameter(gamma, -1e-3), 0.5);
}

TEST(GasDynamics, SonicFlowFractionIsTheFluxOverTheSonicFluxOfOneTotalState) {
  for (double gamma : {1.4, 1.3}) {
    const Section sonic = IsentropicSection(gamma, 287.0, 2e5, 400.0, 1.0);
    for (double M : {0.0, 1e-4, 0.3, 0.7, 0.95, 1.0}) {
      SCOPED_TRACE(::testing::Message() << gamma << " M " << M);
      const double fraction = IsentropicSection(gamma, 287.0, 2e5, 400.0, M).flux / sonic.flux;
      EXPECT_NEAR(SonicFlowFraction(gamma, M), fraction, 1e-14);
      if (M > 0.0) {
        EXPECT_NEAR(SubsonicMachOfSonicFlowFraction(gamma, fraction), M, 1e-12);
      }
    }
    EXPECT_EQ(SubsonicMachOfSonicFlowFraction(gamma, 1.2), 1.0);
    EXPECT_EQ(SubsonicMachOfSonicFlowFraction(gamma, 0.0), 0.0);
  }
}

TEST(GasDynamics, LagrangeReproducesThePolynomialThroughItsNodes) {
  // n nodes reproduce a polynomial of degree n − 1 anywhere, inside and outside their range, and
  // return the node values exactly.
  const double xs[4] = {-1.0, 0.5, 2.0, 3.5};
  const auto cubic = [](double x) { return ((0.3 * x - 1.1) * x + 2.0) * x - 0.7; };
  double ys[4];
  for (int i = 0; i < 4; ++i) ys[i] = cubic(xs[i]);
  for (double x : {-3.0, -1.0, 0.0, 1.25, 2.0, 5.0}) EXPECT_NEAR(Lagrange(xs, ys, 4, x), cubic(x), 1e-12) << x;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Lagrange(xs, ys, 4, xs[i]), ys[i]);
  EXPECT_EQ(Lagrange(xs, ys, 1, 7.0), ys[0]);  // one node: a constant
}

class OrificeLawTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    AddTestComponent("O", 13, {"N1", "N2"});
  }
  Component& C() { return ComponentMap[1]; }
  // Total pressures of both arms, static pressures, temperatures, arm-1 mass flow.
  void SetState(double p1, double p2, double ps1, double ps2, double T1, double T2, double m1) {
    Component& c = C();
    c.TP = {p1, p2, 0.0};
    c.SP = {ps1, ps2, 0.0};
    c.TT = {T1, T2, 0.0};
    c.MF = {m1, -m1, 0.0};
  }
  const double X = 0.8 * 4e-4;  // Cd·A, m²
  const double Kstar = IsentropicSection(1.4, 287.0, 1.0, 1.0, 1.0).flux;
};

TEST_F(OrificeLawTest, UnchokedFlowOfTheNozzleLawHasZeroResidualInBothDirections) {
  const double pu = 200000.0, Tu = 320.0, pd = 150000.0;
  const double m = NozzleFlux(1.4, 287.0, pu, Tu, pd) * X;
  // Arm 1 upstream: the flow enters the orifice from node 1 (m1 < 0).
  SetState(pu, pd, 190000.0, pd, Tu, 290.0, -m);
  OrificeFlowEquation(C(), X);
  const auto forward = C().df;
  EXPECT_NEAR(C().f[0], 0.0, 1e-9 * m);
  EXPECT_GT(forward[0], 0.0);
  EXPECT_LT(forward[1], 0.0);
  EXPECT_EQ(forward[2], 1.0);
  EXPECT_EQ(forward[3], 0.0);
  // Held coefficients reproduce the flow: a·pu + b·pd = |m|.
  EXPECT_NEAR(forward[0] * pu + forward[1] * pd, m, 1e-9 * m);

  // The mirror state: arm 2 upstream with the same upstream and downstream conditions.
  SetState(pd, pu, pd, 190000.0, 290.0, Tu, m);
  OrificeFlowEquation(C(), X);
  EXPECT_NEAR(C().f[0], 0.0, 1e-9 * m);
  EXPECT_NEAR(C().df[0], forward[1], 1e-12 * std::fabs(forward[1]));
  EXPECT_NEAR(C().df[1], forward[0], 1e-12 * forward[0]);
  EXPECT_EQ(C().df[2], -1.0);
  EXPECT_EQ(C().df[3], 0.0);
}

TEST_F(OrificeLawTest, ChokedFlowIsKStarXPOverSqrtTInBothDirections) {
  const double pu = 500000.0, Tu = 400.0, pd = 100000.0;
  const double mStar = Kstar * X * pu / std::sqrt(Tu);
  SetState(pu, pd, pu, pd, Tu, 300.0, -mStar);
  OrificeFlowEquation(C(), X);
  EXPECT_NEAR(C().f[0], 0.0, 1e-12 * mStar);
  EXPECT_NEAR(C().df[0], X * Kstar / std::sqrt(Tu), 1e-15);
  EXPECT_EQ(C().df[1], 0.0);
  EXPECT_EQ(C().df[2], 1.0);

  SetState(pd, pu, pd, pu, 300.0, Tu, mStar);
  OrificeFlowEquation(C(), X);
  EXPECT_NEAR(C().f[0], 0.0, 1e-12 * mStar);
  EXPECT_EQ(C().df[0], 0.0);
  EXPECT_NEAR(C().df[1], X * Kstar / std::sqrt(Tu), 1e-15);
  EXPECT_EQ(C().df[2], -1.0);
}

TEST_F(OrificeLawTest, ChokeTestIsAtOrBelowTheCriticalRatio) {
  // A power-of-two upstream pressure makes ps2/p1 exactly the critical ratio.
  const double pu = 262144.0, Tu = 300.0;
  const double crit = CriticalPressureRatio(1.4);
  SetState(pu, 0.0, 0.0, pu * crit, Tu, Tu, -0.01);
  C().TP[1] = pu * crit;
  OrificeFlowEquation(C(), X);
  EXPECT_EQ(C().df[1], 0.0) << "exactly critical is choked";
  EXPECT_NEAR(C().df[0], X * Kstar / std::sqrt(Tu), 1e-15);

  C().SP[1] = pu * crit * (1.0 + 1e-9);
  OrificeFlowEquation(C(), X);
  EXPECT_LT(C().df[1], 0.0) << "just above critical is not choked";
}

TEST_F(OrificeLawTest, ZeroFlowTakesArmTwoAsUpstream) {
  // With m1 = 0 the choke test uses ps1/p2; a low ps1 gives the finite choked row of arm 2.
  SetState(100000.0, 300000.0, 50000.0, 290000.0, 300.0, 360.0, 0.0);
  OrificeFlowEquation(C(), X);
  EXPECT_EQ(C().df[0], 0.0);
  EXPECT_NEAR(C().df[1], X * Kstar / std::sqrt(360.0), 1e-15);
  EXPECT_EQ(C().df[2], -1.0);
  EXPECT_NEAR(C().f[0], -X * Kstar / std::sqrt(360.0) * 300000.0, 1e-12);
}

TEST(GasDynamics, SutherlandLaws) {
  EXPECT_NEAR(SutherlandViscosity(273.16), 1.716e-5, 1e-20);
  EXPECT_NEAR(SutherlandConductivity(273.16), 0.0242, 1e-17);
  // Tabulated air at 300 K and 500 K (viscosity 1.846e-5 and 2.701e-5 Pa s, conductivity
  // 0.0263 and 0.0407 W/(m K)) within the accuracy of Sutherland's fit.
  EXPECT_NEAR(SutherlandViscosity(300.0), 1.846e-5, 0.005 * 1.846e-5);
  EXPECT_NEAR(SutherlandViscosity(500.0), 2.701e-5, 0.02 * 2.701e-5);
  EXPECT_NEAR(SutherlandConductivity(300.0), 0.0263, 0.02 * 0.0263);
  EXPECT_NEAR(SutherlandConductivity(500.0), 0.0407, 0.02 * 0.0407);
  // μ ∝ T^1.5/(T + S): the ratio between two temperatures.
  const double T1 = 300.0, T2 = 900.0;
  EXPECT_NEAR(SutherlandViscosity(T2) / SutherlandViscosity(T1), std::pow(T2 / T1, 1.5) * (T1 + 110.0) / (T2 + 110.0),
              1e-13);
}

class AngularSpeedTest : public FreshCaseTest {};

TEST_F(AngularSpeedTest, IndexSelectsARotationalSpeedByTruncation) {
  Settings.RotationalSpeed = {3000.0, 6000.0, 12000.0};
  const struct {
    double index, omega;
  } cases[] = {{1.0, 100.0 * kPi}, {1.5, 100.0 * kPi}, {2.0, 200.0 * kPi}, {2.9, 200.0 * kPi},
               {3.0, 400.0 * kPi}, {3.99, 400.0 * kPi}, {0.0, 0.0},         {0.99, 0.0},
               {-1.0, 0.0},        {-0.5, 0.0},         {4.0, 0.0},         {100.0, 0.0}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.index);
    EXPECT_NEAR(AngularSpeedFromIndex(t.index), t.omega, 1e-12 * (1.0 + t.omega));
  }
  EXPECT_EQ(AngularSpeedFromIndex(std::nan("")), 0.0);
}

}  // namespace
