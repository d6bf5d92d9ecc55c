// Rotor-stator annuli (types 151 to 154) and disk and cylinder windage (types 162 to 168): a
// pressure equation (forced vortex or equal pressures), continuity, and a total-temperature change
// put on the downstream arm.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// A switch or index value truncated toward zero; a value that is not a finite number inside the
// int range is taken as one far outside every switch value.
int TruncatedSwitch(double v) {
  if (!(v > -1e9 && v < 1e9)) return v > 0.0 ? 1000000000 : -1000000000;
  return static_cast<int>(v);
}

// Skin friction of a cylinder rotating in still fluid, Theodorsen and Regier's
// 1/sqrt(cf) = 4.07·log10(Re·sqrt(cf)) − 0.6, by fixed-point rounds from cf = 0.002 until the
// relative change is below 5 %, at most 100 rounds.
double CylinderSkinFriction(double Re) {
  double cf = 0.002;
  double cfNew = cf;
  for (int round = 0; round < 100; ++round) {
    const double d = 4.07 * std::log10(std::sqrt(cf) * Re) - 0.6;
    cfNew = 1.0 / (d * d);
    if (std::fabs(cfNew - cf) / cfNew < 0.05) break;
    cf = cfNew;
  }
  return cfNew;
}

// The largest temperature rise of the windage of types 164 to 168 [K].
constexpr double kMaxWindageRise = 500.0;

