// Discharge holes (types 122 and 123): the compressible orifice law through Cd·A, with Cd from a
// table over pressure ratio and length-to-diameter ratio (with a rotation correction), from two
// logarithmic correlations, or given.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// The discharge coefficient of a table hole (kind 1 or less) whose exit is choked, in place of the
// table.
constexpr double kChokedTableDischarge = 0.85;
// The pressure ratio from which the rotation's correction of the table fades, and the one from
// which it no longer lowers the coefficient.
constexpr double kRotationFadeStart = 1.04;
constexpr double kRotationFadeEnd = 1.05;

// Discharge coefficients by total-to-static pressure ratio x (rows) and length-to-diameter
// ratio b (columns).
constexpr int kRows = 5;
constexpr int kColumns = 6;
constexpr double kRatioX[kRows] = {1.0, 1.5, 2.0, 2.5, 3.0};
constexpr double kRatioB[kColumns] = {0.0, 0.4, 0.8, 1.0, 1.4, 2.0};
constexpr double kDischarge[kRows][kColumns] = {
    {0.597, 0.6656, 0.7375, 0.7563, 0.7781, 0.795},
    {0.6875, 0.7313, 0.7781, 0.7938, 0.7969, 0.8},
    {0.75, 0.775, 0.8, 0.8, 0.8, 0.8},
    {0.7844, 0.7969, 0.8125, 0.8, 0.8, 0.8},
    {0.8, 0.8125, 0.8125, 0.8, 0.8, 0.8},
};

// Kind of a type 122, the integer part of Feature[9]: 1 for the table (1 or less), 2 and 3 for
// the correlations, 4 for every kind without a model (and a value that is not a number).
int HoleKind(double v) {
  if (v < 2.0) return 1;
  if (v < 3.0) return 2;
  if (v < 4.0) return 3;
  return 4;
}

// Whether a table hole whose exit arm is sonic is choked by its node pressures: its exit arm, of the
// hole's area, cannot pass the flow K*·C0·A·Pu/sqrt(Tu) of the table's coefficient C0 at the
// sonic contraction, K*·A·Pd/sqrt(Td) ≤ that, Pd and Td the total state of the downstream node.
// Where it can, a sonic exit arm is the state of the unchoked law at C0, and taking 0.85 there
// would give the hole a second answer between Pd/Pu = C0 and 0.85.
bool ChokedByItsNodes(const Component& c, double b, double Qc) {
  const int up = c.MF[0] < 0.0 ? 0 : 1;
  const double sonicTable = InterpolateDischargeTable(Qc, b, 0.0);
  return c.TP[1 - up] / std::sqrt(c.TT[1 - up]) <= sonicTable * c.TP[up] / std::sqrt(c.TT[up]);
}

// The table's coefficient v of a hole turning at c = U/V_jet > 0, at the pressure ratio `ratio`:
// v/sqrt(min(15, 1 + c²)) below a ratio of 1.04, none above 1.05, and between them the
// correction fades linearly, v·((1 − s)/sqrt(min(15, 1 + c²)) + s), s = (ratio − 1.04)/0.01, so
// that the coefficient is continuous in the pressure ratio: cut off at 1.05, a hole near that
// ratio has no discharge coefficient of its own and its flow no single value.
double RotatingTableDischarge(double v, double c, double ratio) {
  if (!(c > 0.0 && ratio < kRotationFadeEnd)) return v;
  const double full = std::sqrt(std::min(15.0, 1.0 + c * c));
  const double share = (ratio - kRotationFadeStart) / (kRotationFadeEnd - kRotationFadeStart);
  return share > 0.0 ? v * ((1.0 - share) / full + share) : v / full;
}

// Correlated discharge coefficient of kinds 2 and 3 at the contraction pressure ratio x, with the
// factor Tc/Ts of the contraction over the exit static temperature.
double CorrelatedDischarge(int kind, double x, double temperatureFactor) {
  if (kind == 2) return (0.25 * std::log(x) + 0.642) * temperatureFactor * 1.042;
  if (kind == 3) return (0.12 * std::log(x) + 0.859) * temperatureFactor;
  return 0.0;
}

}  // namespace

// Cd(x, b, c): b = L/d above 10 gives 0.75, from 2 to 10 gives 0.8, below 2 the Lagrange
// interpolation of the table (degree 4 in x, then degree 5 in b, no clamping); a rotating hole
// (c = U/V_jet > 0) has RotatingTableDischarge at the ratio x.
double InterpolateDischargeTable(double x, double b, double c) {
  double v;
  if (b > 10.0) {
    v = 0.75;
  } else if (b >= 2.0) {
    v = 0.8;
  } else {
    double column[kColumns];
    for (int j = 0; j < kColumns; ++j) {
      double rows[kRows];
      for (int i = 0; i < kRows; ++i) rows[i] = kDischarge[i][j];
      column[j] = Lagrange(kRatioX, rows, kRows, x);
    }
    v = Lagrange(kRatioB, column, kColumns, b);
  }
  return RotatingTableDischarge(v, c, x);
}

