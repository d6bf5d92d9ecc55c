// Perfect-gas relations shared by the element models and the state passes. gamma and R are
// those of the current material; pressures in Pa, temperatures in K, areas in m^2.
#include <algorithm>
#include <cmath>

#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

// crit = (2/(γ+1))^(γ/(γ−1)): static over total pressure at Mach 1, the isentropic ratio of
// Ts/Tt = 2/(γ+1).
double CriticalPressureRatio(double gamma) { return IsentropicPressureRatio(gamma, 2.0 / (gamma + 1.0)); }

// K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))) [sqrt(K)·s/m]: choked flow m* = K*·X·Pt/sqrt(Tt).
double ChokedFlowConstant(double gamma, double R) {
  return std::sqrt(gamma / R * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0)));
}

// The coarse fixed point of M·sqrt(1 + (γ−1)/2·M²) = Q·(2/(γ+1))^((γ+1)/(2(γ−1))), from M = 0: a
// relative change below 1e-5 or 101 evaluations end it; 1 above Q* = ((γ+1)/2)^(γ/(γ−1)), and the
// no-flow mark 1e10 below the no-flow limit of Q, which no section reaches (SectionMach reads it
// as a gas at rest).
double MachFromFlowFunction(double gamma, double Q) {
  if (Q < kNoFlowParameter) return kNoFlowMach;
  if (Q > ChokedFlowParameter(gamma)) return 1.0;
  const double d = FlowParameterScale(gamma);
  double M = 0.0;
  double Mnew = 0.0;
  for (int count = 1;; ++count) {
    Mnew = Q * d / std::sqrt(TotalOverStaticTemperature(gamma, M));
    if (std::fabs((Mnew - M) / Mnew) < 1e-5 || count > 100) return Mnew;
    M = Mnew;
  }
}

double SectionMach(double gamma, double Q) { return Q < kNoFlowParameter ? 0.0 : MachFromFlowFunction(gamma, Q); }

// F(M) = M·((γ+1)/(2t))^((γ+1)/(2(γ−1))), t = 1 + (γ−1)/2·M²: the flow of a section at Mach M over
// its sonic flow at the same total state, m/(K*·A·Pt/sqrt(Tt)); 1 at M = 1.
double SonicFlowFraction(double gamma, double M) {
  return M * std::pow((gamma + 1.0) / (2.0 * TotalOverStaticTemperature(gamma, M)), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

// (2/(γ+1))^((γ+1)/(2(γ−1))): C = Q times it, Q = |m|·sqrt(Tt)/(K*·A·ps).
double FlowParameterScale(double gamma) { return std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0))); }

// The fine fixed point M ← C/sqrt(1 + (γ−1)/2·M²), from M = 0.5, for the Mach number of a section
// whose flow on its static pressure is C = M·sqrt(1 + (γ−1)/2·M²) = |m|·sqrt(R·Tt)/(A·ps·sqrt(γ)):
// stops at a relative change of 1e-9 (or one that is not a number, as zero flow gives once M is 0)
// or after 2000 evaluations; capped at 1; 0.5 without iterating for C < 0.
double FineMachFromScaledFlowParameter(double gamma, double C) {
  if (C < 0.0) return 0.5;
  double M = 0.5;
  double Mnew = M;
  for (int evaluations = 1; evaluations <= 2000; ++evaluations) {
    Mnew = C / std::sqrt(TotalOverStaticTemperature(gamma, M));
    const double change = std::fabs((Mnew - M) / Mnew);
    if (change <= 1e-9 || std::isnan(change)) break;
    M = Mnew;
  }
  return Mnew > 1.0 ? 1.0 : Mnew;
}

