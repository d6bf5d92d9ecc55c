// Generated networks: chambers on pressure levels 0..D, level widths growing geometrically from
// the inlet chambers (level 0) to the outlet chambers (level D). Every chamber below level 0 hangs
// from one chamber of the level above (a tree per inlet); one link per neighbouring pair of trees
// joins them, so the network is one piece. The meshed shape adds cross links from a chamber to a
// neighbour of its parent, closing loops. Every link runs from level d to level d+1, so every
// element carries flow in the design state and no pressure difference is zero.
//
// Design state: level d at p_d = p_in·(p_out/p_in)^(d/D) [Pa], each outlet chamber drawing the
// same flow q [kg/s]. A tree link into a chamber with n outlets below carries n·q, so its
// effective area is X = n·q·sqrt(T)/(p_up·Ψ(r)) [m²], Ψ(r) = sqrt(2γ/(R(γ−1))·(r^(2/γ) −
// r^((γ+1)/γ))), r = p_{d+1}/p_d: the orifice law solved for X. Each area is then scaled by a
// random factor from 0.8 to 1.25, so the solution differs from the design state; the level
// pressures still fall from the inlets to the outlets.
#include "bench/CaseGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace {

constexpr double kGamma = 1.4;
constexpr double kGasConstant = 287.0;
constexpr double kInletPressure = 500000.0;
constexpr double kOutletPressure = 150000.0;
constexpr double kTemperature = 600.0;
constexpr double kOutletFlow = 0.005;         // design flow of one outlet (kg/s)
constexpr double kOutletFraction = 0.05;      // outlet chambers per chamber
constexpr int kComponentsPerInlet = 2000;     // one inlet per this many components
constexpr double kMeshedPerNode = 1.5;
constexpr double kTreePerNode = 1.0 + kOutletFraction;
constexpr double kBoundaryAreaFactor = 5.0;   // boundary arm area over the area of its links

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6g", value);
  return text;
}

std::vector<std::string> OrificeParameters(const ElementDesign& d) {
  const double cd = d.random->Uniform(0.6, 0.8);
  return {Number(d.effectiveArea / cd), Number(cd)};
}

std::vector<std::string> BoundaryParameters(const ElementDesign& d) {
  return {Number(d.pressure), Number(d.temperature), Number(d.effectiveArea)};
}

// Ψ(r) of the orifice law m = X·p_up·Ψ(r)/sqrt(T) [sqrt(K)·s/m].
double FlowFunction(double r) {
  const double c = 2.0 * kGamma / (kGasConstant * (kGamma - 1.0));
  return std::sqrt(c * (std::pow(r, 2.0 / kGamma) - std::pow(r, (kGamma + 1.0) / kGamma)));
}

struct Chamber {
  int level = 0;
  int position = 0;  // within its level
  int parent = -1;   // chamber index of the parent (tree link), -1 at level 0
  int tree = 0;      // the inlet tree it hangs from
  int outletsBelow = 0;
};

struct Link {
  int upstream = 0;
  int downstream = 0;
  double share = 1.0;  // of the tree link's effective area into the downstream chamber
};

struct WeightedKind {
  const ElementKind* kind;
  double weight;
};

std::vector<WeightedKind> ParseLinkMix(const std::string& mix) {
  std::vector<WeightedKind> kinds;
  std::size_t start = 0;
  while (start <= mix.size()) {
    const std::size_t end = std::min(mix.find(',', start), mix.size());
    const std::string item = mix.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const std::size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    double weight = 1.0;
    if (colon != std::string::npos) {
      try {
        weight = std::stod(item.substr(colon + 1));
      } catch (const std::exception&) {
        throw std::invalid_argument("link mix: weight of " + name + " is not a number");
      }
    }
    const ElementKind* kind = FindElementKind(name);
    if (!kind || kind->role != ElementRole::Link)
      throw std::invalid_argument("link mix: no two-armed element kind named " + name);
    if (!(weight > 0.0) || !std::isfinite(weight))
      throw std::invalid_argument("link mix: weight of " + name + " must be positive");
    kinds.push_back({kind, weight});
  }
  if (kinds.empty()) throw std::invalid_argument("link mix names no element kind");
  return kinds;
}

const ElementKind& PickKind(const std::vector<WeightedKind>& kinds, CaseRandom& random) {
  double total = 0.0;
  for (const WeightedKind& k : kinds) total += k.weight;
  double x = random.Uniform(0.0, total);
  for (const WeightedKind& k : kinds) {
    if (x < k.weight) return *k.kind;
    x -= k.weight;
  }
  return *kinds.back().kind;
}

const ElementKind& KindOfRole(ElementRole role) {
  for (const ElementKind& k : ElementKinds())
    if (k.role == role) return k;
  throw std::logic_error("no element kind for a boundary role");
}

