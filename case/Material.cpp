// Material file and gas selection. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"

void ReadMaterialFile(const char*) {}
Material FindMaterial(std::string) { return Material(); }
