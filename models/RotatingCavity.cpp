// Cavities between rotating discs: the swirl-fed cavity (types 141 to 145) and the rotating
// cavity with radial through-flow (types 156 to 159).
#include <algorithm>
#include <cmath>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// Moment balance of the core (type 142): K = Kb − Km^1.8·M·π/λ' + |1 − Km|^1.8·M·π·σ/λ' with
// Km = (Kin + K)/2, solved by relaxed fixed point from K = 0.01, at most 101 passes.
double CoreSwirlFromMomentBalance(double Kin, double Kb, double moment, double lambda) {
  double K = 0.01;
  double sigma = 0.0;
  for (int n = 0;;) {
    const double Km = (Kin + K) / 2.0;
    if (Km < 1.0) sigma = 1.0;
    else if (Km >= 1.0) sigma = -1.0;
    const double Knew = std::max(1e-4, Kb - std::pow(Km, 1.8) * moment * kPi / lambda +
                                           std::pow(std::fabs(1.0 - Km), 1.8) * moment * kPi * sigma / lambda);
    const double d = Knew - K;
    if (std::fabs(d / K) <= 1e-5) break;
    K = K + 0.2 * d;
    n = n + 1;
    if (n > 100) break;
  }
  return K;
}

}  // namespace

// Swirl-fed cavity, inlet radius a, outer radius b [m], U = max(5, b·ω) [m/s]. The entering flow
// swirls at Kin = vt_in/U; the core at K (Kb = (a/b)²·Kin for type 141, a moment balance for 142).
// Total temperature rise ΔT = (0.5 − Kb)·U²/Cp [K], put on arm 2 with arm 1 upstream; the total
// pressures follow the totals of the statics, each formed with its arm's own total-to-static ratio:
// p1 − p2 = ps1·(T1/Ts1)^(γ/(γ−1)) − pc·(T2/Ts2)^(γ/(γ−1)) [Pa], T2 = T1 + ΔT once settled with
// arm 1 upstream. From the pass it
// reads the jet of its swirl source (velocity V[1] [m/s], angle F[2] [deg]) and the arm mass
// flows at its feed node [kg/s].
void CalcSwirlFedCavity(int id, const EquationPass& pass) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam, R = gas.R, Cp = gas.Cp;
  const double omega = AngularSpeedFromIndex(c.Feature[4]);
  const double a = c.Feature[1], b = c.Feature[2];
  const double U = std::max(5.0, b * omega);
  const double m1 = c.MF[0];

  // The jet of the swirl source, split into circumferential and axial velocity.
  double A = c.Feature[0];
  double vt = 0.0, va = 0.0, mZ = 0.0;
  const int source = pass.SwirlSource(id);
  if (source != 0) {
    const PassRecord& z = pass.Record(source);
    const double theta = z.JetAngle * kPi / 180.0;
    vt = z.V[1] * std::cos(theta);
    va = z.V[1] * std::sin(theta);
    mZ = std::fabs(z.MF[0]);
  } else {
    A = 0.0;
  }

  // Mass-weighted velocities of the flow at the feed node: what the source (or a dump passing it
  // on) delivers swirls with the jet, any other delivery at 0.25·U; type 143, while it draws from
  // the feed node, also counts the draws of the other components there, except cavities of types
  // 141 and 142, but never its own draw, which would leave the node's mass imbalance as the
  // divisor. With arm 2 upstream the gas enters from the core, not from the feed node: the draws
  // are not counted, so the weights are deliveries only (its own included) and the mean stays
  // between the velocities delivered.
  const bool drawsFromFeed = m1 < 0.0;
  double sumM = 0.0, sumMvt = 0.0, sumMva = 0.0;
  for (const PassArm& arm : pass.FeedArms(id)) {
    const PassRecord& o = pass.Record(arm.Id);
    const double mc = o.MF[static_cast<std::size_t>(arm.Arm)];
    if (mc > 0.0) {
      const bool passedOn = kSwirlPassingDumps.Has(o.Type) && SameIntegerPart(o.Link, c.Feature[9]);
      const bool fromSource = source != 0 && (arm.Id == source || passedOn);
      if (fromSource) {
        sumM += mc;
        sumMvt += mc * vt;
        sumMva += mc * va;
      } else {
        sumM += mc;
        sumMvt += mc * 0.25 * U;
      }
    } else if (kDrawCountingCavities.Has(c.Type) && drawsFromFeed && arm.Id != id && !kCoreSwirlCavities.Has(o.Type)) {
      sumM += mc;
      sumMvt += mc * vt;
      sumMva += mc * va;
    }
  }
  double vtIn = vt, vaIn = va;
  if (std::fabs(sumM) >= 1e-20) {
    vtIn = sumMvt / sumM;
    vaIn = sumMva / sumM;
  }
  const double Kin = vtIn / U;
  const double Kb = (a / b) * (a / b) * Kin;

  double K = 0.0;
  if (kFreeVortexCores.Has(c.Type)) {
    K = Kb;
  } else if (kMomentBalanceCores.Has(c.Type)) {
    // Core state and the through-flow parameter λ = Cw/Re^0.8, Re = ω·rho·b²/μ.
    const double Wr = vtIn - U;
    const double Ts = c.TT[1] - (vaIn * vaIn + Wr * Wr) / (2.0 * Cp);
    const double rho = c.SP[1] / (R * Ts);
    const double mu = SutherlandViscosity(Ts);
    const double Cw = std::fabs(m1) / (b * mu);
    const double Re = omega * rho * b * b / mu;
    const double lambda = std::max(0.01, Cw / std::pow(Re, 0.8));
    const double s = c.Feature[7], r3 = c.Feature[3] / b, r5 = c.Feature[5] / b;
    const double moment = s * (0.0534 / 4.6 * (std::pow(r5, 4.6) - std::pow(r3, 4.6)) +
                               0.0534 * (s / b) * (std::pow(r3, 1.6) + std::pow(r5, 1.6)));
    K = CoreSwirlFromMomentBalance(Kin, Kb, moment, lambda);
  }

  // The rise applies to gas that enters through arm 1 and reaches the relation through the total
  // temperature it gives arm 2: the relation takes arm 2's own total temperature in both directions,
  // so that it is continuous through zero flow, and a flow that has just turned round does not meet
  // a rise that arm 2's static temperature was not formed from.
  const double dT = (0.5 - Kb) * U * U / Cp;

  // Static pressure behind the inlet: axial momentum of the jet against the flow through the
  // hole that the same source feeds.
  double pc = c.SP[0];
  if (A > 0.0) {
    const int hole = pass.FeedHole(id);
    const double h = hole != 0 ? pass.Record(hole).V[0] : 0.0;
    pc = c.SP[0] - (std::fabs(m1) * h - mZ * va) / A;
  }

  WritePressureRise(c, pc * IsentropicPressureRatio(g, c.TT[1] / c.ST[1]) -
                          c.SP[0] * IsentropicPressureRatio(g, c.TT[0] / c.ST[0]));
  WriteContinuity(c);

  UpwindArms(c);
  if (m1 < 0.0) c.TT[1] = c.TT[1] + dT;  // the rise applies with arm 1 upstream only

  c.FH[0] = dT / (0.5 * U * U / Cp);
  c.FH[1] = K;
  c.FH[2] = Kin;
  c.FH[3] = 0.0;
}

