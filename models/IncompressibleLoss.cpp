// Incompressible losses through a given area with a given loss coefficient: types 11 and 20, and
// type 21, whose arm-1 area is an unknown of the solve. The loss-coefficient elements (types 111
// to 114) write the same law. In a gas the law chokes where its flow stops rising as the
// downstream pressure falls, or where it reaches the sonic flow of the element's narrowest area.
#include <cmath>

#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// The loss law in a gas on arm 2's state, traced by arm 2's Mach number M at the law's area A:
//   p_up − p_down = K·ρ2·V2²/2 = (γK/2)·ps2·M² = h·p2,  h = (γK/2)·M²·(ps2/p2),
//   ps2/p2 = t^(−γ/(γ−1)),  t = 1 + (γ−1)/2·M²,
//   |m| = F·K*·A·p2/sqrt(T),  F = M·((γ+1)/(2t))^((γ+1)/(2(γ−1))) (1 at M = 1) [-].
// Arm 2 downstream: p2/p1 = 1/(1 + h), |m| = F·p2/p1 times K*·A·p1/sqrt(T);
// arm 2 upstream:   p1/p2 = 1 − h,     |m| = F times K*·A·p2/sqrt(T).
struct LossCurvePoint {
  double pressureRatio = 0.0;  // p_down/p_up
  double flowFactor = 0.0;     // |m| over K*·A·p_up/sqrt(T_up)
  double staticRatio = 0.0;    // (ps2/p2)·p_down/p_up
};

struct LossCurve {
  double gamma;
  double K;
  bool armTwoDownstream;

  double Head(double M, double psOverP) const { return gamma * K / 2.0 * M * M * psOverP; }
  LossCurvePoint At(double M) const {
    const double t = TotalOverStaticTemperature(gamma, M);
    const double psOverP = 1.0 / IsentropicPressureRatio(gamma, t);
    const double h = Head(M, psOverP);
    const double F = SonicFlowFraction(gamma, M);
    const double ratio = armTwoDownstream ? 1.0 / (1.0 + h) : 1.0 - h;
    return {ratio, armTwoDownstream ? F * ratio : F, psOverP * ratio};
  }
  // With arm 2 downstream the flow peaks where d|m|/dM = 0, that is 1 − M² = h(M): below M = 1
  // for K > 0 (M = 0.76 for K = 1.5), at M = 1 for K = 0. With arm 2 upstream it rises up to M = 1.
  double PeakMach() const {
    if (!armTwoDownstream) return 1.0;
    return Bisect(0.0, 1.0, [this](double M) {
      return 1.0 - M * M - Head(M, 1.0 / TotalOverStaticPressure(gamma, M));
    });
  }
  // The root in [lo, hi] of a function that is positive at lo and not at hi.
  template <class Function>
  static double Bisect(double lo, double hi, Function positiveBelow) {
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2.0;
      (positiveBelow(mid) > 0.0 ? lo : hi) = mid;
    }
    return lo;
  }
};

// The choke point of the loss law: its peak, or before it the point where its flow reaches the
// sonic flow of the narrowest area An = narrow·A at the upstream state. None where the law reaches
// no positive downstream pressure before it (arm 2 upstream and (γK/2)·crit ≥ 1).
bool FindLossChokePoint(const LossCurve& curve, double narrow, LossCurvePoint& point) {
  double M = curve.PeakMach();
  if (narrow < 1.0 && curve.At(M).flowFactor > narrow)
    M = LossCurve::Bisect(0.0, M, [&](double x) { return narrow - curve.At(x).flowFactor; });
  point = curve.At(M);
  return point.pressureRatio > 0.0;
}

