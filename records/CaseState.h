// The case-wide state of a run: the case data, the solver settings with the current gas, the
// three-value arrays of the convergence settings, and the reset of it all for a new run.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "records/Records.h"

struct TimerRecord {
  int Start = 0;
  int Stop = 0;
  int Total = 0;  // accumulated milliseconds
  double Percent = 0.0;
};

struct CaseData {
  int NumNodes = 0;
  int NumComponents = 0;
  int NumNodeUnknowns = 0;
  int NumArmUnknowns = 0;
  int Dimension = 0;
  std::string CaseName;
  int InputFormat = 0;
  int NumNonZeros = 0;
  int SimulationType = 0;  // 1 compressible steady, 2 incompressible steady, 0 not set
  std::vector<int> LentBoundaryRows;
  double InitialP = 500000.0;
  double InitialMF = 1e-5;
  double InitialT = 273.15;
  bool Restart = false;
  std::map<std::string, int> NodeNameToId;
  std::map<std::string, int> ComponentNameToId;
  std::map<std::string, TimerRecord> TimerTable;
  std::map<std::string, std::vector<std::string>> NodeComponentNames;
  bool SimplifiedInput = false;
  bool SolveSwirl = false;
  int OutputFormat = 2;
  std::string MaterialFileName;     // the material file that ReadMaterialFile was given
  bool MaterialFileOpened = false;  // it opened (else MaterialMap holds the default gas)
};

struct SolverSettings {
  Material CurrentMaterial;
  std::array<double, 3> RotationalSpeed{};  // rpm
  int MaxIter = 10000;
  int Iter = 0;
  double MassFlowAbsTol = 1e-7;
  double PressureAbsTol = 0.1;
  double TemperatureAbsTol = 0.01;
  bool WriteHistory = true;
};

extern CaseData Case;
extern SolverSettings Settings;
// Index 0 mass flow, 1 pressure, 2 temperature (swirl uses 2).
extern std::array<double, 3> RelaxFactor;
extern std::array<double, 3> EffectiveRelaxFactor;
extern std::array<double, 3> ConvergenceData;

// Back to the state before any case was read (maps empty, defaults), for a new run in-process.
void ResetCaseState();
