// Cross-component reads of the equation pass, and the reference checks of a case after reading.
// Not built yet: the pass-start copy is still to be written.
#include "case/Case.h"
#include "models/Models.h"

void PrepareEquationPass() {}

void ValidateModelReferences() {
  ValidateDiskWindageLinks();
  ValidateDischargeHoleKinds();
  ValidateRotatingHoleLinks();
}
