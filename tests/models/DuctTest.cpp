#include <array>
#include <cmath>
#include <vector>

#include "NetworkBuilder.h"
#include "TwoArmState.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

class DuctTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    Settings.RotationalSpeed = {6000.0, 12000.0, 3000.0};
  }
};

constexpr double kPi = 3.141592653589793;
constexpr double kR = 287.0, kCp = 1004.5, kPr = 0.7, kK = 0.025;  // the test gas

// Powers of two, so that Re = |m|/Am·Dh/μ = |m|·2^20 is exact and the regime limits are hit.
constexpr double kArea = 1.0 / 4096.0;        // m²
constexpr double kDh = 1.0 / 128.0;           // m
constexpr double kViscosity = 1.0 / 32768.0;  // Pa s
constexpr double kLength = 0.5;               // m
double FlowForReynolds(double Re) { return Re / 1048576.0; }

// The arm states: the gas enters at kTin; every arm moves at kSpeed with its static temperature
// kDynamic below its total temperature, so that the adiabatic wall temperature of the gas that
// leaves lies a fixed δ below its total temperature. Arm 2's pressures are kP2 and kPs2.
constexpr double kTin = 470.0, kSpeed = 150.0, kDynamic = 10.0;
constexpr double kP2 = 2.0e5, kPs2 = 1.9e5;
ArmState Arm(double TP, double SP, double TT, double m) {
  return ArmState{TP, SP, TT, TT - kDynamic, m, 0.0, kViscosity, kSpeed, 0.0};
}

// Parameters: geometry, ribs (e, pitch, W/H), radii and speed index, then two walls
// (a, Tw, thickness, conductivity, perimeter).
struct Walls {
  double Tw1 = 0.0, P1 = 0.0, Tw2 = 0.0, P2 = 0.0;
};
std::vector<double> DuctFeatures(double e, double pitch, double WH, double r1, double r2, double index, Walls w = {}) {
  std::vector<double> F(22, 0.0);
  F[0] = kArea;
  F[1] = kArea;
  F[2] = kDh;
  F[3] = kLength;
  F[5] = e;
  F[6] = pitch;
  F[7] = WH;
  F[8] = r1;
  F[9] = r2;
  F[10] = index;
  F[11] = 1000.0, F[12] = w.Tw1, F[13] = 0.002, F[14] = 20.0, F[15] = w.P1;
  F[17] = 500.0, F[18] = w.Tw2, F[19] = 0.004, F[20] = 15.0, F[21] = w.P2;
  return F;
}

// Conductance of the heated wall whose parameters start at `first` (W/K): outer film, wall and
// inner film in series over the area P·L.
double WallConductanceOf(const std::vector<double>& F, int first, double h) {
  return F[first + 4] * kLength / (1.0 / (F[first] * F[first + 3]) + F[first + 2] / F[first + 3] + 1.0 / h);
}

// The duct's laws written from their textbook forms.
struct DuctLaw {
  double fanning = 0.0;  // friction factor used
  double h = 0.0;        // heat-transfer coefficient (W/(m² K)), 0 without heated wall
  double work = 0.0;     // rotor work ω²(r2² − r1²)/2 per unit mass (J/kg)
  double rise = 0.0;     // total-temperature change from the gas that enters to the gas that leaves (K)
};

