// Simplified-input parameter layouts. A simplified entry of a component of type 101 to 199 gives
// its first value, the values of the positions its layout names, and two closing values; the
// expansion rebuilds the full parameter list and fills every other position with "0.0".
#include <string>
#include <vector>

#include "case/Case.h"
#include "models/ElementKinds.h"
#include "records/Records.h"

namespace {

constexpr std::size_t kFirstValue = 4;  // name, type, two arm nodes, then the values

}  // namespace

// The layouts of the element kinds that name positions; a kind whose simplified entry names none
// behaves as a code without an entry.
void BuildParameterLayoutTable() {
  for (const ElementKindRow& kind : ElementKindTable()) {
    if (kind.Layout.NumRanges == 0) continue;
    for (int type = kind.First; type <= kind.Last; ++type) {
      ParameterLayout layout;
      layout.Type = type;
      for (int r = 0; r < kind.Layout.NumRanges; ++r) {
        layout.Ranges.push_back(kind.Layout.Ranges[r].First);
        layout.Ranges.push_back(kind.Layout.Ranges[r].Last);
      }
      Case.ParameterLayoutTable[type] = layout;
    }
  }
}

std::vector<std::string> ExpandParameterList(std::vector<std::string> record, int type) {
  const std::size_t given = record.size() > kFirstValue ? record.size() - kFirstValue : 0;
  std::vector<std::string> values;
  if (given > 0) values.assign(record.begin() + kFirstValue, record.end());
  if (!ExpandsSimplifiedInput(type)) return values;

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
