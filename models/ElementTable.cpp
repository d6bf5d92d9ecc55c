// The table of element kinds: for every type code its family, arms, arm-area rule, simplified-
// input layout, the shape of its rows in the main system, model, checks after reading, and the
// parameters its model reads (name, unit, meaning). Rows are in the order in which the dispatch
// tests the type codes; no two rows share a code. A code without a row has no element model and
// is refused when the case is read.
#include <cmath>
#include <initializer_list>

#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/Records.h"

namespace {

// The columns that the row of a boundary holds: its arm's mass flow (outlets and mass-flow
// boundaries) and its node's pressure (every kind that imposes a pressure).
constexpr bool BoundaryRowHoldsArmFlow(BoundaryKind kind) {
  // True for exactly two kinds, StaticPressureOutlet and MassFlowBoundary; BoundaryShape then
  // places the arm-1 flow column in the boundary's single row. The outlet also passes the
  // node-pressure test below, so its row carries two placed columns, while the mass-flow boundary
  // carries the flow column alone.
  return kind == BoundaryKind::StaticPressureOutlet || kind == BoundaryKind::MassFlowBoundary;
}

// None is excluded so that a row without a boundary places nothing, and MassFlowBoundary is
// excluded because its relation is on the flow alone. Of the kinds the table prescribes,
// TotalPressureInlet, StaticPressureOutlet and IncompressibleStaticPressureBoundary place
// Node1Pressure.
constexpr bool BoundaryRowHoldsNodePressure(BoundaryKind kind) {
  return kind != BoundaryKind::None && kind != BoundaryKind::MassFlowBoundary;
}

// Returns a copy of shape with the bit for column set in the placed mask of the given row. Passing
// and returning by value keeps it usable in constant evaluation, so callers chain shape =
// Placing(shape, ...). Setting the same bit twice leaves the mask unchanged. Example: a column
// whose enumerator value is 2 ORs 1u << 2, that is 4, into Placed[row].
constexpr RowShape Placing(RowShape shape, int row, ShapeColumn column) {
  shape.Placed[row] |= 1u << static_cast<unsigned>(column);
  return shape;
}

// A boundary places its one row by what it prescribes. A two-armed element places its relation on
// its own arm-1 flow, both node pressures and, when it solves it, the arm-1 area, and continuity
// on its two arm flows; dR0/dm2 (df[3]) and dR1/dp (df[4], df[5]) are zero in every law.
constexpr RowShape BoundaryShape(BoundaryKind kind) {
  // The row count is 1 whatever the kind, so even BoundaryKind::None keeps one row in which no
  // column is placed.
  RowShape shape;
  shape.NumRows = 1;
  // Worked cases: StaticPressureOutlet places ArmFlow1 and Node1Pressure; MassFlowBoundary places
  // ArmFlow1 only; TotalPressureInlet and IncompressibleStaticPressureBoundary place Node1Pressure
  // only.
  if (BoundaryRowHoldsArmFlow(kind)) shape = Placing(shape, 0, ShapeColumn::ArmFlow1);
  if (BoundaryRowHoldsNodePressure(kind)) shape = Placing(shape, 0, ShapeColumn::Node1Pressure);
  return shape;
}

constexpr RowShape TwoArmedShape(bool solvesArea) {
  // Row 0 is the element's own relation and row 1 its continuity; CoefficientOutsideShape later
  // compares each component's coefficients with exactly these placed columns.
  RowShape shape;
  shape.NumRows = 2;
  shape = Placing(shape, 0, ShapeColumn::ArmFlow1);
  shape = Placing(shape, 0, ShapeColumn::Node1Pressure);
  shape = Placing(shape, 0, ShapeColumn::Node2Pressure);
  // The arm-area column is placed only when SolvesArea was called, which in this table is type 21
  // alone; there the solved area is an unknown of the relation row.
  if (solvesArea) shape = Placing(shape, 0, ShapeColumn::ArmArea);
  // Continuity ties the two arm flows only: no pressure column is placed in row 1, so a nonzero
  // pressure coefficient in that row is what CoefficientOutsideShape reports.
  shape = Placing(shape, 1, ShapeColumn::ArmFlow1);
  return Placing(shape, 1, ShapeColumn::ArmFlow2);
}

// Builds a row field by field, so that every row reads as a sentence. Every row states its arms
// (OneArm, TwoArms) and whether a simplified entry of it is expanded (Expands, ReadsAsGiven); the
// arm areas and the swirl take the rule of their arm count unless the row names one, and the
// shape of the rows follows from the arms, what a boundary prescribes and SolvesArea.
struct Kind {
  // The row under construction. Every builder call copies the whole Kind and changes one or more
  // fields, so a chain of calls never alters an earlier stage of itself.
  ElementKindRow k;
  // Set by Expands and ReadsAsGiven; read only by StatesArmsAndSimplifiedInput, so a row that
  // calls neither fails the static_assert over the table. Row drops this flag and the two below;
  // they live only while the row is built.
  bool statesSimplifiedInput = false;
  // Set by Areas; while it is false, Row replaces the area rule with the default for the arm
  // count.
  bool namesAreas = false;
  // Set by HandlesSwirl; while it is false, Row replaces the swirl rule with the default for the
  // arm count.
  bool namesSwirl = false;

  // Value-initialises the row, then sets the inclusive code range first..last and the family and
  // law texts. MakeCodeIndex maps every code from first to last to this row, so a single-code kind
  // passes the same number twice, as in Kind(11, 11, ...), and a range such as 172..175 gives four
  // codes one row.
  constexpr Kind(int first, int last, const char* family, const char* law) : k() {
    k.First = first;
    k.Last = last;
    k.Family = family;
    k.Law = law;
  }
  // This row with one more field set.
  template <typename Field, typename Value>
  constexpr Kind With(Field ElementKindRow::*field, Value value) const {
    // Generic setter behind most builders: field is a pointer to a member of ElementKindRow, and
    // value is assigned through it, converted to that member's type. It returns a changed copy and
    // leaves this Kind untouched, which lets each constexpr row be written as one chain of calls.
    Kind r = *this;
    r.k.*field = value;
    return r;
  }
  // Stores the long explanatory text. Rows build it from adjacent string literals and the text
  // macros above, which the compiler joins into a single literal.
  constexpr Kind Explains(const char* detail) const { return With(&ElementKindRow::Detail, detail); }
  // The two overloads fill different members: a model that takes only the component index goes to
  // Model, one that also takes an EquationPass goes to CrossReadingModel. Overload resolution
  // picks by the function's type, so a row only writes Runs(...) with its model.
  constexpr Kind Runs(void (*model)(int)) const { return With(&ElementKindRow::Model, model); }
  constexpr Kind Runs(void (*model)(int, const EquationPass&)) const {
    return With(&ElementKindRow::CrossReadingModel, model);
  }
  // Stores the named area rule and marks it as named, so Row keeps it instead of the default. Rows
  // use TwoAreas for separate arm areas, Annulus for the rotor-stator rows and None for the
  // windage rows without an area.
  constexpr Kind Areas(ArmAreaRule rule) const {
    Kind r = With(&ElementKindRow::Areas, rule);
    r.namesAreas = true;
    return r;
  }
  // Called only by the one-armed rows 1 to 4. Row hands this kind to BoundaryShape, and
  // BoundaryKindOf and IsBoundaryType read it back when a case is handled.
  constexpr Kind Prescribes(BoundaryKind boundary) const { return With(&ElementKindRow::Boundary, boundary); }
  // Called only for type 21; Row then builds the two-armed shape with the arm-area column in the
  // relation row.
  constexpr Kind SolvesArea() const { return With(&ElementKindRow::SolvesArea, true); }
  // A simplified entry is expanded: its values after the first go to these ranges in order.
  constexpr Kind Expands(std::initializer_list<PositionRange> ranges = {}) const {
    // Each range lists the feature positions that the simplified entry's values after the first
    // fill, in order. Ranges are appended after any already held, and Expands() with no list marks
    // the entry as expanded without ranges. Example: 104 gives {1, 4} then {8, 15}, so its 4 + 8 =
    // 12 values after the first go to F1..F4 and then F8..F15.
    Kind r = *this;
    r.k.Layout.Expands = true;
    for (const PositionRange& range : ranges) r.k.Layout.Ranges[r.k.Layout.NumRanges++] = range;
    r.statesSimplifiedInput = true;
    return r;
  }
  // A simplified entry is read as given.
  constexpr Kind ReadsAsGiven() const {
    // Clears only the flag: ranges left by an earlier Expands stay in the layout, but
    // ExpandsSimplifiedInput reads the flag alone, so the entry is treated as read as given.
    Kind r = *this;
    r.k.Layout.Expands = false;
    r.statesSimplifiedInput = true;
    return r;
  }
  // Stores the check run on a component of this kind after the case is read, for example
  // CheckDischargeCoefficientBelowOne for 13, 123 and 140, and CheckLabyrinthThrottles for 14 and
  // 131 to 136.
  constexpr Kind Checks(void (*check)(const Component&)) const { return With(&ElementKindRow::Check, check); }
  // A one-armed boundary, and what its arm stands for.
  constexpr Kind OneArm(const char* arm) const {
    // Two chained With calls set the arm count and the text of the single arm. With one arm, Row
    // defaults to the BoundaryArea rule, the Unset swirl rule and BoundaryShape of the prescribed
    // kind.
    return With(&ElementKindRow::NumArms, 1).With(&ElementKindRow::Arm1, arm);
  }
  // A two-armed element, and what its arms stand for.
  constexpr Kind TwoArms(const char* arm1, const char* arm2) const {
    // With two arms, Row defaults to OneArea, the Carried swirl rule and TwoArmedShape.
    return With(&ElementKindRow::NumArms, 2).With(&ElementKindRow::Arm1, arm1).With(&ElementKindRow::Arm2, arm2);
  }
  template <std::size_t N>
  constexpr Kind Reads(const FeatureDoc (&features)[N]) const {
    return With(&ElementKindRow::Features, &features[0]).With(&ElementKindRow::NumFeatures, static_cast<int>(N));
  }
  template <std::size_t N>
  constexpr Kind Writes(const OutputDoc (&outputs)[N]) const {
    return With(&ElementKindRow::Outputs, &outputs[0]).With(&ElementKindRow::NumOutputs, static_cast<int>(N));
  }
  // Stores the arm area handed to the model; the annulus rows 151 to 154 pass kAnnulusArmArea.
  constexpr Kind SetsArmAreas(double area) const { return With(&ElementKindRow::ModelArmArea, area); }
  // Stores the swirl rule and marks it as named, so Row keeps it: type 20 names NotCarried and the
  // boundaries 1 to 3 name Prescribed, while type 4 keeps the one-armed default.
  constexpr Kind HandlesSwirl(SwirlRule rule) const {
    Kind r = With(&ElementKindRow::Swirl, rule);
    r.namesSwirl = true;
    return r;
  }
  // Stores a text that says where the law takes its swirl from; it does not change the swirl rule.
  constexpr Kind TakesSwirl(const char* ownSwirl) const { return With(&ElementKindRow::OwnSwirl, ownSwirl); }
  // These three set flags without parameters: OrificeLaw for rows such as 13, 121 to 129, 140 and
  // 171 to 179, GasViscosity for rows such as 172 to 175 and 181 to 189, and
  // SutherlandConductivity for the annulus rows 151 to 154.
  constexpr Kind OrificeLaw() const { return With(&ElementKindRow::UsesOrificeLaw, true); }
  constexpr Kind GasViscosity() const { return With(&ElementKindRow::TakesGasViscosity, true); }
  constexpr Kind SutherlandConductivity() const { return With(&ElementKindRow::TakesSutherlandConductivity, true); }