DuctLaw ExpectedDuct(int type, const std::vector<double>& F, double Re, double rpm) {
  DuctLaw law;
  // Fanning friction: Hagen-Poiseuille, the transition line, Blasius.
  const double fs = Re <= 2300.0 ? 16.0 / Re : Re <= 3000.0 ? (std::log(Re) - 7.271) / 67.5144 : 0.0791 * std::pow(Re, -0.25);
  law.fanning = fs;
  const bool rough = type == 102 || type == 105 || type == 108;
  const double e = F[5], pe = F[6] / F[5], WH = F[7];
  const double Rr = 3.09 * std::pow(pe / 10.0, 0.35);
  const double fr = 2.0 / std::pow(2.5 * std::log(F[2] / (2.0 * e)) - 2.5 * std::log(2.0 * WH / (1.0 + WH)) + Rr - 2.5, 2.0);
  if (rough) law.fanning = (fs + WH * fr) / (1.0 + WH);

  // Rotation: ω²(r2² − r1²)/2 per unit mass, as a pressure and as a temperature rise.
  const double w = type == 101 ? 0.0 : 2.0 * kPi * rpm / 60.0;
  law.work = w * w * (F[9] * F[9] - F[8] * F[8]) / 2.0;
  double heat = 0.0;
  if (type >= 104 && type <= 108) {
    const double turbulent = 0.023 * kK / kDh * std::pow(Re, 0.8) * std::pow(kPr, 0.333);
    const double laminar = 4.226 * kK / kDh * std::pow(Re, 0.01) * std::pow(kPr, 0.333);
    double h = Re <= 2300.0 ? laminar
               : Re >= 7000.0
                   ? turbulent
                   : laminar + (turbulent - laminar) * (1.0 - std::exp(-2.951 * (Re - 2300.0) / 4700.0)) /
                                   (1.0 - std::exp(-2.951));
    h *= 1.0 + 1.4 * kDh / kLength;
    if (type == 105 || type == 108) {
      const double ePlus = e / kDh * Re * std::sqrt(fr / 2.0);
      double g = 2.24 * std::pow(WH, 0.1) * std::pow(ePlus, 0.35);
      if (WH == 1.0) g *= std::pow(3.09, 0.35) * std::pow(pe / 10.0, 0.1);
      const double stSmooth = (h * kDh / kK) / (Re * kPr);
      const double stRough = (fr / 2.0) / (1.0 + std::sqrt(fr / 2.0) * (g - Rr));
      h = (stSmooth + WH * stRough) / (1.0 + WH) * Re * kPr * kK / kDh;
    }
    if (type != 106) {
      // The walls give Σ UA·(Tw − Taw) to the gas, Taw = Tout − δ the adiabatic wall temperature of
      // the gas that leaves, δ = kDynamic − r·V²/(2·Cp); with Tout = Tin + work/Cp + q the heat
      // balance m·Cp·q = Σ UA·(Tw − Tin − work/Cp − q + δ) is linear in q.
      law.h = h;
      const double recovery = Re <= 2300.0 ? std::sqrt(kPr) : std::pow(kPr, 0.333);
      const double delta = kDynamic - recovery * kSpeed * kSpeed / (2.0 * kCp);
      const double Tref = kTin + law.work / kCp - delta;
      const bool twoWalls = type == 107 || type == 108;
      const double UA1 = WallConductanceOf(F, 11, h), UA2 = twoWalls ? WallConductanceOf(F, 17, h) : 0.0;
      heat = (UA1 * (F[12] - Tref) + UA2 * (F[18] - Tref)) / (UA1 + UA2 + FlowForReynolds(Re) * kCp);
    }
  }
  law.rise = law.work / kCp + std::fmin(heat, 50.0);
  return law;
}

// Builds the duct with the flow from arm 1 to arm 2 and back, at the state the duct's laws give:
// the gas enters at kTin and leaves with the change law.rise, and p1 is set so that the momentum
// law p2 − p1 = ±loss + pumping holds; the centrifugal pumping takes the gas that leaves, the loss
// arm 2's state. Checks both directions.
void ExpectDuctLaw(int type, const std::vector<double>& F, double Re, double rpm) {
  const DuctLaw law = ExpectedDuct(type, F, Re, rpm);
  const double m = FlowForReynolds(Re);
  const double Tout = kTin + law.rise;
  for (double m1 : {-m, m}) {
    const bool forward = m1 < 0.0;
    SCOPED_TRACE(forward ? "forward" : "reverse");
    const double T2 = forward ? Tout : kTin;
    const double pumping = law.work / kR * kP2 / (Tout - kDynamic);
    // Dynamic head of arm 2 times pt/ps, times the friction and heating loss factors.
    const double rho2 = kPs2 / (kR * (T2 - kDynamic));
    const double V = m / (rho2 * kArea);
    const double loss = 0.5 * rho2 * V * V * kP2 / kPs2 * (4.0 * law.fanning * kLength / kDh + law.rise / T2);
    const double p1 = kP2 - pumping + (forward ? loss : -loss);
    const int id = AddElement(type, F, Arm(p1, p1 - 1.0e4, forward ? kTin : Tout, m1), Arm(kP2, kPs2, T2, -m1));
    BuildComponentEquation(id);
    const Component& c = ComponentMap[id];
    ExpectVanishes(c.f[0], loss + std::fabs(pumping) + 1.0, 1e-9);
    EXPECT_EQ(c.df[0], -1.0);
    EXPECT_EQ(c.df[1], 1.0);
    EXPECT_NEAR(c.df[2] * m1, forward ? loss : -loss, 1e-9 * loss);  // cm < 0 opposes the flow
    EXPECT_EQ(c.df[3], 0.0);
    ExpectContinuity(c);
    EXPECT_NEAR(c.FH[0], law.fanning, 1e-13 * law.fanning);
    EXPECT_NEAR(c.FH[1], law.h / 1000.0, 1e-12 * law.h);
    EXPECT_EQ(c.FH[2], 0.0);
    EXPECT_EQ(c.FH[3], 0.0);
    // The gas that leaves keeps the temperature of the state; the one that enters is unchanged.
    EXPECT_NEAR(c.TT[forward ? 1 : 0], Tout, 1e-9 * Tout);
    EXPECT_EQ(c.TT[forward ? 0 : 1], kTin);
  }
}

