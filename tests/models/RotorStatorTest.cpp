// Rotor-stator annuli (151 to 154) and windage elements (162 to 168): the forced-vortex pressure
// ratio and the equal-pressure law in both flow directions, the temperature changes from their
// closed forms, the caps, the floor, the speed index and the link of type 168.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ElementStates.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

using namespace elementstates;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kCp = 1004.5;  // Cp of the test air, also γR/(γ−1) for γ 1.4 and R 287

double Omega(double rpm) { return 2.0 * kPi * rpm / 60.0; }

// Temperature of the arm the gas leaves by, and of the arm it enters by.
double Downstream(const Component& c, Upstream up) { return up == Upstream::Arm1 ? c.TT[1] : c.TT[0]; }

// Arms with the given totals and statics; flow `flow` entering at the upstream arm.
void SetArmsFor(Component& c, Upstream up, double p1, double p2, double ps1, double ps2, double T1, double T2,
                double flow) {
  const double m1 = up == Upstream::Arm1 ? -flow : flow;
  SetArms(c, ArmState{p1, ps1, T1, m1}, ArmState{p2, ps2, T2, -m1});
}

const Upstream kBothDirections[] = {Upstream::Arm1, Upstream::Arm2};

class RotorStatorAnnulus : public FreshCaseTest {};
class DiskWindage : public FreshCaseTest {};

// ---------------------------------------------------------------------------------------------
// Rotor-stator annuli
// ---------------------------------------------------------------------------------------------

TEST_F(RotorStatorAnnulus, ForcedVortexPressureRatioHoldsInBothDirections) {
  struct Row {
    double K, rpm, r1, r2, s;
  };
  // K = 1 is taken as 1.01; s = 1 measures the gas speed relative to the rotor.
  const Row rows[] = {{0.5, 6000, 0.1, 0.2, 0}, {0.8, 12000, 0.25, 0.15, 1}, {1.0, 9000, 0.1, 0.3, 0},
                      {1.4, 3000, 0.05, 0.3, 0}};
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      ResetCaseState();
      UseAirAndSpeeds(row.rpm);
      const int id = AddElement("annulus", 151, {0, row.r1, row.r2, row.K, 1, 5, 3, 0, 0, row.s}, {}, {});
      const double K = row.K == 1.0 ? 1.01 : row.K;
      const double w = Omega(row.rpm);
      const double U = w * (row.r1 + row.r2) / 2.0;
      const double Vk = row.s == 0 ? K * U : K * U - U;
      const double T1 = 480.0, T2 = 520.0;
      const double t = (T1 + T2) / 2.0 - Vk * Vk / (2.0 * kCp);
      // Forced vortex: dp/dr = ρ·(Kω)²·r with p/ρ = R·t, so p2/p1 = exp(K²ω²(r2² − r1²)/(2·R·t)).
      const double p1 = 300000.0;
      const double p2 = p1 * std::exp(K * K * w * w * (row.r2 * row.r2 - row.r1 * row.r1) / (2.0 * 287.0 * t));
      SCOPED_TRACE("K " + std::to_string(row.K) + " rpm " + std::to_string(row.rpm));
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, p1, p2, 290000.0, 310000.0, T1, T2, 0.05);
      Build(id);
      EXPECT_NEAR(c.f[0], 0.0, 1e-9 * p1);
      EXPECT_EQ(c.f[1], 0.0);
      const std::vector<double> df(c.df.begin(), c.df.begin() + 8);
      EXPECT_EQ(df, (std::vector<double>{-1, 1, 0, 0, 0, 0, 1, 1}));
      EXPECT_NEAR(Downstream(c, up), (up == Upstream::Arm1 ? T1 : T2) + 3.0, 1e-12);
      EXPECT_EQ(c.A[0], 100.0);
      EXPECT_EQ(c.A[1], 100.0);

      // The law is not met trivially: at equal pressures the vortex leaves a residual.
      SetArmsFor(c, up, p1, p1, 290000.0, 310000.0, T1, T2, 0.05);
      Build(id);
      EXPECT_GT(std::fabs(c.f[0]), 1e-3 * p1);
    }
  }
}

