// The run driver: configuration file or command line, converter library, banner, reading, initial
// field, numbering, the relaxed Newton iteration, output files, timing report and exit status.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "case/Case.h"
#include "case/Timers.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "platform/Pardiso.h"
#include "platform/Platform.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Histories.h"
#include "solver/Solver.h"

namespace {

const char* const kConfigFileName = "ORV2017.cfg";
const char* const kConverterLibrary = "ConvertMarvockToQUELMWrapper";
const char* const kConverterFailed = "Convert Marvock input to QUELM input failed";

using ConvertFunction = void (*)(const char*, int, int, char*);
using CompareFunction = void (*)(const char*, char*);

// Tells the iteration observer, when one is set, that a step of the loop has finished.
void Mark(IterationPhase phase) {
  if (IterationObserver) IterationObserver(phase);
}

// A configuration line saved on another system: a byte-order mark before the first line, a
// carriage return at the end and tabs go as blanks do, before CleanLine.
std::string CleanConfigLine(std::string line, bool first) {
  if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  const std::size_t begin = line.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  return CleanLine(line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1));
}

// The case file, locked for the whole run: two runs of one case in one folder would write their
// output files over each other, so a second run is refused while the first holds the case. A
// case file that cannot be locked (there is none, or its file system has no locks) is left to the
// reader.
class CaseLock {
 public:
  explicit CaseLock(const std::string& caseFile) : fd_(LockFileExclusive(caseFile)) {
    if (fd_ == kFileLockedElsewhere)
      throw FatalError("Lock: the case file " + caseFile +
                           " is held by another run of this case in this folder; this run writes nothing",
                       kStatusCaseHeld);
  }
  ~CaseLock() { UnlockFile(fd_); }
  CaseLock(const CaseLock&) = delete;
  CaseLock& operator=(const CaseLock&) = delete;

 private:
  int fd_;
};

enum class Outcome { Converged, IterationLimit, NonFiniteState, NonPhysicalState, SparseSolveFailed };

// The console line and the exit status of each outcome.
struct OutcomeReport {
  const char* text;
  int status;
};
OutcomeReport ReportOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Converged: return {"Convergent!\n", 0};
    case Outcome::IterationLimit: return {"Max iteration reached!\n", 1};
    case Outcome::NonFiniteState: return {"Non-finite state!\n", kStatusNonFiniteState};
    case Outcome::NonPhysicalState: return {"Non-physical state!\n", kStatusNonPhysicalState};
    // After the solver's own line, which ends without a line break.
    case Outcome::SparseSolveFailed: return {"\nSparse solve failed!\n", kStatusSparseSolveFailed};
  }
  return {"", 3};  // not reached: every outcome has its line
}

