// Rotor-stator annuli and windage. Not built yet: empty steps that the run driver calls in their places.
#include "models/Models.h"

void CalcRotorStatorAnnulus(int) {}
void CalcDiskWindage(int) {}
void ValidateDiskWindageLinks() {}