TEST_F(RotorStatorAnnulus, WithoutRotationNoPressureRiseAndTheGivenRise) {
  // Speed index 0 (and 4, which names none of the three speeds) means no rotation.
  for (double index : {0.0, 0.7, 4.0}) {
    for (Upstream up : kBothDirections) {
      ResetCaseState();
      UseAirAndSpeeds(6000, 6000, 6000);
      const int id = AddElement("annulus", 151, {0, 0.1, 0.2, 0.5, index, 5, 7.5}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 250000.0, 250000.0, 240000.0, 245000.0, 400.0, 410.0, 0.02);
      Build(id);
      EXPECT_NEAR(c.f[0], 0.0, 1e-6) << index;
      EXPECT_NEAR(Downstream(c, up), (up == Upstream::Arm1 ? 400.0 : 410.0) + 7.5, 1e-12);
    }
  }
}

TEST_F(RotorStatorAnnulus, EveryTypeSetsBothArmAreasTo100) {
  UseAirAndSpeeds(6000);
  for (int type = 151; type <= 154; ++type) {
    const int id = AddElement("annulus" + std::to_string(type), type, {0, 0.1, 0.2, 0.5, 1, 1}, {}, {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, Upstream::Arm1, 300000.0, 301000.0, 290000.0, 295000.0, 400.0, 400.0, 0.05);
    c.A = {0.5, 0.25, 0.0};
    Build(id);
    EXPECT_EQ(c.A[0], 100.0) << type;
    EXPECT_EQ(c.A[1], 100.0) << type;
  }
}

TEST_F(RotorStatorAnnulus, WindageOfSolidBodyRotationCappedAt300K) {
  struct Row {
    double rpm, r1, r2, mode, s, expected;
  };
  // Mode 1 with s = 1: the gas takes the work of solid-body rotation, ω²(r2² − r1²)/2 per kg.
  const double w6 = Omega(6000);
  const Row rows[] = {
      {6000, 0.1, 0.2, 1, 1, w6 * w6 * (0.04 - 0.01) / 2.0 / kCp},
      {30000, 0.1, 0.5, 1, 1, 300.0},  // ω²(r2² − r1²)/(2Cp) = 1179 K
      {6000, 0.1, 0.2, 1, 2, 0.0},     // no correlation for s = 2
      {6000, 0.1, 0.2, 3, 1, 0.0},     // nor for mode 3
      {0, 0.1, 0.2, 0, 1, 0.0},        // a rotor at rest does no work
      {0, 0.1, 0.2, 0, 0, 0.0},
  };
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      ResetCaseState();
      UseAirAndSpeeds(row.rpm);
      const int id = AddElement("windage", 152, {0, row.r1, row.r2, 0.5, 1, row.mode, 0, 0, 0, row.s}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 200000.0, 200000.0, 200000.0, 200000.0, 400.0, 400.0, 0.05);
      Build(id);
      EXPECT_NEAR(Downstream(c, up) - 400.0, row.expected, 1e-9)
          << "rpm " << row.rpm << " mode " << row.mode << " s " << row.s;
    }
  }
}

