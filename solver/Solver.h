// Network solver and run driver: numbering and sparse storage, assembly, the sparse solve, the
// relaxed update, the convergence test, boundary values and initial field, the static state and
// transport passes, the finite-value check, the release at the end of the run, and the run
// driver itself.
#pragma once

#include <string>
#include <vector>

struct Component;

// A square sparse system in 1-based compressed row storage, sized once per run.
struct CsrSystem {
  std::vector<double> a;  // values, row by row
  std::vector<double> b;  // right-hand side
  std::vector<int> ia;    // row starts, n + 1 entries, ia[n] = nnz + 1
  std::vector<int> ja;    // column of each value, ascending within a row
  std::vector<double> x;  // solution
};

extern CsrSystem MainSystem;
extern CsrSystem SwirlSystem;

// ---------------------------------------------------------------------------------------------
// Driver.cpp: the run from the command line or the configuration file to the exit status.
// ---------------------------------------------------------------------------------------------
// The whole run; main returns its result. Failed checks of the case files arrive here as
// FatalError and become their message and exit status.
int RunQuelm(int argc, char** argv);
// The steps of one iteration of the loop, in the order they run.
enum class IterationPhase {
  Begin,            // the iteration has started (after its "iter:" line)
  EquationPass,     // BuildComponentEquation over all components
  FiniteCheck,      // CheckAllEquationsFinite
  Assembly,         // BulidMatrix
  SparseSolve,      // SolveMatrixPardiso of MainSystem
  Update,           // UpdatePara
  Swirl,            // BuildSwirlMatrix, its solve and UpdateSwirlPara, when swirl is solved
  StaticState,      // the static-state pass, or the incompressible arm velocities
  Transport,        // the transport-property pass
  BoundaryValues,   // SetBoundaryConditions
  ConvergenceTest,  // CheckConvergence
};
constexpr int kNumIterationPhases = static_cast<int>(IterationPhase::ConvergenceTest) + 1;
// Called on the main thread with Begin at the start of every iteration and with each other phase
// as soon as that step has finished (steps that do not run are not reported). Empty in the
// program; a benchmark sets it to time the steps of the program's own loop.
extern void (*IterationObserver)(IterationPhase phase);
// Reads the configuration file "ORV2017.cfg" of the working directory (or `fileName`): false when
// there is none. One that is there but cannot be read (a folder, a FIFO, no read permission) is
// refused with FatalError.
bool ReadConfigFile();
bool ReadConfigFile(const std::string& fileName);
void PrintUsage();
void PrintBanner(const std::string& caseName);

// ---------------------------------------------------------------------------------------------
// Numbering.cpp: unknowns, rows, non-zero count and sparse storage.
// ---------------------------------------------------------------------------------------------
void GenerateMesh();
void CalculateCompressedMatrixDim();
void CallocMatrixV();
void ClearMatrixV();
// Refuses, after numbering, a case whose main system is not square or leaves a row or an unknown
// without an equation. Throws FatalError with a message naming the cause and the record.
void CheckSystemConsistency();

// ---------------------------------------------------------------------------------------------
// Teardown.cpp: the end of the run.
// ---------------------------------------------------------------------------------------------
// Releases the records, the case-wide maps, the timers, the three-value arrays, the sparse
// storage of the main and swirl systems and the analyses that the sparse solver layer kept.
void DeAllocateMemory();

// ---------------------------------------------------------------------------------------------
// Assembly.cpp: MainSystem from the component equations and the node balances; SwirlSystem.
// ---------------------------------------------------------------------------------------------
void BulidMatrix();
// A boundary of type 1 to 4 with Use clear: it has no equation of its own, and its row carries the
// specified mass flow or pressure that took it, if any.
bool IsSwitchedOffBoundary(const Component& c);
// The nodes of the latest BulidMatrix whose pressure stood in no row, so that the elements choked
// into them were written at their choke point ("Node <name> Choked Inflow"): an iteration that
// solved such rows has not solved the element laws and does not converge.
int NodesWithChokedInflow();
void BuildSwirlMatrix();
// Counts, once per numbering, where the rows of every component and node start in the storage
// of the main system; CallocMatrixV calls it, and BulidMatrix when the sizes have changed.
void PrepareAssemblyLayout();

// ---------------------------------------------------------------------------------------------
// SparseSolve.cpp
// ---------------------------------------------------------------------------------------------
void SolveMatrixPardiso(double* a, double* b, int* ia, int* ja, int n, double* x);
// The same solve, telling whether every phase succeeded (x holds the solution only then).
bool SolveSparseSystem(double* a, double* b, int* ia, int* ja, int n, double* x);
// The control values that the solve passes in iparm, every other entry 0 (and which of them the
// KLU layer honours: none).
void SetSparseSolverControls(int iparm[64]);

// ---------------------------------------------------------------------------------------------
// Update.cpp: relaxed Newton update and the per-iteration histories.
// ---------------------------------------------------------------------------------------------
void UpdatePara();
void UpdateNodePara(int n);
void UpdateComponentPara(int k);
void UpdateSwirlPara();

// ---------------------------------------------------------------------------------------------
// Convergence.cpp
// ---------------------------------------------------------------------------------------------
// Whether the iteration has converged: every unknown moved less than its tolerance in this
// iteration's update, and the equations hold at the state reached (every node's mass balance,
// every component's rows, every specified mass flow and pressure; kEquationTolerance). Prints a
// line naming the first quantity that fails.
bool CheckConvergence();
// The relative tolerance of the equations in the convergence test: a node's mass balance closes to
// this share of the largest arm flow there, a component's row to this share of the magnitude of
// its terms, a specified value to this share of the value reached; a mass made or a flow term
// below kMassFlowFloor passes whatever its share.
constexpr double kEquationTolerance = 1e-4;
constexpr double kMassFlowFloor = 1e-15;  // kg/s

// ---------------------------------------------------------------------------------------------
// InitialField.cpp
// ---------------------------------------------------------------------------------------------
void InitializeField();
void SetBoundaryConditions();

// ---------------------------------------------------------------------------------------------
// Solve.cpp: the passes over all components, static state and transport properties.
// ---------------------------------------------------------------------------------------------
void CalculateStaticPara();
void CalculateComponentStaticPara(int id);
void CalculateTransportPara();
void CalculateComponentTransportPara(int id);
void CalculateIncompressibleFlowV();

// ---------------------------------------------------------------------------------------------
// FiniteCheck.cpp
// ---------------------------------------------------------------------------------------------
bool IsFiniteValue(double value);
void CheckEquationFinite(int id);
// The pass of CheckEquationFinite over every component.
void CheckAllEquationsFinite();
// Whether every value of the state a run reports is a finite number: arm MF, TP, TT, SP, ST, MA,
// V, DEN, A (and SW) of every component, node TP, TT (and SW). Prints a line naming the first that
// is not, in id order ("Component Hole arm 1: SP is not finite (nan)"), and returns false.
bool CheckStateFinite();
// Whether a compressible state is physical: every arm's static pressure SP above 0 Pa and static
// temperature ST above 0 K, and the total pressure TP of every node that a component joins above
// 0 Pa; an incompressible state (SimulationType 2), which has no static state and may take gauge
// pressures: every arm's total temperature TT above 0 K. Prints a line naming the first that is
// not, components then nodes in id order ("Node Core: TP is -18226 Pa: an absolute pressure must
// be above 0 Pa"), and returns false. The driver asks it of a state that passed the convergence
// test.
bool CheckStatePhysical();