namespace {

// The unchoked law of the orifice with its coefficients taken at the choke point itself, pr = crit
// and |m| = m* = K*·X·Pu/sqrt(Tu), the downstream static pressure ps_d = σ·p_d moving with the
// downstream total pressure at the arm's present ratio σ (1 where that is not a ratio of M ≤ 1).
// Arm 1 upstream:
//   R0 = m1 + k·(crit^(1/γ)·p1 − σ·p2), k = 2γ·X·crit^(1/γ)/((γ−1)·R·K*·sqrt(Tu)) [kg/(s Pa)],
// which passes m* at ps2 = crit·p1 and less at a higher downstream pressure: a step on it moves a
// downstream pressure that no other equation holds to the unchoked side of the choke.
void WriteChokePointRow(Component& c, double X, int upstreamArm) {
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam;
  const double crit = CriticalPressureRatio(g);
  const double r = std::pow(crit, 1.0 / g);
  const double k = 2.0 * g * X * r / ((g - 1.0) * gas.R * ChokedFlowConstant(g, gas.R) * std::sqrt(c.TT[upstreamArm]));
  if (!(k > 0.0) || !std::isfinite(k)) return;
  const int down = 1 - upstreamArm;
  double sigma = c.SP[down] / c.TP[down];
  if (!(sigma >= crit && sigma <= 1.0)) sigma = 1.0;
  const double sign = upstreamArm == 0 ? 1.0 : -1.0;  // R0 = ±m1 + ...
  const double R0 = sign * c.MF[0] + k * (r * c.TP[upstreamArm] - sigma * c.TP[down]);
  const double up = k * r, downstream = -k * sigma;
  c.ChokePointRow = {-R0, upstreamArm == 0 ? up : downstream, upstreamArm == 0 ? downstream : up, sign, 0.0};
  c.ChokedDownstreamArm = down;
}

}  // namespace

// Compressible orifice through X = Cd·A, either direction, upstream total state (Pu, Tu), ratio
// pr = downstream static / upstream total pressure. Unchoked (pr > crit):
//   m² = C·Pu²/Tu·(pr^(2/γ) − pr^((γ+1)/γ)), C = 2γX²/(R(γ−1)), written linear in the pressures;
// choked: |m| = K*·X·Pu/sqrt(Tu). Coefficients are held at the current state. A choked law also
// leaves its choke-point row for the assembly. An upstream pressure Pu ≤ 0, where a choked row
// that the network turned has put it (Pu = |m|/k with the flow the other way), is no state to
// choke from: the law is then its choke-point row, which holds both pressures and drives a flow
// either way.
void OrificeFlowEquation(Component& c, double X) {
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam;
  const double crit = CriticalPressureRatio(g);
  const double Kstar = ChokedFlowConstant(g, gas.R);
  const double C = 2.0 * g * X * X / (gas.R * (g - 1.0));
  const double p1 = c.TP[0], p2 = c.TP[1];
  const double m1 = c.MF[0];
  c.ChokedDownstreamArm = -1;
  const int upstream = m1 < 0.0 ? 0 : 1;
  if (!(c.TP[upstream] > 0.0)) {
    WriteChokePointRow(c, X, upstream);
    if (TakeChokePointRow(c, c.ArmNodeIds[1 - upstream])) {
      c.ChokedDownstreamArm = -1;
      return;
    }
  }
  double R0;
  if (m1 < 0.0) {  // arm 1 upstream
    const double pr = c.SP[1] / p1;
    const double T1 = c.TT[0];
    if (pr > crit) {
      const double a = std::pow(pr, 2.0 / g) * C * p1 / (std::fabs(m1) * T1);
      const double b = -std::pow(pr, (g + 1.0) / g) * C * p1 * p1 / (std::fabs(m1) * p2 * T1);
      R0 = m1 + a * p1 + b * p2;
      c.df[0] = a;
      c.df[1] = b;
    } else {
      const double k = X * Kstar / std::sqrt(T1);
      R0 = m1 + k * p1;
      c.df[0] = k;
      c.df[1] = 0.0;
      WriteChokePointRow(c, X, 0);
    }
    c.df[2] = 1.0;
  } else {  // arm 2 upstream (zero flow included)
    const double pr = c.SP[0] / p2;
    const double T2 = c.TT[1];
    if (pr > crit) {
      // The flow the coefficients are held at; without flow, the choked flow m* of the upstream
      // state stands for it, so that a law at rest still holds both pressures.
      const double m = m1 > 0.0 ? m1 : X * Kstar * p2 / std::sqrt(T2);
      const double a = std::pow(pr, 2.0 / g) * C * p2 / (m * T2);
      const double b = -std::pow(pr, (g + 1.0) / g) * C * p2 * p2 / (m * p1 * T2);
      R0 = -m1 + a * p2 + b * p1;
      c.df[0] = b;
      c.df[1] = a;
    } else {
      const double k = X * Kstar / std::sqrt(T2);
      R0 = -m1 + k * p2;
      c.df[0] = 0.0;
      c.df[1] = k;
      WriteChokePointRow(c, X, 1);
    }
    c.df[2] = -1.0;
  }
  c.df[3] = 0.0;
  c.f[0] = -R0;
}

