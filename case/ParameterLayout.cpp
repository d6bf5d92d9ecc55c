// Simplified-input parameter layouts. A simplified entry of a component whose row expands it gives
// its first value, the values of the positions its row's layout names, and two closing values;
// the expansion rebuilds the full parameter list and fills every other position with "0.0".
#include <string>
#include <vector>

#include "case/Case.h"
#include "models/ElementKinds.h"
#include "records/Error.h"

namespace {

constexpr std::size_t kFirstValue = 4;  // name, type, two arm nodes, then the values

}  // namespace

std::vector<std::string> ExpandParameterList(std::vector<std::string> record, int type) {
  const std::size_t given = record.size() > kFirstValue ? record.size() - kFirstValue : 0;
  std::vector<std::string> values;
  if (given > 0) values.assign(record.begin() + kFirstValue, record.end());
  if (!ExpandsSimplifiedInput(type)) return values;
  const SimplifiedLayout& layout = KindOfType(type)->Layout;
  const PositionRange* ranges = layout.Ranges;
  const int numRanges = layout.NumRanges;

  std::size_t rangeValues = 0;
  for (int r = 0; r < numRanges; ++r) rangeValues += static_cast<std::size_t>(ranges[r].Last - ranges[r].First + 1);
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
  for (int r = 0; r < numRanges; ++r) {
    const std::size_t first = static_cast<std::size_t>(ranges[r].First);
    const std::size_t last = static_cast<std::size_t>(ranges[r].Last);
    while (expanded.size() < first) expanded.push_back("0.0");
    for (std::size_t position = first; position <= last; ++position) expanded.push_back(values[next++]);
  }
  expanded.push_back(values[given - 2]);
  expanded.push_back(values[given - 1]);
  return expanded;
}
