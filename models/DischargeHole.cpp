// Discharge holes. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcDischargeHole(int) {}
double InterpolateDischargeTable(double, double, double) { return 0.0; }
void ValidateDischargeHoleKinds() {}
