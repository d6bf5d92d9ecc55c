// The per-component state passes: static state (Mach number, static temperature and pressure,
// density, velocity) and transport properties of compressible cases, and the arm velocities of
// incompressible cases.
#include <cmath>

#include "case/Timers.h"
#include "models/ElementKinds.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Records.h"
#include "solver/Solver.h"

// Per arm, with C = |m|·sqrt(R·Tt)/(A·ps·sqrt(γ)) from the static pressure of the previous pass:
// Ts = Tt/(1 + (γ−1)/2·M²) [K], ps = pt/(1 + (γ−1)/2·M²)^(γ/(γ−1)) [Pa], ρ = ps/(R·Ts) [kg/m³],
// V = M·sqrt(γ·R·Ts) [m/s]. An outlet (type 2) whose pressure is below pt·crit is sonic; below
// Mach 1 its static pressure is the prescribed one. An arm without flow is at rest (M = 0).
void CalculateComponentStaticPara(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double g = gas.Gam;
  const double R = gas.R;
  const double crit = CriticalPressureRatio(g);
  const bool outlet = BoundaryKindOf(c.Type) == BoundaryKind::StaticPressureOutlet;
  for (int i = 0; i < c.NumArms; ++i) {
    const double A = ArmStaticArea(c.A[i]);
    const double m = std::fabs(c.MF[i]);
    const double Tt = c.TT[i];
    const double pt = c.TP[i];
    const double ps0 = c.SP[i];
    double M;
    if (outlet && c.Feature[0] / pt < crit) M = 1.0;
    else if (m == 0.0) M = 0.0;
    else M = FineMachFromScaledFlowParameter(g, m * std::sqrt(R * Tt) / (A * ps0 * std::sqrt(g)));
    const double factor = TotalOverStaticTemperature(g, M);
    const double Ts = Tt / factor;
    const double ps = pt / IsentropicPressureRatio(g, factor);
    c.MA[i] = M;
    c.ST[i] = Ts;
    c.SP[i] = (outlet && M < 1.0) ? c.Feature[0] : ps;
    c.DEN[i] = c.SP[i] / (R * Ts);
    c.V[i] = M * std::sqrt(g * R * Ts);
  }
}

void CalculateStaticPara() {
  StartTimer("CalculateStaticPara");
  ParallelFor(Case.NumComponents, CalculateComponentStaticPara);
  StopTimer("CalculateStaticPara");
}

// μ = Sutherland's law at the arm's total temperature [Pa s].
void CalculateComponentTransportPara(int id) {
  Component& c = ComponentMap[id];
  for (int i = 0; i < c.NumArms; ++i) c.VIS[i] = SutherlandViscosity(c.TT[i]);
}

void CalculateTransportPara() { ParallelFor(Case.NumComponents, CalculateComponentTransportPara); }

// V = |m|/(ρ·A) [m/s] with the gas density Den; an arm of zero area has no velocity (V = 0).
void CalculateIncompressibleFlowV() {
  StartTimer("CalculateIncompressibleFlowV");
  const double den = Settings.CurrentMaterial.Den;
  for (int id = 1; id <= Case.NumComponents; ++id) {
    Component& c = ComponentMap[id];
    for (int i = 0; i < c.NumArms; ++i) c.V[i] = c.A[i] == 0.0 ? 0.0 : std::fabs(c.MF[i]) / den / c.A[i];
  }
  StopTimer("CalculateIncompressibleFlowV");
}