TEST_F(RotorStatorAnnulus, WallHeatPickUpCappedAt50KPlusWindage) {
  UseAirAndSpeeds(6000);
  const double w = Omega(6000);
  const double windage = w * w * (0.04 - 0.01) / 2.0 / kCp;  // mode 1, s = 1 (Tb = 1 K)
  struct Row {
    double Ta, Tb, expected;
  };
  // Hot walls and a small flow: the pick-up is far above 50 K. Tb also gives s = int(Tb), so only
  // Tb = 1 K adds the solid-body windage.
  const Row rows[] = {{5000.0, 1.0, 50.0 + windage}, {5000.0, 400.5, 50.0}};
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      const int id = AddElement("heated" + std::to_string(ComponentMap.size()), 153,
                                {0, 0.1, 0.2, 0.5, 1, 1, 0, 0, row.Ta, row.Tb}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 200000.0, 200000.0, 200000.0, 200000.0, 400.0, 400.0, 1e-4);
      Build(id);
      EXPECT_NEAR(Downstream(c, up) - 400.0, row.expected, 1e-9) << row.Tb;
    }
  }
}

TEST_F(RotorStatorAnnulus, WallHeatTakesASmallFlowToTheWallsAndNoFurther) {
  // Mode 1: both faces see the recovery temperature t + 0.89·U²/(2·Cp), with the same coefficient,
  // so their heat fluxes cancel where the gas's static temperature is t_eq = Tw − 0.89·U²/(2·Cp),
  // a total temperature T_eq = t_eq + Vk²/(2·Cp) (Vk = (K − 1)·U, the relative speed, since
  // s = int(Tb) is neither 0 nor 1, which also leaves no windage). A flow of 1e-6 kg/s would be
  // heated or cooled by hundreds of kelvin; it ends at T_eq, cooled or heated, in both directions.
  UseAirAndSpeeds(6000);
  const double w = Omega(6000), K = 0.5;
  const double U = w * 0.15, Vk = (K - 1.0) * U;
  for (double Tw : {300.0, 420.0}) {
    const double Teq = Tw - 0.89 * U * U / (2.0 * kCp) + Vk * Vk / (2.0 * kCp);
    for (Upstream up : kBothDirections) {
      const int id = AddElement("walls" + std::to_string(ComponentMap.size()), 153,
                                {0, 0.1, 0.2, K, 1, 1, 0, 0, Tw, Tw}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 200000.0, 200000.0, 200000.0, 200000.0, 400.0, 400.0, 1e-6);
      Build(id);
      EXPECT_NEAR(Downstream(c, up), Teq, 1e-9 * Teq) << Tw;
    }
  }
}

