// Simplified-input parameter layouts. A simplified entry of a component of type 101 to 199 gives
// its first value, the values of the positions its layout names, and two closing values; the
// expansion rebuilds the full parameter list and fills every other position with "0.0".
#include <string>
#include <vector>

#include "case/Case.h"

namespace {

struct LayoutRow {
  int firstType;
  int lastType;
  std::vector<int> ranges;  // inclusive (first, last) position pairs, ascending
};

// Position 0 always takes the first value; the two closing values follow the last range.
const std::vector<LayoutRow>& LayoutRows() {
  static const std::vector<LayoutRow> rows = {
      {101, 101, {1, 4}},
      {104, 104, {1, 4, 8, 15}},
      {105, 105, {1, 16}},
      {107, 107, {1, 4, 8, 15, 17, 21}},
      {108, 108, {1, 21}},
      {111, 112, {1, 2}},
      {113, 114, {1, 1}},
      {120, 120, {2, 3}},
      {121, 121, {3, 4, 7, 7}},
      {122, 122, {1, 1, 3, 5}},
      {123, 123, {1, 1}},
      {124, 129, {1, 3, 5, 7}},
      {131, 136, {1, 5}},
      {140, 140, {1, 4}},
      {141, 146, {1, 7}},
      {151, 151, {1, 7}},
      {152, 152, {1, 5, 7, 7}},
      {153, 153, {1, 5, 7, 9}},
      {154, 154, {1, 5, 7, 7}},
      {156, 159, {1, 2, 4, 7}},
      {162, 162, {1, 3}},
      {164, 164, {1, 2, 4, 4}},
      {166, 166, {1, 2, 4, 4}},
      {168, 168, {1, 5}},
      {171, 171, {1, 4}},
      {172, 175, {1, 5, 11, 15}},
      {176, 176, {1, 7}},
      {177, 179, {1, 7, 11, 15}},
      {181, 185, {1, 4}},
      {186, 187, {1, 10}},
      {188, 190, {1, 15, 17, 21}},
  };
  return rows;
}

constexpr std::size_t kFirstValue = 4;  // name, type, two arm nodes, then the values

}  // namespace

void BuildParameterLayoutTable() {
  for (const LayoutRow& row : LayoutRows()) {
    for (int type = row.firstType; type <= row.lastType; ++type) {
      ParameterLayout layout;
      layout.Type = type;
      layout.Ranges = row.ranges;
      Case.ParameterLayoutTable[type] = layout;
    }
  }
}

std::vector<std::string> ExpandParameterList(std::vector<std::string> record, int type) {
  const std::size_t given = record.size() > kFirstValue ? record.size() - kFirstValue : 0;
  std::vector<std::string> values;
  if (given > 0) values.assign(record.begin() + kFirstValue, record.end());
  if (type < 101 || type > 199) return values;

  static const std::vector<int> kNoRanges;
  const auto found = Case.ParameterLayoutTable.find(type);
  const std::vector<int>& ranges = found == Case.ParameterLayoutTable.end() ? kNoRanges : found->second.Ranges;

  std::size_t rangeValues = 0;
  for (std::size_t k = 0; k + 1 < ranges.size(); k += 2)
    rangeValues += static_cast<std::size_t>(ranges[k + 1] - ranges[k] + 1);
  // The first value and every range value must be given, and two closing values besides the
  // first, so that nothing is read past the record or taken from an arm node name.
  const std::size_t needed = rangeValues + 1 < 2 ? 2 : rangeValues + 1;
  if (given < needed) {
    const std::string name = record.empty() ? std::string() : record[0];
    throw FatalError("Mesh: component " + name + " of type " + std::to_string(type) + " gives " +
                         std::to_string(given) + " parameter values; its simplified layout needs at least " +
                         std::to_string(needed),
                     kStatusBadInput);
  }

  std::vector<std::string> expanded;
  expanded.push_back(values[0]);
  std::size_t next = 1;
  for (std::size_t k = 0; k + 1 < ranges.size(); k += 2) {
    const std::size_t first = static_cast<std::size_t>(ranges[k]);
    const std::size_t last = static_cast<std::size_t>(ranges[k + 1]);
    while (expanded.size() < first) expanded.push_back("0.0");
    for (std::size_t position = first; position <= last; ++position) expanded.push_back(values[next++]);
  }
  expanded.push_back(values[given - 2]);
  expanded.push_back(values[given - 1]);
  return expanded;
}
