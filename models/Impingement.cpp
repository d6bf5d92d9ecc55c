// Impingement cooling: a single impingement hole (types 171 to 175) and an array of jets
// (types 176 to 179). The air picks up heat through the struck wall from the hot gas behind it.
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

// Thermal coupling of the air to the hot gas through the wall, per kelvin of driving difference:
// c = Aw/(|m|·Cp)/(1/(ho·ψ) + t/kw + 1/h) [1]. At rest it is infinite (h vanishes as |m|^0.7, more
// slowly than the flow): air that does not move takes the hot gas's temperature.
double WallCoupling(const Component& c, double Aw, double h) {
  if (c.MF[0] == 0.0) return std::numeric_limits<double>::infinity();
  const double Cp = Settings.CurrentMaterial.Cp;
  const double ho = c.Feature[11], t = c.Feature[13], psi = c.Feature[14], kw = c.Feature[15];
  return Aw / (std::fabs(c.MF[0]) * Cp) / (1.0 / (ho * psi) + t / kw + 1.0 / h);
}

// The arm the air enters by, as the orifice law takes it: arm 1 when m1 < 0, else arm 2.
int EntryArm(const Component& c) { return c.MF[0] < 0.0 ? 0 : 1; }

// The rise of the balance at the mean air temperature, ΔT = c·(Tg − Tin − ΔT/2), where its
// iteration did not settle (or, with an infinite c, did not run) or ended past the hot gas: the
// fixed point c·(Tg − Tin)/(1 + c/2), which for c ≥ 2 would pass the hot gas and is held at it.
double BoundedRise(double dT, bool settled, double coupling, double Tg, double Tin) {
  const double span = Tg - Tin;
  if (settled && dT * span >= 0.0 && std::fabs(dT) <= std::fabs(span)) return dT;
  return (coupling >= 2.0 ? 1.0 : coupling / (1.0 + coupling / 2.0)) * span;
}

// The compressible orifice law through X; with arm 2 upstream (m1 ≥ 0) the air passes the struck
// wall before the hole, so its heated temperature Tout stands for the upstream temperature in the
// coefficients.
void WriteHeatedOrificeEquation(Component& c, double X, double Tout) {
  if (c.MF[0] < 0.0) {
    OrificeFlowEquation(c, X);
    return;
  }
  const double T2 = c.TT[1];
  c.TT[1] = Tout;
  OrificeFlowEquation(c, X);
  c.TT[1] = T2;
}

// Ends the element: continuity, then the upwinding with the rise ΔT added downstream.
void FinishHeatedElement(Component& c, double dT) {
  WriteContinuity(c);
  const double m1 = c.MF[0], m2 = c.MF[1];
  UpwindArms(c);
  if (m1 < 0.0) c.TT[1] = c.TT[1] + dT;
  else if (m2 < 0.0) c.TT[0] = c.TT[0] + dT;
}

// The jet Mach number in the discharge coefficient. Its dependence on M2 is a compressibility
// effect: below M2 = 0.1 the jet's density lies within 0.5 % of its stagnation density
// (ρ0/ρ = (1 + (γ−1)/2·M²)^(1/(γ−1)) ≈ 1 + M²/2), the flow through the hole is incompressible
// and its Cd no longer changes with M2; M2^0.057 would take it to 0, and zero flow would then
// satisfy the law whatever the pressures. So M2 is held at 0.1 or more.
constexpr double kLeastJetMach = 0.1;

// Discharge coefficient of an impingement hole, 0.819·(L2/d)^0.045·max(M2, 0.1)^0.057, at the jet
// Mach number M2 (the arm's, at most 1).
double ImpingementDischarge(const Component& c, double jetMach) {
  return 0.819 * std::pow(c.Feature[2] / c.Feature[1], 0.045) * std::pow(std::max(jetMach, kLeastJetMach), 0.057);
}

}  // namespace

