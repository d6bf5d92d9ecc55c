#include <cmath>
#include <vector>

#include "NetworkBuilder.h"
#include "TwoArmState.h"
#include "case/Case.h"
#include "models/Models.h"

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

// Arm 2, the one whose state the duct reads.
ArmState ArmTwo(double m2) { return ArmState{2.0e5, 1.9e5, 490.0, 480.0, m2, 0.0, kViscosity, 150.0, 0.0}; }
constexpr double kT1 = 470.0;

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

// The duct's laws written from their textbook forms.
struct DuctLaw {
  double fanning = 0.0;  // friction factor used
  double h = 0.0;        // heat-transfer coefficient (W/(m² K)), 0 without heated wall
  double rise = 0.0;     // total-temperature change (K)
  double pumping = 0.0;  // centrifugal rise G·p2/Ts2 (Pa)
  double loss = 0.0;     // friction and heating loss (Pa)
};

DuctLaw ExpectedDuct(int type, const std::vector<double>& F, double Re, double rpm) {
  const ArmState a2 = ArmTwo(0.0);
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
  const double work = w * w * (F[9] * F[9] - F[8] * F[8]) / 2.0;
  law.pumping = work / kR * a2.TP / a2.ST;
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
    const double recovery = Re <= 2300.0 ? std::sqrt(kPr) : std::pow(kPr, 0.333);
    const double Taw = a2.ST + recovery * a2.V * a2.V / (2.0 * kCp);
    const double m = FlowForReynolds(Re);
    // Series resistances outer film, wall, inner film; heat to the gas over P·L.
    auto wall = [&](int first) {
      const double resistance = 1.0 / (F[first] * F[first + 3]) + F[first + 2] / F[first + 3] + 1.0 / h;
      return F[first + 4] * kLength * (F[first + 1] - Taw) / resistance / (m * kCp);
    };
    if (type != 106) {
      law.h = h;
      heat = wall(11) + ((type == 107 || type == 108) ? wall(17) : 0.0);
    }
  }
  law.rise = work / kCp + std::fmin(heat, 50.0);
  // Dynamic head of arm 2 times pt/ps, times the friction and heating loss factors.
  const double rho2 = a2.SP / (kR * a2.ST);
  const double V = FlowForReynolds(Re) / (rho2 * kArea);
  law.loss = 0.5 * rho2 * V * V * a2.TP / a2.SP * (4.0 * law.fanning * kLength / kDh + law.rise / a2.TT);
  return law;
}

// Builds the duct with the flow from arm 1 to arm 2 and back, with p1 set so that the
// momentum law p2 − p1 = ±loss + pumping holds, and checks both directions.
void ExpectDuctLaw(int type, const std::vector<double>& F, double Re, double rpm) {
  const DuctLaw law = ExpectedDuct(type, F, Re, rpm);
  const double m = FlowForReynolds(Re);
  const double p2 = ArmTwo(0.0).TP;
  for (double m1 : {-m, m}) {
    SCOPED_TRACE(m1 < 0.0 ? "forward" : "reverse");
    const double p1 = p2 - law.pumping + (m1 < 0.0 ? law.loss : -law.loss);
    const int id = AddElement(type, F, ArmState{p1, 0.0, kT1, 0.0, m1}, ArmTwo(-m1));
    BuildComponentEquation(id);
    const Component& c = ComponentMap[id];
    ExpectVanishes(c.f[0], law.loss + law.pumping + 1.0, 1e-9);
    EXPECT_EQ(c.df[0], -1.0);
    EXPECT_EQ(c.df[1], 1.0);
    EXPECT_NEAR(c.df[2] * m1, m1 < 0.0 ? law.loss : -law.loss, 1e-9 * law.loss);  // cm < 0 opposes the flow
    EXPECT_EQ(c.df[3], 0.0);
    ExpectContinuity(c);
    EXPECT_NEAR(c.FH[0], law.fanning, 1e-13 * law.fanning);
    EXPECT_NEAR(c.FH[1], law.h / 1000.0, 1e-12 * law.h);
    EXPECT_EQ(c.FH[2], 0.0);
    EXPECT_EQ(c.FH[3], 0.0);
    if (m1 < 0.0) {
      EXPECT_NEAR(c.TT[1], kT1 + law.rise, 1e-9);
      EXPECT_EQ(c.TT[0], kT1);
    } else {
      EXPECT_NEAR(c.TT[0], ArmTwo(0.0).TT + law.rise, 1e-9);
      EXPECT_EQ(c.TT[1], ArmTwo(0.0).TT);
    }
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
  const int at2300 = AddElement(101, F, ArmState{2.1e5, 0.0, kT1, 0.0, -FlowForReynolds(2300.0)}, ArmTwo(0.0));
  const int at3000 = AddElement(101, F, ArmState{2.1e5, 0.0, kT1, 0.0, -FlowForReynolds(3000.0)}, ArmTwo(0.0));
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
  const ArmState arm1{2.3e5, 0.0, kT1, 0.0, -0.02};
  auto run = [&](int type, const std::vector<double>& F) {
    const int id = AddElement(type, F, arm1, ArmTwo(0.02));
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
  EXPECT_GT(a.TT[1], kT1);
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
      {104, 50000.0, {150.0, 0.06}, 0.0, 0.0},              // cold wall: cooling not limited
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
                              ArmState{2.1e5, 0.0, kT1, 0.0, -m}, ArmTwo(m));
    BuildComponentEquation(id);
    return ComponentMap[id].TT[1] - kT1;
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

TEST_F(DuctTest, SwirlFollowsTheFlowWhenSolved) {
  Case.SolveSwirl = true;
  const int id = AddElement(101, DuctFeatures(0.0, 0.0, 0.0, 0.0, 0.0, 0.0), ArmState{1.9e5, 0.0, kT1, 0.0, 0.02},
                            ArmTwo(-0.02));
  ComponentMap[id].SW = {0.3, 0.8, 0.0};
  BuildComponentEquation(id);
  EXPECT_EQ(ComponentMap[id].SW[0], 0.8);
  EXPECT_EQ(ComponentMap[id].SW[1], 0.8);
}

}  // namespace
