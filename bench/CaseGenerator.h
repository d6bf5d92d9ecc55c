// Generator of large JSON cases (input format 2) for benchmarks and for trying the program on
// big networks: a network of chambers on pressure levels that fall from a few inlets to many
// outlets, tree-like or meshed, built from the element kinds of one table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class NetworkShape {
  Tree,    // a spanning tree of the chambers, about 1.05 components per node
  Meshed,  // the tree plus cross links between levels (loops), about 1.5 components per node
};

// The part an element kind plays in a generated network.
enum class ElementRole { Inlet, Outlet, Link };

// Small deterministic generator (splitmix64): the same seed gives the same case on every
// platform and library.
class CaseRandom {
 public:
  explicit CaseRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [lo, hi).
  double Uniform(double lo, double hi);
  // Uniform integer in [0, n).
  int Below(int n);

 private:
  std::uint64_t state_;
};

// What the generator knows of one element when it writes its parameter texts. Pressures in Pa,
// temperature in K, the flow in kg/s, effective area Cd·A in m².
struct ElementDesign {
  double pressure = 0.0;            // boundaries: inlet total or outlet static pressure
  double temperature = 0.0;         // total temperature of the gas
  double effectiveArea = 0.0;       // links: Cd·A that carries designFlow at the design pressures
  double upstreamPressure = 0.0;    // links: design total pressure of the upstream chamber
  double downstreamPressure = 0.0;  // links: design total pressure of the downstream chamber
  double designFlow = 0.0;          // design mass flow through the element
  CaseRandom* random = nullptr;     // for the kind's own spread of its parameters
};

// One element kind: its type code and the parameter texts ("Feature" values) it is written with.
struct ElementKind {
  const char* name;    // the kind's name in a link mix ("orifice")
  ElementRole role;
  int type;            // component type code
  const char* prefix;  // component names are prefix + running number
  std::vector<std::string> (*parameters)(const ElementDesign& design);
};

// The table of element kinds the generator can write.
const std::vector<ElementKind>& ElementKinds();
// The kind of that name, or null.
const ElementKind* FindElementKind(const std::string& name);

struct GeneratorOptions {
  NetworkShape shape = NetworkShape::Tree;
  int components = 1000;  // wanted number of components (the case holds about this many)
  std::uint64_t seed = 1;
  int maxIter = 10000;
  // Link kinds with relative weights: "orifice" or "orifice:3,labyrinth:1".
  std::string linkMix = "orifice";
};

struct GeneratedCase {
  int nodes = 0;
  int components = 0;
  int inlets = 0;
  int outlets = 0;
  int links = 0;
  int levels = 0;  // pressure levels from the inlets (level 0) to the outlets
};

// Writes the case as JSON text (every value a JSON string) to `caseText`. Throws
// std::invalid_argument for options it cannot honour (too few components, an unknown kind).
GeneratedCase GenerateCase(const GeneratorOptions& options, std::string& caseText);

// The material file that the generated cases name ("Air").
std::string GeneratedMaterialText();

// Writes <folder>/<caseName>.inp and <folder>/<caseName>.mtl, each through a temporary file that
// replaces the target only when complete. Throws std::runtime_error when a file cannot be written.
GeneratedCase WriteGeneratedCase(const GeneratorOptions& options, const std::string& folder,
                                 const std::string& caseName);

// "tree" or "meshed" ("mesh" too); throws std::invalid_argument for anything else.
NetworkShape ParseShape(const std::string& text);
const char* ShapeName(NetworkShape shape);
