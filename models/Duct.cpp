// Straight ducts (types 101 to 109): Fanning friction (smooth or rib-roughened walls), the
// centrifugal pressure rise and pumping temperature rise of a duct rotating between two radii,
// and the heat picked up from one or two walls of given outer temperature.
#include <cmath>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// The heat picked up from the walls adds at most this much to the total temperature [K].
constexpr double kMaxHeatPickUp = 50.0;

// The Reynolds numbers (on Dh) of the smooth duct's laws: laminar flow up to 2300, the critical
// Reynolds number of pipe flow; the friction factor's transition law up to 3000; turbulent heat
// transfer from 7000, blended with the laminar one in between.
constexpr double kLaminarReynolds = 2300.0;
constexpr double kFrictionTransitionReynolds = 3000.0;
constexpr double kTurbulentHeatReynolds = 7000.0;

// Smooth-tube Fanning friction factor: 16/Re of laminar pipe flow (Hagen–Poiseuille) up to 2300;
// (ln Re − 7.271)/67.5144, a line in ln Re that meets 16/Re at 2300, up to 3000; Blasius's
// 0.0791·Re^−0.25 of smooth pipes (fitted up to Re = 1e5) above.
double SmoothFanningFactor(double Re) {
  if (Re <= kLaminarReynolds) return 16.0 / Re;
  if (Re <= kFrictionTransitionReynolds) return (std::log(Re) - 7.271) / 67.5144;
  return 0.0791 / std::pow(Re, 0.25);
}

// Smooth-wall heat-transfer coefficient [W/(m² K)]: 4.226·k/Dh·Re^0.01·Pr^0.333 laminar (Re ≤ 2300),
// Colburn's 0.023·k/Dh·Re^0.8·Pr^0.333 (fitted for Re ≥ 1e4, 0.6 ≤ Pr ≤ 160, L/Dh ≥ 10) turbulent
// from Re 7000, and in between a blend 1 − exp(−2.951·s) over s = (Re − 2300)/(7000 − 2300),
// divided by its value at s = 1 so that it meets the turbulent law at 7000.
double SmoothHeatTransfer(double Re, double Pr, double k, double Dh) {
  const double laminar = 4.226 * k / Dh * std::pow(Re, 0.01) * std::pow(Pr, 0.333);
  const double turbulent = 0.023 * k / Dh * std::pow(Re, 0.8) * std::pow(Pr, 0.333);
  if (Re <= kLaminarReynolds) return laminar;
  if (Re >= kTurbulentHeatReynolds) return turbulent;
  constexpr double blendWidth = kTurbulentHeatReynolds - kLaminarReynolds;
  return laminar + (turbulent - laminar) / (1.0 - std::exp(-2.951)) *
                       (1.0 - std::exp(-2.951 * (Re - kLaminarReynolds) / blendWidth));
}

// Conductance of one wall of perimeter P over the length L [W/K]:
//   UA = P·L/(1/(a·kw) + t/kw + 1/h),
// wall parameters a, Tw, t, kw, P in consecutive positions from `first`.
double WallConductance(const Component& c, int first, double L, double h) {
  const double a = c.Feature[first];
  const double t = c.Feature[first + 2];
  const double kw = c.Feature[first + 3];
  const double P = c.Feature[first + 4];
  return P * L / (1.0 / (a * kw) + t / kw + 1.0 / h);
}

// The momentum of the duct along its unchoked branch, with arm 2 at Mach M (FrictionBranch): its
// static state Ts2 = T2/τ(M), τ = 1 + (γ−1)/2·M², turns the dynamic head of the law into
// m²·p2/(2·A0²·ps2·ρ2) = (γ/2)·(A2/A0)²·M²·p2, so that
//   p1/p2 = 1 − G·τ(M)/T2 + (γ/2)·(A2/A0)²·K·M²   with the gas entering at arm 1,
//   p1/p2 = 1 − G/Ts1 − (γ/2)·(A2/A0)²·K·M²        with the gas entering at arm 2,
// K = ΔT/T2 + 4·f·L/Dh, G [K] the centrifugal term, Ts1 [K] the static temperature of the gas
// leaving by arm 1, T2 = TT[1] [K].
class DuctBranch final : public FrictionBranch {
 public:
  DuctBranch(double gamma, bool fromArmOne, double G, double T2, double leavingTs, double headFactor, double K)
      : gamma_(gamma), fromArmOne_(fromArmOne), G_(G), T2_(T2), leavingTs_(leavingTs), head_(headFactor * K) {}
  double PressureRatio(double M) const override {
    const double dynamic = gamma_ / 2.0 * head_ * M * M;
    if (fromArmOne_) return 1.0 - G_ * TotalOverStaticTemperature(gamma_, M) / T2_ + dynamic;
    return 1.0 - G_ / leavingTs_ - dynamic;
  }
  // The coefficient of the centrifugal rise on p2, G/Ts of the leaving gas, at arm 2's Mach M.
  double CentrifugalFactor(double M) const {
    return fromArmOne_ ? G_ * TotalOverStaticTemperature(gamma_, M) / T2_ : G_ / leavingTs_;
  }
  double Head() const { return head_; }

