// The three output files of a valid case are a contract: every example, every case fixture and a
// few generated networks are solved by the built program and their .out, .rst and .txy must be
// byte for byte the files recorded in tests/outputs/recorded/. Fixtures and examples keep the
// whole files (a difference shows as a readable diff); generated cases keep the size and a
// 64-bit FNV-1a digest of each file. The history file holds every iteration, so a case that ends
// in another iteration differs; the exit status of each case is held as well, since a case that
// ends at its iteration limit writes the same files whether or not it converged there.
//
// To record again after a change that is meant to change the outputs:
//   QUELM_RECORD_OUTPUTS=1 build/test_outputs
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bench/CaseGenerator.h"

namespace {

namespace fs = std::filesystem;

const char* const kExtensions[] = {".out", ".rst", ".txy"};

bool Recording() {
  const char* v = std::getenv("QUELM_RECORD_OUTPUTS");
  return v && *v && std::string(v) != "0";
}

std::string RecordedPath(const std::string& file) { return std::string(QUELM_RECORDED_DIR) + "/" + file; }

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char ch : bytes) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Digest(const std::string& bytes) {
  char text[64];
  std::snprintf(text, sizeof(text), "%zu %016llx\n", bytes.size(), static_cast<unsigned long long>(Fnv1a(bytes)));
  return text;
}

// Compares (or, when recording, stores) the output files of case `name` solved in `dir`, under
// the recorded name `label`; `digestOnly` keeps only the size and digest of each file.
void CompareOutputs(const std::string& dir, const std::string& name, const std::string& label, bool digestOnly) {
  for (const char* ext : kExtensions) {
    SCOPED_TRACE(label + ext);
    const std::string produced = dir + "/" + name + ext;
    ASSERT_TRUE(PathExists(produced));
    const std::string bytes = ReadFile(produced);
    const std::string recordedFile = RecordedPath(label + ext + (digestOnly ? ".digest" : ""));
    const std::string kept = digestOnly ? Digest(bytes) : bytes;
    if (Recording()) {
      WriteFile(recordedFile, kept);
      continue;
    }
    ASSERT_TRUE(PathExists(recordedFile)) << "nothing recorded; record with QUELM_RECORD_OUTPUTS=1";
    const std::string expected = ReadFile(recordedFile);
    if (kept == expected) continue;
    // Point at the first byte that differs, with the line it is on.
    std::size_t at = 0;
    while (at < kept.size() && at < expected.size() && kept[at] == expected[at]) ++at;
    const std::size_t lineStart = at == 0 ? 0 : kept.rfind('\n', at - 1) + 1;
    ADD_FAILURE() << "differs from the recorded file at byte " << at << ": produced line \""
                  << kept.substr(lineStart, kept.find('\n', at) - lineStart) << "\"";
  }
}

struct FixtureCase {
  const char* name;
  bool fromExamples;
  const char* format;  // input format on the command line
  const char* material;  // material file copied as <name>.mtl: "own" for the case's own, "" for none
  int status = 0;        // exit status: 0 converged, 1 the iteration limit
};

