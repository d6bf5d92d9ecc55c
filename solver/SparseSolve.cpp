// Sparse solve. Not built yet: empty steps that the run driver calls in their places.
#include "solver/Solver.h"

void SolveMatrixPardiso(double*, double*, int*, int*, int, double*) {}