// Level widths from `roots` to `outlets` over the fewest levels whose chambers reach `chambers`.
std::vector<int> LevelWidths(int roots, int outlets, int chambers) {
  for (int levels = 2;; ++levels) {
    const double g = std::pow(static_cast<double>(outlets) / roots, 1.0 / (levels - 1));
    std::vector<int> widths(static_cast<std::size_t>(levels));
    long total = 0;
    for (int d = 0; d < levels; ++d) {
      int w = d == levels - 1 ? outlets : static_cast<int>(std::lround(roots * std::pow(g, d)));
      w = std::clamp(w, d == 0 ? roots : widths[d - 1], outlets);
      widths[d] = w;
      total += w;
    }
    if (total >= chambers || levels > chambers) return widths;
  }
}

class Builder {
 public:
  explicit Builder(const GeneratorOptions& options) : options_(options), random_(options.seed) {}

  GeneratedCase Build(std::string& text) {
    if (options_.components < 10) throw std::invalid_argument("a generated case needs at least 10 components");
    const std::vector<WeightedKind> linkKinds = ParseLinkMix(options_.linkMix);
    const bool meshed = options_.shape == NetworkShape::Meshed;
    const double perNode = meshed ? kMeshedPerNode : kTreePerNode;
    const int wanted = options_.components;
    const int roots = std::max(1, static_cast<int>(std::lround(static_cast<double>(wanted) / kComponentsPerInlet)));
    const int chambersWanted = std::max(3, static_cast<int>(std::lround(wanted / perNode)));
    const int outlets = std::max(roots + 1, static_cast<int>(std::lround(kOutletFraction * chambersWanted)));
    widths_ = LevelWidths(roots, outlets, chambersWanted);
    PlaceChambers();
    JoinTrees();
    // Tree links, joins and boundaries are fixed; the rest of the wanted components become cross
    // links of the meshed shape.
    const int fixed = static_cast<int>(chambers_.size()) + static_cast<int>(links_.size()) + outlets;
    if (meshed) AddCrossLinks(wanted - fixed);
    CountOutletsBelow();
    return Write(text, linkKinds);
  }

 private:
  int Index(int level, int position) const { return levelStart_[level] + position; }

  void PlaceChambers() {
    const int levels = static_cast<int>(widths_.size());
    levelStart_.assign(static_cast<std::size_t>(levels), 0);
    for (int d = 0; d < levels; ++d) {
      levelStart_[d] = static_cast<int>(chambers_.size());
      for (int j = 0; j < widths_[d]; ++j) {
        Chamber c;
        c.level = d;
        c.position = j;
        if (d == 0) {
          c.tree = j;
        } else {
          // Contiguous blocks of children under each chamber of the level above.
          const long p = static_cast<long>(j) * widths_[d - 1] / widths_[d];
          c.parent = Index(d - 1, static_cast<int>(p));
          c.tree = chambers_[c.parent].tree;
        }
        chambers_.push_back(c);
      }
    }
  }

  // One link per pair of neighbouring trees, halfway down: from the last chamber of one tree to
  // the first chamber of the next, one level lower.
  void JoinTrees() {
    const int levels = static_cast<int>(widths_.size());
    const int d = std::max(1, (levels - 1) / 2);
    for (int j = 1; j < widths_[d]; ++j) {
      const Chamber& here = chambers_[Index(d, j)];
      const Chamber& before = chambers_[Index(d, j - 1)];
      if (here.tree == before.tree) continue;
      const Chamber& parent = chambers_[here.parent];
      if (parent.position == 0) continue;
      links_.push_back({Index(d - 1, parent.position - 1), Index(d, j), 0.5});
    }
  }

