// Flow element laws: for every component, by its type code, the residuals f and Jacobian
// coefficients df of its element model, and the gas-dynamic relations the models share. What
// every type code is (the table of element kinds) is in models/ElementKinds.h.
//
// Equation layout of a component (R0, R1 vanish at the solution; the solver solves df·dx = f):
//   f[0] = -R0 (the element's own relation), f[1] = -R1 (mass balance across the element)
//   df[0..3] = dR0/dp1, dR0/dp2, dR0/dm1, dR0/dm2; df[4..7] the same for R1;
//   df[8] = dR0/dA1 where the arm-1 area is an unknown (type 21).
// The main system holds the coefficients of its kind's row shape (models/ElementKinds.h); a model
// leaves every other coefficient of its rows at 0 (dR0/dm2 and dR1/dp in every law today).
// Sign of an arm mass flow: MF[k] > 0 leaves the element through arm k into that arm's node.
//
// The pass contract: a model writes only its own component (the boundaries of types 2 and 4 also
// the TT of their arm's node, under the node lock). A model whose signature takes no
// EquationPass reads nothing of other components; one that takes it reads other components only
// through it, as they were when the pass began.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "records/Records.h"

// π; the constants derived from it are written where they are used as what they are (2·π, 180/π).
constexpr double kPi = 3.141592653589793;

// ---------------------------------------------------------------------------------------------
// CrossReads.cpp: what a model reads of components other than its own during an equation pass.
// ---------------------------------------------------------------------------------------------

// The fields of another component that a model may read during the pass. Arm mass flows and the
// core swirl are written by that component's own model in the same pass, so they are those of
// the pass start; the others are written only between passes.
struct PassRecord {
  int Type = 0;
  std::array<double, kMaxArms> MF{};  // arm mass flows (kg/s)
  double CoreSwirl = 0.0;             // FH[1] of a swirl-fed cavity
  double Area = 0.0;                  // Feature[0] (m²)
  double JetAngle = 0.0;              // Feature[2] of a swirl source (deg)
  double Link = 0.0;                  // Feature[9], the name of a swirl source as a number
  std::array<double, 2> V{};          // arm velocities (m/s)
  std::array<double, 2> SP{};         // arm static pressures (Pa)
};

// An arm of another component that ends at a node: its id and the first of its arms there.
struct PassArm {
  int Id = 0;
  int Arm = 0;
};

// A copy of what the models of one equation pass read of other components, with the links by
// name resolved, taken right before the pass; a model's result then depends neither on thread
// timing nor on the order of the components. The links and the list of records to copy depend
// only on what was read, so they are resolved by the first Take of a case; every Take refreshes
// the copies, and a run allocates for them only once.
class EquationPass {
 public:
  // Copies the records that the cross-reading models of the case read (none when the case has no
  // such model), resolving their links first when the case is new to this pass. Call on the main
  // thread before the pass.
  void Take();
  // The copy of component `id`; only the components that a link or a feed node names are copied
  // (an id not copied reads as a record of zeros).
  const PassRecord& Record(int id) const;
  // Links of component `id`, 0 for none: the swirl source that Feature[9] names (types 121, 141
  // to 145), the cavity of a rotating hole, the type-121 hole fed by a cavity's source, and the
  // component whose static pressures a hub-disk windage reads (type 168, Feature[7]).
  int SwirlSource(int id) const;
  int LinkedCavity(int id) const;
  int FeedHole(int id) const;
  int LinkedComponent(int id) const;
  // The arms that end at the arm-1 node of swirl-fed cavity `id`, components in ascending id.
  struct Arms {
    const PassArm* first;
    const PassArm* last;
    const PassArm* begin() const { return first; }
    const PassArm* end() const { return last; }
  };
  Arms FeedArms(int id) const;

 private:
  struct Entry {
    int id = 0;  // the component copied
    PassRecord record;
    int source = 0, cavity = 0, feedHole = 0, linked = 0;
    std::size_t armsBegin = 0, armsEnd = 0;
  };
  const Entry* EntryOf(int id) const;
  int Link(int id, int Entry::*link) const;
  int Copy(int id);
  std::vector<int> slot_;  // by component id: index into entries_, -1 when not copied
  std::vector<Entry> entries_;
  std::vector<PassArm> arms_;
  std::string nameScratch_;
  // Finds the links and the records to copy; types, names, links and the network do not change
  // after reading, so this runs again only when the count of records has.
  void Resolve();
  int resolvedComponents_ = -1;
};

