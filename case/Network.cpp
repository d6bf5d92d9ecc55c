// Nodes and components from entry records; name lookups. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"
#include "case/CaseParser.h"

int AddNodeFromRecord(const std::vector<std::string>&, const std::string&, CaseParser&) { return 0; }
void BuildComponentFromJson(const std::vector<std::string>&, const std::string&, const std::string&, CaseParser&) {}
int FindNodeIndexByName(const std::string&) { return 0; }
int FindComponentIndexByName(const std::string&) { return 0; }
void BuildNodeConnectivity() {}
