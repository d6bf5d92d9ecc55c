// The table of element kinds: its rows are disjoint and self-consistent, every row's model is
// what the dispatch runs for each of its codes (and no code without a row writes an equation),
// what a row says its model uses (arms), writes (outputs, arm areas, swirl) and takes (the
// orifice law, the gas's viscosity, Sutherland's conductivity) is what the model does, every
// coefficient a model writes outside its row shape is zero (after every model call here), the code
// sets the laws tell their codes apart by lie in their families, docs/elements.md is what the table
// gives, and what it says of each simplified layout is what the reader's expansion does.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "TwoArmedElements.h"
#include "case/Case.h"
#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

constexpr double kUnwritten = 777.25;  // what f and df hold before a model runs

class ElementTableTest : public FreshCaseTest {};

// A component of `type` between fresh nodes, with an arm state every model can evaluate.
int ComponentOfType(int type) {
  ResetCaseState();
  UseGas();
  Settings.RotationalSpeed = {3000.0, 2000.0, 1000.0};
  const int id = ElementArms(type) == 1 ? AddTestComponent("E", type, {"N1"}) : AddTestComponent("E", type, {"N1", "N2"});
  Component& c = ComponentMap[id];
  NodeMap[1].TP = 2.0e5;
  NodeMap[1].TT = 400.0;
  for (int k = 0; k < 10; ++k) c.Feature[static_cast<std::size_t>(k)] = 0.01 * (k + 1);
  c.A = {1e-3, 1e-3, 0.0};
  c.MF = {-0.05, 0.05, 0.0};
  c.TP = {2.0e5, 1.8e5, 0.0};
  c.SP = {1.9e5, 1.7e5, 0.0};
  c.TT = {400.0, 390.0, 0.0};
  c.ST = {395.0, 380.0, 0.0};
  c.MA = {0.2, 0.3, 0.0};
  c.V = {60.0, 90.0, 0.0};
  c.DEN = {1.7, 1.5, 0.0};
  c.VIS = {2.3e-5, 2.3e-5, 0.0};
  c.f.fill(kUnwritten);
  c.df.fill(kUnwritten);
  return id;
}

bool SameBits(const Component& a, const Component& b) {
  return std::memcmp(a.f.data(), b.f.data(), sizeof(double) * a.f.size()) == 0 &&
         std::memcmp(a.df.data(), b.df.data(), sizeof(double) * a.df.size()) == 0 &&
         std::memcmp(a.TT.data(), b.TT.data(), sizeof(double) * a.TT.size()) == 0 &&
         std::memcmp(a.FH.data(), b.FH.data(), sizeof(double) * a.FH.size()) == 0;
}

TEST_F(ElementTableTest, RowsAreDisjointAndEveryCodeFindsItsOwnRow) {
  const ElementKindRowList rows = ElementKindTable();
  for (const ElementKindRow* r = rows.begin(); r != rows.end(); ++r) {
    EXPECT_LE(r->First, r->Last) << r->Family;
    for (const ElementKindRow* s = r + 1; s != rows.end(); ++s)
      EXPECT_TRUE(r->Last < s->First || s->Last < r->First) << r->First << " and " << s->First;
    for (int code = r->First; code <= r->Last; ++code) EXPECT_EQ(KindOfType(code), r) << code;
  }
  for (int code : {-1000, -1, 0, 5, 10, 12, 22, 100, 110, 120, 146, 190, 200, 202, 255, 256, 100000})
    EXPECT_EQ(KindOfType(code), nullptr) << code;
}

TEST_F(ElementTableTest, EveryRowIsConsistent) {
  for (const ElementKindRow& k : ElementKindTable()) {
    SCOPED_TRACE(std::to_string(k.First) + " " + k.Family);
    EXPECT_NE(std::string(k.Family), "");
    EXPECT_NE(std::string(k.Law), "");
    EXPECT_NE(k.Model == nullptr, k.CrossReadingModel == nullptr) << "exactly one model";
    // One-armed kinds are the boundaries.
    EXPECT_EQ(k.NumArms == 1, k.Boundary != BoundaryKind::None);
    EXPECT_EQ(k.NumArms == 1, k.Areas == ArmAreaRule::BoundaryArea);
    EXPECT_TRUE(!k.SolvesArea || k.NumArms == 2);
    // One row in the main system per arm, each with its right-hand side and at least one column.
    EXPECT_EQ(k.Shape.NumRows, k.NumArms);
    for (int row = 0; row < k.Shape.NumRows; ++row) EXPECT_NE(k.Shape.Placed[row], 0u) << "row " << row;
    EXPECT_EQ(k.Shape.Places(0, ShapeColumn::ArmArea), k.SolvesArea);
    EXPECT_TRUE(k.Layout.Expands || k.Layout.NumRanges == 0);
    // Ranges ascend from position 1; the expanded list (closing values included) fits the record.
    int next = 1;
    for (int r = 0; r < k.Layout.NumRanges; ++r) {
      EXPECT_GE(k.Layout.Ranges[r].First, next);
      EXPECT_GE(k.Layout.Ranges[r].Last, k.Layout.Ranges[r].First);
      next = k.Layout.Ranges[r].Last + 1;
    }
    EXPECT_LE(next + 2, kMaxFeatures);
    // Parameters: inside the record, ascending, naming only codes whose rows share the list, one
    // meaning per position and code.
    int previous = -1;
    std::set<std::pair<int, int>> meanings;
    for (int i = 0; i < k.NumFeatures; ++i) {
      const FeatureDoc& f = k.Features[i];
      EXPECT_GE(f.Position, previous);
      EXPECT_LT(f.Position, kMaxFeatures);
      previous = f.Position;
      EXPECT_NE(std::string(f.Name), "");
      EXPECT_NE(std::string(f.Unit), "");
      EXPECT_NE(std::string(f.Meaning), "");
      for (int code = 0; code < 256; ++code) {
        if (!f.Codes.Has(code)) continue;
        const ElementKindRow* other = KindOfType(code);
        EXPECT_TRUE(other && other->Features == k.Features) << "F" << f.Position << " names " << code;
      }
      for (int code = k.First; code <= k.Last; ++code) {
        if (!f.Codes.Empty() && !f.Codes.Has(code)) continue;
        EXPECT_TRUE(meanings.insert({f.Position, code}).second) << "F" << f.Position << " of " << code;
      }
    }
  }
}

