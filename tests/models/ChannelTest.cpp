// Rectangular channels (types 181 to 185) and pin-fin channels (186 to 189): the friction laws at
// states where they hold, in both directions, the friction regimes and the Reynolds floor, the
// reference state of the pin bank, and the heat picked up through two walls.
#include <cmath>
#include <cstring>
#include <vector>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "TwoArmState.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kGamma = 1.4, kR = 287.0, kCp = 1004.5, kVis = 1.82e-5, kConductivity = 0.025;

class ChannelModelTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
  }
};

// Rectangular channel of the tests: end areas A1, A2, sides s2 × s4, length L.
constexpr double A1 = 4e-4, A2 = 3e-4, s2 = 0.03, s4 = 0.012, L = 0.25;
constexpr double Dh = 2.0 * s2 / (s2 / s4 + 1.0);
constexpr double Am = (A1 + A2) / 2.0;
constexpr double rho2 = 2.2;

int AddRectangular(int type, double m1) {
  const int id = AddTestComponent("Channel", type, {"In", "Out"}, {A1, A2, s2, L, s4});
  Component& c = ComponentMap[id];
  c.MF[0] = m1;
  c.MF[1] = -m1;
  c.DEN[1] = rho2;
  c.TT[0] = 400.0;
  c.TT[1] = 410.0;
  return id;
}

// Δp = f·(L/Dh)·m²/(2·rho2·A2²) with the Fanning factor of the flow's regime.
double RectangularLoss(double m, double f) { return f * (L / Dh) * m * m / (2.0 * rho2 * A2 * A2); }

TEST_F(ChannelModelTest, RectangularChannelFrictionRegimes) {
  // Re = G·Dh/μ, G = |m|/Am: 24/Re up to 2000, 0.079/Re^0.25 up to 30000, 0.046/Re^0.2 above; in
  // both directions the flow runs from the higher to the lower pressure.
  struct Case {
    double Re, f;
  };
  const Case cases[] = {{500.0, 24.0 / 500.0},
                        {2000.0 * (1.0 - 1e-9), 24.0 / 2000.0},
                        {2000.0 * (1.0 + 1e-9), 0.079 / std::pow(2000.0, 0.25)},
                        {30000.0 * (1.0 - 1e-9), 0.079 / std::pow(30000.0, 0.25)},
                        {30000.0 * (1.0 + 1e-9), 0.046 / std::pow(30000.0, 0.2)},
                        {2e5, 0.046 / std::pow(2e5, 0.2)}};
  for (const Case& k : cases) {
    for (double sign : {-1.0, 1.0}) {
      ResetCaseState();
      UseGas();
      const double m = k.Re * kVis * Am / Dh;
      const int id = AddRectangular(181, sign * m);
      Component& c = ComponentMap[id];
      const double loss = RectangularLoss(m, k.f);
      // sign −1: arm 1 upstream (p1 > p2); sign +1: arm 2 upstream.
      c.TP[0] = 3.0e5;
      c.TP[1] = c.TP[0] + sign * loss;
      BuildComponentEquation(id);
      EXPECT_NEAR(c.f[0], 0.0, 1e-7 * m) << "Re " << k.Re << " sign " << sign;
      EXPECT_EQ(c.df[0], -c.df[1]);
      EXPECT_EQ(c.df[2], 1.0);
      EXPECT_EQ(c.f[1], 0.0);
      EXPECT_EQ(sign < 0 ? c.TT[1] : c.TT[0], sign < 0 ? 400.0 : 410.0);
    }
  }
}

TEST_F(ChannelModelTest, RectangularChannelTinyFlowUsesTheReynoldsFloor) {
  // G·Dh/μ below 10: Re = 10, f = 2.4. Types 181 to 185 behave alike.
  for (int type = 181; type <= 185; ++type) {
    ResetCaseState();
    UseGas();
    const double m = 2.0 * kVis * Am / Dh;  // Re 2
    const int id = AddRectangular(type, -m);
    Component& c = ComponentMap[id];
    c.TP[0] = 100.0;  // a low pressure keeps the tiny loss resolved
    c.TP[1] = c.TP[0] - RectangularLoss(m, 2.4);
    BuildComponentEquation(id);
    EXPECT_NEAR(c.f[0], 0.0, 1e-8 * m) << type;
  }
}

