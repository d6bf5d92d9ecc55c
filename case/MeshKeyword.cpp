// Keyword-text cases. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"
#include "case/CaseParser.h"

int ClassifyKeywordLine(std::string) { return 0; }
void ReadKeywordInput(const char*, int, CaseParser&) {}
void BuildComponentFromKeywordRecord(const std::vector<std::string>&, CaseParser&) {}
void BuildElementFromKeywordRecord(const std::vector<std::string>&, CaseParser&) {}