  // Cross links from a chamber to a chamber of the level above next to its parent (one or two
  // places aside), each chamber at most one, chosen at random until `count` are placed.
  void AddCrossLinks(int count) {
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(chambers_.size()); ++i)
      if (chambers_[i].level > 0 && widths_[chambers_[i].level - 1] > 1) candidates.push_back(i);
    for (int k = static_cast<int>(candidates.size()) - 1; k > 0; --k) std::swap(candidates[k], candidates[random_.Below(k + 1)]);
    std::vector<bool> joined(chambers_.size(), false);
    for (const Link& l : links_) joined[l.downstream] = true;
    int placed = 0;
    for (int i : candidates) {
      if (placed >= count) break;
      if (joined[i]) continue;
      const Chamber& c = chambers_[i];
      const Chamber& parent = chambers_[c.parent];
      const int width = widths_[c.level - 1];
      int offset = 1 + random_.Below(2);
      if (random_.Below(2) == 0) offset = -offset;
      int q = parent.position + offset;
      if (q < 0 || q >= width) q = parent.position - offset;
      if (q < 0 || q >= width) q = parent.position + (parent.position + 1 < width ? 1 : -1);
      links_.push_back({Index(c.level - 1, q), i, 0.5});
      joined[i] = true;
      ++placed;
    }
  }

  void CountOutletsBelow() {
    const int last = static_cast<int>(widths_.size()) - 1;
    for (int i = static_cast<int>(chambers_.size()) - 1; i >= 0; --i) {
      Chamber& c = chambers_[i];
      if (c.level == last) c.outletsBelow = 1;
      if (c.parent >= 0) chambers_[c.parent].outletsBelow += c.outletsBelow;
    }
  }

  double LevelPressure(int level) const {
    const int last = static_cast<int>(widths_.size()) - 1;
    return kInletPressure * std::pow(kOutletPressure / kInletPressure, static_cast<double>(level) / last);
  }

  // Effective area of a link into chamber `c` carrying the flow of its outlets, spread ±25%.
  double LinkArea(const Chamber& c, double& flow) {
    const double up = LevelPressure(c.level - 1);
    const double r = LevelPressure(c.level) / up;
    flow = c.outletsBelow * kOutletFlow;
    return flow * std::sqrt(kTemperature) / (up * FlowFunction(r)) * random_.Uniform(0.8, 1.25);
  }

  void WriteComponent(const ElementKind& kind, int number, const std::vector<int>& arms, const ElementDesign& design) {
    out_ += first_ ? "\n    " : ",\n    ";
    first_ = false;
    out_ += "{ \"Name\": \"" + std::string(kind.prefix) + std::to_string(number) + "\", \"Type\": \"" +
            std::to_string(kind.type) + "\", \"ArmNodes\": [";
    for (std::size_t k = 0; k < arms.size(); ++k) out_ += (k ? ", \"N" : "\"N") + std::to_string(arms[k] + 1) + "\"";
    out_ += "], \"Feature\": [ { \"Value\": [";
    const std::vector<std::string> values = kind.parameters(design);
    for (std::size_t k = 0; k < values.size(); ++k) out_ += (k ? ", \"" : "\"") + values[k] + "\"";
    out_ += "] } ] }";
    ++components_;
  }

  GeneratedCase Write(std::string& text, const std::vector<WeightedKind>& linkKinds) {
    const int last = static_cast<int>(widths_.size()) - 1;
    out_.clear();
    out_.reserve(chambers_.size() * 200);
    out_ += "# Generated " + std::string(ShapeName(options_.shape)) + " network, seed " +
            std::to_string(options_.seed) + ": inlets at " + Number(kInletPressure) + " Pa, outlets at " +
            Number(kOutletPressure) + " Pa.\n";
    out_ += "{\n  \"Name\": \"Generated " + std::string(ShapeName(options_.shape)) + " network\",\n";
    out_ += "  \"User\": \"quelm_gencase\",\n  \"SimulationData\": {\n    \"Material\": \"Air\",\n";
    out_ += "    \"SimulationType\": \"CompressibleSteady\",\n";
    out_ += "    \"TurbineData\": { \"SolveSwirl\": \"0\", \"RotationalSpeed\": [\"0\", \"0\", \"0\"] },\n";
    out_ += "    \"InitialField\": { \"MF\": \"" + Number(kOutletFlow) + "\", \"T\": \"" + Number(kTemperature) + "\" },\n";
    out_ += "    \"ConvergenceData\": { \"ConvergenceData\": [\"1e-6\", \"1e-6\", \"1e-6\"], \"MaxIter\": \"" +
            std::to_string(options_.maxIter) + "\",\n";
    out_ += "                         \"RelaxFactor\": [\"1\", \"1\", \"1\"] }\n  },\n";
    out_ += "  \"Parameters\": { \"Parameter\": [] },\n  \"Nodes\": { \"Node\": [";
    for (std::size_t i = 0; i < chambers_.size(); ++i) {
      out_ += i ? ",\n    " : "\n    ";
      out_ += "{ \"Name\": \"N" + std::to_string(i + 1) + "\", \"X\": \"" + std::to_string(chambers_[i].level) +
              "\", \"Y\": \"" + std::to_string(chambers_[i].position) + "\", \"Z\": \"0\" }";
    }
    out_ += "\n  ] },\n  \"Components\": { \"Component\": [";

    GeneratedCase info;
    const ElementKind& inlet = KindOfRole(ElementRole::Inlet);
    const ElementKind& outlet = KindOfRole(ElementRole::Outlet);
    ElementDesign design;
    design.random = &random_;
    design.temperature = kTemperature;

    // Effective areas first, so that each boundary can be sized from the links at its chamber.
    struct Placed {
      int upstream, downstream;
      double area, flow;
    };
    std::vector<Placed> placed;
    std::vector<double> linkedArea(chambers_.size(), 0.0);
    for (const Chamber& c : chambers_) {
      if (c.parent < 0) continue;
      double flow = 0.0;
      const double area = LinkArea(c, flow);
      placed.push_back({c.parent, Index(c.level, c.position), area, flow});
    }
    for (const Link& l : links_) {
      double flow = 0.0;
      const double area = l.share * LinkArea(chambers_[l.downstream], flow);
      placed.push_back({l.upstream, l.downstream, area, l.share * flow});
    }
    for (const Placed& p : placed) {
      linkedArea[p.upstream] += p.area;
      linkedArea[p.downstream] += p.area;
    }

    int number = 0;
    for (int j = 0; j < widths_[0]; ++j) {
      design.pressure = kInletPressure;
      design.effectiveArea = kBoundaryAreaFactor * linkedArea[Index(0, j)];
      WriteComponent(inlet, ++number, {Index(0, j)}, design);
      ++info.inlets;
    }
    number = 0;
    for (const Placed& p : placed) {
      design.effectiveArea = p.area;
      design.designFlow = p.flow;
      design.upstreamPressure = LevelPressure(chambers_[p.upstream].level);
      design.downstreamPressure = LevelPressure(chambers_[p.downstream].level);
      WriteComponent(PickKind(linkKinds, random_), ++number, {p.upstream, p.downstream}, design);
      ++info.links;
    }
    number = 0;
    for (int j = 0; j < widths_[last]; ++j) {
      design.pressure = kOutletPressure;
      design.effectiveArea = kBoundaryAreaFactor * linkedArea[Index(last, j)];
      WriteComponent(outlet, ++number, {Index(last, j)}, design);
      ++info.outlets;
    }
    out_ += "\n  ] }\n}\n";
    text.swap(out_);
    info.nodes = static_cast<int>(chambers_.size());
    info.components = components_;
    info.levels = last + 1;
    return info;
  }

  const GeneratorOptions& options_;
  CaseRandom random_;
  std::vector<int> widths_;
  std::vector<int> levelStart_;
  std::vector<Chamber> chambers_;
  std::vector<Link> links_;
  std::string out_;
  bool first_ = true;
  int components_ = 0;
};

