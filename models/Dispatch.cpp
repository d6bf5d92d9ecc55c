// Equation dispatch by type code through the table of element kinds, the inline models, and the
// upwinding end step of two-armed elements.
#include <cmath>
#include <mutex>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/Records.h"

namespace {

// Node temperature accesses of the boundaries of types 2 and 4 are made one at a time; a small
// pool of locks keyed by node id keeps that cheap for any network size.
constexpr int kNodeLocks = 64;
std::mutex nodeLocks[kNodeLocks];

}  // namespace

// p_up − p_down = K·m²/(2·ρ2·A²) as R0 = m1 + c·(p1 − p2), c = 2·ρ2·A²/(K·|m1|) [kg/(s Pa)].
double WriteIncompressibleLoss(Component& c, double A, double K) {
  const double rho2 = c.DEN[1];
  const double m1 = c.MF[0];
  const double flow = m1 != 0.0 ? std::fabs(m1) : FlowAtRest(2.0 * rho2 * A * A / K, c.TP[0] - c.TP[1]);
  WriteLinearLoss(c, 2.0 * rho2 * A * A / (K * flow));
  return flow;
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

// Type 19: equal total pressures at both ends, p2 − p1 = 0 [Pa].
void CalcZeroLossLink(int id) {
  Component& c = ComponentMap[id];
  WritePressureRise(c, 0.0);
  WriteContinuity(c);
  if (c.MF[0] < 0.0) c.TT[1] = c.TT[0];
  else c.TT[0] = c.TT[1];
  UpwindSwirl(c);
}

// Type 201: the upstream dynamic head is lost, p_down = ps_up [Pa]; a head above 1.5e6 Pa is
// dropped (the element then imposes p1 = p2).
void CalcDump(int id) {
  Component& c = ComponentMap[id];
  double d = c.MF[0] < 0.0 ? c.SP[0] - c.TP[0] : c.TP[1] - c.SP[1];
  if (std::fabs(d) > 1500000.0) d = 0.0;
  c.f[0] = -(c.TP[0] - c.TP[1] + d);
  c.df[0] = 1.0;
  c.df[1] = -1.0;
  c.df[2] = 0.0;
  c.df[3] = 0.0;
  WriteContinuity(c);
  UpwindArms(c);
}

// Type 4: the node total pressure equals the static pressure F[0] plus the dynamic head of the
// arm, P = F[0] + 0.5·rho1·V1² [Pa]; the temperature passes with the flow between arm and node.
void CalcIncompressibleStaticPressureBoundary(int id) {
  Component& c = ComponentMap[id];
  const int nodeId = c.ArmNodeIds[0];
  Node& node = NodeMap[nodeId];
  LockNodeTemperature(nodeId);
  const double P = node.TP;
  c.f[0] = -(P - (c.Feature[0] + 0.5 * c.DEN[0] * c.V[0] * c.V[0]));
  c.df[0] = 1.0;
  c.df[1] = 0.0;
  c.df[2] = 0.0;
  c.df[3] = 0.0;
  if (c.MF[0] > 0.0) node.TT = c.TT[0];
  else c.TT[0] = node.TT;
  UnlockNodeTemperature(nodeId);
}

void LockNodeTemperature(int nodeId) { nodeLocks[static_cast<unsigned>(nodeId) % kNodeLocks].lock(); }
void UnlockNodeTemperature(int nodeId) { nodeLocks[static_cast<unsigned>(nodeId) % kNodeLocks].unlock(); }

void WriteContinuity(Component& c) {
  c.f[1] = -(c.MF[0] + c.MF[1]);
  c.df[4] = 0.0;
  c.df[5] = 0.0;
  c.df[6] = 1.0;
  c.df[7] = 1.0;
}

void WritePressureRise(Component& c, double deltaP) {
  c.f[0] = -(c.TP[1] - c.TP[0] - deltaP);
  c.df[0] = -1.0;
  c.df[1] = 1.0;
  c.df[2] = 0.0;
  c.df[3] = 0.0;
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

void UpwindArms(Component& c, bool withSwirl) {
  if (c.MF[0] < 0.0) c.TT[1] = c.TT[0];
  else if (c.MF[1] < 0.0) c.TT[0] = c.TT[1];
  if (withSwirl) UpwindSwirl(c);
}

void BuildComponentEquation(int id, const EquationPass& pass) {
  const ElementKindRow* kind = KindOfType(ComponentMap[id].Type);
  if (!kind) return;  // no model: f, df, TT and SW stay as they are
  if (kind->Model) kind->Model(id);
  else kind->CrossReadingModel(id, pass);
}

void BuildComponentEquation(int id) {
  EquationPass pass;
  pass.Take();
  BuildComponentEquation(id, pass);
}
