// Rotating holes fed by a swirling stream (type 121): the discharge-coefficient iteration by
// mode, the swirl ratio of the arriving air, the choice of the linked cavity, the orifice law in
// both directions, the bounded iterations on hostile input, and the refusal of missing links.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGamma = 1.4, kR = 287.0, kCp = 1004.5;

double RpmFor(double omega) { return omega * 60.0 / (2.0 * kPi); }

// Compressible orifice through X [m²] from the upstream total state (p, T) at the ratio pr of
// downstream static to upstream total pressure: choked K*·X·p/sqrt(T) at or below the critical
// ratio, else X·p·sqrt(2γ/(R(γ−1)T)·(pr^(2/γ) − pr^((γ+1)/γ))).
double OrificeMassFlow(double X, double p, double T, double pr) {
  const double g = kGamma;
  const double crit = std::pow(2.0 / (g + 1.0), g / (g - 1.0));
  if (pr <= crit) return std::sqrt(g / kR * std::pow(2.0 / (g + 1.0), (g + 1.0) / (g - 1.0))) * X * p / std::sqrt(T);
  return X * p * std::sqrt(2.0 * g / (kR * (g - 1.0) * T) * (std::pow(pr, 2.0 / g) - std::pow(pr, (g + 1.0) / g)));
}

class RotatingHoleTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    Settings.RotationalSpeed = {RpmFor(1000.0), RpmFor(600.0), RpmFor(1500.0)};
  }

  // Source "5" (jet V_Z at θ_Z, area A_Z), a type-141 cavity with core swirl K delivering into
  // node Rim, and the hole H of area 1e-4 m² at radius 0.1 m from Rim to Out. Returns the hole.
  int BuildHole(double mode, double K, double index = 1.0, double w = 1.0, double VZ = 200.0,
                double thetaZ = 0.0, double AZ = 1e-4) {
    const int source = AddTestComponent("5", 13, {"Plenum", "Jet"}, {AZ, 0.6, thetaZ});
    ComponentMap[source].V[1] = VZ;
    const int cavity = AddTestComponent("Cav", 141, {"Feed", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5});
    ComponentMap[cavity].FH[1] = K;
    const int id = AddTestComponent("H", 121, {"Rim", "Out"}, {1e-4, 0, 0, 0.1, index, 0, 0, w, mode, 5});
    Component& h = ComponentMap[id];
    h.TT[0] = h.TT[1] = 400.0;
    h.TP[0] = 3.0e5;
    h.TP[1] = 2.5e5;
    h.SP[0] = 2.9e5;
    h.SP[1] = 2.4e5;
    h.MF[0] = -1e-6;
    h.MF[1] = 1e-6;
    return id;
  }
};

struct FlowCase {
  bool arm1Upstream;
  double pr;
};
void PrintTo(const FlowCase& k, std::ostream* os) { *os << (k.arm1Upstream ? "arm 1" : "arm 2") << " upstream, pr " << k.pr; }

class RotatingHoleFlowTest : public RotatingHoleTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(RotatingHoleFlowTest, Mode1ConvergesToItsCoefficientAndHoldsTheOrificeLaw) {
  // Mode 1: N → 0.4335105975 within a relative 1e-4, FH[1] = −0.85; the flow equation is the
  // orifice law through N·A, in either direction, choked or not.
  const FlowCase fc = GetParam();
  const int id = BuildHole(1.0, 0.6);
  Component& h = ComponentMap[id];
  const double N = 0.4335105975, A = 1e-4, pUp = 3.0e5, T = 400.0;
  const double m = OrificeMassFlow(N * A, pUp, T, fc.pr);
  if (fc.arm1Upstream) {
    h.TP[0] = pUp;
    h.SP[1] = fc.pr * pUp;
    h.TP[1] = 1.02 * h.SP[1];
    h.MF[0] = -m;
  } else {
    h.TP[1] = pUp;
    h.SP[0] = fc.pr * pUp;
    h.TP[0] = 1.02 * h.SP[0];
    h.SP[1] = 0.97 * pUp;
    h.MF[0] = m;
  }
  h.MF[1] = -h.MF[0];
  h.TT[0] = fc.arm1Upstream ? T : 350.0;
  h.TT[1] = fc.arm1Upstream ? 350.0 : T;
  BuildComponentEquation(id);
  EXPECT_NEAR(h.FH[0], N, 1e-4 * N);
  EXPECT_EQ(h.FH[1], -0.85);
  EXPECT_EQ(h.FH[2], 0.6);
  EXPECT_NEAR(h.f[0], 0.0, 2e-4 * m);
  EXPECT_EQ(h.f[1], 0.0);
  EXPECT_EQ(h.df[2], fc.arm1Upstream ? 1.0 : -1.0);
  EXPECT_EQ(h.df[4], 0.0);
  EXPECT_EQ(h.TT[0], T);
  EXPECT_EQ(h.TT[1], T);
}

