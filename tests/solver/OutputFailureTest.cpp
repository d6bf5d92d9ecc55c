// A run whose results, restart or history file cannot be written says so, naming the file, still
// writes the other files and prints the timing report, and ends with status 5; an earlier good
// file of that name stays as it was. The failures are ones that root meets too.
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

const char* const kExtensions[] = {".out", ".rst", ".txy"};

// A folder holding the example `example` under the name `caseName`.
std::string Prepared(const std::string& caseName, const std::string& example = "orifice_network") {
  const std::string dir = MakeTempDir();
  for (const char* ext : {".inp", ".mtl"}) {
    CopyFixture(example + ext, dir, true);
    if (caseName != example) std::filesystem::rename(dir + "/" + example + ext, dir + "/" + caseName + ext);
  }
  return dir;
}

std::string Message(const std::string& file, const std::string& cause) {
  return "Output: the file " + file + " cannot be written (" + cause + "); an earlier file of that name is left as it was\n";
}

TEST(OutputFailureRun, AFolderOnTheRestartNameFailsThatFileOnly) {
  const std::string dir = Prepared("orifice_network");
  std::filesystem::create_directory(dir + "/orifice_network.rst");
  const ProgramRun run = RunProgram(dir, {"orifice_network", "0", "2", "0"});
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_EQ(run.err, Message("orifice_network.rst", "Is a directory"));
  EXPECT_NE(run.out.find("Convergent!"), std::string::npos);
  EXPECT_NE(run.out.find("Total time consumed:"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/orifice_network.rst"));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/orifice_network.rst"));
  EXPECT_EQ(ReadFile(dir + "/orifice_network.out").substr(0, 10), "{\n\"Nodes\":");
  EXPECT_EQ(ReadFile(dir + "/orifice_network.txy").substr(0, 7), "TITLE =");
}

// Past the file-size limit (12 KB: the console output fits, each output file of this example
// does not) every output file fails part-way: each is reported, the earlier files keep their
// bytes, and no temporary is left.
TEST(OutputFailureRun, WritesPastTheFileSizeLimitLeaveTheEarlierFiles) {
  const std::string name = "secondary_air_system";
  const std::string dir = Prepared(name, name);
  for (const char* ext : kExtensions) WriteFile(dir + "/" + name + ext, std::string("earlier ") + ext + "\n");
  const ProgramRun run = RunProgram(dir, {name, "0", "2", "0"}, "ulimit -f 12 &&");
  EXPECT_EQ(run.status, 5) << run.err;
  std::string expected;
  for (const char* ext : kExtensions) expected += Message(name + ext, "File too large");
  EXPECT_EQ(run.err, expected);
  EXPECT_NE(run.out.find("Total time consumed:"), std::string::npos);
  for (const char* ext : kExtensions) EXPECT_EQ(ReadFile(dir + "/" + name + ext), std::string("earlier ") + ext + "\n");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files.size(), 5u);  // .inp, .mtl and the three earlier files
}

// The temporary names need no more room than the final ones: file names of 255 bytes, the limit
// of one name, are written.
TEST(OutputFailureRun, ACaseNameAtTheFileNameLimitWritesEveryFile) {
  const std::string name(251, 'c');
  const std::string dir = Prepared(name);
  const ProgramRun run = RunProgram(dir, {name, "0", "2", "0"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* ext : kExtensions) EXPECT_FALSE(ReadFile(dir + "/" + name + ext).empty()) << ext;
}

}  // namespace
