// One-armed boundaries of types 1 to 4: total-pressure inlet, static-pressure outlet that can
// choke, imposed mass flow, and the static-pressure boundary of an incompressible case.
// m1 = MF[0] > 0 is flow from the boundary into the network; P is the total pressure of the arm's
// node (Pa); the choked arm flow is m* = K*·A1·p1/sqrt(T1) (kg/s).
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "platform/Platform.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// Node temperature accesses of the boundaries of types 2 and 4 are made one at a time; a small
// pool of locks keyed by node id keeps that cheap for any network size.
constexpr int kNodeLocks = 64;
std::mutex nodeLocks[kNodeLocks];

void LockNodeTemperature(int nodeId) { nodeLocks[static_cast<unsigned>(nodeId) % kNodeLocks].lock(); }
void UnlockNodeTemperature(int nodeId) { nodeLocks[static_cast<unsigned>(nodeId) % kNodeLocks].unlock(); }

void WritePressureRow(Component& c, double R0) {
  c.f[0] = -R0;
  c.df[0] = 1.0;
  c.df[1] = 0.0;
  c.df[2] = 0.0;
  c.df[3] = 0.0;
}

void TakeInflowSwirl(Component& c, double m1) {
  if (Case.SolveSwirl && c.HasSW && m1 > 0.0) c.SW[0] = c.Feature[3];
}

// Type 1: P = F[0] [Pa]. A flow above m* at a sonic arm (M1 >= 1) is clamped to m*, keeping its sign.
void TotalPressureInlet(Component& c, double Kstar) {
  const double mStar = Kstar * c.A[0] * c.TP[0] / std::sqrt(c.TT[0]);
  const double m1 = c.MF[0];
  if (std::fabs(m1) > mStar && c.MA[0] >= 1.0 && m1 != 0.0) c.MF[0] = mStar * m1 / std::fabs(m1);
  WritePressureRow(c, NodeMap[c.ArmNodeIds[0]].TP - c.Feature[0]);
  TakeInflowSwirl(c, c.MF[0]);
}

// The console line of a choked outlet, built in a per-thread buffer and written as one unit.
void ReportChoked(const Component& c) {
  thread_local std::string line;
  line.clear();
  line.append("Component ").append(c.Name).append(" Choked\n");
  WriteConsole(line);
  std::fflush(stdout);
}

// Type 2, static pressure F[0] [Pa] behind the outlet. Inflow (m1 >= 0): P = F[0]. Outflow:
// choked, |m1| = K*·A1·P/sqrt(T1); else P = F[0]·(1 + (γ−1)/2·M1²)^(γ/(γ−1)). The node's
// temperature passes to the arm on outflow and from the arm on inflow.
void StaticPressureOutlet(Component& c, double Kstar, double gamma) {
  const double m1 = c.MF[0];
  const int nodeId = c.ArmNodeIds[0];
  Node& node = NodeMap[nodeId];
  TakeInflowSwirl(c, m1);
  const double P = node.TP;
  if (m1 >= 0.0) {
    WritePressureRow(c, P - c.Feature[0]);
  } else {
    const double mStar = Kstar * c.A[0] * c.TP[0] / std::sqrt(c.TT[0]);
    const bool choked = std::fabs(m1) >= 0.99999999 * mStar && c.SP[0] >= 0.99999999 * c.Feature[0] &&
                        c.TP[0] > c.SP[0];
    if (choked) {
      c.MF[0] = -mStar;
      const double k = Kstar * c.A[0] / std::sqrt(c.TT[0]);
      c.f[0] = -(c.MF[0] + k * P);
      c.df[0] = k;
      c.df[1] = 0.0;
      c.df[2] = 1.0;
      c.df[3] = 0.0;
      ReportChoked(c);
    } else {
      WritePressureRow(c, P - c.Feature[0] * TotalOverStaticPressure(gamma, c.MA[0]));
    }
  }
  LockNodeTemperature(nodeId);
  if (m1 > 0.0) node.TT = c.TT[0];
  else c.TT[0] = node.TT;
  UnlockNodeTemperature(nodeId);
}

// Type 3: m1 = F[0] [kg/s], positive into the network.
void MassFlowBoundary(Component& c) {
  const double m1 = c.MF[0];
  TakeInflowSwirl(c, m1);
  c.f[0] = -(m1 - c.Feature[0]);
  c.df[0] = 0.0;
  c.df[1] = 0.0;
  c.df[2] = 1.0;
  c.df[3] = 0.0;
}

}  // namespace

// Types 1 to 3 by their boundary kind, from F[0] (Pa, or kg/s for type 3), the swirl F[3] of the
// entering gas, the node's total pressure P [Pa] and the arm's A [m²], TP [Pa], TT [K], SP [Pa],
// MA; K* of the current gas.
void CalcBoundary(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double Kstar = ChokedFlowConstant(gas.Gam, gas.R);
  switch (BoundaryKindOf(c.Type)) {
    case BoundaryKind::TotalPressureInlet: TotalPressureInlet(c, Kstar); break;
    case BoundaryKind::StaticPressureOutlet: StaticPressureOutlet(c, Kstar, gas.Gam); break;
    case BoundaryKind::MassFlowBoundary: MassFlowBoundary(c); break;
    default: break;  // no equation of this model
  }
}

// Type 4: the node total pressure equals the static pressure F[0] plus the dynamic head of the
// arm, P = F[0] + 0.5·rho1·V1² [Pa]; the temperature passes with the flow between arm and node.
void CalcIncompressibleStaticPressureBoundary(int id) {
  Component& c = ComponentMap[id];
  const int nodeId = c.ArmNodeIds[0];
  Node& node = NodeMap[nodeId];
  LockNodeTemperature(nodeId);
  WritePressureRow(c, node.TP - (c.Feature[0] + 0.5 * c.DEN[0] * c.V[0] * c.V[0]));
  if (c.MF[0] > 0.0) node.TT = c.TT[0];
  else c.TT[0] = node.TT;
  UnlockNodeTemperature(nodeId);
}
