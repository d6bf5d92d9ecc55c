// The table of element kinds: its rows are disjoint and self-consistent, every row's model is
// what the dispatch runs for each of its codes (and no code without a row writes an equation),
// the simplified-input layouts are the rows' own, and docs/elements.md is what the table gives.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "models/Models.h"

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
    // One-armed kinds are the boundaries, codes up to 10; the readers count arms by that rule.
    EXPECT_EQ(k.NumArms, k.First > 10 ? 2 : 1);
    EXPECT_EQ(k.NumArms == 1, k.Boundary != BoundaryKind::None);
    EXPECT_EQ(k.NumArms == 1, k.Areas == ArmAreaRule::BoundaryArea);
    EXPECT_TRUE(!k.SolvesArea || k.NumArms == 2);
    EXPECT_EQ(k.Layout.Expands, k.First >= 101 && k.Last <= 199);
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
    // Every model writes its relation and the first four coefficients.
    EXPECT_NE(dispatched.f[0], kUnwritten);
    for (int k = 0; k < 4; ++k) EXPECT_NE(dispatched.df[static_cast<std::size_t>(k)], kUnwritten) << k;
    // And what the dispatch did is what the row's own model does.
    ComponentMap[id] = before;
    EquationPass pass;
    pass.Take();
    if (kind->Model) kind->Model(id);
    else kind->CrossReadingModel(id, pass);
    EXPECT_TRUE(SameBits(ComponentMap[id], dispatched));
  }
}

TEST_F(ElementTableTest, LayoutTableHoldsTheLayoutsOfTheRows) {
  BuildParameterLayoutTable();
  for (const auto& [type, layout] : Case.ParameterLayoutTable) {
    const ElementKindRow* kind = KindOfType(type);
    ASSERT_NE(kind, nullptr) << "layout of code " << type << " without an element kind";
    EXPECT_EQ(layout.Type, type);
    std::vector<int> ranges;
    for (int r = 0; r < kind->Layout.NumRanges; ++r) {
      ranges.push_back(kind->Layout.Ranges[r].First);
      ranges.push_back(kind->Layout.Ranges[r].Last);
    }
    EXPECT_EQ(layout.Ranges, ranges) << type;
  }
  for (const ElementKindRow& k : ElementKindTable())
    for (int code = k.First; code <= k.Last; ++code)
      EXPECT_EQ(Case.ParameterLayoutTable.count(code), k.Layout.NumRanges > 0 ? 1u : 0u) << code;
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

TEST(ElementReference, CommittedFileIsWhatTheTableGives) {
  const std::string path = std::string(QUELM_DOCS_DIR) + "/elements.md";
  const std::string text = ElementReference();
  const char* write = std::getenv("QUELM_WRITE_DOCS");
  if (write && *write && std::string(write) != "0") WriteFile(path, text);
  ASSERT_TRUE(PathExists(path)) << "write it with QUELM_WRITE_DOCS=1";
  EXPECT_TRUE(ReadFile(path) == text) << path << " differs from the table of element kinds; write it again with "
                                      << "QUELM_WRITE_DOCS=1 build/tests/test_models --gtest_filter='ElementReference*'";
  // Every kind has its section.
  for (const ElementKindRow& k : ElementKindTable())
    EXPECT_NE(text.find(" " + std::string(k.Family) + "\n"), std::string::npos) << k.Family;
}

}  // namespace
