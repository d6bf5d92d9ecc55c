// Rotating cavities. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcSwirlFedCavity(int) {}
void CalcRotatingCavity(int) {}
