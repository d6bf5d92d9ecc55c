// Simplified-input parameter layouts. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"

void BuildParameterLayoutTable() {}
std::vector<std::string> ExpandParameterList(std::vector<std::string> record, int) { return record; }
