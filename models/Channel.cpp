// Cooling channels with a friction loss: the smooth rectangular channel (types 181 to 185) and
// the pin-fin channel (types 186 to 189), the latter heated through two walls (188, 189).
#include <algorithm>
#include <cmath>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// The Reynolds numbers (on Dh) that end the channel's laminar law and its Blasius law.
constexpr double kChannelLaminarReynolds = 2000.0;
constexpr double kChannelBlasiusReynolds = 30000.0;

// Fanning friction factor of a smooth channel: 24/Re, that of laminar flow between parallel
// plates, up to 2000; Blasius's 0.079/Re^0.25 of smooth pipes (fitted up to Re = 1e5) up to 30000;
// the smooth-tube 0.046/Re^0.2 above.
double ChannelFrictionFactor(double Re) {
  if (Re <= kChannelLaminarReynolds) return 24.0 / Re;
  if (Re <= kChannelBlasiusReynolds) return 0.079 / std::pow(Re, 0.25);
  return 0.046 / std::pow(Re, 0.2);
}

// The rectangular channel's loss along its unchoked branch, with arm 2 at Mach M
// (FrictionBranch): ρ2 = ps2/(R·Ts2) of that state makes f·(L/Dh)·m²/(2·ρ2·A2²) =
// (γ/2)·K·M²·p2/(1 + (γ−1)/2·M²)^(γ/(γ−1)), K = f·(L/Dh)·(A/A2)² with A the arm's area, so that
// p1/p2 = 1 ± (γ/2)·K·M²·ps2/p2, + with the gas entering at arm 1.
class ChannelBranch final : public FrictionBranch {
 public:
  ChannelBranch(double gamma, bool fromArmOne, double K) : gamma_(gamma), sign_(fromArmOne ? 1.0 : -1.0), K_(K) {}
  double PressureRatio(double M) const override {
    return 1.0 + sign_ * gamma_ / 2.0 * K_ * M * M / TotalOverStaticPressure(gamma_, M);
  }

 private:
  double gamma_, sign_, K_;
};

// The pin-fin channel's loss along its unchoked branch, with arm 2 at Mach M (FrictionBranch): at
// a state where arm 1 passes the flow, c·|m| = 0.5·ρref·V²·fp·N·(A/A1)² = 0.45·γ·fp·N·(A/A1)²·Mref²·ps2
// with A arm 1's area and Mref the Mach number of the reference section, the free area Af at
// 0.9·ps2: its flow parameter is Qref = Q2·A2/(0.9·Af), Q2 = (m/m*)(M)·pt/ps the flow parameter of
// arm 2. So p1/p2 = 1 ± 0.45·γ·fp·N·(A/A1)²·Mref²·ps2/p2 (+ with the gas entering at arm 1), while
// Qref stays below the limit 1.89 of the law, where its reference section is sonic: LastMach.
class PinFinBranch final : public FrictionBranch {
 public:
  PinFinBranch(double gamma, bool fromArmOne, double loss, double referenceRatio)
      : gamma_(gamma), sign_(fromArmOne ? 1.0 : -1.0), loss_(loss), referenceRatio_(referenceRatio) {}
  double PressureRatio(double M) const override {
    double Q = ReferenceFlowParameter(M);
    if (Q > kAirChokedFlowParameter) Q = kAirChokedFlowParameter;
    const double Mref = SectionMach(gamma_, Q);
    return 1.0 + sign_ * 0.45 * gamma_ * loss_ * Mref * Mref / TotalOverStaticPressure(gamma_, M);
  }
  // Q2 = M·sqrt(1 + b·M²)/s, b = (γ−1)/2, s = FlowParameterScale: Qref = 1.89 at
  // M² = (sqrt(1 + 4·b·q²) − 1)/(2·b), q = s·1.89·0.9·Af/A2.
  double LastMach() const override {
    const double b = (gamma_ - 1.0) / 2.0;
    const double q = FlowParameterScale(gamma_) * kAirChokedFlowParameter / referenceRatio_;
    const double M2 = (std::sqrt(1.0 + 4.0 * b * q * q) - 1.0) / (2.0 * b);
    return M2 < 1.0 ? std::sqrt(M2) : 1.0;
  }

 private:
  double ReferenceFlowParameter(double M) const {
    return referenceRatio_ * SonicFlowFraction(gamma_, M) * TotalOverStaticPressure(gamma_, M);
  }
  double gamma_, sign_, loss_, referenceRatio_;
};

}  // namespace

