// The table of element kinds: for every type code its family, arms, arm-area rule, simplified-
// input layout, model, checks after reading, and the parameters its model reads (name, unit,
// meaning). Rows are in the order in which the dispatch tests the type codes; no two rows share
// a code. A code without a row has no element model and is refused when the case is read.
#include <cmath>
#include <initializer_list>

#include "models/Models.h"

namespace {

// The type codes whose simplified entries are expanded.
constexpr bool InSimplifiedRange(int type) { return type >= 101 && type <= 199; }

constexpr CodeSet Codes(std::initializer_list<int> codes) {
  CodeSet s;
  for (int code : codes) s.Bits[code / 64] |= 1ull << (code % 64);
  return s;
}

constexpr CodeSet CodeRange(int first, int last) {
  CodeSet s;
  for (int code = first; code <= last; ++code) s.Bits[code / 64] |= 1ull << (code % 64);
  return s;
}

// Builds a row field by field, so that every row reads as a sentence.
struct Kind {
  ElementKindRow k;

  constexpr Kind(int first, int last, const char* family, const char* law) : k() {
    k.First = first;
    k.Last = last;
    k.Family = family;
    k.Law = law;
    k.NumArms = first > 10 ? 2 : 1;
    k.Areas = first > 10 ? ArmAreaRule::OneArea : ArmAreaRule::BoundaryArea;
    k.Layout.Expands = InSimplifiedRange(first) && InSimplifiedRange(last);
  }
  constexpr Kind Explains(const char* detail) const {
    Kind r = *this;
    r.k.Detail = detail;
    return r;
  }
  constexpr Kind Runs(void (*model)(int)) const {
    Kind r = *this;
    r.k.Model = model;
    return r;
  }
  constexpr Kind Runs(void (*model)(int, const EquationPass&)) const {
    Kind r = *this;
    r.k.CrossReadingModel = model;
    return r;
  }
  constexpr Kind Areas(ArmAreaRule rule) const {
    Kind r = *this;
    r.k.Areas = rule;
    return r;
  }
  constexpr Kind Prescribes(BoundaryKind boundary) const {
    Kind r = *this;
    r.k.Boundary = boundary;
    return r;
  }
  constexpr Kind SolvesArea() const {
    Kind r = *this;
    r.k.SolvesArea = true;
    return r;
  }
  constexpr Kind Layout(std::initializer_list<PositionRange> ranges) const {
    Kind r = *this;
    for (const PositionRange& range : ranges) r.k.Layout.Ranges[r.k.Layout.NumRanges++] = range;
    return r;
  }
  constexpr Kind Checks(void (*check)(const Component&)) const {
    Kind r = *this;
    r.k.Check = check;
    return r;
  }
  constexpr Kind Arms(const char* arm1, const char* arm2 = "") const {
    Kind r = *this;
    r.k.Arm1 = arm1;
    r.k.Arm2 = arm2;
    return r;
  }
  constexpr operator ElementKindRow() const { return k; }
  template <std::size_t N>
  constexpr Kind Reads(const FeatureDoc (&features)[N]) const {
    Kind r = *this;
    r.k.Features = features;
    r.k.NumFeatures = static_cast<int>(N);
    return r;
  }
};

constexpr bool kRequired = true;
constexpr bool kOptional = false;

// Parameters shared by several kinds.
constexpr FeatureDoc kArmArea = {0, "A", "m²", "flow area of both arms, for their static state; the model does not read it",
                                 kOptional, {}};

constexpr FeatureDoc SpeedIndex(int position, CodeSet codes = {}) {
  return {position, "speed", "-", "1-based index into the rotational speeds (rpm); 0: no rotation", kOptional, codes};
}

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

constexpr FeatureDoc kBoundaryFeatures[] = {
    {0, "P", "Pa", "total pressure of the inlet", kRequired, Codes({1})},
    {0, "ps", "Pa", "static pressure behind the outlet", kRequired, Codes({2})},
    {0, "m", "kg/s", "mass flow into the network (negative: drawn out of it)", kOptional, Codes({3})},
    {0, "ps", "Pa", "static pressure at the boundary; the node total pressure is ps + 0.5·ρ·V²", kOptional, Codes({4})},
    {1, "T", "K", "total temperature of the gas that enters the network here", kRequired, {}},
    {2, "A", "m²", "arm area; a sonic arm carries at most K*·A·P/sqrt(T)", kOptional, Codes({1})},
    {2, "A", "m²", "arm area; the outlet chokes at K*·A·P/sqrt(T)", kRequired, Codes({2})},
    {2, "A", "m²", "arm area, for the static state of the arm", kOptional, Codes({3})},
    {2, "A", "m²", "arm area; the arm velocity is |m|/(ρ·A)", kOptional, Codes({4})},
    {3, "swirl", "-", "swirl of the gas that enters the network (read only when swirl is solved)", kOptional,
     Codes({1, 2, 3})},
};

constexpr FeatureDoc kIncompressibleLossFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "K", "-", "loss coefficient referred to the velocity in A", kRequired, {}},
};

constexpr FeatureDoc kVariableAreaLossFeatures[] = {
    {0, "A", "m²", "start value of the solved flow area (both arms)", kRequired, {}},
    {1, "K", "-", "loss coefficient referred to the velocity in the solved area", kRequired, {}},
};

constexpr FeatureDoc kOrificeFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms); only the product Cd·A enters the law", kRequired, {}},
    {1, "Cd", "-", "discharge coefficient", kRequired, {}},
};

constexpr FeatureDoc kRotatingOrificeFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "Cd", "-", "discharge coefficient", kRequired, {}},
    {3, "L", "m", "characteristic length of the hole (outputs only)", kOptional, {}},
    SpeedIndex(4),
};

constexpr FeatureDoc kLabyrinthFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "kind", "-",
     "carry-over kind (integer part): 1, 2, 3 give φ = 1.176, 0.952, 0.683 times ((s/10)/c)^−0.089; "
     "any other kind φ = 1",
     kOptional, {}},
    {2, "n", "-", "number of throttles (integer part)", kRequired, {}},
    {3, "s", "m", "tooth pitch (kinds 1 to 3)", kOptional, {}},
    {4, "c", "m", "radial clearance (kinds 1 to 3; required there)", kOptional, {}},
};

