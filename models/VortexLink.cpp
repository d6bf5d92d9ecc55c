// Vortex, area change and links. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcForcedVortex(int) {}
void CalcAreaChange(int) {}
void CalcFixedRatioLink(int) {}
void CalcRotorTemperatureRise(int) {}