// Impingement hole, area A [m²], jet diameter d [m]: Cd = 0.819·(L2/d)^0.045·max(M2, 0.1)^0.057; heat from
// Nu = 0.63·Re^0.7·sqrt(d/L3)·(d/L4)^0.6·exp(−1.27·sqrt(d/L3)·(L2/d)·(d/L4)^1.2), Re = |m|·d/(A·μ);
// rise ΔT = (Tg − Tm)·c at the mean air temperature Tm = Tin + ΔT/2 of the air that enters (at
// most 19 evaluations, bounded by BoundedRise); orifice law through Cd·A.
void CalcImpingementHole(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double A = c.Feature[0], d = c.Feature[1];
  const double L2 = c.Feature[2], L3 = c.Feature[3], L4 = c.Feature[4];
  const double Tin = c.TT[EntryArm(c)];
  const double Cd = ImpingementDischarge(c, c.MA[1]);

  double dT = 0.0;
  if (kHeatedHoles.Has(c.Type)) {
    const double Re = std::fabs(c.MF[0]) * d / (A * gas.Vis);
    const double Nu = 0.63 * std::pow(Re, 0.7) * std::sqrt(d / L3) * std::pow(d / L4, 0.6) *
                      std::exp(-1.27 * std::sqrt(d / L3) * (L2 / d) * std::pow(d / L4, 1.2));
    const double h = Nu * gas.Codc / d;
    const double coupling = WallCoupling(c, c.Feature[5], h);
    const double Tg = c.Feature[12];
    double Tm = Tin;
    bool settled = false;
    for (int n = 1; std::isfinite(coupling);) {
      dT = (Tg - Tm) * coupling;
      const double Tout = Tin + dT;
      const double TmNew = (Tin + Tout) / 2.0;
      settled = std::fabs((TmNew - Tm) / Tm) < 0.001;
      if (settled) break;
      n = n + 1;
      Tm = TmNew;
      if (n == 20) break;
    }
    dT = BoundedRise(dT, settled, coupling, Tg, Tin);
  }

  WriteHeatedOrificeEquation(c, Cd * A, Tin + dT);
  FinishHeatedElement(c, dT);
}

// Jet array, total jet area A [m²], Cd = 0.8: Nu = 0.383·sx^−0.554·sy^−0.422·sz^0.068·Re^0.727·
// 0.7^0.333, degraded by the crossflow of inline (178) and staggered (179) arrays by
// (1 − Cx·sx^ex·sy^ey·sz^ez); rise ΔT = Tout − Tin with Tout = Tin + (Tg − Tm)·c at the mean
// temperature Tm = (Tin + Tout)/2 of the air that enters, started from the other arm's (at most
// 20 evaluations, bounded by BoundedRise); orifice law through 0.8·A.
void CalcJetArrayImpingement(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double A = c.Feature[0], d = c.Feature[1];
  const double sz = c.Feature[2], sx = c.Feature[3], sy = c.Feature[4];
  const int entry = EntryArm(c);
  const double Tin = c.TT[entry];

  double Tout = Tin;
  if (kHeatedArrays.Has(c.Type)) {
    const double Re = std::fabs(c.MF[0]) * d / (A * gas.Vis);
    double Nu = 0.383 * std::pow(sx, -0.554) * std::pow(sy, -0.422) * std::pow(sz, 0.068) * std::pow(Re, 0.727) *
                std::pow(0.7, 0.333);
    if (kInlineJetArrays.Has(c.Type))
      Nu = Nu * (1.0 - 0.596 * std::pow(sx, -0.103) * std::pow(sy, -0.38) * std::pow(sz, 0.803));
    else if (kStaggeredJetArrays.Has(c.Type))
      Nu = Nu * (1.0 - 1.07 * std::pow(sx, -0.198) * std::pow(sy, -0.406) * std::pow(sz, 0.788));
    const double h = Nu * gas.Codc / d;
    const double coupling = WallCoupling(c, c.Feature[5] * c.Feature[6], h);
    const double Tg = c.Feature[12];
    double Tm = c.TT[1 - entry];
    bool settled = false;
    for (int n = 0; std::isfinite(coupling);) {
      Tout = Tin + (Tg - Tm) * coupling;
      const double TmNew = (Tin + Tout) / 2.0;
      settled = std::fabs((TmNew - Tm) / Tm) <= 1e-4;
      if (settled) break;
      n = n + 1;
      Tm = TmNew;
      if (n == 20) break;
    }
    const double rise = BoundedRise(Tout - Tin, settled, coupling, Tg, Tin);
    if (rise != Tout - Tin) Tout = Tin + rise;
  }
  const double dT = Tout - Tin;

  WriteHeatedOrificeEquation(c, 0.8 * A, Tout);
  FinishHeatedElement(c, dT);
}

// An impingement hole whose discharge coefficient reaches 1 with a sonic jet (M2 = 1, where it is
// largest: L2/d of 84.53 or more) is refused: the orifice law on the static pressure at the hole's
// own area has no single solution at Cd ≥ 1 (m²·(1 − Cd²) = 2·ρ·Cd²·A²·Δp at a small pressure
// difference).
void CheckImpingementDischargeBelowOne(const Component& c) {
  const double largest = ImpingementDischarge(c, 1.0);
  if (!(largest >= 1.0)) return;
  throw FatalError("Component " + c.Name + " (type " + std::to_string(c.Type) + "): its discharge coefficient " +
                       "0.819*(L2/d)^0.045*M2^0.057 reaches " + NumberText(largest) + " at L2/d = " +
                       NumberText(c.Feature[2] / c.Feature[1]) +
                       " with a sonic jet, and the orifice law on the static pressure at the hole's own area has no "
                       "single solution at a coefficient of 1 or more; give L2/d below 84.5",
                   kStatusBadInput);
}
