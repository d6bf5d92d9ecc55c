#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"
#include "case/CaseParser.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

const double kPi = std::acos(-1.0);

TEST(ClassifyKeywordLine, KeywordsAreTheFirstFourCharactersOfTheCleanedLine) {
  struct LineCase {
    std::string line;
    int code;
  };
  const std::vector<LineCase> cases = {
      {"TITL", 1},          {"TITLE my case", 1}, {"glob", 2},           {"#NODE", 3},
      {"  #node#  ", 3},    {"#nodes follow", 3}, {"NODES", 3},          {"node1 0 0 0", 3},
      {"Elements", 4},      {"elem7", 4},         {"RELAX", 5},          {"para", 6},
      {"INLET", 7},         {"outlet", 8},        {"BRANCHES", 9},       {"##bran##", 9},
      {"# node", 0},        {"# nodes follow", 0}, {"\tNODE", 0},        {"abcd", 0},
      {"n1 0 0 0", 0},      {"TIT L", 0},         {"  x y z w", 0},      {"abc", -1},
      {"# a", -1},          {"  ab  ", -1},       {"#NOD#", -1},         {"", -2},
      {"    ", -2},         {"#", -2},            {" ## # ", -1},         {"###", -2},
  };
  for (const LineCase& c : cases) EXPECT_EQ(ClassifyKeywordLine(c.line), c.code) << "line '" << c.line << "'";
}

// A case text that must be refused, with its message or the start of it ("@" stands for the case file).
struct RefusedCase {
  std::string text;
  int format;
  std::string message;
};

class KeywordTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    dir = MakeTempDir();
  }
  ReadOutcome Read(const std::string& text, int format) {
    WriteFile(dir + "/case.inp", text);
    return ReadPath(dir + "/case.inp", format);
  }
  ReadOutcome ReadPath(const std::string& path, int format) {
    return ReadCaseFile(path, format);
  }
  // Reads `text`, which must be refused with status 2 by a message that begins with `start` ("@"
  // stands for the case file).
  void ExpectRefused(const std::string& text, int format, std::string start) {
    ResetCaseState();
    const ReadOutcome r = Read(text, format);
    if (start.find('@') != std::string::npos) start.replace(start.find('@'), 1, dir + "/case.inp");
    ASSERT_TRUE(r.failed) << text;
    EXPECT_EQ(r.message.substr(0, start.size()), start) << text;
    EXPECT_EQ(r.status, kStatusBadInput) << text;
  }
  // Reads `c.text`, which must be refused with status 2 by exactly `c.message`.
  void ExpectRefusedWith(const RefusedCase& c) {
    ResetCaseState();
    const ReadOutcome r = Read(c.text, c.format);
    EXPECT_TRUE(r.failed) << c.text;
    EXPECT_EQ(r.status, kStatusBadInput) << c.text;
    EXPECT_EQ(r.message, c.message);
  }
  // Reads a case that must be accepted.
  std::string ReadOk(const std::string& text, int format) {
    const ReadOutcome r = Read(text, format);
    EXPECT_FALSE(r.failed) << r.message;
    return r.out;
  }
  // Reads the sections of `text` as ReadInput does, without the checks it runs on a whole case
  // (components, relaxation factors, start values), for the reading of partial files.
  std::string ReadSections(const std::string& text, int format) {
    WriteFile(dir + "/case.inp", text);
    return CaptureOutput([&] {
      CaseParser parser;
      EXPECT_NO_THROW(ReadKeywordInput((dir + "/case.inp").c_str(), format, parser));
      BuildNodeConnectivity();
    });
  }
  std::vector<std::string> NodeNames() const {
    std::vector<std::string> names;
    for (const Node& n : NodeMap) names.push_back(n.Name);
    return names;
  }
  std::vector<std::string> ComponentNames() const {
    std::vector<std::string> names;
    for (const Component& c : ComponentMap) names.push_back(c.Name);
    return names;
  }
  const Component& ComponentNamed(const std::string& name) const {
    return ComponentMap[FindComponentIndexByName(name)];
  }
  std::string dir;
};

// The three fixed lines of a format-3 file.
const std::string kConverterHead = "converted case\n1.4 287\n3000 1500\n";

using Names = std::vector<std::string>;

TEST_F(KeywordTest, ReadingLoopDispatchesKeywordLinesAndPassesOverTheRest) {
  struct LoopCase {
    const char* what;
    std::string text;
    Names nodes;
  };
  const std::vector<LoopCase> cases = {
      {"title lines before the first section are passed over", "TITL\nb 0 0 0\nc 0 0 0\nNODE\nd 0 0 0\n", {"d"}},
      {"a title line that is a keyword line opens its section", "TITLE\nNODES of the case\ne 0 0 0\n", {"e"}},
      {"data before the first keyword is passed over", "a 0 0 0\nNODE\nb 0 0 0\n", {"b"}},
      {"empty, short and comment lines stay in the section",
       "NODE\na 0 0 0\n\nab\n   \n# nodes follow\n  # indented comment\nb 0 0 0\n", {"a", "b"}},
      {"a keyword line with a remark among node lines", "NODE\na 0 0 0\nNODES of the second stage\nb 0 0 0\n",
       {"a", "b"}},
      {"a keyword line with a remark among parameter lines", "PARA\nA 1\nNODE list follows\nb 0 0 0\n", {"b"}},
      {"a title line of its own among the sections", "NODE\na 0 0 0\nTITLE second part\n# c 0 0 0\nNODE\nd 0 0 0\n",
       {"a", "d"}},
      {"keyword lines written with '#' and remarks", "#NODES#\na 0 0 0\n  #elements: none\nRELAX factors\n", {"a"}},
      {"end inside a section with a line break", "NODE\na 0 0 0\nz 0 0 0\n", {"a", "z"}},
      {"end inside a section without a line break", "NODE\na 0 0 0\nz 0 0 0", {"a", "z"}},
      {"end on a keyword line without a line break", "NODE\na 0 0 0\nNODE", {"a"}},
      {"end on a title line", "NODE\na 0 0 0\nTITL\n", {"a"}},
      {"an empty file", "", {}},
  };
  for (const LoopCase& c : cases) {
    ResetCaseState();
    ReadSections(c.text, 1);
    EXPECT_EQ(NodeNames(), c.nodes) << c.what;
  }
}