TEST_F(ChannelModelTest, RectangularChannelAtRestStepsToTheFlowOfItsLaw) {
  // At rest Re takes its floor of 10 (f = 2.4) and the coefficient the flow of the law at the
  // present pressure difference, m = A2·sqrt(2·rho2·Δp/(f·L/Dh)): with the pressures held the
  // Newton step (df[2] = 1) lands on it, from the higher pressure; equal pressures hold the row.
  for (int type = 181; type <= 185; ++type) {
    for (double dp : {40.0, -40.0, 0.0}) {
      SCOPED_TRACE(::testing::Message() << type << " p1 − p2 = " << dp);
      ResetCaseState();
      UseGas();
      const int id = AddRectangular(type, 0.0);
      Component& c = ComponentMap[id];
      c.TP[1] = 2.0e5;
      c.TP[0] = c.TP[1] + dp;
      BuildComponentEquation(id);
      const double lawFlow = A2 * std::sqrt(2.0 * rho2 * std::fabs(dp) / (2.4 * L / Dh));
      ASSERT_EQ(c.df[2], 1.0);
      EXPECT_NEAR(c.f[0], dp > 0.0 ? -lawFlow : lawFlow, 1e-12 * (lawFlow + 1.0));
      EXPECT_TRUE(std::isfinite(c.df[0]) && c.df[0] > 0.0) << c.df[0];
    }
  }
}

TEST_F(ChannelModelTest, SquareSectionHasItsSideAsHydraulicDiameter) {
  // s2 = s4 = s: Dh = s; laminar f = 24/Re with Re = G·s/μ.
  const double s = 0.02, m = 1000.0 * kVis * Am / s;
  const int id = AddTestComponent("Square", 182, {"In", "Out"}, {A1, A2, s, L, s});
  Component& c = ComponentMap[id];
  c.MF[0] = -m;
  c.MF[1] = m;
  c.DEN[1] = rho2;
  c.TP[0] = 3.0e5;
  c.TP[1] = c.TP[0] - 24.0 / 1000.0 * (L / s) * m * m / (2.0 * rho2 * A2 * A2);
  BuildComponentEquation(id);
  EXPECT_NEAR(c.f[0], 0.0, 1e-9 * m);
}

// Pin-fin channel of the tests: end areas, pins of diameter d and height H at spacings S and X,
// N rows of n pins, and the two heated walls.
constexpr double P0 = 6e-4, P1 = 5e-4, d = 0.003, H = 0.01, S = 0.009, X = 0.0075, N = 6.0, n = 4.0;
constexpr double Af = (P0 + P1) / 2.0 - n * d * H;

int AddPinFin(int type, double m1, double TgWall1, double TgWall2) {
  const int id = AddTestComponent("PinFin", type, {"In", "Out"},
                                  {P0, P1, d, H, S, X, N, n, 0.05, 0.4, 0.3, 900.0, TgWall1, 0.002, 1.5, 18.0, 0.0,
                                   700.0, TgWall2, 0.003, 1.2, 22.0});
  Component& c = ComponentMap[id];
  c.MF[0] = m1;
  c.MF[1] = -m1;
  c.TT[0] = 450.0;
  c.TT[1] = 460.0;
  c.SP[1] = 2.0e5;
  c.ST[1] = 440.0;
  c.V[0] = 60.0;
  c.V[1] = 70.0;
  c.DEN[0] = 1.7;
  return id;
}