// The choked loss in a gas, the flow direction from the sign of m1. The law is choked where the
// present state lies beyond its choke point on the law's curve, the downstream pressure below the
// upstream one and (ps2/p2)·p_down/p_up at or below its value there (both factors fall along the
// curve), or where the flow exceeds the choked flow m* = μ·K*·A·Pu/sqrt(Tu) (μ the flow factor of
// the choke point), which no state of the law carries. The row is then the choked flow:
//   arm 1 upstream R0 = m1 + k·p1, arm 2 upstream R0 = m1 − k·p2,  k = μ·K*·A/sqrt(Tu) [kg/(s Pa)],
// and the choke-point row is the loss row R0 = m1 + c*·(p1 − p2), c* = k/(1 − ρ*) with ρ* the
// pressure ratio of the choke point, which passes m* there and less at a higher downstream
// pressure (the pressure equality where ρ* = 1, K = 0). Returns m* [kg/s], 0 when not choked.
double WriteChokedLoss(Component& c, double A, double narrowest, double K) {
  c.ChokedDownstreamArm = -1;
  const double m1 = c.MF[0];
  if (Case.SimulationType != 1 || !(K >= 0.0) || m1 == 0.0) return 0.0;
  const int up = m1 < 0.0 ? 0 : 1;
  const int down = 1 - up;
  const double pu = c.TP[up], pd = c.TP[down];
  if (!(pu > 0.0 && pd > 0.0)) return 0.0;
  const double sigma = c.SP[1] / c.TP[1];
  const Material& gas = Settings.CurrentMaterial;
  const LossCurve curve{gas.Gam, K, up == 0};
  LossCurvePoint point;
  if (!FindLossChokePoint(curve, narrowest / A, point)) return 0.0;
  const double k = point.flowFactor * ChokedFlowConstant(gas.Gam, gas.R) * A / std::sqrt(c.TT[up]);
  const bool beyond = pd < pu && sigma > 0.0 && sigma * (pd / pu) <= point.staticRatio;
  if (!(beyond || AboveChokedFlow(m1, k * pu, pu, pd))) return 0.0;

  WriteChokedFlow(c, up, k);
  if (point.pressureRatio < 1.0) {
    const double coeff = k / (1.0 - point.pressureRatio);
    c.ChokePointRow = {-(m1 + coeff * (c.TP[0] - c.TP[1])), coeff, -coeff, 1.0, 0.0};
  } else {
    c.ChokePointRow = {-(c.TP[1] - c.TP[0]), -1.0, 1.0, 0.0, 0.0};
  }
  c.ChokedDownstreamArm = down;
  return k * pu;
}

}  // namespace

// p_up − p_down = K·m²/(2·ρ2·A²) as R0 = m1 + c·(p1 − p2), c = 2·ρ2·A²/(K·|m1|) [kg/(s Pa)].
double WriteIncompressibleLoss(Component& c, double A, double K) {
  const double rho2 = c.DEN[1];
  const double m1 = c.MF[0];
  const double flow = m1 != 0.0 ? std::fabs(m1) : FlowAtRest(2.0 * rho2 * A * A / K, c.TP[0] - c.TP[1]);
  WriteLinearLoss(c, 2.0 * rho2 * A * A / (K * flow));
  return flow;
}

void WriteLossElement(Component& c, double A, double narrowest, double K) {
  if (WriteChokedLoss(c, A, narrowest, K) > 0.0) return;
  if (K == 0.0) {
    WritePressureRise(c, 0.0);
    WriteContinuity(c);
    return;
  }
  WriteIncompressibleLoss(c, A, K);
}

// Types 11 and 20: incompressible loss through A = F[0] [m²] with the loss coefficient K = F[1];
// type 20 does not carry the swirl across.
void CalcIncompressibleLoss(int id) {
  Component& c = ComponentMap[id];
  WriteLossElement(c, c.Feature[0], c.Feature[0], c.Feature[1]);
  UpwindArms(c);
}

void CalcIncompressibleLossWithoutSwirl(int id) {
  Component& c = ComponentMap[id];
  WriteLossElement(c, c.Feature[0], c.Feature[0], c.Feature[1]);
  UpwindArms(c, false);
}

// Type 21: type 11 with the arm-1 area A [m²] solved as an unknown, K = F[1];
// dR0/dA = 4·rho2·A·(p1 − p2)/(K·|m1|) [kg/(s m²)], |m1| as the loss takes it, 1 where it would
// vanish. Choked, R0 = m1 ± m* with m* ∝ A: dR0/dA = ±m*/A.
void CalcVariableAreaLoss(int id) {
  Component& c = ComponentMap[id];
  const double A = c.A[0];
  const double K = c.Feature[1];
  double dA;
  if (const double choked = WriteChokedLoss(c, A, A, K); choked > 0.0) {
    dA = (c.MF[0] < 0.0 ? choked : -choked) / A;
  } else {
    const double flow = WriteIncompressibleLoss(c, A, K);
    dA = 4.0 * c.DEN[1] * A * (c.TP[0] - c.TP[1]) / (K * flow);
  }
  if (std::fabs(dA) < 1e-7) dA = 1.0;  // the area column never vanishes
  c.df[8] = dA;
  UpwindArms(c);
}