// The iteration loop: ends when CheckConvergence passes, at the iteration limit, or at the first
// iteration whose state holds a value that is not a finite number (reported by the check), or at
// a sparse solve that failed, before its zero increments could pass for convergence. A
// state that passes the test is a solution only when it is physical; an iterate on the way may
// pass through such a state, so only the converged one is asked.
Outcome Iterate(int simulationType) {
  // What the models read of other components, copied before each equation pass; its storage
  // serves every iteration.
  EquationPass pass;
  Settings.Iter = 0;
  for (;;) {
    Settings.Iter = Settings.Iter + 1;
    // Every iteration checked its own state; with no iteration at all the state reported is the
    // initial field, which is checked here.
    if (Settings.Iter > Settings.MaxIter)
      return Settings.MaxIter > 0 || CheckStateFinite() ? Outcome::IterationLimit : Outcome::NonFiniteState;
    StopWritingToFailedConsole();
    std::printf("iter:%d\n", Settings.Iter);
    Mark(IterationPhase::Begin);

    StartTimer("BuildEquation");
    pass.Take();
    ParallelFor(Case.NumComponents, [&pass](int id) { BuildComponentEquation(id, pass); });
    StopTimer("BuildEquation");
    Mark(IterationPhase::EquationPass);
    CheckAllEquationsFinite();
    Mark(IterationPhase::FiniteCheck);

    BulidMatrix();
    Mark(IterationPhase::Assembly);
    if (!SolveSparseSystem(MainSystem.a.data(), MainSystem.b.data(), MainSystem.ia.data(), MainSystem.ja.data(),
                           Case.Dimension, MainSystem.x.data()))
      return Outcome::SparseSolveFailed;
    Mark(IterationPhase::SparseSolve);
    UpdatePara();
    Mark(IterationPhase::Update);
    if (Case.SolveSwirl) {
      BuildSwirlMatrix();
      if (!SolveSparseSystem(SwirlSystem.a.data(), SwirlSystem.b.data(), SwirlSystem.ia.data(),
                             SwirlSystem.ja.data(), Case.NumNodes, SwirlSystem.x.data()))
        return Outcome::SparseSolveFailed;
      UpdateSwirlPara();
      Mark(IterationPhase::Swirl);
    }

    if (simulationType == 1) {
      StartTimer("CalculateStaticPara");
      ParallelFor(Case.NumComponents, CalculateComponentStaticPara);
      StopTimer("CalculateStaticPara");
      Mark(IterationPhase::StaticState);
      ParallelFor(Case.NumComponents, CalculateComponentTransportPara);
      Mark(IterationPhase::Transport);
    } else if (simulationType == 2) {
      CalculateIncompressibleFlowV();
      Mark(IterationPhase::StaticState);
    }
    SetBoundaryConditions();
    Mark(IterationPhase::BoundaryValues);
    if (!CheckStateFinite()) return Outcome::NonFiniteState;
    const bool converged = CheckConvergence() && NodesWithChokedInflow() == 0;
    Mark(IterationPhase::ConvergenceTest);
    if (converged)
      return (simulationType != 1 && simulationType != 2) || CheckStatePhysical() ? Outcome::Converged
                                                                                   : Outcome::NonPhysicalState;
  }
}

int Run(int argc, char** argv) {
  KeepStandardStreamsOpen();
  IgnoreBrokenPipeSignal();
  EnableFlushToZero();
  EnableFlushToZeroOnWorkers();
  KeepFreedMemoryForReuse();
  IgnoreFileSizeSignal();

  int convertOption = 0;
  int addPressureLoss = 0;
  void* converter = nullptr;
  if (!ReadConfigFile()) {
    if (argc != 5) {
      PrintUsage();
      return -1;
    }
    try {
      Case.CaseName = argv[1];
      convertOption = std::atoi(argv[2]);
      Case.InputFormat = std::atoi(argv[3]);
      if (Case.InputFormat == 3) {
        Case.OutputFormat = 1;
        addPressureLoss = std::atoi(argv[4]);
        converter = LoadLibraryByName(kConverterLibrary);
      }
    } catch (const std::exception&) {
      PrintUsage();
    }
  }

  if (Case.InputFormat == 3) {
    if (!converter) {
      std::printf("Load dll failed.\n");
    } else if (auto convert = reinterpret_cast<ConvertFunction>(FindLibrarySymbol(converter, "ConvertAndGeneratePng"))) {
      char buffer[100] = {0};
      convert(Case.CaseName.c_str(), convertOption, addPressureLoss, buffer);
    } else {
      std::printf("%s\n", kConverterFailed);
    }
  }

  PrintBanner(Case.CaseName);
  const std::string caseFile = Case.CaseName + ".inp";
  const std::string materialFile = Case.CaseName + ".mtl";
  InitTimers();
  ConvergenceData = {};
  RelaxFactor = {};
  EffectiveRelaxFactor = {};
  Settings.RotationalSpeed = {};

  const CaseLock lock(caseFile);
  ReadMaterialFile(materialFile.c_str());
  ReadInput(caseFile.c_str(), Case.InputFormat);
  const int simulationType = Case.SimulationType;
  ValidateModelReferences();

  InitializeField();
  SetBoundaryConditions();
  if (simulationType == 1) {
    CalculateStaticPara();
    CalculateTransportPara();
  } else if (simulationType == 2) {
    CalculateIncompressibleFlowV();
  }

  GenerateMesh();
  CheckSystemConsistency();
  CalculateCompressedMatrixDim();
  CallocMatrixV();
  // The histories grow with the iterations actually run.
  Histories.clear();

  const OutcomeReport outcome = ReportOf(Iterate(simulationType));
  std::printf("%s", outcome.text);

  // Each output file is written whatever became of the one before it, and the timing report
  // follows; a file that could not be written ends the run with its own status.
  bool written = OutputResults();
  written = WriteRestartFile() && written;
  if (Settings.WriteHistory) written = WriteConvergenceHistory() && written;
  PrintTimingReport();

  if (Case.InputFormat == 3 && converter) {
    if (auto compare = reinterpret_cast<CompareFunction>(FindLibrarySymbol(converter, "CompareResults"))) {
      char buffer[100] = {0};
      try {
        compare(Case.CaseName.c_str(), buffer);
      } catch (const char*) {
      }
    } else {
      std::printf("%s\n", kConverterFailed);
    }
    FreeLibraryHandle(converter);
    converter = nullptr;
  }

  DeAllocateMemory();
  std::fflush(stdout);
  // A run that ended in no solution keeps its own status: that is the first thing to mend, and the
  // outputs it left are for diagnosis.
  if (!written && outcome.status <= 1) return kStatusOutputFailed;
  return outcome.status;
}

}  // namespace