// Mach number of the flow parameter Q: M·sqrt(1 + (γ−1)/2·M²) = Q·(2/(γ+1))^((γ+1)/(2(γ−1))),
// by bisection on the subsonic branch.
double MachOfFlowParameter(double Q) {
  const double target = Q * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (2.0 * (kGamma - 1.0)));
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double M = 0.5 * (lo + hi);
    if (M * std::sqrt(1.0 + 0.2 * M * M) < target) lo = M;
    else hi = M;
  }
  return 0.5 * (lo + hi);
}

// The loss coefficient c of p1 − p2 = c·|m1| from the pin-bank correlation at the reference state
// 0.9·ps2 (flow parameter limited to 1.89).
double PinFinCoefficient(double m) {
  const double G = m / Af;
  const double pref = 0.9 * 2.0e5;
  const double Kstar = std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
  const double Q = std::min(1.89, std::sqrt(460.0) * G / (Kstar * pref));
  const double M = MachOfFlowParameter(Q);
  const double Ts = 460.0 / (1.0 + 0.2 * M * M);
  const double V = M * std::sqrt(kGamma * kR * Ts);
  const double rhoRef = pref / (kR * Ts);
  const double Re = 0.25 * G * d / kVis;
  const double fp = 18.865 * std::pow(Re, -0.23) * std::pow(X / d, -1.69) * std::pow(S / d, -0.22) *
                    std::pow(H / d, 0.25) * std::pow(1.0 - d / X, 1.77);
  return 0.5 * (rhoRef / 1.7) * (V / 60.0) * (V / 60.0) * m / (P0 * P0 * 1.7) * fp * N;
}

TEST_F(ChannelModelTest, PinFinLossInBothDirections) {
  // p_up − p_down = c·|m|, with the flow parameter within range (m = 0.05) and limited at 1.89
  // (m = 1.5); the Mach number solved independently to a relative 1e-12, the model's to 1e-5.
  for (double m : {0.05, 1.5}) {
    for (double sign : {-1.0, 1.0}) {
      ResetCaseState();
      UseGas();
      const int id = AddPinFin(186, sign * m, 0.0, 0.0);
      Component& c = ComponentMap[id];
      const double loss = PinFinCoefficient(m) * m;
      c.TP[0] = 3.0e5;
      c.TP[1] = c.TP[0] + sign * loss;
      BuildComponentEquation(id);
      EXPECT_NEAR(c.f[0], 0.0, 1e-4 * loss) << m << " " << sign;
      EXPECT_EQ(c.df[0], 1.0);
      EXPECT_EQ(c.df[1], -1.0);
      EXPECT_NEAR(c.df[2], PinFinCoefficient(m), 1e-4 * PinFinCoefficient(m));
      EXPECT_EQ(sign < 0 ? c.TT[1] : c.TT[0], sign < 0 ? 450.0 : 460.0);
    }
  }
}

// The heated pin-fin channels pass m1 with the air entering at 450 K and leaving `rise` warmer;
// the arm it leaves by moves at 70 m/s with its static temperature 20 K below its total one.
constexpr double kTin = 450.0, kLeavingSpeed = 70.0, kLeavingDynamic = 20.0;
int AddHeatedPinFin(int type, double m1, double Tg1, double Tg2, double rise) {
  const int id = AddPinFin(type, m1, Tg1, Tg2);
  Component& c = ComponentMap[id];
  const int in = m1 < 0.0 ? 0 : 1, out = 1 - in;
  c.TT[in] = kTin;
  c.TT[out] = kTin + rise;
  c.ST[out] = c.TT[out] - kLeavingDynamic;
  c.V[out] = kLeavingSpeed;
  return id;
}

// Conductances of the two walls (W/K): each conducts through its hot side, the wall and the air
// side (h from the pin-bank Nusselt number); wall 2's hot side is referred to the pins' area.
struct PinFinWalls {
  double UA1, UA2;
};
PinFinWalls PinFinConductances(double m) {
  const double Re = 0.25 * m / Af * d / kVis;
  const double Nu = S / d >= 2.5 ? 0.069 * std::pow(Re, 0.728) : 0.092 * std::pow(Re, 0.707);
  const double h = Nu * kConductivity / d;
  return {0.05 * 0.4 / (1.0 / (900.0 * 1.5) + 0.002 / 18.0 + 1.0 / h),
          0.05 * 0.3 / (n * d * H / (700.0 * 1.2) + 0.003 / 22.0 + 1.0 / h)};
}

