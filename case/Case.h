// Case model and files: the network's records and the case-wide state, the step timers, the text
// utilities, the case, material and restart readers, and the results, restart and history writers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Records.cpp: records, maps, case-wide state and the one error type of a run that must end.
// ---------------------------------------------------------------------------------------------

// A check of a case, material or restart file that failed, an expression the case parser could
// not evaluate, or a keyword-text case that cannot be opened. Only main catches it: it prints
// the message and returns the status, so every reader can run in-process (tests, fuzzers).
class FatalError : public std::runtime_error {
 public:
  FatalError(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// Exit status of a refused input: a failed check of a case, material, restart or configuration
// file, an expression error, or a value the run cannot start from.
constexpr int kStatusBadInput = 2;
// Exit status of a run stopped because its state holds a value that is not a finite number; the
// output files are written for diagnosis.
constexpr int kStatusNonFiniteState = 4;
// Exit status of a run whose results, restart or history file could not be written.
constexpr int kStatusOutputFailed = 5;
// Exit status of a compressible run that passed the convergence test at a state that is not
// physical (a pressure or static temperature at or below zero); the output files are written for
// diagnosis.
constexpr int kStatusNonPhysicalState = 6;
// Exit status of a run stopped because a phase of a sparse solve of the iteration failed; the
// output files are written for diagnosis.
constexpr int kStatusSparseSolveFailed = 7;

// Exit status of a run refused because another run of the same case in the same folder holds
// it; the refused run writes nothing.
constexpr int kStatusCaseHeld = 8;

// Throws the FatalError of a failed check: the message names the source ("Mesh", "Restart") and
// the check expression exactly as written, for example "Mesh: check failed: jsond.IsObject()".
[[noreturn]] void FailCheck(const char* source, const std::string& expression);
inline void Check(bool ok, const char* source, const char* expression) {
  if (!ok) FailCheck(source, expression);
}

// Room in the per-record arrays.
constexpr int kMaxArms = 3;
constexpr int kNumDf = 13;
constexpr int kMaxFeatures = 66;
constexpr int kNumFH = 4;

struct Component {
  std::string Name;
  int Id = -1;
  int Type = -1;
  int NumArms = 0;
  std::array<std::string, kMaxArms> ArmNodes{};
  std::array<int, kMaxArms> ArmNodeIds{};
  std::array<double, kMaxArms> AOld{};
  std::array<double, kMaxArms> A{};     // flow area per arm (m^2)
  std::array<double, kNumDf> df{};      // Jacobian coefficients, layout in models/Models.h
  std::array<double, kMaxArms> f{};     // residuals: [0] element relation, [1] mass balance
  std::array<double, kMaxArms> TP{};    // total pressure (Pa)
  std::array<double, kMaxArms> SP{};    // static pressure (Pa)
  std::array<double, kMaxArms> TT{};    // total temperature (K)
  std::array<double, kMaxArms> ST{};    // static temperature (K)
  std::array<double, kMaxArms> V{};     // velocity (m/s)
  std::array<double, kMaxArms> MA{};    // Mach number
  std::array<double, kMaxArms> MF{};    // mass flow (kg/s), > 0 leaving the element into the node
  std::array<double, kMaxArms> DEN{};   // density (kg/m^3)
  std::array<double, kMaxArms> VIS{};   // dynamic viscosity (Pa s)
  std::array<double, kMaxFeatures> Feature{};  // parameters whose meaning the type code fixes
  std::array<double, kNumFH> FH{};      // model outputs
  std::array<double, kMaxArms> SW{};    // swirl per arm; meaningful only when HasSW
  bool HasSW = false;                   // swirl storage exists (SolveSwirl set at creation)
  std::array<double, kMaxArms> MFOld{};
  std::array<int, kMaxArms> ArmUnknownIndex{{-1, -1, -1}};  // 1-based unknown (and row) of each arm
  bool HasSpecifiedMF = false;
  double SpecifiedMF = 0.0;
  bool IsAreaUnknown = false;
  int SpecifiedMFRow = -1;
  int AreaUnknownIndex = -1;
  bool IsBoundary = false;
  bool Use = true;
  int RowTakenByNode = -1;
  int RowTakenByComponent = -1;
  // A choked orifice law holds no term in its downstream pressure. Its model also writes the law
  // unchoked at the choke point ({f[0], df[0..3]}), which the assembly takes where that pressure
  // would stand in no equation; ChokedDownstreamArm is the arm at that node, -1 when not choked.
  std::array<double, 5> ChokePointRow{};
  int ChokedDownstreamArm = -1;
};

struct Node {
  std::string Name;
  int Id = -1;
  std::vector<int> ConnectedComponents;  // ascending ids of the components with an arm here
  bool IsBoundaryNode = false;
  std::array<double, 3> Coordinates{};
  int NumConnected = 0;
  double TT = 0.0;  // total temperature (K)
  double TP = 0.0;  // total pressure (Pa)
  double TTOld = 0.0;
  double TPOld = 0.0;
  double SW = 0.0;
  double SWOld = 0.0;
  double SpecifiedP = 0.0;
  bool HasSpecifiedP = false;
  int SpecifiedPRow = -1;
};

// The per-iteration histories of a run (MF, Ma and static pressure of the first arm of every
// component, total pressure of every node): one block per iteration recorded, entry id − 1 of a
// block belonging to the record of that id. A block is added when its iteration is recorded, so
// memory follows the iterations actually run and recording allocates nothing per record.
struct IterationHistories {
  std::vector<std::vector<double>> MFHistory, MAHistory, SPHistory;
  std::vector<std::vector<double>> PHistory;
  // Adds zero-filled blocks, sized for the current numbers of components and nodes, up to
  // iteration `iter` (1-based).
  void Extend(int iter);
  void clear();
  // The value recorded for record `id` in iteration `iter`; 0 where nothing was recorded.
  static double Get(const std::vector<std::vector<double>>& history, int iter, int id);
};

struct Material {
  std::string Name;
  double Codc = 0.0;  // thermal conductivity (W/(m K))
  double Cp = 0.0;    // J/(kg K)
  double Den = 0.0;   // kg/m^3
  double Gam = 0.0;   // ratio of specific heats
  double Pr = 0.0;    // Prandtl number
  double R = 0.0;     // gas constant (J/(kg K))
  double Tref = 0.0;  // reference temperature (K)
  double Vis = 0.0;   // dynamic viscosity (Pa s)
};

struct TimerRecord {
  int Start = 0;
  int Stop = 0;
  int Total = 0;  // accumulated milliseconds
  double Percent = 0.0;
};

struct ParameterLayout {
  int Type = 0;
  std::vector<int> Ranges;  // inclusive (first, last) pairs of expanded positions
};

// Records keyed by the ids 1..size(), iterated in ascending id order. A lookup never inserts:
// an id outside 1..size() is a programming error and throws std::out_of_range.
template <class T>
class IdMap {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  T& operator[](int id) { return items_[Index(id)]; }
  const T& operator[](int id) const { return items_[Index(id)]; }
  T& at(int id) { return items_[Index(id)]; }
  const T& at(int id) const { return items_[Index(id)]; }
  bool contains(int id) const { return id >= 1 && id <= size(); }
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  // Stores a record under the next id, size() + 1, and returns it.
  T& Append(T record) {
    items_.push_back(std::move(record));
    return items_.back();
  }
  void clear() { std::vector<T>().swap(items_); }
  void reserve(int n) { items_.reserve(static_cast<std::size_t>(n)); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::size_t Index(int id) const {
    if (!contains(id)) throw std::out_of_range("record id " + std::to_string(id) + " does not exist");
    return static_cast<std::size_t>(id - 1);
  }
  std::vector<T> items_;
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
  std::map<int, ParameterLayout> ParameterLayoutTable;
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

extern IdMap<Component> ComponentMap;
extern IdMap<Node> NodeMap;
extern IdMap<Material> MaterialMap;
extern CaseData Case;
extern SolverSettings Settings;
// Index 0 mass flow, 1 pressure, 2 temperature (swirl uses 2).
extern std::array<double, 3> RelaxFactor;
extern std::array<double, 3> EffectiveRelaxFactor;
extern std::array<double, 3> ConvergenceData;
extern IterationHistories Histories;

// A component in its default state with zeroed storage; swirl storage only when SolveSwirl is set.
Component InitComponent();
// The first arm of `c` that ends at node `nodeId`; -1 when none does.
int ArmAtNode(const Component& c, int nodeId);
// Back to the state before any case was read (maps empty, defaults), for a new run in-process.
void ResetCaseState();

// ---------------------------------------------------------------------------------------------
// Timers.cpp: step timers and the timing report.
// ---------------------------------------------------------------------------------------------
void InitTimers();
void StartTimer(std::string name);
void StopTimer(std::string name);
void PrintTimingReport();

// ---------------------------------------------------------------------------------------------
// Text.cpp: line utilities of the text readers.
// ---------------------------------------------------------------------------------------------
std::string CleanLine(std::string line);
std::string StripComment(const std::string& line);
// How reading a whole file ended: read; absent (no file of that name); or there but unreadable:
// a folder, a FIFO or another file that is not a regular file, or one the user may not read.
// A file that is there is never taken as absent.
enum class FileRead { Done, Absent, Unreadable };
// The bytes of the file; `why`, when given, tells why an unreadable file cannot be read ("it is a
// folder", "it is a FIFO, not a regular file", "Permission denied"). Never blocks on a FIFO.
FileRead ReadWholeFile(const char* fileName, std::string& bytes, std::string* why = nullptr);
// `bytes` with every line cut at its comment and ended by a line break.
std::string StripComments(const std::string& bytes);
// The file with every line cut at its comment and ended by a line break, in `text`.
FileRead ReadFileStripComments(const char* fileName, std::string& text, std::string* why = nullptr);
// Refuses, from the reader `source`, the file `fileName` that is there but cannot be read:
// "<source>: the <what> <fileName> cannot be read: <why>".
[[noreturn]] void RefuseUnreadableFile(const char* source, const char* what, const char* fileName,
                                       const std::string& why);
// The same text; empty when the file cannot be opened or read.
std::string ReadFileStripComments(const char* fileName);
std::vector<std::string> SplitLine(const std::string& line, const std::string& delimiters);
// Whether `text` holds a comma outside every pair of parentheses: "0,62" and "L*2,5" do, the
// arguments of "min(a,b)" do not. The number rule would read such a text as its leading number and
// the expression parser would keep the last value of the list.
bool HasTopLevelComma(const std::string& text);
// What a refused comma is told: "the decimal mark is a point (0.62, not 0,62)".
extern const char* const kDecimalMarkRule;
// Refuses a plain number (read the C way, as atof does) whose text holds a comma, which would end
// it there: "Mesh: <where> "<text>" holds a comma: the decimal mark is a point ...".
void CheckPlainNumber(const std::string& text, const std::string& where);
// A number as the messages write it, in the C format "%g".
std::string NumberText(double value);

// ---------------------------------------------------------------------------------------------
// Material.cpp: material file and gas selection.
// ---------------------------------------------------------------------------------------------
void ReadMaterialFile(const char* fileName);
Material FindMaterial(std::string name);
// The default gas "Gas", air near ambient conditions: the material of a case folder without a
// material file, and the properties that a keyword-text case does not give.
Material DefaultGas();

// ---------------------------------------------------------------------------------------------
// Mesh.cpp: the frame of the case reader for every input format, the JSON case, and the
// number-or-expression rule. CaseParser is defined in case/CaseParser.h.
// ---------------------------------------------------------------------------------------------
struct CaseParser;
void ReadInput(const char* fileName, int inputFormat);
// The bytes of the case file of any input format; false when there is no such file. A file that is
// there but cannot be read, and one that holds a NUL byte (named by line and column), are refused.
bool ReadCaseFileBytes(const char* fileName, std::string& bytes);
double EvaluateNumberOrExpression(const std::string& text, CaseParser& parser);

// ---------------------------------------------------------------------------------------------
// CaseChecks.cpp: values no run can start from, refused when the case is read.
// ---------------------------------------------------------------------------------------------
// Where a case gave its relaxation factors and tolerances: the number of RelaxFactor values of a
// JSON case, or the line of the last RELA data line of a keyword-text case (0 without one).
struct RelaxFactorSource {
  bool keywordText = false;
  int given = 0;
};
// Run by ReadInput after every input format, in this order: refuses a case file that gave no
// component; a relaxation factor outside 0.01 to 1.5 and a relative tolerance outside 0 to 0.01
// (each a finite number); a temperature at or below 0 K that a boundary or the initial field
// gives, and in a compressible case a boundary or specified node pressure at or below 0 Pa; a
// network with no boundary of type 1, 2 or 4 in use and no specified node pressure. Each message
// names the record and the value.
void CheckCaseRead(const char* fileName, const RelaxFactorSource& relax);
// True when `value` is a finite number above 0, as an absolute temperature or pressure must be.
bool IsFiniteAboveZero(double value);
// Refuses, from the reader `source` ("Mesh", "Restart"), the temperature T [K] that `what` names.
[[noreturn]] void RefuseTemperature(const char* source, const std::string& what, double T);

// ---------------------------------------------------------------------------------------------
// Network.cpp: creation of nodes and components from entry records, and the name lookups.
// An entry record of a node: name, X, Y, Z. Of a component: name, type text, first arm node,
// second arm node (type codes above 10), then the parameter value texts.
// ---------------------------------------------------------------------------------------------
int AddNodeFromRecord(const std::vector<std::string>& record, const std::string& pText, CaseParser& parser);
void BuildComponentFromJson(const std::vector<std::string>& record, const std::string& mfText,
                            const std::string& useText, CaseParser& parser);
int FindNodeIndexByName(const std::string& name);
int FindComponentIndexByName(const std::string& name);
void BuildNodeConnectivity();
// The integer a type text begins with: white space, an optional sign, digits; 0 without digits.
int LeadingInteger(const std::string& text);

// ---------------------------------------------------------------------------------------------
// ParameterLayout.cpp: simplified-input layouts by type code.
// ---------------------------------------------------------------------------------------------
void BuildParameterLayoutTable();
std::vector<std::string> ExpandParameterList(std::vector<std::string> record, int type);

// ---------------------------------------------------------------------------------------------
// MeshKeyword.cpp: keyword-text cases (input formats 1 and 3).
// ---------------------------------------------------------------------------------------------
int ClassifyKeywordLine(std::string line);
// Returns the line number of the last RELA data line, 0 when the case has none.
int ReadKeywordInput(const char* fileName, int inputFormat, CaseParser& parser);
void BuildComponentFromKeywordRecord(const std::vector<std::string>& record, CaseParser& parser);
void BuildElementFromKeywordRecord(const std::vector<std::string>& record, CaseParser& parser);

// ---------------------------------------------------------------------------------------------
// Results.cpp: the results file <case>.out. The three writers return false, after a message that
// names the file, when it could not be created, written or renamed into place; an earlier file of
// that name is then left as it was. Their text and files: case/OutputText.h.
// ---------------------------------------------------------------------------------------------
bool OutputResults();

// ---------------------------------------------------------------------------------------------
// Restart.cpp: the restart file <case>.rst.
// ---------------------------------------------------------------------------------------------
bool WriteRestartFile();
// Puts the state of the file into the records of the case read; false, with nothing changed, when
// there is no such file. A file that is there but cannot be read is refused.
bool ReadRestartFile(const char* fileName);

// ---------------------------------------------------------------------------------------------
// History.cpp: the Tecplot convergence history <case>.txy.
// ---------------------------------------------------------------------------------------------
bool WriteConvergenceHistory();