  // Evaluated for every row by the static_assert after the table: the arm count must be 1 or 2, so
  // a chain without OneArm or TwoArms fails, and Expands or ReadsAsGiven must have been called.
  constexpr bool StatesArmsAndSimplifiedInput() const {
    return (k.NumArms == 1 || k.NumArms == 2) && statesSimplifiedInput;
  }
  // The row as the table holds it.
  constexpr ElementKindRow Row() const {
    // Defaults are resolved here, after the whole chain has run, so the order of calls within a
    // row does not matter. Example: type 11 names no rule and gets OneArea and Carried; type 20
    // names NotCarried and keeps it; type 1 names Prescribed and keeps BoundaryArea.
    ElementKindRow row = k;
    const bool twoArms = k.NumArms == 2;
    if (!namesAreas) row.Areas = twoArms ? ArmAreaRule::OneArea : ArmAreaRule::BoundaryArea;
    if (!namesSwirl) row.Swirl = twoArms ? SwirlRule::Carried : SwirlRule::Unset;
    // No row sets the shape itself; it always follows from the arms, with SolvesArea for two arms
    // and the prescribed kind for one.
    row.Shape = twoArms ? TwoArmedShape(k.SolvesArea) : BoundaryShape(k.Boundary);
    return row;
  }
};

// Gives the boolean in each parameter entry a readable name; the entries below use only these two.
constexpr bool kRequired = true;
constexpr bool kOptional = false;

// Parameters shared by several kinds.
constexpr FeatureDoc kArmArea = {0, "A", "m²", "flow area of both arms, for their static state; the model does not read it",
                                 kOptional, {}};

// Builds a speed-index entry at any position; the code set defaults to empty, and the ducts pass
// kRotatingDucts so that their entry at position 10 belongs to the rotating codes.
constexpr FeatureDoc SpeedIndex(int position, CodeSet codes = {}) {
  return {position, "speed", "-", "1-based index into the rotational speeds (rpm); 0: no rotation", kOptional, codes};
}

// Shared at position 4 by the free-disk, cylinder and hub-disk arrays of rows 164, 166 and 168;
// its text gives the clamp to the first or second speed.
constexpr FeatureDoc kWindageSpeed = {4, "speed", "-",
                                      "index into the rotational speeds: below 1 takes the first, above 2 the second",
                                      kOptional, {}};

// The wall between the impinging air and the hot gas, in positions 11 to 15.
#define WALL_BEHIND_JET(codes)                                                                        \
  {11, "ho", "W/(m² K)", "heat-transfer coefficient on the hot side of the wall", kRequired, codes},   \
      {12, "Tg", "K", "temperature of the hot gas", kRequired, codes},                               \
      {13, "t", "m", "wall thickness", kOptional, codes},                                            \
      {14, "psi", "-", "hot-side area per unit cooled area", kRequired, codes},                      \
      {15, "kw", "W/(m K)", "wall conductivity", kRequired, codes}

// Read by all four boundary rows. Entries that share a position carry different code sets, so
// position 0 means the inlet's total pressure for code 1, the outlet's static pressure for 2, the
// mass flow for 3 and the static pressure for 4. Position 2 is the arm area that SetArmAreas
// copies to arm 1 only when more than two values were given.
constexpr FeatureDoc kBoundaryFeatures[] = {
    {0, "P", "Pa", "total pressure of the inlet", kRequired, CodesOf({1})},
    {0, "ps", "Pa", "static pressure behind the outlet", kRequired, CodesOf({2})},
    {0, "m", "kg/s", "mass flow into the network (negative: drawn out of it)", kOptional, CodesOf({3})},
    {0, "ps", "Pa", "static pressure at the boundary; the node total pressure is ps + 0.5·ρ·V²", kOptional,
     CodesOf({4})},
    {1, "T", "K", "total temperature of the gas that enters the network here", kRequired, {}},
    {2, "A", "m²", "arm area; a sonic arm carries at most K*·A·P/sqrt(T)", kOptional, CodesOf({1})},
    {2, "A", "m²", "arm area; the outlet chokes at K*·A·P/sqrt(T)", kRequired, CodesOf({2})},
    {2, "A", "m²", "arm area, for the static state of the arm", kOptional, CodesOf({3})},
    {2, "A", "m²", "arm area; the arm velocity is |m|/(ρ·A)", kOptional, CodesOf({4})},
    {3, "swirl", "-", "swirl of the gas that enters the network (read only when swirl is solved)", kOptional,
     CodesOf({1, 2, 3})},
};

// Read by 11 and 20; their default OneArea rule copies F0 to both arms, as the entry's text says.
constexpr FeatureDoc kIncompressibleLossFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "K", "-", "loss coefficient referred to the velocity in A; 0: no loss, equal total pressures", kOptional, {}},
};

// Read by 21, whose SolvesArea adds the arm-area column to its relation row; F0 is only where the
// solved area starts.
constexpr FeatureDoc kVariableAreaLossFeatures[] = {
    {0, "A", "m²", "start value of the solved flow area (both arms)", kRequired, {}},
    {1, "K", "-", "loss coefficient referred to the velocity in the solved area", kRequired, {}},
};

// Read by 13; its CheckDischargeCoefficientBelowOne check goes with the Cd entry at position 1.
constexpr FeatureDoc kOrificeFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms); only the product Cd·A enters the law", kRequired, {}},
    {1, "Cd", "-", "discharge coefficient, below 1", kRequired, {}},
};

// Read by 140; positions 3 and 4 feed only the Reynolds-number outputs of kRotatingOrificeOutputs,
// not the orifice law.
constexpr FeatureDoc kRotatingOrificeFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "Cd", "-", "discharge coefficient, below 1", kRequired, {}},
    {3, "L", "m", "characteristic length of the hole: it enters only the outputs FH2 and FH3", kOptional, {}},
    SpeedIndex(4),
};

// Read by 14. Worked: kind 1 at s/c = 62 gives ((s/10)/c)^−0.089 = 6.2^−0.089 ≈ 0.85 and φ ≈
// 1.176·0.85 ≈ 1.0, so φ² reaches n = 1; kind 2 at s/c = 5.75 gives 0.575^−0.089 ≈ 1.05 and φ ≈
// 1.0 too. These are the pitches at which the row's text refuses a single throttle.
constexpr FeatureDoc kLabyrinthFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "kind", "-",
     "carry-over kind (integer part) of the factor φ on the area A: above 1 the seal leaks more than n ideal "
     "throttles, as each jet carries kinetic energy over into the next throttle, below 1 less, as the jets "
     "contract; 1, 2, 3 give φ = 1.176, 0.952, 0.683 times ((s/10)/c)^−0.089, less the wider the pitch s is "
     "against the clearance c; any other kind φ = 1, n ideal throttles that lose all the jet's kinetic energy",
     kOptional, {}},
    {2, "n", "-", "number of throttles (integer part), more than φ²", kRequired, {}},
    {3, "s", "m", "tooth pitch (kinds 1 to 3)", kOptional, {}},
    {4, "c", "m", "radial clearance (kinds 1 to 3; required there)", kOptional, {}},
};

// Read by 15; kArmArea at position 0 is copied to both arms by the default OneArea rule.
constexpr FeatureDoc kForcedVortexFeatures[] = {
    kArmArea,
    {1, "r1", "m", "radius of arm 1", kRequired, {}},
    {2, "r2", "m", "radius of arm 2", kRequired, {}},
    {3, "K", "-", "swirl ratio: angular speed of the gas over that of the rotor", kOptional, {}},
    SpeedIndex(4),
};

constexpr FeatureDoc kAreaChangeFeatures[] = {
    {0, "A", "m²", "reference flow area of the flow parameters on both sides (also of both arms)", kRequired, {}},
    {1, "c", "-",
     "divisor of the upstream Mach number: the law takes the Mach number of the upstream flow through A at the "
     "upstream static pressure divided by c (1: as it is; a choked upstream flow keeps Mach 1)",
     kRequired, {}},
};

// Read by the links 17, 19 and 163; their one entry is the area that the default OneArea rule
// copies to both arms.
constexpr FeatureDoc kLinkFeatures[] = {
    kArmArea,
};

constexpr FeatureDoc kRotorTemperatureRiseFeatures[] = {
    kArmArea,
    {2, "r", "m", "radius of the rotor", kRequired, {}},
    SpeedIndex(4),
};

// Read by the dump 201; the source at position 9 is a name, kept as a number whose integer part is
// read as decimal text.
constexpr FeatureDoc kDumpFeatures[] = {
    kArmArea,
    {9, "source", "-",
     "name of a swirl source that this dump passes on (integer part as decimal text): a swirl-fed cavity "
     "at the node it delivers into counts its flow with that source's jet, as if the source delivered it",
     kOptional, {}},
};

// Read by 101 to 109, whose TwoAreas rule sets arm 1 to F0 and arm 2 to F1. Entries with a code
// set belong to those codes only: the rib, radius and wall positions are not parameters of every
// duct row.
constexpr FeatureDoc kDuctFeatures[] = {
    {0, "A0", "m²", "flow area of arm 1; the dynamic head of the loss is m²/(2·ρ2·A0²), with arm 2's density", kRequired, {}},
    {1, "A1", "m²", "flow area of arm 2; the Reynolds number uses the mean area (A0 + A1)/2", kRequired, {}},
    {2, "Dh", "m", "hydraulic diameter", kRequired, {}},
    {3, "L", "m", "length", kRequired, {}},
    {5, "e", "m", "rib height", kRequired, kRoughDucts},
    {6, "p", "m", "rib pitch", kRequired, kRoughDucts},
    {7, "W/H", "-", "width-to-height ratio of the channel; weights the ribbed walls against the smooth ones",
     kRequired, kRoughDucts},
    {8, "r1", "m", "radius of arm 1 about the engine axis", kOptional, kRotatingDucts},
    {9, "r2", "m", "radius of arm 2 about the engine axis", kOptional, kRotatingDucts},
    SpeedIndex(10, kRotatingDucts),
    {11, "a1", "1/m",
     "wall 1: its outer heat-transfer coefficient over its conductivity, ho1/k1: the law takes the outer "
     "film's resistance as 1/(a1·k1) per unit wall area, so a1·k1 is the coefficient ho1 in W/(m² K)",
     kRequired, kWallOneDucts},
    {12, "Tw1", "K", "wall 1: temperature of the gas outside it, beyond its outer film (not a wall temperature)",
     kRequired, kWallOneDucts},
    {13, "t1", "m", "wall 1: thickness", kOptional, kWallOneDucts},
    {14, "k1", "W/(m K)", "wall 1: conductivity", kRequired, kWallOneDucts},
    {15, "P1", "m", "wall 1: heated perimeter; the wall area is P1·L", kRequired, kWallOneDucts},
    {17, "a2", "1/m", "wall 2: ho2/k2, as a1: its outer film's resistance is 1/(a2·k2)", kRequired, kWallTwoDucts},
    {18, "Tw2", "K", "wall 2: temperature of the gas outside it, beyond its outer film", kRequired, kWallTwoDucts},
    {19, "t2", "m", "wall 2: thickness", kOptional, kWallTwoDucts},
    {20, "k2", "W/(m K)", "wall 2: conductivity", kRequired, kWallTwoDucts},
    {21, "P2", "m", "wall 2: heated perimeter", kRequired, kWallTwoDucts},
};

// Read by 186 to 189, with TwoAreas setting arm 1 to F0 and arm 2 to F1. Worked free area: A1 = A2
// = 0.01 m², n = 10 pins of d = 0.002 m and H = 0.01 m give n·d·H = 0.0002 and Af = 0.0098 m².
constexpr FeatureDoc kPinFinFeatures[] = {
    {0, "A1", "m²", "flow area of arm 1; the loss is referred to it", kRequired, {}},
    {1, "A2", "m²", "flow area of arm 2; the free flow area is (A1 + A2)/2 − n·d·H", kRequired, {}},
    {2, "d", "m", "pin diameter", kRequired, {}},
    {3, "H", "m", "pin height", kRequired, {}},
    {4, "S", "m",
     "pin spacing S: the friction factor takes (S/d)^−0.22, and the heated codes choose their Nusselt number by "
     "it (S/d ≥ 2.5 or below); the law does not say whether it is the pitch along or across the flow",
     kRequired, {}},
    {5, "X", "m",
     "pin spacing X, larger than d: the friction factor takes (X/d)^−1.69·(1 − d/X)^1.77, so X − d is the gap "
     "between two pins; the law does not say whether it is the pitch along or across the flow",
     kRequired, {}},
    {6, "N", "-", "number of pin rows", kRequired, {}},
    {7, "n", "-", "number of pins", kOptional, {}},
    {8, "Aw", "-",
     "common factor of both heated areas, such as the channel's length (the factors carry no units of their "
     "own; each product is an area in m²)",
     kRequired, kHeatedPinFins},
    {9, "Aw1", "-", "second factor of the heated area of wall 1: F8·F9", kRequired, kHeatedPinFins},
    {10, "Aw2", "-", "second factor of the heated area of wall 2: F8·F10", kRequired, kHeatedPinFins},
    {11, "ho1", "W/(m² K)", "wall 1: hot-side heat-transfer coefficient", kRequired, kHeatedPinFins},
    {12, "Tg1", "K", "wall 1: hot-gas temperature", kRequired, kHeatedPinFins},
    {13, "t1", "m", "wall 1: thickness", kOptional, kHeatedPinFins},
    {14, "psi1", "-", "wall 1: hot-side area per unit heated area; its hot-side resistance is 1/(ho1·psi1·Aw1)",
     kRequired, kHeatedPinFins},
    {15, "kw1", "W/(m K)", "wall 1: conductivity", kRequired, kHeatedPinFins},
    {17, "ho2", "W/(m² K)",
     "wall 2: hot-side heat-transfer coefficient; the law takes its hot-side resistance as n·d·H/(ho2·psi2) per unit "
     "of Aw2",
     kRequired, kHeatedPinFins},
    {18, "Tg2", "K", "wall 2: hot-gas temperature", kRequired, kHeatedPinFins},
    {19, "t2", "m", "wall 2: thickness", kOptional, kHeatedPinFins},
    {20, "psi2", "-", "wall 2: hot-side area ratio, in the hot-side resistance of ho2", kRequired, kHeatedPinFins},
    {21, "kw2", "W/(m K)", "wall 2: conductivity", kRequired, kHeatedPinFins},
};

// Read by 171 to 175; positions 3 to 5 and the wall positions 11 to 15 belong to the heated codes
// through kHeatedHoles.
constexpr FeatureDoc kImpingementHoleFeatures[] = {
    {0, "A", "m²", "flow area of the hole (also of both arms)", kRequired, {}},
    {1, "d", "m", "jet diameter; the jet Reynolds number is |m|·d/(A·Vis)", kRequired, {}},
    {2, "L2", "m",
     "distance from the hole to the wall the jet strikes: Cd takes (L2/d)^0.045 and the heated codes "
     "exp(−1.27·sqrt(d/L3)·(L2/d)·(d/L4)^1.2), so the heat transfer falls as the wall moves away; L2/d below 84.5, where the coefficient of a sonic jet "
     "reaches 1",
     kRequired, {}},
    {3, "L3", "m",
     "pitch of the holes in one direction of the plate (a side of the wall area each jet cools): Nu takes "
     "sqrt(d/L3) and falls as the holes stand farther apart",
     kRequired, kHeatedHoles},
    {4, "L4", "m", "pitch of the holes in the other direction: Nu takes (d/L4)^0.6", kRequired, kHeatedHoles},
    {5, "Aw", "m²", "cooled wall area, on which the heat flux q = |m|·Cp·ΔT/Aw is formed", kRequired, kHeatedHoles},
    WALL_BEHIND_JET(kHeatedHoles),
};