TEST_F(DuctTest, SmoothDuctFollowsTheFanningFrictionLawInEveryRegime) {
  // Type 101 ignores the speed index it is given.
  const std::vector<double> F = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 1.0);
  for (double Re : {1000.0, 2300.0, 2600.0, 3000.0, 3500.0, 50000.0}) {
    SCOPED_TRACE(Re);
    ExpectDuctLaw(101, F, Re, 0.0);
  }
  // The limits belong to the lower regime.
  const int at2300 = AddElement(101, F, Arm(2.1e5, 2.0e5, kTin, -FlowForReynolds(2300.0)), Arm(kP2, kPs2, kTin, 0.0));
  const int at3000 = AddElement(101, F, Arm(2.1e5, 2.0e5, kTin, -FlowForReynolds(3000.0)), Arm(kP2, kPs2, kTin, 0.0));
  BuildComponentEquation(at2300);
  BuildComponentEquation(at3000);
  EXPECT_EQ(ComponentMap[at2300].FH[0], 16.0 / 2300.0);
  EXPECT_EQ(ComponentMap[at3000].FH[0], (std::log(3000.0) - 7.271) / 67.5144);
}

TEST_F(DuctTest, RotatingDuctAddsThePumpingRiseInBothDirections) {
  struct Row {
    int type;
    double index, rpm, r1, r2;
  };
  const Row rows[] = {{103, 1.0, 6000.0, 0.1, 0.3}, {103, 2.0, 12000.0, 0.3, 0.1}, {106, 2.9, 12000.0, 0.1, 0.3},
                      {109, 3.0, 3000.0, 0.2, 0.25}, {103, 0.0, 0.0, 0.1, 0.3},   {103, 7.0, 0.0, 0.1, 0.3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " index " << row.index);
    ExpectDuctLaw(row.type, DuctFeatures(0.0, 0.0, 0.0, row.r1, row.r2, row.index), 20000.0, row.rpm);
  }
}

TEST_F(DuctTest, RotatingKindsWithoutWallsAgreeAndWithoutSpeedMatchThePlainDuct) {
  const std::vector<double> spinning = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 1.0, Walls{900.0, 0.05, 900.0, 0.05});
  const std::vector<double> still = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 0.0);
  const ArmState arm1 = Arm(2.3e5, 2.2e5, kTin, -0.02);
  auto run = [&](int type, const std::vector<double>& F) {
    const int id = AddElement(type, F, arm1, Arm(kP2, kPs2, 490.0, 0.02));
    BuildComponentEquation(id);
    return ComponentMap[id];
  };
  const Component a = run(103, spinning), b = run(106, spinning), c = run(109, spinning);
  for (const Component* other : {&b, &c}) {
    EXPECT_EQ(other->f, a.f);
    EXPECT_EQ(other->df, a.df);
    EXPECT_EQ(other->TT, a.TT);
    EXPECT_EQ(other->FH, a.FH);
  }
  EXPECT_GT(a.TT[1], kTin);
  const Component plain = run(101, still), stillRotating = run(103, still);
  EXPECT_EQ(plain.f, stillRotating.f);
  EXPECT_EQ(plain.df, stillRotating.df);
  EXPECT_EQ(plain.TT, stillRotating.TT);
  EXPECT_EQ(plain.FH, stillRotating.FH);
}

TEST_F(DuctTest, RibRoughenedWallsBlendTheRoughFrictionFactor) {
  for (double WH : {1.0, 1.5, 0.5}) {
    SCOPED_TRACE(WH);
    const std::vector<double> F = DuctFeatures(0.4e-3, 4e-3, WH, 0.1, 0.3, 1.0);
    ExpectDuctLaw(102, F, 20000.0, 6000.0);
    ExpectDuctLaw(103, F, 20000.0, 6000.0);
    EXPECT_GT(ComponentMap[ComponentMap.size() - 3].FH[0], 1.5 * ComponentMap[ComponentMap.size() - 1].FH[0]);
  }
}