// A line that begins with a section keyword opens that section and drops what follows up to the
// next keyword line, so a record whose name begins with one ("Inlet", "Node7", "Parallel") would be
// lost without a word. Such a line is refused, naming it and why, when its keyword opens no section
// of the format being read, when its first word holds a digit or '_', or when it stands among the
// data lines of a section and reads as one of them; keyword lines with remarks read as before.
TEST_F(KeywordTest, LinesThatBeginWithAKeywordButAreNamesOrDataAreRefused) {
  const std::string other1 = "which opens no section in input format 1 (only in 3): the lines after it up to the "
                             "next keyword line would be dropped. A line that begins with a section keyword";
  const std::string other3 = "which opens no section in input format 3 (only in 1)";
  const std::vector<RefusedCase> cases = {
      {"ELEM\nInlet 1 Supply 300000 500 0.01\nHole 13 Supply Exit 1e-4 0.6\n", 1,
       "Mesh: line 2 (ELEM): \"Inlet 1 Supply 300000 500 0.01\" begins with the keyword INLE, " + other1},
      {"ELEM\nfeed 1 a 2e5 300\nOutlet 2 Exit 100000 300 0.01", 1,
       "Mesh: line 3 (ELEM): \"Outlet 2 Exit 100000 300 0.01\" begins with the keyword OUTL, " + other1},
      {"INLET\n", 1, "Mesh: line 1: \"INLET\" begins with the keyword INLE, " + other1},
      {"TITL\nBranch study\nGLOB\n", 1, "Mesh: line 2: \"Branch study\" begins with the keyword BRAN, " + other1},
      {"NODE\na 0 0 0\nnode1 0 0 0\nb 0 0 0\n", 1,
       "Mesh: line 3 (NODE): \"node1 0 0 0\" begins with the keyword NODE, but its first word NODE1 holds a digit "
       "or '_', as a name does and no keyword does."},
      {"#Elem_2 13 a b 1e-4 0.6\n", 1, "Mesh: line 1: \"#Elem_2 13 a b 1e-4 0.6\" begins with the keyword ELEM, but its "
                                       "first word ELEM_2 holds"},
      {"NODE\na 0 0 0\nNode2 0 0 0", 1, "Mesh: line 3 (NODE): \"Node2 0 0 0\" begins with the keyword NODE, but"},
      {"NODE\nNodes 0 0 0\n", 1,
       "Mesh: line 2 (NODE): \"Nodes 0 0 0\" begins with the keyword NODE, but reads as a data line of the NODE "
       "section."},
      {"PARA\nD 0.1\nNODE\nElement D*2 0 -D\n", 1, "Mesh: line 4 (NODE): \"Element D*2 0 -D\" begins with the keyword "
                                                   "ELEM, but reads as a data line of the NODE section"},
      {"ELEM\nParallelHoles 13 a b 1e-4 0.6\n", 1, "Mesh: line 2 (ELEM): \"ParallelHoles 13 a b 1e-4 0.6\" begins "
                                                    "with the keyword PARA, but reads as a data line of the ELEM"},
      {"ELEM\nTitleHole -13 a b\n", 1,
       "Mesh: line 2 (ELEM): \"TitleHole -13 a b\" begins with the keyword TITL, but reads"},
      {"PARA\nParam .5\n", 1, "Mesh: line 2 (PARA): \"Param .5\" begins with the keyword PARA, but reads as a data line"},
      {"PARA\nRelax -1e-3\n", 1, "Mesh: line 2 (PARA): \"Relax -1e-3\" begins with the keyword RELA, but reads"},
      {"PARA\nA 1\n#Node 0 0 0\n", 1, "Mesh: line 3 (PARA): \"#Node 0 0 0\" begins with the keyword NODE, but reads"},
      {kConverterHead + "INLE\nInlet a 200000 300 0.01\n", 3,
       "Mesh: line 5 (INLE): \"Inlet a 200000 300 0.01\" begins with the keyword INLE, but reads as a data line of the "
       "INLE section."},
      {kConverterHead + "OUTL\nOutlet_2 c 1e5 300 0.01\n", 3, "Mesh: line 5 (OUTL): \"Outlet_2 c 1e5 300 0.01\" begins "
                                                               "with the keyword OUTL, but its first word OUTLET_2"},
      {kConverterHead + "INLE\nin a 2e5 300 0.01\nNodeInlet b 2e5 300 0.01\n", 3,
       "Mesh: line 6 (INLE): \"NodeInlet b 2e5 300 0.01\" begins with the keyword NODE, " + other3},
      {kConverterHead + "GLOB\n0.025 1004.5 1.4 0.7 287 1.82e-5\n", 3,
       "Mesh: line 4: \"GLOB\" begins with the keyword GLOB, " + other3},
      {kConverterHead + "NODE\nghost 0 0 0\n", 3, "Mesh: line 4: \"NODE\" begins with the keyword NODE, " + other3},
      {kConverterHead + "ELEM\n1 11 a b 0.1\nPARA\nA 1\n", 3,
       "Mesh: line 6 (ELEM): \"PARA\" begins with the keyword PARA, " + other3},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c.text, c.format, c.message);
}

