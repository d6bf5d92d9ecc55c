// Perfect-gas relations shared by the element models and the state passes. gamma and R are
// those of the current material; pressures in Pa, temperatures in K, areas in m^2.
#include <algorithm>
#include <cmath>
#include <limits>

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

double SonicFlowFraction(double gamma, double M) {
  return M * std::pow(SonicTotalOverStaticTemperature(gamma) / TotalOverStaticTemperature(gamma, M),
                      (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

double SubsonicMachOfSonicFlowFraction(double gamma, double fraction) {
  if (!(fraction < 1.0)) return 1.0;
  if (!(fraction > 0.0)) return 0.0;
  double below = 0.0, above = 1.0;
  while (above - below > 1e-15) {
    const double M = 0.5 * (below + above);
    (SonicFlowFraction(gamma, M) < fraction ? below : above) = M;
  }
  return 0.5 * (below + above);
}

namespace {

// One point of a friction law's branch: arm 2 at Mach M, the flow there and the downstream total
// pressure, and how far the flow stands above the least sonic flow of the arms and the throat.
struct BranchPoint {
  double M = 0.0;
  double flow = 0.0;
  double downstreamP = 0.0;
  double excess = 0.0;
  bool holds = false;  // the law gives positive pressures there
};

class BranchWalk {
 public:
  BranchWalk(const Component& c, int upstreamArm, const FrictionBranch& law, double throat)
      : law_(law), up_(upstreamArm), gamma_(Settings.CurrentMaterial.Gam) {
    const double Kstar = ChokedFlowConstant(gamma_, Settings.CurrentMaterial.R);
    const int down = 1 - up_;
    pu_ = c.TP[up_];
    armTwo_ = Kstar * c.A[1] / std::sqrt(c.TT[1]);
    upstreamLimit_ = Kstar * std::min(c.A[up_], throat > 0.0 ? throat : c.A[up_]) * pu_ / std::sqrt(c.TT[up_]);
    exitPerPressure_ = Kstar * c.A[down] / std::sqrt(c.TT[down]);
  }
  bool Posed() const {
    return pu_ > 0.0 && armTwo_ > 0.0 && std::isfinite(armTwo_) && upstreamLimit_ > 0.0 &&
           std::isfinite(upstreamLimit_) && exitPerPressure_ > 0.0 && std::isfinite(exitPerPressure_);
  }
  BranchPoint At(double M) const {
    BranchPoint p;
    p.M = M;
    const double r = law_.PressureRatio(M);
    p.holds = r > 0.0 && std::isfinite(r);
    if (!p.holds) return p;
    const double p2 = up_ == 0 ? pu_ / r : pu_;
    p.downstreamP = up_ == 0 ? p2 : pu_ * r;
    p.flow = armTwo_ * p2 * SonicFlowFraction(gamma_, M);
    p.excess = p.flow - std::min(upstreamLimit_, exitPerPressure_ * p.downstreamP);
    return p;
  }
  // The point between a (excess < 0) and b (excess ≥ 0) where the flow meets the sonic limit.
  BranchPoint LimitBetween(BranchPoint a, BranchPoint b) const {
    while (b.M - a.M > 1e-13) {
      const BranchPoint mid = At(0.5 * (a.M + b.M));
      (mid.holds && mid.excess < 0.0 ? a : b) = mid;
    }
    if (b.holds) b.flow -= std::max(b.excess, 0.0);
    return b.holds ? b : a;
  }
  // The largest flow of the branch on [a, b] (golden section; b itself where the flow still rises
  // there), then held to the sonic limit if it passes it.
  BranchPoint MaximumBetween(BranchPoint a, BranchPoint b) const {
    const BranchPoint start = a, end = b;
    constexpr double kGolden = 0.6180339887498949;
    BranchPoint x = At(b.M - kGolden * (b.M - a.M)), y = At(a.M + kGolden * (b.M - a.M));
    while (b.M - a.M > 1e-10) {
      if (x.flow < y.flow) {
        a = x;
        x = y;
        y = At(a.M + kGolden * (b.M - a.M));
      } else {
        b = y;
        y = x;
        x = At(b.M - kGolden * (b.M - a.M));
      }
    }
    BranchPoint best = x.flow < y.flow ? y : x;
    if (end.holds && end.flow >= best.flow) best = end;
    if (best.excess >= 0.0) return LimitBetween(start, best);
    return best;
  }
  // Whether a state with the downstream pressure pd and the flow |m| lies short of the choke, told
  // from the branch at one Mach number M1 and just past it: where the flow still rises there, the
  // downstream pressure still falls, no sonic limit is reached and M1 is below LastMach, the
  // branch (whose flow has one largest value and whose ratio r(M) is monotonic) reaches its choke
  // beyond M1, at a pressure below pd(M1) and on the line m/pd above m(M1)/pd(M1) (the flow per
  // downstream pressure rises along it). A state at a higher pd and a lower m/pd is short of it.
  bool ShortOfChoke(double M1, double last, double pd, double m) const {
    const double M2 = M1 + 1e-3;
    if (!(M2 < last)) return false;
    const BranchPoint a = At(M1), b = At(M2);
    return a.holds && b.holds && b.excess < 0.0 && b.flow > a.flow && b.downstreamP < a.downstreamP &&
           pd > a.downstreamP && m * a.downstreamP < a.flow * pd;
  }
  FrictionChoke Result(const BranchPoint& p) const {
    FrictionChoke choke;
    choke.Mach = p.M;
    choke.Flow = p.flow;
    choke.DownstreamP = p.downstreamP;
    choke.ExitMach = up_ == 0 ? p.M : SubsonicMachOfSonicFlowFraction(gamma_, p.flow / (exitPerPressure_ * p.downstreamP));
    return choke;
  }

 private:
  const FrictionBranch& law_;
  int up_;
  double gamma_;
  double pu_ = 0.0, armTwo_ = 0.0, upstreamLimit_ = 0.0, exitPerPressure_ = 0.0;
};

}  // namespace

// The branch is sampled in 50 steps of arm 2's Mach number; the step where the flow stops rising
// or passes the sonic limit is then narrowed down to the point itself.
FrictionChoke FindFrictionChoke(const Component& c, int upstreamArm, const FrictionBranch& law, double throat) {
  const BranchWalk walk(c, upstreamArm, law, throat);
  FrictionChoke none;
  none.DownstreamP = -std::numeric_limits<double>::infinity();
  if (!walk.Posed()) return none;
  constexpr int kSteps = 50;
  const double last = law.LastMach();
  BranchPoint before = walk.At(0.0), previous = before;
  if (!previous.holds) return none;
  for (int i = 1; i <= kSteps; ++i) {
    const BranchPoint p = walk.At(last * i / kSteps);
    if (!p.holds) return walk.Result(previous);
    // The flow may pass its largest value between the last step and the limit.
    if (p.excess >= 0.0) return walk.Result(walk.MaximumBetween(before, walk.LimitBetween(previous, p)));
    if (p.flow <= previous.flow) return walk.Result(walk.MaximumBetween(before, p));
    before = previous;
    previous = p;
  }
  return walk.Result(walk.MaximumBetween(before, previous));
}

namespace {

bool ChokedBeyond(const Component& c, int upstreamArm, const FrictionChoke& choke, bool turnsBack) {
  if (!(choke.Flow > 0.0)) return false;
  const double pd = c.TP[1 - upstreamArm];
  if (pd <= choke.DownstreamP) return true;
  return turnsBack && pd < c.TP[upstreamArm] && std::fabs(c.MF[0]) * choke.DownstreamP >= choke.Flow * pd;
}

}  // namespace

// The probe stands a little past arm 2's Mach number in the static state, where a state on the
// branch below its choke lies; only a state near or past the choke walks the branch.
bool PastFrictionChoke(const Component& c, int upstreamArm, const FrictionBranch& law, double throat, bool turnsBack,
                       FrictionChoke& choke) {
  const BranchWalk walk(c, upstreamArm, law, throat);
  if (!walk.Posed()) return false;
  const double probe = 1.1 * c.MA[1] + 0.05;
  if (probe < 1.0 && walk.ShortOfChoke(probe, law.LastMach(), c.TP[1 - upstreamArm], std::fabs(c.MF[0]))) return false;
  choke = FindFrictionChoke(c, upstreamArm, law, throat);
  return ChokedBeyond(c, upstreamArm, choke, turnsBack);
}

void WriteChokedFlowRow(Component& c, int upstreamArm, double flow, const std::array<double, 5>& chokePoint) {
  const double Pu = c.TP[upstreamArm];
  const double k = flow / Pu;
  const double sign = upstreamArm == 0 ? 1.0 : -1.0;
  c.f[0] = -(sign * c.MF[0] + k * Pu);
  c.df[0] = upstreamArm == 0 ? k : 0.0;
  c.df[1] = upstreamArm == 0 ? 0.0 : k;
  c.df[2] = sign;
  c.df[3] = 0.0;
  c.ChokePointRow = chokePoint;
  c.ChokedDownstreamArm = 1 - upstreamArm;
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