// The air's heat-up q from the two walls: they give Σ UA·(Tg − Taw), Taw = Tout − δ the adiabatic
// wall temperature of the air that leaves (recovery factor 0.72^0.333), δ = 20 K − r·V²/(2·Cp);
// with Tout = Tin + q the balance m·Cp·q = Σ UA·(Tg − Tin − q + δ) is linear in q.
double PinFinHeat(double m, double Tg1, double Tg2) {
  const PinFinWalls w = PinFinConductances(m);
  const double delta = kLeavingDynamic - std::pow(0.72, 0.333) * kLeavingSpeed * kLeavingSpeed / (2.0 * kCp);
  const double Tref = kTin - delta;
  return (w.UA1 * (Tg1 - Tref) + w.UA2 * (Tg2 - Tref)) / (w.UA1 + w.UA2 + m * kCp);
}

TEST_F(ChannelModelTest, PinFinWallsHeatTheAirDownstream) {
  // Types 188 and 189 add the two walls' heat to the air that leaves (arm 2 with arm 1 upstream,
  // arm 1 in reverse flow), limited to 100 K; at the state the balance gives the air leaves as
  // it was. 186 and 187 add nothing; 188 and 189 write equal equations.
  const double m = 0.05;
  const double dT = PinFinHeat(m, 900.0, 800.0);
  ASSERT_GT(dT, 1.0);
  ASSERT_LT(dT, 100.0);
  for (int type : {186, 187, 188, 189}) {
    for (double sign : {-1.0, 1.0}) {
      ResetCaseState();
      UseGas();
      const double rise = type >= 188 ? dT : 0.0;
      const int id = AddHeatedPinFin(type, sign * m, 900.0, 800.0, rise);
      BuildComponentEquation(id);
      const Component& c = ComponentMap[id];
      EXPECT_NEAR(c.TT[sign < 0 ? 1 : 0], kTin + rise, 1e-9 * kTin) << type;
      EXPECT_EQ(c.TT[sign < 0 ? 0 : 1], kTin) << type;
    }
  }

  ResetCaseState();
  UseGas();
  const int a = AddHeatedPinFin(188, -m, 900.0, 800.0, dT);
  const int b = AddHeatedPinFin(189, -m, 900.0, 800.0, dT);
  BuildComponentEquation(a);
  BuildComponentEquation(b);
  EXPECT_EQ(std::memcmp(ComponentMap[a].f.data(), ComponentMap[b].f.data(), sizeof(double) * 3), 0);
  EXPECT_EQ(std::memcmp(ComponentMap[a].df.data(), ComponentMap[b].df.data(), sizeof(double) * 13), 0);
  EXPECT_EQ(ComponentMap[a].TT, ComponentMap[b].TT);
}

TEST_F(ChannelModelTest, PinFinHeatAtTheAdiabaticWallTemperatureIsZeroAndLargeHeatIsCapped) {
  // Hot gas at the adiabatic wall temperature of the air leaving unheated gives nothing.
  const double Taw = kTin - kLeavingDynamic + std::pow(0.72, 0.333) * kLeavingSpeed * kLeavingSpeed / (2.0 * kCp);
  int id = AddHeatedPinFin(188, -0.05, Taw, Taw, 0.0);
  BuildComponentEquation(id);
  EXPECT_NEAR(ComponentMap[id].TT[1], kTin, 1e-9);

  ResetCaseState();
  UseGas();
  id = AddHeatedPinFin(188, -0.05, 1e6, 1e6, 100.0);
  ASSERT_GT(PinFinHeat(0.05, 1e6, 1e6), 100.0);
  BuildComponentEquation(id);
  EXPECT_EQ(ComponentMap[id].TT[1], kTin + 100.0);
}

