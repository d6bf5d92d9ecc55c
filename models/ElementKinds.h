// The element kinds: the one place that says what a type code is. The dispatch, the reading of an
// entry (arms, arm areas, simplified input), the row shapes of the main system, the boundary rules
// of the solver, the checks after reading, the codes that a law tells apart within its family and
// the element reference docs/elements.md all read the table. A row names the model that the
// dispatch calls as a function pointer, so this header needs none of the laws (models/Models.h):
// the readers use it and see the records and the kinds only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "records/Records.h"

// What a model that reads other components reads of them during an equation pass (models/Models.h).
class EquationPass;

// ---------------------------------------------------------------------------------------------
// ElementTable.cpp: the table of element kinds and the rules read from it.
// ---------------------------------------------------------------------------------------------

// How the arm areas A of a two-armed element follow from its parameters when it is read; a
// one-armed boundary takes A[0] = F[2] when its entry gives a third value.
enum class ArmAreaRule {
  None,          // both arms 0
  BoundaryArea,  // one arm: F[2] when given
  OneArea,       // both arms F[0]
  TwoAreas,      // A[0] = F[0], A[1] = F[1]
  Annulus,       // both arms π·|F[2]² − F[1]²| (radii in m), which also replaces F[0]
};

// What a one-armed boundary prescribes; None for the two-armed elements.
enum class BoundaryKind {
  None,
  TotalPressureInlet,                    // node total pressure F[0]
  StaticPressureOutlet,                  // static pressure F[0] behind the outlet; may choke
  MassFlowBoundary,                      // mass flow F[0] into the network
  IncompressibleStaticPressureBoundary,  // static pressure F[0] plus the dynamic head
};

// The positions of the expanded parameter list that a simplified entry supplies: its first value
// goes to position 0, the next values to the ranges in order, its two closing values after the
// last range; every other position takes "0.0".
struct PositionRange {
  int First = 0;
  int Last = 0;
};
struct SimplifiedLayout {
  bool Expands = false;  // a simplified entry of this kind is expanded at all
  int NumRanges = 0;
  PositionRange Ranges[3] = {};
};

// A set of type codes (0 to 255).
struct CodeSet {
  unsigned long long Bits[4] = {0, 0, 0, 0};
  constexpr bool Has(int code) const { return code >= 0 && code < 256 && ((Bits[code / 64] >> (code % 64)) & 1u); }
  constexpr bool Empty() const { return (Bits[0] | Bits[1] | Bits[2] | Bits[3]) == 0; }
  // The codes of this set that are not in `other`.
  constexpr CodeSet Without(const CodeSet& other) const {
    CodeSet s;
    for (int i = 0; i < 4; ++i) s.Bits[i] = Bits[i] & ~other.Bits[i];
    return s;
  }
};

constexpr CodeSet CodesOf(std::initializer_list<int> codes) {
  CodeSet s;
  for (int code : codes) s.Bits[code / 64] |= 1ull << (code % 64);
  return s;
}

constexpr CodeSet CodeRange(int first, int last) {
  CodeSet s;
  for (int code = first; code <= last; ++code) s.Bits[code / 64] |= 1ull << (code % 64);
  return s;
}