TEST_F(ElementTableTest, TheDispatchRunsEachRowsModelAndNothingForOtherCodes) {
  for (int code = -20; code <= 260; ++code) {
    SCOPED_TRACE(code);
    const ElementKindRow* kind = KindOfType(code);
    const int id = ComponentOfType(code);
    const Component before = ComponentMap[id];
    BuildComponentEquation(id);
    const Component dispatched = ComponentMap[id];
    if (!kind) {
      EXPECT_TRUE(SameBits(dispatched, before)) << "a code without a row wrote something";
      continue;
    }
    // Every model writes its relation and the first four coefficients, and nothing but zeros
    // outside its row shape.
    EXPECT_NE(dispatched.f[0], kUnwritten);
    for (int k = 0; k < 4; ++k) EXPECT_NE(dispatched.df[static_cast<std::size_t>(k)], kUnwritten) << k;
    EXPECT_EQ(CoefficientOutsideShape(dispatched), -1);
    // And what the dispatch did is what the row's own model does.
    ComponentMap[id] = before;
    EquationPass pass;
    pass.Take();
    if (kind->Model) kind->Model(id);
    else kind->CrossReadingModel(id, pass);
    EXPECT_TRUE(SameBits(ComponentMap[id], dispatched));
  }
}

TEST_F(ElementTableTest, ArmAreasFollowTheRowsRule) {
  // A two-armed kind of every rule, read from its values: 0.003 and 0.005 m², radii 0.1 and 0.2 m.
  struct Rule {
    int type;
    double a0, a1;
  };
  const double annulus = kPi * (0.2 * 0.2 - 0.1 * 0.1);
  for (const Rule& r : {Rule{13, 0.003, 0.003}, Rule{101, 0.003, 0.1}, Rule{152, annulus, annulus},
                        Rule{166, 0.0, 0.0}}) {
    Component c = InitComponent();
    c.Type = r.type;
    c.Feature[0] = 0.003;
    c.Feature[1] = 0.1;
    c.Feature[2] = 0.2;
    SetArmAreas(c, 3);
    EXPECT_DOUBLE_EQ(c.A[0], r.a0) << r.type;
    EXPECT_DOUBLE_EQ(c.A[1], r.a1) << r.type;
  }
  Component boundary = InitComponent();
  boundary.Type = 2;
  boundary.Feature[2] = 0.04;
  SetArmAreas(boundary, 2);
  EXPECT_EQ(boundary.A[0], 0.0);  // no third value given
  SetArmAreas(boundary, 3);
  EXPECT_EQ(boundary.A[0], 0.04);
}

// The "Simplified input:" line of the section of `kind` in the element reference.
std::string SimplifiedInputLine(const std::string& reference, const ElementKindRow& kind) {
  const std::string codes = kind.First == kind.Last                  ? std::to_string(kind.First)
                            : kind.Last == kind.First + 1 ? std::to_string(kind.First) + ", " + std::to_string(kind.Last)
                                                          : std::to_string(kind.First) + "–" + std::to_string(kind.Last);
  const std::size_t section = reference.find("\n## " + codes + " " + kind.Family + "\n");
  if (section == std::string::npos) return std::string();
  const std::size_t line = reference.find("\n- Simplified input: ", section);
  const std::size_t next = reference.find("\n## ", section + 1);
  if (line == std::string::npos || (next != std::string::npos && line > next)) return std::string();
  return reference.substr(line + 1, reference.find('\n', line + 1) - line - 1);
}