// A line that begins with a section keyword opens that section whatever follows the keyword, so a
// remark such as "Parameters of the exit" among the element lines would take the element lines
// after it for parameters. Every data line must read as a line of its section (a NODE or PARA
// line holds no more than its fields; a GLOB, RELA or PARA number is a number), and one that does
// not is refused, naming its line and the keyword line that opened the section; after
// the first section a line that follows a TITL line is refused. A remark that opens the section it
// stands in reads as before. Each case puts a remark that begins with a keyword into a section of
// a fixture, before one of its data lines.
TEST_F(KeywordTest, ARemarkThatBeginsWithAKeywordIsRefusedWhereItWouldTakeTheLinesAfterIt) {
  struct Section {
    int format;
    const char* keyword;
    const char* fixture;
    const char* line;  // the remark goes before the line that begins so
  };
  const Section sections[] = {
      {1, "GLOB", "kw_orifice_f1.inp", "0.025 1004.5"}, {1, "RELA", "kw_orifice_f1.inp", "0.8 0.5 1"},
      {1, "PARA", "kw_orifice_f1.inp", "Pin 300000"},   {1, "NODE", "kw_orifice_f1.inp", "Plenum 1 0 0"},
      {1, "ELEM", "kw_orifice_f1.inp", "ExitOrifice"},  {3, "RELA", "kw_loss_f3.inp", "0.8 0.8 0.8"},
      {3, "INLE", "kw_loss_f3.inp", "in supply"},       {3, "OUTL", "kw_loss_f3.inp", "out exit"},
      {3, "ELEM", "kw_loss_f3.inp", "2 11 plenum"},
  };
  const std::pair<std::string, std::string> remarks[] = {
      {"TITL", "Title of the exit"},  {"GLOB", "Global values below"},    {"NODE", "Nodes below"},
      {"ELEM", "Elements of the exit"}, {"RELA", "Related: exit hole"}, {"PARA", "Parameters of the exit"},
      {"INLE", "Inlet side"},         {"OUTL", "Outlet side"},            {"BRAN", "Branches below"},
  };
  const std::string rule = "a line that begins with a section keyword opens that section, whatever follows the "
                           "keyword, so a remark among data lines is written after '# '";
  for (const Section& section : sections) {
    const std::string fixture = ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/" + section.fixture);
    ResetCaseState();
    ASSERT_FALSE(Read(fixture, section.format).failed);
    const Names components = ComponentNames();
    for (const auto& [keyword, remark] : remarks) {
      const std::string where = std::string(section.keyword) + " section of input format " +
                                std::to_string(section.format) + ", remark \"" + remark + "\"";
      SCOPED_TRACE(where);
      // Two sections of one layout cannot be told apart by their lines: a gas line and a RELA line
      // are six numbers, an inlet and an outlet line a name, a node and three values; and the lines
      // of BRAN, which input format 3 passes over, have no layout of their own.
      const bool format1 = section.format == 1;
      const std::string pair = std::string(section.keyword) + keyword;
      if (pair == (format1 ? "GLOBRELA" : "INLEOUTL") || pair == (format1 ? "RELAGLOB" : "OUTLINLE") ||
          (!format1 && keyword == "BRAN"))
        continue;
      // An inlet or outlet line may hold more fields than it reads, so the converter's RELA line
      // under such a remark is an inlet or outlet; the case then has no RELA line.
      const bool relaxationTaken = !format1 && pair == "RELA" + std::string(keyword) &&
                                   (keyword == "INLE" || keyword == "OUTL");
      const std::size_t at = fixture.find(std::string("\n") + section.line) + 1;
      ASSERT_NE(at, 0u);
      const std::string text = fixture.substr(0, at) + remark + "\n" + fixture.substr(at);
      const std::string line = std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
      const std::string next = std::to_string(std::stoi(line) + 1);
      ResetCaseState();
      const ReadOutcome r = Read(text, section.format);
      if (keyword == section.keyword) {
        EXPECT_FALSE(r.failed) << r.message;
        EXPECT_EQ(ComponentNames(), components);
        continue;
      }
      ASSERT_TRUE(r.failed) << "read without a word, components " << ::testing::PrintToString(ComponentNames());
      EXPECT_EQ(r.status, kStatusBadInput);
      const bool opensNone = format1 ? (keyword == "INLE" || keyword == "OUTL" || keyword == "BRAN")
                                     : (keyword == "GLOB" || keyword == "NODE" || keyword == "PARA");
      if (relaxationTaken) {
        EXPECT_EQ(r.message, "Mesh: the relaxation factor of the mass flow is 0 (the case has no RELA line): a "
                             "relaxation factor must be a finite number from 0.01 to 1.5");
      } else if (opensNone) {
        EXPECT_EQ(r.message.rfind("Mesh: line " + line + " (" + section.keyword + "): \"" + remark +
                                      "\" begins with the keyword " + keyword + ", which opens no section",
                                  0),
                  0u)
            << r.message;
      } else if (keyword == "TITL") {
        EXPECT_EQ(r.message.rfind("Mesh: line " + next + ": \"", 0), 0u) << r.message;
        EXPECT_NE(r.message.find("\" follows line " + line + " \"" + remark + "\", a TITL line after the first section, "
                                 "and no section reads it"),
                  std::string::npos)
            << r.message;
        EXPECT_NE(r.message.find("If line " + line + " is a remark: " + rule), std::string::npos) << r.message;
      } else {
        EXPECT_EQ(r.message.rfind("Mesh: line " + next + " (" + keyword, 0), 0u) << r.message;
        EXPECT_NE(r.message.find(", opened by line " + line + " \"" + remark + "\"): "), std::string::npos) << r.message;
        const std::string end = " Line " + line + " opened the " + keyword + " section: " + rule;
        EXPECT_EQ(r.message.substr(r.message.size() - std::min(r.message.size(), end.size())), end) << r.message;
      }
    }
  }
}