TEST_F(ChannelModelTest, PinFinWallsTakeTheAirTowardsTheirTemperatureAndNeverPastIt) {
  // However small the flow and whichever way it runs, the air that leaves lies between the air
  // that enters and the walls' temperatures, nearer the walls the smaller the flow. The arms here
  // are at rest (no dynamic part).
  struct Row {
    double Tg1, Tg2, lo, hi;
  };
  const Row rows[] = {{300.0, 300.0, 300.0, kTin}, {520.0, 500.0, kTin, 520.0}, {300.0, 520.0, 300.0, 520.0}};
  for (const Row& row : rows) {
    for (double m : {0.05, 1e-3, 1e-6, 1e-9}) {
      for (double sign : {-1.0, 1.0}) {
        SCOPED_TRACE(::testing::Message() << "walls " << row.Tg1 << ", " << row.Tg2 << " m1 " << sign * m);
        ResetCaseState();
        UseGas();
        const int id = AddHeatedPinFin(188, sign * m, row.Tg1, row.Tg2, 0.0);
        Component& c = ComponentMap[id];
        const int out = sign < 0.0 ? 1 : 0;
        c.ST[out] = c.TT[out];
        c.V[out] = 0.0;
        BuildComponentEquation(id);
        const double Tout = c.TT[out];
        ASSERT_TRUE(std::isfinite(Tout));
        EXPECT_GE(Tout, row.lo - 1e-9);
        EXPECT_LE(Tout, row.hi + 1e-9);
        // The air leaves at the mean of the walls and the entering air weighted by the walls'
        // conductances and the air's heat capacity flow.
        const PinFinWalls w = PinFinConductances(m);
        EXPECT_NEAR(Tout, (w.UA1 * row.Tg1 + w.UA2 * row.Tg2 + m * kCp * kTin) / (w.UA1 + w.UA2 + m * kCp),
                    1e-9 * Tout);
      }
    }
  }
}

TEST_F(ChannelModelTest, PinFinPressureRelationIsContinuousThroughZeroFlow) {
  // p1 − p2 = −c·m1 at a tiny flow either way: it vanishes with the flow, also where the flow
  // parameter falls below its no-flow limit (m 1e-13), where the reference gas is at rest. The
  // arm-1 velocity is that of the flow, V1 = |m|/(ρ1·A1).
  for (int type : {186, 188}) {
    for (double m : {1e-6, 1e-9, 1e-13}) {
      double dp[2];
      for (int k = 0; k < 2; ++k) {
        ResetCaseState();
        UseGas();
        const double m1 = k == 0 ? -m : m;
        const int id = AddPinFin(type, m1, 520.0, 500.0);
        Component& c = ComponentMap[id];
        c.V[0] = m / (c.DEN[0] * P0);
        c.TP[0] = c.TP[1] = 2.0e5;
        BuildComponentEquation(id);
        ASSERT_TRUE(std::isfinite(c.f[0])) << type << " m1 " << m1;
        dp[k] = c.f[0];  // R0 = p1 − p2 + c·m1 at p1 = p2, so p1 − p2 = −R0 = f[0]
      }
      SCOPED_TRACE(::testing::Message() << type << " |m| " << m);
      EXPECT_LT(std::fabs(dp[0]), 1e-3);
      EXPECT_LT(std::fabs(dp[1]), 1e-3);
      EXPECT_GE(dp[0], 0.0);  // arm 1 upstream: p1 above p2
      EXPECT_LE(dp[1], 0.0);
    }
  }
}

