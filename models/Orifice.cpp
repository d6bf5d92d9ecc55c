// Sharp-edged compressible orifices between two chambers: the plain orifice (type 13) and the
// orifice in a rotating part (type 140). Both write the orifice law through X = Cd·A (m²) in
// either direction, choked or not, continuity m1 + m2 = 0 and the upwinded arm states.
#include <cmath>
#include <string>

#include "models/Models.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// Type 13 and the flow equation of type 140: X = F[0]·F[1] (area and discharge coefficient).
void WriteOrificeEquations(Component& c) {
  OrificeFlowEquation(c, c.Feature[0] * c.Feature[1]);
  WriteContinuity(c);
  UpwindArms(c);
}

}  // namespace

// Type 13: m² = 2γ/(R(γ−1))·X²·Pu²/Tu·(pr^(2/γ) − pr^((γ+1)/γ)) through X = Cd·A = F[0]·F[1] [m²],
// Pu [Pa] and Tu [K] of the upstream arm, pr its downstream static over Pu; choked (pr ≤ crit)
// m = K*·X·Pu/sqrt(Tu) [kg/s].
void CalcOrifice(int id) { WriteOrificeEquations(ComponentMap[id]); }

// Type 140: the flow equation of type 13; the rotation only enters the outputs
// FH = {Cd, |m1|/(L·μ1)/1e5, L²·ρ1·ω/μ1, 0} with L = F[3] (m), ω from the index F[4] (rad/s).
void CalcRotatingOrifice(int id) {
  Component& c = ComponentMap[id];
  const double omega = AngularSpeedFromIndex(c.Feature[4]);
  WriteOrificeEquations(c);
  const double L = c.Feature[3];
  const double mu1 = c.VIS[0];
  c.FH[0] = c.Feature[1];
  c.FH[1] = std::fabs(c.MF[0]) / (L * mu1) / 100000.0;
  c.FH[2] = L * L * c.DEN[0] * omega / mu1;
  c.FH[3] = 0.0;
}

// An orifice law whose effective area Cd·A = F0·F1 reaches the area F0 of its arms, Cd ≥ 1
// (types 13, 123, 140), is refused: with the downstream static pressure taken at the arm of the
// orifice's own area the law at a small pressure difference reads m²·(1 − Cd²) = 2·ρ·Cd²·A²·Δp,
// which has no single solution there.
void CheckDischargeCoefficientBelowOne(const Component& c) {
  if (!(c.Feature[0] > 0.0 && c.Feature[1] >= 1.0)) return;
  throw FatalError("Component " + c.Name + " (type " + std::to_string(c.Type) + "): its discharge coefficient Cd = " +
                       NumberText(c.Feature[1]) +
                       " is not below 1: the orifice law on the static pressure at the orifice's own area has no "
                       "single solution then (the flow may run against the pressure difference); give a discharge "
                       "coefficient below 1, about 0.6 for a sharp-edged orifice",
                   kStatusBadInput);
}