TEST_F(DuctTest, HeatedWallsAddTheirPickUpCappedAtFiftyKelvin) {
  struct Row {
    int type;
    double Re;
    Walls walls;
    double index, rpm;
  };
  const Row rows[] = {
      {104, 50000.0, {650.0, 0.06}, 0.0, 0.0},              // moderate heating, turbulent
      {104, 50000.0, {1500.0, 0.06}, 0.0, 0.0},             // hot wall: capped at 50 K
      {104, 50000.0, {150.0, 0.06}, 0.0, 0.0},              // cold wall: cooling is not capped
      {104, 50000.0, {1500.0, 0.06}, 1.0, 6000.0},          // capped heating plus the pumping rise
      {104, 1000.0, {520.0, 0.01}, 0.0, 0.0},               // laminar, recovery sqrt(Pr)
      {104, 2300.0, {520.0, 0.01}, 0.0, 0.0},               // laminar limit
      {104, 4000.0, {560.0, 0.02}, 0.0, 0.0},               // blended coefficient
      {104, 7000.0, {560.0, 0.02}, 0.0, 0.0},               // turbulent limit
      {107, 50000.0, {600.0, 0.03, 400.0, 0.02}, 1.0, 6000.0},  // two walls
      {106, 50000.0, {1500.0, 0.06, 1500.0, 0.06}, 1.0, 6000.0},  // no wall applied
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " Re " << row.Re << " Tw " << row.walls.Tw1);
    ExpectDuctLaw(row.type, DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, row.index, row.walls), row.Re, row.rpm);
  }
}

TEST_F(DuctTest, HeatPickUpLimitsActOnTheDownstreamTemperature) {
  const double m = FlowForReynolds(50000.0);
  auto riseWith = [&](double Tw) {
    const int id = AddElement(104, DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 0.0, Walls{Tw, 0.06}),
                              Arm(2.1e5, 2.0e5, kTin, -m), Arm(kP2, kPs2, 490.0, m));
    BuildComponentEquation(id);
    return ComponentMap[id].TT[1] - kTin;
  };
  EXPECT_EQ(riseWith(1500.0), 50.0);
  EXPECT_EQ(riseWith(5000.0), 50.0);
  EXPECT_LT(riseWith(150.0), -50.0);
  EXPECT_LT(riseWith(20.0), riseWith(150.0));
}

TEST_F(DuctTest, RoughHeatedWallsBlendTheStantonNumbers) {
  for (int type : {105, 108}) {
    for (double WH : {1.0, 1.5}) {
      SCOPED_TRACE(::testing::Message() << type << " W/H " << WH);
      const std::vector<double> F = DuctFeatures(0.4e-3, 4e-3, WH, 0.1, 0.3, 1.0, Walls{600.0, 0.03, 550.0, 0.02});
      ExpectDuctLaw(type, F, 30000.0, 6000.0);
    }
  }
}

// The duct carrying m1 between arms at rest (no dynamic temperature), the gas entering at Tin and
// p1 = p2 = kP2, after the pass that follows the one where its leaving arm took the gas of the
// element: the state a run reaches at this flow.
const Component& DuctAtRest(int type, const std::vector<double>& F, double m1, double Tin) {
  const ArmState rest{kP2, kP2, Tin, Tin, 0.0, 0.0, kViscosity, 0.0, 0.0};
  ArmState arm1 = rest, arm2 = rest;
  arm1.MF = m1;
  arm2.MF = -m1;
  const int id = AddElement(type, F, arm1, arm2);
  Component& c = ComponentMap[id];
  BuildComponentEquation(id);
  const int out = m1 < 0.0 ? 1 : 0;
  c.ST[out] = c.TT[out];
  BuildComponentEquation(id);
  return c;
}

TEST_F(DuctTest, HeatedWallsTakeTheGasTowardsTheirTemperatureAndNeverPastIt) {
  // However small the flow and whichever way it runs, the gas that leaves lies between the gas
  // that enters and the walls; as the flow vanishes it takes the walls' temperature (the 50 K cap
  // aside).
  struct Row {
    int type;
    Walls walls;
    double lo, hi;  // the range of the gas that leaves (K)
  };
  const Row rows[] = {
      {104, {300.0, 0.06}, 300.0, kTin},                 // cooled
      {104, {490.0, 0.06}, kTin, 490.0},                 // heated within the cap
      {105, {1200.0, 0.06}, kTin, kTin + 50.0},          // heated up to the cap
      {107, {300.0, 0.03, 420.0, 0.02}, 300.0, kTin},    // two cooled walls
      {108, {350.0, 0.03, 500.0, 0.02}, 350.0, 500.0},   // one cools, one heats
  };
  for (const Row& row : rows) {
    const std::vector<double> F = DuctFeatures(0.4e-3, 4e-3, 1.5, 0.1, 0.3, 0.0, row.walls);
    for (double Re : {1e-4, 1.0, 100.0, 2300.0, 50000.0}) {
      for (double sign : {-1.0, 1.0}) {
        SCOPED_TRACE(::testing::Message() << row.type << " Tw " << row.walls.Tw1 << " Re " << Re << " m1 sign " << sign);
        const Component& c = DuctAtRest(row.type, F, sign * FlowForReynolds(Re), kTin);
        const double Tout = c.TT[sign < 0.0 ? 1 : 0];
        ASSERT_TRUE(std::isfinite(Tout));
        EXPECT_GE(Tout, row.lo - 1e-9);
        EXPECT_LE(Tout, row.hi + 1e-9);
        EXPECT_EQ(c.TT[sign < 0.0 ? 0 : 1], kTin);
      }
    }
  }
  // With the flow all but gone a single wall brings the gas to its own temperature.
  for (double sign : {-1.0, 1.0}) {
    const Component& cooled = DuctAtRest(104, DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 0.0, Walls{300.0, 0.06}),
                                         sign * FlowForReynolds(1e-4), kTin);
    EXPECT_NEAR(cooled.TT[sign < 0.0 ? 1 : 0], 300.0, 1e-3);
  }
}

