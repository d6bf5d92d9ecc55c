// Tabulated elements. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcTabulatedElement(int) {}
double InterpolateCharacteristicTable(int, int, double) { return 0.0; }