INSTANTIATE_TEST_SUITE_P(Directions, RotatingHoleFlowTest,
                         ::testing::Values(FlowCase{true, 0.8}, FlowCase{true, 0.4}, FlowCase{false, 0.75},
                                           FlowCase{false, 0.3}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                           return std::string(info.param.arm1Upstream ? "Arm1Upstream" : "Arm2Upstream") +
                                  (info.param.pr < 0.5 ? "Choked" : "Subcritical");
                         });

TEST_F(RotatingHoleTest, SwirlRatioOfTheArrivingAir) {
  // S = (1 − 0.056·K)·K·w for K > 1, else min(1, (1 + 0.056·K)·K·w); w = 1 when |F[7]| < 1e-20.
  struct Case {
    double K, w, S;
  };
  for (const Case& k : {Case{2.0, 1.0, 1.776}, Case{0.5, 1.0, 0.514}, Case{0.5, 0.0, 0.514}, Case{0.5, 2.0, 1.0},
                        Case{1.5, 1.0, (1.0 - 0.084) * 1.5}, Case{0.5, 1e-21, 0.514}}) {
    ResetCaseState();
    UseGas();
    const int id = BuildHole(1.0, k.K, 1.0, k.w);
    BuildComponentEquation(id);
    EXPECT_NEAR(ComponentMap[id].FH[3], k.S, 1e-12) << "K " << k.K << " w " << k.w;
  }
}

TEST_F(RotatingHoleTest, CoreSwirlOfOneReachesTheHoleWithoutRelativeSwirl) {
  // K = 1: Wt = (K − 1)·U = 0, so the mode-2 incidence atan(Wt/Va) is 0; K = 1.5 turns it positive.
  const int id = BuildHole(2.0, 1.0);
  BuildComponentEquation(id);
  EXPECT_EQ(ComponentMap[id].FH[1], 0.0);
  ComponentMap[2].FH[1] = 1.5;
  BuildComponentEquation(id);
  EXPECT_GT(ComponentMap[id].FH[1], 0.0);
}

TEST_F(RotatingHoleTest, LinkedCavityIsTheFirstCoreSwirlCavityOfTheSameSourceAtTheHoleInlet) {
  // Candidates at node Rim in ascending id: a 141 of another source, a 143 of the same source,
  // a 142 whose first (not second) arm is at Rim, then the 142 of source 5.7 (integer part 5)
  // and a later 141 of source 5: the fourth is taken.
  AddTestComponent("5", 13, {"Plenum", "Jet"}, {1e-4, 0.6, 0.0});
  const int wrongSource = AddTestComponent("A", 141, {"F1", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 6});
  const int wrongType = AddTestComponent("B", 143, {"F2", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5});
  const int wrongArm = AddTestComponent("C", 142, {"Rim", "F3"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5});
  const int taken = AddTestComponent("D", 142, {"F4", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5.7});
  const int later = AddTestComponent("E", 141, {"F5", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5});
  ComponentMap[wrongSource].FH[1] = 0.1;
  ComponentMap[wrongType].FH[1] = 0.2;
  ComponentMap[wrongArm].FH[1] = 0.3;
  ComponentMap[taken].FH[1] = 0.7;
  ComponentMap[later].FH[1] = 0.9;
  const int id = AddTestComponent("H", 121, {"Rim", "Out"}, {1e-4, 0, 0, 0.1, 1, 0, 0, 1, 1, 5});
  Component& h = ComponentMap[id];
  h.TT = {400.0, 400.0, 0.0};
  h.SP = {2.9e5, 2.4e5, 0.0};
  h.TP = {3.0e5, 2.5e5, 0.0};
  h.MF = {-1e-3, 1e-3, 0.0};
  EXPECT_EQ(FindLinkedCavity(h), taken);
  BuildComponentEquation(id);
  EXPECT_EQ(h.FH[2], 0.7);
}