constexpr FeatureDoc kForcedVortexFeatures[] = {
    kArmArea,
    {1, "r1", "m", "radius of arm 1", kRequired, {}},
    {2, "r2", "m", "radius of arm 2", kRequired, {}},
    {3, "K", "-", "swirl ratio: angular speed of the gas over that of the rotor", kOptional, {}},
    SpeedIndex(4),
};

constexpr FeatureDoc kAreaChangeFeatures[] = {
    {0, "A", "m²", "reference flow area of the flow parameters on both sides (also of both arms)", kRequired, {}},
    {1, "c", "-", "divisor of the upstream Mach number (not of the choked value 1)", kRequired, {}},
};

constexpr FeatureDoc kLinkFeatures[] = {
    kArmArea,
};

constexpr FeatureDoc kRotorTemperatureRiseFeatures[] = {
    kArmArea,
    {2, "r", "m", "radius of the rotor", kRequired, {}},
    SpeedIndex(4),
};

constexpr FeatureDoc kDumpFeatures[] = {
    kArmArea,
    {9, "source", "-",
     "name of a swirl source that this dump passes on (integer part as decimal text): a swirl-fed cavity "
     "at the node it delivers into counts its flow with that source's jet",
     kOptional, {}},
};

constexpr CodeSet kRoughDucts = Codes({102, 105, 108});
constexpr CodeSet kRotatingDucts = CodeRange(102, 109);
constexpr CodeSet kWallOneDucts = Codes({104, 105, 107, 108});
constexpr CodeSet kWallTwoDucts = Codes({107, 108});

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
     "wall 1: factor of the outer resistance 1/(a1·k1), so that a1·k1 acts as the outer heat-transfer "
     "coefficient (the factor has no name of its own)",
     kRequired, kWallOneDucts},
    {12, "Tw1", "K", "wall 1: outer temperature", kRequired, kWallOneDucts},
    {13, "t1", "m", "wall 1: thickness", kOptional, kWallOneDucts},
    {14, "k1", "W/(m K)", "wall 1: conductivity", kRequired, kWallOneDucts},
    {15, "P1", "m", "wall 1: heated perimeter; the wall area is P1·L", kRequired, kWallOneDucts},
    {17, "a2", "1/m", "wall 2: factor of the outer resistance 1/(a2·k2)", kRequired, kWallTwoDucts},
    {18, "Tw2", "K", "wall 2: outer temperature", kRequired, kWallTwoDucts},
    {19, "t2", "m", "wall 2: thickness", kOptional, kWallTwoDucts},
    {20, "k2", "W/(m K)", "wall 2: conductivity", kRequired, kWallTwoDucts},
    {21, "P2", "m", "wall 2: heated perimeter", kRequired, kWallTwoDucts},
};

constexpr CodeSet kHeatedPinFins = Codes({188, 189});

constexpr FeatureDoc kPinFinFeatures[] = {
    {0, "A1", "m²", "flow area of arm 1; the loss is referred to it", kRequired, {}},
    {1, "A2", "m²", "flow area of arm 2; the free flow area is (A1 + A2)/2 − n·d·H", kRequired, {}},
    {2, "d", "m", "pin diameter", kRequired, {}},
    {3, "H", "m", "pin height", kRequired, {}},
    {4, "S", "m", "pin spacing S (enters as S/d)", kRequired, {}},
    {5, "X", "m", "pin spacing X (enters as X/d); larger than d", kRequired, {}},
    {6, "N", "-", "number of pin rows", kRequired, {}},
    {7, "n", "-", "number of pins", kOptional, {}},
    {8, "Aw", "-", "common factor of both heated areas (the factors carry no units of their own; each product is an area in m²)",
     kRequired, kHeatedPinFins},
    {9, "Aw1", "-", "second factor of the heated area of wall 1: F8·F9", kRequired, kHeatedPinFins},
    {10, "Aw2", "-", "second factor of the heated area of wall 2: F8·F10", kRequired, kHeatedPinFins},
    {11, "ho1", "W/(m² K)", "wall 1: hot-side heat-transfer coefficient", kRequired, kHeatedPinFins},
    {12, "Tg1", "K", "wall 1: hot-gas temperature", kRequired, kHeatedPinFins},
    {13, "t1", "m", "wall 1: thickness", kOptional, kHeatedPinFins},
    {14, "psi1", "-", "wall 1: hot-side area ratio", kRequired, kHeatedPinFins},
    {15, "kw1", "W/(m K)", "wall 1: conductivity", kRequired, kHeatedPinFins},
    {17, "ho2", "W/(m² K)", "wall 2: hot-side heat-transfer coefficient; its hot-side resistance is n·d·H/(ho2·psi2)",
     kRequired, kHeatedPinFins},
    {18, "Tg2", "K", "wall 2: hot-gas temperature", kRequired, kHeatedPinFins},
    {19, "t2", "m", "wall 2: thickness", kOptional, kHeatedPinFins},
    {20, "psi2", "-", "wall 2: hot-side area ratio", kRequired, kHeatedPinFins},
    {21, "kw2", "W/(m K)", "wall 2: conductivity", kRequired, kHeatedPinFins},
};

constexpr CodeSet kHeatedHoles = CodeRange(172, 175);

constexpr FeatureDoc kImpingementHoleFeatures[] = {
    {0, "A", "m²", "flow area of the hole (also of both arms)", kRequired, {}},
    {1, "d", "m", "jet diameter", kRequired, {}},
    {2, "L2", "m", "length that enters as L2/d, in the discharge coefficient and the heat transfer",
     kRequired, {}},
    {3, "L3", "m", "length that enters as d/L3 in the heat transfer", kRequired, kHeatedHoles},
    {4, "L4", "m", "length that enters as d/L4 in the heat transfer", kRequired, kHeatedHoles},
    {5, "Aw", "m²", "cooled wall area", kRequired, kHeatedHoles},
    WALL_BEHIND_JET(kHeatedHoles),
};

constexpr CodeSet kHeatedArrays = CodeRange(177, 179);