// Read by 176 to 179; every entry after position 0 belongs to the heated codes through
// kHeatedArrays.
constexpr FeatureDoc kJetArrayFeatures[] = {
    {0, "A", "m²", "flow area of all jets together (also of both arms)", kRequired, {}},
    {1, "d", "m", "jet diameter: the jet Reynolds number is |m|·d/(A·Vis), and sz, sx, sy are lengths over d",
     kRequired, kHeatedArrays},
    {2, "sz", "-",
     "z/d: the distance z from the jet plate to the struck wall over the jet diameter (Nu takes sz^0.068, the "
     "crossflow factor of 178 and 179 sz^0.803 and sz^0.788)",
     kRequired, kHeatedArrays},
    {3, "sx", "-",
     "x/d: the pitch x of the holes in the streamwise direction, along which the spent air flows out as the "
     "crossflow, over d (Nu takes sx^−0.554)",
     kRequired, kHeatedArrays},
    {4, "sy", "-", "y/d: the pitch y of the holes across the crossflow (spanwise) over d (Nu takes sy^−0.422)",
     kRequired, kHeatedArrays},
    {5, "Aw'", "m", "first factor of the cooled wall area Aw = F5·F6, such as its length", kRequired, kHeatedArrays},
    {6, "Aw''", "m", "second factor of the cooled wall area, such as its width", kRequired, kHeatedArrays},
    WALL_BEHIND_JET(kHeatedArrays),
};

// Read by 181 to 185 with TwoAreas. Worked Dh = 2·a/(a/b + 1): a = 0.02 m and b = 0.01 m give
// 0.04/3 ≈ 0.0133 m, and a square section gives Dh = a.
constexpr FeatureDoc kRectangularChannelFeatures[] = {
    {0, "A1", "m²", "flow area of arm 1; the mass flux uses the mean area (A1 + A2)/2", kRequired, {}},
    {1, "A2", "m²", "flow area of arm 2; the loss is referred to it", kRequired, {}},
    {2, "a", "m", "side of the section; Dh = 2·a/(a/b + 1)", kRequired, {}},
    {3, "L", "m", "length", kRequired, {}},
    {4, "b", "m", "other side of the section", kRequired, {}},
};

// Read by 156 to 159; the radii, swirl, speed and width belong to the vortex codes, and the outer
// swirl ratio at position 6 belongs to the linear-swirl codes.
constexpr FeatureDoc kRotatingCavityFeatures[] = {
    kArmArea,
    {1, "a", "m", "inner radius", kRequired, kVortexCavities},
    {2, "b", "m", "outer radius", kRequired, kVortexCavities},
    {3, "K", "-", "156: swirl ratio of the gas, its angular speed over the rotor's, in the forced-vortex term of the law "
     "above; 157: swirl ratio at the inner radius", kOptional,
     kVortexCavities},
    SpeedIndex(4, kVortexCavities),
    {5, "w", "m", "axial width; the radial through-flow passes the area 2π·a·w", kRequired, kVortexCavities},
    {6, "Kb", "-", "swirl ratio at the outer radius", kOptional, kLinearSwirlCavities},
};

