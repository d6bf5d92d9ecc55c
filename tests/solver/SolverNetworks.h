// Networks and system inspection shared by the solver tests: numbering and storage in one call,
// the entries of a stored row, a check of the compressed row storage, and a Newton loop made of
// the equation pass, the assembly, the solve and the update.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/Records.h"
#include "solver/Solver.h"

// Inlet (type 1) at N1, orifice (type 13) from N1 to N2, outlet (type 2) at N2. With `inletOff`
// the inlet is switched off and the orifice carries a specified mass flow instead.
void BuildInletOrificeOutlet(bool inletOff);

// GenerateMesh, CheckSystemConsistency, CalculateCompressedMatrixDim and CallocMatrixV.
void NumberAndAllocate();

// (column, value) entries of a stored row of `s` (1-based row).
std::vector<std::pair<int, double>> RowEntries(const CsrSystem& s, int row);

// Faults of the stored main system: row starts, the final start, columns in range and ascending.
std::vector<std::string> StorageFaults(const CsrSystem& s, int n, int nnz);

// ‖a·x − b‖ / ‖b‖ over the stored system.
double RelativeResidual(const CsrSystem& s, int n);

// Incompressible arm velocities V = |m|/(ρ·A) of every arm with an area, as the velocity pass of
// an incompressible case gives them.
void SetIncompressibleVelocities();

// Runs Newton iterations (equations, finite check, assembly, solve, update, velocities,
// convergence test) until the test passes; returns the number of iterations, or -1 when
// `maxIter` were run without convergence. Console output is captured and dropped.
int RunNewton(int maxIter);
