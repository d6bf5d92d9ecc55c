// Flow element models: for every component, by its type code, the residuals f and Jacobian
// coefficients df of its element model, and the gas-dynamic relations the models share.
//
// Equation layout of a component (R0, R1 vanish at the solution; the solver solves df·dx = f):
//   f[0] = -R0 (the element's own relation), f[1] = -R1 (mass balance across the element)
//   df[0..3] = dR0/dp1, dR0/dp2, dR0/dm1, dR0/dm2; df[4..7] the same for R1;
//   df[8] = dR0/dA1 where the arm-1 area is an unknown (type 21).
// Sign of an arm mass flow: MF[k] > 0 leaves the element through arm k into that arm's node.
#pragma once

#include <string>

struct Component;

// ---------------------------------------------------------------------------------------------
// Dispatch.cpp: the dispatch by type code, the inline models (4, 11, 19, 20, 21, 201), the
// upwinding end step, and the hooks around the equation pass.
// ---------------------------------------------------------------------------------------------
void BuildComponentEquation(int id);
// Upwinding: total temperature (and, with SolveSwirl, swirl) copied from the inflow arm to the
// other arm of a two-armed element. `withSwirl` false performs the temperature step only.
void UpwindArms(Component& c, bool withSwirl = true);
// The swirl half of the upwinding, for the elements that set their arm temperatures themselves.
void UpwindSwirl(Component& c);
// Continuity across a two-armed element, R1 = m1 + m2 [kg/s]: f[1] = −R1, df[4..7] = 0, 0, 1, 1.
void WriteContinuity(Component& c);
// The pressure-rise row R0 = p2 − p1 − ΔP [Pa]: f[0] = −R0, df[0..3] = −1, 1, 0, 0 (ΔP held fixed).
void WritePressureRise(Component& c, double deltaP);
// Serialises the writes and reads of a node's TT made by the boundary models of types 2 and 4.
void LockNodeTemperature(int nodeId);
void UnlockNodeTemperature(int nodeId);

// CrossReads.cpp: the models that read other components during the equation pass (types 121,
// 141 to 145) read a copy of the fields they need, taken before the pass.
void PrepareEquationPass();
// Ends the pass: the accessors below read the live records again.
void EndEquationPass();
// Arm mass flow MF[arm] and core swirl FH[1] of component `id` as they were when the pass began
// (the live record outside a pass, or when the component was not copied).
double PassMassFlow(int id, int arm);
double PassCoreSwirl(int id);
// Links of the models of types 121 and 141 to 145, resolved when the copy is taken (searched in
// the live records otherwise); 0 for none. The swirl source is the component that Feature[9]
// names; the cavity of a hole is its type-141 or 142 cavity; the feed hole of a cavity is the
// first type-121 hole fed by the same source.
int PassSwirlSource(int id);
int PassLinkedCavity(int holeId);
int PassFeedHole(int cavityId);
// The live searches: the component named by the integer part of Feature[9], and the first
// cavity of type 141 or 142 whose arm 2 ends at the hole's arm-1 node with the same Feature[9]
// integer part. The name text of a link value (its integer part as decimal text).
int FindSwirlSource(const Component& c);
int FindLinkedCavity(const Component& hole);
std::string LinkedComponentName(double featureValue);
// Refuses, after reading, a case whose models name components that do not exist or use kinds
// that have no model: runs the checks of the families below. Throws FatalError with a message
// naming the component.
void ValidateModelReferences();
// The checks of the families, each in its family's source.
void ValidateDiskWindageLinks();    // RotorStator.cpp (type 168)
void ValidateDischargeHoleKinds();  // DischargeHole.cpp (types 122, 123)
void ValidateRotatingHoleLinks();   // RotatingHole.cpp (type 121)

// ---------------------------------------------------------------------------------------------
// GasDynamics.cpp: perfect-gas relations of the models and the state passes.
// ---------------------------------------------------------------------------------------------
double CriticalPressureRatio(double gamma);
double ChokedFlowConstant(double gamma, double R);
double MachFromFlowFunction(double gamma, double Q);
// The compressible orifice law with effective area X = Cd·A (m^2), written as f[0], df[0..3].
void OrificeFlowEquation(Component& c, double X);
double SutherlandViscosity(double T);
double SutherlandConductivity(double T);
double AngularSpeedFromIndex(double indexValue);

// ---------------------------------------------------------------------------------------------
// One source per element family; each model takes the component's id.
// ---------------------------------------------------------------------------------------------
// Boundary.cpp (types 1 to 3)
void CalcBoundary(int id);
// Orifice.cpp (13, 140)
void CalcOrifice(int id);
void CalcRotatingOrifice(int id);
// Labyrinth.cpp (14, 131 to 136)
void CalcLabyrinth(int id);
void CalcCorrelatedLabyrinth(int id);
// VortexLink.cpp (15 to 18)
void CalcForcedVortex(int id);
void CalcAreaChange(int id);
void CalcFixedRatioLink(int id);
void CalcRotorTemperatureRise(int id);
// Duct.cpp (101 to 109)
void CalcDuct(int id);
// LossCoefficient.cpp (111 to 114)
void CalcLossCoefficient(int id);
// RotorStator.cpp (151 to 154, 162 to 168)
void CalcRotorStatorAnnulus(int id);
void CalcDiskWindage(int id);
// DischargeHole.cpp (122, 123)
void CalcDischargeHole(int id);
double InterpolateDischargeTable(double x, double b, double c);
// Tabulated.cpp (124 to 129)
void CalcTabulatedElement(int id);
double InterpolateCharacteristicTable(int table, int mode, double x);
// RotatingCavity.cpp (141 to 145, 156 to 159)
void CalcSwirlFedCavity(int id);
void CalcRotatingCavity(int id);
// Impingement.cpp (171 to 179)
void CalcImpingementHole(int id);
void CalcJetArrayImpingement(int id);
// Channel.cpp (181 to 189)
void CalcRectangularChannel(int id);
void CalcPinFinChannel(int id);
// RotatingHole.cpp (121)
void CalcRotatingHoleIncidence(int id);