// Rectangular channel of length L [m], hydraulic diameter Dh = 2·s2/(s2/s4 + 1) [m]:
// p_up − p_down = f·(L/Dh)·m²/(2·rho2·A2²) [Pa], Re = max(10, G·Dh/μ) with G = |m|/Am
// [kg/(m² s)], written as the linear loss R0 = m1 + c·(p1 − p2), c = 2·rho2·A2²/(|m1|·f·L/Dh); at
// rest (f at Re = 10) |m1| is the law's FlowAtRest. In a gas the law chokes where its branch does
// (PastFrictionChoke): below that downstream pressure |m1| keeps its choked value.
void CalcRectangularChannel(int id) {
  Component& c = ComponentMap[id];
  const double Am = (c.Feature[0] + c.Feature[1]) / 2.0;
  const double A2 = c.Feature[1];
  const double Dh = 2.0 * c.Feature[2] / (c.Feature[2] / c.Feature[4] + 1.0);
  const double L = c.Feature[3];
  const double m1 = c.MF[0];
  const double G = std::fabs(m1) / Am;
  double Re = G * Dh / Settings.CurrentMaterial.Vis;
  if (!(Re >= 10.0)) Re = 10.0;
  const double f = ChannelFrictionFactor(Re);
  c.ChokedDownstreamArm = -1;
  if (Case.SimulationType == 1 && m1 != 0.0 && c.TP[0] > 0.0 && c.TP[1] > 0.0) {
    const int up = m1 < 0.0 ? 0 : 1;
    const double gamma = Settings.CurrentMaterial.Gam;
    const double K = f * L / Dh * (c.A[1] / A2) * (c.A[1] / A2);
    FrictionChoke choke;
    if (PastFrictionChoke(c, up, ChannelBranch(gamma, up == 0, K), 0.0, false, choke)) {
      // The unchoked row at the choke point, with the density of arm 2 there.
      const double p2Choke = up == 0 ? choke.DownstreamP : c.TP[1];
      const double M = choke.Mach;
      const double T = TotalOverStaticTemperature(gamma, M);
      const double rho2 = p2Choke / TotalOverStaticPressure(gamma, M) / (Settings.CurrentMaterial.R * c.TT[1] / T);
      const double coeff = 2.0 * rho2 * A2 * A2 / (choke.Flow * f * L / Dh);
      const double R0 = m1 + coeff * (c.TP[0] - c.TP[1]);
      WriteChokedFlowRow(c, up, choke.Flow, {-R0, coeff, -coeff, 1.0, 0.0});
      WriteContinuity(c);
      UpwindArms(c);
      return;
    }
  }
  const double flow =
      m1 != 0.0 ? std::fabs(m1) : FlowAtRest(2.0 * c.DEN[1] * A2 * A2 / (f * L / Dh), c.TP[0] - c.TP[1]);
  // The coefficient in the channel's own order: as K·|m| with K = f·L/Dh it would round otherwise.
  WriteLinearLoss(c, 2.0 * c.DEN[1] * A2 * A2 / (flow * f * L / Dh));
  UpwindArms(c);
}

