// The rows that the element models share, and the upwinding end step of the two-armed ones.
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

// Continuity row: the residual is minus the sum of both arm flows, so it vanishes when what enters
// one arm leaves the other.
void WriteContinuity(Component& c) {
  c.f[1] = -(c.MF[0] + c.MF[1]);
  c.df[4] = 0.0;
  c.df[5] = 0.0;
  c.df[6] = 1.0;
  c.df[7] = 1.0;
}

// Pressure row: the residual vanishes when p2 − p1 equals deltaP; deltaP is held fixed in the
// derivatives.
void WritePressureRise(Component& c, double deltaP) {
  c.f[0] = -(c.TP[1] - c.TP[0] - deltaP);
  c.df[0] = -1.0;
  c.df[1] = 1.0;
  c.df[2] = 0.0;
  c.df[3] = 0.0;
}

void WriteLinearLoss(Component& c, double coeff) {
  const double R0 = c.MF[0] + coeff * (c.TP[0] - c.TP[1]);
  c.f[0] = -R0;
  c.df[0] = coeff;
  c.df[1] = -coeff;
  c.df[2] = 1.0;
  c.df[3] = 0.0;
  WriteContinuity(c);
}

// Choked flow ties m1 to the upstream arm's total pressure alone, so the other pressure gets
// derivative 0.
void WriteChokedFlow(Component& c, int upstreamArm, double k) {
  const double m1 = c.MF[0];
  const bool armOneUp = upstreamArm == 0;
  c.f[0] = -(armOneUp ? m1 + k * c.TP[0] : m1 - k * c.TP[1]);
  c.df[0] = armOneUp ? k : 0.0;
  c.df[1] = armOneUp ? 0.0 : -k;
  c.df[2] = 1.0;
  c.df[3] = 0.0;
  WriteContinuity(c);
}

void UpwindSwirl(Component& c) {
  if (!Case.SolveSwirl || !c.HasSW) return;
  if (c.MF[0] < 0.0) c.SW[1] = c.SW[0];
  else if (c.MF[1] < 0.0) c.SW[0] = c.SW[1];
}

int InflowArm(const Component& c) {
  if (c.MF[0] < 0.0) return 0;
  if (c.MF[1] < 0.0) return 1;
  return -1;
}

// The arm with negative flow is the inflow; its total temperature is copied to the other arm. With
// neither negative, nothing changes.
void UpwindArms(Component& c, bool withSwirl) {
  if (c.MF[0] < 0.0) c.TT[1] = c.TT[0];
  else if (c.MF[1] < 0.0) c.TT[0] = c.TT[1];
  if (withSwirl) UpwindSwirl(c);
}
