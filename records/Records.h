// The network's records: the components, nodes and materials, their maps keyed by id and the
// name lookups. The readers, the element kinds, the laws and the solver all stand on this layer;
// it includes nothing of ours. The case-wide state stands in records/CaseState.h, the
// per-iteration histories in records/Histories.h and the error type in records/Error.h.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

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

extern IdMap<Component> ComponentMap;
extern IdMap<Node> NodeMap;
extern IdMap<Material> MaterialMap;

// A component in its default state with zeroed storage; swirl storage only when SolveSwirl is set.
Component InitComponent();
// The first arm of `c` that ends at node `nodeId`; -1 when none does.
int ArmAtNode(const Component& c, int nodeId);
// The id of the node or component of that name; 0 when there is none. A lookup never inserts.
int FindNodeIndexByName(const std::string& name);
int FindComponentIndexByName(const std::string& name);
