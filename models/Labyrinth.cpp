// Labyrinth seals: the straight-through seal of type 14 with a carry-over factor by kind, and the
// correlated seals of types 131 to 136 (carry-over or discharge coefficient by correlation) that
// also report a heat-transfer coefficient. Neither changes the total temperature across the seal.
#include <algorithm>
#include <cmath>
#include <string>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// 1.176 one unit in the last place up: the carry-over constant of type 14 kind 1 and type 131.
const double kCarryOverFirst = std::nextafter(1.176, 2.0);
// Reynolds numbers above this are taken at this value by the correlations.
constexpr double kMaxSealReynolds = 20000.0;

// The heads that Martin's law loses through n throttles at the pressure ratio r = pd/Pu: one per
// throttle less the expansion, n − ln r, and at least 1. A flow taken against the pressures
// (r > 1) loses at least the head of one throttle: below that the term would reach 0 at r = e^n
// and change sign beyond, where the law would carry a flow against a large pressure difference.
double ThrottleHeads(double n, double r) { return std::max(n - std::log(r), 1.0); }

// R·Tu·(n − ln(pd/Pu)) [J/kg] of Martin's law with arm 2 upstream: Pu = p2, pd = ps1, Tu = T2.
double ReverseDenominator(const Component& c, double n) {
  return Settings.CurrentMaterial.R * c.TT[1] * ThrottleHeads(n, c.SP[0] / c.TP[1]);
}

// The flow of Martin's law with arm 2 upstream, m² = G·(p2 − ps1) with G = X·(p2 + ps1)/D, at
// rest: FlowAtRest of the present pressures [kg/s].
double ReverseFlowAtRest(const Component& c, double X, double D) {
  return FlowAtRest(X * (c.TP[1] + c.SP[0]) / std::fabs(D), c.TP[1] - c.SP[0]);
}

// Martin's flow function of the pressure ratio r = pd/Pu through n throttles, m² = X·Pu²·f/(R·Tu):
//   f(r) = (1 − r²)/(n − ln r).
double MartinFunction(double r, double n) { return (1.0 - r * r) / (n - std::log(r)); }

// The root on (lo, hi) of a function that is negative at lo and positive at hi, by bisection to
// the resolution of the doubles.
template <typename F>
double Bisect(double lo, double hi, F&& g) {
  for (;;) {
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) return mid;
    (g(mid) < 0.0 ? lo : hi) = mid;
  }
}

// Where the seal chokes: the pressure ratio rc = pd/Pu at and below which it passes its largest
// flow, and f(rc). Martin's function is largest at r* with f'(r*) = 0, 2r²(n − ln r) = 1 − r²
// (the difference of the two sides rises with r on (0, 1) for n ≥ 1, from −1 to 2n): below r*
// the formula's flow would fall with the back pressure, where in the seal the last throttle is
// choked and the flow holds. Where Martin's flow reaches the sonic flow of the seal's area A
// first, K*·A·Pu/sqrt(Tu), that is its limit: rc in (r*, 1) with f(rc) = K*²·R·A²/X. A seal of
// fewer than one throttle has no choke (rc = −1).
struct SealChoke {
  double ratio;
  double function;
};

SealChoke ChokeOfSeal(double X, double n, double A) {
  if (!(n >= 1.0)) return {-1.0, 0.0};
  const Material& gas = Settings.CurrentMaterial;
  const double peak = Bisect(0.0, 1.0, [n](double r) { return 2.0 * r * r * (n - std::log(r)) - (1.0 - r * r); });
  const double Kstar = ChokedFlowConstant(gas.Gam, gas.R);
  const double sonic = Kstar * Kstar * gas.R * A * A / X;
  if (!(MartinFunction(peak, n) > sonic)) return {peak, MartinFunction(peak, n)};
  return {Bisect(peak, 1.0, [n, sonic](double r) { return sonic - MartinFunction(r, n); }), sonic};
}

