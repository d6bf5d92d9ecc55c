// Convergence test. Not built yet: empty steps that the run driver calls in their places.
#include "solver/Solver.h"

bool CheckConvergence() { return true; }
