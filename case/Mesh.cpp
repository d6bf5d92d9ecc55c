// Case reader frame, JSON case, number-or-expression rule. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"
#include "case/CaseParser.h"

void ReadInput(const char*, int) {}
double EvaluateNumberOrExpression(const std::string&, CaseParser&) { return 0.0; }