// The codes that a law tells apart within its family. The law reads these sets, and the table
// names the same sets where a parameter or an output belongs to some codes of a kind only, so
// that each fact is written once (tests/models/ElementTableTest.cpp holds every set to its family).
// Ducts (101 to 109).
inline constexpr CodeSet kRoughDucts = CodesOf({102, 105, 108});        // rib-roughened walls
inline constexpr CodeSet kRotatingDucts = CodeRange(102, 109);          // rotating between two radii
inline constexpr CodeSet kHeatTransferDucts = CodeRange(104, 108);      // form a heat-transfer coefficient
inline constexpr CodeSet kWallOneDucts = CodesOf({104, 105, 107, 108});  // heated through wall 1
inline constexpr CodeSet kWallTwoDucts = CodesOf({107, 108});            // and through wall 2
// Loss coefficients (111 to 114): a given K, or K of a sudden contraction or expansion.
inline constexpr CodeSet kGivenLossCoefficients = CodesOf({111, 112});
inline constexpr CodeSet kSuddenContractions = CodesOf({113});
inline constexpr CodeSet kSuddenExpansions = CodesOf({114});
// Rotating holes fed by a swirling stream (121).
inline constexpr CodeSet kRotatingHoles = CodesOf({121});
// Discharge holes (122, 123): Cd from a table or a correlation, or the given Cd.
inline constexpr CodeSet kCorrelatedDischargeHoles = CodesOf({122});
inline constexpr CodeSet kGivenDischargeHoles = CodesOf({123});
// Tabulated elements (124 to 129): the characteristic table that each code's selector reads.
inline constexpr CodeSet kCharacteristicTableA = CodesOf({124, 126, 128});
inline constexpr CodeSet kCharacteristicTableB = CodesOf({125});
inline constexpr CodeSet kCharacteristicTableC = CodesOf({127});
inline constexpr CodeSet kCharacteristicTableD = CodesOf({129});
// Correlated labyrinths (131 to 136): the odd code of each pair has the carry-over factor, the even
// code a discharge coefficient; each pair has its own seal constant, the third also its own
// heat-transfer correlation.
inline constexpr CodeSet kEvenSeals = CodesOf({132, 134, 136});
inline constexpr CodeSet kFirstSealPair = CodesOf({131, 132});
inline constexpr CodeSet kSecondSealPair = CodesOf({133, 134});
inline constexpr CodeSet kThirdSealPair = CodesOf({135, 136});
// Swirl-fed cavities (141 to 145): those with a core swirl (141 by the free vortex from the
// entering swirl, 142 by a moment balance), and the one that also counts the other draws from its
// feed node (143).
inline constexpr CodeSet kSwirlFedCavities = CodeRange(141, 145);
inline constexpr CodeSet kCoreSwirlCavities = CodesOf({141, 142});
inline constexpr CodeSet kFreeVortexCores = CodesOf({141});
inline constexpr CodeSet kMomentBalanceCores = CodesOf({142});
inline constexpr CodeSet kDrawCountingCavities = CodesOf({143});
// Rotor-stator annuli (151 to 154): the temperature change on the downstream arm is given (151),
// the rotor's windage (152), the heat of both walls and windage (153) or isentropic (154).
inline constexpr CodeSet kRotorStatorAnnuli = CodeRange(151, 154);
inline constexpr CodeSet kGivenRiseAnnuli = CodesOf({151});
inline constexpr CodeSet kWindageAnnuli = CodesOf({152});
inline constexpr CodeSet kWallHeatAnnuli = CodesOf({153});
// Rotating cavities with radial through-flow (156 to 159): a forced vortex (156) or a linear swirl
// profile (157) add to the through-flow head; 158 and 159 have equal pressures.
inline constexpr CodeSet kVortexCavities = CodesOf({156, 157});
inline constexpr CodeSet kForcedVortexCavities = CodesOf({156});
inline constexpr CodeSet kLinearSwirlCavities = CodesOf({157});
// Disk windage (162 to 168): a given temperature ratio, rise or power (162), the power of a free
// disk (164), of a rotating cylinder (166) and of a disk with a hub cylinder whose gas density a
// linked component gives (168).
inline constexpr CodeSet kTemperatureRatioWindage = CodesOf({162});
inline constexpr CodeSet kFreeDiskWindage = CodesOf({164});
inline constexpr CodeSet kCylinderWindage = CodesOf({166});
inline constexpr CodeSet kHubDiskWindage = CodesOf({168});
// Impingement (171 to 179): holes and jet arrays that pick up heat through the struck wall, and the
// arrays whose heat transfer the crossflow of an inline or staggered array degrades.
inline constexpr CodeSet kHeatedHoles = CodeRange(172, 175);
inline constexpr CodeSet kHeatedArrays = CodeRange(177, 179);
inline constexpr CodeSet kInlineJetArrays = CodesOf({178});
inline constexpr CodeSet kStaggeredJetArrays = CodesOf({179});
// Pin-fin channels heated through two walls (188, 189).
inline constexpr CodeSet kHeatedPinFins = CodesOf({188, 189});
// Dumps (201), which pass the jet of their swirl source on to a swirl-fed cavity.
inline constexpr CodeSet kSwirlPassingDumps = CodesOf({201});

// The kinds whose relation ties only the pressures of their two nodes, p2 − p1 = ΔP or p1 = p2,
// its row holding no coefficient of their own flow (the vortex, area change, links and rotor rise
// 15 to 19, the swirl-fed cavities, the annuli and rotating cavities, disk windage and the dump; a
// ΔP that holds the flow, as the through-flow head of 156 and 157 does, takes it from the last
// iteration). The rest of the network decides their flow through the node balances, so a path of
// them between two held pressures leaves it undecided.
inline constexpr CodeSet kPressureOnlyElements = CodesOf({15,  16,  17,  18,  19,  141, 142, 143, 144,
                                                           145, 151, 152, 153, 154, 156, 157, 158, 159,
                                                           162, 163, 164, 165, 166, 167, 168, 201});

