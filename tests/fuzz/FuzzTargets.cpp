/*
 * Provides fuzz bodies, one per input reader, that run an input in-process. Each body resets the
 * case-wide state and writes the input bytes to a fixed file name in a per-process scratch folder.
 * It then runs the reader inside Refusable, where a FatalError counts as a refusal and anything
 * else escapes. Finally it resets the state again so the next input starts clean. The case readers
 * share a material file that is written once. The restart body first reads a fixed swirl case, so
 * the restart reader has a case to fill. kFuzzTargets pairs each body with its name.
 */
#include "FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "case/Case.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include "solver/Solver.h"

namespace {

// A folder of this process for the files the readers open; removed at exit. Its name lives as
// long as the process, so the exit handler can still use it.
const std::string& ScratchDir() {
  // The string is allocated and never freed, so no static destructor can run before the exit
  // handler that still needs the path.
  static const std::string* dir = [] {
    std::error_code ec;
    // /dev/shm is preferred when it exists; otherwise the system temp folder is used. The
    // error_code overload turns a failed check into false instead of an exception.
    const std::string base = std::filesystem::is_directory("/dev/shm", ec)
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/quelm-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters in place and creates the folder. Without a scratch
    // folder no reader can run, so failure aborts.
    if (!mkdtemp(pattern.data())) std::abort();
    // This runs only once, because the lambda runs on the first call only.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return new std::string(pattern);
  }();
  return *dir;
}

// A failed open or a short write aborts, so a disk problem never passes as a refusal of the input.
// With size 0 the file is left empty. Each call overwrites the same name, so the file holds only
// the current input.
std::string WriteScratch(const char* name, const void* data, std::size_t size) {
  const std::string path = ScratchDir() + "/" + name;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  return path;
}

std::string WriteScratch(const char* name, const std::string& text) {
  return WriteScratch(name, text.data(), text.size());
}

// The gases the seed cases name.
const char* const kMaterials = R"({ "Material": [
  { "Name": "Air", "Codc": "0.0257", "Cp": "1004.5", "Den": "1.2", "Gam": "1.4", "Pr": "0.71", "R": "287.0",
    "Tref": "288.15", "Vis": "1.81e-5" },
  { "Name": "Gas", "Codc": "0.025", "Cp": "1004.5", "Den": "1.0", "Gam": "1.4", "Pr": "0.7", "R": "287.0",
    "Tref": "273.15", "Vis": "1.82e-5" },
  { "Name": "Oil", "Codc": "0.13", "Cp": "2000", "Den": "850", "Gam": "1.0", "Pr": "100", "R": "287.0",
    "Tref": "350", "Vis": "0.01" }
] })";

// The case whose restart files the restart target reads: swirl on, two nodes, three components.
const char* const kRestartCase = R"({
  "Name": "Restart", "User": "fuzz",
  "SimulationData": { "Material": "Air", "SimulationType": "CompressibleSteady",
    "TurbineData": { "SolveSwirl": "1", "RotationalSpeed": ["1000"] },
    "ConvergenceData": { "ConvergenceData": ["1e-6", "1e-6", "1e-6"], "MaxIter": "50",
                         "RelaxFactor": ["1", "1", "1"] } },
  "Parameters": { "Parameter": [] },
  "Nodes": { "Node": [ { "Name": "In", "X": "0", "Y": "0", "Z": "0" },
                       { "Name": "Out", "X": "1", "Y": "0", "Z": "0" } ] },
  "Components": { "Component": [
    { "Name": "Inlet", "Type": "1", "ArmNodes": ["In"], "Feature": [ { "Value": ["300000", "300", "0.01"] } ] },
    { "Name": "Hole", "Type": "13", "ArmNodes": ["In", "Out"], "Feature": [ { "Value": ["1e-4", "0.6"] } ] },
    { "Name": "Outlet", "Type": "2", "ArmNodes": ["Out"], "Feature": [ { "Value": ["100000", "300", "0.01"] } ] } ] }
})";

// Runs `read`; a FatalError is the refusal of the input.
template <class Read>
void Refusable(Read&& read) {
  try {
    read();
  } catch (const FatalError&) {
  }
}

// A case as the run driver reads it, up to the checks that precede the initial field and the
// numbering that follows it.
void ReadCase(const std::uint8_t* data, std::size_t size, int inputFormat) {
  // This reset clears anything left by a previous input. The reset after the readers does the same
  // for the next input.
  ResetCaseState();
  const std::string caseFile = WriteScratch("case.inp", data, size);
  // The static is written on the first call only; later inputs reuse the same material file.
  static const std::string materialFile = WriteScratch("gases.mtl", kMaterials);
  // The case names a material, so the materials are read before the input. A refusal at any step
  // skips the steps after it.
  Refusable([&] {
    ReadMaterialFile(materialFile.c_str());
    ReadInput(caseFile.c_str(), inputFormat);
    ValidateModelReferences();
    GenerateMesh();
    CheckSystemConsistency();
  });
  ResetCaseState();
}

}  // namespace

// Format 2 is the JSON case; 1 and 3 are the keyword formats.
void FuzzJsonCase(const std::uint8_t* data, std::size_t size) { ReadCase(data, size, 2); }
void FuzzKeywordFormat1(const std::uint8_t* data, std::size_t size) { ReadCase(data, size, 1); }
void FuzzKeywordFormat3(const std::uint8_t* data, std::size_t size) { ReadCase(data, size, 3); }

void FuzzMaterialFile(const std::uint8_t* data, std::size_t size) {
  ResetCaseState();
  const std::string file = WriteScratch("case.mtl", data, size);
  Refusable([&] {
    ReadMaterialFile(file.c_str());
    // The lookup runs against whatever the fuzzed file yielded; a FatalError from it counts as a
    // refusal.
    FindMaterial("Air");
  });
  ResetCaseState();
}

void FuzzRestartFile(const std::uint8_t* data, std::size_t size) {
  ResetCaseState();
  static const std::string caseFile = WriteScratch("restart-case.inp", kRestartCase);
  static const std::string materialFile = WriteScratch("gases.mtl", kMaterials);
  // These two reads are outside Refusable: the fixed case and materials must read cleanly, and any
  // exception here escapes as a fault.
  ReadMaterialFile(materialFile.c_str());
  ReadInput(caseFile.c_str(), 2);
  const std::string file = WriteScratch("case.rst", data, size);
  Refusable([&] { ReadRestartFile(file.c_str()); });
  ResetCaseState();
}

void FuzzConfigurationFile(const std::uint8_t* data, std::size_t size) {
  ResetCaseState();
  const std::string file = WriteScratch("ORV2017.cfg", data, size);
  // The configuration reader takes the path as a std::string.
  Refusable([&] { ReadConfigFile(file); });
  ResetCaseState();
}

// The replay test runs one instance per entry, in this order. Each name is also its corpus folder.
const FuzzTarget kFuzzTargets[] = {
    {"json_case", FuzzJsonCase},     {"keyword_format1", FuzzKeywordFormat1}, {"keyword_format3", FuzzKeywordFormat3},
    {"material", FuzzMaterialFile},  {"restart", FuzzRestartFile},            {"configuration", FuzzConfigurationFile},
};
// The count follows the array, so adding an entry needs no other change.
const std::size_t kNumFuzzTargets = sizeof(kFuzzTargets) / sizeof(kFuzzTargets[0]);