// Two Feature values name the same component when their integer parts agree.
bool SameIntegerPart(double a, double b);
// The component named by the decimal text of the integer part of `value` (a leading "-" when
// negative); 0 when no component has that name. `name` receives the text, built without
// allocating once its capacity suffices. The text of a link value, for messages.
int FindComponentNamedBy(double value, std::string& name);
std::string LinkedComponentName(double value);
// The live searches that Take resolves: the swirl source of Feature[9]; the first cavity of type
// 141 or 142 whose arm 2 ends at the hole's arm-1 node with the same Feature[9] integer part; the
// first type-121 hole fed by a cavity's source; the component named by a type 168's Feature[7].
int FindSwirlSource(const Component& c);
int FindLinkedCavity(const Component& hole);
int FindFeedHole(const Component& cavity);
int FindLinkedComponent(const Component& windage);
// Refuses, after reading, a case whose components fail the checks of their element kind (links
// to components that do not exist, kinds without a model): throws FatalError naming the component.
void ValidateModelReferences();

// ---------------------------------------------------------------------------------------------
// Dispatch.cpp: the dispatch by type code.
// ---------------------------------------------------------------------------------------------
// Writes the equations of component `id` by its kind's model; a code without a model leaves the
// component as it is. The pass gives what the model reads of other components.
void BuildComponentEquation(int id, const EquationPass& pass);
// The same outside a pass: the other components are read as they are now.
void BuildComponentEquation(int id);

// ---------------------------------------------------------------------------------------------
// Rows.cpp: the rows that the element models share, and the upwinding end step of the two-armed
// ones.
// ---------------------------------------------------------------------------------------------
// Upwinding: total temperature (and, with SolveSwirl, swirl) copied from the inflow arm to the
// other arm of a two-armed element. `withSwirl` false performs the temperature step only.
void UpwindArms(Component& c, bool withSwirl = true);
// The swirl half of the upwinding, for the elements that set their arm temperatures themselves.
void UpwindSwirl(Component& c);
// The arm the gas enters by, as the upwinding takes it: 0 when m1 < 0, else 1 when m2 < 0, else -1
// (no arm is an inflow).
int InflowArm(const Component& c);
// Continuity across a two-armed element, R1 = m1 + m2 [kg/s]: f[1] = −R1, df[4..7] = 0, 0, 1, 1.
void WriteContinuity(Component& c);
// The pressure-rise row R0 = p2 − p1 − ΔP [Pa]: f[0] = −R0, df[0..3] = −1, 1, 0, 0 (ΔP held fixed).
void WritePressureRise(Component& c, double deltaP);
// The linear loss row R0 = m1 + c·(p1 − p2) [kg/s], the coefficient c [kg/(s Pa)] held fixed:
// f[0] = −R0, df[0..3] = c, −c, 1, 0; with continuity.
void WriteLinearLoss(Component& c, double coeff);
// The choked flow row |m| = k·Pu, k [kg/(s Pa)] held fixed, Pu the total pressure of the upstream
// arm: R0 = m1 + k·p1 with arm 1 upstream, R0 = m1 − k·p2 with arm 2 upstream: f[0] = −R0,
// df[0..3] = k, 0, 1, 0 or 0, −k, 1, 0; with continuity.
void WriteChokedFlow(Component& c, int upstreamArm, double k);
// A law whose flow cannot exceed its choked flow m* takes a present flow above (1 + this)·m* as
// choked whatever else its state says, unless the downstream pressure stands above the upstream
// one by more than this fraction; the margin lets the flow that a choked row relaxes onto m*
// from above reach the unchoked law again where the pressures call for it.
constexpr double kChokedFlowMargin = 1e-3;
inline bool AboveChokedFlow(double flow, double chokedFlow, double pUp, double pDown) {
  return std::fabs(flow) > (1.0 + kChokedFlowMargin) * chokedFlow && pDown < (1.0 + kChokedFlowMargin) * pUp;
}