// The pin bank's loss at a flow small enough that the reference gas is at rest: p1 − p2 =
// N·fp·ρref·Vmax²/2 with the free-area velocity Vmax = m/(ρref·Af), ρref = 0.9·ps2/(R·T2), fp at
// Re = 0.25·m/Af·d/μ; its flow at the loss `dp` by bisection (the loss grows with the flow).
double PinBankFlowAtRest(double dp, double ps2, double T2) {
  const double rhoRef = 0.9 * ps2 / (kR * T2);
  const auto loss = [&](double m) {
    const double Re = 0.25 * m / Af * d / kVis;
    const double fp = 18.865 * std::pow(Re, -0.23) * std::pow(X / d, -1.69) * std::pow(S / d, -0.22) *
                      std::pow(H / d, 0.25) * std::pow(1.0 - d / X, 1.77);
    const double Vmax = m / (rhoRef * Af);
    return N * fp * rhoRef * Vmax * Vmax / 2.0;
  };
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    if (loss(m) < dp) lo = m;
    else hi = m;
  }
  return 0.5 * (lo + hi);
}

TEST_F(ChannelModelTest, PinFinAtRestStepsToThePinBanksFlow) {
  // At rest the row is p1 − p2 = 0 with the pressure difference as its residual, and its flow
  // coefficient is the one of the flow the pin bank passes at that difference (1 Pa between equal
  // pressures): with the pressures held the Newton step df[2]·Δm1 = f[0] lands on that flow, from
  // the higher pressure. The arms are at rest, the heated kinds alike.
  for (int type : {186, 188}) {
    for (double dp : {30.0, -30.0, 0.0}) {
      SCOPED_TRACE(::testing::Message() << type << " p1 − p2 = " << dp);
      ResetCaseState();
      UseGas();
      const int id = AddPinFin(type, 0.0, 520.0, 500.0);
      Component& c = ComponentMap[id];
      const double ps2 = 2.0e5;
      c.TP = {ps2 + dp, ps2, 0.0};
      c.SP = c.TP;
      c.ST = c.TT;
      c.V = {0.0, 0.0, 0.0};
      c.DEN[0] = c.SP[0] / (kR * c.TT[0]);
      BuildComponentEquation(id);
      EXPECT_EQ(c.f[0], -dp);
      EXPECT_EQ(c.df[0], 1.0);
      EXPECT_EQ(c.df[1], -1.0);
      const double flow = PinBankFlowAtRest(dp == 0.0 ? 1.0 : std::fabs(dp), ps2, c.TT[1]);
      EXPECT_NEAR(c.df[2], (dp == 0.0 ? 1.0 : std::fabs(dp)) / flow, 1e-9 * c.df[2]);
      if (dp != 0.0) {
        EXPECT_NEAR(c.f[0] / c.df[2], dp > 0.0 ? -flow : flow, 1e-9 * flow);
      }
      EXPECT_TRUE(std::isfinite(c.TT[0]) && std::isfinite(c.TT[1]));
    }
  }
}

// The chokes of the channels' laws in a gas, with arm 2 at Mach M in its static state (τ = 1 +
// (γ−1)/2·M², ps2 = p2·τ^(−γ/(γ−1)), ρ2 = ps2/(R·Ts2)), so that m²/(ρ2·A2²) = γ·ps2·M²; the flow
// through arm 2 is m = K*·A2·p2·φ(M)/sqrt(T2), φ = m/m* of an isentropic section.
const double kKstar = std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0)));
double Tau(double M) { return 1.0 + (kGamma - 1.0) / 2.0 * M * M; }
double StaticOverTotal(double M) { return std::pow(Tau(M), -kGamma / (kGamma - 1.0)); }
double SonicFraction(double M) { return M * std::pow((kGamma + 1.0) / 2.0 / Tau(M), (kGamma + 1.0) / (2.0 * (kGamma - 1.0))); }
double ChannelFriction(double Re) {
  return Re <= 2000.0 ? 24.0 / Re : Re <= 30000.0 ? 0.079 * std::pow(Re, -0.25) : 0.046 * std::pow(Re, -0.2);
}

