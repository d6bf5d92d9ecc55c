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

// Type 16 in a gas. Along the law the upstream Mach number M_up = M/c (M of the arm, at the area
// A) reaches 1 at M = min(c, 1), where the law takes M_up = 1 (for c > 1 the law's own threshold,
// where M_up is 1/c): the choke point, M_up* = min(1, 1/c), with the flow
//   m* = F(min(c, 1))·K*·A·Pu/sqrt(Tu) [kg/s]  (F, SonicFlowFraction, is 1 at M = 1)
// and the downstream pressure p_d* = ρ*·Pu, ρ* = (ps/pt)(M_up*)/(ps/pt)(M_d*), M_d* the Mach
// number of m* on the carried static pressure Pu·(ps/pt)(M_up*). Along the law the downstream
// static pressure is the carried one, which falls as the flow rises, and with the flow held at m*
// it falls on with the downstream total pressure. The law is choked where it is at most
// Pu·(ps/pt)(M_up*), or where the flow exceeds m*; the row is then m*, and the choke-point row
// p_d = ρ*·Pu.
bool WriteChokedAreaChange(Component& c, int up, double KstarA, double divisor) {
  const int down = 1 - up;
  const double pu = c.TP[up];
  if (Case.SimulationType != 1 || !(pu > 0.0 && divisor > 0.0)) return false;
  const double g = Settings.CurrentMaterial.Gam;
  const double carried = StaticOverTotal(g, std::fmin(1.0, 1.0 / divisor));
  const double fraction = SonicFlowFraction(g, std::fmin(divisor, 1.0));
  const double mstar = fraction * KstarA * pu / std::sqrt(c.TT[up]);
  const bool beyond = c.SP[down] > 0.0 && c.SP[down] <= carried * pu;
  if (!(beyond || AboveChokedFlow(c.MF[0], mstar, pu, c.TP[down]))) return false;
  WriteChokedFlow(c, up, mstar / pu);
  const double Md = FineMachFromScaledFlowParameter(g, fraction / carried * FlowParameterScale(g));
  const double ratio = carried / StaticOverTotal(g, Md);
  if (up == 0) c.ChokePointRow = {-(c.TP[1] - ratio * c.TP[0]), -ratio, 1.0, 0.0, 0.0};
  else c.ChokePointRow = {-(ratio * c.TP[1] - c.TP[0]), -1.0, ratio, 0.0, 0.0};
  c.ChokedDownstreamArm = down;
  return true;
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
// M_up from the upstream arm's static pressure (divided by c), M_down from psc; in a gas no more
// than the sonic flow of A passes (WriteChokedAreaChange).
void CalcAreaChange(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam;
  const double Kstar = ChokedFlowConstant(g, gas.R);
  const double A = c.Feature[0];
  const double divisor = c.Feature[1];
  const double m1 = c.MF[0], m2 = c.MF[1];
  c.ChokedDownstreamArm = -1;
  if (m1 < 0.0) {  // arm 1 upstream
    const double Q1 = std::fabs(m1) * std::sqrt(c.TT[0]) / (c.SP[0] * Kstar * A);
    if (WriteChokedAreaChange(c, 0, Kstar * A, divisor)) {
      UpwindArms(c);
      return;
    }
    const double psc = c.TP[0] * StaticOverTotal(g, UpstreamMach(g, Q1, divisor));
    const double Q2 = std::fabs(m2) * std::sqrt(c.TT[1]) / (Kstar * A * psc);
    const double Pd = psc / StaticOverTotal(g, FineMachFromScaledFlowParameter(g, Q2 * FlowParameterScale(g)));
    WritePressureRise(c, Pd - c.TP[0]);
  } else {  // arm 2 upstream (zero flow included)
    const double Q2 = std::fabs(m2) * std::sqrt(c.TT[1]) / (c.SP[1] * Kstar * A);
    if (m1 > 0.0 && WriteChokedAreaChange(c, 1, Kstar * A, divisor)) {
      UpwindArms(c);
      return;
    }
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
// dropped (the element then imposes p1 = p2). Along the law p_down/p_up = (ps/pt)(M_up) falls as
// the flow rises, to crit where the upstream arm is sonic; in a gas the dump is choked where
// p_down ≤ crit·p_up or where the flow exceeds the sonic flow of the upstream arm's area A
// (that of its static state), m* = K*·A·Pu/sqrt(Tu) [kg/s]: the row is then m*, and the
// choke-point row the law there, p_down = crit·p_up.
void CalcDump(int id) {
  Component& c = ComponentMap[id];
  c.ChokedDownstreamArm = -1;
  if (c.MF[0] != 0.0 && Case.SimulationType == 1) {
    const int up = c.MF[0] < 0.0 ? 0 : 1;
    const double pu = c.TP[up], pd = c.TP[1 - up];
    const Material& gas = Settings.CurrentMaterial;
    const double crit = CriticalPressureRatio(gas.Gam);
    const double k = ChokedFlowConstant(gas.Gam, gas.R) * ArmStaticArea(c.A[up]) / std::sqrt(c.TT[up]);
    if (pu > 0.0 && (pd <= crit * pu || AboveChokedFlow(c.MF[0], k * pu, pu, pd))) {
      WriteChokedFlow(c, up, k);
      if (up == 0) c.ChokePointRow = {-(crit * c.TP[0] - c.TP[1]), crit, -1.0, 0.0, 0.0};
      else c.ChokePointRow = {-(c.TP[0] - crit * c.TP[1]), 1.0, -crit, 0.0, 0.0};
      c.ChokedDownstreamArm = 1 - up;
      UpwindArms(c);
      return;
    }
  }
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
