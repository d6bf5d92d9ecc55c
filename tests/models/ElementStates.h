// Two-armed elements built by hand for the model tests (rotor-stator and windage elements,
// discharge holes, tabulated elements): the arm states, the gas and rotor speeds, and the closed
// forms of isentropic flow that the models are checked against.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include "NetworkBuilder.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace elementstates {

struct ArmState {
  double TP = 0.0;  // total pressure (Pa)
  double SP = 0.0;  // static pressure (Pa)
  double TT = 0.0;  // total temperature (K)
  double MF = 0.0;  // mass flow (kg/s), > 0 leaving the element
  double MA = 0.0;  // Mach number
};

// Air (γ 1.4, R 287, Cp 1004.5) as the current gas and the three rotor speeds (rpm).
inline void UseAirAndSpeeds(double rpm1 = 0.0, double rpm2 = 0.0, double rpm3 = 0.0) {
  UseGas();
  Settings.RotationalSpeed = {rpm1, rpm2, rpm3};
}

inline void SetArms(Component& c, const ArmState& a1, const ArmState& a2) {
  const ArmState* arms[2] = {&a1, &a2};
  for (int j = 0; j < 2; ++j) {
    c.TP[j] = arms[j]->TP;
    c.SP[j] = arms[j]->SP;
    c.TT[j] = arms[j]->TT;
    c.MF[j] = arms[j]->MF;
    c.MA[j] = arms[j]->MA;
  }
}

// A component of `type` between the nodes "<name>-1" and "<name>-2" with the given parameters and
// arm states; returns its id.
inline int AddElement(const std::string& name, int type, std::initializer_list<double> features, const ArmState& a1,
                      const ArmState& a2) {
  const int id = AddTestComponent(name, type, {name + "-1", name + "-2"}, features);
  SetArms(ComponentMap[id], a1, a2);
  return id;
}

// The equation of one component, through the dispatch as the equation pass runs it.
inline Component& Build(int id) {
  BuildComponentEquation(id);
  return ComponentMap[id];
}

inline double Gamma() { return Settings.CurrentMaterial.Gam; }
inline double GasR() { return Settings.CurrentMaterial.R; }

// Static over total pressure at Mach 1: (2/(γ+1))^(γ/(γ−1)).
inline double SonicPressureRatio() {
  const double g = Gamma();
  return std::pow(2.0 / (g + 1.0), g / (g - 1.0));
}

// Isentropic nozzle flow (kg/s) through the effective area X (m²) from the total state Pu (Pa),
// Tu (K) to the static pressure ps (Pa): m = X·Pu·sqrt(2γ/((γ−1)·R·Tu)·(pr^(2/γ) − pr^((γ+1)/γ)))
// with pr = ps/Pu, and m = X·Pu·sqrt(γ/(R·Tu))·(2/(γ+1))^((γ+1)/(2(γ−1))) at or below the sonic ratio.
inline double NozzleFlow(double X, double Pu, double Tu, double ps) {
  const double g = Gamma(), R = GasR();
  const double pr = ps / Pu;
  if (pr <= SonicPressureRatio())
    return X * Pu * std::sqrt(g / (R * Tu)) * std::pow(2.0 / (g + 1.0), (g + 1.0) / (2.0 * (g - 1.0)));
  return X * Pu * std::sqrt(2.0 * g / ((g - 1.0) * R * Tu) * (std::pow(pr, 2.0 / g) - std::pow(pr, (g + 1.0) / g)));
}

// Mach number of the flow parameter Q = |m|·sqrt(Tt)/(K*·A·ps): the root of
// M·sqrt(1 + (γ−1)/2·M²) = Q·(2/(γ+1))^((γ+1)/(2(γ−1))) on 0..1, by bisection.
inline double MachOfFlowParameter(double Q) {
  const double g = Gamma();
  const double target = Q * std::pow(2.0 / (g + 1.0), (g + 1.0) / (2.0 * (g - 1.0)));
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double M = 0.5 * (lo + hi);
    if (M * std::sqrt(1.0 + (g - 1.0) / 2.0 * M * M) < target) lo = M;
    else hi = M;
  }
  return 0.5 * (lo + hi);
}

// Which arm the gas enters by.
enum class Upstream { Arm1, Arm2 };

// The arms of an element that passes `flow` (kg/s) from the upstream total state (Pu, Tu) to the
// downstream chamber with total pressure Pd and static pressure psDown: the inflow arm has
// m < 0, the other m = +flow; the upstream static pressure is a little below Pu.
inline void SetThroughFlow(Component& c, Upstream up, double Pu, double Tu, double Pd, double psDown, double Td,
                           double flow) {
  const ArmState in{Pu, 0.98 * Pu, Tu, -flow, 0.2};
  const ArmState out{Pd, psDown, Td, flow, 0.3};
  if (up == Upstream::Arm1) SetArms(c, in, out);
  else SetArms(c, out, in);
}

}  // namespace elementstates