TEST_F(DuctTest, PressureRelationIsContinuousThroughZeroFlow) {
  // p1 − p2 at a tiny flow either way, each from the state its flow leads to (the gas entering at
  // the same temperature): the two differ by no more than the friction of the flows themselves.
  // The centrifugal term takes the gas that leaves, which carries the pumping and heat either way.
  struct Row {
    int type;
    double r1, r2;
    Walls walls;
  };
  const Row rows[] = {
      {102, 0.3, 0.1, {}},  {103, 0.1, 0.3, {}},
      {104, 0.3, 0.1, {550.0, 0.06}},  {104, 0.1, 0.3, {300.0, 0.06}},
      {105, 0.3, 0.1, {550.0, 0.06}},  {106, 0.3, 0.1, {550.0, 0.06}},
      {107, 0.3, 0.1, {550.0, 0.03, 350.0, 0.02}},  {108, 0.1, 0.3, {350.0, 0.03, 500.0, 0.02}},
      {109, 0.3, 0.1, {}},
  };
  const double m = FlowForReynolds(1e-2);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " r1 " << row.r1 << " r2 " << row.r2);
    const std::vector<double> F = DuctFeatures(0.4e-3, 4e-3, 1.5, row.r1, row.r2, 1.0, row.walls);
    // With p1 = p2 the residual is R0 = −G·p2/Ts + cm·m1, and p1 − p2 = −R0 = f[0] solves it.
    const Component& forward = DuctAtRest(row.type, F, -m, kTin);
    const double dpForward = forward.f[0], frictionForward = std::fabs(forward.df[2] * m);
    const Component& reverse = DuctAtRest(row.type, F, m, kTin);
    const double dpReverse = reverse.f[0], frictionReverse = std::fabs(reverse.df[2] * m);
    EXPECT_GT(std::fabs(dpForward), 1000.0);  // the centrifugal term is there
    EXPECT_LE(std::fabs(dpForward - dpReverse), frictionForward + frictionReverse + 1e-9 * std::fabs(dpForward));
    EXPECT_LT(frictionForward + frictionReverse, 1e-2);
  }
}

TEST_F(DuctTest, AtRestTheLossCoefficientIsThatOfCreepingFlow) {
  // Fanning's laminar factor 16/Re, Re = |m|·Dh/(Am·μ), makes the loss 4·f·L/Dh·m²/(2·ρ·A0²)
  // linear in the flow, p1 − p2 = 32·Am·μ·L/(ρ·A0²·Dh²)·|m| (Hagen–Poiseuille); rough walls blend
  // it with their rib factor, (16/Re + W/H·fr)/(1 + W/H), whose second part vanishes with the
  // flow. At rest (ps2 = p2) the coefficient cm = dR0/dm1 is −1 times that slope, the limit of the
  // coefficient at a tiny flow either way in the same arm state, and finite with the walls heated
  // or turning.
  struct Row {
    int type;
    double WH;
    Walls walls;
  };
  const Row rows[] = {
      {101, 0.0, {}}, {102, 1.5, {}}, {104, 0.0, {300.0, 0.06}}, {108, 1.5, {350.0, 0.03, 500.0, 0.02}}};
  const double rho = kP2 / (kR * kTin);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const std::vector<double> F = DuctFeatures(0.4e-3, 4e-3, row.WH, 0.1, 0.3, 1.0, row.walls);
    const double slope = 32.0 * kArea * kViscosity * kLength / (rho * kArea * kArea * kDh * kDh) / (1.0 + row.WH);
    const auto Built = [&](double m1) {
      const int id = AddElement(row.type, F, ArmState{kP2, kP2, kTin, kTin, m1, 0.0, kViscosity},
                                ArmState{kP2, kP2, kTin, kTin, -m1, 0.0, kViscosity});
      BuildComponentEquation(id);
      return ComponentMap[id];
    };
    const Component rest = Built(0.0);
    EXPECT_NEAR(rest.df[2], -slope, 1e-12 * slope);
    EXPECT_TRUE(std::isfinite(rest.f[0])) << rest.f[0];
    for (const double sign : {-1.0, 1.0})
      EXPECT_NEAR(Built(sign * FlowForReynolds(1e-6)).df[2], -slope, 1e-6 * slope) << sign;
  }
}

