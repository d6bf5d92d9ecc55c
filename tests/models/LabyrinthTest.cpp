#include <cmath>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "TwoArmState.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

class LabyrinthTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
};

constexpr double kR = 287.0;
constexpr double kTu = 600.0;   // upstream total temperature (K)
constexpr double kPd = 1.5e5;   // downstream static pressure (Pa)

// Upstream total pressure at which Martin's law m² = X·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))) passes
// the flow m, by fixed point on Pu (the logarithm changes slowly with Pu).
double MartinUpstreamPressure(double X, double n, double m, double pd = kPd) {
  double Pu = 2.0 * pd;
  for (int i = 0; i < 200; ++i) Pu = std::sqrt(pd * pd + m * m * kR * kTu * (n - std::log(pd / Pu)) / X);
  return Pu;
}

// The seal's two sides at the flow m: `up` the upstream arm (flow entering, MF = −m), `down`
// the downstream arm (MF = +m) whose static pressure is kPd. Forward: arm 1 is `up`.
struct SealSides {
  ArmState up, down;
};
SealSides SidesFor(double X, double n, double m, double downTT = kTu, double pd = kPd) {
  SealSides s;
  s.up.TP = MartinUpstreamPressure(X, n, m, pd);
  s.up.SP = 0.97 * s.up.TP;
  s.up.TT = kTu;
  s.up.MF = -m;
  s.down.TP = 1.02 * pd;
  s.down.SP = pd;
  s.down.TT = downTT;
  s.down.MF = m;
  return s;
}

// Builds the seal in both directions and checks that the law holds in each, that the two
// directions mirror each other and that continuity and the upwinding follow.
void ExpectLawInBothDirections(int type, const std::vector<double>& F, const SealSides& s) {
  const int fwd = AddElement(type, F, s.up, s.down);
  const int rev = AddElement(type, F, s.down, s.up);
  BuildComponentEquation(fwd);
  BuildComponentEquation(rev);
  const Component& a = ComponentMap[fwd];
  const Component& b = ComponentMap[rev];
  const double m = s.down.MF;
  ExpectVanishes(a.f[0], m);
  ExpectVanishes(b.f[0], m);
  EXPECT_EQ(b.df[0], a.df[1]);
  EXPECT_EQ(b.df[1], a.df[0]);
  EXPECT_EQ(a.df[2], 1.0);
  EXPECT_EQ(b.df[2], -1.0);
  EXPECT_EQ(a.df[3], 0.0);
  EXPECT_GT(a.df[0], 0.0);
  EXPECT_LT(a.df[1], 0.0);
  ExpectContinuity(a);
  ExpectContinuity(b);
  EXPECT_EQ(a.TT[1], a.TT[0]);
  EXPECT_EQ(b.TT[0], b.TT[1]);
}

// Type 14: A, kind, n, pitch s, clearance c.
constexpr double kA = 2e-4, kPitch = 4e-3, kClearance = 0.3e-3;

