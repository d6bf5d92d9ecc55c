// Static state and transport passes. Not built yet: empty steps that the run driver calls in their places.
#include "solver/Solver.h"

void CalculateStaticPara() {}
void CalculateComponentStaticPara(int) {}
void CalculateTransportPara() {}
void CalculateComponentTransportPara(int) {}
void CalculateIncompressibleFlowV() {}