// Discharge hole of area A [m²]: the orifice law through X = Cd·A, m² = 2γ/(R(γ−1))·X²·p_u²/T_u
// ·(pr^(2/γ) − pr^((γ+1)/γ)), choked m = K*·X·p_u/sqrt(T_u). Cd: given (123); for 122 relaxed to
// the table or correlation at the contraction state of the flow parameter Q/Cd; choked, 0.85 or
// the correlation at the sonic pressure ratio ((γ+1)/2)^(γ/(γ−1)).
void CalcDischargeHole(int id) {
  Component& c = ComponentMap[id];
  const Material& gas = Settings.CurrentMaterial;
  const double gam = gas.Gam, R = gas.R;
  const double crit = CriticalPressureRatio(gam);
  const double Kstar = ChokedFlowConstant(gam, R);
  const double Qc = ChokedFlowParameter(gam);
  const double p1 = c.TP[0], p2 = c.TP[1];
  const double ps1 = c.SP[0], ps2 = c.SP[1];
  const double T1 = c.TT[0], T2 = c.TT[1];
  const double m1 = c.MF[0];
  const double A = c.Feature[0];

  const double Q = std::fabs(m1) * std::sqrt(T2) / (Kstar * A * ps2);  // exit flow parameter
  double Cd = c.Feature[1];
  if (kCorrelatedDischargeHoles.Has(c.Type)) {
    const int kind = HoleKind(c.Feature[9]);
    const double b = c.Feature[3] / c.Feature[1];
    const bool choked = (Q >= 0.999 * Qc || c.MA[1] > 0.999) && (kind != 1 || ChokedByItsNodes(c, b, Qc));
    // A hole without flow is at rest (the coarse Mach number's 0 below the no-flow limit), which
    // keeps the contraction pressure ratio x = (1 + (γ−1)/2·M²)^(γ/(γ−1)) within 1 to Q*, the
    // range of the table and of the correlations.
    const double M = SectionMach(gam, Q);
    const double Ts = T2 / TotalOverStaticTemperature(gam, M);
    if (choked) {
      // At Mach 1 in the contraction: x* = Qc and Tc = T2/((γ+1)/2).
      Cd = kind == 1 ? kChokedTableDischarge : CorrelatedDischarge(kind, Qc, T2 / SonicTotalOverStaticTemperature(gam) / Ts);
    } else {
      // A turning hole (kind 1 or less) corrects the table by the ratio c = U/Vc of its speed to the
      // jet's velocity Vc = Mc·sqrt(γ·R·T2/gc) in the contraction, at the pressure ratio of its
      // nodes, upstream over downstream total: both follow the pressures, where the exit velocity
      // through the hole's area, proportional to the flow, would make the corrected coefficient
      // proportional to the flow too and leave the flow nearly undetermined, and the contraction's
      // ratio, which falls with the exit arm's static pressure as the flow grows, would let a
      // larger flow escape the correction that a smaller one takes.
      const bool turns = kind == 1 && std::fabs(c.Feature[4]) >= 1e-20;
      const double U = turns ? c.Feature[5] * AngularSpeedFromIndex(c.Feature[4]) : 0.0;
      const int up = m1 < 0.0 ? 0 : 1;
      const double nodeRatio = c.TP[up] / c.TP[1 - up];
      Cd = 0.6;
      for (int n = 0;; ++n) {
        const double Qi = Q / Cd;
        const double Mc = Qi >= Qc ? 1.0 : SectionMach(gam, Qi);
        const double gc = TotalOverStaticTemperature(gam, Mc);
        const double x = IsentropicPressureRatio(gam, gc);
        double target;
        if (kind != 1) target = CorrelatedDischarge(kind, x, T2 / gc / Ts);
        else if (!turns) target = InterpolateDischargeTable(x, b, 0.0);
        else
          target = RotatingTableDischarge(InterpolateDischargeTable(x, b, 0.0), U / (std::sqrt(gam * R * T2 / gc) * Mc),
                                          nodeRatio);
        if (std::fabs(target - Cd) < 1e-4 || n > 50) break;
        Cd = (Cd + target) / 2.0;
      }
    }
  }

  OrificeFlowEquation(c, Cd * A);
  WriteContinuity(c);

  // Pressure ratio ps2/p1; in choked reverse flow the arm-1 static pressure over the pressure
  // that the sonic exit state at the arm-1 flow parameter gives.
  double ratio = ps2 / p1;
  if (m1 >= 0.0 && ps1 / p2 <= crit) {
    const double Qr = std::fabs(m1) * std::sqrt(T1) / (Kstar * A * crit * p2);
    const double Mr = FineMachFromScaledFlowParameter(gam, Qr * FlowParameterScale(gam));
    ratio = ps2 / (crit * p2 * TotalOverStaticPressure(gam, Mr));
  }
  c.FH[0] = Cd;
  c.FH[1] = ratio;
  c.FH[2] = 0.0;
  c.FH[3] = 0.0;

  UpwindArms(c);
}

// A type 122 of a kind without a model (4 and above) is refused, naming the component.
void CheckDischargeHoleKind(const Component& c) {
  if (HoleKind(c.Feature[9]) != 4) return;
  throw FatalError(
      "Component " + c.Name + ": discharge hole kind " + NumberText(c.Feature[9]) + " has no model (kinds 0 to 3)",
      kStatusBadInput);
}
