// Holes in a rotating part fed by a swirling stream (type 121), and the check of their links.
#include <algorithm>
#include <cmath>
#include <string>

#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

// Mode 1 of the hole: the discharge coefficient N relaxes toward a fixed value, and FH[1], where
// the other modes report the incidence of the jet, holds a fixed mark.
constexpr double kFixedModeDischarge = 0.4335105975;
constexpr double kFixedModeIncidenceMark = -0.85;

namespace {

// Incidence factor of mode 2: the jet of the source (area A_Z, velocity V_Z) meets the hole
// (area A, speed U) at α = atan((V_Z − U)/(V_Z/Fr)), Fr = min(4.5, A/A_Z), against the
// optimum β = 9·Fr + 21.6 [deg]; Ce = L·Cd0. A jet slower than the hole meets it at an incidence
// that tends to −90° as the jet stops, where L falls to 0 and the hole would pass no flow whatever
// its pressure difference: L is kept at 1/sqrt(15) or more, the least share of its coefficient
// that the rotation correction of the discharge table leaves a hole. A jet at rest (V_Z = 0) meets
// a hole that turns at −90°; one that does not, at the limit atan(Fr) of its incidence.
double IncidenceFactor(double A, double AZ, double VZ, double U) {
  const double Fr = std::min(4.5, A / AZ);
  const double beta = 9.0 * Fr + 21.6;
  const double Cd0 = (-0.0146 * Fr - 0.027) * Fr + 0.716;
  const double tangent = VZ == 0.0 && U == 0.0 ? Fr : (VZ - U) / (VZ / Fr);
  const double alpha = std::atan(tangent) * 180.0 / kPi;
  double L = 0.0;
  if (beta >= alpha) {
    const double H = (beta - alpha) / (90.0 + beta);
    L = (3.1 * H - 1.8) * H * H + (1.0 - 2.3 * H * H * H * H);
  } else if (alpha > beta) {
    const double H = (alpha - beta) / (90.0 - beta);
    L = (-0.38 * H - 0.62) * H * H + 1.0;
  }
  return std::max(L, 1.0 / std::sqrt(15.0)) * Cd0;
}

// Angle [deg] of the air's swirl relative to the hole, Wt [m/s], against its axial velocity
// Va [m/s]: atan(Wt/Va); without flow its limit, ±90° (0 without relative swirl).
double RelativeInflowAngle(double Wt, double Va) {
  if (Va == 0.0) return Wt == 0.0 ? 0.0 : std::copysign(90.0, Wt);
  return std::atan(Wt / Va) * (180.0 / kPi);
}

// Exit velocity V [m/s] of a hole passing |m| [kg/s] through A [m²] at the static pressure ps2,
// from continuity |m| = ps2·A·V/(R·Ts2) and energy Ts2 = T2 − (V² + W²)/(2·Cp):
// V² + B·V + W² − 2·Cp·T2 = 0, B = 2·ps2·Cp·A/(R·|m|) = β/|m|. Written as the root
// V = (2·Cp·T2 − W²)·|m|/(β/2 + sqrt(β²/4 + (2·Cp·T2 − W²)·|m|²)), which has no B to overflow
// and no difference of two large numbers as the flow vanishes: V → 0 with |m|, 0 at rest.
double ExitVelocity(double beta, double m, double W, double Cp, double T2) {
  const double headroom = 2.0 * Cp * T2 - W * W;
  return headroom * m / (beta / 2.0 + std::sqrt(beta * beta / 4.0 + headroom * m * m));
}

// The exit of the hole at the static pressure pe [Pa]: through the geometric area A, V0 [m/s] of
// continuity and energy (ExitVelocity, β = 2·pe·Cp·A/R), its static temperature
// Ts2 = T2 − (V0² + W²)/(2·Cp) [K] and c0 = sqrt(T2 − W²/(2·Cp) − Ts2) = V0/sqrt(2·Cp).
struct HoleExit {
  double pressure, beta, V0, Ts2, c0;
};

HoleExit ExitAt(double pe, double A, double m, double W, double Cp, double R, double T2) {
  HoleExit e;
  e.pressure = pe;
  e.beta = 2.0 * pe * Cp * A / R;
  e.V0 = ExitVelocity(e.beta, m, W, Cp, T2);
  e.Ts2 = T2 - (e.V0 * e.V0 + W * W) / (2.0 * Cp);
  e.c0 = std::sqrt(T2 - W * W / (2.0 * Cp) - e.Ts2);
  return e;
}

// The static pressure [Pa] at which |m| [kg/s] leaves the area Ae [m²] at the speed of sound, by
// the energy of ExitVelocity: V*² = γ·R·Tr/(1 + γ·R/(2·Cp)) with Tr = T2 − W²/(2·Cp) [K],
// Ts* = V*²/(γ·R), p* = |m|·R·Ts*/(Ae·V*). Below it continuity at the exit would need a
// supersonic jet: a hole whose jet is sonic has that exit pressure whatever lies behind it.
double SonicExitPressure(double m, double Ae, double W, double gamma, double Cp, double R, double T2) {
  const double Vs2 = gamma * R * (T2 - W * W / (2.0 * Cp)) / (1.0 + gamma * R / (2.0 * Cp));
  return m * R * (Vs2 / (gamma * R)) / (Ae * std::sqrt(Vs2));
}

}  // namespace