// Read by 124 to 129; only A enters the equation, and the other positions are listed so that their
// values have a name.
constexpr FeatureDoc kTabulatedFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {2, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {5, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {6, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {7, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
};

// Read by 111 to 114 with TwoAreas, so F0 is arm 1's area A0 and F1 arm 2's area A. The three
// entries at each of positions 0 and 1 differ only by code set. Worked expansion: A0 = 0.01 m² and
// A = 0.02 m² give K = (2 − 1)² = 1.
constexpr FeatureDoc kLossCoefficientFeatures[] = {
    {0, "A0", "m²", "flow area of arm 1; the flow chokes at its sonic flow where it is smaller than A (0: none)",
     kOptional, kGivenLossCoefficients},
    {0, "A0", "m²", "larger area, before the contraction (flow area of arm 1)", kRequired, kSuddenContractions},
    {0, "A0", "m²", "smaller area, before the expansion (flow area of arm 1)", kRequired, kSuddenExpansions},
    {1, "A", "m²", "flow area of the loss and of arm 2", kRequired, kGivenLossCoefficients},
    {1, "A", "m²", "smaller area, after the contraction: the flow area of the loss and of arm 2", kRequired,
     kSuddenContractions},
    {1, "A", "m²", "larger area, after the expansion: the flow area of the loss and of arm 2", kRequired,
     kSuddenExpansions},
    {2, "K", "-",
     "loss coefficient referred to the velocity in A (112 reads it as 111 does); 0: no loss, equal total pressures",
     kOptional, kGivenLossCoefficients},
};

// Read by 121, whose CheckRotatingHoleLinks check goes with the source name at position 9 and the
// linked cavity it describes.
constexpr FeatureDoc kRotatingHoleFeatures[] = {
    {0, "A", "m²", "hole area (also of both arms)", kRequired, {}},
    {3, "r", "m", "radius of the hole on the rotating part", kOptional, {}},
    {4, "speed", "-", "1 or 2: index into the rotational speeds; any other value: the hole does not rotate",
     kOptional, {}},
    {7, "w", "-", "swirl factor of the arriving air: its swirl ratio is S ≈ K·w; 0 counts as 1", kOptional, {}},
    {8, "mode", "-",
     "how the discharge coefficient N follows the flow: 1 fixed (0.4335), 2 by the incidence of the source jet "
     "on the moving hole (its factor kept at 1/sqrt(15) or more, so that a jet slowed to rest still lets a "
     "pressure difference drive a flow), 3 and 4 by the circumferential velocity of the jet relative to the hole against the "
     "velocity through it; any other value: no target, N relaxes toward 0 and the hole closes",
     kRequired, {}},
    {9, "source", "-",
     "name of the swirl source, the nozzle whose jet meets the hole (integer part as decimal text): its area "
     "F0, its arm-2 velocity V2 and its jet angle F2 (degrees from the circumferential direction) are read; "
     "the linked cavity of type 141 or 142 ends with its arm 2 at this hole's arm-1 node and names the same "
     "source",
     kRequired, {}},
};

// Read by 122 and 123. Position 1 is the diameter d for the correlated codes and Cd for the given
// ones, split by code set.
constexpr FeatureDoc kDischargeHoleFeatures[] = {
    {0, "A", "m²", "hole area (also of both arms)", kRequired, {}},
    {1, "d", "m", "hole diameter; b = L/d", kRequired, kCorrelatedDischargeHoles},
    {1, "Cd", "-", "discharge coefficient, below 1", kRequired, kGivenDischargeHoles},
    {3, "L", "m", "hole length", kOptional, kCorrelatedDischargeHoles},
    {4, "speed", "-", "index into the rotational speeds (kinds 1 or less); 0: the hole does not rotate", kOptional,
     kCorrelatedDischargeHoles},
    {5, "r", "m", "radius of the hole on the rotating part (kinds 1 or less)", kOptional, kCorrelatedDischargeHoles},
    {9, "kind", "-",
     "how Cd follows the flow (integer part): 1 or less the table of a sharp-edged hole over pressure ratio and "
     "L/d, corrected for rotation; 2 and 3 correlations that rise with the logarithm of the pressure ratio, 2 "
     "the steeper; higher kinds are refused",
     kOptional, kCorrelatedDischargeHoles},
};

// Read by 131 to 136; the tooth tip width at position 2 belongs to the even codes through
// kEvenSeals.
constexpr FeatureDoc kCorrelatedLabyrinthFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "c", "m", "radial clearance; the hydraulic diameter is 2c", kRequired, {}},
    {2, "w", "m", "tooth tip width (the discharge coefficient uses c/w)", kRequired, kEvenSeals},
    {3, "s", "m", "tooth pitch", kRequired, {}},
    {4, "n", "-", "number of teeth, more than (φ·K)² (the even codes need 2 or more)", kRequired, {}},
    {5, "L", "m",
     "length over which the seal's heat-transfer coefficient is formed, (L/c)^−0.3 (131 to 134) or (L/c)^−0.15 "
     "(135, 136), such as the seal's axial length; 0: the pitch s",
     kOptional, {}},
};

// Read by 151 to 154. F0 is overwritten by SetArmAreas under the Annulus rule. Position 9 holds
// the velocity switch for the annulus codes without wall heat, and Tb for the wall-heat codes,
// whose integer part also serves as the switch.
constexpr FeatureDoc kRotorStatorFeatures[] = {
    {0, "A", "m²", "replaced by the annulus area π·|r2² − r1²| when the case is read; the model does not read it",
     kOptional, {}},
    {1, "r1", "m", "radius of arm 1", kRequired, {}},
    {2, "r2", "m", "radius of arm 2", kRequired, {}},
    {3, "K", "-", "swirl ratio: angular speed of the gas over that of the rotor; exactly 1 is taken as 1.01",
     kOptional, {}},
    {4, "speed", "-", "1-based index into the rotational speeds (rpm); below 1: no rotation", kOptional, {}},
    {5, "mode", "-",
     "heat-transfer and windage mode: 0 a rotor face b against a stator face a; 1 two faces that turn with the "
     "rotor (with the velocity switch 0, twice the windage of 0); 2 both faces with the rotor face's correlation "
     "of mode 0 and no windage; any other value: no heat transfer and no windage (see above)",
     kOptional, {}},
    {6, "dT", "K", "total-temperature rise", kOptional, kGivenRiseAnnuli},
    {8, "Ta", "K", "wall temperature of face a", kRequired, kWallHeatAnnuli},
    {9, "s", "-",
     "velocity switch (integer part): 0 the gas state takes the absolute gas speed K·U and the windage is the "
     "work of the rotor's torque; 1 the gas state takes the speed (K − 1)·U relative to the rotor and the "
     "windage is the work of pumping the gas outward at rotor speed; other values: the relative speed and no "
     "windage",
     kOptional, kRotorStatorAnnuli.Without(kWallHeatAnnuli)},
    {9, "Tb", "K",
     "wall temperature of face b, the rotor; its integer part is also the velocity switch s, so that a wall "
     "temperature of 2 K or more takes the relative speed and adds no windage",
     kRequired, kWallHeatAnnuli},
};

// Read by 162. Worked: a ratio of 1.1 with T1 = 300 K gives a rise of (1.1 − 1)·300 = 30 K; a
// ratio of 0 passes on to dT, then to P.
constexpr FeatureDoc kTemperatureRatioWindageFeatures[] = {
    kArmArea,
    {1, "ratio", "-", "total-temperature ratio, downstream over upstream; 0: not given", kOptional, {}},
    {2, "dT", "K", "total-temperature rise, when no ratio is given", kOptional, {}},
    {3, "P", "kW", "power put into the flow, when neither ratio nor rise is given", kOptional, {}},
};

// Read by 164; position 0 is the arm area that the default OneArea rule copies to both arms.
constexpr FeatureDoc kFreeDiskFeatures[] = {
    kArmArea,
    {1, "r", "m", "outer radius of the disk", kRequired, {}},
    {2, "ri", "m", "inner radius; 0: a full disk", kOptional, {}},
    kWindageSpeed,
    {5, "faces", "-", "0 (below 1e-20): one face wetted, half the power; any other value: both faces", kOptional,
     {}},
};

// Read by 166, whose Areas(None) leaves the arm areas alone, so no position 0 is listed.
constexpr FeatureDoc kCylinderFeatures[] = {
    {1, "r", "m", "radius of the cylinder", kRequired, {}},
    {2, "L", "m", "length of the cylinder", kRequired, {}},
    kWindageSpeed,
};

// Read by 168, which also sets Areas(None). CheckDiskWindageLink goes with the component name at
// position 7.
constexpr FeatureDoc kHubDiskFeatures[] = {
    {1, "ro", "m", "outer radius of the disk", kRequired, {}},
    {2, "ri", "m", "radius of the hub cylinder", kRequired, {}},
    {3, "L", "m", "length of the hub cylinder", kOptional, {}},
    kWindageSpeed,
    {5, "nd", "-",
     "factor on the disk's part of the power, 0.491·nd·ρ·ω³·(log10 Re)^−2.58·(ro⁵ − ri⁵), Re = ρ·ω·ri²/μ at least "
     "10; the hub cylinder adds π·cf·L·ρ·ω³·ri⁴",
     kRequired, {}},
    {7, "link", "-",
     "name of the component (integer part as decimal text) whose mean static pressure gives the gas density",
     kRequired, {}},
};

// Read by 141 to 145; the moment-balance radii and the parameter s belong to kMomentBalanceCores
// only.
constexpr FeatureDoc kSwirlFedCavityFeatures[] = {
    {0, "A", "m²", "inlet area for the axial momentum of the jet (0 switches the term off); also the area of both arms",
     kOptional, {}},
    {1, "a", "m", "radius at which the swirling flow enters", kRequired, {}},
    {2, "b", "m", "outer radius of the cavity", kRequired, {}},
    {3, "r3", "m", "first radius of the moment integral", kRequired, kMomentBalanceCores},
    SpeedIndex(4),
    {5, "r5", "m", "second radius of the moment integral", kRequired, kMomentBalanceCores},
    {7, "s", "m",
     "moment parameter, a length: the law forms s/b with the outer radius b, and the moment coefficient "
     "s·(0.0116·((r5/b)^4.6 − (r3/b)^4.6) + 0.0534·(s/b)·((r3/b)^1.6 + (r5/b)^1.6)) enters the moment "
     "balance as its value in metres, so give s and the radii in m",
     kRequired, kMomentBalanceCores},
    {9, "source", "-",
     "name of the swirl source, the nozzle whose jet feeds the cavity (integer part as decimal text): its "
     "arm-2 velocity V2 at its jet angle θ = its F2 (degrees from the circumferential direction) gives the "
     "jet's circumferential velocity V2·cos θ and axial velocity V2·sin θ; none: no jet",
     kOptional, {}},
};

#undef WALL_BEHIND_JET

// The model outputs FH of the kinds that write any, which the results table prints as FH1 to FH4
// (output format 1), the same on both arm lines: the values of the run's last equation pass.
constexpr OutputDoc kDuctOutputs[] = {
    {0, "f", "-", "Fanning friction factor of the loss (rough codes: the smooth and rib factors blended by W/H)",
     {}, ""},
    {1, "h", "kW/(m² K)", "heat-transfer coefficient of the heated walls, divided by 1000", kWallOneDucts, ""},
};

// Outputs of 111 to 114. Each entry gives the FH position, name, unit, meaning, the codes it is
// written for (empty: every code, as WritesOutput reads it) and a text naming a case.
constexpr OutputDoc kLossCoefficientOutputs[] = {
    {0, "K", "-", "loss coefficient of the law (113, 114: from the two areas)", {}, ""},
    {1, "p2/p1", "-", "total pressure of arm 2's node over that of arm 1's", {}, ""},
};

// Outputs of 121; position 2 repeats the linked cavity's FH2, so one cavity's output is read by
// this hole.
constexpr OutputDoc kRotatingHoleOutputs[] = {
    {0, "N", "-", "discharge coefficient of the law", {}, ""},
    {1, "incidence", "deg, -",
     "by the mode F8: 1, −0.85, a fixed mark; 2, atan((K − 1)·U/Va) in degrees, the incidence on the hole of "
     "the arriving air, whose circumferential velocity relative to the hole is (K − 1)·U, Va its velocity "
     "through the hole (±90 at rest, 0 without relative swirl); 3, the incidence i = atan(Wt/max(10, Va)) in degrees of the source jet, whose "
     "circumferential velocity relative to the hole is Wt = V_Z·cos θ_Z − U; 4, tan i = Wt/max(10, Va); "
     "any other mode: 0",
     {}, ""},
    {2, "K", "-", "core swirl ratio of the linked cavity (its FH2 when the iteration began)", {}, ""},
    {3, "S", "-", "swirl ratio of the arriving air at the hole, K·w·(1 − 0.056·K) for K above 1, else "
     "min(1, K·w·(1 + 0.056·K))", {}, ""},
};

// Outputs of 122 and 123, written for both codes, since both code sets are empty.
constexpr OutputDoc kDischargeHoleOutputs[] = {
    {0, "Cd", "-", "discharge coefficient of the law (123: F1)", {}, ""},
    {1, "ps2/p1", "-",
     "static pressure of arm 2 over the total pressure of arm 1 (with the flow from arm 2 to arm 1 and "
     "choked, a ratio of the sonic state)",
     {}, ""},
};

// Outputs of 131 to 136. No entry has position 0, position 1 is written for the even codes alone
// and position 2 for every code; WritesOutputAt(kind, 1, 131) is therefore false.
constexpr OutputDoc kCorrelatedLabyrinthOutputs[] = {
    {1, "E", "-",
     "kinetic-energy factor of the discharge coefficient, sqrt(1/(1 − ((c/s)/(n/(n − 1)))/(0.02 + c/s)))·"
     "sqrt(n/(n − 1))",
     kEvenSeals, ""},
    {2, "h", "kW/(m² K)", "heat-transfer coefficient of the seal, Nu·Codc/(2c) divided by 1000", {}, ""},
};

// Outputs of 140; the last field of the Re entry names the case in which L is 0.
constexpr OutputDoc kRotatingOrificeOutputs[] = {
    {0, "Cd", "-", "the discharge coefficient F1", {}, ""},
    {1, "Re/1e5", "-", "through-flow Reynolds number |m|/(L·μ1) divided by 100 000, μ1 the viscosity of arm 1",
     {}, "without the length L (F3 = 0)"},
    {2, "Reω", "-", "rotational Reynolds number L²·ρ1·ω/μ1 with arm 1's density and viscosity; 0 at speed 0",
     {}, ""},
};

// Outputs of 141 to 145. Worked: Kb = 0.3 gives FH1 = 1 − 2·0.3 = 0.4; Kb = 0.5 gives no rise. FH2
// is written only for the core-swirl codes.
constexpr OutputDoc kSwirlFedCavityOutputs[] = {
    {0, "ΔT/(U²/2Cp)", "-",
     "total-temperature rise (0.5 − Kb)·U²/Cp of the cavity in units of U²/(2·Cp), that is 1 − 2·Kb with "
     "Kb = (a/b)²·Kin, U = max(5, b·ω)",
     {}, ""},
    {1, "K", "-",
     "core swirl ratio, the angular speed of the core over that of the disc: Kb (141) or the moment balance "
     "(142); the rotating hole (121) at the cavity's arm-2 node takes it",
     kCoreSwirlCavities, ""},
    {2, "Kin", "-", "swirl ratio of the entering flow, vt_in/U", {}, ""},
};

// Outputs of 151 to 154, written for every code of the annulus.
constexpr OutputDoc kRotorStatorOutputs[] = {
    {0, "ha", "kW/(m² K)",
     "heat-transfer coefficient of face a (a stator in mode 0) divided by 1000; 0 in a mode other than 0, 1, 2", {},
     ""},
    {1, "hb", "kW/(m² K)",
     "heat-transfer coefficient of face b (the rotor) divided by 1000; 0 in a mode other than 0, 1, 2", {}, ""},
    {2, "Reω/1e6", "-",
     "rotational Reynolds number ρ1·ω·rm²/μ divided by 10⁶, ρ1 = ps1/(R·(T1 − Vk²/(2·Cp))); 0 at speed 0", {},
     ""},
    {3, "λ", "-",
     "turbulent flow parameter of the through-flow, |m|/(rm·μ) over Reω^0.8 (Reω^0.8 in single precision)", {},
     "at speed 0, where Reω is 0"},
};

// The duct's loss, friction factor and temperature change, for a hand check.
// The pin-fin channel's loss.
#define PIN_FIN_LOSS                                                                                           \
  "c = 0.5·(ρref/ρ1)·(V/V1)²·|m|/(A1²·ρ1)·fp·N with the pin-bank friction factor fp = "                        \
  "18.865·Re^−0.23·(X/d)^−1.69·(S/d)^−0.22·(H/d)^0.25·(1 − d/X)^1.77 at Re = 0.25·G·d/Vis, G = |m|/Af the "     \
  "mass flux through the free area Af = (A1 + A2)/2 − n·d·H; ρ1, V1 are arm 1's density and velocity "         \
  "whichever way the flow runs, and ρref, V those of G at the reference pressure 0.9·ps2 and arm 2's total "  \
  "temperature."
// Text pieces of the duct rows, joined with the other macros by adjacent string-literal
// concatenation. DUCT_LOSS ends with a space, so the friction macro after it starts a new
// sentence; 101 writes its own loss sentence instead.
#define DUCT_LOSS                                                                                              \
  "p1 − p2 + G·p2/Ts = (4·f·L/Dh + ΔT/T2)·(p2/ps2)·m²/(2·ρ2·A0²), the right side taken negative when the " \
  "flow runs from arm 2 to arm 1; ps2, Ts2, ρ2 = ps2/(R·Ts2) and T2 are arm 2's whichever way the flow runs, " \
  "Ts is the static temperature of the gas that leaves the duct with the change ΔT (arm 2's, arm 1's when " \
  "the flow runs from arm 2 to arm 1). "
// Worked: at Re = 2300 both 16/Re and (ln Re − 7.271)/67.5144 give about 0.00696, so the first two
// branches meet; at Re = 10000 the factor is 0.0791·10000^−0.25 = 0.00791.
#define DUCT_SMOOTH_FRICTION                                                                                   \
  "f is the Fanning friction factor of a smooth tube at Re = |m|·Dh/(Am·μ), Am = (A0 + A1)/2, μ Sutherland's " \
  "viscosity at arm 2's total temperature: 16/Re for Re ≤ 2300, (ln Re − 7.271)/67.5144 for Re ≤ 3000, "    \
  "0.0791·Re^−0.25 above. "
// Used by the rib-roughened codes 102, 105 and 108. Worked blend: W/H = 1 weights the smooth and
// rib factors equally, f = (fs + fr)/2.
#define DUCT_ROUGH_FRICTION                                                                                    \
  "f = (fs + (W/H)·fr)/(1 + W/H) blends the smooth factor fs (16/Re for Re ≤ 2300, (ln Re − 7.271)/67.5144 "  \
  "for Re ≤ 3000, 0.0791·Re^−0.25 above; Re = |m|·Dh/(Am·μ), Am = (A0 + A1)/2, μ Sutherland's viscosity at " \
  "arm 2's total temperature) with the rib factor fr = 2/(2.5·(ln(Dh/(2e)) − ln(2·(W/H)/(1 + W/H))) + Rr − " \
  "2.5)², Rr = 3.09·((p/e)/10)^0.35. "
// Ends without punctuation: the unheated rows add ". ", while DUCT_HEAT continues the sentence.
// Worked: ω = 1000 rad/s, r1 = 0.1 m and r2 = 0.2 m give ω²·(r2² − r1²) = 30000 and ΔT ≈ 14.9 K
// with Cp = 1005 J/(kg K).
#define DUCT_ROTATION                                                                                          \
  "G = ω²·(r2² − r1²)/(2·R) is the centrifugal rise from arm 1 to arm 2, and the total temperature of the "  \
  "downstream arm is raised by ΔT = ω²·(r2² − r1²)/(2·Cp) whichever way the flow runs"
// Opens with ", plus" to continue the rotation sentence; used only by the heated codes 104, 105,
// 107 and 108.
#define DUCT_HEAT                                                                                              \
  ", plus the heat q the walls give, |m|·Cp·q = Σ_j UA_j·(Tw_j − Taw) with UA_j = P_j·L/(1/(a_j·k_j) + "     \
  "t_j/k_j + 1/h), at most 50 K; Taw = Ts + r·V²/(2·Cp), r = Pr^0.333 (sqrt(Pr) for Re ≤ 2300), is the "      \
  "adiabatic wall temperature of the gas that leaves the duct with q (its arm's Ts and V), so that the gas "  \
  "tends to the walls' temperature as the flow vanishes and never passes it. "
// Worked: Re = 10000 and Pr = 0.7 give 0.023·Re^0.8·Pr^0.333 ≈ 0.023·1585·0.888 ≈ 32.4, and L/Dh =
// 20 adds the factor 1 + 1.4/20 = 1.07, so Nu ≈ 34.6.
#define DUCT_SMOOTH_HEAT                                                                                       \
  "h = 0.023·k/Dh·Re^0.8·Pr^0.333 for Re ≥ 7000, 4.226·k/Dh·Re^0.01·Pr^0.333 for Re ≤ 2300, blended "       \
  "between, times (1 + 1.4·Dh/L), with k = Codc. "
// Follows DUCT_SMOOTH_HEAT in 105 and 108 only, so the rough-wall rows state both heat-transfer
// pieces.
#define DUCT_ROUGH_HEAT \
  "h blends the smooth-wall value with the Stanton number of the ribbed walls, weighted by W/H. "
// Left without closing punctuation: the unheated rows add "." (106: "; FH2 is 0."), the heated
// ones ", FH2 is h in kW/(m² K)."
#define DUCT_OUTPUTS "FH1 is f"
// Begins with a space and follows the FH text in the heated rows only; it gives the wall
// temperatures by hand from FH2 and the outputs.
#define DUCT_WALL                                                                                              \
  " No wall temperature is written: with h = 1000·FH2 and Taw of the leaving arm, wall j's heat "             \
  "Q_j = UA_j·(Tw_j − Taw) puts its inner face at Taw + Q_j/(h·P_j·L) and its outer face at "                 \
  "Tw_j − Q_j/(a_j·k_j·P_j·L), while the pick-up stays below its cap."
// The choke of the friction laws of the ducts and channels in a gas.
#define FRICTION_CHOKE                                                                                         \
  " In a gas the law chokes. Followed from rest as the downstream pressure falls (arm 2's Mach number "      \
  "rising, its coefficients held at the present flow), its flow rises until it stops rising, the arm the "  \
  "gas enters by reaches its sonic flow from the upstream total state, the arm it leaves by its sonic flow "  \
  "at the downstream pressure"
// Closes the sentence that FRICTION_CHOKE opens; each caller puts its own further choke condition
// between the two.
#define FRICTION_CHOKE_END                                                                                     \
  "; below the downstream pressure of that point the flow keeps its value m* there, held in proportion to "  \
  "the upstream total pressure as the choked orifice law holds its flow."
// Used by 101 directly; 181 to 185 join the same three pieces in their own text.
#define DUCT_CHOKE FRICTION_CHOKE ", or arm 2 reaches Mach 1" FRICTION_CHOKE_END
// Shared by all four pin-fin rows, 186 to 189.
#define PIN_FIN_CHOKE                                                                                          \
  FRICTION_CHOKE ", the free area its sonic flow from the upstream total state, or the flow "  \
  "parameter of the reference section its limit 1.89, where that section is sonic" FRICTION_CHOKE_END
// Extends DUCT_CHOKE for the rotating unheated codes 102, 103, 106 and 109, and is extended once
// more below.
#define DUCT_TURNING_CHOKE                                                                                     \
  DUCT_CHOKE " The rotation works on the gas past the entry: the exit's sonic flow is that of its total "     \
  "state, which the centrifugal rise lifts, so that a turning duct can pass more than the sonic flow of a "   \
  "narrower exit from the upstream state, never more than its entry's."
// Used by the heated ducts 104, 105, 107 and 108.
#define DUCT_HEATED_CHOKE DUCT_TURNING_CHOKE " Choked, the walls heat the gas in its state at that point."

// Arm texts of the duct rows: 101 takes the smooth pair, every other duct code the rotating pair,
// which also names the radii at positions 8 and 9 of kDuctFeatures.
constexpr const char* kSmoothDuctArm1 = "end of area A0 (F0)";
constexpr const char* kRotatingDuctArm1 = "end at radius r1 (F8), of area A0 (F0)";
constexpr const char* kSmoothDuctArm2 =
    "end of area A1 (F1); its static state and viscosity give the loss, whichever way the flow runs";
constexpr const char* kRotatingDuctArm2 =
    "end at radius r2 (F9), of area A1 (F1); its static state and viscosity give the loss, whichever way the flow "
    "runs";

// Where a labyrinth seal chokes.
#define SEAL_CHOKE                                                                                              \
  "The seal chokes where Martin's formula is largest, at pd/Pu = r* with 2r²·(n − ln r*) = 1 − r*² (0.380, "    \
  "0.296, 0.224 for 2, 4, 8 throttles), where its last throttle chokes, or where its flow first reaches the "    \
  "sonic flow K*·A·Pu/sqrt(Tu) of its area; at every lower pd it keeps that flow."

// The annulus's gas state, heat transfer and windage, and the wall heat of type 153.
#define ROTOR_STATOR_DETAIL                                                                                    \
  "p1, p2 are the node total pressures; t = (T1 + T2)/2 − Vk²/(2·Cp) is the static temperature of the gas "  \
  "and ρ = ((ps1 + ps2)/2)/(R·t) its density, with the speed Vk = K·U, the absolute speed of the gas, when "  \
  "the velocity switch s is 0, and Vk = (K − 1)·U, its speed relative to the rotor, otherwise; U = ω·rm, rm " \
  "= (r1 + r2)/2. Viscosity μ and conductivity k are Sutherland's at t. The mode M sets the heat transfer of " \
  "the two faces, h = Nu·k/rm, with Rer = |K − 1|·U·ρ·rm/μ and Rea = K·U·ρ·rm/μ: 0, a rotor face b against " \
  "a stator face a, Nb = 0.0196·Rer^0.8 and Na = 0.0196·Rea^0.8; 1, two faces that turn with the rotor, "     \
  "Na = Nb = 0.0074·Rer^0.89; 2, Na = Nb = 0.0196·Rer^0.8; any other mode: none. The windage rise (152, 153; " \
  "at most 300 K) is the work of the rotor on the gas: with s = 0, Tq·ω/(|m|·Cp) in mode 0 and twice that in " \
  "mode 1 (both faces drag the gas), Tq = τ·Ad·rm the torque of the shear τ = 0.0535·Rer^−0.2·ρ·((K − 1)·U)²/2 " \
  "on the annulus area Ad = π·|r2² − r1²|, negative when K > 1 (the gas then drives the rotor); with s = 1, " \
  "the work ω²·(r2² − r1²)/(2·Cp) of pumping the gas outward at rotor speed, in mode 0 plus "                  \
  "τa·Ad·rm·ω/(|m|·Cp), τa = 0.0535·Rea^−0.2·ρ·(K·U)²/2; mode 2, any other mode or switch: no windage."
// Used only by 153, after ROTOR_STATOR_DETAIL; it begins with a space to start a new sentence
// there.
#define ROTOR_STATOR_WALL_HEAT                                                                                 \
  " The wall heat is Q = ((Tb − Tbaw)·hb + (Ta − Taaw)·ha)·0.2·Ad/(|m|·Cp), at most 50 K, with the rotor's "  \
  "adiabatic wall temperature Tbaw = t + 0.89·U²/(2·Cp) and face a's Taaw = t + 0.89·(K·U)²/(2·Cp) in mode 0 " \
  "(a stator), Tbaw in modes 1 and 2. It takes the gas that enters at most to the temperature at which the "   \
  "heat fluxes of the two walls cancel, never past it, whichever way the flow runs: a small flow ends there "  \
  "instead of being driven beyond the walls. As the rotor temperature Tb (F9) is also the velocity switch, a wall "   \
  "temperature of 2 K or more takes the relative speed and adds no windage: the rise is the wall heat. The "  \
  "face temperatures are the given Ta and Tb; no other wall temperature is formed."

// The heat balance of the impingement elements and the wall temperatures it gives by hand.
#define IMPINGEMENT_HEAT                                                                                       \
  "The air picks up ΔT = c·(Tg − Tm) at its mean temperature Tm = Tin + ΔT/2, Tin the total temperature of "  \
  "the arm it enters by, with the coupling c = Aw/(|m|·Cp)/(1/(ho·ψ) + t/kw + 1/h): the hot-side film, the "    \
  "wall and the jet's film h = Nu·Codc/d in series per unit cooled area Aw. So ΔT = c·(Tg − Tin)/(1 + c/2), "  \
  "at most Tg − Tin (for c ≥ 2 the air leaves at Tg); it goes on the downstream arm, and with the flow from "  \
  "arm 2 the heated temperature is also the upstream temperature of the orifice law. "
// Follows IMPINGEMENT_HEAT in 172 to 175 and 177 to 179. Worked heat: Tg = 1500 K, Tin = 700 K and
// c = 1 give ΔT = 800/1.5 ≈ 533 K; c = 2 gives ΔT = 800 K, so the air leaves at Tg.
#define IMPINGEMENT_WALL                                                                                       \
  "No wall temperature is written, and no output gives h: from the results, Q = |m|·Cp·ΔT (ΔT = TT2 − TT1 "  \
  "with the flow from arm 1) and the flux q = Q/Aw put the wall's hot face at Tg − q/(ho·ψ) and its cooled "  \
  "face at Tg − q/(ho·ψ) − q·t/kw, which is Tm + q/h."

// The choke of the loss law in a gas, for the area named.
#define LOSS_CHOKE(area)                                                                                         \
  "In a gas the flow levels off where the law's flow stops rising as the downstream pressure falls. With the "   \
  "flow from arm 1 that is the largest flow of the law on arm 2's isentropic state at " area ", where p1/p2 = "   \
  "2 − MA2² (MA2 = 0.76 and p2 = 0.71·p1 for K = 1.5), below the sonic flow K*·" area "·TP1/sqrt(TT1); with the " \
  "flow from arm 2 it is that sonic flow at arm 2's state, K*·" area "·TP2/sqrt(TT2), where arm 2 reaches Mach 1 " \
  "and p1/p2 = 1 − 0.37·K (none for K above 2.7)."
#define LOSS_NARROW_ARM                                                                                        \
  " An arm-1 area A0 smaller than A chokes first where the law's flow reaches its sonic flow at the upstream " \
  "state, K*·A0·Pu/sqrt(Tu)."

// Arm texts shared by rows whose arms have no role of their own.
constexpr const char* kOneEnd = "one end; the flow may run either way";
constexpr const char* kOtherEnd = "the other end";

// One builder chain per kind. The array index of each chain is the row number that MakeCodeIndex
// records and ElementKindTable hands out, so moving a chain changes row numbers but not which row
// a code finds. The codes in use run from 1 to 201, inside the 0..255 index, and the two
// static_asserts below check the arms, the simplified input and disjoint code ranges.
constexpr Kind kKindRows[] = {
    Kind(11, 11, "IncompressibleLoss", "p_up − p_down = K·m²/(2·ρ2·A²), with the density ρ2 of arm 2")
        .Explains(LOSS_CHOKE("A") " K = 0 is a link without loss: equal total pressures up to the sonic flow of A.")
        .Runs(CalcIncompressibleLoss).ReadsAsGiven()
        .TwoArms(kOneEnd, "the other end; its density ρ2 is used")
        .Reads(kIncompressibleLossFeatures),
    Kind(101, 101, "Duct", "smooth duct: Fanning friction over L, no rotation, no heat")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Expands({{1, 4}})
        .Explains("p1 − p2 = (4·f·L/Dh)·(p2/ps2)·m²/(2·ρ2·A0²), the right side taken negative when the flow runs "
                  "from arm 2 to arm 1; ps2, Ts2 and ρ2 = ps2/(R·Ts2) are arm 2's whichever way the flow runs. "
                  DUCT_SMOOTH_FRICTION DUCT_OUTPUTS "." DUCT_CHOKE)
        .TwoArms(kSmoothDuctArm1, kSmoothDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(102, 102, "Duct", "rib-roughened rotating duct: friction, centrifugal pressure rise and pumping")
        .Runs(CalcDuct).Expands().Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_ROUGH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS "." DUCT_TURNING_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(103, 103, "Duct", "rotating smooth duct: friction, centrifugal pressure rise and pumping")
        .Runs(CalcDuct).Expands().Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS "." DUCT_TURNING_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(104, 104, "Duct", "rotating smooth duct heated through wall 1 (pick-up at most 50 K)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Expands({{1, 4}, {8, 15}})
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K)."
                  DUCT_WALL DUCT_HEATED_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(105, 105, "Duct", "rib-roughened rotating duct heated through wall 1 (rough-wall heat transfer)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Expands({{1, 16}})
        .Explains(DUCT_LOSS DUCT_ROUGH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_ROUGH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K)."
                  DUCT_WALL DUCT_HEATED_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(106, 106, "Duct", "rotating smooth duct, as 103 (a heat-transfer coefficient is formed, no wall is heated)")
        .Runs(CalcDuct).Expands().Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS "; FH2 is 0." DUCT_TURNING_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(107, 107, "Duct", "rotating smooth duct heated through walls 1 and 2")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Expands({{1, 4}, {8, 15}, {17, 21}})
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K)."
                  DUCT_WALL DUCT_HEATED_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(108, 108, "Duct", "rib-roughened rotating duct heated through walls 1 and 2 (rough-wall heat transfer)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Expands({{1, 21}})
        .Explains(DUCT_LOSS DUCT_ROUGH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_ROUGH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K)."
                  DUCT_WALL DUCT_HEATED_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(109, 109, "Duct", "rotating smooth duct, as 103")
        .Runs(CalcDuct).Expands().Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS "." DUCT_TURNING_CHOKE)
        .TwoArms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures)
        .Writes(kDuctOutputs),
    Kind(186, 187, "PinFinChannel", "p1 − p2 = c·|m| from the pin-bank friction factor over N rows")
        .Explains(PIN_FIN_LOSS PIN_FIN_CHOKE)
        .Runs(CalcPinFinChannel).Areas(ArmAreaRule::TwoAreas).Expands({{1, 10}})
        .TwoArms("end of area A1; its density and velocity set the loss", "end of area A2")
        .Reads(kPinFinFeatures)
        .GasViscosity(),
    Kind(188, 189, "PinFinChannel", "pin-fin channel heated through two walls (pick-up at most 100 K)")
        .Explains(PIN_FIN_LOSS
                  " The air picks up ΔT = (UA1·(Tg1 − Taw) + UA2·(Tg2 − Taw))/(|m|·Cp), at most 100 K, against the "
                  "adiabatic wall temperature Taw = Ts + 0.72^0.333·V²/(2·Cp) of the leaving arm, with "
                  "UA1 = Aw1/(1/(ho1·psi1) + t1/kw1 + 1/h), UA2 = Aw2/(n·d·H/(ho2·psi2) + t2/kw2 + 1/h), "
                  "Aw1 = F8·F9, Aw2 = F8·F10 and h = Nu·Codc/d, Nu = 0.069·Re^0.728 for S/d ≥ 2.5, else "
                  "0.092·Re^0.707. No wall temperature is written, and no output gives h: with h from these lines, "
                  "wall j's heat Q_j = UA_j·(Tg_j − Taw) puts its cooled face at Taw + Q_j/(h·Aw_j), and its hot face "
                  "at Tg1 − Q1/(ho1·psi1·Aw1) (wall 1) or Tg2 − Q2·n·d·H/(ho2·psi2·Aw2) (wall 2)." PIN_FIN_CHOKE
                  " Choked, the walls heat the air in its state at that point.")
        .Runs(CalcPinFinChannel).Areas(ArmAreaRule::TwoAreas).Expands({{1, 15}, {17, 21}})
        .TwoArms("end of area A1; its density and velocity set the loss", "end of area A2")
        .Reads(kPinFinFeatures)
        .GasViscosity(),
    Kind(171, 171, "ImpingementHole", "orifice law through Cd·A, Cd = 0.819·(L2/d)^0.045·max(M2, 0.1)^0.057; no heat")
        .Explains("The hole of 172 to 175 without heat: the air passes at its own total temperature. A plate of "
                  "equal holes is one element with A the area of all its holes: Cd does not depend on A.")
        .Runs(CalcImpingementHole).Expands({{1, 4}}).Checks(CheckImpingementDischargeBelowOne)
        .TwoArms("supply side of the hole", "jet side; its Mach number M2 sets Cd, held at 0.1 or more (an incompressible jet)")
        .Reads(kImpingementHoleFeatures)
        .OrificeLaw(),
    Kind(172, 175, "ImpingementHole", "impingement hole whose air picks up heat through the struck wall")
        .Explains("The orifice law through Cd·A with Cd = 0.819·(L2/d)^0.045·max(M2, 0.1)^0.057 of 171, M2 the jet "
                  "side's Mach number. h is that of a jet at the Reynolds number Re = |m|·d/(A·Vis), "
                  "Nu = 0.63·Re^0.7·sqrt(d/L3)·(d/L4)^0.6·exp(−1.27·sqrt(d/L3)·(L2/d)·(d/L4)^1.2), and Aw = F5. "
                  IMPINGEMENT_HEAT "A plate of equal holes is one element with A the area of all its holes, Aw the "
                  "area they cool. " IMPINGEMENT_WALL)
        .Runs(CalcImpingementHole).Expands({{1, 5}, {11, 15}}).Checks(CheckImpingementDischargeBelowOne)
        .TwoArms("supply side of the hole", "jet side; its Mach number M2 sets Cd, held at 0.1 or more (an incompressible jet)")
        .Reads(kImpingementHoleFeatures)
        .OrificeLaw().GasViscosity(),
    Kind(176, 176, "JetArrayImpingement", "orifice law through 0.8·A; no heat")
        .Explains("The array of 177 to 179 without heat: the air passes at its own total temperature.")
        .Runs(CalcJetArrayImpingement).Expands({{1, 7}})
        .TwoArms("supply side of the jets", "jet side")
        .Reads(kJetArrayFeatures)
        .OrificeLaw(),
    Kind(177, 179, "JetArrayImpingement",
         "jet array picking up heat through the struck wall; 178 inline and 179 staggered arrays lose some to "
         "the crossflow")
        .Explains("The orifice law through 0.8·A, A the area of all the jets. h is that of the array at the jet "
                  "Reynolds number Re = |m|·d/(A·Vis), Nu = 0.383·sx^−0.554·sy^−0.422·sz^0.068·Re^0.727·0.7^0.333 "
                  "(the Prandtl number 0.7 is fixed; the gas's Pr is not read), and Aw = F5·F6. The inline (178) "
                  "and staggered (179) arrays multiply Nu by the crossflow factor 1 − 0.596·sx^−0.103·sy^−0.38·"
                  "sz^0.803 (178) or 1 − 1.07·sx^−0.198·sy^−0.406·sz^0.788 (179), in which no crossflow mass flux "
                  "enters: with the same values 177 gives the largest rise and 179 the smallest (at sx = 8, "
                  "sy = 6, sz = 2 the factors are 0.58 and 0.41). The factor falls as sz grows and must stay above "
                  "0, or the air would be cooled by the hot gas: 179 at sx = 8, sy = 6 reaches 0 at sz = 3.9, 178 "
                  "at sz = 5.8. " IMPINGEMENT_HEAT IMPINGEMENT_WALL)
        .Runs(CalcJetArrayImpingement).Expands({{1, 7}, {11, 15}})
        .TwoArms("supply side of the jets", "jet side")
        .Reads(kJetArrayFeatures)
        .OrificeLaw().GasViscosity(),
    Kind(181, 185, "RectangularChannel", "p_up − p_down = f·(L/Dh)·m²/(2·ρ2·A2²), smooth rectangular channel")
        .Explains("f is the friction factor 24/Re for Re ≤ 2000, 0.079·Re^−0.25 for Re ≤ 30000, 0.046·Re^−0.2 above, "
                  "at Re = |m|·Dh/(Am·μ) (at least 10), Am = (A1 + A2)/2, μ the gas's constant Vis; ρ2 is arm 2's "
                  "density whichever way the flow runs." FRICTION_CHOKE ", or arm 2 reaches Mach 1" FRICTION_CHOKE_END)
        .Runs(CalcRectangularChannel).Areas(ArmAreaRule::TwoAreas).Expands({{1, 4}})
        .TwoArms("end of area A1", "end of area A2; its density ρ2 is used")
        .Reads(kRectangularChannelFeatures)
        .GasViscosity(),
    Kind(156, 159, "RotatingCavity",
         "p2 − p1 = ΔP of a rotating cavity with radial through-flow: forced vortex (156), linear swirl profile "
         "(157), equal pressures (158, 159)")
        .Explains("For 156 and 157, ΔP = 0.5·m²/(ρ2·(2π·a·w)²)·(1 − (a/b)²), the head of the radial through-flow, "
                  "plus for 156 the forced vortex 0.5·ρ2·(a·ω)²·K²·(1 − (a/b)²) and for 157 p2·(1 − 1/E), "
                  "ln E = (ω·b)²/(R·Ts2)·∫K(x)²·x dx from x = a/b to 1 with K linear from F3 at a/b to F6 at 1; ρ2 and "
                  "Ts2 are arm 2's. 158 and 159 have ΔP = 0.")
        .Runs(CalcRotatingCavity).Expands({{1, 2}, {4, 7}})
        .TwoArms("at the inner radius a", "at the outer radius b; its density and static temperature are used")
        .Reads(kRotatingCavityFeatures)
        .TakesSwirl("156 and 157 take the swirl ratios of their own values (F3; 157 also F6)"),
    Kind(124, 129, "TabulatedElement", "orifice law through 0.8·A")
        .Runs(CalcTabulatedElement).Expands({{1, 3}, {5, 7}})
        .TwoArms(kOneEnd, kOtherEnd)
        .Reads(kTabulatedFeatures)
        .OrificeLaw(),
    Kind(111, 112, "LossCoefficient", "Δp = K·m²/(2·ρ2·A²) through A with a given K")
        .Explains(LOSS_CHOKE("A") LOSS_NARROW_ARM " K = 0 is a link without loss: equal total pressures up to that "
                  "sonic flow.")
        .Runs(CalcLossCoefficient).Areas(ArmAreaRule::TwoAreas).Expands({{1, 2}})
        .TwoArms("end of area A0", "end of area A; its density ρ2 is used")
        .Reads(kLossCoefficientFeatures)
        .Writes(kLossCoefficientOutputs),
    Kind(113, 114, "LossCoefficient",
         "Δp = K·m²/(2·ρ2·A²) with K of a sudden contraction (113) or expansion (114) from A0 to A")
        .Explains("The contraction's K is ((−0.41468·c + 0.07014)·c − 0.25946)·c + 0.5 below the diameter ratio "
                  "c = sqrt(A/A0) = 0.8, (3.64583·c − 7.1875)·c + 3.54167 up to 1 and 0 above, and 0 where that "
                  "quadratic dips below 0 (c from 0.9714 to 1); the expansion's K is (A/A0 − 1)². " LOSS_CHOKE("A")
                      LOSS_NARROW_ARM " Between equal areas K = 0: a link without loss, equal total pressures up to "
                                      "that sonic flow.")
        .Runs(CalcLossCoefficient).Areas(ArmAreaRule::TwoAreas).Expands({{1, 1}})
        .TwoArms("end of area A0", "end of area A; its density ρ2 is used")
        .Reads(kLossCoefficientFeatures)
        .Writes(kLossCoefficientOutputs),
    Kind(121, 121, "RotatingHoleIncidence",
         "orifice law through N·A; N from the core swirl of the linked cavity, the incidence of the source jet "
         "and the pressure ratio")
        .Explains("U = r·ω is the circumferential speed of the hole. The air arrives with the core swirl K of the "
                  "linked cavity, at the swirl ratio S = K·w·(1 − 0.056·K) for K above 1, else "
                  "min(1, K·w·(1 + 0.056·K)), and N relaxes toward the target of the mode F8: 1, the fixed 0.4335; "
                  "2, the jet of the swirl source (its area A_Z and velocity V_Z) strikes the moving hole at the "
                  "incidence α = atan((V_Z − U)/(V_Z/Fr)), Fr = min(4.5, A/A_Z), and N is largest at the best angle "
                  "β = 9·Fr + 21.6 degrees and falls as α departs from it, times a factor that grows with the "
                  "pressure ratio across the hole; 3, N = 0.55·sqrt(cos i), i = atan(Wt/max(10, Va)) the incidence "
                  "on the velocity Va through the hole of the jet's circumferential velocity relative to the hole, "
                  "Wt = V_Z·cos θ_Z − U; 4, N falls linearly from 0.616 to 0.200 as the ratio of the mean "
                  "circumferential velocity relative to the hole, of the arriving air (S − 1)·U and of the jet Wt, "
                  "to the mean velocity through the hole rises from 0 to 0.75; any other mode: no target, N relaxes "
                  "toward 0. At rest the exit velocity is 0 and N is the value that small flows tend to, above 0 in "
                  "modes 1 to 4, so that a pressure difference always drives a flow; a jet at rest meets a turning "
                  "hole at α = −90°, a still one at atan(Fr). The exit state of the iteration is that of continuity "
                  "at the exit arm's static pressure, but no lower than where the hole chokes: the pressure "
                  "0.528·Pu at which its orifice law chokes, or, where it is higher, the sonic pressure of a jet "
                  "through min(1, N)·A, below which that jet would leave faster than sound; so N, and with it the "
                  "flow, holds once the hole chokes.")
        .Runs(CalcRotatingHoleIncidence).Expands({{3, 4}, {7, 7}}).Checks(CheckRotatingHoleLinks)
        .TwoArms("inlet side, at the node where the linked cavity ends with its arm 2",
                 "exit side; its static pressure is used")
        .Reads(kRotatingHoleFeatures)
        .Writes(kRotatingHoleOutputs).OrificeLaw()
        .TakesSwirl("the law takes the core swirl K of its linked cavity (that cavity's FH2) and the jet of its "
                    "swirl source (F9)"),
    Kind(122, 122, "DischargeHole",
         "orifice law through Cd·A; Cd from a table over pressure ratio and L/d with a rotation correction, or "
         "from a logarithmic correlation")
        .Explains("The kind F9 sets how Cd follows the flow, found by relaxation at the state of the hole's "
                  "contraction, x being its total-to-static pressure ratio: 1 or less, the table of a sharp-edged "
                  "hole over x from 1 to 3 and b = L/d from 0 to 2, from 0.597 (x = 1, b = 0) to 0.8 (0.8 for b "
                  "from 2 to 10, 0.75 above); for a hole that rotates (speed index F4, radius F5) divided by "
                  "sqrt(min(15, 1 + c²)), c its speed r·ω over the jet's velocity in the contraction, while the "
                  "ratio of the node pressures, upstream over downstream, is below 1.04, a division that fades "
                  "linearly to none at 1.05; choked, 0.85, once the node pressures choke it, Pd/sqrt(Td) ≤ "
                  "C0·Pu/sqrt(Tu) with C0 the table's value at the sonic ratio x = 1.893 (a sonic exit arm with "
                  "less between the nodes is the table's law at C0). "
                  "2, (0.25·ln x + 0.642)·1.042 (0.669 at x = 1, 0.849 at x = 2), and 3, 0.12·ln x + 0.859 (0.859 "
                  "and 0.942), each times the ratio of the contraction's static temperature to the exit's; choked, "
                  "at the sonic ratio x = 1.893.")
        .Runs(CalcDischargeHole).Expands({{1, 1}, {3, 5}}).Checks(CheckDischargeHoleKind)
        .TwoArms("supply side", "exit side; its static pressure and Mach number give the flow parameter")
        .Reads(kDischargeHoleFeatures)
        .Writes(kDischargeHoleOutputs).OrificeLaw(),
    Kind(123, 123, "DischargeHole", "orifice law through Cd·A with the given Cd")
        .Runs(CalcDischargeHole).Expands({{1, 1}}).Checks(CheckDischargeCoefficientBelowOne)
        .TwoArms(kOneEnd, kOtherEnd)
        .Reads(kDischargeHoleFeatures)
        .Writes(kDischargeHoleOutputs).OrificeLaw(),
    Kind(131, 136, "CorrelatedLabyrinth",
         "Martin's law m² = X·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))), X = (φ·K·A)²; φ by carry-over (odd codes) "
         "or a discharge coefficient in ln Re and c/w (even codes); Pu, Tu total pressure and temperature of the "
         "upstream arm, pd static pressure of the downstream arm at the area A; choked below the peak of the formula")
        .Explains("Re = (|m|/A)·2c/μ, capped at 20000, with Sutherland's viscosity μ at arm 2's total temperature. "
                  "The codes pair up, each pair with its seal constant K: 131 and 132 K = 1.176 and 1.0, 133 and "
                  "134 K = 1.01864 and 0.85, 135 and 136 K = 0.683 and 0.61. The odd code takes the carry-over "
                  "factor φ = ((s/c)/10)^−0.089; the even code φ = Cd·E, Cd fitted in ln Re at the clearance "
                  "ratios c/w = 0.22, 0.44 and 0.83 (extrapolated beyond them) and E the kinetic-energy factor of "
                  "FH2. The heat-transfer coefficient is h = Nu·Codc/(2c) with Nu = 0.043·(L/c)^−0.3·(s/c)^−0.2·"
                  "Re^0.8 for 131 to 134 and Nu = 0.135·(L/c)^−0.15·(s/c)^−0.55·Re^0.8 for 135 and 136. " SEAL_CHOKE
                  " A seal whose (φ·K)² is not below its whole teeth n is refused when the case is read (for the even "
                  "codes φ = Cd·E with Cd at Re = 20000), as is an even code with fewer than 2 teeth: Martin's law on "
                  "the static pressure at the seal's area then has no single solution.")
        .Runs(CalcCorrelatedLabyrinth).Expands({{1, 5}}).Checks(CheckLabyrinthThrottles)
        .TwoArms(kOneEnd, "the other end; its total temperature sets the viscosity")
        .Reads(kCorrelatedLabyrinthFeatures)
        .Writes(kCorrelatedLabyrinthOutputs),
    Kind(151, 151, "RotorStatorAnnulus",
         "forced vortex p2/p1 = exp(K²·ω²·(r2² − r1²)/(2·R·t)); the given rise on the downstream arm")
        .Explains(ROTOR_STATOR_DETAIL)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Expands({{1, 7}})
        .TwoArms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures)
        .Writes(kRotorStatorOutputs).SetsArmAreas(kAnnulusArmArea).SutherlandConductivity()
        .TakesSwirl("the law takes the gas swirl ratio K of its own values (F3)"),
    Kind(152, 152, "RotorStatorAnnulus", "forced vortex; windage of the rotor (at most 300 K) on the downstream arm")
        .Explains(ROTOR_STATOR_DETAIL)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Expands({{1, 5}, {7, 7}})
        .TwoArms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures)
        .Writes(kRotorStatorOutputs).SetsArmAreas(kAnnulusArmArea).SutherlandConductivity()
        .TakesSwirl("the law takes the gas swirl ratio K of its own values (F3)"),
    Kind(153, 153, "RotorStatorAnnulus",
         "forced vortex; heat from both walls (at most 50 K) plus windage on the downstream arm")
        .Explains(ROTOR_STATOR_DETAIL ROTOR_STATOR_WALL_HEAT)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Expands({{1, 5}, {7, 9}})
        .TwoArms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures)
        .Writes(kRotorStatorOutputs).SetsArmAreas(kAnnulusArmArea).SutherlandConductivity()
        .TakesSwirl("the law takes the gas swirl ratio K of its own values (F3)"),
    Kind(154, 154, "RotorStatorAnnulus", "forced vortex; isentropic temperature change T2·(1 − (ps1/ps2)^((γ−1)/γ))")
        .Explains(ROTOR_STATOR_DETAIL)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Expands({{1, 5}, {7, 7}})
        .TwoArms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures)
        .Writes(kRotorStatorOutputs).SetsArmAreas(kAnnulusArmArea).SutherlandConductivity()
        .TakesSwirl("the law takes the gas swirl ratio K of its own values (F3)"),
    Kind(162, 162, "DiskWindage", "equal pressures; a given temperature ratio, rise or power on the downstream arm")
        .Explains("The ratio gives the rise (ratio − 1)·T1, T1 arm 1's total temperature; a power P gives "
                  "1000·P/(|m|·Cp'), Cp' = γ·R/(γ − 1), with no cap while gas flows; without flow a positive power "
                  "gives 500 K, the cap of the family's other powers.")
        .Runs(CalcDiskWindage).Expands({{1, 3}})
        .TwoArms(kOneEnd, kOtherEnd).Reads(kTemperatureRatioWindageFeatures),
    Kind(163, 163, "DiskWindage", "equal pressures, no temperature change")
        .Runs(CalcDiskWindage).Expands().TwoArms(kOneEnd, kOtherEnd).Reads(kLinkFeatures),
    Kind(164, 164, "DiskWindage",
         "equal pressures; free-disk windage P = 0.2455·ρ·ω³·r⁵·(log10 Re)^−2.58, rise P/(|m|·Cp') at most 500 K")
        .Runs(CalcDiskWindage).Expands({{1, 2}, {4, 4}})
        .TwoArms(kOneEnd, kOtherEnd).Reads(kFreeDiskFeatures),
    Kind(165, 165, "DiskWindage", "equal pressures, no temperature change")
        .Runs(CalcDiskWindage).Expands().Areas(ArmAreaRule::None).TwoArms(kOneEnd, kOtherEnd),
    Kind(166, 166, "DiskWindage",
         "equal pressures; rotating-cylinder windage P = π·cf·L·ρ·ω³·r⁴, rise at most 500 K")
        .Runs(CalcDiskWindage).Areas(ArmAreaRule::None).Expands({{1, 2}, {4, 4}})
        .TwoArms(kOneEnd, kOtherEnd).Reads(kCylinderFeatures),
    Kind(167, 167, "DiskWindage", "equal pressures, no temperature change")
        .Runs(CalcDiskWindage).Expands().Areas(ArmAreaRule::None).TwoArms(kOneEnd, kOtherEnd),
    Kind(168, 168, "DiskWindage",
         "equal pressures; windage of a disk with a hub cylinder, its gas density from a linked component, "
         "rise at most 500 K")
        .Runs(CalcDiskWindage).Areas(ArmAreaRule::None).Expands({{1, 5}}).Checks(CheckDiskWindageLink)
        .TwoArms(kOneEnd, kOtherEnd).Reads(kHubDiskFeatures),
    Kind(140, 140, "RotatingOrifice", "orifice law through Cd·A; the rotation enters only the outputs")
        .Runs(CalcRotatingOrifice).Expands({{1, 4}}).Checks(CheckDischargeCoefficientBelowOne)
        .TwoArms("one end, whose density and viscosity give the outputs; the flow may run either way", kOtherEnd)
        .Reads(kRotatingOrificeFeatures)
        .Writes(kRotatingOrificeOutputs).OrificeLaw(),
    Kind(141, 145, "SwirlFedCavity",
         "p1 − p2 = ps1·(T1/Ts1)^(γ/(γ−1)) − pc·(T2/Ts2)^(γ/(γ−1)), T2 = T1 + (0.5 − Kb)·U²/Cp with the flow "
         "from arm 1, Kb = (a/b)²·Kin; core swirl K = Kb (141), from a moment balance (142) or none (143 to 145)")
        .Explains("ps1, Ts1 and Ts2 are the arms' static pressure and temperatures. pc = ps1 − (|m1|·h − mZ·va)/A is the "
                  "static pressure behind the inlet, from the axial momentum of the jet of the swirl source (its flow "
                  "mZ, axial velocity va) against the flow through the rotating hole (121) fed by the same source (its "
                  "arm-1 velocity h); pc = ps1 when A is 0 or there is no source. Each total is formed with its arm's "
                  "own total and static temperature. The rise applies only with the flow from arm 1 to arm 2, and "
                  "enters through the total temperature it gives arm 2; with the flow from arm 2 the gas comes from "
                  "the core and takes no rise, so that the relation is continuous through zero flow. The "
                  "entering swirl Kin is the mass-weighted mean over what is delivered into the feed node; 143 "
                  "also subtracts what the other components there draw, but only while it draws from the node "
                  "itself. Kb = (a/b)²·Kin is the swirl ratio that the entering swirl keeps at the outer radius b "
                  "when it moves out from a as a free vortex; every code takes it for the rise. The core swirl K "
                  "that the rotating hole reads is Kb for 141; for 142 it solves the moment balance K = Kb − "
                  "Km^1.8·M·π/λ + σ·|1 − Km|^1.8·M·π/λ with Km = (Kin + K)/2, σ = 1 below Km = 1 and −1 from it, "
                  "M the moment coefficient of F7 and λ = max(0.01, Cw/Re^0.8), Cw = |m1|/(b·μ), Re = ω·ρ·b²/μ "
                  "of the core's static state (Sutherland's μ), by a relaxed fixed point from K = 0.01 held at "
                  "1e-4 or more; 143 to 145 write no core swirl.")
        .Runs(CalcSwirlFedCavity).Expands({{1, 7}})
        .TwoArms("feed node, into which the swirl source delivers; the rise applies when the flow enters here",
              "core of the cavity, where a rotating hole takes its core swirl (141, 142)")
        .Reads(kSwirlFedCavityFeatures)
        .Writes(kSwirlFedCavityOutputs)
        .TakesSwirl("the law takes the swirl of the entering flow from the jet of its swirl source (F9), which "
                    "also reaches it through a dump (201) that names the source, and counts every other delivery "
                    "into its feed node at 0.25·U"),
    Kind(13, 13, "Orifice", "compressible orifice law through Cd·A, choked below the critical pressure ratio")
        .Explains("The orifice law of the top of this page through X = Cd·A, with Pu, Tu the total pressure and "
                  "temperature of the upstream arm and pd the static pressure of the downstream arm: for flow from arm "
                  "1 to arm 2, Pu = TP1, Tu = TT1 and pd = SP2 of the results. It is choked, m = K*·Cd·A·TP1/sqrt(TT1), "
                  "when SP2 ≤ 0.528·TP1, and shows MA2 = 1 once TP2/TP1 ≤ Cd (at equal temperatures); otherwise "
                  "m = Cd·A·TP1·sqrt(7/(R·TT1)·(pr^(10/7) − pr^(12/7))), pr = SP2/TP1 (γ 1.4). The textbook law on "
                  "the node pressures TP2/TP1 gives less flow.")
        .Runs(CalcOrifice).ReadsAsGiven().Checks(CheckDischargeCoefficientBelowOne)
        .TwoArms(kOneEnd, kOtherEnd).Reads(kOrificeFeatures)
        .OrificeLaw(),
    Kind(14, 14, "Labyrinth", "Martin's law m² = (φ·A)²·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))) with a carry-over factor φ; Pu, Tu total "
         "pressure and temperature of the upstream arm, pd static pressure of the downstream arm at the area A")
        .Explains("For flow from arm 1 to arm 2, Pu = TP1, Tu = TT1 and pd = SP2 of the results. " SEAL_CHOKE
                  " A seal whose φ² is not below n is refused when the case is read: with pd taken at the seal's own "
                  "area the law then has no single solution (at a small pressure difference m²·(1 − φ²/n) = "
                  "2·ρ·φ²·A²·Δp/n). A single throttle of kind 0 is such a seal, and so is one of kind 1 or 2 with a "
                  "pitch below 62 or 5.75 clearances; a single throttle is an orifice (type 13).")
        .Runs(CalcLabyrinth).ReadsAsGiven().Checks(CheckLabyrinthThrottles)
        .TwoArms(kOneEnd, kOtherEnd).Reads(kLabyrinthFeatures),
    Kind(15, 15, "ForcedVortex", "p2/p1 = exp(K²·ω²·(r2² − r1²)/(2·R·t)) of a gas swirling at K times the rotor speed")
        .Explains("p1, p2 are the node total pressures; t = (T1 + T2)/2 − (K·ω·rm)²/(2·Cp), rm = (r1 + r2)/2, is "
                  "the static temperature of the swirling gas.")
        .Runs(CalcForcedVortex).ReadsAsGiven().TwoArms("at radius r1", "at radius r2").Reads(kForcedVortexFeatures)
        .TakesSwirl("the law takes the gas swirl ratio K of its own values (F3)"),
    Kind(16, 16, "AreaChange",
         "the upstream static pressure is carried across the area change; the downstream total pressure follows "
         "from its Mach number")
        .Explains("Q = |m|·sqrt(Tt)/(K*·A·ps) on the upstream arm's static pressure gives its Mach number M, and "
                  "the upstream Mach number M/c (1 for Q above 1.89) gives the static pressure carried across, "
                  "psc = Pu·(ps/pt)(M/c); the downstream Mach number follows from Q on psc. In a gas the element "
                  "chokes where M/c reaches 1, at M = min(c, 1): it then carries F·K*·A·Pu/sqrt(Tu), "
                  "F = M·(1.2/(1 + 0.2·M²))³ at that M (γ 1.4; the sonic flow of A for c ≥ 1), once the downstream "
                  "arm's static pressure is at most Pu·(ps/pt)(min(1, 1/c)), its value there (0.528·Pu for c ≤ 1).")
        .Runs(CalcAreaChange).ReadsAsGiven().TwoArms(kOneEnd, kOtherEnd).Reads(kAreaChangeFeatures),
    Kind(17, 17, "FixedRatioLink", "equal pressures; the outflow is the inflow divided by 1.2")
        .Runs(CalcFixedRatioLink).ReadsAsGiven().TwoArms(kOneEnd, kOtherEnd).Reads(kLinkFeatures),
    Kind(18, 18, "RotorTemperatureRise",
         "equal pressures; the downstream arm takes the upstream total temperature plus (ω·r)²/(2·Cp), whichever way "
         "the flow runs")
        .Explains("The gas passes between the stationary and the rotating frame at the radius r: gas at rest in the "
                  "frame it leaves moves at ω·r in the frame it enters, so its total temperature there is higher by "
                  "(ω·r)²/(2·Cp) in either direction. With the flow from arm 1 (or none) TT2 = TT1 + (ω·r)²/(2·Cp); "
                  "with the flow from arm 2 TT1 = TT2 + (ω·r)²/(2·Cp).")
        .Runs(CalcRotorTemperatureRise).ReadsAsGiven()
        .TwoArms(kOneEnd, kOtherEnd)
        .Reads(kRotorTemperatureRiseFeatures),
    Kind(19, 19, "ZeroLossLink", "equal total pressures")
        .Runs(CalcZeroLossLink).ReadsAsGiven().TwoArms(kOneEnd, kOtherEnd).Reads(kLinkFeatures),
    Kind(20, 20, "IncompressibleLoss", "as 11; the swirl is not carried across")
        .Explains(LOSS_CHOKE("A") " K = 0 is a link without loss: equal total pressures up to the sonic flow of A.")
        .Runs(CalcIncompressibleLossWithoutSwirl).ReadsAsGiven()
        .TwoArms(kOneEnd, "the other end; its density ρ2 is used")
        .Reads(kIncompressibleLossFeatures)
        .HandlesSwirl(SwirlRule::NotCarried),
    Kind(21, 21, "VariableAreaLoss",
         "the loss of 11 with the arm-1 area solved, so that the element carries its specified mass flow (MF)")
        .Explains(LOSS_CHOKE("A") " A is the solved area.")
        .Runs(CalcVariableAreaLoss).ReadsAsGiven().SolvesArea()
        .TwoArms("the end whose area is solved", "the other end; its density ρ2 is used")
        .Reads(kVariableAreaLossFeatures),
    Kind(201, 201, "Dump", "the upstream dynamic head is lost: p_down = ps_up (a head above 1.5e6 Pa is dropped)")
        .Explains("In a gas the dump chokes once the downstream total pressure is at most 0.528 times the upstream "
                  "one: it then carries the sonic flow of its upstream arm, K*·A·Pu/sqrt(Tu), A that arm's area "
                  "(0.001 m² for an arm without area, as its static state takes it).")
        .Runs(CalcDump).ReadsAsGiven().TwoArms(kOneEnd, kOtherEnd).Reads(kDumpFeatures)
        .TakesSwirl("the dump passes the jet of its swirl source (F9) on to a swirl-fed cavity (141 to 145) that "
                    "it feeds"),
    Kind(1, 1, "TotalPressureInlet", "the node total pressure is P; a sonic arm carries at most K*·A·P/sqrt(T)")
        .Explains("When the rest of the network stands above P, the flow runs out through the inlet (a negative mass "
                  "flow): the inlet takes the gas out and still holds its node at total pressure P, and the gas leaves at "
                  "the node's temperature (T applies only to gas that enters). Once the arm is sonic (M1 = 1) its "
                  "flow is held at K*·A·P/sqrt(T1), in either direction, T1 the arm's total temperature.")
        .Runs(CalcBoundary).ReadsAsGiven().Prescribes(BoundaryKind::TotalPressureInlet)
        .OneArm("the network node it feeds").Reads(kBoundaryFeatures)
        .HandlesSwirl(SwirlRule::Prescribed),
    Kind(2, 2, "StaticPressureOutlet",
         "outflow: the node total pressure is the total of ps at the arm's Mach number, or the choked flow; "
         "inflow: the node total pressure is ps")
        .Explains("While gas leaves, the node total pressure is ps·(1 + (γ−1)/2·M1²)^(γ/(γ−1)) at the arm's Mach "
                  "number M1, the arm's static pressure is ps and the gas leaves at the node's temperature. The "
                  "outlet chokes when its flow reaches K*·A·p/sqrt(T) of its arm area at the node's total pressure p "
                  "(its static pressure not below ps): it then carries that flow, shows M1 = 1 and prints `Component "
                  "<name> Choked` in every such iteration. Without an area (F2 left out or 0) the choked flow is 0: "
                  "the outlet chokes at zero flow, and the run swings between two states or stops at a state that "
                  "is not finite; it does not converge. Flow into the network enters at total pressure ps and temperature T.")
        .Runs(CalcBoundary).ReadsAsGiven().Prescribes(BoundaryKind::StaticPressureOutlet)
        .OneArm("the network node it drains").Reads(kBoundaryFeatures)
        .HandlesSwirl(SwirlRule::Prescribed),
    Kind(3, 3, "MassFlowBoundary", "the arm carries the mass flow m into the network")
        .Runs(CalcBoundary).ReadsAsGiven().Prescribes(BoundaryKind::MassFlowBoundary)
        .OneArm("the network node it feeds or draws from").Reads(kBoundaryFeatures)
        .HandlesSwirl(SwirlRule::Prescribed),
    Kind(4, 4, "IncompressibleStaticPressureBoundary", "the node total pressure is ps + 0.5·ρ·V² of the arm")
        .Runs(CalcIncompressibleStaticPressureBoundary).ReadsAsGiven()
        .Prescribes(BoundaryKind::IncompressibleStaticPressureBoundary)
        .OneArm("the network node it feeds or drains").Reads(kBoundaryFeatures),
};