constexpr FeatureDoc kJetArrayFeatures[] = {
    {0, "A", "m²", "flow area of all jets together (also of both arms)", kRequired, {}},
    {1, "d", "m", "jet diameter", kRequired, kHeatedArrays},
    {2, "sz", "-", "geometry ratio with Nu ∝ sz^0.068 (a ratio of the array's geometry)", kRequired, kHeatedArrays},
    {3, "sx", "-", "geometry ratio with Nu ∝ sx^−0.554 (a ratio of the array's geometry)", kRequired, kHeatedArrays},
    {4, "sy", "-", "geometry ratio with Nu ∝ sy^−0.422 (a ratio of the array's geometry)", kRequired, kHeatedArrays},
    {5, "Aw'", "m", "first factor of the cooled wall area Aw = F5·F6", kRequired, kHeatedArrays},
    {6, "Aw''", "m", "second factor of the cooled wall area", kRequired, kHeatedArrays},
    WALL_BEHIND_JET(kHeatedArrays),
};

constexpr FeatureDoc kRectangularChannelFeatures[] = {
    {0, "A1", "m²", "flow area of arm 1; the mass flux uses the mean area (A1 + A2)/2", kRequired, {}},
    {1, "A2", "m²", "flow area of arm 2; the loss is referred to it", kRequired, {}},
    {2, "a", "m", "side of the section; Dh = 2·a/(a/b + 1)", kRequired, {}},
    {3, "L", "m", "length", kRequired, {}},
    {4, "b", "m", "other side of the section", kRequired, {}},
};

constexpr CodeSet kVortexCavities = Codes({156, 157});

constexpr FeatureDoc kRotatingCavityFeatures[] = {
    kArmArea,
    {1, "a", "m", "inner radius", kRequired, kVortexCavities},
    {2, "b", "m", "outer radius", kRequired, kVortexCavities},
    {3, "K", "-", "156: swirl factor of the forced vortex; 157: swirl ratio at the inner radius", kOptional,
     kVortexCavities},
    SpeedIndex(4, kVortexCavities),
    {5, "w", "m", "axial width; the radial through-flow passes the area 2π·a·w", kRequired, kVortexCavities},
    {6, "Kb", "-", "swirl ratio at the outer radius", kOptional, Codes({157})},
};