TEST_F(RotatingHoleTest, Mode3IncidenceOfTheSourceJetAndTheSpeedIndex) {
  // Tiny flow keeps Va below 10 m/s: t = (V_Z·cos θ_Z − U)/10, i = atan(t), N → 0.55·sqrt(cos i).
  // Index 1 and 2 select the first two speeds (2.7 truncates to 2); 3 and 0 give ω = 0.
  const double VZ = 180.0, theta = 25.0, r = 0.1;
  struct Case {
    double index, omega;
  };
  for (const Case& k : {Case{1.0, 1000.0}, Case{2.0, 600.0}, Case{2.7, 600.0}, Case{3.0, 0.0}, Case{0.0, 0.0}}) {
    ResetCaseState();
    UseGas();
    Settings.RotationalSpeed = {RpmFor(1000.0), RpmFor(600.0), RpmFor(1500.0)};
    const int id = BuildHole(3.0, 0.5, k.index, 1.0, VZ, theta);
    BuildComponentEquation(id);
    const Component& h = ComponentMap[id];
    const double i = std::atan((VZ * std::cos(theta * kPi / 180.0) - r * k.omega) / 10.0);
    EXPECT_NEAR(h.FH[1], i * 180.0 / kPi, 1e-9) << "index " << k.index;
    EXPECT_NEAR(h.FH[0], 0.55 * std::sqrt(std::cos(i)), 1e-4 * h.FH[0]) << "index " << k.index;
  }
}

TEST_F(RotatingHoleTest, Mode4RelativeSwirlAgainstTheThroughFlowVelocity) {
  // U = 100 m/s, K = 0.5 (S = 0.514, W = (S − 1)·U), Wt = V_Z − U, t = Wt/10, and
  // q = ((W + Wt)/2)/((V0 + 10)/2) with V0 the exit velocity that satisfies continuity at ps2 and
  // energy with W: V0² + B·V0 + W² − 2·Cp·T2 = 0, B = 2·ps2·Cp·A/(R·|m|). Then q' = clamp(q, 0,
  // 0.75) and N → 0.9·(0.684 − 0.462·q'/0.75). Three jets: q inside, below and above the range.
  for (double VZ : {152.0, 120.0, 300.0}) {
    ResetCaseState();
    UseGas();
    Settings.RotationalSpeed = {RpmFor(1000.0), 0.0, 0.0};
    const int id = BuildHole(4.0, 0.5, 1.0, 1.0, VZ);
    BuildComponentEquation(id);
    const Component& h = ComponentMap[id];
    const double U = 100.0, W = (0.514 - 1.0) * U, Wt = VZ - U;
    const double B = 2.0 * 2.4e5 * kCp * 1e-4 / (kR * 1e-6);
    const double V0 = (-B + std::sqrt(B * B - 4.0 * (W * W - 2.0 * kCp * 400.0))) / 2.0;
    const double q = ((W + Wt) / 2.0) / ((V0 + 10.0) / 2.0);
    const double qc = q < 0.0 ? 0.0 : std::min(0.75, q);
    const double N = 0.9 * (0.684 - (0.684 - 0.222) * qc / 0.75);
    EXPECT_NEAR(h.FH[1], Wt / 10.0, 1e-9) << VZ;
    EXPECT_NEAR(h.FH[0], N, 1e-4 * N) << VZ;
  }
}