// A channel at arm pressures p1, p2 with m1, both arms at 400 K, arm 2 in the static state of
// Mach M2 (its density ρ2 there).
constexpr double kT = 400.0;
const Component& ChannelAt(int type, const std::vector<double>& F, double p1, double p2, double m1, double M2) {
  const double ps2 = p2 * StaticOverTotal(M2), Ts2 = kT / Tau(M2);
  const ArmState arm1{p1, p1, kT, kT, m1, p1 / (kR * kT), kVis, 50.0, 0.1};
  const ArmState arm2{p2, ps2, kT, Ts2, -m1, ps2 / (kR * Ts2), kVis, M2 * std::sqrt(kGamma * kR * Ts2), M2};
  const int id = AddElement(type, F, arm1, arm2);
  BuildComponentEquation(id);
  return ComponentMap[id];
}

TEST_F(ChannelModelTest, InAGasTheRectangularChannelChokesAtTheLargestFlowOfItsLaw) {
  // Along its branch the loss reads p1/p2 = 1 + (γ/2)·f·(L/Dh)·M²·ps2/p2, and the flow from p1,
  // m = K*·A2·(p1/(p1/p2))·φ(M)/sqrt(T), is largest below Mach 1 (found here on a fine grid of M,
  // with f at that flow). Below its p2* the channel keeps that flow, the orifice law's choked row;
  // above it (arm 2 at M*) its own law holds the same flow; a liquid does not choke.
  Case.SimulationType = 1;
  const std::vector<double> F = {A1, A2, s2, L, s4};
  const double p1 = 3.0e5;
  double flow = 0.05, mach = 0.0, downstream = 0.0;
  for (int i = 0; i < 12; ++i) {
    const double K = ChannelFriction(flow / Am * Dh / kVis) * L / Dh;
    double best = 0.0;
    for (int j = 1; j <= 20000; ++j) {
      const double M = j / 20000.0;
      const double p2 = p1 / (1.0 + kGamma / 2.0 * K * M * M * StaticOverTotal(M));
      const double m = kKstar * A2 * p2 * SonicFraction(M) / std::sqrt(kT);
      if (m > best) best = m, mach = M, downstream = p2;
    }
    flow = best;
  }
  ASSERT_LT(mach, 1.0);
  EXPECT_LT(flow, kKstar * A2 * p1 / std::sqrt(kT));
  const Component& c = ChannelAt(181, F, p1, 0.3 * downstream, -flow, 1.0);
  ASSERT_EQ(c.ChokedDownstreamArm, 1);
  EXPECT_NEAR(c.df[0] * p1, flow, 1e-8 * flow);
  EXPECT_EQ(c.df[1], 0.0);
  EXPECT_EQ(c.df[2], 1.0);
  ExpectVanishes(c.f[0], flow, 1e-8);
  ExpectContinuity(c);
  // Its choke-point row, the law at the choke, passes m* at p2* (found here to a relative 1e-4 of
  // p1 − p2*) and less at a higher p2.
  const auto& row = c.ChokePointRow;
  ExpectVanishes(-row[0] + row[2] * (downstream - 0.3 * downstream), flow, 1e-4);
  EXPECT_LT(row[2], 0.0);
  const Component& above = ChannelAt(181, F, p1, downstream + 1e-6 * (p1 - downstream), -flow, mach);
  EXPECT_EQ(above.ChokedDownstreamArm, -1);
  ExpectVanishes(above.f[0], flow, 2e-6);
  Case.SimulationType = 2;
  EXPECT_EQ(ChannelAt(181, F, p1, 0.3 * downstream, -flow, 1.0).ChokedDownstreamArm, -1);
}