// For every code expanded with simplified input, the reference's line names the least number of
// values, where each value goes and where the last two go; an entry of that many values, and of
// more, expands exactly so (every other position "0.0"), and one value fewer is refused.
TEST_F(ElementTableTest, SimplifiedInputLinesSayWhereTheExpansionPutsEachValue) {
  const std::string reference = ElementReference();
  const std::regex least("at least (\\d+) values"), span("values? (\\d+)(?:–(\\d+))? to F(\\d+)(?:–F(\\d+))?");
  const std::regex closing("the last two values given to F(\\d+) and F(\\d+)");
  int kinds = 0;
  for (const ElementKindRow& k : ElementKindTable()) {
    if (!k.Layout.Expands) continue;
    ++kinds;
    SCOPED_TRACE(std::to_string(k.First) + " " + k.Family);
    const std::string line = SimplifiedInputLine(reference, k);
    std::smatch m, c;
    ASSERT_TRUE(std::regex_search(line, m, least)) << line;
    ASSERT_TRUE(std::regex_search(line, c, closing)) << line;
    ASSERT_NE(line.find("value 1 goes to F0"), std::string::npos) << line;
    const int needed = std::stoi(m[1]);
    const std::size_t close1 = std::stoul(c[1]), close2 = std::stoul(c[2]);
    std::vector<std::pair<int, std::size_t>> places = {{1, 0}};  // value number, position
    for (auto s = std::sregex_iterator(line.begin(), line.end(), span); s != std::sregex_iterator(); ++s) {
      const int first = std::stoi((*s)[1]), last = (*s)[2].matched ? std::stoi((*s)[2]) : first;
      const std::size_t at = std::stoul((*s)[3]), to = (*s)[4].matched ? std::stoul((*s)[4]) : at;
      ASSERT_EQ(to - at, static_cast<std::size_t>(last - first)) << line;
      for (int v = first; v <= last; ++v) places.push_back({v, at + static_cast<std::size_t>(v - first)});
    }
    for (int code = k.First; code <= k.Last; ++code) {
      for (int given : {needed, needed + 1, needed + 3}) {
        std::vector<std::string> record = {"E", std::to_string(code), "N1", "N2"};
        for (int v = 1; v <= given; ++v) record.push_back("v" + std::to_string(v));
        std::vector<std::string> expected(close2 + 1, "0.0");
        for (const auto& [v, at] : places) expected[at] = "v" + std::to_string(v);
        expected[close1] = "v" + std::to_string(given - 1);
        expected[close2] = "v" + std::to_string(given);
        EXPECT_EQ(ExpandParameterList(record, code), expected) << code << " with " << given << " values";
      }
      std::vector<std::string> tooFew = {"E", std::to_string(code), "N1", "N2"};
      for (int v = 1; v < needed; ++v) tooFew.push_back("v" + std::to_string(v));
      EXPECT_THROW(ExpandParameterList(tooFew, code), FatalError) << code;
    }
  }
  EXPECT_GT(kinds, 30);
}

// Component `code` of ComponentOfType with `adjust` applied, after its model ran; what the model
// wrote outside its row shape must be zero, as the assembly drops it.
template <typename Adjust>
Component Dispatched(int code, Adjust adjust) {
  const int id = ComponentOfType(code);
  adjust(ComponentMap[id]);
  BuildComponentEquation(id);
  EXPECT_EQ(CoefficientOutsideShape(ComponentMap[id]), -1) << "type " << code;
  return ComponentMap[id];
}
Component Dispatched(int code) {
  return Dispatched(code, [](Component&) {});
}

// The readers and the numbering give a component as many arms as its row says: a two-armed
// model writes the mass relation of its second row from both arm flows, and its equations follow
// the state of arm 2; a one-armed model leaves that row unwritten and reads nothing of an arm 2.
TEST_F(ElementTableTest, ModelsUseAsManyArmsAsTheirRowsSay) {
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code) {
      SCOPED_TRACE(code);
      const Component base = Dispatched(code);
      const Component moved = Dispatched(code, [](Component& e) {
        e.MF[1] *= 1.5;
        e.TP[1] *= 0.97;
        e.SP[1] *= 0.97;
      });
      if (k.NumArms == 2) {
        EXPECT_NE(base.f[1], kUnwritten);
        for (std::size_t j = 4; j < 8; ++j) EXPECT_NE(base.df[j], kUnwritten) << j;
        EXPECT_FALSE(SameBits(moved, base)) << "arm 2 is not read";
      } else {
        EXPECT_EQ(base.f[1], kUnwritten);
        for (std::size_t j = 4; j < 8; ++j) EXPECT_EQ(base.df[j], kUnwritten) << j;
        EXPECT_TRUE(SameBits(moved, base)) << "a boundary reads an arm 2";
      }
    }
}

// A model writes FH exactly where its row's outputs say: every position they name for the code is
// written, and every other keeps its value or is set to 0. The rotating hole runs in mode 1, so
// that it writes its mode's FH2.
TEST_F(ElementTableTest, ModelsWriteTheOutputsTheirRowsName) {
  for (const ElementKindRow& k : ElementKindTable()) {
    for (int i = 0; i < k.NumOutputs; ++i) {
      const OutputDoc& o = k.Outputs[i];
      EXPECT_TRUE(o.Position >= 0 && o.Position < kNumFH) << k.First;
      EXPECT_NE(std::string(o.Name), "") << k.First;
      EXPECT_NE(std::string(o.Unit), "") << k.First;
      EXPECT_NE(std::string(o.Meaning), "") << k.First;
      for (int code = 0; code < 256; ++code) {
        if (!o.Codes.Has(code)) continue;
        const ElementKindRow* other = KindOfType(code);
        EXPECT_TRUE(other && other->Outputs == k.Outputs) << "FH" << o.Position + 1 << " names " << code;
      }
    }
    for (int code = k.First; code <= k.Last; ++code) {
      SCOPED_TRACE(code);
      const Component c = Dispatched(code, [](Component& e) {
        e.FH.fill(kUnwritten);
        if (e.Type == 121) e.Feature[8] = 1.0;
      });
      for (int p = 0; p < kNumFH; ++p) {
        int docs = 0;
        for (int i = 0; i < k.NumOutputs; ++i) docs += k.Outputs[i].Position == p && WritesOutput(k.Outputs[i], code);
        EXPECT_LE(docs, 1) << "FH" << p + 1 << " has two meanings";
        if (WritesOutputAt(k, p, code)) {
          EXPECT_NE(c.FH[static_cast<std::size_t>(p)], kUnwritten) << "FH" << p + 1 << " named but not written";
        } else {
          EXPECT_TRUE(c.FH[static_cast<std::size_t>(p)] == kUnwritten || c.FH[static_cast<std::size_t>(p)] == 0.0)
              << "FH" << p + 1 << " written as " << c.FH[static_cast<std::size_t>(p)] << " but not named";
        }
      }
    }
  }
}

