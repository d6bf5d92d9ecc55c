#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"
#include "models/ElementKinds.h"
#include "records/Error.h"

namespace {

class ParameterLayoutTest : public FreshCaseTest {};

// An entry record of a two-armed component with the given values.
std::vector<std::string> Record(int type, const std::vector<std::string>& values) {
  std::vector<std::string> record = {"C1", std::to_string(type), "N1", "N2"};
  record.insert(record.end(), values.begin(), values.end());
  return record;
}

// The texts "1" to "n".
std::vector<std::string> Count(int n) {
  std::vector<std::string> values;
  for (int k = 1; k <= n; ++k) values.push_back(std::to_string(k));
  return values;
}

TEST_F(ParameterLayoutTest, ExpandsTheDocumentedExamples) {
  struct Example {
    int type;
    int given;
    std::vector<std::string> expanded;
  };
  const std::vector<Example> examples = {
      {101, 7, {"1", "2", "3", "4", "5", "6", "7"}},
      {104, 15, {"1", "2", "3", "4", "5", "0.0", "0.0", "0.0", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                 "15"}},
      {121, 6, {"1", "0.0", "0.0", "2", "3", "0.0", "0.0", "4", "5", "6"}},
      {102, 5, {"1", "4", "5"}},        // no layout: first value and the closing two
      {111, 7, {"1", "2", "3", "6", "7"}},  // the surplus values 4 and 5 are dropped
  };
  for (const Example& e : examples)
    EXPECT_EQ(ExpandParameterList(Record(e.type, Count(e.given)), e.type), e.expanded) << "type " << e.type;
}

TEST_F(ParameterLayoutTest, EveryCodeOfTheTableExpandsToItsLengthWithTheClosingValuesLast) {
  // type codes, values given, expanded length (the closing values land on its last two positions).
  struct Row {
    int first, last, given, length;
  };
  const std::vector<Row> rows = {
      {101, 101, 7, 7},    {104, 104, 15, 18},  {105, 105, 19, 19},  {107, 107, 20, 24},  {108, 108, 24, 24},
      {111, 112, 5, 5},    {113, 114, 4, 4},    {121, 121, 6, 10},   {122, 122, 7, 8},
      {123, 123, 4, 4},    {124, 129, 9, 10},   {131, 136, 8, 8},    {140, 140, 7, 7},    {141, 145, 10, 10},
      {151, 151, 10, 10},  {152, 152, 9, 10},   {154, 154, 9, 10},   {153, 153, 11, 12},  {156, 159, 9, 10},
      {162, 162, 6, 6},    {164, 164, 6, 7},    {166, 166, 6, 7},    {168, 168, 8, 8},    {171, 171, 7, 7},
      {172, 175, 13, 18},  {176, 176, 10, 10},  {177, 179, 15, 18},  {181, 185, 7, 7},    {186, 187, 13, 13},
      {188, 189, 23, 24},
  };
  int entries = 0;
  for (const Row& row : rows) {
    for (int type = row.first; type <= row.last; ++type) {
      ++entries;
      ASSERT_NE(KindOfType(type), nullptr) << "type " << type;
      EXPECT_GT(KindOfType(type)->Layout.NumRanges, 0) << "type " << type;
      const std::vector<std::string> given = Count(row.given);
      const std::vector<std::string> expanded = ExpandParameterList(Record(type, given), type);
      ASSERT_EQ(static_cast<int>(expanded.size()), row.length) << "type " << type;
      EXPECT_EQ(expanded.front(), "1") << "type " << type;
      EXPECT_EQ(expanded[row.length - 2], given[row.given - 2]) << "type " << type;
      EXPECT_EQ(expanded[row.length - 1], given[row.given - 1]) << "type " << type;
      // Every given value lands once and in order; the other positions are zeros.
      std::vector<std::string> placed;
      for (const std::string& v : expanded)
        if (v != "0.0") placed.push_back(v);
      EXPECT_EQ(placed, given) << "type " << type;
    }
  }
  // Every other code that the rows expand names no positions.
  int expanded = 0;
  for (const ElementKindRow& kind : ElementKindTable())
    if (kind.Layout.NumRanges > 0) expanded += kind.Last - kind.First + 1;
  EXPECT_EQ(entries, 60);
  EXPECT_EQ(expanded, entries);
}

// A row that expands a simplified entry without naming positions keeps the first and the closing
// values; a row that reads it as given, and a code without a row, keep every value.
TEST_F(ParameterLayoutTest, CodesWithoutLayoutKeepTheFirstAndTheClosingValues) {
  for (int type : {102, 103, 106, 109, 163, 165, 167}) {
    EXPECT_EQ(KindOfType(type)->Layout.NumRanges, 0) << "type " << type;
    EXPECT_EQ(ExpandParameterList(Record(type, {"a", "b", "c", "d"}), type),
              (std::vector<std::string>{"a", "c", "d"}))
        << "type " << type;
  }
  for (int type : {11, 13, 21, 201, 110, 120, 146, 190, 199})
    EXPECT_EQ(ExpandParameterList(Record(type, {"a", "b", "c", "d"}), type),
              (std::vector<std::string>{"a", "b", "c", "d"}))
        << "type " << type;
}

TEST_F(ParameterLayoutTest, ShortRecordsRepeatRangeValuesOrAreRefusedNamingTheComponent) {
  // Type 104 reads the first value and 12 range values: 13 values are enough, the closing two
  // then repeat the last range values.
  const std::vector<std::string> expanded = ExpandParameterList(Record(104, Count(13)), 104);
  ASSERT_EQ(expanded.size(), 18u);
  EXPECT_EQ(expanded[15], "13");
  EXPECT_EQ(expanded[16], "12");
  EXPECT_EQ(expanded[17], "13");
  EXPECT_EQ(ExpandParameterList(Record(102, {"a", "b"}), 102), (std::vector<std::string>{"a", "a", "b"}));

  struct Short {
    int type;
    int given;
  };
  for (const Short& s : std::vector<Short>{{104, 12}, {101, 4}, {102, 1}, {102, 0}, {113, 1}, {121, 3}}) {
    try {
      ExpandParameterList(Record(s.type, Count(s.given)), s.type);
      ADD_FAILURE() << "type " << s.type << " with " << s.given << " values was expanded";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.Status(), kStatusBadInput);
      EXPECT_NE(std::string(e.what()).find("component C1"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
