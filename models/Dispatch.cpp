// Equation dispatch. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"
#include "models/Models.h"

void BuildComponentEquation(int) {}
void UpwindArms(Component&, bool) {}
void LockNodeTemperature(int) {}
void UnlockNodeTemperature(int) {}
