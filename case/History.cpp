// Convergence history. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"

void WriteConvergenceHistory() {}