// A row that says its model sets the arm areas: the model leaves exactly that on both arms; every
// other model leaves the areas as they were.
TEST_F(ElementTableTest, ModelsSetTheArmAreasTheirRowsSay) {
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code) {
      SCOPED_TRACE(code);
      const Component c = Dispatched(code, [](Component& e) { e.A = {2e-3, 3e-3, 0.0}; });
      if (k.ModelArmArea > 0.0) {
        EXPECT_EQ(c.A[0], k.ModelArmArea);
        EXPECT_EQ(c.A[1], k.ModelArmArea);
      } else {
        EXPECT_EQ(c.A[0], 2e-3);
        EXPECT_EQ(c.A[1], 3e-3);
      }
    }
}

// What a model does with the arm swirl, in both flow directions, is its row's rule: carried from
// the upstream arm, kept (not carried), or set from F3 at a boundary that gas enters through.
TEST_F(ElementTableTest, ModelsHandleTheSwirlAsTheirRowsSay) {
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code)
      for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(std::to_string(code) + (sign > 0 ? " forward" : " reverse"));
        const Component c = Dispatched(code, [&](Component& e) {
          Case.SolveSwirl = true;
          e.HasSW = true;
          e.SW = {0.3, 0.7, 0.0};
          e.Feature[3] = 0.9;
          // Two arms: flow from arm 1 to arm 2 (forward) or back; one arm: gas entering the network.
          e.MF = e.NumArms == 2 ? std::array<double, kMaxArms>{-0.05 * sign, 0.05 * sign, 0.0}
                                : std::array<double, kMaxArms>{0.05 * sign, 0.0, 0.0};
        });
        Case.SolveSwirl = false;
        const bool inflow = sign > 0;
        switch (k.Swirl) {
          case SwirlRule::Carried:
            EXPECT_EQ(c.SW[0], inflow ? 0.3 : 0.7);
            EXPECT_EQ(c.SW[1], inflow ? 0.3 : 0.7);
            break;
          case SwirlRule::NotCarried:
            EXPECT_EQ(c.SW[0], 0.3);
            EXPECT_EQ(c.SW[1], 0.7);
            break;
          case SwirlRule::Prescribed: EXPECT_EQ(c.SW[0], inflow ? 0.9 : 0.3); break;
          case SwirlRule::Unset: EXPECT_EQ(c.SW[0], 0.3); break;
        }
        EXPECT_EQ(k.NumArms == 2, k.Swirl == SwirlRule::Carried || k.Swirl == SwirlRule::NotCarried);
      }
}

// The coefficients of the orifice law with arm 1 upstream and not choked, R0 = m1 + a·p1 + b·p2,
// have a/b = −p2/(pr^((γ−1)/γ)·p1) with pr = ps2/p1, whatever the effective area: exactly the rows
// that say they use the law write that ratio.
TEST_F(ElementTableTest, TheRowsOfTheOrificeLawAreThoseThatWriteIt) {
  const double p1 = 2.0e5, p2 = 1.8e5, ps2 = 1.7e5;  // the state of ComponentOfType
  const double ratio = -p2 / (std::pow(ps2 / p1, 0.4 / 1.4) * p1);
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code) {
      if (k.NumArms != 2) continue;
      SCOPED_TRACE(code);
      const Component c = Dispatched(code);
      const bool law = c.df[2] == 1.0 && c.df[3] == 0.0 && std::fabs(c.df[0] / c.df[1] / ratio - 1.0) < 1e-9;
      EXPECT_EQ(law, k.UsesOrificeLaw) << c.df[0] / c.df[1] << " against " << ratio;
    }
}

