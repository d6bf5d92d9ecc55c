// Generated network cases: their shape (components per node, loops or none), that every value is
// a JSON string the case reader accepts, that the program solves them with closed node balances
// and pressures falling level by level from the inlets to the outlets, and the refusals.
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ResultsReader.h"
#include "TestSupport.h"
#include "bench/CaseGenerator.h"
#include "case/Case.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// True when every scalar below `v` is a JSON string.
bool OnlyStrings(const rapidjson::Value& v) {
  if (v.IsObject()) {
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
      if (!OnlyStrings(m->value)) return false;
    return true;
  }
  if (v.IsArray()) {
    for (const auto& e : v.GetArray())
      if (!OnlyStrings(e)) return false;
    return true;
  }
  return v.IsString();
}

// Independent loops of the network graph (links minus nodes plus connected pieces), by
// union-find over the two-armed components.
int IndependentLoops(const IdMap<Component>& components, int nodes) {
  std::vector<int> parent(static_cast<std::size_t>(nodes) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  int loops = 0;
  for (const Component& c : components) {
    if (c.NumArms != 2) continue;
    const int a = root(c.ArmNodeIds[0]), b = root(c.ArmNodeIds[1]);
    if (a == b) ++loops;
    else parent[a] = b;
  }
  return loops;
}

// A shape at a size; `inlets` is the number of inlet trees the generator joins into one network
// (one per 2000 components), so only the large case has several.
struct ShapeCase {
  NetworkShape shape;
  int components;
  double lowPerNode, highPerNode;
  int inlets;
};

void PrintTo(const ShapeCase& p, std::ostream* os) { *os << ShapeName(p.shape) << " " << p.components; }

class GeneratedShape : public FreshCaseTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(GeneratedShape, ReadsAsAJsonCaseOfTheWantedShape) {
  const ShapeCase p = GetParam();
  GeneratorOptions options;
  options.shape = p.shape;
  options.components = p.components;
  const std::string dir = MakeTempDir();
  const GeneratedCase info = WriteGeneratedCase(options, dir, "net");

  rapidjson::Document doc;
  doc.Parse(ReadFileStripComments((dir + "/net.inp").c_str()).c_str());
  ASSERT_TRUE(doc.IsObject());
  EXPECT_TRUE(OnlyStrings(doc));

  CaptureOutput([&] {
    ReadMaterialFile((dir + "/net.mtl").c_str());
    ReadInput((dir + "/net.inp").c_str(), 2);
  });
  ASSERT_EQ(Case.NumComponents, info.components);
  ASSERT_EQ(Case.NumNodes, info.nodes);
  EXPECT_EQ(Settings.CurrentMaterial.Name, "Air");
  EXPECT_EQ(Case.SimulationType, 1);
  EXPECT_NEAR(info.components, p.components, 0.05 * p.components);
  const double perNode = static_cast<double>(info.components) / info.nodes;
  EXPECT_GE(perNode, p.lowPerNode);
  EXPECT_LE(perNode, p.highPerNode);

  std::map<int, int> types;
  for (const Component& c : ComponentMap) ++types[c.Type];
  EXPECT_EQ(types.size(), 3u);
  EXPECT_EQ(info.inlets, p.inlets);
  EXPECT_EQ(types[1], info.inlets);
  EXPECT_EQ(types[2], info.outlets);
  EXPECT_EQ(types[13], info.links);
  const int loops = IndependentLoops(ComponentMap, Case.NumNodes);
  if (p.shape == NetworkShape::Tree) {
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(info.links, info.nodes - 1);  // the inlet trees joined into one tree
  } else {
    EXPECT_GT(loops, info.nodes / 5);
  }
}

TEST_P(GeneratedShape, ConvergesWithClosedBalancesAndPressuresFallingToTheOutlets) {
  const ShapeCase p = GetParam();
  GeneratorOptions options;
  options.shape = p.shape;
  options.components = p.components;
  options.maxIter = 500;
  const std::string dir = MakeTempDir();
  const GeneratedCase info = WriteGeneratedCase(options, dir, "net");
  const ProgramRun run = RunProgram(dir, {"net", "0", "2", "0"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Convergent!\n"), std::string::npos);
  const ResultsFile results = ParseResults(ReadFile(dir + "/net.out"));
  const auto arms = ReadCaseArmNodes(dir + "/net.inp");
  EXPECT_LT(MaxRelativeNodeImbalance(results, arms), 1e-5);

  // Every inlet feeds the network and every outlet draws from it (MF > 0 into the arm's node).
  double fed = 0.0, drawn = 0.0;
  for (const auto& [name, values] : results.components) {
    if (results.types.at(name) == 1) {
      EXPECT_GT(values.at("M1"), 0.0) << name;
      fed += values.at("M1");
    } else if (results.types.at(name) == 2) {
      EXPECT_LT(values.at("M1"), 0.0) << name;
      drawn -= values.at("M1");
    }
  }
  EXPECT_NEAR(fed, drawn, 1e-5 * fed);  // the results file holds six digits

  // The node's level is its X coordinate: the mean pressure of each level is below the last.
  CaptureOutput([&] {
    ReadMaterialFile((dir + "/net.mtl").c_str());
    ReadInput((dir + "/net.inp").c_str(), 2);
  });
  std::map<int, std::pair<double, int>> levels;
  for (const Node& n : NodeMap) {
    auto& level = levels[static_cast<int>(n.Coordinates[0])];
    level.first += results.nodes.at(n.Name).at("TP");
    ++level.second;
  }
  ASSERT_EQ(static_cast<int>(levels.size()), info.levels);
  double previous = 1e300;
  for (const auto& [level, sum] : levels) {
    const double mean = sum.first / sum.second;
    EXPECT_LT(mean, previous) << "level " << level;
    previous = mean;
  }
  // In a tree the flow runs from each chamber to the chambers that hang from it.
  if (p.shape == NetworkShape::Tree) {
    const int treeLinks = info.nodes - info.inlets;
    for (const Component& c : ComponentMap) {
      if (c.Type != 13 || std::stoi(c.Name.substr(2)) > treeLinks) continue;
      EXPECT_GT(results.nodes.at(c.ArmNodes[0]).at("TP"), results.nodes.at(c.ArmNodes[1]).at("TP")) << c.Name;
    }
  }
}

// Both shapes at 400 components, and the tree at 5000, where three inlet trees are joined: what
// only the large size shows is that joined network, fed by every inlet. The meshed shape at that
// size would repeat the small one.
INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedShape,
                         ::testing::Values(ShapeCase{NetworkShape::Tree, 400, 1.03, 1.08, 1},
                                           ShapeCase{NetworkShape::Meshed, 400, 1.4, 1.6, 1},
                                           ShapeCase{NetworkShape::Tree, 5000, 1.03, 1.07, 3}),
                         [](const auto& info) {
                           return std::string(ShapeName(info.param.shape)) + std::to_string(info.param.components);
                         });

TEST(CaseGenerator, TheSeedFixesTheCase) {
  GeneratorOptions options;
  options.shape = NetworkShape::Meshed;
  options.components = 300;
  std::string first, again, other;
  GenerateCase(options, first);
  GenerateCase(options, again);
  options.seed = 2;
  GenerateCase(options, other);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST(CaseGenerator, RefusesWhatItCannotBuild) {
  std::string text;
  GeneratorOptions options;
  options.components = 9;
  EXPECT_THROW(GenerateCase(options, text), std::invalid_argument);
  options.components = 100;
  for (const char* mix : {"labyrinth", "inlet", "orifice:0", "orifice:x", ","}) {
    options.linkMix = mix;
    EXPECT_THROW(GenerateCase(options, text), std::invalid_argument) << mix;
  }
  options.linkMix = "orifice:2";
  EXPECT_NO_THROW(GenerateCase(options, text));
  EXPECT_THROW(ParseShape("ring"), std::invalid_argument);
}

TEST(CaseGenerator, AFolderThatCannotBeWrittenLeavesNoFile) {
  const std::string dir = MakeTempDir();
  const std::string missing = dir + "/no/such/folder";
  GeneratorOptions options;
  EXPECT_THROW(WriteGeneratedCase(options, missing, "net"), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