#undef PIN_FIN_LOSS
#undef DUCT_LOSS
#undef LOSS_CHOKE
#undef LOSS_NARROW_ARM
#undef DUCT_SMOOTH_FRICTION
#undef DUCT_ROUGH_FRICTION
#undef DUCT_ROTATION
#undef DUCT_HEAT
#undef DUCT_SMOOTH_HEAT
#undef DUCT_ROUGH_HEAT
#undef DUCT_OUTPUTS
#undef ROTOR_STATOR_DETAIL
#undef ROTOR_STATOR_WALL_HEAT
#undef DUCT_WALL
#undef IMPINGEMENT_HEAT
#undef IMPINGEMENT_WALL
#undef SEAL_CHOKE

// Row count taken from the array's size, so adding a chain needs no other change.
constexpr int kNumKinds = static_cast<int>(sizeof kKindRows / sizeof kKindRows[0]);

// Stops at the first row that fails; evaluated at compile time by the static_assert below.
constexpr bool EveryRowStatesItsArmsAndSimplifiedInput() {
  for (const Kind& kind : kKindRows)
    if (!kind.StatesArmsAndSimplifiedInput()) return false;
  return true;
}
static_assert(EveryRowStatesItsArmsAndSimplifiedInput(),
              "every row states its arms (OneArm, TwoArms) and its simplified input (Expands, ReadsAsGiven)");

