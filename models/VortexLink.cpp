// Vortex, area-change and link elements (types 15 to 19 and the dump, 201): two-armed elements
// whose pressure row is R0 = p2 − p1 − ΔP [Pa] (the dump writes it with its sign turned) with a
// closed-form ΔP, held fixed in the Newton step.
#include <cmath>

#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// The largest upstream dynamic head [Pa] that the dump (type 201) loses; a larger one is dropped.
constexpr double kMaxDumpHead = 1.5e6;

// Static over total pressure ps/pt = (1 + (γ−1)/2·M²)^(−γ/(γ−1)), as the reciprocal of pt/ps.
double StaticOverTotal(double g, double M) { return 1.0 / TotalOverStaticPressure(g, M); }

// Upstream Mach number of an area change from its flow parameter Q on the arm static pressure:
// 1 above the choked flow parameter of air, 0 without flow (Q below the no-flow limit, so that the
// static pressure carried across is the total pressure), neither divided by c; else the coarse
// Mach number divided by c.
double UpstreamMach(double g, double Q, double divisor) {
  if (Q > kAirChokedFlowParameter) return 1.0;
  if (Q < kNoFlowParameter) return 0.0;
  return MachFromFlowFunction(g, Q) / divisor;
}

}  // namespace

// Type 15: a gas swirling at K times the rotor speed ω between the radii r1 and r2 [m]:
//   p2/p1 = exp(K²ω²(r2² − r1²)/(2·R·t)),  t = (T1 + T2)/2 − (K·ω·rm)²/(2·Cp) [K],
// rm = (r1 + r2)/2, written from the upstream pressure: ΔP = p1·(e − 1) or p2·(1 − 1/e).
void CalcForcedVortex(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double r1 = c.Feature[1], r2 = c.Feature[2], K = c.Feature[3];
  const double w = AngularSpeedFromIndex(c.Feature[4]);
  const double rm = (r1 + r2) / 2.0;
  const double Vt = rm * w * K;
  const double t = (c.TT[0] + c.TT[1]) / 2.0 - Vt * Vt / (2.0 * gas.Cp);
  const double G = K * K * ((w * r2) * (w * r2) - (w * r1) * (w * r1)) / 2.0;
  const double ratio = std::exp(G / (gas.R * t));
  const double deltaP = c.MF[0] < 0.0 ? c.TP[0] * (ratio - 1.0) : c.TP[1] * (1.0 - 1.0 / ratio);
  WritePressureRise(c, deltaP);
  WriteContinuity(c);
  UpwindArms(c);
}

// Type 16: the upstream static pressure psc = Pu·(ps/pt)(M_up) is carried across the change of
// area and the downstream total pressure re-formed from the downstream Mach number:
//   P_down = psc/(ps/pt)(M_down),  Q = |m|·sqrt(Tt)/(K*·A·ps) on both sides [-],
// M_up from the upstream arm's static pressure (divided by c), M_down from psc.
void CalcAreaChange(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam;
  const double Kstar = ChokedFlowConstant(g, gas.R);
  const double A = c.Feature[0];
  const double divisor = c.Feature[1];
  const double m1 = c.MF[0], m2 = c.MF[1];
  if (m1 < 0.0) {  // arm 1 upstream
    const double Q1 = std::fabs(m1) * std::sqrt(c.TT[0]) / (c.SP[0] * Kstar * A);
    const double psc = c.TP[0] * StaticOverTotal(g, UpstreamMach(g, Q1, divisor));
    const double Q2 = std::fabs(m2) * std::sqrt(c.TT[1]) / (Kstar * A * psc);
    const double Pd = psc / StaticOverTotal(g, FineMachFromScaledFlowParameter(g, Q2 * FlowParameterScale(g)));
    WritePressureRise(c, Pd - c.TP[0]);
  } else {  // arm 2 upstream (zero flow included)
    const double Q2 = std::fabs(m2) * std::sqrt(c.TT[1]) / (c.SP[1] * Kstar * A);
    const double psc = c.TP[1] * StaticOverTotal(g, UpstreamMach(g, Q2, divisor));
    const double Q1 = std::fabs(m1) * std::sqrt(c.TT[0]) / (Kstar * A * psc);
    const double Pu = psc / StaticOverTotal(g, FineMachFromScaledFlowParameter(g, Q1 * FlowParameterScale(g)));
    WritePressureRise(c, c.TP[1] - Pu);
  }
  WriteContinuity(c);
  UpwindArms(c);
}

// Type 17: equal total pressures; the outflow is the inflow divided by 1.2:
//   R1 = m_in + 1.2·m_out [kg/s], m_in the (negative) flow of the inflow arm.
void CalcFixedRatioLink(int id) {
  Component& c = ComponentMap[id];
  WritePressureRise(c, 0.0);
  const double m1 = c.MF[0], m2 = c.MF[1];
  const bool armOneIn = m1 < 0.0;
  const double w1 = armOneIn ? 1.0 : 1.2;
  const double w2 = armOneIn ? 1.2 : 1.0;
  c.f[1] = -(w1 * m1 + w2 * m2);
  c.df[4] = 0.0;
  c.df[5] = 0.0;
  c.df[6] = w1;
  c.df[7] = w2;
  UpwindArms(c);
}

// Type 18: equal total pressures; the gas passes between the stationary and the rotating frame at
// the radius r and its total temperature rises by U²/(2·Cp) [K], U = ω·r [m/s], on the downstream
// arm whichever way it runs: gas at rest in the frame it leaves moves at U in the frame it enters
// (taken up, the rotor does the work; handed back, it keeps the rotor's swirl). With arm 2
// upstream T1 = T2 + U²/(2·Cp); otherwise, no flow included, T2 = T1 + U²/(2·Cp).
void CalcRotorTemperatureRise(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double U = AngularSpeedFromIndex(c.Feature[4]) * c.Feature[2];
  const double rise = U * U / (2.0 * gas.Cp);
  WritePressureRise(c, 0.0);
  WriteContinuity(c);
  if (c.MF[0] >= 0.0 && c.MF[1] < 0.0) c.TT[0] = c.TT[1] + rise;
  else c.TT[1] = c.TT[0] + rise;
  UpwindSwirl(c);
}

// Type 19: equal total pressures at both ends, p2 − p1 = 0 [Pa].
void CalcZeroLossLink(int id) {
  Component& c = ComponentMap[id];
  WritePressureRise(c, 0.0);
  WriteContinuity(c);
  if (c.MF[0] < 0.0) c.TT[1] = c.TT[0];
  else c.TT[0] = c.TT[1];
  UpwindSwirl(c);
}

// Type 201: the upstream dynamic head is lost, p_down = ps_up [Pa]; a head above kMaxDumpHead is
// dropped (the element then imposes p1 = p2).
void CalcDump(int id) {
  Component& c = ComponentMap[id];
  double d = c.MF[0] < 0.0 ? c.SP[0] - c.TP[0] : c.TP[1] - c.SP[1];
  if (std::fabs(d) > kMaxDumpHead) d = 0.0;
  c.f[0] = -(c.TP[0] - c.TP[1] + d);
  c.df[0] = 1.0;
  c.df[1] = -1.0;
  c.df[2] = 0.0;
  c.df[3] = 0.0;
  WriteContinuity(c);
  UpwindArms(c);
}