// Rotating cavity between radii a and b [m], width w [m], through-flow m [kg/s] from arm 1 (a) to
// arm 2 (b): p2 − p1 = ΔP [Pa], with the through-flow head 0.5·m²/(rho2·(2π·a·w)²)·(1 − (a/b)²)
// plus, for a forced vortex (156), 0.5·rho2·(a·ω)²·F3²·(1 − (a/b)²); for a linear swirl profile
// K(r) between F3 at a and F6 at b (157), p2·(1 − 1/E) with ln E = (ω·b)²/(R·Ts2)·∫K²·x dx.
void CalcRotatingCavity(int id) {
  Component& c = ComponentMap[id];
  const double omega = AngularSpeedFromIndex(c.Feature[4]);
  const double a = c.Feature[1], b = c.Feature[2], w = c.Feature[5];
  const double rho2 = c.DEN[1];
  const double x = a / b;
  const double m1 = c.MF[0];

  double dP = 0.0;
  if (kVortexCavities.Has(c.Type)) {
    // The radial through-flow passes the area 2π·a·w, with (2π)² taken as 6.2832².
    const double throughFlow = 0.5 * m1 * m1 / (rho2 * (6.2832 * 6.2832) * a * a * w * w) * (1.0 - x * x);
    const double q = 0.5 * rho2 * (a * omega) * (a * omega);
    if (kForcedVortexCavities.Has(c.Type)) {
      dP = throughFlow + q * c.Feature[3] * c.Feature[3] * (1.0 - x * x);
    } else {
      const double k = (c.Feature[6] - c.Feature[3]) / (1.0 - x);
      const double K0 = c.Feature[6] - k;
      const double I = k * (2.0 / 3.0 * K0 * (1.0 - x * x * x) + 0.25 * k * (1.0 - x * x * x * x)) +
                       0.5 * K0 * K0 * (1.0 - x * x);
      const double E = std::exp((omega * b) * (omega * b) / (Settings.CurrentMaterial.R * c.ST[1]) * I);
      dP = throughFlow + c.TP[1] * (1.0 - 1.0 / E);
    }
  }

  WritePressureRise(c, dP);
  WriteContinuity(c);
  UpwindArms(c);
}
