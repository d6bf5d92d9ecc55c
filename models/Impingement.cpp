// Impingement. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcImpingementHole(int) {}
void CalcJetArrayImpingement(int) {}