// An array cannot be returned from a function, so the rows are wrapped in a struct that
// MakeKindTable can build and return by value in constant evaluation.
struct KindTable {
  ElementKindRow Rows[kNumKinds];
};

constexpr KindTable MakeKindTable() {
  KindTable table{};
  // Every Kind is resolved to its final row here, defaults and shape included, once and at compile
  // time.
  for (int r = 0; r < kNumKinds; ++r) table.Rows[r] = kKindRows[r].Row();
  return table;
}

constexpr KindTable kTable = MakeKindTable();
// Points into kTable, which has static storage, so pointers to its rows stay valid for the whole
// program.
constexpr const ElementKindRow* kKinds = kTable.Rows;
// Upper bound of the code index. Every First..Last range must lie within 0..255, because
// MakeCodeIndex writes one slot per code and a write past the array cannot be evaluated as a
// constant.
constexpr int kHighestCode = 255;

// Row of every type code 0..255, -1 for none.
struct CodeIndex {
  // short is enough for a row number; the zero fill of = {} would map every code to row 0, which
  // is why MakeCodeIndex first sets every slot to -1.
  short Row[kHighestCode + 1] = {};
};

constexpr CodeIndex MakeCodeIndex() {
  CodeIndex index;
  for (int code = 0; code <= kHighestCode; ++code) index.Row[code] = -1;
  // If two ranges shared a code, the later row would take it here; RowsAreDisjoint is asserted so
  // that this never happens.
  for (int r = 0; r < kNumKinds; ++r)
    for (int code = kKinds[r].First; code <= kKinds[r].Last; ++code) index.Row[code] = static_cast<short>(r);
  return index;
}