// The gas's constant viscosity Vis changes the equations, temperatures or outputs of exactly the
// rows that say they take it; the gas's conductivity Codc changes nothing of the rows that take
// Sutherland's conductivity instead, while their heat-transfer outputs are not 0 (mode 0, turning). The
// walls of the heated kinds (positions 11 to 21) are given values that conduct.
TEST_F(ElementTableTest, TheRowsThatTakeTheGasViscosityOrSutherlandsConductivityAreThoseThatSaySo) {
  const double walls[] = {1000.0, 800.0, 0.002, 1.0, 20.0, 0.01, 0.0, 1000.0, 700.0, 0.002, 1.0, 20.0};
  const auto withGas = [&](int code, double vis, double codc) {
    return Dispatched(code, [&](Component& e) {
      Settings.CurrentMaterial.Vis = vis;
      Settings.CurrentMaterial.Codc = codc;
      for (std::size_t k = 0; k < sizeof walls / sizeof walls[0]; ++k) e.Feature[11 + k] = walls[k];
      if (e.Type >= 151 && e.Type <= 154) {
        e.Feature[4] = 1.0;  // turning at 3000 rpm
        e.Feature[5] = 0.0;
      }
    });
  };
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code) {
      SCOPED_TRACE(code);
      const Component base = withGas(code, 1.82e-5, 0.025);
      EXPECT_EQ(!SameBits(withGas(code, 3.6e-5, 0.025), base), k.TakesGasViscosity);
      if (!k.TakesSutherlandConductivity) continue;
      EXPECT_TRUE(SameBits(withGas(code, 1.82e-5, 0.05), base));
      EXPECT_GT(base.FH[0], 0.0);
    }
}

// A two-armed element of `row` between nodes at p1 and p2 [Pa], both arms of gas at 400 K with
// the flow m1 = −m2 = `m` from arm 2 to arm 1 (none for 0): each arm's velocity |m|/(ρ·A) and
// Mach number from it, at rest (TP = SP, TT = ST, V = 0, MA = 0) without flow; 6000 rpm.
const Component& TwoArmedElement(const TwoArmedCase& row, double p1, double p2, double m) {
  ResetCaseState();
  UseGas();
  Settings.RotationalSpeed = {6000.0, 0.0, 0.0};
  const int id = AddTestComponent(kTwoArmedElementName, row.type, {"N1", "N2"});
  Component& c = ComponentMap[id];
  for (std::size_t k = 0; k < row.features.size(); ++k) c.Feature[k] = row.features[k];
  SetArmAreas(c, row.features.size());
  const Material& gas = Settings.CurrentMaterial;
  const double T = 400.0, p[2] = {p1, p2};
  for (int k = 0; k < 2; ++k) {
    c.TP[k] = c.SP[k] = p[k];
    c.TT[k] = c.ST[k] = T;
    c.MF[k] = k == 0 ? m : -m;
    c.DEN[k] = p[k] / (gas.R * T);
    c.VIS[k] = SutherlandViscosity(T);
    c.V[k] = c.A[k] > 0.0 ? std::fabs(m) / (c.DEN[k] * c.A[k]) : 0.0;
    c.MA[k] = c.V[k] / std::sqrt(gas.Gam * gas.R * T);
  }
  BuildComponentEquation(id);
  EXPECT_EQ(CoefficientOutsideShape(ComponentMap[id]), -1) << "type " << row.type;
  return ComponentMap[id];
}

// An incompressible case forms of an arm only its velocity |m|/(ρ·A) at the density Den. The
// two-armed codes it takes write the same equations, temperatures and outputs whatever the arms'
// static pressure and temperature, Mach number and viscosity and the gas constants γ and R hold,
// since it forms none of them; every other two-armed code changes with them in some row of
// tests/TwoArmedElements.h, in one flow direction at least (0.01 kg/s from 2 bar to 1.9 bar or back).
TEST_F(ElementTableTest, AnIncompressibleCaseTakesTheCodesWhoseLawsNeedNoStateOfAGas) {
  struct Gas {
    double ps[2], Ts[2];  // of each arm, over its total pressure and temperature
    double mach, vis, R, gam;
  };
  const Gas one = {{1.0, 1.0}, {1.0, 1.0}, 0.0, 1.8e-5, 287.0, 1.4};
  const Gas other = {{0.7, 0.8}, {0.9, 0.95}, 0.3, 3.0e-5, 400.0, 1.3};
  const double den = 850.0, T = 400.0, p[2] = {2e5, 1.9e5};
  const auto liquid = [&](const TwoArmedCase& row, double m, const Gas& gas) {
    ResetCaseState();
    UseGas();
    Settings.RotationalSpeed = {6000.0, 0.0, 0.0};
    Settings.CurrentMaterial.R = gas.R;
    Settings.CurrentMaterial.Gam = gas.gam;
    Settings.CurrentMaterial.Den = den;
    const int id = AddTestComponent(kTwoArmedElementName, row.type, {"N1", "N2"});
    Component& c = ComponentMap[id];
    for (std::size_t k = 0; k < row.features.size(); ++k) c.Feature[k] = row.features[k];
    SetArmAreas(c, row.features.size());
    for (int k = 0; k < 2; ++k) {
      c.TP[k] = p[k];
      c.TT[k] = T;
      c.MF[k] = k == 0 ? m : -m;
      c.DEN[k] = den;
      c.V[k] = c.A[k] > 0.0 ? std::fabs(m) / (den * c.A[k]) : 0.0;
      c.SP[k] = gas.ps[k] * p[k];
      c.ST[k] = gas.Ts[k] * T;
      c.MA[k] = gas.mach;
      c.VIS[k] = gas.vis;
    }
    BuildComponentEquation(id);
    return ComponentMap[id];
  };
  std::map<int, bool> changes;
  for (const TwoArmedCase& row : TwoArmedCases())
    for (const double m : {-0.01, 0.01}) changes[row.type] |= !SameBits(liquid(row, m, one), liquid(row, m, other));
  for (const auto& [code, changed] : changes) EXPECT_EQ(!changed, kIncompressibleLaws.Has(code)) << "type " << code;
  for (int code = 0; code < 256; ++code) {
    if (!kIncompressibleLaws.Has(code)) continue;
    EXPECT_EQ(changes.count(code), 1u) << "type " << code << " has no row";
  }
}

