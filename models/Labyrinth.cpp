// Labyrinth seals. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcLabyrinth(int) {}
void CalcCorrelatedLabyrinth(int) {}