// A remark among the element lines of a case, refused at the line it took, with why and the remark.
TEST_F(KeywordTest, ElementLinesAfterARemarkAreRefusedWithTheCauseOfEach) {
  const std::string f1 = ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/kw_orifice_f1.inp");
  auto tail = [](const std::string& section) {
    return " Line 16 opened the " + section + " section: a line that begins with a section keyword opens that "
           "section, whatever follows the keyword, so a remark among data lines is written after '# '";
  };
  const std::vector<RefusedCase> cases = {
      {Replaced(f1, "ExitOrifice", "Parameters of the exit\nExitOrifice"), 1,
       "Mesh: line 17 (PARA, opened by line 16 \"Parameters of the exit\"): \"ExitOrifice 13 Plenum Exit _pi*(D/2)^2 "
       "0.6\" holds 6 fields; a PARA line holds a name and a value." + tail("PARA")},
      {Replaced(f1, "ExitOrifice", "Related: exit hole\nExitOrifice"), 1,
       "Mesh: line 17 (RELA, opened by line 16 \"Related: exit hole\"): field 1 \"ExitOrifice\" is not a number." +
           tail("RELA")},
      {Replaced(f1, "ExitOrifice", "Nodes below\nExitOrifice"), 1,
       "Mesh: line 17 (NODE, opened by line 16 \"Nodes below\"): \"ExitOrifice 13 Plenum Exit _pi*(D/2)^2 0.6\" holds "
       "6 fields; a NODE line holds a name and X, Y, Z." + tail("NODE")},
      {Replaced(f1, "ExitOrifice", "Elements\nStage 0 0 0\nExitOrifice"), 1,
       "Mesh: line 17 (ELEM, opened by line 16 \"Elements\"): 5 fields needed (name, type, arm node, two values), 4 "
       "given." + tail("ELEM")},
      {Replaced(f1, "Plenum 1 0 0", "Nodes of the plenum\nPlenum 1 0 sqrt(Pout)"), 1,
       "Mesh: line 13 (NODE, opened by line 12 \"Nodes of the plenum\"): node Plenum: Z \"sqrt(Pout)\" cannot be "
       "evaluated: the name Pout is not a parameter defined above line 13: a parameter is known only after its PARA "
       "line. Line 12 opened the NODE section: a line that begins with a section keyword opens that section, whatever "
       "follows the keyword, so a remark among data lines is written after '# '"},
  };
  for (const RefusedCase& c : cases) ExpectRefusedWith(c);
}

TEST_F(KeywordTest, FormatOneBuildsTheWholeCase) {
  CopyFixture("kw_orifice_f1.inp", dir);
  Settings.RotationalSpeed = {1.0, 2.0, 3.0};
  const ReadOutcome r = ReadPath(dir + "/kw_orifice_f1.inp", 1);
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.out, "");

  const Material& gas = Settings.CurrentMaterial;
  EXPECT_EQ(gas.Name, "");
  EXPECT_EQ(gas.Codc, 0.025);
  EXPECT_EQ(gas.Cp, 1004.5);
  EXPECT_EQ(gas.Gam, 1.4);
  EXPECT_EQ(gas.Pr, 0.7);
  EXPECT_EQ(gas.R, 287.0);
  EXPECT_EQ(gas.Vis, 1.82e-5);
  EXPECT_EQ(gas.Den, 1.0);
  EXPECT_EQ(gas.Tref, 273.15);
  EXPECT_EQ(RelaxFactor, (std::array<double, 3>{0.8, 0.5, 1.0}));
  EXPECT_EQ(ConvergenceData, (std::array<double, 3>{1e-6, 1e-6, 1e-6}));
  // Run as compressible; nothing else of the settings is touched.
  EXPECT_EQ(Case.SimulationType, 1);
  EXPECT_EQ(Settings.RotationalSpeed, (std::array<double, 3>{1.0, 2.0, 3.0}));
  EXPECT_EQ(Settings.MaxIter, 10000);
  EXPECT_EQ(Case.OutputFormat, 2);
  EXPECT_FALSE(Case.SimplifiedInput);

  // Exit is created by the orifice that names it first.
  EXPECT_EQ(NodeNames(), (Names{"Supply", "Plenum", "Exit"}));
  EXPECT_EQ(Case.NumNodes, 3);
  EXPECT_EQ(NodeMap[1].Coordinates, (std::array<double, 3>{0.0, 0.01 * 10, -0.01}));
  EXPECT_FALSE(NodeMap[1].HasSpecifiedP);
  EXPECT_EQ(ComponentNames(), (Names{"Feed", "FeedOrifice", "ExitOrifice", "Exhaust"}));
  EXPECT_EQ(Case.NumComponents, 4);

  const Component& feed = ComponentNamed("Feed");
  EXPECT_EQ(feed.Type, 1);
  EXPECT_EQ(feed.NumArms, 1);
  EXPECT_TRUE(feed.IsBoundary);
  EXPECT_EQ(feed.Feature[0], 300000.0);
  EXPECT_EQ(feed.Feature[1], 500.0);
  EXPECT_NEAR(feed.A[0], kPi * 1e-4, 1e-15);
  const Component& exitOrifice = ComponentNamed("ExitOrifice");
  EXPECT_EQ(exitOrifice.Type, 13);
  EXPECT_EQ(exitOrifice.ArmNodeIds[0], 2);
  EXPECT_EQ(exitOrifice.ArmNodeIds[1], 3);
  EXPECT_NEAR(exitOrifice.A[0], kPi * 2.5e-5, 1e-15);
  EXPECT_NEAR(exitOrifice.A[1], kPi * 2.5e-5, 1e-15);
  EXPECT_EQ(exitOrifice.Feature[1], 0.6);
  EXPECT_FALSE(exitOrifice.HasSpecifiedMF);
  EXPECT_EQ(ComponentNamed("Exhaust").Feature[0], 100000.0);
  EXPECT_EQ(NodeMap[3].ConnectedComponents, (std::vector<int>{3, 4}));
  EXPECT_TRUE(NodeMap[3].IsBoundaryNode);
}