void WriteWhole(const std::string& path, const std::string& text) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      throw std::runtime_error("cannot write " + path);
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

std::uint64_t CaseRandom::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double CaseRandom::Uniform(double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0));
}

int CaseRandom::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

// To add an element kind: write a function that turns an ElementDesign into the kind's parameter
// texts (the kind's own law sized to carry designFlow between the design pressures, or its
// effective area) and add a row here; a link kind is then chosen by its name in the link mix.
const std::vector<ElementKind>& ElementKinds() {
  static const std::vector<ElementKind> kinds = {
      {"inlet", ElementRole::Inlet, 1, "In", BoundaryParameters},
      {"outlet", ElementRole::Outlet, 2, "Out", BoundaryParameters},
      {"orifice", ElementRole::Link, 13, "Or", OrificeParameters},
  };
  return kinds;
}

const ElementKind* FindElementKind(const std::string& name) {
  for (const ElementKind& k : ElementKinds())
    if (name == k.name) return &k;
  return nullptr;
}

GeneratedCase GenerateCase(const GeneratorOptions& options, std::string& caseText) {
  Builder builder(options);
  return builder.Build(caseText);
}

std::string GeneratedMaterialText() {
  return "{\n  \"Material\": [\n    { \"Name\": \"Air\", \"Codc\": \"0.0257\", \"Cp\": \"1004.5\", \"Den\": \"1.2\", "
         "\"Gam\": \"1.4\", \"Pr\": \"0.71\",\n      \"R\": \"287.0\", \"Tref\": \"288.15\", \"Vis\": \"1.81e-5\" }\n  ]\n}\n";
}

GeneratedCase WriteGeneratedCase(const GeneratorOptions& options, const std::string& folder,
                                 const std::string& caseName) {
  std::string text;
  const GeneratedCase info = GenerateCase(options, text);
  const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + caseName;
  WriteWhole(base + ".inp", text);
  WriteWhole(base + ".mtl", GeneratedMaterialText());
  return info;
}

NetworkShape ParseShape(const std::string& text) {
  if (text == "tree") return NetworkShape::Tree;
  if (text == "meshed" || text == "mesh") return NetworkShape::Meshed;
  throw std::invalid_argument("unknown network shape " + text + " (tree or meshed)");
}

const char* ShapeName(NetworkShape shape) { return shape == NetworkShape::Tree ? "tree" : "meshed"; }