bool TakeChokePointRow(Component& c, int nodeId) {
  const int arm = c.ChokedDownstreamArm;
  if (arm < 0 || c.ArmNodeIds[arm] != nodeId) return false;
  c.f[0] = c.ChokePointRow[0];
  for (int k = 0; k < 4; ++k) c.df[k] = c.ChokePointRow[k + 1];
  return true;
}

// Sutherland's law for air, θ = T/273.16: μ = 1.716e-5·θ^1.5·383.16/(T + 110) [Pa s]; within 2 %
// of the measured viscosity of air from 170 K to 1900 K.
double SutherlandViscosity(double T) {
  const double theta = T / 273.16;
  return 1.716e-5 * std::sqrt(theta) * theta * 383.16 / (110.0 + T);
}

// Sutherland's law for conductivity: k = 0.0242·θ^1.5·467.16/(T + 194) [W/(m K)].
double SutherlandConductivity(double T) {
  const double theta = T / 273.16;
  return 0.0242 * std::sqrt(theta) * theta * 467.16 / (194.0 + T);
}

// Heat balance of a gas that walls heat (or cool) as it passes, each wall driving against the gas
// as it leaves, Tref + ΔT:  |m|·Cp·ΔT = UA1·(Tw1 − Tref − ΔT) + UA2·(Tw2 − Tref − ΔT) [W], so
//   ΔT = (UA1·(Tw1 − Tref) + UA2·(Tw2 − Tref))/(UA1 + UA2 + |m|·Cp) [K].
// As the flow vanishes the gas takes the conductance-weighted wall temperature; it never passes it.
double WallHeatRise(double massFlow, double Cp, double Tref, double UA1, double Tw1, double UA2, double Tw2) {
  return (UA1 * (Tw1 - Tref) + UA2 * (Tw2 - Tref)) / (UA1 + UA2 + massFlow * Cp);
}

// A law that divides by the flow, m² = G·Δp with its conductance G [kg²/(s² Pa)] held at the
// current state, written as R0 = m + (G/|m|)·Δp, has no finite coefficient at rest. There it takes
// for |m| the flow of the law at the present pressure difference, sqrt(G·|Δp|) [kg/s]: R0 is then
// the flow less the flow the pressures drive, the Newton step from rest goes to that flow, and
// the row vanishes only where the pressures are equal. A difference below 1 Pa is taken as 1 Pa,
// so that a row at rest between equal pressures still ties the flow to the pressures.
double FlowAtRest(double G, double dp) { return std::sqrt(G * std::max(std::fabs(dp), kRestPressureDifference)); }

// ω = 2π·n/60 [rad/s] of the RotationalSpeed entry (rpm) that the 1-based index value names
// (truncated toward zero); an index outside 1 to 3 names no entry and gives ω = 0.
double AngularSpeedFromIndex(double indexValue) {
  if (!(indexValue >= 1.0 && indexValue < 4.0)) return 0.0;
  const int i = static_cast<int>(indexValue);
  return 2.0 * kPi * Settings.RotationalSpeed[i - 1] / 60.0;
}

double Lagrange(const double* xs, const double* ys, int n, double x) {
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    double term = ys[j];
    for (int i = 0; i < n; ++i) {
      if (i != j) term *= (x - xs[i]) / (xs[j] - xs[i]);
    }
    sum += term;
  }
  return sum;
}