TEST_F(KeywordTest, FormatOneSectionsKeepTheLastLineAndTheFirstRecordOfAName) {
  const std::string out = ReadOk(
      "GLOB\n1 2 3 4 5 6\n0.03 1100 1.3 0.72 290 2e-5\n"
      "RELA\n1 1 1 1 1 1\n0.1 0.2 0.3 4e-6 5e-6 6e-6\n"
      "PARA\nA 1\nB 2\n"
      "NODE\nn1 1 2 3\nn1 7 8 9\n"
      "ELEM\nin 1 n1 200000 300\n"
      "ELEM\nc1 13 n1 fresh A+B 0.6\nc1 13 n1 other 0.5 0.6\n"
      "PARA\nA 10\n"
      "ELEM\nc2 13 fresh n1 A 0.6\n",
      1);
  EXPECT_EQ(out, "Node n1 already exists!\nComponent c1 already exists!\nParameter A already exists!\n");
  EXPECT_EQ(Settings.CurrentMaterial.Cp, 1100.0);
  EXPECT_EQ(Settings.CurrentMaterial.Gam, 1.3);
  EXPECT_EQ(Settings.CurrentMaterial.Vis, 2e-5);
  EXPECT_EQ(Settings.CurrentMaterial.Den, 1.0);
  EXPECT_EQ(RelaxFactor, (std::array<double, 3>{0.1, 0.2, 0.3}));
  EXPECT_EQ(ConvergenceData, (std::array<double, 3>{4e-6, 5e-6, 6e-6}));
  EXPECT_EQ(NodeMap[1].Coordinates, (std::array<double, 3>{1.0, 2.0, 3.0}));
  // The undeclared arm node is created; the skipped line creates nothing.
  EXPECT_EQ(NodeNames(), (Names{"n1", "fresh"}));
  EXPECT_EQ(ComponentNamed("c1").Feature[0], 3.0);
  EXPECT_EQ(ComponentNamed("c1").ArmNodes[1], "fresh");
  // A parameter defined again keeps its first value, as a node or component does.
  EXPECT_EQ(ComponentNamed("c2").Feature[0], 1.0);
}

// Input format 1 defines its parameters line by line: a name used above its PARA line, or defined
// nowhere, is refused as no parameter defined above the line that uses it. Input format 3 has no
// parameters and keeps the parser's message.
TEST_F(KeywordTest, FormatOneParameterIsKnownOnlyAfterItsLine) {
  const std::string rule = ": a parameter is known only after its PARA line";
  const std::vector<RefusedCase> cases = {
      {"ELEM\nc1 13 a b L 0.6\nPARA\nL 1\n", 1,
       "Mesh: component c1: value 1 \"L\" cannot be evaluated: the name L is not a parameter defined above line 2" + rule},
      {"PARA\nD 0.01\nNODE\nSupply 0 sqrt(Psup) -D\nPARA\nPsup 300000\n", 1,
       "Mesh: node Supply: Y \"sqrt(Psup)\" cannot be evaluated: the name Psup is not a parameter defined above line 4" +
           rule},
      {"PARA\nPsup 300000\nELEM\nfeed 1 a Psupp 300\n", 1,
       "Mesh: component feed: value 1 \"Psupp\" cannot be evaluated: the name Psupp is not a parameter defined above "
       "line 4" + rule},
      {"ELEM\nhole 13 a b sin 0.6\n", 1,
       "Mesh: component hole: value 1 \"sin\" cannot be evaluated: Unexpected token \"sin\" found at position 0."},
      {kConverterHead + "INLE\nin a P 300 0.01\n", 3,
       "Mesh: component in: value 1 \"P\" cannot be evaluated: Unexpected token \"P\" found at position 0."},
  };
  for (const RefusedCase& c : cases) ExpectRefusedWith(c);
  // Below its line the name is known, also in a later section and as a part of an expression.
  ResetCaseState();
  ReadSections("PARA\nPsup 300000\nNODE\nSupply 0 sqrt(Psup) 0\nELEM\nfeed 1 Supply Psup*2 300\n", 1);
  EXPECT_EQ(NodeMap[1].Coordinates[1], std::sqrt(300000.0));
  EXPECT_EQ(ComponentNamed("feed").Feature[0], 600000.0);
}

TEST_F(KeywordTest, LinesThatDoNotHoldTheirLayoutAreRefusedWithLineAndSection) {
  struct ShortCase {
    std::string text;
    int format;
    std::string where;  // expected at the start of the message
  };
  const std::vector<ShortCase> cases = {
      {"GLOB\n0.025 1004.5 1.4 0.7 287\n", 1, "Mesh: line 2 (GLOB)"},
      {"TITL\nmy case\nRELA\n0.5 0.5 0.5 1e-6 1e-6\n", 1, "Mesh: line 4 (RELA)"},
      {"PARA\nA 1\nB\n", 1, "Mesh: line 3 (PARA)"},
      {"PARA\nAlpha 1\nBeta\n", 1, "Mesh: line 3 (PARA)"},
      {"NODE\nn1 0 0\n", 1, "Mesh: line 2 (NODE)"},
      {"ELEM\nc1 13 a\n", 1, "Mesh: line 2 (ELEM)"},
      {"ELEM\n\nc1 1\n", 1, "Mesh: line 3 (ELEM)"},
      {"ELEM\nc1 1 a 100000\n", 1, "Mesh: line 2 (ELEM)"},
      {kConverterHead + "RELA\n1 1 1 1 1\n", 3, "Mesh: line 5 (RELA)"},
      {kConverterHead + "INLE\nin a 100000 300\n", 3, "Mesh: line 5 (INLE)"},
      {kConverterHead + "OUTL\nout a 100000 300\n", 3, "Mesh: line 5 (OUTL)"},
      {"converted case\n1.4\n3000 1500\n", 3, "Mesh: line 2 (gas constants)"},
      {"converted case\n1.4 287\n3000\n", 3, "Mesh: line 3 (rotational speeds)"},
      {"converted case\n1.4 287\n", 3, "Mesh: line 3 (rotational speeds)"},
      {"converted case\n", 3, "Mesh: line 2 (gas constants)"},
      {kConverterHead + "ELEM\n1 11 a b 0.1 0.2\n7 3 a\n7 x 0.1 0.2\n", 3, "Mesh: line 6 (ELEM, element 7)"},
      {kConverterHead + "ELEM\n1800\n", 3, "Mesh: line 5 (ELEM, element 1800)"},
      // A NODE or PARA line with more fields than its layout, which could be a line of another section,
      // and a number of GLOB, RELA, PARA or the converter's head that is none (atof would read 0).
      {"PARA\nA 1 2\n", 1, "Mesh: line 2 (PARA): \"A 1 2\" holds 3 fields; a PARA line holds a name and a value"},
      {"PARA\nA one\n", 1, "Mesh: line 2 (PARA): field 2 \"one\" is not a number"},
      {"PARA\nA -.5\nB _pi\n", 1, "Mesh: line 3 (PARA): field 2 \"_pi\" is not a number"},
      {"NODE\na 0 0 0 0\n", 1, "Mesh: line 2 (NODE): \"a 0 0 0 0\" holds 5 fields; a NODE line holds a name and X, Y, Z"},
      {"GLOB\n0.025 Cp 1.4 0.7 287 1.82e-5\n", 1, "Mesh: line 2 (GLOB): field 2 \"Cp\" is not a number"},
      {"RELA\n0.5 0.5 0.5 1e-6 1e-6 tol\n", 1, "Mesh: line 2 (RELA): field 6 \"tol\" is not a number"},
      {"converted case\ngamma 287\n3000 1500\n", 3, "Mesh: line 2 (gas constants): field 1 \"gamma\" is not a number"},
  };
  for (const ShortCase& c : cases) {
    ResetCaseState();
    const ReadOutcome r = Read(c.text, c.format);
    ASSERT_TRUE(r.failed) << c.text;
    EXPECT_EQ(r.status, kStatusBadInput) << c.text;
    EXPECT_EQ(r.message.substr(0, c.where.size()), c.where) << r.message;
  }
  // What atof reads as the number it begins with still reads so, and a line that ends in a blank and
  // a carriage return holds no field more.
  ResetCaseState();
  ReadSections("PARA\r\nA .5 \r\nB -2e3\nC +1.5x\nNODE\nn A B C \r\n", 1);
  EXPECT_EQ(NodeMap[1].Coordinates, (std::array<double, 3>{0.5, -2000.0, 1.5}));
}