constexpr FeatureDoc kTabulatedFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {2, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {5, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {6, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
    {7, "-", "-", "not used by the equation (an input of the element's characteristic tables)", kOptional, {}},
};

constexpr FeatureDoc kLossCoefficientFeatures[] = {
    {0, "A0", "m²", "flow area of arm 1; not used by the equation", kOptional, Codes({111, 112})},
    {0, "A0", "m²", "larger area, before the contraction (flow area of arm 1)", kRequired, Codes({113})},
    {0, "A0", "m²", "smaller area, before the expansion (flow area of arm 1)", kRequired, Codes({114})},
    {1, "A", "m²", "flow area of the loss and of arm 2", kRequired, Codes({111, 112})},
    {1, "A", "m²", "smaller area, after the contraction: the flow area of the loss and of arm 2", kRequired,
     Codes({113})},
    {1, "A", "m²", "larger area, after the expansion: the flow area of the loss and of arm 2", kRequired,
     Codes({114})},
    {2, "K", "-",
     "loss coefficient referred to the velocity in A (112 reads it as 111 does)",
     kRequired, Codes({111, 112})},
};

constexpr FeatureDoc kRotatingHoleFeatures[] = {
    {0, "A", "m²", "hole area (also of both arms)", kRequired, {}},
    {3, "r", "m", "radius of the hole on the rotating part", kOptional, {}},
    {4, "speed", "-", "1 or 2: index into the rotational speeds; any other value: the hole does not rotate",
     kOptional, {}},
    {7, "w", "-", "swirl factor of the arriving air; 0 counts as 1", kOptional, {}},
    {8, "mode", "-",
     "discharge coefficient: 1 fixed (0.4335), 2 incidence of the source jet on the hole (its factor kept at "
     "1/sqrt(15) or more, so that a jet slowed to rest still lets a pressure difference drive a flow), 3 and 4 "
     "incidence of the jet's circumferential velocity; any other value lets it relax toward 0",
     kRequired, {}},
    {9, "source", "-",
     "name of the swirl source (integer part as decimal text); the linked cavity of type 141 or 142 ends with "
     "its arm 2 at this hole's arm-1 node and names the same source",
     kRequired, {}},
};

constexpr FeatureDoc kDischargeHoleFeatures[] = {
    {0, "A", "m²", "hole area (also of both arms)", kRequired, {}},
    {1, "d", "m", "hole diameter; b = L/d", kRequired, Codes({122})},
    {1, "Cd", "-", "discharge coefficient", kRequired, Codes({123})},
    {3, "L", "m", "hole length", kOptional, Codes({122})},
    {4, "speed", "-", "index into the rotational speeds (kinds 1 or less); 0: the hole does not rotate", kOptional,
     Codes({122})},
    {5, "r", "m", "radius of the hole on the rotating part (kinds 1 or less)", kOptional, Codes({122})},
    {9, "kind", "-",
     "integer part: 1 or less the table over pressure ratio and L/d, 2 and 3 the logarithmic correlations; "
     "higher kinds are refused",
     kOptional, Codes({122})},
};

constexpr CodeSet kEvenSeals = Codes({132, 134, 136});

constexpr FeatureDoc kCorrelatedLabyrinthFeatures[] = {
    {0, "A", "m²", "flow area (also of both arms)", kRequired, {}},
    {1, "c", "m", "radial clearance; the hydraulic diameter is 2c", kRequired, {}},
    {2, "w", "m", "tooth tip width (the discharge coefficient uses c/w)", kRequired, kEvenSeals},
    {3, "s", "m", "tooth pitch", kRequired, {}},
    {4, "n", "-", "number of teeth (the even codes need more than 1)", kRequired, {}},
    {5, "L", "m", "length of the heat-transfer correlation; 0: the pitch s", kOptional, {}},
};

constexpr FeatureDoc kRotorStatorFeatures[] = {
    {0, "A", "m²", "replaced by the annulus area π·|r2² − r1²| when the case is read", kOptional, {}},
    {1, "r1", "m", "radius of arm 1", kRequired, {}},
    {2, "r2", "m", "radius of arm 2", kRequired, {}},
    {3, "K", "-", "swirl ratio: angular speed of the gas over that of the rotor; exactly 1 is taken as 1.01",
     kOptional, {}},
    {4, "speed", "-", "1-based index into the rotational speeds (rpm); below 1: no rotation", kOptional, {}},
    {5, "mode", "-", "heat-transfer mode 0, 1 or 2; any other value: no heat transfer and no windage", kOptional, {}},
    {6, "dT", "K", "total-temperature rise", kOptional, Codes({151})},
    {8, "Ta", "K", "wall temperature of face a", kRequired, Codes({153})},
    {9, "s", "-",
     "velocity switch (integer part): 0 the gas state and the windage use the absolute gas speed, 1 the "
     "speed relative to the rotor; other values: the relative speed and no windage",
     kOptional, Codes({151, 152, 154})},
    {9, "Tb", "K",
     "wall temperature of face b; its integer part is also the velocity switch s, so that a wall temperature "
     "of 2 K or more takes the relative speed and no windage",
     kRequired, Codes({153})},
};

constexpr FeatureDoc kTemperatureRatioWindageFeatures[] = {
    kArmArea,
    {1, "ratio", "-", "total-temperature ratio, downstream over upstream; 0: not given", kOptional, {}},
    {2, "dT", "K", "total-temperature rise, when no ratio is given", kOptional, {}},
    {3, "P", "kW", "power put into the flow, when neither ratio nor rise is given", kOptional, {}},
};

constexpr FeatureDoc kFreeDiskFeatures[] = {
    kArmArea,
    {1, "r", "m", "outer radius of the disk", kRequired, {}},
    {2, "ri", "m", "inner radius; 0: a full disk", kOptional, {}},
    kWindageSpeed,
    {5, "faces", "-", "below 1e-20 halves the power (one face wetted)", kOptional, {}},
};

constexpr FeatureDoc kCylinderFeatures[] = {
    {1, "r", "m", "radius of the cylinder", kRequired, {}},
    {2, "L", "m", "length of the cylinder", kRequired, {}},
    kWindageSpeed,
};

constexpr FeatureDoc kHubDiskFeatures[] = {
    {1, "ro", "m", "outer radius of the disk", kRequired, {}},
    {2, "ri", "m", "radius of the hub cylinder", kRequired, {}},
    {3, "L", "m", "length of the hub cylinder", kOptional, {}},
    kWindageSpeed,
    {5, "nd", "-", "disk factor; multiplies the disk moment", kRequired, {}},
    {7, "link", "-",
     "name of the component (integer part as decimal text) whose mean static pressure gives the gas density",
     kRequired, {}},
};

constexpr FeatureDoc kSwirlFedCavityFeatures[] = {
    {0, "A", "m²", "inlet area for the axial momentum of the jet (0 switches the term off); also the area of both arms",
     kOptional, {}},
    {1, "a", "m", "radius at which the swirling flow enters", kRequired, {}},
    {2, "b", "m", "outer radius of the cavity", kRequired, {}},
    {3, "r3", "m", "first radius of the moment integral", kRequired, Codes({142})},
    SpeedIndex(4),
    {5, "r5", "m", "second radius of the moment integral", kRequired, Codes({142})},
    {7, "s", "-", "moment parameter; enters as s and s/b", kRequired,
     Codes({142})},
    {9, "source", "-", "name of the swirl source (integer part as decimal text); none: no jet", kOptional, {}},
};

#undef WALL_BEHIND_JET

// The duct's loss, friction factor and temperature change, for a hand check.
#define DUCT_LOSS                                                                                              \
  "p1 − p2 + G·p2/Ts2 = (4·f·L/Dh + ΔT/T2)·(p2/ps2)·m²/(2·ρ2·A0²), the right side taken negative when the " \
  "flow runs from arm 2 to arm 1; ps2, Ts2, ρ2 = ps2/(R·Ts2) and T2 are arm 2's whichever way the flow runs. "
#define DUCT_SMOOTH_FRICTION                                                                                   \
  "f is the Fanning friction factor of a smooth tube at Re = |m|·Dh/(Am·μ), Am = (A0 + A1)/2, μ Sutherland's " \
  "viscosity at arm 2's total temperature: 16/Re for Re ≤ 2300, (ln Re − 7.271)/67.5144 for Re ≤ 3000, "    \
  "0.0791·Re^−0.25 above. "
#define DUCT_ROUGH_FRICTION                                                                                    \
  "f = (fs + (W/H)·fr)/(1 + W/H) blends the smooth factor fs (16/Re for Re ≤ 2300, (ln Re − 7.271)/67.5144 "  \
  "for Re ≤ 3000, 0.0791·Re^−0.25 above; Re = |m|·Dh/(Am·μ), Am = (A0 + A1)/2, μ Sutherland's viscosity at " \
  "arm 2's total temperature) with the rib factor fr = 2/(2.5·(ln(Dh/(2e)) − ln(2·(W/H)/(1 + W/H))) + Rr − " \
  "2.5)², Rr = 3.09·((p/e)/10)^0.35. "
#define DUCT_ROTATION                                                                                          \
  "G = ω²·(r2² − r1²)/(2·R) is the centrifugal rise from arm 1 to arm 2, and the total temperature of the "  \
  "downstream arm is raised by ΔT = ω²·(r2² − r1²)/(2·Cp) whichever way the flow runs"
#define DUCT_HEAT                                                                                              \
  ", plus the heat picked up from each heated wall j, P_j·L/(|m|·Cp)·(Tw_j − Taw)/(1/(a_j·k_j) + t_j/k_j + " \
  "1/h), at most 50 K in all (cooling is not limited); Taw = Ts2 + r·V2²/(2·Cp) with r = Pr^0.333 (sqrt(Pr) " \
  "for Re ≤ 2300). "
#define DUCT_SMOOTH_HEAT                                                                                       \
  "h = 0.023·k/Dh·Re^0.8·Pr^0.333 for Re ≥ 7000, 4.226·k/Dh·Re^0.01·Pr^0.333 for Re ≤ 2300, blended "       \
  "between, times (1 + 1.4·Dh/L), with k = Codc. "
#define DUCT_ROUGH_HEAT \
  "h blends the smooth-wall value with the Stanton number of the ribbed walls, weighted by W/H. "
#define DUCT_OUTPUTS "FH1 is f"

constexpr const char* kSmoothDuctArm1 = "end of area A0 (F0)";
constexpr const char* kRotatingDuctArm1 = "end at radius r1 (F8), of area A0 (F0)";
constexpr const char* kSmoothDuctArm2 =
    "end of area A1 (F1); its static state and viscosity give the loss, whichever way the flow runs";
constexpr const char* kRotatingDuctArm2 =
    "end at radius r2 (F9), of area A1 (F1); its static state and viscosity give the loss, whichever way the flow "
    "runs";

constexpr const char* kRotorStatorDetail =
    "p1, p2 are the node total pressures; t = (T1 + T2)/2 − Vk²/(2·Cp) is the static temperature of the gas, "
    "Vk = K·ω·rm with the velocity switch 0 and (K − 1)·ω·rm otherwise, rm = (r1 + r2)/2. Viscosity and "
    "conductivity are Sutherland's at t.";

constexpr const char* kOneEnd = "one end; the flow may run either way";
constexpr const char* kOtherEnd = "the other end";

constexpr ElementKindRow kKinds[] = {
    Kind(11, 11, "IncompressibleLoss", "p_up − p_down = K·m²/(2·ρ2·A²), with the density ρ2 of arm 2")
        .Runs(CalcIncompressibleLoss)
        .Arms(kOneEnd, "the other end; its density ρ2 is used")
        .Reads(kIncompressibleLossFeatures),
    Kind(101, 101, "Duct", "smooth duct: Fanning friction over L, no rotation, no heat")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Layout({{1, 4}})
        .Explains("p1 − p2 = (4·f·L/Dh)·(p2/ps2)·m²/(2·ρ2·A0²), the right side taken negative when the flow runs "
                  "from arm 2 to arm 1; ps2, Ts2 and ρ2 = ps2/(R·Ts2) are arm 2's whichever way the flow runs. "
                  DUCT_SMOOTH_FRICTION DUCT_OUTPUTS ".")
        .Arms(kSmoothDuctArm1, kSmoothDuctArm2)
        .Reads(kDuctFeatures),
    Kind(102, 102, "Duct", "rib-roughened rotating duct: friction, centrifugal pressure rise and pumping")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_ROUGH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS ".")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(103, 103, "Duct", "rotating smooth duct: friction, centrifugal pressure rise and pumping")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS ".")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(104, 104, "Duct", "rotating smooth duct heated through wall 1 (pick-up at most 50 K)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Layout({{1, 4}, {8, 15}})
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K).")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(105, 105, "Duct", "rib-roughened rotating duct heated through wall 1 (rough-wall heat transfer)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Layout({{1, 16}})
        .Explains(DUCT_LOSS DUCT_ROUGH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_ROUGH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K).")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(106, 106, "Duct", "rotating smooth duct, as 103 (a heat-transfer coefficient is formed, no wall is heated)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS "; FH2 is 0.")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(107, 107, "Duct", "rotating smooth duct heated through walls 1 and 2")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Layout({{1, 4}, {8, 15}, {17, 21}})
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K).")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(108, 108, "Duct", "rib-roughened rotating duct heated through walls 1 and 2 (rough-wall heat transfer)")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas).Layout({{1, 21}})
        .Explains(DUCT_LOSS DUCT_ROUGH_FRICTION DUCT_ROTATION DUCT_HEAT DUCT_SMOOTH_HEAT DUCT_ROUGH_HEAT DUCT_OUTPUTS ", FH2 is h in kW/(m² K).")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(109, 109, "Duct", "rotating smooth duct, as 103")
        .Runs(CalcDuct).Areas(ArmAreaRule::TwoAreas)
        .Explains(DUCT_LOSS DUCT_SMOOTH_FRICTION DUCT_ROTATION ". " DUCT_OUTPUTS ".")
        .Arms(kRotatingDuctArm1, kRotatingDuctArm2)
        .Reads(kDuctFeatures),
    Kind(186, 187, "PinFinChannel", "p1 − p2 = c·|m| from the pin-bank friction factor over N rows")
        .Runs(CalcPinFinChannel).Areas(ArmAreaRule::TwoAreas).Layout({{1, 10}})
        .Arms("end of area A1; its density and velocity set the loss", "end of area A2")
        .Reads(kPinFinFeatures),
    Kind(188, 189, "PinFinChannel", "pin-fin channel heated through two walls (pick-up at most 100 K)")
        .Runs(CalcPinFinChannel).Areas(ArmAreaRule::TwoAreas).Layout({{1, 15}, {17, 21}})
        .Arms("end of area A1; its density and velocity set the loss", "end of area A2")
        .Reads(kPinFinFeatures),
    Kind(171, 171, "ImpingementHole", "orifice law through Cd·A, Cd = 0.819·(L2/d)^0.045·M2^0.057; no heat")
        .Runs(CalcImpingementHole).Layout({{1, 4}})
        .Arms("supply side of the hole", "jet side; its Mach number M2 sets Cd")
        .Reads(kImpingementHoleFeatures),
    Kind(172, 175, "ImpingementHole", "impingement hole whose air picks up heat through the struck wall")
        .Runs(CalcImpingementHole).Layout({{1, 5}, {11, 15}})
        .Arms("supply side of the hole", "jet side; its Mach number M2 sets Cd")
        .Reads(kImpingementHoleFeatures),
    Kind(176, 176, "JetArrayImpingement", "orifice law through 0.8·A; no heat")
        .Runs(CalcJetArrayImpingement).Layout({{1, 7}})
        .Arms("supply side of the jets", "jet side")
        .Reads(kJetArrayFeatures),
    Kind(177, 179, "JetArrayImpingement",
         "jet array picking up heat through the struck wall; 178 inline and 179 staggered arrays lose some to "
         "the crossflow")
        .Runs(CalcJetArrayImpingement).Layout({{1, 7}, {11, 15}})
        .Arms("supply side of the jets", "jet side")
        .Reads(kJetArrayFeatures),
    Kind(181, 185, "RectangularChannel", "p_up − p_down = f·(L/Dh)·m²/(2·ρ2·A2²), smooth rectangular channel")
        .Explains("f is the friction factor 24/Re for Re ≤ 2000, 0.079·Re^−0.25 for Re ≤ 30000, 0.046·Re^−0.2 above, "
                  "at Re = |m|·Dh/(Am·μ) (at least 10), Am = (A1 + A2)/2, μ the gas's constant Vis; ρ2 is arm 2's "
                  "density whichever way the flow runs.")
        .Runs(CalcRectangularChannel).Areas(ArmAreaRule::TwoAreas).Layout({{1, 4}})
        .Arms("end of area A1", "end of area A2; its density ρ2 is used")
        .Reads(kRectangularChannelFeatures),
    Kind(156, 159, "RotatingCavity",
         "p2 − p1 = ΔP of a rotating cavity with radial through-flow: forced vortex (156), linear swirl profile "
         "(157), equal pressures (158, 159)")
        .Explains("For 156 and 157, ΔP = 0.5·m²/(ρ2·(2π·a·w)²)·(1 − (a/b)²), the head of the radial through-flow, "
                  "plus for 156 the forced vortex 0.5·ρ2·(a·ω)²·K²·(1 − (a/b)²) and for 157 p2·(1 − 1/E), "
                  "ln E = (ω·b)²/(R·Ts2)·∫K(x)²·x dx from x = a/b to 1 with K linear from F3 at a/b to F6 at 1; ρ2 and "
                  "Ts2 are arm 2's. 158 and 159 have ΔP = 0.")
        .Runs(CalcRotatingCavity).Layout({{1, 2}, {4, 7}})
        .Arms("at the inner radius a", "at the outer radius b; its density and static temperature are used")
        .Reads(kRotatingCavityFeatures),
    Kind(124, 129, "TabulatedElement", "orifice law through 0.8·A")
        .Runs(CalcTabulatedElement).Layout({{1, 3}, {5, 7}})
        .Arms(kOneEnd, kOtherEnd)
        .Reads(kTabulatedFeatures),
    Kind(111, 112, "LossCoefficient", "Δp = K·m²/(2·ρ2·A²) through A with a given K")
        .Runs(CalcLossCoefficient).Areas(ArmAreaRule::TwoAreas).Layout({{1, 2}})
        .Arms("end of area A0", "end of area A; its density ρ2 is used")
        .Reads(kLossCoefficientFeatures),
    Kind(113, 114, "LossCoefficient",
         "Δp = K·m²/(2·ρ2·A²) with K of a sudden contraction (113) or expansion (114) from A0 to A")
        .Runs(CalcLossCoefficient).Areas(ArmAreaRule::TwoAreas).Layout({{1, 1}})
        .Arms("end of area A0", "end of area A; its density ρ2 is used")
        .Reads(kLossCoefficientFeatures),
    Kind(121, 121, "RotatingHoleIncidence",
         "orifice law through N·A; N from the core swirl of the linked cavity, the incidence of the source jet "
         "and the pressure ratio")
        .Runs(CalcRotatingHoleIncidence).Layout({{3, 4}, {7, 7}}).Checks(CheckRotatingHoleLinks)
        .Arms("inlet side, at the node where the linked cavity ends with its arm 2", "exit side; its static pressure is used")
        .Reads(kRotatingHoleFeatures),
    Kind(122, 122, "DischargeHole",
         "orifice law through Cd·A; Cd from a table over pressure ratio and L/d with a rotation correction, or "
         "from a logarithmic correlation")
        .Runs(CalcDischargeHole).Layout({{1, 1}, {3, 5}}).Checks(CheckDischargeHoleKind)
        .Arms("supply side", "exit side; its static pressure and Mach number give the flow parameter")
        .Reads(kDischargeHoleFeatures),
    Kind(123, 123, "DischargeHole", "orifice law through Cd·A with the given Cd")
        .Runs(CalcDischargeHole).Layout({{1, 1}})
        .Arms(kOneEnd, kOtherEnd)
        .Reads(kDischargeHoleFeatures),
    Kind(131, 136, "CorrelatedLabyrinth",
         "Martin's law m² = X·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))), X = (φ·K·A)²; φ by carry-over (odd codes) "
         "or a discharge coefficient in ln Re and c/w (even codes); Pu, Tu total pressure and temperature of the "
         "upstream arm, pd static pressure of the downstream arm at the area A (0.528·p_down once that arm is sonic)")
        .Explains("Re = (|m|/A)·2c/μ, capped at 20000, with Sutherland's viscosity μ at arm 2's total temperature. "
                  "FH2 is the kinetic-energy factor E (even codes), FH3 the heat-transfer coefficient "
                  "Nu·Codc/(2c) in kW/(m² K).")
        .Runs(CalcCorrelatedLabyrinth).Layout({{1, 5}})
        .Arms(kOneEnd, "the other end; its total temperature sets the viscosity")
        .Reads(kCorrelatedLabyrinthFeatures),
    Kind(151, 151, "RotorStatorAnnulus",
         "forced vortex p2/p1 = exp(K²·ω²·(r2² − r1²)/(2·R·t)); the given rise on the downstream arm")
        .Explains(kRotorStatorDetail)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Layout({{1, 7}})
        .Arms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures),
    Kind(152, 152, "RotorStatorAnnulus", "forced vortex; windage of the rotor (at most 300 K) on the downstream arm")
        .Explains(kRotorStatorDetail)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Layout({{1, 5}, {7, 7}})
        .Arms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures),
    Kind(153, 153, "RotorStatorAnnulus",
         "forced vortex; heat from both walls (at most 50 K) plus windage on the downstream arm")
        .Explains(kRotorStatorDetail)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Layout({{1, 5}, {7, 9}})
        .Arms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures),
    Kind(154, 154, "RotorStatorAnnulus", "forced vortex; isentropic temperature change T2·(1 − (ps1/ps2)^((γ−1)/γ))")
        .Explains(kRotorStatorDetail)
        .Runs(CalcRotorStatorAnnulus).Areas(ArmAreaRule::Annulus).Layout({{1, 5}, {7, 7}})
        .Arms("at radius r1", "at radius r2").Reads(kRotorStatorFeatures),
    Kind(162, 162, "DiskWindage", "equal pressures; a given temperature ratio, rise or power on the downstream arm")
        .Runs(CalcDiskWindage).Layout({{1, 3}})
        .Arms(kOneEnd, kOtherEnd).Reads(kTemperatureRatioWindageFeatures),
    Kind(163, 163, "DiskWindage", "equal pressures, no temperature change")
        .Runs(CalcDiskWindage).Arms(kOneEnd, kOtherEnd).Reads(kLinkFeatures),
    Kind(164, 164, "DiskWindage",
         "equal pressures; free-disk windage P = 0.2455·ρ·ω³·r⁵·(log10 Re)^−2.58, rise P/(|m|·Cp') at most 500 K")
        .Runs(CalcDiskWindage).Layout({{1, 2}, {4, 4}})
        .Arms(kOneEnd, kOtherEnd).Reads(kFreeDiskFeatures),
    Kind(165, 165, "DiskWindage", "equal pressures, no temperature change")
        .Runs(CalcDiskWindage).Areas(ArmAreaRule::None).Arms(kOneEnd, kOtherEnd),
    Kind(166, 166, "DiskWindage",
         "equal pressures; rotating-cylinder windage P = π·cf·L·ρ·ω³·r⁴, rise at most 500 K")
        .Runs(CalcDiskWindage).Areas(ArmAreaRule::None).Layout({{1, 2}, {4, 4}})
        .Arms(kOneEnd, kOtherEnd).Reads(kCylinderFeatures),
    Kind(167, 167, "DiskWindage", "equal pressures, no temperature change")
        .Runs(CalcDiskWindage).Areas(ArmAreaRule::None).Arms(kOneEnd, kOtherEnd),
    Kind(168, 168, "DiskWindage",
         "equal pressures; windage of a disk with a hub cylinder, its gas density from a linked component, "
         "rise at most 500 K")
        .Runs(CalcDiskWindage).Areas(ArmAreaRule::None).Layout({{1, 5}}).Checks(CheckDiskWindageLink)
        .Arms(kOneEnd, kOtherEnd).Reads(kHubDiskFeatures),
    Kind(140, 140, "RotatingOrifice", "orifice law through Cd·A; the rotation enters only the outputs")
        .Runs(CalcRotatingOrifice).Layout({{1, 4}})
        .Arms("one end, whose density and viscosity give the outputs; the flow may run either way", kOtherEnd)
        .Reads(kRotatingOrificeFeatures),
    Kind(141, 145, "SwirlFedCavity",
         "p1 − p2 = ps1·(T1/Ts1)^(γ/(γ−1)) − pc·(Tout/Ts2)^(γ/(γ−1)), Tout = T1 + (0.5 − Kb)·U²/Cp; core swirl "
         "Kb (141), a moment balance (142) or 0 (143 to 145)")
        .Explains("ps1, Ts1 and Ts2 are the arms' static pressure and temperatures. pc = ps1 − (|m1|·h − mZ·va)/A is the "
                  "static pressure behind the inlet, from the axial momentum of the jet of the swirl source (its flow "
                  "mZ, axial velocity va) against the flow through the rotating hole (121) fed by the same source (its "
                  "arm-1 velocity h); pc = ps1 when A is 0 or there is no source. The rise of Tout applies only with "
                  "the flow from arm 1 to arm 2.")
        .Runs(CalcSwirlFedCavity).Layout({{1, 7}})
        .Arms("feed node, into which the swirl source delivers; the rise applies when the flow enters here",
              "core of the cavity, where a rotating hole takes its core swirl (141, 142)")
        .Reads(kSwirlFedCavityFeatures),
    Kind(13, 13, "Orifice", "compressible orifice law through Cd·A, choked below the critical pressure ratio")
        .Explains("The orifice law of the top of this page through X = Cd·A, with Pu, Tu the total pressure and "
                  "temperature of the upstream arm and pd the static pressure of the downstream arm: for flow from arm "
                  "1 to arm 2, Pu = TP1, Tu = TT1 and pd = SP2 of the results. It is choked, m = K*·Cd·A·TP1/sqrt(TT1), "
                  "when SP2 ≤ 0.528·TP1, and shows MA2 = 1 once TP2/TP1 ≤ Cd (at equal temperatures); otherwise "
                  "m = Cd·A·TP1·sqrt(7/(R·TT1)·(pr^(10/7) − pr^(12/7))), pr = SP2/TP1 (γ 1.4). The textbook law on "
                  "the node pressures TP2/TP1 gives less flow.")
        .Runs(CalcOrifice).Arms(kOneEnd, kOtherEnd).Reads(kOrificeFeatures),
    Kind(14, 14, "Labyrinth", "Martin's law m² = (φ·A)²·(Pu² − pd²)/(R·Tu·(n − ln(pd/Pu))) with a carry-over factor φ; Pu, Tu total "
         "pressure and temperature of the upstream arm, pd static pressure of the downstream arm at the area A")
        .Explains("For flow from arm 1 to arm 2, Pu = TP1, Tu = TT1 and pd = SP2 of the results. The law has no choked "
                  "limit: when the seal's flow reaches the sonic flow of A at the downstream node's pressure, "
                  "K*·A·TP2/sqrt(TT2), arm 2 shows MA2 = 1 and pd = 0.528·TP2, which still follows the downstream "
                  "pressure.")
        .Runs(CalcLabyrinth).Arms(kOneEnd, kOtherEnd).Reads(kLabyrinthFeatures),
    Kind(15, 15, "ForcedVortex", "p2/p1 = exp(K²·ω²·(r2² − r1²)/(2·R·t)) of a gas swirling at K times the rotor speed")
        .Explains("p1, p2 are the node total pressures; t = (T1 + T2)/2 − (K·ω·rm)²/(2·Cp), rm = (r1 + r2)/2, is "
                  "the static temperature of the swirling gas.")
        .Runs(CalcForcedVortex).Arms("at radius r1", "at radius r2").Reads(kForcedVortexFeatures),
    Kind(16, 16, "AreaChange",
         "the upstream static pressure is carried across the area change; the downstream total pressure follows "
         "from its Mach number")
        .Runs(CalcAreaChange).Arms(kOneEnd, kOtherEnd).Reads(kAreaChangeFeatures),
    Kind(17, 17, "FixedRatioLink", "equal pressures; the outflow is the inflow divided by 1.2")
        .Runs(CalcFixedRatioLink).Arms(kOneEnd, kOtherEnd).Reads(kLinkFeatures),
    Kind(18, 18, "RotorTemperatureRise", "equal pressures; TT2 = TT1 + (ω·r)²/(2·Cp) whichever way the flow runs")
        .Runs(CalcRotorTemperatureRise)
        .Arms("the side whose temperature is raised", "takes the raised temperature, whichever way the flow runs")
        .Reads(kRotorTemperatureRiseFeatures),
    Kind(19, 19, "ZeroLossLink", "equal total pressures")
        .Runs(CalcZeroLossLink).Arms(kOneEnd, kOtherEnd).Reads(kLinkFeatures),
    Kind(20, 20, "IncompressibleLoss", "as 11; the swirl is not carried across")
        .Runs(CalcIncompressibleLossWithoutSwirl)
        .Arms(kOneEnd, "the other end; its density ρ2 is used")
        .Reads(kIncompressibleLossFeatures),
    Kind(21, 21, "VariableAreaLoss",
         "the loss of 11 with the arm-1 area solved, so that the element carries its specified mass flow (MF)")
        .Runs(CalcVariableAreaLoss).SolvesArea()
        .Arms("the end whose area is solved", "the other end; its density ρ2 is used")
        .Reads(kVariableAreaLossFeatures),
    Kind(201, 201, "Dump", "the upstream dynamic head is lost: p_down = ps_up (a head above 1.5e6 Pa is dropped)")
        .Runs(CalcDump).Arms(kOneEnd, kOtherEnd).Reads(kDumpFeatures),
    Kind(1, 1, "TotalPressureInlet", "the node total pressure is P; a sonic arm carries at most K*·A·P/sqrt(T)")
        .Explains("When the rest of the network stands above P, the flow runs out through the inlet (a negative mass "
                  "flow): the inlet takes the gas out and still holds its node at total pressure P, and the gas leaves at "
                  "the node's temperature (T applies only to gas that enters). Once the arm is sonic (M1 = 1) its "
                  "flow is held at K*·A·P/sqrt(T1), in either direction, T1 the arm's total temperature.")
        .Runs(CalcBoundary).Prescribes(BoundaryKind::TotalPressureInlet)
        .Arms("the network node it feeds").Reads(kBoundaryFeatures),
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
        .Runs(CalcBoundary).Prescribes(BoundaryKind::StaticPressureOutlet)
        .Arms("the network node it drains").Reads(kBoundaryFeatures),
    Kind(3, 3, "MassFlowBoundary", "the arm carries the mass flow m into the network")
        .Runs(CalcBoundary).Prescribes(BoundaryKind::MassFlowBoundary)
        .Arms("the network node it feeds or draws from").Reads(kBoundaryFeatures),
    Kind(4, 4, "IncompressibleStaticPressureBoundary", "the node total pressure is ps + 0.5·ρ·V² of the arm")
        .Runs(CalcIncompressibleStaticPressureBoundary).Prescribes(BoundaryKind::IncompressibleStaticPressureBoundary)
        .Arms("the network node it feeds or drains").Reads(kBoundaryFeatures),
};