// Every modelled two-armed law at rest, between equal pressures and between different ones either
// way: it writes finite equations and arm temperatures, and each of its coefficients df[0..3] that
// ties the relation to a pressure or a flow at a small flow (1e-6 kg/s) still does at rest, with the
// same sign, so that the Newton step from rest is defined.
TEST_F(ElementTableTest, EveryTwoArmedLawIsFiniteAtRestAndKeepsItsCoefficients) {
  const std::vector<TwoArmedCase> cases = TwoArmedCases();
  for (const ElementKindRow& k : ElementKindTable()) {
    if (k.NumArms != 2) continue;
    for (int code = k.First; code <= k.Last; ++code) {
      int found = 0;
      for (const TwoArmedCase& row : cases) {
        if (row.type != code) continue;
        ++found;
        for (const auto& [p1, p2] : {std::pair{2e5, 2e5}, std::pair{2e5, 1.9e5}, std::pair{1.9e5, 2e5}}) {
          SCOPED_TRACE(::testing::Message() << code << " between " << p1 << " and " << p2 << " Pa");
          const Component flowing = TwoArmedElement(row, p1, p2, 1e-6);
          const Component& rest = TwoArmedElement(row, p1, p2, 0.0);
          for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(std::isfinite(rest.f[i])) << "f[" << i << "] " << rest.f[i];
          for (std::size_t i = 0; i < 8; ++i)
            EXPECT_TRUE(std::isfinite(rest.df[i])) << "df[" << i << "] " << rest.df[i];
          if (k.SolvesArea) {
            EXPECT_TRUE(std::isfinite(rest.df[8])) << rest.df[8];
          }
          for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(std::isfinite(rest.TT[i])) << "TT[" << i << "] " << rest.TT[i];
          for (std::size_t i = 0; i < 4; ++i) {
            if (flowing.df[i] == 0.0) continue;
            EXPECT_NE(rest.df[i], 0.0) << "df[" << i << "] is " << flowing.df[i] << " at a small flow";
            EXPECT_EQ(std::signbit(rest.df[i]), std::signbit(flowing.df[i])) << "df[" << i << "] " << rest.df[i];
          }
        }
      }
      EXPECT_GT(found, 0) << code << " has no case in tests/TwoArmedElements.h";
    }
  }
}

// The assembly places only the coefficients of a row's shape: every model leaves the others at
// zero, with the flow from arm 1, from arm 2, at rest and through a pressure ratio that chokes the
// orifice law (and with its choke-point row taken in place of its relation).
// Arm states of a component of ComponentOfType: the flow from arm 1, from arm 2, at rest and
// through a pressure ratio that chokes the orifice law.
struct ArmStates {
  const char* name;
  std::array<double, kMaxArms> MF, TP, SP;
};
const ArmStates kArmStates[] = {
    {"from arm 1", {-0.05, 0.05, 0.0}, {2.0e5, 1.8e5, 0.0}, {1.9e5, 1.7e5, 0.0}},
    {"from arm 2", {0.05, -0.05, 0.0}, {1.8e5, 2.0e5, 0.0}, {1.7e5, 1.9e5, 0.0}},
    {"at rest", {0.0, 0.0, 0.0}, {2.0e5, 2.0e5, 0.0}, {2.0e5, 2.0e5, 0.0}},
    {"choking", {-0.05, 0.05, 0.0}, {2.0e5, 1.0e5, 0.0}, {1.9e5, 0.9e5, 0.0}},
};

// The model of `code` (with `arms` arms) run in state s.
Component DispatchedIn(int code, int arms, const ArmStates& s) {
  return Dispatched(code, [&](Component& e) {
    e.MF = s.MF;
    e.TP = s.TP;
    e.SP = s.SP;
    if (arms == 1) e.MF[1] = e.TP[1] = e.SP[1] = 0.0;
  });
}

TEST_F(ElementTableTest, ModelsWriteZerosOutsideTheirRowShape) {
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code)
      for (const ArmStates& s : kArmStates) {
        SCOPED_TRACE(std::to_string(code) + " " + s.name);
        Component c = DispatchedIn(code, k.NumArms, s);
        if (c.ChokedDownstreamArm < 0) continue;
        ASSERT_TRUE(TakeChokePointRow(c, c.ArmNodeIds[c.ChokedDownstreamArm]));
        EXPECT_EQ(CoefficientOutsideShape(c), -1) << "choke-point row";
      }
}

// A coefficient outside the shape is found wherever it stands: in either row of a two-armed
// element, and in the one row of a boundary (its arm flow for an inlet, its node pressure for a
// mass-flow boundary); the arm-1 area of type 21 belongs to its shape.
TEST_F(ElementTableTest, ACoefficientOutsideTheShapeIsFound) {
  struct Outside {
    int type;
    std::size_t coefficient;
    int found;
  };
  for (const Outside& o : {Outside{11, 3, 3}, Outside{11, 4, 4}, Outside{11, 5, 5}, Outside{11, 2, -1},
                           Outside{21, 8, -1}, Outside{1, 2, 2}, Outside{3, 0, 0}, Outside{2, 1, 1},
                           Outside{4, 6, -1}}) {
    Component c = InitComponent();
    c.Type = o.type;
    c.df[o.coefficient] = 0.5;
    EXPECT_EQ(CoefficientOutsideShape(c), o.found) << o.type << " df[" << o.coefficient << "]";
  }
  Component none = InitComponent();
  none.Type = 120;  // no row, no shape
  none.df.fill(1.0);
  EXPECT_EQ(CoefficientOutsideShape(none), -1);
}