const FixtureCase kFixtures[] = {
    {"seal_and_duct", true, "2", "own"},
    {"seal_and_duct_keyword", true, "1", ""},
    {"orifice_network", true, "2", "own"},
    {"secondary_air_system", true, "2", "own"},
    {"incompressible_loop", true, "2", "own"},
    {"channels", false, "2", "own"},
    {"choked_orifice", false, "2", "own"},
    {"cooled_duct", false, "2", "own"},
    {"choked_rotating_holes", false, "2", "air.mtl"},
    {"discharge_holes", false, "2", "own"},
    {"ducts", false, "2", "own"},
    {"extraction", false, "2", "air.mtl"},
    {"impingement", false, "2", "own"},
    {"incidence_hole", false, "2", "air.mtl"},
    {"inward_heated_duct", false, "2", "own"},
    {"json_params", false, "2", "own", 1},
    {"kw_loss_json", false, "2", ""},
    {"kw_orifice_json", false, "2", ""},
    {"labyrinth_seals", false, "2", "own"},
    {"orifices_in_series", false, "2", "air.mtl"},
    {"loss_coefficients", false, "2", "own"},
    {"preswirl_blade_feed", false, "2", "own"},
    {"reversed_heated_passages", false, "2", "own"},
    {"rotating_cavity", false, "2", "own"},
    {"reverse_discharge_hole", false, "2", "air.mtl"},
    {"rotating_hole", false, "2", "own"},
    {"rotor_stator_windage", false, "2", "own"},
    {"swirl_cavity_feeders", false, "2", "own"},
    {"tabulated_element", false, "2", "own"},
    {"turning_hole_reverse", false, "2", "air.mtl"},
    {"vortex_links", false, "2", "own"},
    {"tiny_labyrinth", false, "2", "air.mtl"},
    {"slowly_relaxed_seal", false, "2", "air.mtl", 1},
    {"kw_loss_f1", false, "1", ""},
    {"kw_orifice_f1", false, "1", ""},
    {"kw_loss_f3", false, "3", ""},
    {"kw_converter", false, "3", ""},
};

class RecordedOutputs : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RecordedOutputs, OutputFilesAreTheRecordedBytes) {
  const FixtureCase& f = GetParam();
  const std::string dir = MakeTempDir();
  CopyFixture(std::string(f.name) + ".inp", dir, f.fromExamples);
  const std::string material = f.material;
  if (material == "own") CopyFixture(std::string(f.name) + ".mtl", dir, f.fromExamples);
  else if (!material.empty()) CopyFixture(material, dir, f.fromExamples);
  if (!material.empty() && material != "own")
    std::filesystem::rename(dir + "/" + material, dir + "/" + f.name + ".mtl");
  const ProgramRun run = RunProgram(dir, {f.name, "0", f.format, "0"});
  ASSERT_EQ(run.status, f.status) << run.out << run.err;
  CompareOutputs(dir, f.name, f.name, false);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedOutputs, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// A restart from the converged state of a run: the second run reads the first one's .rst.
TEST(RecordedOutputsRestart, RestartedRunGivesTheRecordedBytes) {
  const std::string dir = MakeTempDir();
  CopyFixture("orifice_network.inp", dir, true);
  CopyFixture("orifice_network.mtl", dir, true);
  ASSERT_EQ(RunProgram(dir, {"orifice_network", "0", "2", "0"}).status, 0);
  std::string text = ReadFile(dir + "/orifice_network.inp");
  const std::string simulation = "\"SimulationData\": {";
  const std::size_t at = text.find(simulation);
  ASSERT_NE(at, std::string::npos);
  text.insert(at + simulation.size(), " \"Restart\": \"1\",");
  WriteFile(dir + "/orifice_network.inp", text);
  const ProgramRun run = RunProgram(dir, {"orifice_network", "0", "2", "0"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  CompareOutputs(dir, "orifice_network", "orifice_network_restarted", false);
}

struct GeneratedKind {
  const char* label;
  NetworkShape shape;
  int components;
};

const GeneratedKind kGenerated[] = {
    {"generated_tree_1000", NetworkShape::Tree, 1000},
    {"generated_meshed_1000", NetworkShape::Meshed, 1000},
    {"generated_tree_10000", NetworkShape::Tree, 10000},
    {"generated_meshed_10000", NetworkShape::Meshed, 10000},
};

class RecordedGeneratedOutputs : public ::testing::TestWithParam<GeneratedKind> {};

TEST_P(RecordedGeneratedOutputs, OutputFilesHaveTheRecordedDigests) {
  const GeneratedKind& g = GetParam();
  const std::string dir = MakeTempDir();
  GeneratorOptions options;
  options.shape = g.shape;
  options.components = g.components;
  options.seed = 1;
  WriteGeneratedCase(options, dir, "net");
  const ProgramRun run = RunProgram(dir, {"net", "0", "2", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  CompareOutputs(dir, "net", g.label, true);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedGeneratedOutputs, ::testing::ValuesIn(kGenerated),
                         [](const ::testing::TestParamInfo<GeneratedKind>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