// ---------------------------------------------------------------------------------------------
// GasDynamics.cpp: perfect-gas relations of the models and the state passes, and the
// interpolation of their tables and fits.
// ---------------------------------------------------------------------------------------------
// The isentropic total-to-static ratios of a perfect gas at Mach M, in temperature form
// Tt/Ts = 1 + (γ−1)/2·M² and in pressure form pt/ps = (Tt/Ts)^(γ/(γ−1)); IsentropicPressureRatio
// is the pressure ratio of two states on one isentrope from their temperature ratio.
inline double TotalOverStaticTemperature(double gamma, double M) { return 1.0 + (gamma - 1.0) / 2.0 * M * M; }
inline double IsentropicPressureRatio(double gamma, double temperatureRatio) {
  return std::pow(temperatureRatio, gamma / (gamma - 1.0));
}
inline double TotalOverStaticPressure(double gamma, double M) {
  return IsentropicPressureRatio(gamma, TotalOverStaticTemperature(gamma, M));
}
// The sonic section (M = 1): Tt/Ts = (γ+1)/2, and the flow parameter Q = |m|·sqrt(Tt)/(K*·A·ps) on
// its static pressure, which is pt/ps there, Q* = ((γ+1)/2)^(γ/(γ−1)) (1.893 for γ = 1.4).
inline double SonicTotalOverStaticTemperature(double gamma) { return (gamma + 1.0) / 2.0; }
inline double ChokedFlowParameter(double gamma) {
  return IsentropicPressureRatio(gamma, SonicTotalOverStaticTemperature(gamma));
}
// Q* of air (γ = 1.4) to three figures: the limit of the flow parameter that the area change
// (type 16) and the pin-fin channel (186 to 189) take whatever the gas.
constexpr double kAirChokedFlowParameter = 1.89;
double CriticalPressureRatio(double gamma);
double ChokedFlowConstant(double gamma, double R);
// The Mach number of a section from its flow on its static pressure ps, two fixed points of
// M ← C/sqrt(1 + (γ−1)/2·M²) on C = M·sqrt(1 + (γ−1)/2·M²) = |m|·sqrt(R·Tt)/(A·ps·sqrt(γ)),
// which is the flow parameter Q = |m|·sqrt(Tt)/(K*·A·ps) of the laws times FlowParameterScale(γ):
// - MachFromFlowFunction, the coarse one, takes Q: from M = 0 to a relative change below 1e-5, at
//   most 101 evaluations, not capped; 1 above Q* and the no-flow mark kNoFlowMach below
//   kNoFlowParameter, without iterating. SectionMach is the same with 0, a gas at rest, there.
// - FineMachFromScaledFlowParameter takes C: from M = 0.5 to a relative change of at most 1e-9 (or
//   one that is not a number, as C = 0 gives once M is 0), at most 2000 evaluations, capped at 1;
//   0.5 for C < 0 without iterating.
// The element laws take the coarse one, the static-state pass and the laws that re-form a total
// pressure from a static one (area change, discharge hole in choked reverse flow) the fine one.
constexpr double kNoFlowParameter = 1e-10;
constexpr double kNoFlowMach = 1e10;
double MachFromFlowFunction(double gamma, double Q);
double SectionMach(double gamma, double Q);
double FineMachFromScaledFlowParameter(double gamma, double C);
double FlowParameterScale(double gamma);
// The area [m²] of an arm in its static state: its own, 0.001 m² for an arm of no area (|A| below
// 1e-8 m²).
inline double ArmStaticArea(double A) { return std::fabs(A) < 1e-8 ? 0.001 : A; }
// The compressible orifice law with effective area X = Cd·A (m^2), written as f[0], df[0..3].
// Choked, it also writes its choke-point row (ChokePointRow, ChokedDownstreamArm).
void OrificeFlowEquation(Component& c, double X);
// Where component c's orifice law is choked with node `nodeId` at its downstream arm: replaces
// f[0] and df[0..3] by the choke-point row and returns true; otherwise changes nothing.
bool TakeChokePointRow(Component& c, int nodeId);
// The flow of a section at Mach M over the sonic flow of the same section from the same total
// state (the area ratio A*/A): m/m* = M·((γ+1)/2/(1 + (γ−1)/2·M²))^((γ+1)/(2(γ−1))), with
// m* = K*·A·pt/sqrt(Tt); 1 at M = 1. SubsonicMachOfSonicFlowFraction inverts it for M ≤ 1
// (bisection to 1e-15; 1 for a fraction of 1 or more, 0 for none).
double SonicFlowFraction(double gamma, double M);
double SubsonicMachOfSonicFlowFraction(double gamma, double fraction);
// A friction law of a two-armed element that takes the dynamic head of arm 2, on its unchoked
// branch: the ratio r(M) = p1/p2 of the arm total pressures at which it passes the gas with arm 2
// at Mach M (the section of area A[1] at total temperature TT[1]), its loss coefficients held at
// the present state. LastMach is the largest Mach number of arm 2 that its relations hold.
class FrictionBranch {
 public:
  virtual double PressureRatio(double M) const = 0;
  virtual double LastMach() const { return 1.0; }

