// The loss law p_up − p_down = K·ρ2·V2²/2 of the loss elements (11, 20, 21, 111 to 114) in air, on
// arm 2's isentropic state (area A, Mach number M, total pressure p2, total temperature T):
//   ρ2·V2²/2 = γ/2·ps2·M²,  ps2 = p2·t^(−γ/(γ−1)),  t = 1 + (γ−1)/2·M²,
//   |m| = A·p2·sqrt(γ/(R·T))·M·t^(−(γ+1)/(2(γ−1))),
// and the sonic flow K*·A·P/sqrt(T), K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))). With arm 2
// downstream of the total pressure Pu, p2 = Pu/(1 + K·γ/2·M²·ps2/p2); the largest flow over all
// downstream pressures is found by a golden-section search over M, independent of the condition
// that the model solves for it.
#pragma once

#include <cmath>

namespace gaslosslaw {

constexpr double kGamma = 1.4, kR = 287.0;

inline double Kstar() { return std::sqrt(kGamma / kR * std::pow(2.0 / (kGamma + 1.0), (kGamma + 1.0) / (kGamma - 1.0))); }
inline double SonicFlow(double A, double P, double T) { return Kstar() * A * P / std::sqrt(T); }
inline double CriticalRatio() { return std::pow(2.0 / (kGamma + 1.0), kGamma / (kGamma - 1.0)); }

// Arm 2 of the law at Mach M, total pressure p2 and temperature T: its static pressure, static
// temperature, density and flow through A.
struct ArmTwo {
  double M = 0.0, p2 = 0.0, ps2 = 0.0, Ts2 = 0.0, rho2 = 0.0, flow = 0.0;
};
inline ArmTwo ArmAt(double A, double p2, double T, double M) {
  const double t = 1.0 + (kGamma - 1.0) / 2.0 * M * M;
  ArmTwo a;
  a.M = M;
  a.p2 = p2;
  a.ps2 = p2 * std::pow(t, -kGamma / (kGamma - 1.0));
  a.Ts2 = T / t;
  a.rho2 = a.ps2 / (kR * a.Ts2);
  a.flow = A * p2 * std::sqrt(kGamma / (kR * T)) * M * std::pow(t, -(kGamma + 1.0) / (2.0 * (kGamma - 1.0)));
  return a;
}

// Arm 2 downstream of Pu at Mach M, its total pressure from the law.
inline ArmTwo Downstream(double K, double A, double Pu, double T, double M) {
  const double t = 1.0 + (kGamma - 1.0) / 2.0 * M * M;
  const double head = K * kGamma / 2.0 * M * M * std::pow(t, -kGamma / (kGamma - 1.0));
  return ArmAt(A, Pu / (1.0 + head), T, M);
}

// The state of the largest flow of the law with arm 2 downstream of Pu.
inline ArmTwo Peak(double K, double A, double Pu, double T) {
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (Downstream(K, A, Pu, T, a).flow < Downstream(K, A, Pu, T, b).flow) lo = a;
    else hi = b;
  }
  return Downstream(K, A, Pu, T, (lo + hi) / 2.0);
}

// The Mach number at which an arm of area A at the total state (p, T) carries `flow`, 1 where
// that is its sonic flow or more.
inline double MachOfFlow(double A, double p, double T, double flow) {
  if (flow >= SonicFlow(A, p, T)) return 1.0;
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2.0;
    (ArmAt(A, p, T, mid).flow < flow ? lo : hi) = mid;
  }
  return (lo + hi) / 2.0;
}

}  // namespace gaslosslaw