// Rise P/(|m1|·Cp') [K] of the power P [W] that windage puts into the through-flow. At rest no
// flow carries it away and the rise has no finite limit: a positive power takes the largest rise
// of the family, no power none, and a negative one cools without bound as at any small flow.
double PowerRise(double P, double absM1, double CpP) {
  if (absM1 != 0.0) return P / (absM1 * CpP);
  if (P > 0.0) return kMaxWindageRise;
  return P < 0.0 ? -std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

// Rotor-stator annulus between radii r1, r2 [m], gas swirl ratio K, rotor speed ω [rad/s]:
//   p2/p1 = exp(G/(R·t)), G = K²·ω²·(r2² − r1²)/2 [J/kg], t the mean static temperature [K];
//   ΔT [K] on the downstream arm: given (151), windage ≤ 300 K (152), wall heat pick-up ≤ 50 K
//   that takes the entering gas no further than the walls, plus windage (153), or isentropic
//   T2·(1 − (ps1/ps2)^((γ−1)/γ)) (154).
// Wall shear 0.0535·Re^−0.2·ρ·v²/2; Nusselt numbers by mode: 0.0196·Re^0.8 (0: absolute on face
// a, relative on face b; 2: relative), 0.0074·Re_rel^0.89 (1); Sutherland μ and k at t.
void CalcRotorStatorAnnulus(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double gam = gas.Gam, R = gas.R, Cp = gas.Cp;
  const double p1 = c.TP[0], p2 = c.TP[1];
  const double ps1 = c.SP[0], ps2 = c.SP[1];
  const double T1 = c.TT[0], T2 = c.TT[1];
  const double m1 = c.MF[0], m2 = c.MF[1];
  const double absM1 = std::fabs(m1);

  const double r1 = c.Feature[1], r2 = c.Feature[2];
  const double K = c.Feature[3] == 1.0 ? 1.01 : c.Feature[3];
  const double omega = AngularSpeedFromIndex(c.Feature[4]);
  const double mode = c.Feature[5];
  const double Ta = c.Feature[8], Tb = c.Feature[9];
  const int s = TruncatedSwitch(c.Feature[9]);

  const double rm = (r1 + r2) / 2.0;
  const double U = omega * rm;
  const double Ad = kPi * std::fabs(r2 * r2 - r1 * r1);
  const double Wp = ((omega * r2) * (omega * r2) - (omega * r1) * (omega * r1)) / 2.0;
  c.A[0] = kAnnulusArmArea;
  c.A[1] = kAnnulusArmArea;

  // Absolute tangential gas speed, speed relative to the rotor, and the reference speed.
  const double Vt = K * U;
  const double g = Vt - U;
  const double Vk = s == 0 ? Vt : g;
  const double t = (T1 + T2) / 2.0 - Vk * Vk / (2.0 * Cp);
  const double mu = SutherlandViscosity(t);
  const double k = SutherlandConductivity(t);
  const double rho = ((ps1 + ps2) / 2.0) / (R * t);
  const double Rer = std::fabs(g) * rho * rm / mu;
  const double Rea = rho * Vt * rm / mu;

  double Na = 0.0, Nb = 0.0;
  if (mode == 0.0) {
    Na = 0.0196 * std::pow(Rea, 0.8);
    Nb = 0.0196 * std::pow(Rer, 0.8);
  } else if (mode == 1.0) {
    Na = Nb = 0.0074 * std::pow(Rer, 0.89);
  } else if (mode == 2.0) {
    Na = Nb = 0.0196 * std::pow(Rer, 0.8);
  }
  const double ha = Na * k / rm;
  const double hb = Nb * k / rm;

  // Windage of the rotor, rise capped at 300 K: wall shear τ = 0.0535·Re^(−0.2)·ρ·v²/2 [Pa].
  auto windageRise = [&]() {
    const double tau = Rer > 0.0 ? 0.0535 * std::pow(Rer, -0.2) * rho * g * g / 2.0 : 0.0;
    double torque = tau * Ad * rm;
    if (K > 1.0) torque = -torque;
    double J = 0.0;
    if (mode == 1.0) {
      if (s == 0) J = 2.0 * torque * omega / (absM1 * Cp);
      else if (s == 1) J = Wp / Cp;
    } else if (mode == 0.0) {
      if (s == 0) {
        J = torque * omega / (absM1 * Cp);
      } else if (s == 1) {
        const double tauA = Rea > 0.0 ? 0.0535 * std::pow(Rea, -0.2) * rho * Vt * Vt / 2.0 : 0.0;
        J = Wp / Cp + tauA * Ad * rm * omega / (absM1 * Cp);
      }
    }
    return std::min(300.0, J);
  };

  double dT = 0.0;
  if (kGivenRiseAnnuli.Has(c.Type)) {
    dT = c.Feature[6];
  } else if (kWindageAnnuli.Has(c.Type)) {
    dT = windageRise();
  } else if (kWallHeatAnnuli.Has(c.Type)) {
    // Heat picked up from the rotor face b and the face a, from their adiabatic wall temperatures.
    const double TbAw = t + 0.89 * U * U / (2.0 * Cp);
    double TaAw = 0.0;
    if (mode >= 1.0) TaAw = TbAw;
    else if (mode == 0.0) TaAw = t + 0.89 * Vt * Vt / (2.0 * Cp);
    const double drive = (Tb - TbAw) * hb + (Ta - TaAw) * ha;
    double Q = drive * Ad * 0.2 / (absM1 * Cp);
    // The walls take the gas at most to the total temperature at which their heat fluxes cancel,
    // T_eq = (T1 + T2)/2 + drive/(ha + hb), from the gas that enters, never past it: a small flow
    // ends at T_eq instead of being driven beyond the walls.
    if (ha + hb != 0.0) {
      const double reach = (T1 + T2) / 2.0 + drive / (ha + hb) - (m1 < 0.0 ? T1 : T2);
      Q = std::clamp(Q, std::min(0.0, reach), std::max(0.0, reach));
    }
    dT = std::min(50.0, Q) + windageRise();
  } else {
    dT = T2 * (1.0 - std::pow(ps1 / ps2, (gam - 1.0) / gam));
  }

  // Forced vortex: R0 = p2 − p1 − ΔP, ΔP taken from the upstream pressure.
  const double G = K * K * Wp;
  const double e = std::exp(G / (R * t));
  const double dP = m1 < 0.0 ? p1 * (e - 1.0) : p2 * (1.0 - 1.0 / e);
  WritePressureRise(c, dP);
  WriteContinuity(c);

  // Swirl (and the inflow temperature) upwinded; the change goes on the downstream arm.
  UpwindArms(c);
  if (m1 < 0.0) c.TT[1] = T1 + dT;
  else if (m2 < 0.0) c.TT[0] = T2 + dT;

  const double rho1 = ps1 / (R * (T1 - Vk * Vk / (2.0 * Cp)));
  const double ReOmega = rho1 * omega * rm * rm / mu;
  const float ReOmega08 = std::pow(static_cast<float>(ReOmega), 0.8f);
  c.FH[0] = ha / 1000.0;
  c.FH[1] = hb / 1000.0;
  c.FH[2] = ReOmega / 1000000.0;
  c.FH[3] = absM1 / (rm * mu * static_cast<double>(ReOmega08));
}

// Windage between two chambers at equal pressure (R0 = p2 − p1), temperature rise
// ΔT = P/(|m1|·Cp') [K] with Cp' = γR/(γ−1), capped at 500 K; power P [W] of a free disk
// 0.2455·ρ·ω³·r⁵·(log10 Re)^(−2.58) (164), of a cylinder π·cf·L·ρ·ω³·r⁴ (166), or of a disk with a
// hub ρ·ω³·(0.491·nd·(log10 Re)^(−2.58)·(ro⁵ − ri⁵) + π·cf·L·ri⁴) (168, ρ from the mean static
// pressure of its linked component); 162 takes a ratio, a rise or a power (kW, not capped but at
// rest, see PowerRise); 163, 165 and 167 add nothing. Re = ρ·ω·r²/μ at least 1 (164, 166) or 10
// (168), radii and lengths in m.
void CalcDiskWindage(int id, const EquationPass& pass) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double gam = gas.Gam, R = gas.R;
  const double CpP = gam * R / (gam - 1.0);
  const double ps1 = c.SP[0], ps2 = c.SP[1];
  const double T1 = c.TT[0], T2 = c.TT[1];
  const double absM1 = std::fabs(c.MF[0]);
  const double* F = c.Feature.data();

  // Only the first two speeds are used: the index is clamped to 1..2.
  const int index = std::clamp(TruncatedSwitch(F[4]), 1, 2);
  const double omega = AngularSpeedFromIndex(index);
  const double omega3 = omega * omega * omega;

  double dT = 0.0;
  if (kTemperatureRatioWindage.Has(c.Type)) {
    if (F[1] != 0.0) dT = (F[1] - 1.0) * T1;
    else if (F[2] != 0.0) dT = F[2];
    else if (F[3] != 0.0) dT = PowerRise(1000.0 * F[3], absM1, CpP);
  } else if (kFreeDiskWindage.Has(c.Type)) {
    const double r = F[1], ri = F[2];
    const double rho = ((ps1 + ps2) / 2.0) / (R * T2);
    const double mu = SutherlandViscosity(T2);
    const double Re = std::max(1.0, rho * r * r * omega / mu);
    double P = 0.0;
    if (omega != 0.0) {  // a disk at rest does no work (the log-law is singular at Re = 1)
      P = 0.2455 * rho * omega3 * std::pow(r, 5) * std::pow(std::log10(Re), -2.58);
      if (ri > 1e-20) P -= 0.2455 * rho * omega3 * std::pow(ri, 5) * std::pow(std::log10(Re * (ri / r) * (ri / r)), -2.58);
      if (F[5] < 1e-20) P /= 2.0;
    }
    dT = std::min(kMaxWindageRise, PowerRise(P, absM1, CpP));
  } else if (kCylinderWindage.Has(c.Type)) {
    const double r = F[1], L = F[2];
    const double rho = ((ps1 + ps2) / 2.0) / (R * T2);
    const double mu = SutherlandViscosity(T2);
    const double Re = std::max(1.0, rho * r * r * omega / mu);
    const double cf = CylinderSkinFriction(Re);
    const double P = kPi * cf * L * rho * omega3 * std::pow(r, 4);
    dT = std::min(kMaxWindageRise, PowerRise(P, absM1, CpP));
  } else if (kHubDiskWindage.Has(c.Type)) {
    const double ro = F[1], ri = F[2], L = F[3], nd = F[5];
    // Density from the mean static pressure of the linked component over the own mean
    // temperature; without a link (the case check refuses one), the own static pressures.
    const int linkId = pass.LinkedComponent(id);
    const std::array<double, 2>& linkedSP = pass.Record(linkId).SP;
    const double ps = linkId != 0 ? (linkedSP[0] + linkedSP[1]) / 2.0 : (ps1 + ps2) / 2.0;
    const double Tm = (T1 + T2) / 2.0;
    const double rho = ps / (R * Tm);
    const double mu = SutherlandViscosity(Tm);
    const double Re = std::max(10.0, omega * rho * ri * ri / mu);
    const double cf = CylinderSkinFriction(Re);
    const double P = rho * omega3 *
                     (0.491 * nd * std::pow(std::log10(Re), -2.58) * (std::pow(ro, 5) - std::pow(ri, 5)) +
                      kPi * cf * L * std::pow(ri, 4));
    dT = std::min(kMaxWindageRise, PowerRise(P, absM1, CpP));
  }

  WritePressureRise(c, 0.0);
  WriteContinuity(c);

  // Swirl (and the inflow temperature) upwinded; the rise goes on the downstream arm, arm 1
  // whenever m1 >= 0; a temperature below 0 K is reset to 273.15 K.
  UpwindArms(c);
  if (c.MF[0] < 0.0) c.TT[1] = T1 + dT;
  else c.TT[0] = T2 + dT;
  for (int arm = 0; arm < 2; ++arm) {
    if (c.TT[arm] < 0.0) c.TT[arm] = 273.15;
  }
}

// A type 168 must link to an existing component: refuses the case, naming the component and
// the name its Feature[7] gives.
void CheckDiskWindageLink(const Component& c) {
  if (FindLinkedComponent(c) != 0) return;
  throw FatalError("Component " + c.Name + ": linked component " + LinkedComponentName(c.Feature[7]) + " not found",
                   kStatusBadInput);
}