TEST_F(RotatingHoleTest, Mode2IncidenceFactorAtRest) {
  // ω = 0 and a tiny flow: the exit and inlet states equal the totals, so N → (0.112·ln(0.1) +
  // 1.252)·Ce, Ce = L·Cd0 with Fr = min(4.5, A/A_Z), β = 9·Fr + 21.6, α = atan(Fr) [deg], whatever
  // the jet's velocity V_Z, and a jet at rest takes that limit too.
  for (const auto& [AZ, VZ] : {std::pair{1e-4, 200.0}, std::pair{5e-4, 200.0}, std::pair{1e-5, 200.0},
                               std::pair{5e-4, 0.0}}) {
    ResetCaseState();
    UseGas();
    const int id = BuildHole(2.0, 0.5, 0.0, 1.0, VZ, 0.0, AZ);
    BuildComponentEquation(id);
    const double Fr = std::min(4.5, 1e-4 / AZ);
    const double beta = 9.0 * Fr + 21.6;
    const double Cd0 = (-0.0146 * Fr - 0.027) * Fr + 0.716;
    const double alpha = std::atan(Fr) * 180.0 / kPi;
    double L;
    if (beta >= alpha) {
      const double H = (beta - alpha) / (90.0 + beta);
      L = (3.1 * H - 1.8) * H * H + (1.0 - 2.3 * std::pow(H, 4));
    } else {
      const double H = (alpha - beta) / (90.0 - beta);
      L = (-0.38 * H - 0.62) * H * H + 1.0;
    }
    const double N = (0.112 * std::log(0.1) + 1.252) * L * Cd0;
    EXPECT_NEAR(ComponentMap[id].FH[0], N, 2e-4 * N) << "A/A_Z " << 1e-4 / AZ << ", V_Z " << VZ;
    EXPECT_EQ(ComponentMap[id].FH[1], 0.0);
  }
}

TEST_F(RotatingHoleTest, Mode2FactorDoesNotVanishAsTheJetStops) {
  // U = 100 m/s, a tiny flow, Fr = 1 (Cd0 = 0.6744, β = 30.6°). A jet slower than the hole meets
  // it at α = atan((V_Z − U)·Fr/V_Z), which tends to −90° as the jet stops, where L falls to 0.
  // L is kept at 1/sqrt(15): every jet up to 5 m/s (α ≤ −87°) and a jet at rest give
  // N → (0.112·ln(0.1) + 1.252)·Cd0/sqrt(15), the exit and inlet states of the tiny flow at one
  // temperature; a jet of 20 m/s (α = −76°, L = 0.33) is above that, a jet of 200 m/s more so.
  const double Cd0 = (-0.0146 - 0.027) + 0.716;
  const double floor = (0.112 * std::log(0.1) + 1.252) * Cd0 / std::sqrt(15.0);
  for (double VZ : {0.0, 1e-6, 1e-3, 1.0, 5.0, 20.0, 200.0}) {
    ResetCaseState();
    UseGas();
    Settings.RotationalSpeed = {RpmFor(1000.0), 0.0, 0.0};
    const int id = BuildHole(2.0, 0.5, 1.0, 1.0, VZ);
    BuildComponentEquation(id);
    const double N = ComponentMap[id].FH[0];
    if (VZ <= 5.0) {
      EXPECT_NEAR(N, floor, 2e-4 * floor) << VZ;
    } else {
      EXPECT_GT(N, 1.2 * floor) << VZ;
    }
    EXPECT_TRUE(std::isfinite(ComponentMap[id].f[0])) << VZ;
  }
}