// The choke of the duct's law in a gas. With arm 2 at Mach M in its static state (Ts2 = T2/τ,
// τ = 1 + (γ−1)/2·M², ps2 = p2·τ^(−γ/(γ−1))), the dynamic head m²·p2/(2·A0²·ps2·ρ2) is
// (γ/2)·(A2/A0)²·M²·p2, so the law along its branch reads p1/p2 = d0 + d1·M² with
// d0 = 1 − G/T2 and d1 = (γ/2)·(A2/A0)²·K − G·(γ−1)/(2·T2), K = ΔT/T2 + 4·f·L/Dh, and the flow
// from p1 is m = K*·A2·(p1/(d0 + d1·M²))·φ(M)/sqrt(T2), φ = m/m* of an isentropic section. Where
// d1 > 0 it is largest at x = M² with d ln m/d ln M = (1 − x)/τ − 2·d1·x/(d0 + d1·x) = 0:
//   γ·d1·x² + (d0 + d1)·x − d0 = 0,
// below Mach 1; with d1 ≤ 0 it rises to Mach 1.
constexpr double kGamma = 1.4;
const double kKstar = std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
double SonicFraction(double M) {
  return M * std::pow((kGamma + 1.0) / 2.0 / (1.0 + (kGamma - 1.0) / 2.0 * M * M), (kGamma + 1.0) / (2.0 * (kGamma - 1.0)));
}
double Tau(double M) { return 1.0 + (kGamma - 1.0) / 2.0 * M * M; }
double MachOfLargestFlow(double d0, double d1) {
  if (d1 <= 0.0) return 1.0;
  return std::sqrt((-(d0 + d1) + std::sqrt((d0 + d1) * (d0 + d1) + 4.0 * kGamma * d1 * d0)) / (2.0 * kGamma * d1));
}
double SmoothFanning(double Re) { return Re <= 2300.0 ? 16.0 / Re : 0.0791 * std::pow(Re, -0.25); }

// The choke of a smooth duct (101, or 103 at a speed) that does not exchange heat, its friction
// factor taken at the choked flow itself (a fixed point): the flow, arm 2's Mach number and the
// downstream pressure, with arm 1 upstream at p1 (arm areas F[0], F[1]; the gas leaves at T2).
struct Choke {
  double flow, mach, downstream;
};
Choke ForwardChoke(const std::vector<double>& F, double p1, double T2, double G, double rise) {
  Choke k{0.01, 0.0, 0.0};
  const double area2 = F[1] / F[0];
  for (int i = 0; i < 60; ++i) {
    const double Re = k.flow / ((F[0] + F[1]) / 2.0) * kDh / kViscosity;
    const double K = rise / T2 + 4.0 * SmoothFanning(Re) * kLength / kDh;
    const double d0 = 1.0 - G / T2, d1 = kGamma / 2.0 * area2 * area2 * K - G * (kGamma - 1.0) / (2.0 * T2);
    k.mach = MachOfLargestFlow(d0, d1);
    k.downstream = p1 / (d0 + d1 * k.mach * k.mach);
    k.flow = kKstar * F[1] * k.downstream * SonicFraction(k.mach) / std::sqrt(T2);
  }
  return k;
}

// The duct at arm pressures p1, p2 with m1 and arm 2 in the static state of Mach M2, the gas
// entering at Tin and leaving at Tout (no dynamic temperature at arm 1).
const Component& DuctAt(int type, const std::vector<double>& F, double p1, double p2, double m1, double M2,
                        double Tin, double Tout) {
  const bool forward = m1 < 0.0;
  const double T2 = forward ? Tout : Tin;
  const ArmState arm1{p1, p1, forward ? Tin : Tout, forward ? Tin : Tout, m1, 0.0, kViscosity, 0.0, 0.0};
  const ArmState arm2{p2, p2 / std::pow(Tau(M2), kGamma / (kGamma - 1.0)), T2, T2 / Tau(M2), -m1, 0.0, kViscosity,
                      M2 * std::sqrt(kGamma * kR * T2 / Tau(M2)), M2};
  const int id = AddElement(type, F, arm1, arm2);
  BuildComponentEquation(id);
  return ComponentMap[id];
}