// The choked seal, the upstream arm `up`: |m| = k·Pu, k = sqrt(X·f(rc)/(R·Tu)) [kg/(s Pa)],
// R0 = ±m1 + k·Pu. Also its choke-point row, the law unchoked at rc with its coefficients held
// there, |m| = k·Pu and pd = σ·p_down, σ the downstream arm's present ratio of static to total
// pressure (1 where that is not the ratio of a section at M ≤ 1):
//   R0 = ±m1 + v·(Pu² − σ²·p_down²), v = X/(R·Tu·(n − ln rc)·k·Pu),
// which passes the choked flow at pd = rc·Pu and less at a higher downstream pressure; the
// assembly takes it where the downstream pressure stands in no other row.
void WriteChokedSealFlow(Component& c, double X, double n, const SealChoke& choke, int up) {
  const Material& gas = Settings.CurrentMaterial;
  const int down = 1 - up;
  const double sign = up == 0 ? 1.0 : -1.0;  // R0 = ±m1 + ...
  const double Pu = c.TP[up], Tu = c.TT[up];
  const double k = std::sqrt(X * choke.function / (gas.R * Tu));
  c.f[0] = -(sign * c.MF[0] + k * Pu);
  c.df[up] = k;
  c.df[down] = 0.0;
  c.df[2] = sign;
  const double v = X / (gas.R * Tu * (n - std::log(choke.ratio)) * k * Pu);
  if (!(v > 0.0) || !std::isfinite(v)) return;
  double sigma = c.SP[down] / c.TP[down];
  if (!(sigma >= CriticalPressureRatio(gas.Gam) && sigma <= 1.0)) sigma = 1.0;
  const double pd = sigma * c.TP[down];
  const double R0 = sign * c.MF[0] + v * (Pu * Pu - pd * pd);
  const double upCoefficient = v * Pu, downCoefficient = -v * sigma * pd;
  c.ChokePointRow = {-R0, up == 0 ? upCoefficient : downCoefficient, up == 0 ? downCoefficient : upCoefficient, sign,
                     0.0};
  c.ChokedDownstreamArm = down;
}

// Martin's leakage law through n throttles, either direction, with X = (φ·A)² [m⁴]:
//   m² = X·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu)))   [kg²/s²],
// Pu the upstream total and pd the downstream static pressure [Pa], Tu the upstream total
// temperature [K], choked at and below the ratio pd/Pu of ChokeOfSeal (A the seal's area [m²]);
// n − ln(pd/Pu) is ThrottleHeads.
// Written linear in the pressures with |m| held; `reverseFlow` is the |m| used when arm 2 is
// upstream (where it is 0, the seal is taken at rest: ReverseFlowAtRest). Adds continuity; the
// upwinding is left to the caller.
void WriteLabyrinthFlow(Component& c, double X, double n, double reverseFlow, double A) {
  const double R = Settings.CurrentMaterial.R;
  const double p1 = c.TP[0], p2 = c.TP[1];
  const double ps1 = c.SP[0], ps2 = c.SP[1];
  const double m1 = c.MF[0];
  c.ChokedDownstreamArm = -1;
  const int up = m1 < 0.0 ? 0 : 1;
  const SealChoke choke = ChokeOfSeal(X, n, A);
  if (c.SP[1 - up] / c.TP[up] <= choke.ratio) {
    WriteChokedSealFlow(c, X, n, choke, up);
    c.df[3] = 0.0;
    WriteContinuity(c);
    return;
  }
  double R0;
  if (m1 < 0.0) {  // arm 1 upstream
    const double D = R * c.TT[0] * ThrottleHeads(n, ps2 / p1);
    const double v = X / (D * std::fabs(m1));
    const double a = v * p1;
    const double b = -v * ps2 * ps2 / p2;
    R0 = m1 + a * p1 + b * p2;
    c.df[0] = a;
    c.df[1] = b;
    c.df[2] = 1.0;
  } else {  // arm 2 upstream (zero flow included)
    const double D = ReverseDenominator(c, n);
    const double v = X / (D * (reverseFlow != 0.0 ? reverseFlow : ReverseFlowAtRest(c, X, D)));
    const double a = v * p2;
    const double b = -v * ps1 * ps1 / p1;
    R0 = -m1 + a * p2 + b * p1;
    c.df[0] = b;
    c.df[1] = a;
    c.df[2] = -1.0;
  }
  c.f[0] = -R0;
  c.df[3] = 0.0;
  WriteContinuity(c);
}