constexpr bool RowsAreDisjoint() {
  for (int r = 0; r < kNumKinds; ++r)
    for (int s = r + 1; s < kNumKinds; ++s)
      if (kKinds[r].First <= kKinds[s].Last && kKinds[s].First <= kKinds[r].Last) return false;
  return true;
}
static_assert(RowsAreDisjoint(), "two element kinds share a type code");

// Built once at compile time, so looking up a code costs one array access.
constexpr CodeIndex kCodeIndex = MakeCodeIndex();

}  // namespace

// All rows in table order, as a range of begin and end pointers into the constant table.
ElementKindRowList ElementKindTable() { return {kKinds, kKinds + kNumKinds}; }

// Worked: type 173 finds the row of 172..175; type 12 lies in range but has no row, so its slot
// holds -1 and the result is nullptr, as it is for -1 or 300.
const ElementKindRow* KindOfType(int type) {
  if (type < 0 || type > kHighestCode) return nullptr;
  const int row = kCodeIndex.Row[type];
  return row < 0 ? nullptr : &kKinds[row];
}

// An empty code set means the output is written for every code of its row; otherwise only for the
// codes listed. Example: the Cd output of kDischargeHoleOutputs applies to both 122 and 123.
bool WritesOutput(const OutputDoc& o, int code) { return o.Codes.Empty() || o.Codes.Has(code); }

