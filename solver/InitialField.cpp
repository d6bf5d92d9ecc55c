// Initial field and boundary values. Not built yet: empty steps that the run driver calls in their places.
#include "solver/Solver.h"

void InitializeField() {}
void SetBoundaryConditions() {}
