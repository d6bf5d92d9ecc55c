// The element kinds: the one place that says what a type code is. The dispatch, the reading of an
// entry (arms, arm areas, simplified input), the row shapes of the main system, the boundary rules
// of the solver, the checks after reading and the element reference docs/elements.md all read the
// table. A row names the model that the dispatch calls as a function pointer, so this header
// needs none of the laws (models/Models.h): the readers use it and see the records and the kinds
// only.
#pragma once

#include <cstddef>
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
  int NumArms = 2;
  ArmAreaRule Areas = ArmAreaRule::None;
  BoundaryKind Boundary = BoundaryKind::None;
  bool SolvesArea = false;  // the arm-1 area is an unknown of the main system
  SimplifiedLayout Layout;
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
// Arms of an entry of this type code. A code without a model is read as the arms it would have
// (two above 10, one otherwise) so that its entry can be refused by name.
int ElementArms(int type);
// Whether a simplified entry of this type code is expanded: the kind's layout says; a code without
// a model is expanded when it lies from 101 to 199.
bool ExpandsSimplifiedInput(int type);
BoundaryKind BoundaryKindOf(int type);
bool IsBoundaryType(int type);
// The columns that the main-system row of a boundary holds: its arm's mass flow (outlets and
// mass-flow boundaries) and its node's pressure (every kind that imposes a pressure).
bool BoundaryRowHoldsArmFlow(BoundaryKind kind);
bool BoundaryRowHoldsNodePressure(BoundaryKind kind);
int BoundaryRowEntries(BoundaryKind kind);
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