TEST_F(KeywordTest, ComponentsOfCodesWithoutAModelAreRefusedByName) {
  // Format 3 adds 100 to the element code: element code 20 is the unmodelled type 120.
  const std::vector<RefusedCase> cases = {
      {"ELEM\nc1 22 a b 0.1 0.2\n", 1, "Mesh: component c1: type code 22 has no element model"},
      {"ELEM\nb7 7 a 100000 300\n", 1, "Mesh: component b7: type code 7 has no element model"},
      {kConverterHead + "ELEM\n9 20 a b 0.1\n", 3, "Mesh: component 9: type code 120 has no element model"},
  };
  for (const RefusedCase& c : cases) ExpectRefusedWith(c);
}

// A keyword case is refused when it builds no component (its element lines stood in a section of
// the other layout, or under another keyword), and when a relaxation factor is not from 0.01 to
// 1.5 (no RELA line, a 0, a factor too large) or a tolerance not from 0 to 0.01. Other values are
// checked as in a JSON case.
TEST_F(KeywordTest, CasesNoRunCanStartFromAreRefusedWithTheLineThatGaveThem) {
  const std::string elements = "ELEM\nfeed 1 a 200000 300\nhole 13 a b 1e-4 0.6\nvent 2 b 100000 300\n";
  const std::string rela = "RELA\n0.5 0.5 0.5 1e-6 1e-6 1e-6\n";
  const std::string relax = "Mesh: the relaxation factor of the ";
  const std::string rule = ": a relaxation factor must be a finite number from 0.01 to 1.5";
  const std::string tolerance = "Mesh: the relative tolerance of the ";
  const std::string toleranceRule = ": a relative tolerance must be a finite number from 0 to 0.01";
  const std::string converted =
      kConverterHead + "RELA\n1 1 1 0 0 0\nINLE\nin a 200000 300 0.01\nOUTL\nout a 100000 300 0.01\n";
  const std::vector<RefusedCase> cases = {
      {elements, 1, relax + "mass flow is 0 (the case has no RELA line)" + rule},
      {elements + "RELA\n0.5 0 0.5 0 0 0\n", 1, relax + "pressure is 0 (field 2 of the RELA line at line 6)" + rule},
      {"RELA\n1 1 1 0 0 0\n" + elements + "RELA\n1 1 0 0 0 0\n", 1,
       relax + "temperature is 0 (field 3 of the RELA line at line 8)" + rule},
      {elements + "RELA\n-1 1 1 0 0 0\n", 1, relax + "mass flow is -1 (field 1 of the RELA line at line 6)" + rule},
      {elements + "RELA\n1 1 1.6 0 0 0\n", 1, relax + "temperature is 1.6 (field 3 of the RELA line at line 6)" + rule},
      {elements + "RELA\n1 1 1 0 0.02 0\n", 1,
       tolerance + "pressure is 0.02 (field 5 of the RELA line at line 6)" + toleranceRule},
      {kConverterHead + "RELA\n1 1 1 -1e-6 0 0\nINLE\nin a 200000 300 0.01\n", 3,
       tolerance + "mass flow is -1e-06 (field 4 of the RELA line at line 5)" + toleranceRule},
      {rela + "NODE\na 0 0 0\nb 1 0 0\n", 1, "Mesh: the case file @ holds no component"},
      {rela + "TITL\nELEM\n", 1, "Mesh: the case file @ holds no component"},
      {converted, 1, "Mesh: line 6 (RELA): \"INLE\" begins with the keyword INLE, which opens no section in input "
                     "format 1 (only in 3)"},
      {"", 1, "Mesh: the case file @ holds no component"},
      {kConverterHead + "RELA\n1 1 1 0 0 0\n", 3, "Mesh: the case file @ holds no component"},
      {kConverterHead + "INLE\nin a 200000 300 0.01\n", 3, relax + "mass flow is 0 (the case has no RELA line)" + rule},
      {rela + "ELEM\nfeed 1 a 0 300\n", 1,
       "Mesh: component feed (type 1): the pressure, value 1, is 0 Pa: an absolute pressure must be a finite number "
       "above 0 Pa"},
      {kConverterHead + "RELA\n1 1 1 0 0 0\nOUTL\nout b 100000 -20 0.01\n", 3,
       "Mesh: component out (type 2): the temperature, value 2, is -20 K: a temperature must be a finite number "
       "above 0 K"},
      {"PARA\nL 1\nELEM\nhole 13 a b L*2+ 0.6\n", 1,
       "Mesh: component hole: value 1 \"L*2+\" cannot be evaluated: Unexpected end of expression"},
      {"NODE\na 0 0 L/2\n", 1, "Mesh: node a: Z \"L/2\" cannot be evaluated: the name L is not a parameter defined"},
      {"PARA\nL 1\nNODE\na L/ 0 0\n", 1, "Mesh: node a: X \"L/\" cannot be evaluated: Unexpected end of expression"},
      {"PARA\n2x 1\n", 1, "Mesh: parameter \"2x\" cannot be defined: "},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c.text, c.format, c.message);
  ResetCaseState();
  ReadOk(converted, 3);
  EXPECT_EQ(ComponentNames(), (Names{"in", "out"}));
}