// kPressureOnlyElements, which the check of a read case takes for the elements that decide no
// flow, holds exactly the two-armed kinds whose relation f[0] has no coefficient of their own arm
// flows (df[2], df[3]) in any of the states; every other two-armed kind's relation holds its flow.
TEST_F(ElementTableTest, TheElementsThatDecideNoFlowAreThoseWhoseRelationHoldsNoFlow) {
  int twoArmed = 0;
  for (const ElementKindRow& k : ElementKindTable()) {
    if (k.NumArms != 2) continue;
    for (int code = k.First; code <= k.Last; ++code) {
      ++twoArmed;
      // Also with the first two values swapped: the generic values make a sudden contraction
      // widen (113 with A2 > A1), which loses nothing and so relates only the pressures.
      bool holdsFlow = false;
      for (const bool swapped : {false, true})
        for (const ArmStates& s : kArmStates) {
          const Component c = Dispatched(code, [&](Component& e) {
            e.MF = s.MF;
            e.TP = s.TP;
            e.SP = s.SP;
            if (swapped) std::swap(e.Feature[0], e.Feature[1]);
          });
          holdsFlow = holdsFlow || c.df[2] != 0.0 || c.df[3] != 0.0;
        }
      EXPECT_EQ(kPressureOnlyElements.Has(code), !holdsFlow) << code;
    }
  }
  for (int code = 0; code < 256; ++code) {
    const ElementKindRow* kind = KindOfType(code);
    if (kPressureOnlyElements.Has(code)) {
      EXPECT_TRUE(kind && kind->NumArms == 2) << code << " is no two-armed kind";
    }
  }
  EXPECT_GT(twoArmed, 0);
}

// Every set of codes that a law tells apart lies within the codes of its family.
TEST_F(ElementTableTest, TheCodeSetsOfTheLawsLieInTheirFamilies) {
  struct Set {
    CodeSet codes;
    const char* family;
  };
  const Set sets[] = {
      {kRoughDucts, "Duct"},
      {kRotatingDucts, "Duct"},
      {kHeatTransferDucts, "Duct"},
      {kWallOneDucts, "Duct"},
      {kWallTwoDucts, "Duct"},
      {kGivenLossCoefficients, "LossCoefficient"},
      {kSuddenContractions, "LossCoefficient"},
      {kSuddenExpansions, "LossCoefficient"},
      {kRotatingHoles, "RotatingHoleIncidence"},
      {kCorrelatedDischargeHoles, "DischargeHole"},
      {kGivenDischargeHoles, "DischargeHole"},
      {kCharacteristicTableA, "TabulatedElement"},
      {kCharacteristicTableB, "TabulatedElement"},
      {kCharacteristicTableC, "TabulatedElement"},
      {kCharacteristicTableD, "TabulatedElement"},
      {kEvenSeals, "CorrelatedLabyrinth"},
      {kFirstSealPair, "CorrelatedLabyrinth"},
      {kSecondSealPair, "CorrelatedLabyrinth"},
      {kThirdSealPair, "CorrelatedLabyrinth"},
      {kSwirlFedCavities, "SwirlFedCavity"},
      {kCoreSwirlCavities, "SwirlFedCavity"},
      {kFreeVortexCores, "SwirlFedCavity"},
      {kMomentBalanceCores, "SwirlFedCavity"},
      {kDrawCountingCavities, "SwirlFedCavity"},
      {kRotorStatorAnnuli, "RotorStatorAnnulus"},
      {kGivenRiseAnnuli, "RotorStatorAnnulus"},
      {kWindageAnnuli, "RotorStatorAnnulus"},
      {kWallHeatAnnuli, "RotorStatorAnnulus"},
      {kVortexCavities, "RotatingCavity"},
      {kForcedVortexCavities, "RotatingCavity"},
      {kLinearSwirlCavities, "RotatingCavity"},
      {kTemperatureRatioWindage, "DiskWindage"},
      {kFreeDiskWindage, "DiskWindage"},
      {kCylinderWindage, "DiskWindage"},
      {kHubDiskWindage, "DiskWindage"},
      {kHeatedHoles, "ImpingementHole"},
      {kHeatedArrays, "JetArrayImpingement"},
      {kInlineJetArrays, "JetArrayImpingement"},
      {kStaggeredJetArrays, "JetArrayImpingement"},
      {kHeatedPinFins, "PinFinChannel"},
      {kSwirlPassingDumps, "Dump"},
  };
  for (const Set& s : sets) {
    int codes = 0;
    for (int code = 0; code < 256; ++code) {
      if (!s.codes.Has(code)) continue;
      ++codes;
      const ElementKindRow* kind = KindOfType(code);
      EXPECT_TRUE(kind && std::string(kind->Family) == s.family) << code << " is no " << s.family;
    }
    EXPECT_GT(codes, 0) << s.family;
  }
}