// Rotating hole of area A [m²] at radius r [m], speed U = r·ω: the air arrives with the core swirl
// K of its cavity, S = K·w·(1 ∓ 0.056·K), relative velocity W = (S − 1)·U. The discharge
// coefficient N follows by relaxed fixed point (at most 101 passes) from the exit state
// (continuity at ps2, energy with W) and the inlet static state, toward the target of its mode
// F[8] (1 fixed, 2 jet incidence, 3 and 4 jet circumferential velocity); then the compressible
// orifice law through N·A. From the pass it reads the core swirl of its cavity and the area,
// velocity [m/s] and angle [deg] of its swirl source.
void CalcRotatingHoleIncidence(int id, const EquationPass& pass) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam, R = gas.R, Cp = gas.Cp;
  const double A = c.Feature[0];
  const double r = c.Feature[3];
  const double speedIndex = std::trunc(c.Feature[4]);
  const double omega = speedIndex == 1.0 || speedIndex == 2.0 ? AngularSpeedFromIndex(c.Feature[4]) : 0.0;
  const double w = std::fabs(c.Feature[7]) < 1e-20 ? 1.0 : c.Feature[7];
  const double mode = c.Feature[8];
  const double T2 = c.TT[1], ps2 = c.SP[1];
  const double m = std::fabs(c.MF[0]);

  // Swirl source Z and linked cavity C, as they were when the pass began.
  const int source = pass.SwirlSource(id);
  const int cavity = pass.LinkedCavity(id);
  const double K = cavity != 0 ? pass.Record(cavity).CoreSwirl : 0.0;
  double AZ = 0.0, VZ = 0.0, thetaZ = 0.0;
  if (source != 0) {
    const PassRecord& z = pass.Record(source);
    AZ = z.Area;
    VZ = z.V[1];
    thetaZ = z.JetAngle;
  }

  const double U = r * omega;
  const double S = K > 1.0 ? (1.0 - 0.056 * K) * K * w : std::min(1.0, (1.0 + 0.056 * K) * K * w);
  const double W = (S - 1.0) * U;
  double Wt = (K - 1.0) * U;
  const double Ce = mode == 2.0 ? IncidenceFactor(A, AZ, VZ, U) : 0.0;

  // Exit state without a discharge coefficient (through A) at the exit static pressure ps2, then
  // through N·A. The exit is taken no lower than where the hole chokes: the pressure crit·Pu at
  // which its orifice law chokes (Pu the upstream total pressure), below which that law's flow no
  // longer follows ps2, nor the sonic pressure of a jet through min(1, N)·A, below which continuity
  // would make that jet leave faster than sound. The whole pass takes its exit there.
  const HoleExit atArm = ExitAt(ps2, A, m, W, Cp, R, T2);
  const double chokedExit = CriticalPressureRatio(g) * c.TP[c.MF[0] < 0.0 ? 0 : 1];

  double N = 0.5;
  double target = 0.0;
  double Va = 0.0, t = 0.0, incidence = 0.0;
  for (int n = 0;;) {
    const double sonic = SonicExitPressure(m, std::min(1.0, N) * A, W, g, Cp, R, T2);
    const double least = std::isfinite(sonic) ? std::max(sonic, chokedExit) : chokedExit;
    const HoleExit exit = least > ps2 ? ExitAt(least, A, m, W, Cp, R, T2) : atArm;
    const double pe = exit.pressure, V0 = exit.V0, Ts2 = exit.Ts2, c0 = exit.c0;
    const double Vn = ExitVelocity(exit.beta, m / N, W, Cp, T2);
    const double Tb = T2 - (Vn * Vn + W * W) / (2.0 * Cp);
    const double E = T2 - Wt * Wt / (2.0 * Cp);

    // Inlet static temperature T, at most 101 evaluations.
    double T = Ts2;
    double P = 0.0;
    for (int j = 0;;) {
      P = IsentropicPressureRatio(g, Tb / T);
      const double v = T * P / Ts2 * c0;
      const double dT = E - v * v - T;
      if (std::fabs(dT / T) < 1e-4) break;
      if (j == 100) break;
      T = T + dT / 2.0;
      j = j + 1;
    }
    const double pa = pe / P;
    Va = m / ((pa / (R * T)) * A);

    if (mode == 1.0) {
      target = kFixedModeDischarge;
    } else if (mode == 2.0) {
      target = (0.112 * std::log(std::max(1.0, pa / pe) - 0.9) + 1.252) * (Tb / Ts2) * Ce;
    } else if (mode == 3.0 || mode == 4.0) {
      Wt = VZ * std::cos(thetaZ * kPi / 180.0) - U;
      t = Wt / std::max(10.0, Va);
      if (mode == 3.0) {
        incidence = std::atan(t);
        target = 0.55 * std::sqrt(std::cos(incidence));
      } else {
        const double q = ((W + Wt) / 2.0) / ((V0 + std::max(10.0, Va)) / 2.0);
        const double qc = q < 0.0 ? 0.0 : std::min(0.75, q);
        target = 0.9 * (0.684 - (0.684 - 0.222) * qc / 0.75);
      }
    }

    if (std::fabs((target - N) / N) < 1e-4) break;
    N = N + 0.3 * (target - N);
    n = n + 1;
    if (n > 100) break;
  }

  c.FH[0] = N;
  if (mode == 1.0) c.FH[1] = kFixedModeIncidenceMark;
  else if (mode == 2.0) c.FH[1] = RelativeInflowAngle((K - 1.0) * U, Va);
  else if (mode == 3.0) c.FH[1] = incidence * 180.0 / kPi;
  else if (mode == 4.0) c.FH[1] = t;
  c.FH[2] = K;
  c.FH[3] = S;

  OrificeFlowEquation(c, N * A);
  WriteContinuity(c);
  UpwindArms(c);
}

// A hole needs its swirl source and its cavity: refuses the case, naming the hole.
void CheckRotatingHoleLinks(const Component& c) {
  const std::string sourceName = LinkedComponentName(c.Feature[9]);
  if (FindSwirlSource(c) == 0)
    throw FatalError("Component " + c.Name + " (type 121): its swirl source " + sourceName + " is not a component",
                     kStatusBadInput);
  if (FindLinkedCavity(c) == 0)
    throw FatalError("Component " + c.Name + " (type 121): no cavity of type 141 or 142 with swirl source " +
                         sourceName + " ends with its second arm at node " + c.ArmNodes[0],
                     kStatusBadInput);
}