// The row R0 (f = −R0) of `row` = {f, dR0/dp1, dR0/dp2, dR0/dm1, dR0/dm2} written at (p1, p2, m1),
// taken to (q1, q2, n1): it is linear in them.
double RowAt(const std::array<double, 5>& row, double p1, double p2, double m1, double q1, double q2, double n1) {
  return -row[0] + row[1] * (q1 - p1) + row[2] * (q2 - p2) + row[3] * (n1 - m1);
}

TEST_F(DuctTest, InAGasTheDuctChokesAtTheLargestFlowOfItsLaw) {
  // Below the downstream pressure p2* of the largest flow the duct keeps that flow, written as
  // the orifice law's choked row m1 + k·p1 = 0, k = m*/p1; its choke-point row is the law's own
  // row at the choke, which passes m* at p2* and less at a higher p2. At p2* the two rows agree:
  // just above it the law (with arm 2 at M*) and just below it the choked row hold the same flow.
  Case.SimulationType = 1;
  const std::vector<double> F = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 1.0);
  const double p1 = 2.0e5;
  const Choke k = ForwardChoke(F, p1, kTin, 0.0, 0.0);
  ASSERT_LT(k.mach, 0.99);
  const double sonic = kKstar * kArea * p1 / std::sqrt(kTin);
  EXPECT_LT(k.flow, sonic);
  // The choke is found to a relative 1e-8 in p2* (its flow is flat there).
  for (double p2 : {0.2 * k.downstream, k.downstream * (1.0 - 1e-6)}) {
    SCOPED_TRACE(p2);
    const Component& c = DuctAt(101, F, p1, p2, -k.flow, 1.0, kTin, kTin);
    EXPECT_NEAR(c.df[0], k.flow / p1, 1e-9 * k.flow / p1);
    EXPECT_EQ(c.df[1], 0.0);
    EXPECT_EQ(c.df[2], 1.0);
    EXPECT_EQ(c.df[3], 0.0);
    ExpectVanishes(c.f[0], k.flow, 1e-9);
    ExpectContinuity(c);
    ASSERT_EQ(c.ChokedDownstreamArm, 1);
    const auto& row = c.ChokePointRow;
    ExpectVanishes(RowAt(row, p1, p2, -k.flow, p1, k.downstream, -k.flow), p1, 1e-7);
    EXPECT_EQ(row[2], 1.0);
    EXPECT_LT(row[3], 0.0);  // at a higher p2 the row passes less
    EXPECT_EQ(row[4], 0.0);
  }
  const Component& above = DuctAt(101, F, p1, k.downstream * (1.0 + 1e-6), -k.flow, k.mach, kTin, kTin);
  EXPECT_EQ(above.ChokedDownstreamArm, -1);
  EXPECT_EQ(above.df[1], 1.0);
  ExpectVanishes(above.f[0], p1, 2e-6);
  // A liquid does not choke, nor a case that computes no static state.
  for (int simulation : {0, 2}) {
    Case.SimulationType = simulation;
    const Component& liquid = DuctAt(101, F, p1, 0.2 * k.downstream, -k.flow, 1.0, kTin, kTin);
    EXPECT_EQ(liquid.df[1], 1.0) << simulation;
    EXPECT_EQ(liquid.ChokedDownstreamArm, -1) << simulation;
  }
}

TEST_F(DuctTest, InReverseFlowTheDuctChokesWhereArmOneTurnsSonic) {
  // From arm 2 the law takes the dynamic head of the gas that enters: p1/p2 = 1 − a·M², a =
  // (γ/2)·4·f·L/Dh, with m = K*·A·p2·φ(M)/sqrt(T) rising to Mach 1. The gas leaves by arm 1,
  // which passes at most its sonic flow K*·A·p1/sqrt(T) at its own pressure: the duct chokes where
  // φ(M) = 1 − a·M² (a bisection here), below Mach 1 at arm 2.
  Case.SimulationType = 1;
  const std::vector<double> F = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 1.0);
  const double p2 = 2.0e5;
  double flow = 0.01, mach = 0.0, p1Star = 0.0;
  for (int i = 0; i < 60; ++i) {
    const double a = kGamma / 2.0 * 4.0 * SmoothFanning(flow / kArea * kDh / kViscosity) * kLength / kDh;
    double lo = 0.0, hi = 1.0;
    for (int j = 0; j < 200; ++j) ((SonicFraction(0.5 * (lo + hi)) < 1.0 - a * 0.25 * (lo + hi) * (lo + hi)) ? lo : hi) = 0.5 * (lo + hi);
    mach = 0.5 * (lo + hi);
    p1Star = p2 * (1.0 - a * mach * mach);
    flow = kKstar * kArea * p2 * SonicFraction(mach) / std::sqrt(kTin);
  }
  ASSERT_LT(mach, 0.99);
  EXPECT_NEAR(flow, kKstar * kArea * p1Star / std::sqrt(kTin), 1e-12 * flow);
  const Component& c = DuctAt(101, F, 0.3 * p1Star, p2, flow, mach, kTin, kTin);
  EXPECT_EQ(c.ChokedDownstreamArm, 0);
  EXPECT_EQ(c.df[0], 0.0);
  EXPECT_NEAR(c.df[1], flow / p2, 1e-9 * flow / p2);
  EXPECT_EQ(c.df[2], -1.0);
  ExpectVanishes(c.f[0], flow, 1e-9);
  ExpectVanishes(RowAt(c.ChokePointRow, 0.3 * p1Star, p2, flow, p1Star, p2, flow), p2, 1e-7);
  const Component& above = DuctAt(101, F, p1Star * (1.0 + 1e-6), p2, flow, mach, kTin, kTin);
  EXPECT_EQ(above.ChokedDownstreamArm, -1);
  ExpectVanishes(above.f[0], p2, 2e-6);
}