// The codes of a row that the reference calls one element ("- Codes 188 and 189 are one element")
// write the same equation, outputs and temperatures from the same state, with the valid values of
// the first code (tests/TwoArmedElements.h: hot gas and walls that heat the air) and the flow from
// arm 1, from arm 2 and at rest; each such group lies in its row and has two codes at least.
TEST_F(ElementTableTest, CodesTheReferenceCallsOneElementWriteTheSameEquations) {
  const std::string reference = ElementReference();
  const std::regex line(R"(- Codes (\d+) (and|to) (\d+) are one element)");
  int groups = 0;
  for (const ElementKindRow& k : ElementKindTable()) {
    const std::size_t section = reference.find("\n## " + std::to_string(k.First));
    ASSERT_NE(section, std::string::npos) << k.First;
    const std::size_t end = reference.find("\n## ", section + 1);
    const std::string text = reference.substr(section, end == std::string::npos ? std::string::npos : end - section);
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    ++groups;
    const int first = std::stoi(m[1]), last = std::stoi(m[3]);
    SCOPED_TRACE(std::to_string(first) + " " + std::string(m[2]) + " " + std::to_string(last));
    EXPECT_TRUE(first >= k.First && last <= k.Last && first < last);
    EXPECT_TRUE(m[2] == "to" || last == first + 1);
    std::vector<double> values;
    for (const TwoArmedCase& t : TwoArmedCases())
      if (t.type == first && values.empty()) values = t.features;
    ASSERT_FALSE(values.empty());
    for (const double m1 : {-0.05, 0.05, 0.0}) {
      const auto state = [m1, &values](Component& e) {
        e.Feature.fill(0.0);
        std::copy(values.begin(), values.end(), e.Feature.begin());
        e.MF = {m1, -m1, 0.0};
      };
      const Component base = Dispatched(first, state);
      for (int code = first + 1; code <= last; ++code)
        EXPECT_TRUE(SameBits(Dispatched(code, state), base)) << code << " differs from " << first << " at m1 = " << m1;
    }
  }
  EXPECT_GT(groups, 5);
}

// The guide from the parts of an engine to the types links each kind it names to the section of
// that kind, by the anchor of the section's heading, and shows the kind's law as its row has it.
TEST(ElementReference, TheGuideLinksEachKindToItsSectionAndShowsItsLaw) {
  const std::string reference = ElementReference();
  const std::size_t start = reference.find("\n## Which type for which part\n");
  const std::size_t end = reference.find("\n## Type codes\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string guide = reference.substr(start, end - start);
  // Each item as one line.
  guide = std::regex_replace(guide, std::regex("\n  "), " ");
  // The anchors of the headings, formed as a Markdown renderer forms them.
  std::map<std::string, std::string> anchors;  // anchor, heading
  const std::regex heading("\n## ([^\n]+)");
  for (auto h = std::sregex_iterator(reference.begin(), reference.end(), heading); h != std::sregex_iterator(); ++h) {
    std::string anchor;
    for (char ch : std::string((*h)[1])) {
      if (static_cast<unsigned char>(ch) >= 0x80) continue;
      if (std::isalnum(static_cast<unsigned char>(ch))) anchor += static_cast<char>(std::tolower(ch));
      else if (ch == ' ') anchor += '-';
    }
    anchors[anchor] = (*h)[1];
  }
  EXPECT_EQ(anchors.count("172175-impingementhole"), 1u);
  EXPECT_EQ(anchors.count("186-187-pinfinchannel"), 1u);
  const std::regex item(R"(\n- \[([^\]]+)\]\(#([^)]+)\): ([^\n]+))");
  int items = 0;
  for (auto i = std::sregex_iterator(guide.begin(), guide.end(), item); i != std::sregex_iterator(); ++i, ++items) {
    const std::string shown = (*i)[1], anchor = (*i)[2], law = (*i)[3];
    SCOPED_TRACE(shown);
    ASSERT_EQ(anchors.count(anchor), 1u) << anchor;
    EXPECT_EQ(anchors[anchor], shown);
    const ElementKindRow* kind = KindOfType(std::stoi(shown));
    ASSERT_NE(kind, nullptr);
    std::string expected = kind->Law;
    expected[0] = static_cast<char>(std::toupper(expected[0]));
    EXPECT_TRUE(law == expected + "." || law == std::string(kind->Law) + ".") << law;
  }
  EXPECT_GT(items, 20);
}

TEST(ElementReference, CommittedFileIsWhatTheTableGives) {
  const std::string path = std::string(QUELM_DOCS_DIR) + "/elements.md";
  const std::string text = ElementReference();
  const char* write = std::getenv("QUELM_WRITE_DOCS");
  if (write && *write && std::string(write) != "0") WriteFile(path, text);
  ASSERT_TRUE(PathExists(path)) << "write it with QUELM_WRITE_DOCS=1";
  EXPECT_TRUE(ReadFile(path) == text) << path << " differs from the table of element kinds; write it again with "
                                      << kElementReferenceCommand;
  // Every kind has its section.
  for (const ElementKindRow& k : ElementKindTable())
    EXPECT_NE(text.find(" " + std::string(k.Family) + "\n"), std::string::npos) << k.Family;
}

}  // namespace