TEST_F(LabyrinthTest, StraightSealFollowsMartinsLawForEveryCarryOverKind) {
  struct Row {
    double kind;
    double constant;  // carry-over constant, 0 for φ = 1
  };
  const Row rows[] = {{1.0, 1.176}, {2.0, 0.952}, {2.7, 0.952}, {3.0, 0.683}, {0.0, 0.0}, {4.0, 0.0}, {-1.0, 0.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    const double phi = row.constant == 0.0 ? 1.0 : row.constant * std::pow(kPitch / (10.0 * kClearance), -0.089);
    const double X = phi * phi * kA * kA;
    const double n = 5.0;  // given as 5.6: whole throttles only
    ExpectLawInBothDirections(14, {kA, row.kind, 5.6, kPitch, kClearance}, SidesFor(X, n, 0.02));
  }
}

TEST_F(LabyrinthTest, StraightSealKindTwoAndCorrelatedType133DifferOnlyInTheirConstant) {
  // Same geometry in the positions of each kind; off continuity (|m2| ≠ |m1|) to show which
  // flow each takes in the reverse direction.
  ArmState arm1{2.9e5, 2.8e5, 600.0, 0.0, 0.02, 0.0, 0.0, 0.0, 0.0};
  ArmState arm2{1.6e5, 1.5e5, 600.0, 0.0, -0.025, 0.0, 0.0, 0.0, 0.0};
  const int straight = AddElement(14, {kA, 2.0, 6.0, kPitch, kClearance}, arm1, arm2);
  const int correlated = AddElement(133, {kA, kClearance, 0.0, kPitch, 6.0, 0.0}, arm1, arm2);
  BuildComponentEquation(straight);
  BuildComponentEquation(correlated);
  const Component& s = ComponentMap[straight];
  const Component& c = ComponentMap[correlated];
  // Reverse flow: R0 = −m1 + X·(p2² − ps1²)/(D·|m|), |m| = |m1| for type 14, |m2| for type 133.
  const double ratio = (0.952 / 1.01864) * (0.952 / 1.01864) * (0.025 / 0.02);
  EXPECT_NEAR(s.df[0] / c.df[0], ratio, 1e-12 * ratio);
  EXPECT_NEAR(s.df[1] / c.df[1], ratio, 1e-12 * ratio);
  EXPECT_NEAR((s.f[0] - arm1.MF) / (c.f[0] - arm1.MF), ratio, 1e-12 * ratio);
  EXPECT_EQ(s.df[2], c.df[2]);
  for (double v : s.FH) EXPECT_EQ(v, 0.0);
  EXPECT_GT(c.FH[2], 0.0);
}

// Types 131 to 136: A, clearance c, tip width w, pitch s, teeth n, length L.
constexpr double kTipWidth = 0.5e-3;

double SealReynolds(double m, double T2) { return std::fmin(m / kA * 2.0 * kClearance / AirViscosity(T2), 20000.0); }

// Discharge coefficient: the three lines in ln Re at c/w = 0.22, 0.44, 0.83, joined by the
// parabola through them (Newton's divided differences).
double SealDischarge(double Re, double n, double x) {
  const double L = std::log(Re);
  double y[3] = {0.0, 0.0, 0.0};
  if (n == 2.0) {
    y[0] = 0.03433 * L + 0.3181;
    y[1] = 0.0501 * L + 0.1062;
    y[2] = 0.06312 * L - 0.0551;
  } else if (n > 2.0) {
    y[0] = 0.06349 * L + 0.1076;
    y[1] = 0.07213 * L + 0.00175;
    y[2] = 0.08097 * L - 0.1169;
  }
  const double d01 = (y[1] - y[0]) / 0.22, d12 = (y[2] - y[1]) / 0.39;
  const double d012 = (d12 - d01) / 0.61;
  return y[0] + (x - 0.22) * d01 + (x - 0.22) * (x - 0.44) * d012;
}

// Kinetic-energy carry-over factor of the discharge-coefficient seals, with the ratio c/s.
double SealCarryOver(double n, double cs) {
  const double k = n / (n - 1.0);
  return std::sqrt(k / (1.0 - cs / k / (0.02 + cs)));
}

TEST_F(LabyrinthTest, CorrelatedSealsFollowMartinsLawAndReportTheirHeatTransfer) {
  struct Row {
    int type;
    double teeth;
    double m;       // mass flow (kg/s): 0.01 gives Re near 1000, 0.5 one above the cap (at 20 bar downstream,
                    // where the seal passes it unchoked)
    double length;  // Feature[5]; 0 takes the pitch
  };
  const Row rows[] = {{131, 4.0, 0.01, 0.0},  {131, 4.0, 0.5, 0.0},   {133, 4.0, 0.5, 3e-3},
                      {135, 4.0, 0.01, 3e-3}, {135, 7.0, 0.5, 0.0},   {132, 2.0, 0.01, 0.0},
                      {132, 3.0, 0.01, 0.0},  {132, 3.0, 0.5, 2e-3},  {134, 4.0, 0.5, 3e-3},
                      {134, 2.0, 0.01, 0.0},  {136, 5.0, 0.01, 0.0},  {136, 2.0, 0.5, 3e-3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " n " << row.teeth << " m " << row.m);
    const double Re = SealReynolds(row.m, kTu);
    const bool even = row.type % 2 == 0;
    double phi, K, E = 0.0;
    if (!even) {
      phi = std::pow(kPitch / kClearance / 10.0, -0.089);
      K = row.type == 131 ? 1.176 : row.type == 133 ? 1.01864 : 0.683;
    } else {
      E = SealCarryOver(row.teeth, kClearance / kPitch);
      phi = SealDischarge(Re, row.teeth, kClearance / kTipWidth) * E;
      K = row.type == 132 ? 1.0 : row.type == 134 ? 0.85 : 0.61;
    }
    const double X = std::pow(phi * K * kA, 2.0);
    const std::vector<double> F = {kA, kClearance, kTipWidth, kPitch, row.teeth, row.length};
    ExpectLawInBothDirections(row.type, F, SidesFor(X, row.teeth, row.m, kTu, row.m > 0.1 ? 2e6 : kPd));

    const double L = row.length > 0.0 ? row.length : kPitch;
    const double Nu = row.type <= 134 ? 0.043 * std::pow(L / kClearance, -0.3) * std::pow(kPitch / kClearance, -0.2)
                                      : 0.135 * std::pow(L / kClearance, -0.15) * std::pow(kPitch / kClearance, -0.55);
    const double h = Nu * std::pow(Re, 0.8) * 0.025 / (2.0 * kClearance) / 1000.0;
    const Component& c = ComponentMap[ComponentMap.size() - 1];
    EXPECT_EQ(c.FH[0], 0.0);
    EXPECT_NEAR(c.FH[1], E, 1e-12 * E);
    EXPECT_NEAR(c.FH[2], h, 1e-10 * h);
    EXPECT_EQ(c.FH[3], 0.0);
  }
}

TEST_F(LabyrinthTest, ReynoldsNumberAboveTheCapGivesTheSameSeal) {
  const std::vector<double> F = {kA, kClearance, kTipWidth, kPitch, 3.0, 0.0};
  for (int type : {131, 132}) {
    SCOPED_TRACE(type);
    const SealSides s = SidesFor(1e-6, 3.0, 0.5);
    SealSides larger = s;
    larger.up.MF = -1.0;
    larger.down.MF = 1.0;
    const int a = AddElement(type, F, s.up, s.down);
    const int b = AddElement(type, F, larger.up, larger.down);
    BuildComponentEquation(a);
    BuildComponentEquation(b);
    EXPECT_EQ(ComponentMap[a].FH[2], ComponentMap[b].FH[2]);
    // Same X: only the held |m1| differs, so the pressure coefficients scale as 1/|m1|.
    EXPECT_NEAR(ComponentMap[a].df[0] / ComponentMap[b].df[0], 2.0, 1e-12);
  }
}

TEST_F(LabyrinthTest, FewerThanTwoTeethGiveNoDischargeAndNoFlow) {
  const int id = AddElement(132, {kA, kClearance, kTipWidth, kPitch, 1.5, 0.0},
                            ArmState{3e5, 2.9e5, kTu, 0.0, -0.02}, ArmState{1.6e5, kPd, kTu, 0.0, 0.02});
  BuildComponentEquation(id);
  const Component& c = ComponentMap[id];
  EXPECT_EQ(c.df[0], 0.0);
  EXPECT_EQ(c.df[1], 0.0);
  EXPECT_EQ(c.f[0], 0.02);  // R0 = m1: the seal passes no flow
  EXPECT_NEAR(c.FH[1], SealCarryOver(1.5, kClearance / kPitch), 1e-12);
}

TEST_F(LabyrinthTest, ClearanceRatioOnTheMiddleNodeTakesItsLine) {
  const double w = 0.0009765625;  // 2^-10 m, so that c/w is exactly 0.44
  const double clearance = 0.44 * w;
  const double m = 0.01;
  const double Re = std::fmin(m / kA * 2.0 * clearance / AirViscosity(kTu), 20000.0);
  const double Cd = 0.07213 * std::log(Re) + 0.00175;
  const double k = 3.0 / 2.0, cs = clearance / kPitch;
  const double E = std::sqrt(k / (1.0 - cs / k / (0.02 + cs)));
  const double X = std::pow(Cd * E * kA, 2.0);
  ExpectLawInBothDirections(132, {kA, clearance, w, kPitch, 3.0, 0.0}, SidesFor(X, 3.0, m));
}

TEST_F(LabyrinthTest, HigherPressureAtArmOneCarriesItsTemperatureWithoutRise) {
  for (int type : {14, 131, 136}) {
    SCOPED_TRACE(type);
    const int id = AddElement(type, {kA, kClearance, kTipWidth, kPitch, 4.0, 0.0},
                              ArmState{3e5, 2.9e5, 640.0, 0.0, -0.02}, ArmState{1.6e5, kPd, 410.0, 0.0, 0.02});
    BuildComponentEquation(id);
    EXPECT_EQ(ComponentMap[id].TT[0], 640.0);
    EXPECT_EQ(ComponentMap[id].TT[1], 640.0);
  }
}

// Martin's law with arm 2 upstream, the form its row takes at rest: m² = X·(p2² − ps1²)/(R·T2·
// (n − ln(ps1/p2))), the sign of p2 − ps1 (m1 > 0: gas leaving through arm 1).
double MartinFlowFromArmTwo(double X, double n, double p2, double ps1, double T2) {
  const double m = std::sqrt(X * std::fabs(p2 * p2 - ps1 * ps1) / (kR * T2 * (n - std::log(ps1 / p2))));
  return p2 > ps1 ? m : -m;
}

TEST_F(LabyrinthTest, AtRestTheNewtonStepGoesToMartinsFlow) {
  // At rest (no |m| to divide by) the seal's row is taken at the flow of Martin's law at the present
  // pressures (arm 2 upstream, as at zero flow): with the pressures held the step df[2]·Δm1 = f[0]
  // lands on it. With the higher pressure at arm 2 that is exactly Martin's flow from arm 2; with
  // it at arm 1 the flow runs from arm 1, within 0.5 % of Martin's flow from arm 1 for a 1 %
  // difference. The discharge-coefficient seals take Cd at the Reynolds number of their flow at
  // rest with Cd = 1. Equal pressures hold the row with finite coefficients.
  const double T = 600.0, p1 = 2.0e5, n = 4.0;
  const double phiOdd = std::pow(kPitch / kClearance / 10.0, -0.089);
  const double phiKindOne = 1.176 * std::pow(kPitch / (10.0 * kClearance), -0.089);
  const double E = SealCarryOver(n, kClearance / kPitch);
  // Seal 132 (K = 1) takes X = (Cd·E·A)² with Cd at the Reynolds number of its flow with Cd = 1.
  const auto RestX = [&](double p2) {
    const double flow = std::fabs(MartinFlowFromArmTwo(std::pow(E * kA, 2.0), n, p2, p1, T));
    return std::pow(SealDischarge(SealReynolds(flow, T), n, kClearance / kTipWidth) * E * kA, 2.0);
  };
  struct Row {
    int type;
    std::vector<double> F;
    double X;  // 0: the discharge-coefficient seal 132, RestX
  };
  const Row rows[] = {
      {14, {kA, 1.0, n, kPitch, kClearance}, std::pow(phiKindOne * kA, 2.0)},
      {131, {kA, kClearance, kTipWidth, kPitch, n, 0.0}, std::pow(phiOdd * 1.176 * kA, 2.0)},
      {133, {kA, kClearance, kTipWidth, kPitch, n, 0.0}, std::pow(phiOdd * 1.01864 * kA, 2.0)},
      {135, {kA, kClearance, kTipWidth, kPitch, n, 0.0}, std::pow(phiOdd * 0.683 * kA, 2.0)},
      {132, {kA, kClearance, kTipWidth, kPitch, n, 0.0}, 0.0},
  };
  for (const Row& row : rows) {
    for (const double p2 : {1.01 * p1, p1 / 1.01, p1}) {
      SCOPED_TRACE(::testing::Message() << row.type << " p2 " << p2);
      const double X = row.X > 0.0 ? row.X : RestX(p2);
      const int id = AddElement(row.type, row.F, ArmState{p1, p1, T, T, 0.0}, ArmState{p2, p2, T, T, 0.0});
      BuildComponentEquation(id);
      const Component& c = ComponentMap[id];
      ASSERT_EQ(c.df[2], -1.0);
      ASSERT_EQ(c.df[3], 0.0);
      EXPECT_TRUE(std::isfinite(c.df[0]) && std::isfinite(c.df[1]) && c.df[1] > 0.0) << c.df[0] << " " << c.df[1];
      const double step = c.f[0] / c.df[2];
      if (p2 == p1) {
        EXPECT_EQ(c.f[0], 0.0);
      } else if (p2 > p1) {
        const double m = MartinFlowFromArmTwo(X, n, p2, p1, T);
        EXPECT_NEAR(step, m, 1e-12 * m);
      } else {
        const double m = std::sqrt(X * (p1 * p1 - p2 * p2) / (kR * T * (n - std::log(p2 / p1))));
        EXPECT_NEAR(step, -m, 5e-3 * m);
      }
      ExpectContinuity(c);
    }
  }
}

TEST_F(LabyrinthTest, SwirlFollowsTheFlowWhenSolved) {
  Case.SolveSwirl = true;
  const int id = AddElement(14, {kA, 1.0, 4.0, kPitch, kClearance}, ArmState{1.6e5, kPd, kTu, 0.0, 0.02},
                            ArmState{3e5, 2.9e5, kTu, 0.0, -0.02});
  ComponentMap[id].SW = {0.1, 0.6, 0.0};
  BuildComponentEquation(id);
  EXPECT_EQ(ComponentMap[id].SW[0], 0.6);
  EXPECT_EQ(ComponentMap[id].SW[1], 0.6);
}

// Martin's flow function f(r) = (1 − r²)/(n − ln r) of r = pd/Pu: m = Pu·sqrt(X·f/(R·Tu)).
double MartinFunction(double r, double n) { return (1.0 - r * r) / (n - std::log(r)); }

// The largest value of Martin's flow function and the ratio it takes it at, from a scan of 2e5
// ratios over (0, 1).
struct MartinPeak {
  double ratio = 0.0, function = 0.0;
};
MartinPeak ScanMartinPeak(double n) {
  MartinPeak peak;
  constexpr int kSteps = 200000;
  for (int i = 1; i < kSteps; ++i) {
    const double r = static_cast<double>(i) / kSteps;
    if (MartinFunction(r, n) > peak.function) peak = {r, MartinFunction(r, n)};
  }
  return peak;
}

// The choked constant of air, K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))): sonic flow K*·A·Pu/sqrt(Tu).
double SonicConstant() { return std::sqrt(1.4 / kR * std::pow(2.0 / 2.4, 2.4 / 0.4)); }

// A seal between Pu (arm `upstream`) and a downstream arm at the static pressure r·Pu, passing m.
int SealAt(int type, const std::vector<double>& F, bool arm1Upstream, double Pu, double r, double m) {
  const ArmState up{Pu, 0.97 * Pu, kTu, 0.0, -m};
  const ArmState down{1.02 * r * Pu, r * Pu, kTu, 0.0, m};
  return arm1Upstream ? AddElement(type, F, up, down) : AddElement(type, F, down, up);
}

TEST_F(LabyrinthTest, BelowThePeakOfMartinsFormulaTheSealKeepsItsLargestFlow) {
  // Martin's flow from (Pu, Tu) is largest at the ratio r* of pd/Pu where its last throttle
  // chokes; below it the seal keeps that flow, m* = Pu·sqrt(X·f(r*)/(R·Tu)), with no term in its
  // downstream pressure, in both directions. Above r* it is Martin's law, and passes less. The
  // peak is scanned here; the correlated seal 134 runs above its Reynolds cap, where X is fixed.
  const double Pu = 4e6;
  const double phiKind1 = 1.176 * std::pow(kPitch / (10.0 * kClearance), -0.089);
  const double phiOdd = std::pow(kPitch / kClearance / 10.0, -0.089);
  struct Row {
    int type;
    std::vector<double> F;
    double n, X;
  };
  const double E = SealCarryOver(4.0, kClearance / kPitch);
  const Row rows[] = {
      {14, {kA, 1.0, 2.0, kPitch, kClearance}, 2.0, std::pow(phiKind1 * kA, 2.0)},
      {14, {kA, 1.0, 4.0, kPitch, kClearance}, 4.0, std::pow(phiKind1 * kA, 2.0)},
      {14, {kA, 0.0, 8.0, kPitch, kClearance}, 8.0, kA * kA},
      {131, {kA, kClearance, kTipWidth, kPitch, 4.0, 0.0}, 4.0, std::pow(phiOdd * 1.176 * kA, 2.0)},
      {135, {kA, kClearance, kTipWidth, kPitch, 6.0, 0.0}, 6.0, std::pow(phiOdd * 0.683 * kA, 2.0)},
      {134, {kA, kClearance, kTipWidth, kPitch, 4.0, 0.0}, 4.0,
       std::pow(SealDischarge(20000.0, 4.0, kClearance / kTipWidth) * E * 0.85 * kA, 2.0)},
  };
  for (const Row& row : rows) {
    const MartinPeak peak = ScanMartinPeak(row.n);
    const double chokedFlow = Pu * std::sqrt(row.X * peak.function / (kR * kTu));
    ASSERT_LT(chokedFlow, SonicConstant() * kA * Pu / std::sqrt(kTu));
    for (const double r : {0.02, 0.5 * peak.ratio, 0.98 * peak.ratio}) {
      for (const bool arm1Upstream : {true, false}) {
        SCOPED_TRACE(::testing::Message() << row.type << " n " << row.n << " pd/Pu " << r
                                          << (arm1Upstream ? " from arm 1" : " from arm 2"));
        const Component& c = ComponentMap[SealAt(row.type, row.F, arm1Upstream, Pu, r, chokedFlow)];
        BuildComponentEquation(c.Id);
        ExpectVanishes(c.f[0], chokedFlow);
        EXPECT_NEAR(c.df[arm1Upstream ? 0 : 1], chokedFlow / Pu, 1e-9 * chokedFlow / Pu);
        EXPECT_EQ(c.df[arm1Upstream ? 1 : 0], 0.0);
        EXPECT_EQ(c.df[2], arm1Upstream ? 1.0 : -1.0);
        ExpectContinuity(c);
      }
    }
    // Just above the peak: Martin's law, which passes less.
    const double r = 1.02 * peak.ratio;
    const double m = Pu * std::sqrt(row.X * MartinFunction(r, row.n) / (kR * kTu));
    EXPECT_LT(m, chokedFlow);
    const Component& c = ComponentMap[SealAt(row.type, row.F, true, Pu, r, m)];
    BuildComponentEquation(c.Id);
    ExpectVanishes(c.f[0], m);
    EXPECT_LT(c.df[1], 0.0);
  }
}

TEST_F(LabyrinthTest, APeakAboveTheSonicFlowOfItsAreaChokesTheSealAtThatFlow) {
  // A kind-1 seal of pitch 2c (φ = 1.176·0.2^−0.089 = 1.357, φ² = 1.84 below its 2 throttles):
  // Martin's peak passes more than the sonic flow K*·A·Pu/sqrt(Tu) of the seal's area, so the seal
  // chokes where Martin's flow first reaches that flow, at a ratio r_c above r*, and keeps it at
  // every lower ratio.
  const double pitch = 2.0 * kClearance, n = 2.0, Pu = 4e6;
  const std::vector<double> F = {kA, 1.0, n, pitch, kClearance};
  const double X = std::pow(1.176 * std::pow(pitch / (10.0 * kClearance), -0.089) * kA, 2.0);
  const double sonic = SonicConstant() * kA * Pu / std::sqrt(kTu);
  const auto Martin = [&](double r) { return Pu * std::sqrt(X * MartinFunction(r, n) / (kR * kTu)); };
  const MartinPeak peak = ScanMartinPeak(n);
  ASSERT_GT(Martin(peak.ratio), sonic);
  double rc = peak.ratio;
  while (Martin(rc + 1e-6) >= sonic) rc += 1e-6;
  for (const double r : {0.5 * peak.ratio, peak.ratio, 0.5 * (peak.ratio + rc), rc - 1e-5}) {
    SCOPED_TRACE(::testing::Message() << "pd/Pu " << r);
    const Component& c = ComponentMap[SealAt(14, F, true, Pu, r, sonic)];
    BuildComponentEquation(c.Id);
    ExpectVanishes(c.f[0], sonic);
    EXPECT_EQ(c.df[1], 0.0);
  }
  const double r = rc + 1e-3;
  const Component& c = ComponentMap[SealAt(14, F, true, Pu, r, Martin(r))];
  BuildComponentEquation(c.Id);
  ExpectVanishes(c.f[0], sonic);
  EXPECT_LT(c.df[1], 0.0);
}

TEST_F(LabyrinthTest, AChokedSealLeavesItsLawAtTheChokePointForANodeWithoutAnotherRow) {
  // Where its downstream pressure stands in no other row, the assembly takes the seal's law at its
  // choke point, the coefficients held there: R0 = m1 + v·(Pu² − (σ·p_down)²), v = X/(R·Tu·
  // (n − ln r*)·m*), σ = ps_down/p_down, which passes m* at σ·p_down = r*·Pu and less above (to
  // the resolution of the scanned r*).
  const double Pu = 4e6, n = 4.0;
  const std::vector<double> F = {kA, 1.0, n, kPitch, kClearance};
  const double X = std::pow(1.176 * std::pow(kPitch / (10.0 * kClearance), -0.089) * kA, 2.0);
  const MartinPeak peak = ScanMartinPeak(n);
  const double chokedFlow = Pu * std::sqrt(X * peak.function / (kR * kTu));
  Component& c = ComponentMap[SealAt(14, F, true, Pu, 0.5 * peak.ratio, 0.8 * chokedFlow)];
  BuildComponentEquation(c.Id);
  EXPECT_EQ(c.df[1], 0.0);
  ASSERT_TRUE(TakeChokePointRow(c, c.ArmNodeIds[1]));
  const double v = X / (kR * kTu * (n - std::log(peak.ratio)) * chokedFlow);
  const double sigma = 1.0 / 1.02, pDown = c.TP[1];
  const double R0 = c.MF[0] + v * (Pu * Pu - sigma * sigma * pDown * pDown);
  EXPECT_NEAR(c.f[0], -R0, 2e-5 * chokedFlow);
  EXPECT_NEAR(c.df[0], v * Pu, 2e-5 * v * Pu);
  EXPECT_NEAR(c.df[1], -v * sigma * sigma * pDown, 2e-5 * v * sigma * sigma * pDown);
  EXPECT_EQ(c.df[2], 1.0);
  // Its upstream node is no node of the choke point.
  EXPECT_FALSE(TakeChokePointRow(c, c.ArmNodeIds[0]));
}

TEST_F(LabyrinthTest, AFlowTakenAgainstALargePressureRatioIsDrivenBack) {
  // One throttle (kind 3, φ = 0.683·((s/10)/c)^−0.089): a flow taken from arm 2 (m1 > 0) while arm
  // 1 stands five times higher would make n − ln(pd/Pu) = 1 − ln 5 negative and Martin's law carry
  // it on. At least one throttle's head is lost: the step at the present pressures turns the flow
  // toward the lower pressure, in either direction.
  const std::vector<double> F = {kA, 3.0, 1.0, kPitch, kClearance};
  for (const bool fromArm2 : {true, false}) {
    SCOPED_TRACE(fromArm2 ? "taken from arm 2" : "taken from arm 1");
    const ArmState high{5.0e5, 4.9e5, kTu, 0.0, fromArm2 ? 0.02 : -0.02};
    const ArmState low{1.0e5, 0.98e5, kTu, 0.0, fromArm2 ? -0.02 : 0.02};
    const int id = fromArm2 ? AddElement(14, F, high, low) : AddElement(14, F, low, high);
    const Component& c = ComponentMap[id];
    BuildComponentEquation(id);
    const double stepped = c.MF[0] + c.f[0] / c.df[2];
    EXPECT_TRUE(fromArm2 ? stepped < 0.0 : stepped > 0.0) << stepped;
  }
}

TEST_F(LabyrinthTest, SealsWhoseFactorIsNotBelowTheirThrottlesAreRefusedWhenRead) {
  // φ² ≥ n (type 14), (φ·K)² ≥ n (131 to 136; Cd·E at the Reynolds cap for the even codes), or an
  // even code below 2 teeth: Martin's law on the static pressure at the seal's own area has no
  // single solution there. The message names the component, its factor and its throttles.
  struct Row {
    int type;
    std::vector<double> F;
    bool refused;
    const char* words;
  };
  const Row rows[] = {
      {14, {kA, 0.0, 1.0, kPitch, kClearance}, true, "phi = 1 squared (1) is not below its number of throttles n = 1"},
      {14, {kA, 1.0, 1.0, kPitch, kClearance}, true, "throttles n = 1"},
      {14, {kA, 1.0, 1.9, kPitch, kClearance}, true, "throttles n = 1"},
      {14, {kA, 2.0, 1.0, 1e-3, kClearance}, true, "throttles n = 1"},  // φ = 0.952·(1/3)^−0.089 = 1.05
      {14, {kA, 0.0, 0.0, kPitch, kClearance}, true, "n = 0"},
      {14, {kA, 1.0, 2.0, kPitch, kClearance}, false, ""},
      {14, {kA, 2.0, 1.0, kPitch, kClearance}, false, ""},
      {14, {kA, 3.0, 1.0, kPitch, kClearance}, false, ""},
      {131, {kA, kClearance, kTipWidth, kPitch, 1.0, 0.0}, true, "its factor phi*K = "},
      {133, {kA, 5e-4, kTipWidth, 5e-3, 1.0, 0.0}, true, "teeth n = 1"},  // φ·K = 1.01864
      {133, {kA, kClearance, kTipWidth, kPitch, 1.0, 0.0}, false, ""},    // φ·K = 0.993
      {135, {kA, kClearance, kTipWidth, kPitch, 1.0, 0.0}, false, ""},
      {131, {kA, kClearance, kTipWidth, kPitch, 2.0, 0.0}, false, ""},
      {132, {kA, kClearance, kTipWidth, kPitch, 1.5, 0.0}, true, "teeth n = 1.5 is below 2"},
      {136, {kA, kClearance, kTipWidth, kPitch, 1.0, 0.0}, true, "is below 2"},
      {132, {kA, 5e-4, 3e-4, 5e-3, 2.0, 0.0}, true, "Cd*E*K (Cd at Re = 20000)"},
      {134, {kA, 5e-4, 3e-4, 5e-3, 2.0, 0.0}, false, ""},
      {132, {kA, kClearance, kTipWidth, kPitch, 4.0, 0.0}, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " n " << row.F[row.type == 14 ? 2 : 4]);
    ResetCaseState();
    UseGas();
    const int id = AddElement(row.type, row.F, ArmState{}, ArmState{});
    const Refusal r = RefusalAfterReading(ComponentMap[id]);
    EXPECT_EQ(r.refused, row.refused) << r.message;
    if (!r.refused) continue;
    EXPECT_TRUE(r.namesComponent) << r.message;
    EXPECT_NE(r.message.find(row.words), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("orifice (type 13)"), std::string::npos) << r.message;
  }
}

}  // namespace