TEST_F(ChannelModelTest, InAGasThePinFinChannelPassesAtMostTheSonicFlowOfItsFreeArea) {
  // 17 pins of 4 mm across a one-row channel leave the free area Af = A − n·d·H, 0.32 of the
  // ends: the air reaches the sonic flow of Af from the upstream state, K*·Af·Pu/sqrt(Tu), before
  // the law's reference section turns sonic, and keeps it below that downstream pressure, either
  // way.
  Case.SimulationType = 1;
  const double area = 1e-3, free = area - 17.0 * 0.004 * 0.01;
  const std::vector<double> F = {area, area, 0.004, 0.01, 0.008, 0.008, 1.0, 17.0};
  const double pu = 3.0e5, sonic = kKstar * free * pu / std::sqrt(kT);
  for (double m1 : {-sonic, sonic}) {
    SCOPED_TRACE(m1);
    const bool forward = m1 < 0.0;
    const Component& c = ChannelAt(186, F, forward ? pu : 0.4 * pu, forward ? 0.4 * pu : pu, m1, forward ? 0.6 : 0.3);
    ASSERT_EQ(c.ChokedDownstreamArm, forward ? 1 : 0);
    EXPECT_NEAR(c.df[forward ? 0 : 1] * pu, sonic, 1e-12 * sonic);
    EXPECT_EQ(c.df[forward ? 1 : 0], 0.0);
    ExpectVanishes(c.f[0], sonic, 1e-12);
  }
}

TEST_F(ChannelModelTest, InAGasThePinFinChannelChokesWhereItsReferenceSectionTurnsSonic) {
  // The law's loss is the dynamic head of its reference section, the free area Af at 0.9·ps2:
  // p1 − p2 = 0.45·γ·fp·N·Mref²·ps2, Mref the Mach number of Qref = Q2·A2/(0.9·Af), Q2 the flow
  // parameter of arm 2, held at 1.89. Six rows of four pins across ends of 2.4 cm² pass a flow that
  // rises until Qref = 1.89, below the sonic flow of Af: there Q2 = 1.89·0.9·Af/A2 fixes arm 2's
  // Mach number, and p2* = p1/(1 + 0.45·γ·fp·N·Mref(1.89)²·ps2/p2) with fp at the flow
  // m* = K*·A2·p2*·φ(M2)/sqrt(T). The model's Mach number of the reference section is good to a
  // relative 1e-5.
  Case.SimulationType = 1;
  const double ends = 2.4e-4, free = ends - n * d * H;
  const std::vector<double> F = {ends, ends, d, H, S, X, N, n};
  const double p1 = 3.0e5;
  const double M2 = MachOfFlowParameter(1.89 * 0.9 * free / ends), Mref = MachOfFlowParameter(1.89);
  double flow = 0.05, downstream = 0.0;
  for (int i = 0; i < 40; ++i) {
    const double Re = 0.25 * flow / free * d / kVis;
    const double fp = 18.865 * std::pow(Re, -0.23) * std::pow(X / d, -1.69) * std::pow(S / d, -0.22) *
                      std::pow(H / d, 0.25) * std::pow(1.0 - d / X, 1.77);
    downstream = p1 / (1.0 + 0.45 * kGamma * fp * N * Mref * Mref * StaticOverTotal(M2));
    flow = kKstar * ends * downstream * SonicFraction(M2) / std::sqrt(kT);
  }
  EXPECT_LT(flow, 0.95 * kKstar * free * p1 / std::sqrt(kT));
  const Component& c = ChannelAt(186, F, p1, 0.5 * downstream, -flow, 1.0);
  ASSERT_EQ(c.ChokedDownstreamArm, 1);
  EXPECT_NEAR(c.df[0] * p1, flow, 2e-5 * flow);
  EXPECT_EQ(ChannelAt(186, F, p1, downstream * 1.001, -flow, M2).ChokedDownstreamArm, -1);
}

TEST_F(ChannelModelTest, ZeroFlowAndZeroAreaReturn) {
  // No iteration here runs unbounded: a zero area makes the coefficients infinite or not a number
  // (zero flow alone gives finite ones).
  for (int type : {181, 186, 188}) {
    for (double area : {P0, 0.0}) {
      ResetCaseState();
      UseGas();
      const int id = type == 181 ? AddRectangular(type, 0.0) : AddPinFin(type, 0.0, 1100.0, 1000.0);
      ComponentMap[id].Feature[0] = area;
      ComponentMap[id].Feature[1] = area;
      BuildComponentEquation(id);
      EXPECT_EQ(ComponentMap[id].df[7], 1.0) << type;
    }
  }
}

}  // namespace
