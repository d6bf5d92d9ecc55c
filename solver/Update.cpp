// Relaxed update. Not built yet: empty steps that the run driver calls in their places.
#include "solver/Solver.h"

void UpdatePara() {}
void UpdateNodePara(int) {}
void UpdateComponentPara(int) {}
void UpdateSwirlPara() {}