#undef DUCT_LOSS
#undef DUCT_SMOOTH_FRICTION
#undef DUCT_ROUGH_FRICTION
#undef DUCT_ROTATION
#undef DUCT_HEAT
#undef DUCT_SMOOTH_HEAT
#undef DUCT_ROUGH_HEAT
#undef DUCT_OUTPUTS

constexpr int kNumKinds = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);
constexpr int kHighestCode = 255;

// Row of every type code 0..255, -1 for none.
struct CodeIndex {
  short Row[kHighestCode + 1] = {};
};

constexpr CodeIndex MakeCodeIndex() {
  CodeIndex index;
  for (int code = 0; code <= kHighestCode; ++code) index.Row[code] = -1;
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

constexpr CodeIndex kCodeIndex = MakeCodeIndex();

}  // namespace

ElementKindRowList ElementKindTable() { return {kKinds, kKinds + kNumKinds}; }

const ElementKindRow* KindOfType(int type) {
  if (type < 0 || type > kHighestCode) return nullptr;
  const int row = kCodeIndex.Row[type];
  return row < 0 ? nullptr : &kKinds[row];
}

int ElementArms(int type) {
  if (const ElementKindRow* kind = KindOfType(type)) return kind->NumArms;
  return type > 10 ? 2 : 1;
}

