// Numbering and sparse storage. Not built yet: empty steps that the run driver calls in their places.
#include "case/Case.h"
#include "solver/Solver.h"

CsrSystem MainSystem;
CsrSystem SwirlSystem;
void GenerateMesh() {}
void CalculateCompressedMatrixDim() {}
void CallocMatrixV() {}
void ClearMatrixV() {}
void DeAllocateMemory() {}
void CheckSystemConsistency() {}
