// Cross-component reads of the equation pass. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"
#include "models/Models.h"

void PrepareEquationPass() {}
void ValidateModelReferences() {}
