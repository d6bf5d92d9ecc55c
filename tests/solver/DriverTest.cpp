#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "solver/Solver.h"

namespace {

const std::string kUsage =
    "Command Line Parameter Number Error!\n"
    "Right Format:ExeName CaseName ConvertOption InputFormat \n"
    "ExeName : QUELM\n"
    "CaseName: Your Case Name(Without Extension)\n"
    "ConvertOption : 0 for No Conversion ,2 for Hedrin\n"
    "InputFormat : 2 for json , 3 for Marvock\n"
    "AddPressureLoss : 0 for No,1 for Yes\n"
    "Example : QUELM case1 2 3 1\n";

TEST(Driver, UsageTextAndBannerBytes) {
  EXPECT_EQ(CaptureOutput(PrintUsage), kUsage);
  EXPECT_EQ(CaptureOutput([] { PrintBanner("case1"); }), ExpectedBanner("case1"));
}

TEST(Driver, WrongArgumentCountPrintsUsageAndExits255) {
  const std::string dir = MakeTempDir();
  for (const auto& args : {std::vector<std::string>{"a", "0", "2"}, std::vector<std::string>{},
                           std::vector<std::string>{"a", "0", "2", "0", "extra"}}) {
    const ProgramRun run = RunProgram(dir, args);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, kUsage);  // no banner
  }
}

class ConfigFileTest : public FreshCaseTest {};

TEST_F(ConfigFileTest, CleanedFirstLineIsTheCaseNameAndTheCommandLineIsIgnored) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/ORV2017.cfg", "  #case7#  \n2\nignored\n");
  // Three arguments would be a usage error on the command-line road.
  const ProgramRun run = RunProgram(dir, {"other", "0", "2"});
  EXPECT_EQ(run.out.substr(0, ExpectedBanner("CASE7").size()), ExpectedBanner("CASE7"));
  EXPECT_EQ(run.out.find("Command Line Parameter Number Error!"), std::string::npos);
}

TEST_F(ConfigFileTest, ReadConfigFileSetsNameAndFormat) {
  const std::string dir = MakeTempDir();
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  EXPECT_FALSE(ReadConfigFile());
  WriteFile("ORV2017.cfg", "  #case7#  \n  2 \n");
  EXPECT_TRUE(ReadConfigFile());
  EXPECT_EQ(Case.CaseName, "CASE7");
  EXPECT_EQ(Case.InputFormat, 2);
  WriteFile("ORV2017.cfg", "single\n");  // a missing second line gives input format 0
  EXPECT_TRUE(ReadConfigFile());
  EXPECT_EQ(Case.CaseName, "SINGLE");
  EXPECT_EQ(Case.InputFormat, 0);
  WriteFile("ORV2017.cfg", "x\n3abc\n");  // leading digits, the C way
  EXPECT_TRUE(ReadConfigFile());
  EXPECT_EQ(Case.InputFormat, 3);
  std::filesystem::current_path(cwd);
}

// A configuration file saved on another system still names its case: a byte-order mark before
// the first line, carriage returns and tabs at the ends of lines go as blanks do.
TEST_F(ConfigFileTest, ForeignLineEndsByteOrderMarkAndTabsAreCleanedAway) {
  struct ConfigCase {
    std::string text;
    std::string name;
    int format;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<ConfigCase> cases = {
      {"case7\r\n2\r\n", "CASE7", 2},
      {bom + "case7\n3\n", "CASE7", 3},
      {bom + "\t #case7# \t\r\n\t1\t\r\n", "CASE7", 1},
      {"\tcase 7\t\n2", "CASE 7", 2},
      {"# case #\r\n", " CASE ", 0},  // blanks inside the '#' stay, as CleanLine keeps them
      {bom + "\r\n\r\n", "", 0},
      {"x" + bom + "\n2\n", "X" + bom, 2},  // a mark elsewhere is text
      {"case\n" + bom + "2\n", "CASE", 0},  // and on the second line too
      {"case\n99999999999999\n", "CASE", 2147483647},
  };
  const std::string path = MakeTempDir() + "/ORV2017.cfg";
  for (const ConfigCase& c : cases) {
    ResetCaseState();
    WriteFile(path, c.text);
    ASSERT_TRUE(ReadConfigFile(path));
    EXPECT_EQ(Case.CaseName, c.name) << c.text;
    EXPECT_EQ(Case.InputFormat, c.format) << c.text;
  }
}

// Only a folder without the file takes the command line: a folder, a FIFO or a file the user may
// not read under the name ORV2017.cfg is refused, naming it, and a FIFO is not waited on.
TEST_F(ConfigFileTest, AConfigurationFileThatCannotBeReadIsRefusedByName) {
  const std::string dir = MakeTempDir();
  for (const UnreadableKind kind : kUnreadableKinds) {
    ResetCaseState();
    const std::string path = dir + "/" + std::to_string(static_cast<int>(kind)) + "/ORV2017.cfg";
    std::filesystem::create_directory(dir + "/" + std::to_string(static_cast<int>(kind)));
    if (!MakeUnreadable(path, kind, "", "case7\n2\n")) {
      std::printf("skipped: %s stays readable to this user, who reads files without permission bits\n",
                  path.c_str());
      continue;
    }
    try {
      ReadConfigFile(path);
      ADD_FAILURE() << path << " was read";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Config: the configuration file " + path + " cannot be read: " +
                                           UnreadableCause(kind));
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

}  // namespace
