#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"

namespace {

struct TextCase {
  std::string in;
  std::string out;
};

TEST(CleanLine, StripsBlanksThenHashesAndUpperCases) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"   ", ""},
      {"  #glob#  ", "GLOB"},
      {"##", ""},
      {"# titl", " TITL"},      // the blank behind the '#' stays
      {"\ttitl", "\tTITL"},     // only blanks are stripped, not tabs
      {"Node 1 # a", "NODE 1 # A"},
      {"  #case7#  ", "CASE7"},
      {"a#b", "A#B"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanLine(c.in), c.out) << "input '" << c.in << "'";
}

TEST(StripComment, CutsAtFirstHashWithinTheFirst10001Positions) {
  EXPECT_EQ(StripComment("abc#def"), "abc");
  EXPECT_EQ(StripComment("#x"), "");
  EXPECT_EQ(StripComment("a#b#c"), "a");
  EXPECT_EQ(StripComment("no comment"), "no comment");

  const std::string at10000 = std::string(10000, 'a') + "#tail";
  EXPECT_EQ(StripComment(at10000), std::string(10000, 'a'));
  const std::string at10001 = std::string(10001, 'a') + "#tail";
  EXPECT_EQ(StripComment(at10001), at10001);
}

TEST(ReadFileStripComments, EndsEveryLineWithALineBreak) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/a.txt", "a#1\nb");
  EXPECT_EQ(ReadFileStripComments((dir + "/a.txt").c_str()), "a\nb\n");
  WriteFile(dir + "/empty.txt", "");
  EXPECT_EQ(ReadFileStripComments((dir + "/empty.txt").c_str()), "");
  EXPECT_EQ(ReadFileStripComments((dir + "/missing.txt").c_str()), "");
  WriteFile(dir + "/blank-lines.txt", "x\n\n#only comment\ny\n");
  EXPECT_EQ(ReadFileStripComments((dir + "/blank-lines.txt").c_str()), "x\n\n\ny\n");
}

// The file is read at once; the text is the one that line-by-line reading with StripComment gives,
// on lines of every length around the 10001 positions that a comment mark may stand at, on
// files far larger than one read, with carriage returns and with or without a final line break.
TEST(ReadFileStripComments, GivesTheTextOfLineByLineReading) {
  const std::string dir = MakeTempDir();
  std::string text;
  for (std::size_t at : {0u, 1u, 9999u, 10000u, 10001u, 10002u, 70000u}) {
    text += std::string(at, 'a') + "#tail\n";
    text += std::string(at, 'b') + "\r\n\n";
  }
  for (int k = 0; k < 20000; ++k) text += "\"line\": \"" + std::to_string(k) + "\", # comment " + std::to_string(k) + "\n";
  for (const std::string& file : {text, text + "last line without a break", std::string("\n"), std::string("#")}) {
    WriteFile(dir + "/case.inp", file);
    std::ifstream in(dir + "/case.inp");
    std::string expected, line;
    while (std::getline(in, line)) expected += StripComment(line) + "\n";
    EXPECT_EQ(ReadFileStripComments((dir + "/case.inp").c_str()), expected) << file.size();
  }
}

TEST(SplitLine, BlankSeparatedFieldsBeforeTheComment) {
  struct SplitCase {
    std::string in;
    std::vector<std::string> out;
  };
  const std::vector<SplitCase> cases = {
      {"a  b", {"a", "b"}},
      {" a", {"", "a"}},
      {"", {""}},
      {"   ", {""}},
      {"# c", {""}},
      {"1 2 # x y", {"1", "2"}},
      {"x#y z", {"x"}},
      {"a\tb c", {"a\tb", "c"}},
      {"one", {"one"}},
      {"7 3 a b 0.1   ", {"7", "3", "a", "b", "0.1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLine(c.in, " "), c.out) << "input '" << c.in << "'";
}

}  // namespace