// Pin-fin channel, N rows of n pins of diameter d and height H [m], spacings S and X [m]:
// p1 − p2 = c·|m1| with c = 0.5·(rho_ref/rho1)·(V/V1)²·|m1|/(A1²·rho1)·fp·N, the pin-bank factor
// fp = 18.865·Re^−0.23·(X/d)^−1.69·(S/d)^−0.22·(H/d)^0.25·(1 − d/X)^1.77, Re = 0.25·G·d/μ, and
// the reference state at 0.9·ps2 (still gas below the no-flow limit of the flow parameter). Types
// 188, 189 add the heat of two walls (at most 100 K). In a gas the law chokes where its branch does
// (PastFrictionChoke, the free area Af its throat): below that downstream pressure |m1| keeps its
// choked value, and the walls heat the air in its state at the choke.
void CalcPinFinChannel(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam, R = gas.R, Cp = gas.Cp;
  const double d = c.Feature[2], H = c.Feature[3];
  const double S = c.Feature[4], X = c.Feature[5];
  const double rows = c.Feature[6], pins = c.Feature[7];
  const double Af = (c.Feature[0] + c.Feature[1]) / 2.0 - pins * d * H;
  const double m1 = c.MF[0];
  const double G = std::fabs(m1) / Af;

  // Reference state at 0.9·ps2 from the flow parameter, limited to the choked one of air.
  const double pref = 0.9 * c.SP[1];
  double Q = std::sqrt(c.TT[1]) * G / (ChokedFlowConstant(g, R) * pref);
  if (Q > kAirChokedFlowParameter) Q = kAirChokedFlowParameter;
  // Below the no-flow limit of the flow parameter the reference gas is at rest (M = 0).
  const double M = SectionMach(g, Q);
  const double Ts = c.TT[1] / TotalOverStaticTemperature(g, M);
  const double V = M * std::sqrt(g * R * Ts);
  const double rhoRef = pref / (R * Ts);

  const double Re = 0.25 * G * d / gas.Vis;
  const double rho1 = c.DEN[0];
  const auto pinBank = [&](double Reynolds) {
    return 18.865 * std::pow(Reynolds, -0.23) * std::pow(X / d, -1.69) * std::pow(S / d, -0.22) *
           std::pow(H / d, 0.25) * std::pow(1.0 - d / X, 1.77);
  };
  // The coefficient c at the flow |m| with the pin-bank Reynolds number Re and the ratio V/V1.
  const auto coefficient = [&](double flow, double Reynolds, double velocityRatio) {
    const double fp = pinBank(Reynolds);
    return 0.5 * (rhoRef / rho1) * velocityRatio * velocityRatio * flow / (c.Feature[0] * c.Feature[0] * rho1) * fp *
           rows;
  };
  double coeff;
  if (m1 != 0.0) {
    coeff = coefficient(std::fabs(m1), Re, V / c.V[0]);
  } else {
    // At rest V/V1 tends to ρ1·A1/(ρref·Af) and fp·|m| to 0 as |m|^0.77, so p1 − p2 = B·|m|^1.77 with
    // B the coefficient at 1 kg/s; c is taken at that law's flow at the present pressure
    // difference (at least kRestPressureDifference), c = B^(1/1.77)·|Δp|^(0.77/1.77).
    const double restRatio = rho1 * c.Feature[0] / (rhoRef * Af);
    const double B = coefficient(1.0, 0.25 * (1.0 / Af) * d / gas.Vis, restRatio);
    coeff = B * std::pow(std::max(std::fabs(c.TP[0] - c.TP[1]), kRestPressureDifference) / B, 0.77 / 1.77);
  }

  const int in = InflowArm(c) == 1 ? 1 : 0;
  const int out = 1 - in;
  double leavingTs = c.ST[out], leavingV = c.V[out];
  c.ChokedDownstreamArm = -1;
  bool choked = false;
  if (Case.SimulationType == 1 && m1 != 0.0 && c.TP[0] > 0.0 && c.TP[1] > 0.0) {
    const int up = m1 < 0.0 ? 0 : 1;
    const double armOne = c.A[0] / c.Feature[0];
    const PinFinBranch law(g, up == 0, pinBank(Re) * rows * armOne * armOne, c.A[1] / (0.9 * Af));
    FrictionChoke choke;
    if (PastFrictionChoke(c, up, law, Af, true, choke)) {
      // The unchoked row at the choke point: c·m* = |p_up − p_down| there.
      const double chokeCoeff = std::fabs(c.TP[up] - choke.DownstreamP) / choke.Flow;
      const double R0 = c.TP[0] - c.TP[1] + chokeCoeff * m1;
      WriteChokedFlowRow(c, up, choke.Flow, {-R0, 1.0, -1.0, chokeCoeff, 0.0});
      leavingTs = c.TT[out] / TotalOverStaticTemperature(g, choke.ExitMach);
      leavingV = choke.ExitMach * std::sqrt(g * R * leavingTs);
      choked = true;
    }
  }
  if (!choked) {
    c.f[0] = -(c.TP[0] - c.TP[1] + coeff * m1);
    c.df[0] = 1.0;
    c.df[1] = -1.0;
    c.df[2] = coeff;
    c.df[3] = 0.0;
  }
  WriteContinuity(c);

  double dT = 0.0;
  if (kHeatedPinFins.Has(c.Type)) {
    // The pin-bank Nusselt number; each wall conducts through its hot side, the wall and the air
    // side against the adiabatic wall temperature of the leaving air (recovery factor 0.72^0.333),
    // Taw = Tout − δ with Tout = Tin + ΔT and δ = Tt − Taw of the leaving arm's state: solved for
    // ΔT from the air that enters, so that it tends to the walls and never passes them.
    const double Taw = leavingTs + std::pow(0.72, 0.333) * leavingV * leavingV / (2.0 * Cp);
    // At rest h vanishes and each conductance as h·F8·F9 (h·F8·F10): the air takes the walls'
    // temperatures weighted by their areas.
    const double Nu = S / d >= 2.5 ? 0.069 * std::pow(Re, 0.728) : 0.092 * std::pow(Re, 0.707);
    const double h = Nu * gas.Codc / d;
    const bool atRest = m1 == 0.0;
    const double UA1 = atRest ? c.Feature[8] * c.Feature[9]
                              : c.Feature[8] * c.Feature[9] /
                                    (1.0 / (c.Feature[11] * c.Feature[14]) + c.Feature[13] / c.Feature[15] + 1.0 / h);
    const double UA2 =
        atRest ? c.Feature[8] * c.Feature[10]
               : c.Feature[8] * c.Feature[10] /
                     (pins * d * H / (c.Feature[17] * c.Feature[20]) + c.Feature[19] / c.Feature[21] + 1.0 / h);
    dT = WallHeatRise(std::fabs(m1), Cp, c.TT[in] - (c.TT[out] - Taw), UA1, c.Feature[12], UA2, c.Feature[18]);
    if (dT > 100.0) dT = 100.0;
  }

  const double m2 = c.MF[1];
  UpwindArms(c);
  if (m1 < 0.0) c.TT[1] = c.TT[1] + dT;
  else if (m2 < 0.0) c.TT[0] = c.TT[0] + dT;
}