// A decimal comma ends a plain number early ("0,62" reads as 0) and makes an expression the last
// value of a list; a NUL byte cuts a name or value short. Each is refused where it stands.
TEST_F(KeywordTest, DecimalCommasAndNulBytesAreRefusedWhereTheyStand) {
  const std::string comma = "holds a comma: the decimal mark is a point (0.62, not 0,62)";
  const std::vector<RefusedCase> cases = {
      {"PARA\nCd 0,62\n", 1, "Mesh: line 2 (PARA): field 2 \"0,62\" " + comma},
      {"GLOB\n0.025 1004,5 1.4 0.7 287 1.82e-5\n", 1, "Mesh: line 2 (GLOB): field 2 \"1004,5\" " + comma},
      {"RELA\n0.5 0.5 0.5 1e-6 1e-6 1,0e-6\n", 1, "Mesh: line 2 (RELA): field 6 \"1,0e-6\" " + comma},
      {"converted case\n1,4 287\n3000 1500\n", 3, "Mesh: line 2 (gas constants): field 1 \"1,4\" " + comma},
      {"converted case\n1.4 287\n3000 1500,5\n", 3, "Mesh: line 3 (rotational speeds): field 2 \"1500,5\" " + comma},
      {"ELEM\nhole 13 a b 1e-4 0,6\n", 1,
       "Mesh: component hole: value 2 \"0,6\" cannot be evaluated: a comma stands outside the arguments of a "
       "function: the decimal mark is a point (0.62, not 0,62)"},
      {"NODE\na 0,5 0 0\n", 1, "Mesh: node a: X \"0,5\" cannot be evaluated: a comma stands outside"},
      {kConverterHead + "INLE\nin a 2e5 300 0,01\n", 3, "Mesh: component in: value 3 \"0,01\" cannot be evaluated: "},
      {std::string("ELEM\nhole 13 a b 1e-4 Cd\0*0\n", 27), 1,
       "Mesh: the case file @ holds a NUL byte at line 2, column 20: a case file is text"},
      {std::string("TITL\0\n", 6), 1, "Mesh: the case file @ holds a NUL byte at line 1, column 5: a case file is text"},
      {kConverterHead + std::string("# \0", 3), 3, "Mesh: the case file @ holds a NUL byte at line 4, column 3"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c.text, c.format, c.message);
  // A comma between the arguments of a function is no decimal mark.
  ResetCaseState();
  ReadSections("PARA\nD 0.02\nELEM\nhole 13 a b min(D,0.01) max(0.6,D)\n", 1);
  EXPECT_EQ(ComponentNamed("hole").Feature[0], 0.01);
  EXPECT_EQ(ComponentNamed("hole").Feature[1], 0.6);
}

TEST_F(KeywordTest, MissingCaseFileEndsTheRunWithStatusMinusOne) {
  for (int format : {1, 3}) {
    ResetCaseState();
    const std::string path = dir + "/missing.inp";
    const ReadOutcome r = ReadPath(path, format);
    ASSERT_TRUE(r.failed);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "\nError: Input file not found!\n" + path + "\n\n");
  }
}

