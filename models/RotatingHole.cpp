// Rotating holes. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcRotatingHoleIncidence(int) {}
void ValidateRotatingHoleLinks() {}