bool ExpandsSimplifiedInput(int type) {
  if (const ElementKindRow* kind = KindOfType(type)) return kind->Layout.Expands;
  return InSimplifiedRange(type);
}

BoundaryKind BoundaryKindOf(int type) {
  const ElementKindRow* kind = KindOfType(type);
  return kind ? kind->Boundary : BoundaryKind::None;
}

bool IsBoundaryType(int type) { return BoundaryKindOf(type) != BoundaryKind::None; }

bool BoundaryRowHoldsArmFlow(BoundaryKind kind) {
  return kind == BoundaryKind::StaticPressureOutlet || kind == BoundaryKind::MassFlowBoundary;
}

bool BoundaryRowHoldsNodePressure(BoundaryKind kind) {
  return kind != BoundaryKind::None && kind != BoundaryKind::MassFlowBoundary;
}

int BoundaryRowEntries(BoundaryKind kind) {
  return (BoundaryRowHoldsArmFlow(kind) ? 1 : 0) + (BoundaryRowHoldsNodePressure(kind) ? 1 : 0);
}

void SetArmAreas(Component& c, std::size_t givenValues) {
  const ElementKindRow* kind = KindOfType(c.Type);
  if (!kind) return;
  std::array<double, kMaxFeatures>& F = c.Feature;
  switch (kind->Areas) {
    case ArmAreaRule::None: break;
    case ArmAreaRule::BoundaryArea:
      if (givenValues > 2) c.A[0] = F[2];
      break;
    case ArmAreaRule::OneArea:
      c.A[0] = F[0];
      c.A[1] = F[0];
      break;
    case ArmAreaRule::TwoAreas:
      c.A[0] = F[0];
      c.A[1] = F[1];
      break;
    case ArmAreaRule::Annulus: {
      const double area = kPi * std::fabs(F[2] * F[2] - F[1] * F[1]);
      F[0] = area;
      c.A[0] = area;
      c.A[1] = area;
      break;
    }
  }
}
