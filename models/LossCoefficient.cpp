// Loss-coefficient elements (types 111 to 114): an incompressible loss through the flow area
// A = F[1] with a loss coefficient given (111, 112) or set by a sudden contraction (113) or a
// sudden expansion (114).
#include <algorithm>
#include <cmath>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/Records.h"

namespace {

// Sudden contraction from A0 to A1 < A0, by the diameter ratio c = sqrt(A1/A0), referred to the
// velocity in A1: a cubic below c = 0.8, a quadratic up to 1, and 0 above (no contraction). The
// quadratic dips below 0 between c = 0.9714 and 1 (to −0.00074); no loss is taken there.
double ContractionLoss(double A0, double A1) {
  const double c = std::sqrt(A1 / A0);
  if (c >= 0.0 && c < 0.8) return ((-0.41468 * c + 0.07014) * c - 0.25946) * c + 0.5;
  if (c >= 0.8 && c <= 1.0) return std::max(0.0, (3.64583 * c - 7.1875) * c + 3.54167);
  return 0.0;
}

// Borda-Carnot sudden expansion from A0 to A1 > A0 referred to the velocity in A1:
// K = (1 − A0/A1)²·(A1/A0)² = (A1/A0 − 1)².
double ExpansionLoss(double A0, double A1) {
  const double narrow = 1.0 - A0 / A1;
  const double ratio = A1 / A0;
  return narrow * narrow * (ratio * ratio);
}

}  // namespace

// Δp = p_up − p_down = K·m²/(2·ρ2·A²) [Pa], written as R0 = m1 + c·(p1 − p2) with
// c = 2·ρ2·A²/(K·|m1|) [kg/(s Pa)] held fixed, as the inline loss writes it (at rest too, choked
// in a gas, equal pressures for K = 0); the narrowest area is the smaller of A and the arm-1 area
// A0 where one is given. FH = K, p2/p1, 0, 0. Type 112 takes its coefficient from F[2] like type
// 111, in whose parameter layout it is given.
void CalcLossCoefficient(int id) {
  Component& c = ComponentMap[id];
  const int type = c.Type;
  double K;
  if (kSuddenContractions.Has(type)) K = ContractionLoss(c.Feature[0], c.Feature[1]);
  else if (kSuddenExpansions.Has(type)) K = ExpansionLoss(c.Feature[0], c.Feature[1]);
  else K = c.Feature[2];

  const double A = c.Feature[1], A0 = c.Feature[0];
  WriteLossElement(c, A, A0 > 0.0 && A0 < A ? A0 : A, K);
  UpwindArms(c);

  c.FH[0] = K;
  c.FH[1] = c.TP[1] / c.TP[0];
  c.FH[2] = 0.0;
  c.FH[3] = 0.0;
}
