// Incompressible losses through a given area with a given loss coefficient: types 11 and 20, and
// type 21, whose arm-1 area is an unknown of the solve. The loss-coefficient elements (types 111
// to 114) write the same law.
#include <cmath>

#include "models/Models.h"
#include "records/Records.h"

// p_up − p_down = K·m²/(2·ρ2·A²) as R0 = m1 + c·(p1 − p2), c = 2·ρ2·A²/(K·|m1|) [kg/(s Pa)].
double WriteIncompressibleLoss(Component& c, double A, double K) {
  const double rho2 = c.DEN[1];
  const double m1 = c.MF[0];
  const double flow = m1 != 0.0 ? std::fabs(m1) : FlowAtRest(2.0 * rho2 * A * A / K, c.TP[0] - c.TP[1]);
  WriteLinearLoss(c, 2.0 * rho2 * A * A / (K * flow));
  return flow;
}

// Types 11 and 20: incompressible loss through A = F[0] [m²] with the loss coefficient K = F[1];
// type 20 does not carry the swirl across.
void CalcIncompressibleLoss(int id) {
  Component& c = ComponentMap[id];
  WriteIncompressibleLoss(c, c.Feature[0], c.Feature[1]);
  UpwindArms(c);
}

void CalcIncompressibleLossWithoutSwirl(int id) {
  Component& c = ComponentMap[id];
  WriteIncompressibleLoss(c, c.Feature[0], c.Feature[1]);
  UpwindArms(c, false);
}

// Type 21: type 11 with the arm-1 area A [m²] solved as an unknown, K = F[1];
// dR0/dA = 4·rho2·A·(p1 − p2)/(K·|m1|) [kg/(s m²)], |m1| as the loss takes it, 1 where it would
// vanish.
void CalcVariableAreaLoss(int id) {
  Component& c = ComponentMap[id];
  const double A = c.A[0];
  const double K = c.Feature[1];
  const double flow = WriteIncompressibleLoss(c, A, K);
  double dA = 4.0 * c.DEN[1] * A * (c.TP[0] - c.TP[1]) / (K * flow);
  if (std::fabs(dA) < 1e-7) dA = 1.0;  // the area column never vanishes
  c.df[8] = dA;
  UpwindArms(c);
}
