// Builds two-armed elements with a hand-made arm state for the element-model tests, and the
// small checks those tests share.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/ElementKinds.h"
#include "records/Records.h"

// The state of one arm as the models read it.
struct ArmState {
  double TP = 0.0;   // total pressure (Pa)
  double SP = 0.0;   // static pressure (Pa)
  double TT = 0.0;   // total temperature (K)
  double ST = 0.0;   // static temperature (K)
  double MF = 0.0;   // mass flow (kg/s), > 0 leaving the element
  double DEN = 0.0;  // density (kg/m^3)
  double VIS = 0.0;  // viscosity (Pa s)
  double V = 0.0;    // velocity (m/s)
  double MA = 0.0;   // Mach number
};

// Appends a component of `type` between two new nodes with `features` in Feature[0..] and the
// two arm states; the arm areas are those the reader gives an entry of these values, by the
// area rule of the type's row.
inline int AddElement(int type, const std::vector<double>& features, const ArmState& arm1, const ArmState& arm2) {
  const std::string tag = std::to_string(ComponentMap.size() + 1);
  const int id = AddTestComponent("Element" + tag, type, {"Up" + tag, "Down" + tag});
  Component& c = ComponentMap[id];
  for (std::size_t k = 0; k < features.size(); ++k) c.Feature[k] = features[k];
  SetArmAreas(c, features.size());
  const ArmState* arms[2] = {&arm1, &arm2};
  for (int j = 0; j < 2; ++j) {
    const ArmState& s = *arms[j];
    c.TP[j] = s.TP;
    c.SP[j] = s.SP;
    c.TT[j] = s.TT;
    c.ST[j] = s.ST;
    c.MF[j] = s.MF;
    c.DEN[j] = s.DEN;
    c.VIS[j] = s.VIS;
    c.V[j] = s.V;
    c.MA[j] = s.MA;
  }
  return id;
}

// |value| is negligible against `scale`, the size of the terms it is made of.
inline void ExpectVanishes(double value, double scale, double relative = 1e-9) {
  EXPECT_TRUE(std::isfinite(value)) << value;
  EXPECT_LE(std::fabs(value), relative * std::fabs(scale)) << "value " << value << " against " << scale;
}

// Continuity row R1 = m1 + m2 as every element without its own mass relation writes it.
inline void ExpectContinuity(const Component& c) {
  EXPECT_EQ(c.f[1], -(c.MF[0] + c.MF[1]));
  EXPECT_EQ(c.df[4], 0.0);
  EXPECT_EQ(c.df[5], 0.0);
  EXPECT_EQ(c.df[6], 1.0);
  EXPECT_EQ(c.df[7], 1.0);
}

// The choked flow row |m| = k·Pu, R0 = m1 + k·p1 (arm 1 upstream) or R0 = m1 − k·p2: it vanishes
// at m1 = ∓chokedFlow (within `relative` of it), k = chokedFlow/Pu stands at the upstream pressure
// only, the downstream arm is marked choked, and continuity holds.
inline void ExpectChokedFlowRow(const Component& c, double chokedFlow, int upstreamArm, double relative = 1e-6) {
  const double k = (upstreamArm == 0 ? chokedFlow : -chokedFlow) / c.TP[upstreamArm];
  EXPECT_NEAR(c.f[0], 0.0, relative * chokedFlow);
  EXPECT_NEAR(c.df[upstreamArm], k, relative * std::fabs(k));
  EXPECT_EQ(c.df[1 - upstreamArm], 0.0);
  EXPECT_EQ(c.df[2], 1.0);
  EXPECT_EQ(c.df[3], 0.0);
  EXPECT_EQ(c.ChokedDownstreamArm, 1 - upstreamArm);
  ExpectContinuity(c);
}

// Sutherland's law for air, written here from its textbook form μ = μ0·(T/T0)^1.5·(T0 + S)/(T + S).
inline double AirViscosity(double T) { return 1.716e-5 * std::pow(T / 273.16, 1.5) * (273.16 + 110.0) / (T + 110.0); }

// Mach number whose flow parameter is Q, Q = M·sqrt(1 + (γ−1)/2·M²)/(2/(γ+1))^((γ+1)/(2(γ−1))),
// by bisection (the relation is monotonic in M).
inline double MachOfFlowParameter(double gamma, double Q) {
  const double d = std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
  double lo = 0.0, hi = 100.0;
  for (int i = 0; i < 200; ++i) {
    const double M = 0.5 * (lo + hi);
    if (M * std::sqrt(1.0 + (gamma - 1.0) / 2.0 * M * M) < Q * d) lo = M;
    else hi = M;
  }
  return 0.5 * (lo + hi);
}
