// Assembly of the Newton system df·Δx = f of the whole network in 1-based compressed row storage,
// rows written strictly in ascending order, and of the node swirl system.
//
// Node rows: mass balance Σ Δm_k = −Σ m_k over the arms k ending at the node (m > 0 flows into
// it); temperature −1004·Σ m_k·ΔT = −1004·Σ m_k·(T_k − T) over the inflowing arms, so that the
// increment brings T to the inflow-weighted mean of the arm temperatures.
#include <cstdio>
#include <string>
#include <vector>

#include "case/Case.h"
#include "solver/Solver.h"

namespace {

// Fixed weight of the temperature rows; it cancels in the solution.
constexpr double kTemperatureRowFactor = 1004.0;

// Writes the rows of one system in ascending order with one running count of placed entries.
class RowWriter {
 public:
  explicit RowWriter(CsrSystem& s) : s_(s) {}
  void BeginRow(int row) { s_.ia[row - 1] = p_ + 1; }
  // Places (column, value) in the current row and returns its storage position.
  int Place(int column, double value) {
    s_.ja[p_] = column;
    s_.a[p_] = value;
    return p_++;
  }
  void Finish(int n) { s_.ia[n] = p_ + 1; }

 private:
  CsrSystem& s_;
  int p_ = 0;
};

// The first arm of component c that ends at node n.
int ArmAtNode(const Component& c, int n) {
  for (int k = 0; k < c.NumArms; ++k)
    if (c.ArmNodeIds[k] == n) return k;
  return 0;
}

void WriteName(const std::string& name) { std::fwrite(name.data(), 1, name.size(), stdout); }

void PlaceComponentRows(RowWriter& w, const Component& c, int NA) {
  const int r = c.ArmUnknownIndex[0];
  std::vector<double>& b = MainSystem.b;
  if (c.Type >= 1 && c.Type <= 4) {
    w.BeginRow(r);
    const int q = NA + c.ArmNodeIds[0];
    if (c.IsBoundary && !c.Use) {
      // A switched-off boundary carries the equation that took its row, if any.
      if (c.RowTakenByComponent > 0) {
        const Component& j = ComponentMap[c.RowTakenByComponent];
        w.Place(j.ArmUnknownIndex[0], 1.0);
        b[r - 1] = -(j.MF[0] - j.SpecifiedMF);
      } else if (c.RowTakenByNode > 0) {
        const Node& n = NodeMap[c.RowTakenByNode];
        w.Place(NA + n.Id, 1.0);
        b[r - 1] = -(n.TP - n.SpecifiedP);
      } else {
        b[r - 1] = 0.0;
      }
      return;
    }
    if (c.Type == 2 || c.Type == 3) w.Place(r, c.df[2]);
    if (c.Type != 3) w.Place(q, c.df[0]);
    b[r - 1] = c.f[0];
    return;
  }
  const int node1 = c.ArmNodeIds[0], node2 = c.ArmNodeIds[1];
  w.BeginRow(r);
  w.Place(r, c.df[2]);
  if (node1 < node2) {
    w.Place(NA + node1, c.df[0]);
    w.Place(NA + node2, c.df[1]);
  } else {
    w.Place(NA + node2, c.df[1]);
    w.Place(NA + node1, c.df[0]);
  }
  if (c.IsAreaUnknown) w.Place(c.AreaUnknownIndex, c.df[8]);
  b[r - 1] = c.f[0];
  w.BeginRow(r + 1);
  w.Place(r, c.df[6]);
  w.Place(r + 1, c.df[7]);
  b[r] = c.f[1];
}

}  // namespace

void BulidMatrix() {
  StartTimer("BulidMatrix");
  ClearMatrixV();
  CsrSystem& s = MainSystem;
  RowWriter w(s);
  const int NA = Case.NumArmUnknowns, NN = Case.NumNodes, NU = Case.NumNodeUnknowns;

  for (const Component& c : ComponentMap) PlaceComponentRows(w, c, NA);

  for (const Node& n : NodeMap) {
    const int row = NA + n.Id;
    w.BeginRow(row);
    double rhs = 0.0;
    for (int id : n.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      const int k = ArmAtNode(c, n.Id);
      w.Place(c.ArmUnknownIndex[k], 1.0);
      rhs -= c.MF[k];
    }
    s.b[row - 1] = rhs;
  }

  for (const Node& n : NodeMap) {
    const int row = NA + NN + n.Id;
    w.BeginRow(row);
    const int p = w.Place(row, 0.0);
    double diagonal = 0.0, rhs = 0.0, inflow = 0.0;
    for (int id : n.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      const int k = ArmAtNode(c, n.Id);
      if (c.MF[k] > 0.0) {
        inflow += c.MF[k];
        diagonal += -kTemperatureRowFactor * c.MF[k];
        rhs += -kTemperatureRowFactor * c.MF[k] * (c.TT[k] - n.TT);
      }
    }
    if (inflow == 0.0) {
      std::fputs("Node ", stdout);
      WriteName(n.Name);
      std::fputs(" Mass Flow Error\n", stdout);
      diagonal = 0.0;
      rhs = 0.0;
    }
    s.a[p] = diagonal;
    s.b[row - 1] = rhs;
  }

  for (const Component& c : ComponentMap) {
    if (!c.HasSpecifiedMF || c.SpecifiedMFRow <= NA + NU) continue;
    w.BeginRow(c.SpecifiedMFRow);
    w.Place(c.ArmUnknownIndex[0], 1.0);
    s.b[c.SpecifiedMFRow - 1] = -(c.MF[0] - c.SpecifiedMF);
  }
  for (const Node& n : NodeMap) {
    if (!n.HasSpecifiedP || n.SpecifiedPRow <= NA + NU) continue;
    w.BeginRow(n.SpecifiedPRow);
    w.Place(NA + n.Id, 1.0);
    s.b[n.SpecifiedPRow - 1] = -(n.TP - n.SpecifiedP);
  }

  w.Finish(Case.Dimension);
  StopTimer("BulidMatrix");
}

void BuildSwirlMatrix() {
  StartTimer("BulidMatrix");
  ClearMatrixV();
  CsrSystem& s = SwirlSystem;
  RowWriter w(s);
  for (const Node& n : NodeMap) {
    w.BeginRow(n.Id);
    const int p = w.Place(n.Id, 0.0);
    double diagonal = 0.0, rhs = 0.0;
    for (int id : n.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      const int k = ArmAtNode(c, n.Id);
      if (c.MF[k] > 0.0) {
        diagonal += -c.MF[k];
        rhs += -c.MF[k] * (c.SW[k] - n.SW);
      }
    }
    s.a[p] = diagonal;
    s.b[n.Id - 1] = rhs;
  }
  w.Finish(Case.NumNodes);
  StopTimer("BulidMatrix");
}
