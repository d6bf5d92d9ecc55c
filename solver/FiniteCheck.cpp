// Finite-value check. Not built yet: empty steps that the run driver calls in their places.
#include "solver/Solver.h"

bool IsFiniteValue(double) { return true; }
void CheckEquationFinite(int) {}
void CheckAllEquationsFinite() {}
