// The network's records and the case-wide state that every layer reads: the components, nodes
// and materials with their maps and name lookups, the case data and solver settings, the
// three-value arrays, the per-iteration histories, and the one error type of a run that must
// end with its exit statuses. The readers, the element kinds, the laws and the solver all stand
// on this layer; it includes nothing of ours.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>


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
// The id of the node or component of that name; 0 when there is none. A lookup never inserts.
int FindNodeIndexByName(const std::string& name);
int FindComponentIndexByName(const std::string& name);
// A number as the messages write it, in the C format "%g".
std::string NumberText(double value);