 protected:
  ~FrictionBranch() = default;
};
// The choke of such a law for the gas entering at `upstreamArm` (total state TP, TT of that arm).
// Its branch is walked from rest (M = 0) as the downstream pressure falls: the flow through arm 2
// m(M) = K*·A2·p2·(m/m*)(M)/sqrt(T2), with p2 = p1/r(M) (arm 1 upstream) or the upstream p2 and
// p1 = p2·r(M) (arm 2 upstream), until it stops rising, reaches the sonic flow of an arm (the
// entry at the upstream state, the exit at the downstream pressure of the branch and its own TT)
// or of the law's throat (area `throat`, 0 for none, at the upstream state), or arm 2 reaches
// LastMach. There the law chokes: it passes the flow it has reached at every lower downstream
// pressure. DownstreamP is −∞ where no choke can be formed (no positive pressure, area or
// temperature).
struct FrictionChoke {
  double Mach = 0.0;          // arm 2's Mach number at the choke
  double ExitMach = 0.0;      // the Mach number of the arm the gas leaves by at the choke
  double Flow = 0.0;          // the choked flow |m*| [kg/s]
  double DownstreamP = 0.0;   // the downstream total pressure of the choke [Pa]
};
FrictionChoke FindFrictionChoke(const Component& c, int upstreamArm, const FrictionBranch& law, double throat);
// Whether c's state lies past that choke, `choke` then holding it: its downstream total pressure
// pd at or below the choke's p*. For a law whose relations turn back past the choke (`turnsBack`:
// a second branch on which more flow passes at a higher downstream pressure), also, for
// p* < pd < Pu, a flow |m1| at or above m*·pd/p*, beyond the line from rest through the choke
// point, which the branch below the choke never reaches (it passes less than m* there). A state
// plainly short of the choke is told from two points of the branch, without walking it.
bool PastFrictionChoke(const Component& c, int upstreamArm, const FrictionBranch& law, double throat, bool turnsBack,
                       FrictionChoke& choke);
// The choked row of a law whose flow is held at `flow` from the upstream arm's total pressure Pu,
// as the orifice law's choked branch writes it: R0 = ±m1 + k·Pu, k = flow/Pu held fixed (+ with
// arm 1 upstream); f[0] = −R0, df[0..3] in the upstream pressure and m1. With the law's unchoked
// row at the choke point (`chokePoint` = {f[0], df[0..3]}) as its choke-point row for the
// downstream node.
void WriteChokedFlowRow(Component& c, int upstreamArm, double flow, const std::array<double, 5>& chokePoint);
double SutherlandViscosity(double T);
double SutherlandConductivity(double T);
// Rise of the total temperature [K] of a gas of mass flow |m| [kg/s] heated by two walls of
// conductance UA1, UA2 [W/K] at Tw1, Tw2 [K] that drive against the gas as it leaves, Tref + ΔT.
double WallHeatRise(double massFlow, double Cp, double Tref, double UA1, double Tw1, double UA2, double Tw2);
// The flow [kg/s] that an element at rest takes in the coefficients of a law m² = G·Δp that
// divides by |m|: sqrt(G·max(|Δp|, kRestPressureDifference)), G [kg²/(s² Pa)], Δp [Pa].
constexpr double kRestPressureDifference = 1.0;  // Pa
double FlowAtRest(double G, double dp);
double AngularSpeedFromIndex(double indexValue);
// The Lagrange polynomial through the n points (xs[i], ys[i]) at x, in product form:
// Σj ys[j]·Πi≠j (x − xs[i])/(xs[j] − xs[i]), each factor taken in turn, which returns ys[j] exactly
// at x = xs[j]. Not limited to the nodes' range.
double Lagrange(const double* xs, const double* ys, int n, double x);