TEST_F(DuctTest, ARotatingDuctChokesAtItsExitsRaisedTotalPressure) {
  // Turning outward at 12000 rpm from 0.1 m to 0.3 m the duct works on its gas past the entry:
  // G = ω²·(r2² − r1²)/(2R) and the pumping rise take d0 = 1 − G/T2 below 1. Its exit, half the
  // entry's area, then passes more than its sonic flow at the upstream state, K*·A2·p1/sqrt(T1),
  // and less than the entry's, K*·A1·p1/sqrt(T1), the flow no rotation lifts.
  Case.SimulationType = 1;
  std::vector<double> F = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 2.0);
  F[1] = kArea / 2.0;
  const double w = 2.0 * kPi * 12000.0 / 60.0;
  const double work = w * w * (0.3 * 0.3 - 0.1 * 0.1) / 2.0;
  const double T2 = kTin + work / kCp, p1 = 2.0e5;
  const Choke k = ForwardChoke(F, p1, T2, work / kR, work / kCp);
  const Component& c = DuctAt(103, F, p1, 0.2 * k.downstream, -k.flow, 1.0, kTin, T2);
  EXPECT_EQ(c.ChokedDownstreamArm, 1);
  EXPECT_NEAR(c.df[0] * p1, k.flow, 1e-8 * k.flow);
  EXPECT_GT(k.flow, 1.2 * kKstar * F[1] * p1 / std::sqrt(kTin));
  EXPECT_LT(k.flow, kKstar * F[0] * p1 / std::sqrt(kTin));
  // The centrifugal rise stands in its choke-point row: at p2* it passes m*.
  ExpectVanishes(RowAt(c.ChokePointRow, p1, 0.2 * k.downstream, -k.flow, p1, k.downstream, -k.flow), p1, 1e-7);
}

TEST_F(DuctTest, AStronglyCooledDuctChokesAtItsEntry) {
  // A wall at 100 K on gas entering at 470 K: ΔT/T2 outweighs the friction, K < 0, and the law's
  // flow rises with M without bound; the gas that enters passes at most the sonic flow of the
  // entry from the upstream state, K*·A·p1/sqrt(T1).
  Case.SimulationType = 1;
  const std::vector<double> F = DuctFeatures(0.0, 0.0, 0.0, 0.1, 0.3, 0.0, Walls{100.0, 0.5});
  const double p1 = 2.0e5, sonic = kKstar * kArea * p1 / std::sqrt(kTin);
  const Component& c = DuctAt(104, F, p1, 0.9 * p1, -sonic, 0.3, kTin, 160.0);
  EXPECT_EQ(c.ChokedDownstreamArm, 1);
  EXPECT_NEAR(c.df[0] * p1, sonic, 1e-9 * sonic);
  ExpectVanishes(c.f[0], sonic, 1e-9);
  EXPECT_GT(c.TT[1], 100.0);
  EXPECT_LT(c.TT[1], kTin - 100.0);
}

TEST_F(DuctTest, SwirlFollowsTheFlowWhenSolved) {
  Case.SolveSwirl = true;
  const int id = AddElement(101, DuctFeatures(0.0, 0.0, 0.0, 0.0, 0.0, 0.0), Arm(1.9e5, 1.8e5, kTin, 0.02),
                            Arm(kP2, kPs2, 490.0, -0.02));
  ComponentMap[id].SW = {0.3, 0.8, 0.0};
  BuildComponentEquation(id);
  EXPECT_EQ(ComponentMap[id].SW[0], 0.8);
  EXPECT_EQ(ComponentMap[id].SW[1], 0.8);
}

}  // namespace