void (*IterationObserver)(IterationPhase phase) = nullptr;

bool ReadConfigFile() { return ReadConfigFile(kConfigFileName); }

bool ReadConfigFile(const std::string& fileName) {
  // Only a folder without the file takes the command line; a folder, a FIFO or a file the user
  // may not read under that name is refused by name.
  std::string bytes;
  if (!ReadFileIfPresent("Config", "configuration file", fileName.c_str(), bytes)) return false;
  const std::size_t end1 = bytes.find('\n');
  Case.CaseName = CleanConfigLine(bytes.substr(0, end1), true);
  const std::size_t start2 = end1 == std::string::npos ? bytes.size() : end1 + 1;
  Case.InputFormat = LeadingInteger(CleanConfigLine(bytes.substr(start2, bytes.find('\n', start2) - start2), false));
  return true;
}

void PrintUsage() {
  std::printf("Command Line Parameter Number Error!\n");
  std::printf("Right Format:ExeName CaseName ConvertOption InputFormat \n");
  std::printf("ExeName : QUELM\n");
  std::printf("CaseName: Your Case Name(Without Extension)\n");
  std::printf("ConvertOption : 0 for No Conversion ,2 for Hedrin\n");
  std::printf("InputFormat : 2 for json , 3 for Marvock\n");
  std::printf("AddPressureLoss : 0 for No,1 for Yes\n");
  std::printf("Example : QUELM case1 2 3 1\n");
}

void PrintBanner(const std::string& caseName) {
  const char* stars = "*****************************************";
  const char* blank = "*                                       *";
  const char* name = "*                   QUELM               *";
  std::printf("\n%s\n%s\n%s\n%s\n%s\n\nCase:%s\n", stars, blank, name, blank, stars, caseName.c_str());
}

int RunQuelm(int argc, char** argv) {
  // A run refused after its initial field ends here, without DeAllocateMemory: the analysis that
  // the sparse solver kept of its pressure system goes with it.
  try {
    return Run(argc, argv);
  } catch (const FatalError& e) {
    ReleaseSparseAnalyses();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return e.Status();
  } catch (const std::exception& e) {
    ReleaseSparseAnalyses();
    std::fflush(stdout);
    std::fprintf(stderr, "QUELM: internal error: %s\n", e.what());
    return 3;
  }
}