// A case file that is there but cannot be read is refused by name, never reported as not found;
// a FIFO is refused at once rather than waited on.
TEST_F(KeywordTest, ACaseFileThatIsThereButCannotBeReadIsRefused) {
  for (const UnreadableKind kind : kUnreadableKinds) {
    const std::string path = dir + "/case" + std::to_string(static_cast<int>(kind)) + ".inp";
    if (!MakeUnreadable(path, kind, "", "ELEM\nfeed 1 a 200000 300\n")) {
      std::printf("skipped: %s stays readable to this user, who reads files without permission bits\n",
                  path.c_str());
      continue;
    }
    for (int format : {1, 3}) {
      ResetCaseState();
      const ReadOutcome r = ReadPath(path, format);
      ASSERT_TRUE(r.failed);
      EXPECT_EQ(r.status, kStatusBadInput);
      EXPECT_EQ(r.message, "Mesh: the case file " + path + " cannot be read: " + UnreadableCause(kind));
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST_F(KeywordTest, FormatThreeHeaderGivesGasAndSpeeds) {
  Settings.RotationalSpeed = {0.0, 0.0, 42.0};
  ReadSections(kConverterHead, 3);
  const Material& gas = Settings.CurrentMaterial;
  EXPECT_EQ(gas.Name, "");
  EXPECT_EQ(gas.Gam, 1.4);
  EXPECT_EQ(gas.R, 287.0);
  EXPECT_NEAR(gas.Cp, 1004.5, 1e-9);
  EXPECT_EQ(gas.Pr, 0.7);
  EXPECT_EQ(gas.Vis, 1.82e-5);
  EXPECT_EQ(gas.Codc, 0.025);
  EXPECT_EQ(gas.Den, 1.0);
  EXPECT_EQ(gas.Tref, 273.15);
  EXPECT_EQ(Settings.RotationalSpeed, (std::array<double, 3>{3000.0, 1500.0, 42.0}));
  EXPECT_EQ(Case.SimulationType, 1);
  EXPECT_EQ(Case.NumComponents, 0);
}

TEST_F(KeywordTest, FormatThreeBuildsBoundariesFirstThenElementsInTextOrder) {
  ReadOk(kConverterHead +
             "TITLE converted\n"
             "ELEM\n2 11 m c 0.002 0.002 2\n10 11 b m 0.003 0.003 3\n1 11 a b 0.001 0.001 1\n"
             "BRAN\n5 a c\n"
             "RELA\n0.7 0.7 0.7 1e-5 1e-5 1e-5\n"
             "INLE\nin a 200000 300 0.05\n"
             "OUTL\nout c 100000 290 0.04\n",
         3);
  EXPECT_EQ(ComponentNames(), (Names{"in", "out", "1", "10", "2"}));
  // BRAN lines create nothing.
  EXPECT_EQ(Settings.CurrentMaterial.Gam, 1.4);
  EXPECT_EQ(RelaxFactor, (std::array<double, 3>{0.7, 0.7, 0.7}));
  EXPECT_EQ(NodeNames(), (Names{"a", "c", "b", "m"}));

  const Component& in = ComponentNamed("in");
  EXPECT_EQ(in.Type, 1);
  EXPECT_EQ(in.Feature[0], 200000.0);
  EXPECT_EQ(in.Feature[1], 300.0);
  EXPECT_EQ(in.Feature[2], 0.05);
  EXPECT_EQ(in.A[0], 0.05);
  EXPECT_EQ(ComponentNamed("out").Type, 2);
  EXPECT_EQ(ComponentNamed("out").Feature[1], 290.0);
  const Component& ten = ComponentNamed("10");
  EXPECT_EQ(ten.Type, 111);
  EXPECT_EQ(ten.ArmNodes[0], "b");
  EXPECT_EQ(ten.ArmNodes[1], "m");
  EXPECT_EQ(ten.Feature[2], 3.0);
  EXPECT_EQ(ten.A[0], 0.003);
  EXPECT_TRUE(ten.Use);
  EXPECT_FALSE(ten.HasSpecifiedMF);
}

TEST_F(KeywordTest, FormatThreeContinuationLinesExtendElementsOfTheSameNumber) {
  ReadSections(kConverterHead + "ELEM\n7 3 a b 0.1\n7 x 0.2 0.3\n5 11 a b 0.5\n05 13 0.6 0.7\n", 3);
  EXPECT_EQ(ComponentNames(), (Names{"05", "5", "7"}));
  const Component& seven = ComponentNamed("7");
  EXPECT_EQ(seven.Type, 103);
  EXPECT_EQ(seven.ArmNodes[0], "a");
  EXPECT_EQ(seven.ArmNodes[1], "b");
  EXPECT_EQ(seven.Feature[0], 0.1);
  EXPECT_EQ(seven.Feature[1], 0.2);
  EXPECT_EQ(seven.Feature[2], 0.3);
  EXPECT_EQ(seven.Feature[3], 0.0);
  // '05' extends '5' by its fields 2 and 3 and is an element of its own with all its fields.
  const Component& five = ComponentNamed("5");
  EXPECT_EQ(five.Feature[0], 0.5);
  EXPECT_EQ(five.Feature[1], 0.6);
  EXPECT_EQ(five.Feature[2], 0.7);
  const Component& zeroFive = ComponentNamed("05");
  EXPECT_EQ(zeroFive.Type, 113);
  EXPECT_EQ(zeroFive.ArmNodes[0], "0.6");
  EXPECT_EQ(zeroFive.ArmNodes[1], "0.7");
  EXPECT_EQ(zeroFive.Feature[0], 0.0);
}

TEST_F(KeywordTest, FormatThreeDuplicateNamesAreSkippedSoTheConnectivityHolds) {
  const std::string out = ReadSections(kConverterHead +
                                           "INLE\nin a 200000 300 0.05\nin c 250000 300 0.05\n"
                                           "OUTL\n1 c 100000 300 0.04\n"
                                           "ELEM\n1 11 a c 0.001 0.001 1\n",
                                       3);
  EXPECT_EQ(out, "Component in already exists!\nComponent 1 already exists!\n");
  EXPECT_EQ(ComponentNames(), (Names{"in", "1"}));
  EXPECT_EQ(ComponentNamed("in").ArmNodes[0], "a");
  for (const Node& n : NodeMap) {
    EXPECT_EQ(static_cast<int>(n.ConnectedComponents.size()), n.NumConnected) << n.Name;
    for (int id : n.ConnectedComponents) EXPECT_EQ(ComponentMap[id].ArmNodes[0], n.Name);
  }
}

TEST_F(KeywordTest, KeywordBuildersReadTheirOwnLayout) {
  CaseParser parser;
  // A boundary without a third value gets the area 0.01; a fourth value is not read.
  BuildComponentFromKeywordRecord({"b1", "1", "n", "100000", "300"}, parser);
  BuildComponentFromKeywordRecord({"b2", "2", "n", "100000", "300", "0.2", "0.5"}, parser);
  // The element code is the type code less 100; no area is solved, whatever the code.
  BuildElementFromKeywordRecord({"e1", "13", "n", "m", "0.02", "0.03"}, parser);
  BuildComponentFromKeywordRecord({"e2", "21", "n", "m", "0.04", "0.5"}, parser);
  const Component& b1 = ComponentNamed("b1");
  EXPECT_EQ(b1.A[0], 0.01);
  EXPECT_EQ(b1.Feature[2], 0.0);
  const Component& b2 = ComponentNamed("b2");
  EXPECT_EQ(b2.A[0], 0.2);
  EXPECT_EQ(b2.Feature[2], 0.2);
  EXPECT_EQ(b2.Feature[3], 0.0);
  const Component& e1 = ComponentNamed("e1");
  EXPECT_EQ(e1.Type, 113);
  EXPECT_EQ(e1.NumArms, 2);
  EXPECT_EQ(e1.A[0], 0.02);
  EXPECT_EQ(e1.A[1], 0.03);
  const Component& e2 = ComponentNamed("e2");
  EXPECT_EQ(e2.Type, 21);
  EXPECT_FALSE(e2.IsAreaUnknown);
  EXPECT_EQ(e2.A[0], 0.04);
  for (const Component& c : ComponentMap) {
    EXPECT_TRUE(c.Use);
    EXPECT_FALSE(c.HasSpecifiedMF);
  }
}

}  // namespace