// Linear scan of the row's outputs; true when an entry at that FH position applies to the code.
// Example: a 131 seal has no entry at position 0, and position 1 is limited to kEvenSeals, so only
// position 2 answers true for it.
bool WritesOutputAt(const ElementKindRow& kind, int position, int code) {
  for (int i = 0; i < kind.NumOutputs; ++i)
    if (kind.Outputs[i].Position == position && WritesOutput(kind.Outputs[i], code)) return true;
  return false;
}

// A code without a row still gets an arm count from its value: type 12 counts as two-armed and
// type 7 as one-armed, matching the table, where every boundary code lies at or below 10.
int ElementArms(int type) {
  if (const ElementKindRow* kind = KindOfType(type)) return kind->NumArms;
  return type > 10 ? 2 : 1;
}

// False for a code without a row, so such an entry is handled as read as given.
bool ExpandsSimplifiedInput(int type) {
  const ElementKindRow* kind = KindOfType(type);
  return kind && kind->Layout.Expands;
}

BoundaryKind BoundaryKindOf(int type) {
  const ElementKindRow* kind = KindOfType(type);
  return kind ? kind->Boundary : BoundaryKind::None;
}

// True only for codes whose row calls Prescribes with a kind other than None, which in this table
// are 1 to 4.
bool IsBoundaryType(int type) { return BoundaryKindOf(type) != BoundaryKind::None; }

const RowShape& ShapeOf(int type) {
  // Returned by reference, so it needs static storage; it is a default-constructed RowShape, the
  // same starting point the shape builders use.
  static constexpr RowShape kNoRows;
  const ElementKindRow* kind = KindOfType(type);
  return kind ? kind->Shape : kNoRows;
}

// Returns the first coefficient index whose column the shape does not place but whose value is not
// zero, or -1. The test !(x == 0.0) also catches NaN, which compares unequal to 0.0. The arm-area
// column is not checked. Example: a mass-flow boundary places only ArmFlow1, so a nonzero
// coefficient on Node1Pressure is returned.
int CoefficientOutsideShape(const Component& c) {
  const RowShape& shape = ShapeOf(c.Type);
  for (int row = 0; row < shape.NumRows; ++row)
    for (ShapeColumn column : {ShapeColumn::Node1Pressure, ShapeColumn::Node2Pressure, ShapeColumn::ArmFlow1,
                               ShapeColumn::ArmFlow2}) {
      // CoefficientOf maps a row and column to its slot in df; the same slot numbering is used
      // whether or not the column is placed.
      const int k = CoefficientOf(row, column);
      if (!shape.Places(row, column) && !(c.df[static_cast<std::size_t>(k)] == 0.0)) return k;
    }
  return -1;
}

// Fills the arm areas from the feature values by the row's area rule; a code without a row, and
// the rule None, leave the component as it is.
void SetArmAreas(Component& c, std::size_t givenValues) {
  const ElementKindRow* kind = KindOfType(c.Type);
  if (!kind) return;
  // A reference, so the Annulus case below writes F0 back into the component itself.
  std::array<double, kMaxFeatures>& F = c.Feature;
  switch (kind->Areas) {
    case ArmAreaRule::None: break;
    // Only arm 1 is set, and only when a third value was given, since position 2 holds the area in
    // kBoundaryFeatures; an inlet given only P and T keeps its current A[0].
    case ArmAreaRule::BoundaryArea:
      if (givenValues > 2) c.A[0] = F[2];
      break;
    // One area for both arms, from F0.
    case ArmAreaRule::OneArea:
      c.A[0] = F[0];
      c.A[1] = F[0];
      break;
    // Arm 1 from F0 and arm 2 from F1, matching the A0/A1 and A1/A2 pairs of the duct, pin-fin,
    // channel and loss-coefficient arrays.
    case ArmAreaRule::TwoAreas:
      c.A[0] = F[0];
      c.A[1] = F[1];
      break;
    // Worked: r1 = 0.1 m and r2 = 0.2 m give π·|0.04 − 0.01| ≈ 0.0942 m². fabs makes the order of
    // the radii irrelevant, and the result replaces F0 as well as both arm areas, so a given F0
    // never reaches the model.
    case ArmAreaRule::Annulus: {
      const double area = kPi * std::fabs(F[2] * F[2] - F[1] * F[1]);
      F[0] = area;
      c.A[0] = area;
      c.A[1] = area;
      break;
    }
  }
}