// ---------------------------------------------------------------------------------------------
// One source per element family; each model takes the component's id.
// ---------------------------------------------------------------------------------------------
// Boundary.cpp (types 1 to 4)
void CalcBoundary(int id);
void CalcIncompressibleStaticPressureBoundary(int id);
// Orifice.cpp (13, 140)
void CalcOrifice(int id);
void CalcRotatingOrifice(int id);
void CheckDischargeCoefficientBelowOne(const Component& c);
// Labyrinth.cpp (14, 131 to 136)
void CalcLabyrinth(int id);
void CalcCorrelatedLabyrinth(int id);
void CheckLabyrinthThrottles(const Component& c);
// VortexLink.cpp (15 to 19, 201)
void CalcForcedVortex(int id);
void CalcAreaChange(int id);
void CalcFixedRatioLink(int id);
void CalcRotorTemperatureRise(int id);
void CalcZeroLossLink(int id);
void CalcDump(int id);
// IncompressibleLoss.cpp (11, 20, 21). Incompressible loss through area A [m²] with loss
// coefficient K, density ρ2 of arm 2: p_up − p_down = K·m²/(2·ρ2·A²), written as
// R0 = m1 + c·(p1 − p2), c = 2·ρ2·A²/(K·|m1|) held fixed, with continuity; at rest |m1| is
// FlowAtRest of G = 2·ρ2·A²/K. Returns the |m1| taken.
double WriteIncompressibleLoss(Component& c, double A, double K);
// The loss element as the loss-coefficient elements take it too: in a gas choked beyond the peak
// of the law's flow or the sonic flow of its narrowest area (m², at most A) at the upstream state,
// with its choke-point row; else, for K = 0, equal total pressures (R0 = p2 − p1 [Pa]); else the
// loss law above.
void WriteLossElement(Component& c, double A, double narrowest, double K);
void CalcIncompressibleLoss(int id);
void CalcIncompressibleLossWithoutSwirl(int id);
void CalcVariableAreaLoss(int id);
// Duct.cpp (101 to 109)
void CalcDuct(int id);
// LossCoefficient.cpp (111 to 114)
void CalcLossCoefficient(int id);
// RotorStator.cpp (151 to 154, 162 to 168); type 168 reads a linked component. The annuli (151 to
// 154) set both arm areas to kAnnulusArmArea [m²] on every call, which their rows state: an area
// far above any passage of the system, so that the arms' static state is that of gas at rest
// (M ≈ 0, ps ≈ p; M is 3.5e-5 for 1 kg/s of air at 600 K and 1 bar).
constexpr double kAnnulusArmArea = 100.0;
void CalcRotorStatorAnnulus(int id);
void CalcDiskWindage(int id, const EquationPass& pass);
void CheckDiskWindageLink(const Component& c);
// DischargeHole.cpp (122, 123)
void CalcDischargeHole(int id);
double InterpolateDischargeTable(double x, double b, double c);
void CheckDischargeHoleKind(const Component& c);
// Tabulated.cpp (124 to 129)
void CalcTabulatedElement(int id);
double InterpolateCharacteristicTable(int table, int mode, double x);
// RotatingCavity.cpp (141 to 145 read their swirl source and feed node; 156 to 159)
void CalcSwirlFedCavity(int id, const EquationPass& pass);
void CalcRotatingCavity(int id);
// Impingement.cpp (171 to 179)
void CalcImpingementHole(int id);
void CalcJetArrayImpingement(int id);
void CheckImpingementDischargeBelowOne(const Component& c);
// Channel.cpp (181 to 189)
void CalcRectangularChannel(int id);
void CalcPinFinChannel(int id);
// RotatingHole.cpp (121 reads its swirl source and its cavity)
void CalcRotatingHoleIncidence(int id, const EquationPass& pass);
void CheckRotatingHoleLinks(const Component& c);