// The two-armed codes whose laws hold for a liquid, in an incompressible case (IncompressibleSteady):
// an incompressible case forms of an arm only its velocity |m|/(ρ·A) at the density Den, so these
// laws take the total pressures and temperatures, the flows, the density Den and the gas's own
// Vis and Cp, and no static pressure or temperature, Mach number, arm viscosity or relation of the
// perfect gas (its γ and R): the losses (11, 20, 21, 111 to 114), the links (17, 19), the rotor
// temperature rise (18), the rotating cavities of a forced vortex in Den and of equal pressures
// (156, 158, 159), the windage elements that add nothing (163, 165, 167) and the rectangular
// channels (181 to 185). An incompressible case with any other two-armed code is refused when it
// is read.
inline constexpr CodeSet kIncompressibleLaws =
    CodesOf({11, 17, 18, 19, 20, 21, 111, 112, 113, 114, 156, 158, 159, 163, 165, 167, 181, 182, 183, 184, 185});

// The shape of a component's rows in the main system df·Δx = f (the equation layout of
// models/Models.h): row 0 is the element's own relation, f[0] with df[0] to df[3] and, where its
// arm-1 area is an unknown, df[8]; row 1, continuity of a two-armed element, f[1] with df[4] to
// df[7]. Coefficient j of row k, df[4·k + j], stands in the column named here.
enum class ShapeColumn : unsigned {
  Node1Pressure = 0,  // total pressure of arm 1's node
  Node2Pressure = 1,  // total pressure of arm 2's node
  ArmFlow1 = 2,       // the component's own arm-1 mass flow
  ArmFlow2 = 3,       // its own arm-2 mass flow
  ArmArea = 4,        // its arm-1 area, df[8] of row 0, where that area is an unknown
};
constexpr int kAreaCoefficient = 8;
constexpr int CoefficientOf(int row, ShapeColumn column) {
  return column == ShapeColumn::ArmArea ? kAreaCoefficient : 4 * row + static_cast<int>(column);
}

// Which coefficients of its rows a kind places in the main system; every other coefficient of
// those rows must be zero (CoefficientOutsideShape). The assembly places a row's coefficients in
// column order: the own arm flows, the node pressures by ascending node id, the area.
struct RowShape {
  int NumRows = 0;
  unsigned Placed[2] = {0u, 0u};  // bit j: the coefficient in ShapeColumn j is placed
  constexpr bool Places(int row, ShapeColumn column) const {
    return row >= 0 && row < NumRows && ((Placed[row] >> static_cast<unsigned>(column)) & 1u) != 0;
  }
  // The entries its rows place for a component whose arm-1 area is an unknown or not.
  constexpr int Entries(bool areaUnknown) const {
    int n = 0;
    for (int row = 0; row < NumRows; ++row)
      for (unsigned j = 0; j <= static_cast<unsigned>(ShapeColumn::ArmArea); ++j) n += (Placed[row] >> j) & 1u;
    return Places(0, ShapeColumn::ArmArea) && !areaUnknown ? n - 1 : n;
  }
};

// One parameter of an element kind, Feature[Position]. Every position that an entry does not
// give is 0; a required value must not be left at 0 (the element then carries no flow or writes
// an equation that is not finite).
struct FeatureDoc {
  int Position = 0;
  const char* Name = "";
  const char* Unit = "";     // "-" for a number without unit
  const char* Meaning = "";
  bool Required = false;
  CodeSet Codes;             // the codes of the kind that read it; empty: every code
};

// One model output of an element kind, FH[Position] (0 to 3), which the results table prints as
// FH1 to FH4. A position that no output of the kind names for a code is 0 in every run.
struct OutputDoc {
  int Position = 0;
  const char* Name = "";
  const char* Unit = "";       // "-" for a number without unit
  const char* Meaning = "";
  CodeSet Codes;               // the codes of the kind that write it; empty: every code
  const char* NotFinite = "";  // when it prints inf or nan in a valid case; empty: never
};