TEST_F(RotorStatorAnnulus, WallHeatPickUpBelowCapIsTheConvectedHeat) {
  // Q = (hb·(Tb − Tb,aw) + ha·(Ta − Ta,aw))·0.2·Ad/(|m|·Cp), with the coefficients the element
  // reports (FH1, FH2 in kW/(m² K)) and the adiabatic wall temperatures t + 0.89·v²/(2Cp).
  UseAirAndSpeeds(6000);
  const double w = Omega(6000), r1 = 0.1, r2 = 0.2, K = 0.3, flow = 0.5;
  const double U = w * (r1 + r2) / 2.0, Vt = K * U, Ad = kPi * (r2 * r2 - r1 * r1);
  for (double mode : {0.0, 1.0, 2.0}) {
    const int id = AddElement("heated" + std::to_string(mode), 153, {0, r1, r2, K, 1, mode, 0, 0, 430.0, 450.0}, {},
                              {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, Upstream::Arm1, 200000.0, 200000.0, 200000.0, 200000.0, 400.0, 400.0, flow);
    Build(id);
    const double t = 400.0 - (Vt - U) * (Vt - U) / (2.0 * kCp);  // s = 450: relative speed
    const double TbAw = t + 0.89 * U * U / (2.0 * kCp);
    const double TaAw = mode >= 1.0 ? TbAw : t + 0.89 * Vt * Vt / (2.0 * kCp);
    const double Q = (1000.0 * c.FH[1] * (450.0 - TbAw) + 1000.0 * c.FH[0] * (430.0 - TaAw)) * 0.2 * Ad / (flow * kCp);
    EXPECT_GT(Q, 0.01) << mode;
    EXPECT_LT(Q, 50.0) << mode;
    EXPECT_NEAR(c.TT[1] - 400.0, Q, 1e-9 * Q) << mode;
  }
}

TEST_F(RotorStatorAnnulus, HeatTransferCoefficientsByMode) {
  UseAirAndSpeeds(6000);
  struct Row {
    double mode;
    bool faces_alike, zero;
  };
  // Modes 1 and 2 use the relative Reynolds number on both faces; mode 0 the absolute one on face
  // a; any other mode has no heat transfer.
  const Row rows[] = {{0, false, false}, {1, true, false}, {2, true, false}, {7, true, true}};
  for (const Row& row : rows) {
    const int id = AddElement("faces" + std::to_string(row.mode), 152, {0, 0.1, 0.2, 0.3, 1, row.mode}, {}, {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, Upstream::Arm1, 200000.0, 200000.0, 200000.0, 200000.0, 400.0, 400.0, 0.05);
    Build(id);
    if (row.zero) {
      EXPECT_EQ(c.FH[0], 0.0);
      EXPECT_EQ(c.FH[1], 0.0);
    } else {
      EXPECT_GT(c.FH[0], 0.0) << row.mode;
      EXPECT_GT(c.FH[1], 0.0) << row.mode;
      EXPECT_EQ(c.FH[0] == c.FH[1], row.faces_alike) << row.mode;
    }
  }
}

TEST_F(RotorStatorAnnulus, IsentropicChangeFromTheStaticPressureRatio) {
  UseAirAndSpeeds(6000);
  struct Row {
    double ps1, ps2;
  };
  const Row rows[] = {{180000.0, 200000.0}, {200000.0, 180000.0}, {190000.0, 190000.0}};
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      const int id = AddElement("isentropic" + std::to_string(ComponentMap.size()), 154, {0, 0.1, 0.2, 0.5, 1, 1},
                                {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 200000.0, 200000.0, row.ps1, row.ps2, 400.0, 420.0, 0.05);
      Build(id);
      const double dT = 420.0 * (1.0 - std::pow(row.ps1 / row.ps2, 0.4 / 1.4));
      EXPECT_NEAR(Downstream(c, up), (up == Upstream::Arm1 ? 400.0 : 420.0) + dT, 1e-9);
    }
  }
}

TEST_F(RotorStatorAnnulus, SwirlFollowsTheFlow) {
  Case.SolveSwirl = true;
  UseAirAndSpeeds(6000);
  for (int type : {151, 164}) {
    for (Upstream up : kBothDirections) {
      const int id = AddElement("swirl" + std::to_string(ComponentMap.size()), type, {0, 0.1, 0.2, 0.5, 1, 1}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 200000.0, 200000.0, 200000.0, 200000.0, 400.0, 400.0, 0.05);
      c.SW = {0.3, 0.9, 0.0};
      Build(id);
      if (up == Upstream::Arm1) EXPECT_EQ(c.SW[1], 0.3) << type;
      else EXPECT_EQ(c.SW[0], 0.9) << type;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Windage elements
// ---------------------------------------------------------------------------------------------

// Power of a free disk face of radius r (W): 0.2455·ρ·ω³·r⁵·(log10 Re)^(−2.58), Re = ρ·ω·r²/μ ≥ 1.
double FreeDiskPower(double rho, double w, double r, double mu) {
  const double Re = std::max(1.0, rho * r * r * w / mu);
  return 0.2455 * rho * w * w * w * std::pow(r, 5) * std::pow(std::log10(Re), -2.58);
}

// Skin friction of a rotating cylinder: the root of 1/sqrt(cf) = 4.07·log10(Re·sqrt(cf)) − 0.6.
double CylinderFriction(double Re) {
  double lo = 1e-5, hi = 0.5;
  for (int i = 0; i < 200; ++i) {
    const double cf = 0.5 * (lo + hi);
    if (1.0 / std::sqrt(cf) > 4.07 * std::log10(Re * std::sqrt(cf)) - 0.6) lo = cf;
    else hi = cf;
  }
  return 0.5 * (lo + hi);
}

TEST_F(DiskWindage, EqualPressuresAndContinuityForEveryType) {
  UseAirAndSpeeds(0.0);
  for (int type = 162; type <= 168; ++type) {
    for (Upstream up : kBothDirections) {
      for (double p2 : {250000.0, 240000.0}) {
        const int id = AddElement("disk" + std::to_string(ComponentMap.size()), type, {}, {}, {});
        Component& c = ComponentMap[id];
        SetArmsFor(c, up, 250000.0, p2, 245000.0, 235000.0, 400.0, 410.0, 0.05);
        Build(id);
        EXPECT_EQ(c.f[0], 250000.0 - p2) << type;  // R0 = p2 − p1
        EXPECT_EQ(c.f[1], 0.0);
        const std::vector<double> df(c.df.begin(), c.df.begin() + 8);
        EXPECT_EQ(df, (std::vector<double>{-1, 1, 0, 0, 0, 0, 1, 1})) << type;
        // No speed and no parameters: no temperature change.
        EXPECT_NEAR(Downstream(c, up), up == Upstream::Arm1 ? 400.0 : 410.0, 1e-12) << type;
      }
    }
  }
}

TEST_F(DiskWindage, GivenRatioRiseOrPowerOfType162) {
  // A gas whose Cp differs from γR/(γ−1) = 1004.5: the power rise uses the latter.
  Material gas = TestAir();
  gas.Cp = 1100.0;
  UseGas(gas);
  struct Row {
    double ratio, rise, powerKW, expectedArm1Up, expectedArm2Up;
  };
  const double T1 = 400.0, T2 = 350.0, flow = 0.1;
  const double powerRise = 3000.0 / (flow * kCp);
  const Row rows[] = {
      {1.05, 12.0, 3.0, 0.05 * T1, 0.05 * T1},  // the ratio comes first and acts on T1 either way
      {0.0, 12.0, 3.0, 12.0, 12.0},
      {0.0, 0.0, 3.0, powerRise, powerRise},
      {0.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      const int id = AddElement("given" + std::to_string(ComponentMap.size()), 162,
                                {0, row.ratio, row.rise, row.powerKW, 1}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 250000.0, 250000.0, 245000.0, 245000.0, T1, T2, flow);
      Build(id);
      if (up == Upstream::Arm1) EXPECT_NEAR(c.TT[1], T1 + row.expectedArm1Up, 1e-9);
      else EXPECT_NEAR(c.TT[0], T2 + row.expectedArm2Up, 1e-9);
    }
  }
}

TEST_F(DiskWindage, FreeDiskPowerLawHalvedForOneFaceAndCappedAt500K) {
  UseAirAndSpeeds(6000);
  const double ps1 = 200000.0, ps2 = 220000.0, T1 = 500.0, T2 = 520.0;
  const double rho = ((ps1 + ps2) / 2.0) / (287.0 * T2);
  const double mu = SutherlandViscosity(T2);
  const double w = Omega(6000);
  const double Re = rho * 0.25 * 0.25 * w / mu;
  const double inner = 0.2455 * rho * w * w * w * std::pow(0.1, 5) * std::pow(std::log10(Re * 0.16), -2.58);
  struct Row {
    double r, ri, faces, flow, expected;
  };
  const Row rows[] = {
      {0.25, 0.0, 1.0, 0.05, FreeDiskPower(rho, w, 0.25, mu) / (0.05 * kCp)},
      {0.25, 0.0, 0.0, 0.05, FreeDiskPower(rho, w, 0.25, mu) / 2.0 / (0.05 * kCp)},
      {0.25, 0.1, 1.0, 0.05, (FreeDiskPower(rho, w, 0.25, mu) - inner) / (0.05 * kCp)},
      {0.25, 0.0, 1.0, 1e-5, 500.0},
  };
  for (const Row& row : rows) {
    for (Upstream up : kBothDirections) {
      const int id = AddElement("free" + std::to_string(ComponentMap.size()), 164,
                                {0, row.r, row.ri, 0, 1, row.faces}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 250000.0, 250000.0, ps1, ps2, T1, T2, row.flow);
      Build(id);
      EXPECT_NEAR(Downstream(c, up) - (up == Upstream::Arm1 ? T1 : T2), row.expected, 1e-9 * row.expected)
          << "ri " << row.ri << " faces " << row.faces << " flow " << row.flow;
    }
  }
}

TEST_F(DiskWindage, FreeDiskAtRestAddsNothing) {
  UseAirAndSpeeds(0.0, 0.0);
  const int id = AddElement("still", 164, {0, 0.25, 0.1, 0, 1, 1}, {}, {});
  Component& c = ComponentMap[id];
  SetArmsFor(c, Upstream::Arm1, 250000.0, 250000.0, 245000.0, 245000.0, 400.0, 400.0, 0.05);
  Build(id);
  EXPECT_EQ(c.TT[1], 400.0);
}

TEST_F(DiskWindage, AtZeroFlowAPowerTakesTheLargestRiseAndNoPowerNone) {
  // ΔT = P/(|m|·Cp') has no finite limit as the flow vanishes: at zero flow (the rise then on arm
  // 1) a positive power takes the 500 K that caps the family's windage, the given power of 162 too,
  // and a disk or cylinder that does not turn adds nothing (P = 0 at any flow).
  struct Row {
    int type;
    std::vector<double> F;
    double rpm, rise;
  };
  const Row rows[] = {
      {162, {0, 0, 0, 3.0, 1}, 0.0, 500.0},
      {164, {0, 0.25, 0.1, 0, 1, 1}, 6000.0, 500.0},
      {164, {0, 0.25, 0.1, 0, 1, 1}, 0.0, 0.0},
      {166, {0, 0.2, 0.1, 0, 1}, 6000.0, 500.0},
      {166, {0, 0.2, 0.1, 0, 1}, 0.0, 0.0},
      {168, {0, 0.25, 0.1, 0.1, 1, 1, 0, 0}, 6000.0, 500.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " at " << row.rpm << " rpm");
    ResetCaseState();
    UseAirAndSpeeds(row.rpm, row.rpm);
    const int id = AddElement("still", row.type, {}, {}, {});
    Component& c = ComponentMap[id];
    for (std::size_t k = 0; k < row.F.size(); ++k) c.Feature[k] = row.F[k];
    SetArmsFor(c, Upstream::Arm2, 250000.0, 250000.0, 250000.0, 250000.0, 400.0, 420.0, 0.0);
    Build(id);
    EXPECT_EQ(c.TT[0], 420.0 + row.rise);
    EXPECT_EQ(c.TT[1], 420.0);
  }
}

TEST_F(DiskWindage, SpeedIndexClampedToTheFirstTwoSpeeds) {
  UseAirAndSpeeds(3000, 6000, 12000);
  struct Row {
    double index, rpm;
  };
  const Row rows[] = {{-1, 3000}, {0, 3000}, {1, 3000}, {1.9, 3000}, {2, 6000}, {2.5, 6000}, {3, 6000}, {7, 6000}};
  const double rho = 245000.0 / (287.0 * 400.0), mu = SutherlandViscosity(400.0);
  for (const Row& row : rows) {
    const int id = AddElement("index" + std::to_string(ComponentMap.size()), 164, {0, 0.25, 0, 0, row.index, 1}, {},
                              {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, Upstream::Arm1, 250000.0, 250000.0, 245000.0, 245000.0, 400.0, 400.0, 0.05);
    Build(id);
    const double expected = FreeDiskPower(rho, Omega(row.rpm), 0.25, mu) / (0.05 * kCp);
    EXPECT_NEAR(c.TT[1] - 400.0, expected, 1e-9 * expected) << row.index;
  }
}

TEST_F(DiskWindage, RotatingCylinderPowerAndTheCapOf500K) {
  UseAirAndSpeeds(9000);
  const double ps = 210000.0, T = 520.0, r = 0.15, L = 0.1;
  const double rho = ps / (287.0 * T), mu = SutherlandViscosity(T), w = Omega(9000);
  const double Re = rho * r * r * w / mu;
  // P = π·cf·L·ρ·ω³·r⁴; the element stops its friction rounds at a 5 % change, within 1 %.
  const double rise = kPi * CylinderFriction(Re) * L * rho * w * w * w * std::pow(r, 4) / (0.05 * kCp);
  for (Upstream up : kBothDirections) {
    for (double flow : {0.05, 1e-5}) {
      const int id = AddElement("cylinder" + std::to_string(ComponentMap.size()), 166, {0, r, L, 0, 1}, {}, {});
      Component& c = ComponentMap[id];
      SetArmsFor(c, up, 250000.0, 250000.0, ps, ps, T, T, flow);
      Build(id);
      if (flow == 0.05) EXPECT_NEAR(Downstream(c, up) - T, rise, 0.01 * rise);
      else EXPECT_EQ(Downstream(c, up) - T, 500.0);
    }
  }
}

TEST_F(DiskWindage, TemperatureBelowZeroIsResetOnEveryArm) {
  UseAirAndSpeeds(0.0);
  struct Row {
    Upstream up;
    double T1, T2, rise, expected1, expected2;
  };
  const Row rows[] = {
      {Upstream::Arm1, 300.0, 310.0, -1000.0, 300.0, 273.15},   // the rise takes arm 2 below 0 K
      {Upstream::Arm2, 300.0, 310.0, -1000.0, 273.15, 310.0},   // the same on arm 1
      {Upstream::Arm1, -20.0, 310.0, 5.0, 273.15, 273.15},      // both arms below 0 K
      {Upstream::Arm1, 300.0, 310.0, -300.0, 300.0, 0.0},       // exactly 0 K is kept
  };
  for (const Row& row : rows) {
    const int id = AddElement("floor" + std::to_string(ComponentMap.size()), 162, {0, 0, row.rise}, {}, {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, row.up, 250000.0, 250000.0, 245000.0, 245000.0, row.T1, row.T2, 0.05);
    Build(id);
    EXPECT_EQ(c.TT[0], row.expected1) << row.T1 << " " << row.rise;
    EXPECT_EQ(c.TT[1], row.expected2) << row.T1 << " " << row.rise;
  }
}

TEST_F(DiskWindage, Types163165167AddNothing) {
  UseAirAndSpeeds(6000, 6000);
  for (int type : {163, 165, 167}) {
    const int id = AddElement("plain" + std::to_string(type), type, {0, 1.05, 20, 5, 1, 1, 0, 1}, {}, {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, Upstream::Arm1, 250000.0, 250000.0, 245000.0, 245000.0, 400.0, 300.0, 0.05);
    Build(id);
    EXPECT_EQ(c.TT[1], 400.0) << type;
  }
}

// Rise of a disk with hub and no cylinder length (L = 0): ρ·ω³·0.491·nd·(log10 Re)^(−2.58)·(ro⁵ − ri⁵)
// over |m|·Cp', with ρ = ps/(R·Tm) and Re = max(10, ω·ρ·ri²/μ(Tm)).
double HubDiskRise(double ps, double Tm, double w, double ro, double ri, double nd, double flow) {
  const double rho = ps / (287.0 * Tm);
  const double Re = std::max(10.0, w * rho * ri * ri / SutherlandViscosity(Tm));
  return rho * w * w * w * 0.491 * nd * std::pow(std::log10(Re), -2.58) * (std::pow(ro, 5) - std::pow(ri, 5)) /
         (flow * kCp);
}

TEST_F(DiskWindage, DiskWithHubTakesTheDensityOfTheLinkedComponent) {
  UseAirAndSpeeds(6000);
  struct Row {
    std::string linkedName;
    double linkValue;
  };
  const Row rows[] = {{"42", 42.7}, {"-3", -3.2}};
  for (const Row& row : rows) {
    ResetCaseState();
    UseAirAndSpeeds(6000);
    const int linked = AddElement(row.linkedName, 13, {0.001, 0.6}, {}, {});
    ComponentMap[linked].SP = {200000.0, 100000.0, 0.0};
    ASSERT_EQ(FindComponentIndexByName(row.linkedName), linked);
    const int id = AddElement("hub", 168, {0, 0.3, 0.1, 0, 1, 2, 0, row.linkValue}, {}, {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, Upstream::Arm1, 320000.0, 320000.0, 300000.0, 320000.0, 480.0, 520.0, 0.05);
    Build(id);
    const double expected = HubDiskRise(150000.0, 500.0, Omega(6000), 0.3, 0.1, 2.0, 0.05);
    EXPECT_NEAR(c.TT[1] - 480.0, expected, 1e-9 * expected) << row.linkedName;
    EXPECT_EQ(ComponentMap[linked].SP[0], 200000.0);  // only read
  }
}

TEST_F(DiskWindage, DiskWithHubWithoutLinkUsesItsOwnStaticPressures) {
  UseAirAndSpeeds(6000);
  for (Upstream up : kBothDirections) {
    const int id = AddElement("hub" + std::to_string(ComponentMap.size()), 168, {0, 0.3, 0.1, 0, 1, 2, 0, 99}, {}, {});
    Component& c = ComponentMap[id];
    SetArmsFor(c, up, 320000.0, 320000.0, 300000.0, 320000.0, 480.0, 520.0, 0.05);
    const int before = ComponentMap.size();
    Build(id);
    const double expected = HubDiskRise(310000.0, 500.0, Omega(6000), 0.3, 0.1, 2.0, 0.05);
    EXPECT_NEAR(Downstream(c, up) - (up == Upstream::Arm1 ? 480.0 : 520.0), expected, 1e-9 * expected);
    EXPECT_EQ(ComponentMap.size(), before);
    EXPECT_EQ(Case.ComponentNameToId.count("99"), 0u);
  }
}

TEST_F(DiskWindage, CaseWithAnUnknownLinkIsRefusedNamingBoth) {
  UseAirAndSpeeds(6000);
  AddElement("other", 13, {0.001, 0.6}, {}, {});
  struct Row {
    double link;
    std::string missing;
  };
  const Row rows[] = {{99.0, "99"}, {-7.9, "-7"}, {1e300, "1e+300"}};
  for (const Row& row : rows) {
    const int id = AddElement("hub" + std::to_string(ComponentMap.size()), 168, {0, 0.3, 0.1, 0, 1, 2, 0, row.link}, {},
                              {});
    try {
      ValidateModelReferences();
      ADD_FAILURE() << "accepted a link to " << row.missing;
    } catch (const FatalError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(ComponentMap[id].Name), std::string::npos) << message;
      EXPECT_NE(message.find(" " + row.missing + " "), std::string::npos) << message;
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
    ComponentMap[id].Type = 167;  // out of the way of the next row
  }
}

TEST_F(DiskWindage, CaseWithAnExistingLinkIsAccepted) {
  UseAirAndSpeeds(6000);
  AddElement("17", 13, {0.001, 0.6}, {}, {});
  ASSERT_EQ(FindComponentIndexByName("17"), 1);
  AddElement("hub", 168, {0, 0.3, 0.1, 0, 1, 2, 0, 17}, {}, {});
  EXPECT_NO_THROW(ValidateModelReferences());
}

}  // namespace