// Discharge coefficient of the even seal codes: three lines in ln Re at the clearance-to-tip
// ratios 0.22, 0.44 and 0.83 (one set for two teeth, one for more, none below two), joined by
// the quadratic Lagrange polynomial in x = c/w (not limited to the node range). It is written out
// term by term, each numerator multiplied in the order below and divided once by the product of
// its node differences: the product form of Lagrange, one division per factor, would move the
// coefficient in its last bits.
double CorrelatedDischargeCoefficient(double Re, double teeth, double x) {
  const double lnRe = std::log(Re);
  double c22 = 0.0, c44 = 0.0, c83 = 0.0;
  if (teeth == 2.0) {
    c22 = 0.03433 * lnRe + 0.3181;
    c44 = 0.0501 * lnRe + 0.1062;
    c83 = 0.06312 * lnRe - 0.0551;
  } else if (teeth > 2.0) {
    c22 = 0.06349 * lnRe + 0.1076;
    c44 = 0.07213 * lnRe + 0.00175;
    c83 = 0.08097 * lnRe - 0.1169;
  }
  return c22 * (x - 0.44) * (x - 0.83) / ((0.22 - 0.44) * (0.22 - 0.83)) +
         c44 * (x - 0.83) * (x - 0.22) / ((0.44 - 0.22) * (0.44 - 0.83)) +
         c83 * (x - 0.44) * (x - 0.22) / ((0.83 - 0.22) * (0.83 - 0.44));
}

// The carry-over factor of type 14: φ = C·((s/10)/c)^(−0.089) for the kinds 1, 2, 3 (C = 1.176,
// 0.952, 0.683) and φ = 1 for any other kind; s pitch and c clearance [m].
double CarryOverFactor(const Component& c) {
  const double kind = std::trunc(c.Feature[1]);
  const double r = (c.Feature[3] / 10.0) / c.Feature[4];
  double phi = 1.0;
  if (kind == 1.0) phi = kCarryOverFirst * std::pow(r, -0.089);
  else if (kind == 2.0) phi = 0.952 * std::pow(r, -0.089);
  else if (kind == 3.0) phi = 0.683 * std::pow(r, -0.089);
  return phi;
}

// The constants of a correlated seal: its seal constant K, the carry-over factor
// φ = ((s/c)/10)^(−0.089) of the odd codes (0 for the even ones) and the kinetic-energy factor
// E = sqrt(1/(1 − ((c/s)/(n/(n−1)))/(0.02 + c/s)))·sqrt(n/(n−1)) of the even codes (0 for the odd
// ones), with the clearance c, the pitch s [m] and the teeth n.
struct SealConstants {
  double K, carryOver, E;
};

SealConstants CorrelatedSealConstants(int type, double clearance, double pitch, double teeth) {
  if (!kEvenSeals.Has(type)) {
    const double K = kFirstSealPair.Has(type) ? kCarryOverFirst : kSecondSealPair.Has(type) ? 1.01864 : 0.683;
    return {K, std::pow((pitch / clearance) / 10.0, -0.089), 0.0};
  }
  const double ratio = teeth / (teeth - 1.0);
  const double K = kFirstSealPair.Has(type) ? 1.0 : kSecondSealPair.Has(type) ? 0.85 : 0.61;
  return {K, 0.0,
          std::sqrt(1.0 / (1.0 - ((clearance / pitch) / ratio) / (0.02 + clearance / pitch))) * std::sqrt(ratio)};
}

}  // namespace

// Type 14: Martin's law with X = (φ·A)², φ the carry-over factor of its kind.
void CalcLabyrinth(int id) {
  Component& c = ComponentMap[id];
  const double A = c.Feature[0];
  const double n = std::trunc(c.Feature[2]);
  const double phi = CarryOverFactor(c);
  const double X = (phi * A) * (phi * A);
  WriteLabyrinthFlow(c, X, n, std::fabs(c.MF[0]), A);
  UpwindArms(c);
}