// What an element does with the node swirl (solved when SolveSwirl is set): the swirl of a node
// is the mean, weighted by mass flow, of the swirl of the arms that deliver gas into it.
enum class SwirlRule {
  Carried,     // the arm downstream takes the swirl of the upstream arm
  NotCarried,  // the arm downstream keeps the swirl it was started with (0)
  Prescribed,  // a boundary: gas that enters the network through it has the swirl F[3]
  Unset,       // a boundary that sets none: gas that enters through it keeps the start swirl 0
};

// One element kind: a type code or a range of codes with the same model, arms and layout.
struct ElementKindRow {
  int First = 0;
  int Last = 0;
  const char* Family = "";  // the element kind's name
  const char* Law = "";     // what the element imposes, in one line
  const char* Detail = "";  // the law's states, properties and limits for a hand check; may be empty
  int NumArms = 0;  // 1 (a boundary) or 2, as the row states it
  ArmAreaRule Areas = ArmAreaRule::None;
  BoundaryKind Boundary = BoundaryKind::None;
  bool SolvesArea = false;  // the arm-1 area is an unknown of the main system
  SimplifiedLayout Layout;
  RowShape Shape;  // the coefficients its rows place in the main system
  // The model that the dispatch calls: exactly one is set. A model of the second form reads other
  // components, only through the pass.
  void (*Model)(int id) = nullptr;
  void (*CrossReadingModel)(int id, const EquationPass& pass) = nullptr;
  // A check run on every component of the kind after the case is read; throws FatalError.
  void (*Check)(const Component& c) = nullptr;
  const char* Arm1 = "";  // what arm 1 (and arm 2) stand for
  const char* Arm2 = "";
  const FeatureDoc* Features = nullptr;
  int NumFeatures = 0;
  const OutputDoc* Outputs = nullptr;  // the FH values the model writes
  int NumOutputs = 0;
  // The area (m²) the model itself gives both arms on every call, over the rule above; 0: none.
  double ModelArmArea = 0.0;
  SwirlRule Swirl = SwirlRule::Carried;
  // The gas swirl the law takes of its own (a parameter, a linked component); empty: none.
  const char* OwnSwirl = "";
  // What the law takes, for the lists of the element reference: the compressible orifice law
  // through an effective area, the gas's constant viscosity Vis, Sutherland's conductivity in
  // place of the gas's Codc.
  bool UsesOrificeLaw = false;
  bool TakesGasViscosity = false;
  bool TakesSutherlandConductivity = false;
};

// Every element kind, in the order in which the dispatch tests the type codes.
struct ElementKindRowList {
  const ElementKindRow* first;
  const ElementKindRow* last;
  const ElementKindRow* begin() const { return first; }
  const ElementKindRow* end() const { return last; }
};
ElementKindRowList ElementKindTable();
// The kind of a type code; nullptr when the code has no element model.
const ElementKindRow* KindOfType(int type);
// Arms of an entry of this type code, as its row states them. A code without a row is read as the
// arms its entry would have (two above 10, one otherwise) only so that the entry can be refused
// by name.
int ElementArms(int type);
// Whether a simplified entry of this type code is expanded, as its row states it; a code without a
// row is not (its entry is refused).
bool ExpandsSimplifiedInput(int type);
BoundaryKind BoundaryKindOf(int type);
bool IsBoundaryType(int type);
// The shape of the rows of a type code; a code without a row has none (no rows).
const RowShape& ShapeOf(int type);
// The first coefficient df[k] of the rows of c that its kind's shape does not place and that is not
// zero; -1 when there is none, as the assembly takes it.
int CoefficientOutsideShape(const Component& c);
// The arm areas of a component just read, by its kind's rule; `givenValues` is the number of
// parameter values its entry gave. A code without a model keeps zero areas.
void SetArmAreas(Component& c, std::size_t givenValues);
// Whether `code` writes the output `o` of its kind; whether `code` of `kind` writes FH[position].
bool WritesOutput(const OutputDoc& o, int code);
bool WritesOutputAt(const ElementKindRow& kind, int position, int code);

// ---------------------------------------------------------------------------------------------
// ElementReference.cpp: the element reference written from the table.
// ---------------------------------------------------------------------------------------------
// The type codes of the kinds for which `has` holds, ascending, as prose: runs of three or more
// codes as "121 to 129", the others one by one, joined by ", " ("13, 121 to 129, 140").
std::string TypeCodeList(bool (*has)(const ElementKindRow& kind, int code));
// The element reference docs/elements.md, written from the table.
std::string ElementReference();
// The command that writes docs/elements.md again from the table.
extern const char* const kElementReferenceCommand;