TEST_F(RotatingHoleTest, EveryModeIsFiniteAtRestAndMeetsItsSmallFlowsThere) {
  // At rest the exit velocity of continuity at ps2 is 0 (V² + B·V + W² − 2·Cp·T2 = 0 with
  // B = 2·ps2·Cp·A/(R·|m|) → ∞): every mode writes finite equations and outputs, a coefficient N
  // above 0 and the one it tends to as the flow shrinks. Mode 2 (U = 100 m/s, K = 0.5, a jet of
  // 200 m/s, Fr = 1) then has inlet and exit states of one temperature and
  // N = (0.112·ln(0.1) + 1.252)·L·Cd0, α = atan((V_Z − U)/V_Z) = atan(0.5), and its air, swirling
  // at Wt = (K − 1)·U = −50 m/s against an axial velocity of 0, meets the hole at −90°.
  const double Cd0 = (-0.0146 - 0.027) + 0.716, beta = 30.6;
  const double alpha = std::atan(0.5) * 180.0 / kPi;
  const double H = (beta - alpha) / (90.0 + beta);
  const double L = (3.1 * H - 1.8) * H * H + (1.0 - 2.3 * std::pow(H, 4));
  const double mode2AtRest = (0.112 * std::log(0.1) + 1.252) * L * Cd0;
  for (double mode : {1.0, 2.0, 3.0, 4.0}) {
    double N[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << (k == 0 ? " at rest" : " at 1e-9 kg/s"));
      ResetCaseState();
      UseGas();
      Settings.RotationalSpeed = {RpmFor(1000.0), 0.0, 0.0};
      const int id = BuildHole(mode, 0.5);
      Component& h = ComponentMap[id];
      h.MF = {k == 0 ? 0.0 : -1e-9, k == 0 ? 0.0 : 1e-9, 0.0};
      BuildComponentEquation(id);
      for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::isfinite(h.f[i])) << "f[" << i << "]";
      for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isfinite(h.df[i])) << "df[" << i << "]";
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(h.FH[i])) << "FH[" << i << "]";
      EXPECT_NE(h.df[0], 0.0);  // both pressures stand in the law
      EXPECT_NE(h.df[1], 0.0);
      N[k] = h.FH[0];
      EXPECT_GT(N[k], 0.1);
      if (mode == 2.0) {
        EXPECT_NEAR(N[k], mode2AtRest, 5e-4 * mode2AtRest);
        EXPECT_NEAR(h.FH[1], -90.0, 1e-3);
      }
    }
    EXPECT_NEAR(N[0], N[1], 5e-4 * N[0]) << "mode " << mode;
  }
}

TEST_F(RotatingHoleTest, IterationsStopWithinTheirBoundsOnHostileInput) {
  // Zero area makes the states not a number, at rest and flowing: every mode still returns. Mode 1 keeps
  // its coefficient; another mode relaxes N toward 0 for exactly 101 passes, N = 0.5·0.7^101, and
  // leaves FH[1] as it was.
  for (double mode : {1.0, 2.0, 3.0, 4.0}) {
    for (double area : {1e-4, 0.0}) {
      ResetCaseState();
      UseGas();
      Settings.RotationalSpeed[0] = RpmFor(1000.0);
      const int id = BuildHole(mode, 0.5);
      Component& h = ComponentMap[id];
      h.MF[0] = h.MF[1] = 0.0;
      h.Feature[0] = area;
      BuildComponentEquation(id);
      if (mode == 1.0) {
        EXPECT_NEAR(h.FH[0], 0.4335105975, 1e-4) << area;
      }
    }
  }
  ResetCaseState();
  UseGas();
  const int id = BuildHole(5.0, 0.5);
  ComponentMap[id].FH[1] = 42.0;
  BuildComponentEquation(id);
  EXPECT_NEAR(ComponentMap[id].FH[0], 0.5 * std::pow(0.7, 101), 1e-10 * 0.5 * std::pow(0.7, 101));
  EXPECT_EQ(ComponentMap[id].FH[1], 42.0);
}