 private:
  double gamma_;
  bool fromArmOne_;
  double G_, T2_, leavingTs_, head_;
};

}  // namespace

// Momentum over the length L with the loss frozen in cm [1/(m s)]:
//   R0 = (p2 − p1) − G·p2/Ts + cm·m1,  G = ω²(r2² − r1²)/(2R) [K],
//   cm = −0.5·|m1|·p2/(A0²·ps2·ρ2)·(ΔT/T2 + 4·f·L/Dh),
// f the Fanning factor (smooth, or blended by W/H with the rough factor of the rib-roughened
// channel correlation), ΔT the total temperature change ω²(r2² − r1²)/(2Cp) + min(50, heat
// pick-up) [K], added downstream either way; Ts the static temperature of the gas leaving the duct
// with that change, whichever way it runs. Areas A0, A1 [m²], Dh, L, radii, ribs [m], walls by
// WallConductance; μ = VIS[1] [Pa s]. At rest cm is its limit, that of laminar creeping flow.
// The law chokes where its branch does (PastFrictionChoke: its flow stops rising, an arm turns
// sonic, or arm 2 reaches Mach 1): below that downstream pressure the flow keeps its choked value
// |m1| = m*, written as the orifice law's choked row, with the heat picked up by the gas that
// leaves in its state at the choke.
void CalcDuct(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const int type = c.Type;
  const double A0 = c.Feature[0];
  const double Am = (c.Feature[0] + c.Feature[1]) / 2.0;
  const double Dh = c.Feature[2];
  const double L = c.Feature[3];
  const double m1 = c.MF[0], m2 = c.MF[1];
  const double massFlow = std::fabs(m1);
  const double k = gas.Codc;
  // The arm the gas enters by and the one it leaves by: arm 2 leaves unless the flow runs back.
  const int in = InflowArm(c) == 1 ? 1 : 0;
  const int out = 1 - in;
  c.ChokedDownstreamArm = -1;

  const double Re = massFlow / Am * Dh / c.VIS[1];
  const double fs = SmoothFanningFactor(Re);

  // Rib-roughened walls: roughness function Rr, rough friction factor fr and roughness
  // Reynolds number e+, with rib height e, pitch p and aspect ratio W/H.
  double f = fs, fr = 0.0, Rr = 0.0, ePlus = 0.0;
  const double e = c.Feature[5], pitch = c.Feature[6], WH = c.Feature[7];
  if (kRoughDucts.Has(type)) {
    Rr = 3.09 * std::pow((pitch / e) / 10.0, 0.35);
    const double denom = 2.5 * (std::log(Dh / (2.0 * e)) - std::log(2.0 * WH / (1.0 + WH))) + Rr - 2.5;
    fr = 2.0 / (denom * denom);
    ePlus = e * Re / Dh * std::sqrt(fr / 2.0);
    f = (fs + WH * fr) / (1.0 + WH);
  }

  double G = 0.0, riseRot = 0.0;
  if (kRotatingDucts.Has(type)) {
    const double w = AngularSpeedFromIndex(c.Feature[10]);
    const double r1 = c.Feature[8], r2 = c.Feature[9];
    const double rm = (r1 + r2) / 2.0;
    G = w * w * rm * (r2 - r1) / gas.R;
    riseRot = w * w * rm * (r2 - r1) / gas.Cp;
  }

  double h = 0.0, recovery = 0.0;
  if (kHeatTransferDucts.Has(type)) {
    recovery = Re <= kLaminarReynolds ? std::sqrt(gas.Pr) : std::pow(gas.Pr, 0.333);
    h = SmoothHeatTransfer(Re, gas.Pr, k, Dh) * (1.0 + 1.4 * Dh / L);
    if (kRoughDucts.Has(type) && massFlow > 0.0) {
      // Rough walls: Stanton numbers of the smooth and ribbed walls blended by W/H (at rest h is
      // the smooth 0, the limit of both).
      const double halfFr = fr / 2.0;
      const double Sts = h * Dh / (k * Re * gas.Pr);
      const bool square = WH == 1.0;
      const double P = square ? std::pow(3.09, 0.35) : 1.0;
      const double Q = square ? std::pow((pitch / e) / 10.0, 0.1) : 1.0;
      const double g = 2.24 * std::pow(WH, 0.1) * P * Q * std::pow(ePlus, 0.35);
      const double Str = halfFr / (std::sqrt(halfFr) * (g - Rr) + 1.0);
      h = (Sts + WH * Str) / (WH + 1.0) * Re * gas.Pr * k / Dh;
    }
  }
  // The walls drive against the adiabatic wall temperature of the leaving gas, Taw = Tout − δ,
  // Tout = Tin + ΔTrot + ΔTheat and δ = Tt − Taw of the leaving arm's state (static temperature
  // Ts, speed V); solved for ΔTheat from the gas that enters, so that the gas tends to the walls
  // and never passes them. At rest h and the conductances vanish, the latter as h·P·L: the gas
  // takes the walls' temperatures weighted by their perimeters.
  const auto heatRise = [&](double Ts, double V) {
    if (!kWallOneDucts.Has(type)) return 0.0;
    const double Taw = Ts + recovery * V * V / (2.0 * gas.Cp);
    const double Tref = c.TT[in] + riseRot - (c.TT[out] - Taw);
    const bool atRest = massFlow == 0.0;
    const double UA1 = atRest ? c.Feature[15] * L : WallConductance(c, 11, L, h);
    const double UA2 = !kWallTwoDucts.Has(type) ? 0.0 : atRest ? c.Feature[21] * L : WallConductance(c, 17, L, h);
    return WallHeatRise(massFlow, gas.Cp, Tref, UA1, c.Feature[12], UA2, c.Feature[18]);
  };
  // A rise above the cap (not a non-finite one) is cut to it; cooling stops at the walls.
  const auto change = [&](double riseHeat) {
    return riseRot + (riseHeat > kMaxHeatPickUp ? kMaxHeatPickUp : riseHeat);
  };
  double deltaT = change(heatRise(c.ST[out], c.V[out]));

  const double p1 = c.TP[0], p2 = c.TP[1];
  const double ps2 = c.SP[1], Ts2 = c.ST[1];
  const double rho2 = ps2 / (gas.R * Ts2);
  const double area2 = c.A[1] / A0;
  const double frictionLoss = 4.0 * f * L / Dh;

  bool choked = false;
  // Only a gas chokes (a compressible case, whose static state the law reads).
  if (Case.SimulationType == 1 && massFlow > 0.0 && c.TP[0] > 0.0 && c.TP[1] > 0.0) {
    const int up = m1 < 0.0 ? 0 : 1;
    const double g = gas.Gam;
    const auto branch = [&](double leavingTs) {
      return DuctBranch(g, up == 0, G, c.TT[1], leavingTs, area2 * area2, deltaT / c.TT[1] + frictionLoss);
    };
    DuctBranch law = branch(c.ST[out]);
    FrictionChoke choke;
    if (PastFrictionChoke(c, up, law, 0.0, false, choke)) {
      // The gas leaves in its state at the choke, whatever lies beyond: the heat it picks up and
      // the choke are found together (a few passes; the heat moves the choke little).
      double leavingTs = c.ST[out];
      for (int pass = 0; pass < 8 && kWallOneDucts.Has(type); ++pass) {
        leavingTs = c.TT[out] / TotalOverStaticTemperature(g, choke.ExitMach);
        const double V = choke.ExitMach * std::sqrt(g * gas.R * leavingTs);
        deltaT = change(heatRise(leavingTs, V));
        law = branch(leavingTs);
        const double before = choke.Mach;
        choke = FindFrictionChoke(c, up, law, 0.0);
        if (std::fabs(choke.Mach - before) <= 1e-12) break;
      }
      if (choke.Flow > 0.0) {
        // The unchoked row at the choke point: cm·m* = (γ/2)·(A2/A0)²·K·M²·p2 there.
        const double M = choke.Mach;
        const double p2Choke = up == 0 ? choke.DownstreamP : c.TP[1];
        const double cmChoke = -g / 2.0 * law.Head() * M * M * p2Choke / choke.Flow;
        const double rise = law.CentrifugalFactor(M);
        const double R0 = (p2 - p1) - rise * p2 + cmChoke * m1;
        WriteChokedFlowRow(c, up, choke.Flow, {-R0, -1.0, 1.0 - rise, cmChoke, 0.0});
        choked = true;
      }
    }
  }
  if (!choked) {
    // At rest the laminar 16/Re leaves |m|·f = 16·Am·μ/Dh (over 1 + W/H with rough walls, whose
    // rib factor stays finite) and ΔT no term: the finite coefficient of creeping flow.
    const double restFriction = 16.0 * Am * c.VIS[1] / Dh / (kRoughDucts.Has(type) ? 1.0 + WH : 1.0);
    const double cm = massFlow > 0.0
                          ? -0.5 * massFlow * p2 / (A0 * A0 * ps2 * rho2) * (deltaT / c.TT[1] + frictionLoss)
                          : -0.5 * p2 / (A0 * A0 * ps2 * rho2) * 4.0 * restFriction * L / Dh;
    // The centrifugal rise takes the gas that leaves the duct, which carries the change ΔT.
    const double R0 = (p2 - p1) - G * p2 / c.ST[out] + cm * m1;
    c.f[0] = -R0;
    c.df[0] = -1.0;
    c.df[1] = 1.0;
    c.df[2] = cm;
    c.df[3] = 0.0;
  }
  WriteContinuity(c);

  if (m1 < 0.0) c.TT[1] = c.TT[0] + deltaT;
  else if (m2 < 0.0) c.TT[0] = c.TT[1] + deltaT;
  UpwindSwirl(c);

  c.FH[0] = f;
  c.FH[1] = kWallOneDucts.Has(type) ? h / 1000.0 : 0.0;
  c.FH[2] = 0.0;
  c.FH[3] = 0.0;
}