// Types 131 to 136: Martin's law with X = (φ·K·A)², A [m²], c, w, s [m], Re = (|m1|/A)·2c/μ(T2)
// capped at 20000 (the correlations hold up to it); the discharge coefficient is fitted at the
// clearance ratios c/w = 0.22, 0.44, 0.83 and extrapolated beyond them. At rest its Re is that of
// the flow at rest through the seal with a discharge coefficient of 1, ReverseFlowAtRest of (E·K·A)²
// (the fit in ln Re has no value at Re = 0).
// Odd codes: φ = ((s/c)/10)^(−0.089), K = 1.176, 1.01864, 0.683. Even codes: φ = Cd(Re, n, c/w)·E
// with the kinetic-energy factor E = sqrt(1/(1 − ((c/s)/(n/(n−1)))/(0.02 + c/s)))·sqrt(n/(n−1)),
// K = 1.0, 0.85, 0.61. Heat transfer h = Nu·k/(2c), Nu = 0.043·(L/c)^−0.3·(s/c)^−0.2·Re^0.8
// (131 to 134) or 0.135·(L/c)^−0.15·(s/c)^−0.55·Re^0.8 (135, 136), k the gas conductivity
// [W/(m K)]; FH = 0, E, h [kW/(m² K)], 0.
void CalcCorrelatedLabyrinth(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const int type = c.Type;
  const double A = c.Feature[0];
  const double clearance = c.Feature[1];
  const double tipWidth = c.Feature[2];
  const double pitch = c.Feature[3];
  const double teeth = c.Feature[4];
  const double L = c.Feature[5] >= 1e-20 ? c.Feature[5] : pitch;

  double Re = (std::fabs(c.MF[0]) / A) * 2.0 * clearance / SutherlandViscosity(c.TT[1]);
  if (Re > kMaxSealReynolds) Re = kMaxSealReynolds;

  const SealConstants constants = CorrelatedSealConstants(type, clearance, pitch, teeth);
  const double K = constants.K, E = constants.E;
  double phi = constants.carryOver;
  if (kEvenSeals.Has(type)) {
    double ReCd = Re;
    if (c.MF[0] == 0.0) {
      const double flow = ReverseFlowAtRest(c, (E * K * A) * (E * K * A), ReverseDenominator(c, std::trunc(teeth)));
      ReCd = std::min(kMaxSealReynolds, (flow / A) * 2.0 * clearance / SutherlandViscosity(c.TT[1]));
    }
    phi = CorrelatedDischargeCoefficient(ReCd, teeth, clearance / tipWidth) * E;
  }
  const double X = (phi * K * A) * (phi * K * A);
  WriteLabyrinthFlow(c, X, std::trunc(teeth), std::fabs(c.MF[1]), A);
  UpwindArms(c);

  const double Nu = !kThirdSealPair.Has(type)
                        ? 0.043 * std::pow(L / clearance, -0.3) * std::pow(pitch / clearance, -0.2) * std::pow(Re, 0.8)
                        : 0.135 * std::pow(L / clearance, -0.15) * std::pow(pitch / clearance, -0.55) * std::pow(Re, 0.8);
  c.FH[0] = 0.0;
  c.FH[1] = E;
  c.FH[2] = Nu * gas.Codc / (2.0 * clearance) / 1000.0;
  c.FH[3] = 0.0;
}

// A seal whose factor on its area reaches the square root of its throttles, φ² ≥ n (type 14) or
// (φ·K)² ≥ n (131 to 136; for the even codes φ = Cd·E with Cd at the Reynolds cap of its
// correlation, where the seal's flows lie), is refused: with the downstream static pressure taken
// at the seal's own area, Martin's law at a small pressure difference reads
// m²·(1 − φ²/n) = 2·ρ·φ²·A²·Δp/n, which has no single solution there. So is an even code with
// fewer than two teeth, for which the discharge coefficient has no correlation.
void CheckLabyrinthThrottles(const Component& c) {
  const std::string name = "Component " + c.Name + " (type " + std::to_string(c.Type) + "): ";
  const std::string single = "take a single throttle as an orifice (type 13) with a discharge coefficient below 1";
  double factor, n;
  std::string factorName, throttles;
  if (c.Type == 14) {
    factor = CarryOverFactor(c);
    n = std::trunc(c.Feature[2]);
    factorName = "its carry-over factor phi = ";
    throttles = "throttles";
  } else {
    const double clearance = c.Feature[1], pitch = c.Feature[3], teeth = c.Feature[4];
    if (kEvenSeals.Has(c.Type) && !(teeth >= 2.0))
      throw FatalError(name + "its number of teeth n = " + NumberText(teeth) +
                           " is below 2: the discharge coefficient of the codes 132, 134 and 136 is correlated for "
                           "two teeth or more and passes no flow below; give n of 2 or more, or " + single,
                       kStatusBadInput);
    const SealConstants constants = CorrelatedSealConstants(c.Type, clearance, pitch, teeth);
    const bool even = kEvenSeals.Has(c.Type);
    const double phi =
        even ? CorrelatedDischargeCoefficient(kMaxSealReynolds, teeth, clearance / c.Feature[2]) * constants.E
             : constants.carryOver;
    factor = phi * constants.K;
    n = std::trunc(teeth);
    factorName = even ? "its factor Cd*E*K (Cd at Re = 20000) = " : "its factor phi*K = ";
    throttles = "teeth";
  }
  if (!(factor * factor >= n)) return;
  throw FatalError(name + factorName + NumberText(factor) + " squared (" + NumberText(factor * factor) +
                       ") is not below its number of " + throttles + " n = " + NumberText(n) +
                       ": Martin's law on the static pressure at the seal's own area has no single solution then, "
                       "and the flow may run against the pressure difference; give more " + throttles +
                       " than the factor squared, or " + single,
                   kStatusBadInput);
}