TEST_F(RotatingHoleTest, MissingSourceOrCavityRefusesTheCase) {
  AddTestComponent("Cav", 141, {"Feed", "Rim"}, {0, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5});
  AddTestComponent("Hole7", 121, {"Rim", "Out"}, {1e-4, 0, 0, 0.1, 1, 0, 0, 1, 1, 5});
  try {
    ValidateModelReferences();
    FAIL() << "a hole without its swirl source was accepted";
  } catch (const FatalError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Hole7"), std::string::npos) << message;
    EXPECT_NE(message.find("swirl source 5 "), std::string::npos) << message;
    EXPECT_EQ(e.Status(), kStatusBadInput);
  }

  AddTestComponent("5", 13, {"Plenum", "Jet"}, {1e-4, 0.6, 0.0});
  EXPECT_NO_THROW(ValidateModelReferences());

  // The source exists but the only cavity at the hole inlet has another source.
  ComponentMap[1].Feature[9] = 8.0;
  try {
    ValidateModelReferences();
    FAIL() << "a hole without its cavity was accepted";
  } catch (const FatalError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Hole7"), std::string::npos) << message;
    EXPECT_NE(message.find("cavity"), std::string::npos) << message;
    EXPECT_NE(message.find("swirl source 5 "), std::string::npos) << message;
  }
}

TEST_F(RotatingHoleTest, AChokedHoleKeepsItsCoefficientWhateverLiesBehindIt) {
  // The exit of the coefficient iteration is taken at the exit static pressure ps2, but no lower
  // than where the hole chokes: the pressure crit·p1 at which its orifice law chokes (p1 = 3 bar
  // upstream) and the sonic pressure of its jet, p* = |m|·R·Ts*/(N·A·V*) with V*² = γ·R·Tr/(1 +
  // γ·R/(2·Cp)), Tr = T2 − W²/(2·Cp), Ts* = V*²/(γ·R), below which continuity at ps2 would make the
  // jet leave faster than sound. Modes 2 and 3 (U = 100 m/s, K = 0.5: S = 0.514, W = (S − 1)·U)
  // take the same N at every ps2 below the larger of the two: a flow of 0.01 kg/s, whose jet is
  // sonic below crit·p1, and one of 0.05 kg/s, more than N·A passes choked, whose sonic pressure
  // lies above it. At that pressure itself the N is the same.
  const double T2 = 400.0, A = 1e-4, U = 100.0, p1 = 3.0e5;
  const double crit = std::pow(2.0 / (kGamma + 1.0), kGamma / (kGamma - 1.0));
  const double W = (0.514 - 1.0) * U, Tr = T2 - W * W / (2.0 * kCp);
  const double Vs = std::sqrt(kGamma * kR * Tr / (1.0 + kGamma * kR / (2.0 * kCp)));
  const double Ts = Vs * Vs / (kGamma * kR);
  for (double mode : {2.0, 3.0}) {
    for (double m : {0.01, 0.05}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << m << " kg/s");
      double N[3] = {0.0, 0.0, 0.0};
      double incidence[3] = {0.0, 0.0, 0.0};
      double exitPressure = 0.0;
      for (int k = 0; k < 3; ++k) {
        ResetCaseState();
        UseGas();
        Settings.RotationalSpeed = {RpmFor(1000.0), 0.0, 0.0};
        const int id = BuildHole(mode, 0.5);
        Component& h = ComponentMap[id];
        h.MF = {-m, m, 0.0};
        h.TP[1] = 1.0e5;
        if (k == 2) exitPressure = std::max(crit * p1, m * kR * Ts / (std::min(1.0, N[0]) * A * Vs));
        h.SP[1] = k == 0 ? 1.0e4 : k == 1 ? 0.4e4 : exitPressure;
        BuildComponentEquation(id);
        N[k] = h.FH[0];
        incidence[k] = h.FH[1];
      }
      EXPECT_EQ(N[0], N[1]);
      EXPECT_EQ(incidence[0], incidence[1]);
      EXPECT_NEAR(N[2], N[0], 1e-3 * N[0]);
      EXPECT_GT(N[0], 0.1);
      EXPECT_LT(N[0], 1.0);
      if (m > 0.04) {
        EXPECT_GT(exitPressure, crit * p1);
      }
    }
  }
}

}  // namespace
