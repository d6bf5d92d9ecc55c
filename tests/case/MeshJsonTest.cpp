/*
 * Checks the reading of a JSON case file into the global records Case, Settings, NodeMap,
 * ComponentMap, ConvergenceData and RelaxFactor, and checks EvaluateNumberOrExpression on its own.
 * CaseText rebuilds the small valid kBaseCase with JSON-pointer edits. The MeshJsonTest fixture
 * writes the result as case.inp in its temporary folder and reads it as format 2, and each
 * ReadOutcome carries whether the reading failed, its message, its status and what it printed.
 * Fresh runs before each reading: it resets the case state and reads a missing material file, so
 * the material is the default gas "Gas". The last two tests run the whole program on a fixture.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Json.h"
#include "case/CaseParser.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// π to double precision; checks of "_pi" compare with it through ExpectClose rather than by
// equality.
const double kPi = std::acos(-1.0);

// The parser's constant _pi carries 13 significant digits.
void ExpectClose(double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)); }

// A small valid case: a boundary at node A and an orifice from A to B, which no node declares.
const char* const kBaseCase = R"({
  "Name": "Base", "User": "Tester",
  "SimulationData": {
    "Material": "Gas", "SimulationType": "CompressibleSteady",
    "TurbineData": { "SolveSwirl": "0", "RotationalSpeed": ["100", "200", "300"] },
    "ConvergenceData": { "ConvergenceData": ["1e-6", "2e-6", "3e-6"], "MaxIter": "20",
                         "RelaxFactor": ["0.5", "0.6", "0.7"] }
  },
  "Parameters": { "Parameter": [ { "Name": "L", "Value": "3" } ] },
  "Nodes": { "Node": [ { "Name": "A", "X": "0", "Y": "0", "Z": "0" } ] },
  "Components": { "Component": [
    { "Name": "In", "Type": "1", "ArmNodes": ["A"], "Feature": [ { "Value": ["100000", "300"] } ] },
    { "Name": "Hole", "Type": "13", "ArmNodes": ["A", "B"], "Feature": [ { "Value": ["L", "0.6"] } ] }
  ] }
})";

// The refusal of a network whose pressure level nothing fixes, after the case file's name.
const std::string kNoPressureBoundary =
    "holds no pressure boundary: no component of type 1, 2 or 4 is in use and no node has a specified pressure P, "
    "so nothing fixes the level of the pressures";

// One change to kBaseCase for CaseText. Both members are borrowed C strings, so their texts must
// outlive the vector of edits.
struct Edit {
  const char* pointer;  // JSON pointer into the base case
  const char* json;     // new value, or nullptr to remove the member
};

// The base case with the edits applied.
std::string CaseText(const std::vector<Edit>& edits = {}) {
  // The base case is parsed afresh on each call, so the edits of one call never carry into the
  // next.
  rapidjson::Document doc;
  doc.Parse(kBaseCase);
  for (const Edit& e : edits) {
    // A null json removes the member, which lets tests check the refusal of a missing member.
    if (!e.json) {
      rapidjson::Pointer(e.pointer).Erase(doc);
      continue;
    }
    // The new value uses the case document's allocator, so once Set moves it into the document its
    // strings and arrays stay valid after this local goes out of scope.
    rapidjson::Document value(&doc.GetAllocator());
    value.Parse(e.json);
    // A pointer ending in "/-" appends to the array, which the tests use to add components and
    // nodes.
    rapidjson::Pointer(e.pointer).Set(doc, static_cast<rapidjson::Value&>(value));
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return buffer.GetString();
}

// Gives each test one temporary folder and the helpers that write and read case files there.
class MeshJsonTest : public FreshCaseTest {
 protected:
  // The folder is made before Fresh, which needs it for the path of the missing material file.
  void SetUp() override {
    FreshCaseTest::SetUp();
    dir = MakeTempDir();
    Fresh();
  }
  // Back to the state before any case was read, with the default gas of a missing material file.
  void Fresh() {
    // ResetCaseState alone leaves no material read; reading a path that does not exist gives the
    // default gas "Gas" that kBaseCase names.
    ResetCaseState();
    ReadMaterialFile((dir + "/none.mtl").c_str());
  }
  // Writes `text` as the case file and reads it as a JSON case.
  ReadOutcome Read(const std::string& text) {
    // Every reading overwrites the same case.inp, so messages that name the file can be built from
    // dir + "/case.inp".
    WriteFile(dir + "/case.inp", text);
    return ReadPath(dir + "/case.inp");
  }
  // Format 2 is the JSON reader; 1 and 3 are the keyword-text formats named in the refusal of
  // other formats.
  ReadOutcome ReadPath(const std::string& path, int format = 2) {
    return ReadCaseFile(path, format);
  }
  // Reads the base case with the edits; the reading must succeed.
  void ReadEdited(const std::vector<Edit>& edits) {
    const ReadOutcome r = Read(CaseText(edits));
    ASSERT_FALSE(r.failed) << r.message;
  }
  std::string dir;
};

// The message of the parser for `expression` with no variables, or of defining the variable `name`.
std::string ParserMessage(const std::string& expression, const std::string& variable = "") {
  // A bare mu::Parser with no case parameters gives the reference message, so the tests follow the
  // library's wording instead of writing it out.
  mu::Parser reference;
  double storage = 0.0;
  try {
    // Defining the variable lets the reference know the name the case parser knows at that point,
    // e.g. "L". For a name such as "1abc", DefineVar itself throws, and that message is returned.
    if (!variable.empty()) reference.DefineVar(variable, &storage);
    reference.SetExpr(expression);
    reference.Eval();
  } catch (const mu::Parser::exception_type& e) {
    return e.GetMsg();
  }
  // An empty result means the text evaluated; callers that need a message assert that it is not
  // empty.
  return "";
}

// A text that starts with a number yields that number and the rest is dropped; any other text is
// evaluated with the defined parameters.
TEST(NumberOrExpression, TextThatBeginsWithANumberIsThatNumber) {
  CaseParser parser;
  parser.DefineParameter("L", 3.0);
  parser.DefineParameter("A", 1.0);
  parser.DefineParameter("B", 2.0);
  struct NumberCase {
    std::string text;
    double value;
  };
  // With L = 3, A = 1 and B = 2: "2*L" gives 2 but "L*2" gives 6; "1.2.3" gives 1.2; "1+Q" gives 1
  // because the unknown Q follows the leading number; "L^2/B" is 9 / 2 = 4.5; "(L)" and
  // "sqrt(L*L)" start with no number and give 3.
  const std::vector<NumberCase> cases = {
      {"2*L", 2.0},  {"L*2", 6.0},     {" 7", 7.0},    {"-L", -3.0},       {"A+B", 3.0},
      {"1e3x", 1e3}, {".5", 0.5},      {"+4", 4.0},    {"1.2.3", 1.2},     {"_pi", kPi},
      {"(L)", 3.0},  {"sqrt(L*L)", 3}, {"L^2/B", 4.5}, {"L>2 ? 10 : 20", 10}, {"1+Q", 1.0},
  };
  // The tolerance is relative to the expected value, which is loose enough for "_pi" against kPi.
  for (const NumberCase& c : cases)
    EXPECT_NEAR(EvaluateNumberOrExpression(c.text, parser), c.value, 1e-12 * std::fabs(c.value))
        << "text '" << c.text << "'";
}

// An assignment inside a text yields its value but leaves the parameter at its defined value, also
// when the rest of the text fails.
TEST(NumberOrExpression, AnEvaluationLeavesTheParametersAsDefined) {
  CaseParser parser;
  parser.DefineParameter("L", 3.0);
  EXPECT_EQ(EvaluateNumberOrExpression("L=5", parser), 5.0);
  EXPECT_EQ(EvaluateNumberOrExpression("L", parser), 3.0);
  EXPECT_THROW(EvaluateNumberOrExpression("L=7, Q", parser), FatalError);
  EXPECT_EQ(EvaluateNumberOrExpression("L", parser), 3.0);
  parser.DefineParameter("L", 4.0);  // a later definition rebinds the name
  EXPECT_EQ(EvaluateNumberOrExpression("L", parser), 4.0);
}

// Empty and blank texts, a leading operator, an unclosed bracket and the bare exponent "1e" are
// all errors here, unlike in the material file. The text of each FatalError is exactly the
// parser's message, with no prefix naming a field.
TEST(NumberOrExpression, ErrorsCarryTheParserMessage) {
  CaseParser parser;
  // No parameter is defined here, so "Q" is an unknown name.
  for (const std::string text : {"Q", "", "   ", "*2", "(2", "1e", "sin(", "-"}) {
    const std::string expected = ParserMessage(text);
    ASSERT_FALSE(expected.empty()) << "text '" << text << "'";
    try {
      EvaluateNumberOrExpression(text, parser);
      ADD_FAILURE() << "text '" << text << "' was evaluated";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

// Reading the base case prints only its Name and User and gives every setting the case leaves out
// its default, e.g. an initial pressure of 500000 and a temperature of 273.15 without an
// InitialField.
TEST_F(MeshJsonTest, BaseCaseFillsTheSettingsAndTheNetwork) {
  const ReadOutcome r = Read(CaseText());
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.out, "Name = Base\nUser = Tester\n");
  EXPECT_EQ(Settings.CurrentMaterial.Name, "Gas");
  EXPECT_EQ(Settings.CurrentMaterial.Gam, 1.4);
  EXPECT_EQ(Case.SimulationType, 1);
  EXPECT_FALSE(Case.SimplifiedInput);
  EXPECT_EQ(Case.OutputFormat, 2);
  EXPECT_FALSE(Case.SolveSwirl);
  EXPECT_FALSE(Case.Restart);
  EXPECT_EQ(Case.InitialP, 500000.0);
  EXPECT_EQ(Case.InitialMF, 1e-5);
  EXPECT_EQ(Case.InitialT, 273.15);
  EXPECT_EQ(ConvergenceData, (std::array<double, 3>{1e-6, 2e-6, 3e-6}));
  EXPECT_EQ(Settings.RotationalSpeed, (std::array<double, 3>{100, 200, 300}));
  EXPECT_EQ(RelaxFactor, (std::array<double, 3>{0.5, 0.6, 0.7}));
  EXPECT_EQ(Settings.MaxIter, 20);
  // Node B exists only because the orifice names it as an arm, so one node declaration yields two
  // nodes.
  ASSERT_EQ(Case.NumNodes, 2);
  ASSERT_EQ(Case.NumComponents, 2);
  EXPECT_EQ(NodeMap[2].Name, "B");
  // The orifice's first value is its text "L", which evaluates to the parameter's 3.
  EXPECT_EQ(ComponentMap[2].Feature[0], 3.0);
  // Node A lists both components in component order; only A is a boundary node, through the inlet
  // of type 1.
  EXPECT_EQ(NodeMap[1].ConnectedComponents, (std::vector<int>{1, 2}));
  EXPECT_TRUE(NodeMap[1].IsBoundaryNode);
  EXPECT_FALSE(NodeMap[2].IsBoundaryNode);
  EXPECT_EQ(Case.TimerTable.count("ReadInput"), 1u);
}

// Reads the parameter fixture with its own material file, so the fixture's "Air" is the current
// material instead of the default gas.
TEST_F(MeshJsonTest, FixtureWithParametersBuildsItsRecords) {
  ResetCaseState();
  ReadMaterialFile((std::string(QUELM_TEST_CASES_DIR) + "/json_params.mtl").c_str());
  const ReadOutcome r = ReadPath(std::string(QUELM_TEST_CASES_DIR) + "/json_params.inp");
  ASSERT_FALSE(r.failed) << r.message;
  // The fixture declares Plenum twice; the second entry is reported and skipped, so the first
  // keeps its coordinates.
  EXPECT_EQ(r.out, "Name = Parameter network\nUser = QUELM tests\nNode Plenum already exists!\n");

  EXPECT_EQ(Settings.CurrentMaterial.Name, "Air");
  EXPECT_EQ(Settings.CurrentMaterial.R, 287.0);
  EXPECT_EQ(Settings.CurrentMaterial.Vis, 1.81e-5);
  EXPECT_EQ(Case.SimulationType, 1);
  EXPECT_EQ(Case.OutputFormat, 1);
  EXPECT_EQ(Case.InitialMF, 0.002);
  EXPECT_EQ(Case.InitialT, 300.0);
  EXPECT_EQ(Settings.RotationalSpeed, (std::array<double, 3>{12000, 6000, 0}));
  EXPECT_DOUBLE_EQ(ConvergenceData[0], 1e-5);
  EXPECT_DOUBLE_EQ(ConvergenceData[1], 1e-4);
  EXPECT_DOUBLE_EQ(ConvergenceData[2], 1e-6);
  EXPECT_EQ(RelaxFactor, (std::array<double, 3>{0.8, 0.5, 1.0}));
  EXPECT_EQ(Settings.MaxIter, 50);

  // D stands for 0.01 in the expected values below, so the areas read as π D², its quarter and π
  // (D/2)².
  const double D = 0.01;
  ASSERT_EQ(Case.NumNodes, 3);
  ASSERT_EQ(NodeMap.size(), 3);
  EXPECT_EQ(NodeMap[1].Name, "Supply");
  EXPECT_DOUBLE_EQ(NodeMap[1].Coordinates[1], 10 * D);
  EXPECT_DOUBLE_EQ(NodeMap[1].Coordinates[2], -D);
  EXPECT_EQ(NodeMap[2].Name, "Plenum");
  EXPECT_EQ(NodeMap[2].Coordinates[0], 1.0);  // the first entry of the name is kept
  EXPECT_EQ(NodeMap[3].Name, "Exit");         // made by the exit orifice
  EXPECT_EQ(FindNodeIndexByName("Exit"), 3);

  ASSERT_EQ(Case.NumComponents, 4);
  const Component& inlet = ComponentMap[1];
  EXPECT_EQ(inlet.Type, 1);
  EXPECT_EQ(inlet.Feature[0], 300000.0);
  EXPECT_EQ(inlet.Feature[1], 500.0);
  ExpectClose(inlet.A[0], kPi * D * D);
  EXPECT_TRUE(inlet.Use);
  const Component& feed = ComponentMap[2];
  ExpectClose(feed.A[0], kPi * D * D / 4);
  ExpectClose(feed.A[1], kPi * D * D / 4);
  EXPECT_EQ(feed.Feature[1], 0.62);
  // A two-armed component fills the first two slots of ArmNodeIds with node indices and leaves the
  // third at 0.
  EXPECT_EQ(feed.ArmNodeIds, (std::array<int, 3>{1, 2, 0}));
  const Component& exit = ComponentMap[3];
  ExpectClose(exit.A[0], kPi * (D / 2) * (D / 2));
  EXPECT_EQ(exit.ArmNodeIds, (std::array<int, 3>{2, 3, 0}));
  const Component& outlet = ComponentMap[4];
  EXPECT_DOUBLE_EQ(outlet.Feature[0], 100000.0);
  EXPECT_EQ(outlet.A[0], 0.01);
  EXPECT_EQ(outlet.ArmNodeIds[0], 3);

  EXPECT_EQ(NodeMap[1].ConnectedComponents, (std::vector<int>{1, 2}));
  EXPECT_EQ(NodeMap[2].ConnectedComponents, (std::vector<int>{2, 3}));
  EXPECT_EQ(NodeMap[3].ConnectedComponents, (std::vector<int>{3, 4}));
  // Each of the three nodes joins exactly two components, and the nodes at both ends carry the
  // boundaries.
  for (const Node& n : NodeMap) EXPECT_EQ(n.NumConnected, 2) << n.Name;
  EXPECT_TRUE(NodeMap[1].IsBoundaryNode);
  EXPECT_FALSE(NodeMap[2].IsBoundaryNode);
  EXPECT_TRUE(NodeMap[3].IsBoundaryNode);
}

// OutputFormat is truncated to an integer and kept to 1 or 2: "1.9" gives 1, "7" gives 2, and
// "_pi" truncates to 3 and gives 2. "(1/0)", "(0/0)", "1e12" and "-3" give 1, and a missing member
// gives 2.
TEST_F(MeshJsonTest, OutputFormatIsTheTruncatedValueKeptBetweenOneAndTwo) {
  struct FormatCase {
    const char* json;  // nullptr: no member
    int format;
  };
  const std::vector<FormatCase> cases = {
      {"\"0\"", 1},   {"\"1.9\"", 1},  {"\"2\"", 2},   {"\"7\"", 2},   {"\"1e12\"", 1}, {nullptr, 2},
      {"\"-3\"", 1},  {"\"(1/0)\"", 1}, {"\"(0/0)\"", 1}, {"\"(4/2)\"", 2}, {"\"_pi\"", 2}, {"\"2.99\"", 2},
  };
  for (const FormatCase& c : cases) {
    Fresh();
    // A value the reading must overwrite: the missing member must give 2, not a value left from
    // before.
    Case.OutputFormat = 7;
    ReadEdited({{"/OutputFormat", c.json}});
    EXPECT_EQ(Case.OutputFormat, c.format) << (c.json ? c.json : "absent");
  }
}

// The type is matched without regard to case but without trimming, so a blank before or after the
// word is refused.
TEST_F(MeshJsonTest, SimulationTypeIsMatchedInUpperCaseAndAnyOtherTextIsRefused) {
  struct TypeCase {
    const char* json;
    int type;  // 0: refused
  };
  const std::vector<TypeCase> cases = {
      {"\"CompressibleSteady\"", 1},   {"\"compressiblesteady\"", 1}, {"\"INCOMPRESSIBLESTEADY\"", 2},
      {"\"incompressibleSteady\"", 2}, {"\"COMPRESSIBLESTEADY \"", 0}, {"\" COMPRESSIBLESTEADY\"", 0},
      {"\"Transient\"", 0},           {"\"\"", 0},                    {"\"Compressible\"", 0},
  };
  for (const TypeCase& c : cases) {
    Fresh();
    // The hole a loss (11): an incompressible case takes no orifice.
    const ReadOutcome r =
        Read(CaseText({{"/SimulationData/SimulationType", c.json}, {"/Components/Component/1/Type", "\"11\""}}));
    if (c.type != 0) {
      EXPECT_FALSE(r.failed) << r.message;
      EXPECT_EQ(Case.SimulationType, c.type) << c.json;
      continue;
    }
    // Strips the JSON quotes so that the message is checked against the raw text; "\"\"" gives an
    // empty quoted name.
    const std::string text = std::string(c.json).substr(1, std::string(c.json).size() - 2);
    EXPECT_EQ(r.message, "Mesh: SimulationType \"" + text +
                             "\" is neither \"CompressibleSteady\" nor \"IncompressibleSteady\"");
    EXPECT_EQ(r.status, kStatusBadInput);
  }
}

// The hole as a discharge hole of type 123, whose simplified entry puts its two values at F0 and
// F1 and again, as the closing values, at F2 and F3.
TEST_F(MeshJsonTest, SwitchesAndInitialField) {
  // The same edit is used throughout, so Feature[2] of the hole shows whether the simplified
  // layout was applied.
  const Edit hole123 = {"/Components/Component/1/Type", "\"123\""};
  // Every switch is a number text, and "0.5" already turns SimplifiedInput on. The InitialField
  // texts are evaluated, "(1/100)" giving 0.01 and "_pi" giving π.
  ReadEdited({{"/SimplifiedInput", "\"0.5\""},
              {"/SimulationData/TurbineData/SolveSwirl", "\"2\""},
              {"/SimulationData/Restart", "\"1\""},
              {"/SimulationData/InitialField", R"j({ "P": "3e5", "MF": "(1/100)", "T": "_pi" })j"},
              hole123});
  EXPECT_TRUE(Case.SimplifiedInput);
  EXPECT_EQ(ComponentMap[2].Feature[2], 3.0);
  EXPECT_EQ(ComponentMap[2].Feature[3], 0.6);
  EXPECT_TRUE(Case.SolveSwirl);
  EXPECT_TRUE(ComponentMap[1].HasSW);
  EXPECT_TRUE(Case.Restart);
  EXPECT_EQ(Case.InitialP, 3e5);
  EXPECT_EQ(Case.InitialMF, 0.01);
  ExpectClose(Case.InitialT, kPi);

  struct SwitchCase {
    const char* simplified;
    const char* swirl;
    const char* restart;
    bool on;
  };
  // Values at or below 0, and missing members, leave all three switches off, and "0.9" leaves
  // Restart off; "1" and "2.5" turn them on.
  const std::vector<SwitchCase> cases = {
      {"\"0\"", "\"0\"", "\"0.9\"", false},
      {"\"-1\"", "\"-1\"", "\"-5\"", false},
      {nullptr, nullptr, nullptr, false},
      {"\"1\"", "\"1\"", "\"2.5\"", true},
  };
  for (const SwitchCase& c : cases) {
    Fresh();
    Case.SimplifiedInput = true;  // the case always decides
    ReadEdited({{"/SimplifiedInput", c.simplified},
                {"/SimulationData/TurbineData/SolveSwirl", c.swirl},
                {"/SimulationData/Restart", c.restart},
                {"/SimulationData/InitialField", R"({ "T": "400" })"},
                hole123});
    EXPECT_EQ(Case.SimplifiedInput, c.on);
    // Without the simplified layout nothing fills F2, which stays 0.
    EXPECT_EQ(ComponentMap[2].Feature[2], c.on ? 3.0 : 0.0);
    EXPECT_EQ(Case.SolveSwirl, c.on);
    EXPECT_EQ(Case.Restart, c.on);
    // Only T is given, so P and MF keep their defaults.
    EXPECT_EQ(Case.InitialP, 500000.0);
    EXPECT_EQ(Case.InitialMF, 1e-5);
    EXPECT_EQ(Case.InitialT, 400.0);
  }
}

// A parameter defined twice keeps its first value, with a message, as a node or component of a
// name already read does.
TEST_F(MeshJsonTest, ParameterValuesArePlainNumbersAndEachKeepsItsOwn) {
  // Parameter values are read as plain leading numbers and never evaluated: "3*2" gives P = 3,
  // "abc" gives Q = 0 and "1e" gives E = 1. The second L, " 5", is reported and skipped, so L
  // stays 4.
  const ReadOutcome r = Read(CaseText(
      {{"/Parameters/Parameter", R"([ { "Name": "A", "Value": "1" }, { "Name": "B", "Value": "2" },
                                     { "Name": "P", "Value": "3*2" }, { "Name": "Q", "Value": "abc" },
                                     { "Name": "E", "Value": "1e" }, { "Name": "L", "Value": "4" },
                                     { "Name": "L", "Value": " 5" } ])"},
       {"/SimulationData/ConvergenceData/ConvergenceData", R"(["(A+B)/1000", "P/1000", "Q"])"},
       {"/SimulationData/TurbineData/RotationalSpeed", R"(["E", "L", "A*B"])"},
       {"/SimulationData/ConvergenceData/RelaxFactor", R"(["L/10", "A", "B/4"])"},
       {"/SimulationData/ConvergenceData/MaxIter", "\"L*10.9\""}}));
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.out, "Name = Base\nUser = Tester\nParameter L already exists!\n");
  // (A+B)/1000 and P/1000 are both 3/1000, and Q is 0.
  EXPECT_EQ(ConvergenceData, (std::array<double, 3>{3.0 / 1000, 3.0 / 1000, 0.0}));
  EXPECT_EQ(Settings.RotationalSpeed, (std::array<double, 3>{1.0, 4.0, 2.0}));
  EXPECT_EQ(RelaxFactor, (std::array<double, 3>{0.4, 1.0, 0.5}));
  // L*10.9 with L = 4 is 43.6, which MaxIter truncates to 43.
  EXPECT_EQ(Settings.MaxIter, 43);
  EXPECT_EQ(ComponentMap[2].Feature[0], 4.0);

  Fresh();
  // An empty parameter list is allowed when no text needs a parameter; the hole's first value is
  // given as a number instead of L.
  ReadEdited({{"/Parameters/Parameter", "[]"}, {"/Components/Component/1/Feature/0/Value/0", "\"0.001\""}});
  EXPECT_EQ(ComponentMap[2].Feature[0], 0.001);
}

// A second entry of a name is reported and skipped before any of its texts is evaluated, so
// "Undefined", "1+", "Q" and "(" raise no error, and the arms C and D of the skipped component
// create no nodes.
TEST_F(MeshJsonTest, DuplicatesArePrintedAndSkippedBeforeTheirTextsAreEvaluated) {
  const ReadOutcome r = Read(CaseText(
      {{"/Nodes/Node", R"([ { "Name": "A", "X": "1", "Y": "2", "Z": "3", "P": "2e5" },
                            { "Name": "A", "X": "Undefined", "Y": "0", "Z": "0", "P": "1+" } ])"},
       {"/Components/Component/2", R"({ "Name": "Hole", "Type": "13", "ArmNodes": ["C", "D"], "MF": "Q",
                                        "Feature": [ { "Value": ["Undefined", "("] } ] })"}}));
  ASSERT_FALSE(r.failed) << r.message;
  EXPECT_EQ(r.out, "Name = Base\nUser = Tester\nNode A already exists!\nComponent Hole already exists!\n");
  ASSERT_EQ(NodeMap.size(), 2);  // A and B; the skipped component made no node
  EXPECT_EQ(NodeMap[1].Coordinates, (std::array<double, 3>{1, 2, 3}));
  EXPECT_TRUE(NodeMap[1].HasSpecifiedP);
  EXPECT_EQ(NodeMap[1].SpecifiedP, 2e5);
  ASSERT_EQ(ComponentMap.size(), 2);
  EXPECT_EQ(ComponentMap[2].ArmNodes[1], "B");
  EXPECT_FALSE(ComponentMap[2].HasSpecifiedMF);
}

// An empty node list is allowed because components create their arm nodes. Use "0" switches a
// component off, MF is evaluated with the parameters, and a third arm given to the two-armed
// orifice is ignored.
TEST_F(MeshJsonTest, OptionalEntryTextsAndEmptyNodeList) {
  // The outlet fixes the level of the pressures in place of the switched-off inlet.
  ReadEdited({{"/Nodes/Node", "[]"},
              {"/Components/Component/-", R"({ "Name": "Out", "Type": "2", "ArmNodes": ["B"],
                                               "Feature": [ { "Value": ["100000", "300"] } ] })"},
              {"/Components/Component/0/Use", "\"0\""},
              {"/Components/Component/1/MF", "\"L/1000\""},
              {"/Components/Component/1/Use", "\"0\""},
              {"/Components/Component/1/ArmNodes", R"(["A", "B", "ignored"])"}});
  ASSERT_EQ(NodeMap.size(), 2);
  EXPECT_EQ(NodeMap[1].Name, "A");
  EXPECT_FALSE(ComponentMap[1].Use);
  EXPECT_TRUE(ComponentMap[2].Use);
  EXPECT_TRUE(ComponentMap[2].HasSpecifiedMF);
  // MF "L/1000" with L = 3 gives 0.003.
  EXPECT_DOUBLE_EQ(ComponentMap[2].SpecifiedMF, 0.003);

  Fresh();
  // Empty texts for P, MF and Use count as absent: no specified pressure or flow, and the
  // component stays in use.
  ReadEdited({{"/Nodes/Node/0/P", "\"\""}, {"/Components/Component/1/MF", "\"\""}, {"/Components/Component/0/Use", "\"\""}});
  EXPECT_FALSE(NodeMap[1].HasSpecifiedP);
  EXPECT_FALSE(ComponentMap[2].HasSpecifiedMF);
  EXPECT_TRUE(ComponentMap[1].Use);
}

// Every text that is not a JSON object fails the single check jsond.IsObject(). When the text did
// not parse, the syntax error follows, with the file, line and column.
TEST_F(MeshJsonTest, WholeFileFailuresFailTheObjectCheck) {
  struct WholeFileCase {
    std::string text;
    std::string reason;  // after the check: the syntax error with its line and column
  };
  const std::string base = CaseText();
  const std::vector<WholeFileCase> cases = {
      {"", ": @ is not JSON at line 1, column 1: The document is empty."},
      {"[]", ""},
      {"\"text\"", ""},
      {"{ \"Name\": \"a\",\n   }", ": @ is not JSON at line 2, column 4: Missing a name for object member."},
      {base + "}", ": @ is not JSON at line 1, column " + std::to_string(base.size() + 1) +
                       ": The document root must not be followed by other values."},
      // A '#' in a string cuts the line, which then ends inside the string.
      {"# heading\n" + CaseText({{"/Name", "\"a#b\""}}), ": @ is not JSON at line 2, column 11: "},
      // Nesting as deep as the file is long reaches no recursion limit.
      {std::string(200000, '[') + std::string(200000, ']'), ""},
      {std::string(200000, '{'), ": @ is not JSON at line 1, column 2: Missing a name for object member."},
      {"{\"Name\":" + std::string(200000, '['), ": @ is not JSON at line 2, column 1: Invalid value."},
  };
  const std::string path = dir + "/case.inp";
  for (const WholeFileCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(c.text);
    // For valid JSON of another type, such as an array or a string, the reason is empty and the
    // message ends at the check.
    std::string expected = "Mesh: check failed: jsond.IsObject()" + c.reason;
    if (expected.find('@') != std::string::npos) expected.replace(expected.find('@'), 1, path);
    EXPECT_TRUE(r.failed) << c.text.substr(0, 100);
    // Only the expected start is compared, since in the "a#b" case the message goes on with a
    // reason left out of the table.
    EXPECT_EQ(r.message.substr(0, expected.size()), expected) << c.text.substr(0, 100);
    EXPECT_EQ(r.status, kStatusBadInput);
    EXPECT_EQ(r.out, "");
  }
  // A file that is missing, or is there but cannot be read, is named as such.
  EXPECT_EQ(ReadPath(dir + "/missing.inp").message, "Mesh: the case file " + dir + "/missing.inp cannot be opened");
  for (const UnreadableKind kind : kUnreadableKinds) {
    const std::string unreadable = dir + "/case" + std::to_string(static_cast<int>(kind)) + ".inp";
    if (!MakeUnreadable(unreadable, kind, "", CaseText())) {
      std::printf("skipped: %s stays readable to this user, who reads files without permission bits\n",
                  unreadable.c_str());
      continue;
    }
    Fresh();
    const ReadOutcome r = ReadPath(unreadable);
    EXPECT_EQ(r.message, "Mesh: the case file " + unreadable + " cannot be read: " + UnreadableCause(kind));
    EXPECT_EQ(r.status, kStatusBadInput);
  }
  // A '#' after the value is a comment.
  Fresh();
  // A '#' line before the JSON and a '#' after its closing brace are both read as comments.
  const ReadOutcome commented = Read("# heading\n" + CaseText() + " # tail\n");
  EXPECT_FALSE(commented.failed) << commented.message;
}

// Each case breaks one member of the base case, by removing it or giving it the wrong JSON type,
// and the message must name exactly the check that fails. A check inside a node or component adds
// its name or, where no name is available, its position counted from 1: index 0 is "node entry 1"
// and index 1 is "component entry 2".
TEST_F(MeshJsonTest, EveryFailedCheckNamesItsExpression) {
  struct BadCase {
    std::vector<Edit> edits;
    std::string check;
  };
  const std::vector<BadCase> cases = {
      {{{"/Name", nullptr}}, "jsond.HasMember(\"Name\")"},
      {{{"/Name", "5"}}, "jsond[\"Name\"].IsString()"},
      {{{"/User", nullptr}}, "jsond.HasMember(\"User\")"},
      {{{"/User", "true"}}, "jsond[\"User\"].IsString()"},
      {{{"/SimulationData", nullptr}}, "jsond.HasMember(\"SimulationData\")"},
      {{{"/SimulationData/Material", nullptr}}, "jsond[\"SimulationData\"].HasMember(\"Material\")"},
      {{{"/SimulationData/SimulationType", "1"}}, "jsond[\"SimulationData\"][\"SimulationType\"].IsString()"},
      {{{"/SimplifiedInput", "1"}}, "jsond[\"SimplifiedInput\"].IsString()"},
      {{{"/OutputFormat", "[\"1\"]"}}, "jsond[\"OutputFormat\"].IsString()"},
      {{{"/SimulationData/TurbineData", nullptr}}, "jsond[\"SimulationData\"].HasMember(\"TurbineData\")"},
      {{{"/SimulationData/TurbineData", "\"0\""}}, "jsond[\"SimulationData\"][\"TurbineData\"].IsObject()"},
      {{{"/SimulationData/InitialField", "[]"}}, "jsond[\"SimulationData\"][\"InitialField\"].IsObject()"},
      {{{"/SimulationData/InitialField", "{ \"T\": 300 }"}},
       "jsond[\"SimulationData\"][\"InitialField\"][\"T\"].IsString()"},
      {{{"/Parameters", nullptr}}, "jsond.HasMember(\"Parameters\")"},
      {{{"/Parameters/Parameter", "{}"}}, "parameter.IsArray()"},
      {{{"/Parameters/Parameter/0/Value", "3"}}, "parameter[0][\"Value\"].IsString()"},
      {{{"/Parameters/Parameter/0/Name", nullptr}}, "parameter[0].HasMember(\"Name\")"},
      {{{"/SimulationData/ConvergenceData/ConvergenceData", "\"1e-6\""}}, "parameter.IsArray()"},
      {{{"/SimulationData/ConvergenceData/ConvergenceData/1", "1"}}, "parameter[1].IsString()"},
      {{{"/SimulationData/ConvergenceData/MaxIter", "200"}},
       "jsond[\"SimulationData\"][\"ConvergenceData\"][\"MaxIter\"].IsString()"},
      {{{"/SimulationData/TurbineData/RotationalSpeed", "{}"}}, "parameter.IsArray()"},
      {{{"/SimulationData/ConvergenceData/RelaxFactor", "1"}}, "parameter.IsArray()"},
      {{{"/Nodes/Node", "{}"}}, "parameter.IsArray()"},
      {{{"/Nodes/Node/0/Z", nullptr}}, "parameter[0].HasMember(\"Z\") in node A"},
      {{{"/Nodes/Node/0/P", "2"}}, "parameter[0][\"P\"].IsString() in node A"},
      {{{"/Nodes/Node/0", "\"A\""}}, "parameter[0].HasMember(\"Name\") in node entry 1"},
      {{{"/Components", nullptr}}, "jsond.HasMember(\"Components\")"},
      {{{"/Components/Component", "\"x\""}}, "parameter.IsArray()"},
      {{{"/Components/Component/1/Name", "[]"}}, "parameter[1][\"Name\"].IsString() in component entry 2"},
      {{{"/Components/Component/0/Type", "1"}}, "parameter[0][\"Type\"].IsString() in component In"},
      {{{"/Components/Component/1/ArmNodes", "\"A\""}}, "parameter1.IsArray() in component Hole"},
      {{{"/Components/Component/0/ArmNodes", "[]"}}, "parameter1.Size() > 0 in component In"},
      {{{"/Components/Component/1/ArmNodes", "[\"A\"]"}}, "parameter1.Size() > 1 in component Hole"},
      {{{"/Components/Component/1/ArmNodes/1", "2"}}, "parameter1[1].IsString() in component Hole"},
      {{{"/Components/Component/1/MF", "1"}}, "parameter[1][\"MF\"].IsString() in component Hole"},
      {{{"/Components/Component/1/Feature", "{}"}}, "parameter2.IsArray() in component Hole"},
      {{{"/Components/Component/1/Feature", "[]"}}, "parameter2.Size() > 0 in component Hole"},
      {{{"/Components/Component/1/Feature/0", "[]"}}, "parameter2[0].HasMember(\"Value\") in component Hole"},
      {{{"/Components/Component/1/Feature/0/Value", "\"1\""}}, "parameter3.IsArray() in component Hole"},
      {{{"/Components/Component/1/Feature/0/Value/1", "0.6"}}, "parameter3[1].IsString() in component Hole"},
  };
  // Fresh per case, so nothing read by a failed case reaches the next one.
  for (const BadCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(CaseText(c.edits));
    EXPECT_TRUE(r.failed) << c.check;
    EXPECT_EQ(r.message, "Mesh: check failed: " + c.check);
    EXPECT_EQ(r.status, kStatusBadInput);
  }
}

// Each case turns one array into an object so that its parameter.IsArray() check fails, and the
// fields already set show how far the reading got: parameters, tolerances, MaxIter,
// RotationalSpeed, RelaxFactor, nodes, then components.
TEST_F(MeshJsonTest, ChecksFailInReadingOrder) {
  // Each array check is reached only after everything before it was read.
  struct OrderCase {
    const char* pointer;
    int maxIter;       // read after the user parameters and the tolerances
    double speed;      // RotationalSpeed[0]
    double relax;      // RelaxFactor[0]
    int nodes;
  };
  // MaxIter keeps 10000, its value after Fresh, until it is read and becomes 20. A speed or factor
  // of 0 means its array was not reached, and one node is present once the nodes but not the
  // components have been read.
  const std::vector<OrderCase> cases = {
      {"/Parameters/Parameter", 10000, 0, 0, 0},
      {"/SimulationData/ConvergenceData/ConvergenceData", 10000, 0, 0, 0},
      {"/SimulationData/TurbineData/RotationalSpeed", 20, 0, 0, 0},
      {"/SimulationData/ConvergenceData/RelaxFactor", 20, 100, 0, 0},
      {"/Nodes/Node", 20, 100, 0.5, 0},
      {"/Components/Component", 20, 100, 0.5, 1},
  };
  for (const OrderCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(CaseText({{c.pointer, "{}"}}));
    EXPECT_EQ(r.message, "Mesh: check failed: parameter.IsArray()") << c.pointer;
    EXPECT_EQ(Case.SimulationType, 1) << c.pointer;
    EXPECT_EQ(Settings.MaxIter, c.maxIter) << c.pointer;
    EXPECT_EQ(Settings.RotationalSpeed[0], c.speed) << c.pointer;
    EXPECT_EQ(RelaxFactor[0], c.relax) << c.pointer;
    EXPECT_EQ(NodeMap.size(), c.nodes) << c.pointer;
    // The Name and User lines are printed in all six cases, so both are read before any array.
    EXPECT_EQ(r.out, "Name = Base\nUser = Tester\n");
  }
  // With User missing and Name not a string, the Name check fails first, so Name is checked before
  // User.
  Fresh();
  EXPECT_EQ(Read(CaseText({{"/User", nullptr}, {"/Name", "1"}})).message,
            "Mesh: check failed: jsond[\"Name\"].IsString()");
}

// The three-valued settings take at most three values each, and a component needs a minimum count
// of values for its type: two for type 1, and thirteen for the simplified layout of type 104.
// MaxIter must fit an int, so NaN and 1e10 are refused.
TEST_F(MeshJsonTest, SurplusValuesAndShortEntriesAreRefusedByName) {
  struct RefusedCase {
    std::vector<Edit> edits;
    std::string message;
  };
  const std::vector<RefusedCase> cases = {
      {{{"/SimulationData/ConvergenceData/ConvergenceData", R"(["1", "1", "1", "1"])"}},
       "Mesh: ConvergenceData gives 4 values, at most 3 are allowed"},
      {{{"/SimulationData/TurbineData/RotationalSpeed", R"(["1", "1", "1", "1", "1"])"}},
       "Mesh: RotationalSpeed gives 5 values, at most 3 are allowed"},
      {{{"/SimulationData/ConvergenceData/RelaxFactor", R"(["1", "1", "1", "1"])"}},
       "Mesh: RelaxFactor gives 4 values, at most 3 are allowed"},
      {{{"/Components/Component/0/Feature/0/Value", R"(["1"])"}},
       "Mesh: component In: type 1 needs at least 2 parameter values, 1 given"},
      {{{"/SimplifiedInput", "\"1\""}, {"/Components/Component/1/Type", "\"104\""}},
       "Mesh: component Hole of type 104 gives 2 parameter values; its simplified layout needs at least 13"},
      {{{"/SimulationData/ConvergenceData/MaxIter", "\"(0/0)\""}},
       "Mesh: MaxIter is not a finite number within the integer range"},
      {{{"/SimulationData/ConvergenceData/MaxIter", "\"1e10\""}},
       "Mesh: MaxIter is not a finite number within the integer range"},
  };
  for (const RefusedCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(CaseText(c.edits));
    EXPECT_TRUE(r.failed) << c.message;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.status, kStatusBadInput);
  }
}

// An expression error names the field whose text failed, its text, then the parser's message.
// A relaxation factor near 0 freezes the unknowns and a large tolerance passes any change, so the
// convergence test passes on the initial field; temperatures at or below 0 K and, in a compressible case, absolute pressures at or below
// 0 Pa give NaN or negative pressures. All are refused once the case is read, naming the value.
TEST_F(MeshJsonTest, ValuesNoRunCanStartFromAreRefusedByName) {
  struct StartCase {
    std::vector<Edit> edits;
    std::string message;  // empty: accepted
  };
  // The message pieces are shared by many cases; a '@' in a message stands for the case file's
  // path.
  const std::string relax = "Mesh: the relaxation factor of the ";
  const std::string factorRule = ": a relaxation factor must be a finite number from 0.01 to 1.5";
  const std::string tolerance = "Mesh: the relative tolerance of the ";
  const std::string toleranceRule = ": a relative tolerance must be a finite number from 0 to 0.01";
  const char* const tolerancePath = "/SimulationData/ConvergenceData/ConvergenceData";
  const std::string temperatureRule = " K: a temperature must be a finite number above 0 K";
  const std::string pressureRule = " Pa: an absolute pressure must be a finite number above 0 Pa";
  const std::string noPressureBoundary = "Mesh: the case file @ " + kNoPressureBoundary;
  const char* const relaxPath = "/SimulationData/ConvergenceData/RelaxFactor";
  // Missing factors count as 0 and are refused under the count given, e.g. two values leave the
  // temperature factor at 0. Missing tolerances count as 0, which is allowed. Both ranges are
  // closed: 1.5 and 0.01 pass, 1.51 and 0.0099 fail. A case with no component is refused before
  // its factors are checked.
  const std::vector<StartCase> cases = {
      {{{relaxPath, R"(["0", "1", "1"])"}}, relax + "mass flow is 0 (RelaxFactor[0])" + factorRule},
      {{{relaxPath, R"(["1", "-0.5", "1"])"}}, relax + "pressure is -0.5 (RelaxFactor[1])" + factorRule},
      {{{relaxPath, R"j(["1", "1", "(1/0)"])j"}}, relax + "temperature is inf (RelaxFactor[2])" + factorRule},
      {{{relaxPath, R"(["1", "1", "abc"])"}}, "Mesh: RelaxFactor[2] \"abc\" cannot be evaluated: " +
                                                ParserMessage("abc", "L")},
      {{{relaxPath, R"(["1", "1"])"}}, relax + "temperature is 0 (RelaxFactor gives 2 values)" + factorRule},
      {{{relaxPath, R"(["1"])"}}, relax + "pressure is 0 (RelaxFactor gives 1 value)" + factorRule},
      {{{relaxPath, "[]"}}, relax + "mass flow is 0 (RelaxFactor gives 0 values)" + factorRule},
      {{{relaxPath, R"(["1.5", "1", "0.01"])"}}, ""},
      {{{relaxPath, R"(["1e-12", "1e-12", "1e-12"])"}}, relax + "mass flow is 1e-12 (RelaxFactor[0])" + factorRule},
      {{{relaxPath, R"(["1", "0.0099", "1"])"}}, relax + "pressure is 0.0099 (RelaxFactor[1])" + factorRule},
      {{{relaxPath, R"(["1", "1", "1.51"])"}}, relax + "temperature is 1.51 (RelaxFactor[2])" + factorRule},
      {{{tolerancePath, R"(["0", "0.01", "1e-6"])"}}, ""},
      {{{tolerancePath, R"(["1e-6"])"}}, ""},
      {{{tolerancePath, "[]"}}, ""},
      {{{tolerancePath, R"(["1e300", "1e-6", "1e-6"])"}},
       tolerance + "mass flow is 1e+300 (ConvergenceData[0])" + toleranceRule},
      {{{tolerancePath, R"(["1e-6", "-1e-6", "1e-6"])"}},
       tolerance + "pressure is -1e-06 (ConvergenceData[1])" + toleranceRule},
      {{{tolerancePath, R"j(["1e-6", "1e-6", "(1/0)"])j"}},
       tolerance + "temperature is inf (ConvergenceData[2])" + toleranceRule},
      // The factors are checked first.
      {{{tolerancePath, R"(["1", "1", "1"])"}, {relaxPath, R"(["0", "1", "1"])"}},
       relax + "mass flow is 0 (RelaxFactor[0])" + factorRule},
      {{{"/Components/Component", "[]"}}, "Mesh: the case file @ holds no component"},
      {{{"/Components/Component", "[]"}, {relaxPath, "[]"}}, "Mesh: the case file @ holds no component"},
      {{{"/Components/Component/0/Feature/0/Value/0", "\"0\""}},
       "Mesh: component In (type 1): the pressure, value 1, is 0" + pressureRule},
      {{{"/Components/Component/0/Feature/0/Value/0", "\"-1e5\""}},
       "Mesh: component In (type 1): the pressure, value 1, is -100000" + pressureRule},
      {{{"/Components/Component/0/Feature/0/Value/1", "\"0\""}},
       "Mesh: component In (type 1): the temperature, value 2, is 0" + temperatureRule},
      {{{"/Components/Component/0/Feature/0/Value/1", "\"(1/0)\""}},
       "Mesh: component In (type 1): the temperature, value 2, is inf" + temperatureRule},
      {{{"/Components/Component/0/Type", "\"2\""}, {"/Components/Component/0/Feature/0/Value/0", "\"-1\""}},
       "Mesh: component In (type 2): the pressure, value 1, is -1" + pressureRule},
      {{{"/Components/Component/0/Type", "\"4\""}, {"/Components/Component/0/Feature/0/Value/1", "\"-1\""}},
       "Mesh: component In (type 4): the temperature, value 2, is -1" + temperatureRule},
      // A mass-flow boundary gives a mass flow, which may be negative, as value 1; but alone it
      // leaves the level of the pressures free.
      {{{"/Components/Component/0/Type", "\"3\""}, {"/Components/Component/0/Feature/0/Value/0", "\"-0.1\""}},
       noPressureBoundary},
      {{{"/Components/Component/0/Type", "\"3\""}, {"/Components/Component/0/Feature/0/Value/1", "\"0\""}},
       "Mesh: component In (type 3): the temperature, value 2, is 0" + temperatureRule},
      // A switched-off boundary still sets its node's start pressure.
      {{{"/Components/Component/0/Use", "\"0\""}, {"/Components/Component/0/Feature/0/Value/0", "\"0\""}},
       "Mesh: component In (type 1): the pressure, value 1, is 0" + pressureRule},
      {{{"/SimulationData/InitialField", R"({ "T": "0" })"}},
       "Mesh: the initial temperature (InitialField T) is 0" + temperatureRule},
      {{{"/SimulationData/InitialField", R"({ "T": "-5", "MF": "-1", "P": "-1" })"}},
       "Mesh: the initial temperature (InitialField T) is -5" + temperatureRule},
      {{{"/SimulationData/InitialField", R"({ "MF": "-1", "P": "-1" })"}}, ""},
      {{{"/Nodes/Node/0/P", "\"-5\""}}, "Mesh: node A: the specified pressure P is -5" + pressureRule},
      {{{"/Nodes/Node/0/P", "\"2e5\""}}, ""},
      // An incompressible case may give gauge pressures; its temperatures are still absolute. Its
      // hole is a loss (11): it takes no orifice.
      {{{"/SimulationData/SimulationType", "\"IncompressibleSteady\""},
        {"/Components/Component/1/Type", "\"11\""},
        {"/Components/Component/0/Feature/0/Value/0", "\"-1e5\""},
        {"/Nodes/Node/0/P", "\"-5\""}},
       ""},
      {{{"/SimulationData/SimulationType", "\"IncompressibleSteady\""},
        {"/Components/Component/1/Type", "\"11\""},
        {"/Components/Component/0/Feature/0/Value/1", "\"0\""}},
       "Mesh: component In (type 1): the temperature, value 2, is 0" + temperatureRule},
  };
  for (const StartCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(CaseText(c.edits));
    std::string expected = c.message;
    // Only the no-component and pressure-level messages hold '@', which is replaced by the case
    // file's path.
    if (expected.find('@') != std::string::npos) expected.replace(expected.find('@'), 1, dir + "/case.inp");
    EXPECT_EQ(r.failed, !expected.empty()) << r.message;
    EXPECT_EQ(r.message, expected);
    // A reading that succeeds must return status 0.
    EXPECT_EQ(r.status, r.failed ? kStatusBadInput : 0);
  }
}

// The laws fix differences of pressure only: the level comes from a boundary in use of type 1, 2
// or 4 (in either simulation type) or from a node's specified pressure. A mass-flow boundary, or a
// pressure boundary switched off with its row given to a specified flow, fixes nothing.
TEST_F(MeshJsonTest, ThePressureLevelIsFixedByAPressureBoundaryInUseOrANodePressure) {
  struct LevelCase {
    std::vector<Edit> edits;
    bool fixed;
  };
  const char* const inType = "/Components/Component/0/Type";
  const char* const inUse = "/Components/Component/0/Use";
  // An incompressible case takes no orifice: its hole is a loss (11) there.
  const Edit incompressible[] = {{"/SimulationData/SimulationType", "\"IncompressibleSteady\""},
                                 {"/Components/Component/1/Type", "\"11\""}};
  // The base case holds A through its inlet of type 1. A mass-flow inlet of type 3 holds nothing
  // in either simulation type unless node A gives P, and removing the inlet leaves no boundary at
  // all.
  const std::vector<LevelCase> cases = {
      {{}, true},
      {{{inType, "\"2\""}}, true},
      {{{inType, "\"4\""}}, true},
      {{{inType, "\"4\""}, incompressible[0], incompressible[1]}, true},
      {{{inType, "\"3\""}}, false},
      {{{inType, "\"3\""}, incompressible[0], incompressible[1]}, false},
      {{{inType, "\"3\""}, {"/Nodes/Node/0/P", "\"2e5\""}}, true},
      {{{inUse, "\"0\""}, {"/Components/Component/1/MF", "\"0.01\""}}, false},
      {{{inUse, "\"0\""}, {"/Nodes/Node/0/P", "\"2e5\""}}, true},
      {{{"/Components/Component/0", nullptr}}, false},
  };
  for (const LevelCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(CaseText(c.edits));
    // Only refusals are checked further: the message names the case file and then the shared
    // reason.
    EXPECT_EQ(r.failed, !c.fixed) << r.message;
    if (c.fixed) continue;
    EXPECT_EQ(r.message, "Mesh: the case file " + dir + "/case.inp " + kNoPressureBoundary);
    EXPECT_EQ(r.status, kStatusBadInput);
  }
}

// The elements of kPressureOnlyElements relate the pressures of their two nodes and leave their
// flow to the node balances: a path of them between two nodes whose pressures are held (a boundary
// of type 1, 2 or 4 in use, or a node P) leaves the flow along it undecided, and the case is
// refused, naming the path; an element with a flow law on every such path, a mass-flow boundary or
// one held end reads as before.
TEST_F(MeshJsonTest, APathOfElementsThatDecideNoFlowBetweenTwoHeldPressuresIsRefused) {
  // Builds a component entry with the values 1e5, 300 and 0.01 for every type; extra is spliced in
  // before the closing brace to add members such as Use.
  auto component = [](const std::string& name, int type, const std::string& arms, const std::string& extra = "") {
    return "{\"Name\": \"" + name + "\", \"Type\": \"" + std::to_string(type) + "\", \"ArmNodes\": [" + arms +
           "], \"Feature\": [ { \"Value\": [\"1e5\", \"300\", \"0.01\"] } ]" + extra + "}";
  };
  const std::string hole = "/Components/Component/1";
  // The first text replaces Hole, the component at index 1, and the rest are appended after it.
  auto edits = [&](int type, std::vector<std::string> more) {
    std::vector<std::string> texts = {component("Hole", type, R"("A", "B")")};
    for (std::string& m : more) texts.push_back(m);
    return texts;
  };
  struct FlowCase {
    const char* what;
    std::vector<std::string> components;  // in place of Hole, then appended
    std::string node;                     // a node entry appended to the node list; may be empty
    std::string refusal;                  // the start of the message; empty: the case reads
  };
  // An outlet of type 2 at B, which holds B's pressure.
  const std::string outlet = component("Out", 2, R"("B")");
  // The start that every refusal shares, since the base case's inlet always holds A.
  const std::string start = "Mesh: no element decides the flow between node A, held by component In (type 1), and ";
  // Between A and a second held node, a path made only of pressure-only elements is refused, also
  // two in series beside a branch with an orifice. An orifice on the path, a mass-flow boundary at
  // B, or a link to a B that nothing holds reads.
  const std::vector<FlowCase> cases = {
      {"a link to an outlet", edits(19, {outlet}), "",
       start + "node B, held by component Out (type 2): every element on the path A - Hole (type 19) - B relates "
               "only the pressures of its two nodes (types 15 to 19, 141 to 145, 151 to 154, 156 to 159, 162 to 168, "
               "201), so the flow along it is left to nothing. Put an element with a flow law on the path (an "
               "orifice, a seal, a loss element, a duct) or hold only one of the two pressures"},
      {"a link to a static-pressure boundary", edits(19, {component("Out", 4, R"("B")")}), "",
       start + "node B, held by component Out (type 4): every element on the path A - Hole (type 19) - B"},
      {"a link to an inlet at the same pressure", edits(201, {component("Out", 1, R"("B")")}), "",
       start + "node B, held by component Out (type 1)"},
      {"a link to a node pressure", edits(16, {component("Out", 3, R"("B")", R"(, "Use": "0")")}),
       R"({"Name": "B", "X": "0", "Y": "0", "Z": "0", "P": "2e5"})",
       "Mesh: no element decides the flow between node A, held by component In (type 1), and node B, held by its "
       "specified pressure P: every element on the path A - Hole (type 16) - B"},
      {"two elements in series beside a branch with an orifice",
       {component("Hole", 15, R"("A", "C")"), component("Vortex", 162, R"("C", "B")"), outlet,
        component("Side", 13, R"("C", "D")"), component("Vent", 2, R"("D")")},
       "", start + "node B, held by component Out (type 2): every element on the path A - Hole (type 15) - C - Vortex "
                   "(type 162) - B relates"},
      {"an orifice on the path", {component("Hole", 13, R"("A", "C")"), component("Link", 19, R"("C", "B")"), outlet},
       "", ""},
      {"a link to a mass-flow boundary", edits(19, {component("Draw", 3, R"("B")")}), "", ""},
      {"a link to a dead end", edits(19, {component("Side", 13, R"("A", "D")"), component("Vent", 2, R"("D")")}), "", ""},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Edit> e;
    // Edit keeps only pointers, so the texts live here; reserving first stops push_back from
    // reallocating and moving strings whose c_str an earlier Edit already holds.
    std::vector<std::string> keep;  // the texts the edits point at
    keep.reserve(c.components.size() + 1);
    for (std::size_t k = 0; k < c.components.size(); ++k) {
      keep.push_back(c.components[k]);
      e.push_back({k == 0 ? hole.c_str() : "/Components/Component/-", keep.back().c_str()});
    }
    // The node text belongs to the case entry, which outlives these edits.
    if (!c.node.empty()) e.push_back({"/Nodes/Node/-", c.node.c_str()});
    Fresh();
    const ReadOutcome r = Read(CaseText(e));
    EXPECT_EQ(r.failed, !c.refusal.empty()) << r.message;
    // Comparing a prefix of the refusal's length accepts any ending, and an empty refusal matches
    // any message.
    EXPECT_EQ(r.message.substr(0, c.refusal.size()), c.refusal);
    if (r.failed) {
      EXPECT_EQ(r.status, kStatusBadInput);
    }
  }

  // Every kind of the set between the inlet and an outlet is refused; every other two-armed kind
  // reads (those that solve an area need a specified flow and are left out).
  for (const ElementKindRow& kind : ElementKindTable()) {
    // Every two-armed kind of ElementKindTable that solves no area is placed, code by code from
    // First to Last, between the inlet at A and the outlet at B. The reading must fail exactly for
    // the codes kPressureOnlyElements holds.
    if (kind.NumArms != 2 || kind.SolvesArea) continue;
    for (int code = kind.First; code <= kind.Last; ++code) {
      const std::string hole = component("Hole", code, R"("A", "B")");
      Fresh();
      const ReadOutcome r = Read(CaseText({{"/Components/Component/1", hole.c_str()},
                                           {"/Components/Component/-", outlet.c_str()}}));
      EXPECT_EQ(r.failed, kPressureOnlyElements.Has(code)) << code << ": " << r.message;
      if (kPressureOnlyElements.Has(code)) {
        EXPECT_NE(r.message.find("the path A - Hole (type " + std::to_string(code) + ") - B"), std::string::npos)
            << r.message;
      }
    }
  }

  // A long path is shown by its first and last six elements.
  std::vector<std::string> links;
  // Fifteen links of type 19 chain A - N1 - ... - N14 - B. The message shows the first six and
  // last six and counts those between, 15 - 12 = 3.
  for (int k = 0; k < 15; ++k)
    links.push_back(component("L" + std::to_string(k), 19,
                              "\"" + (k == 0 ? std::string("A") : "N" + std::to_string(k)) + "\", \"" +
                                  (k == 14 ? std::string("B") : "N" + std::to_string(k + 1)) + "\""));
  // L0 replaces Hole; the other links and the outlet are appended.
  std::vector<Edit> e = {{"/Components/Component/1", links[0].c_str()}};
  for (std::size_t k = 1; k < links.size(); ++k) e.push_back({"/Components/Component/-", links[k].c_str()});
  e.push_back({"/Components/Component/-", outlet.c_str()});
  Fresh();
  const ReadOutcome r = Read(CaseText(e));
  EXPECT_NE(r.message.find("the path A - L0 (type 19) - N1 - L1 (type 19) - N2 - L2 (type 19) - N3 - L3 (type 19) - N4 "
                           "- L4 (type 19) - N5 - L5 (type 19) - N6 - ... 3 elements more ... - L9 (type 19) - N10 - "
                           "L10 (type 19) - N11 - L11 (type 19) - N12 - L12 (type 19) - N13 - L13 (type 19) - N14 - L14 "
                           "(type 19) - B relates"),
            std::string::npos)
      << r.message;
}

// A decimal comma would read "0,62" as 0 (or, in an expression, as the last value of a list), and a
// NUL byte cuts a text short ("Cd\0*0" is Cd): each is refused, naming where it stands.
TEST_F(MeshJsonTest, DecimalCommasAndNulBytesAreRefusedWhereTheyStand) {
  struct ValueCase {
    std::vector<Edit> edits;
    std::string message;
  };
  const std::string rule = "the decimal mark is a point (0.62, not 0,62)";
  // In an expression field a comma outside a function's arguments is refused, while inside one, as
  // in "min(0.6,L)", it separates arguments and is accepted. A parameter value, read as a plain
  // number, is refused for holding a comma at all.
  const std::vector<ValueCase> cases = {
      {{{"/Components/Component/1/Feature/0/Value/1", "\"0,62\""}},
       "Mesh: component Hole: value 2 \"0,62\" cannot be evaluated: a comma stands outside the arguments of a "
       "function: " + rule},
      {{{"/Components/Component/1/Feature/0/Value/1", "\"L*0,62\""}},
       "Mesh: component Hole: value 2 \"L*0,62\" cannot be evaluated: a comma stands outside the arguments of a "
       "function: " + rule},
      {{{"/SimulationData/ConvergenceData/MaxIter", "\"2,5e3\""}},
       "Mesh: MaxIter \"2,5e3\" cannot be evaluated: a comma stands outside the arguments of a function: " + rule},
      {{{"/Parameters/Parameter/0/Value", "\"0,003\""}}, "Mesh: parameter \"L\": Value \"0,003\" holds a comma: " + rule},
      {{{"/Components/Component/1/Feature/0/Value/1", "\"min(0.6,L)\""}}, ""},
  };
  for (const ValueCase& c : cases) {
    Fresh();
    const ReadOutcome r = Read(CaseText(c.edits));
    EXPECT_EQ(r.failed, !c.message.empty()) << r.message;
    EXPECT_EQ(r.message, c.message);
  }
  // "\u0000" is a NUL byte in a name; a raw one is refused wherever it stands, in a comment too.
  const std::string base = CaseText();
  // cd is the opening quote of "0.6", so cd + 2 is its '.', which becomes the NUL; the value then
  // reads "0", NUL, "6".
  const std::size_t cd = base.find("\"0.6\"");
  ASSERT_NE(cd, std::string::npos);
  // The second text puts the NUL in a comment line, which must be refused as well.
  for (const std::string& text : {std::string(base).replace(cd + 2, 1, std::string(1, '\0')),
                                  "# a comment " + std::string(1, '\0') + "\n" + base}) {
    Fresh();
    const ReadOutcome r = Read(text);
    const std::size_t nul = text.find('\0');
    const std::size_t lineStart = text.rfind('\n', nul) + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    EXPECT_EQ(r.message, "Mesh: the case file " + dir + "/case.inp holds a NUL byte at line " + std::to_string(line) +
                             ", column " + std::to_string(nul - lineStart + 1) + ": a case file is text");
    EXPECT_EQ(r.status, kStatusBadInput);
  }
}

// JSON writes a NUL into a string as the escape \u0000, which would end the text where the C
// library reads it ("Cd\u0000*0" would be Cd): the case, material and restart files refuse it
// wherever it stands, in a value, a name or a member name, at its line and column, as they refuse
// a raw NUL byte. An escaped backslash before "u0000" is no NUL.
TEST_F(MeshJsonTest, ANulEscapeIsRefusedInEveryJsonFile) {
  struct NulCase {
    const char* what;
    std::string file;  // "case.inp", "case.mtl" or "case.rst"
    std::string text;
    std::string at;    // where the NUL stands; empty: the file reads
  };
  const std::string base = CaseText();
  const std::string air = R"({ "Material": [ { "Name": "Air", "Codc": "0.026", "Cp": "1005", "Den": "1.2",)"
                          "\n" R"(  "Gam": "1.4", "Pr": "0.71", "R": "287", "Tref": "288", "Vis": "1.8e-5" } ] })";
  const std::string restart = "{\"Components\":[{\"Name\":\"Hole\",\"Arms\":[{\"ArmID\":\"1\",\n\"MF\":\"0.1\"}]}],"
                              "\"Nodes\":[]}";
  // The escape message names a string and the raw one only a byte; either way the line and column
  // are those of the escape's backslash or of the raw byte.
  const std::string escape = " holds the escape \\u0000 (a NUL) in a string at ";
  const std::string rule = ": a JSON string must not hold a NUL, which would end its text there";
  const std::string rawRule = ": a JSON file is text";
  const std::vector<NulCase> cases = {
      {"a value", "case.inp", Replaced(base, R"("0.6")", R"("Cd\u0000*0")"), "line 1, column " +
                                                                                std::to_string(base.find(R"("0.6")") + 4)},
      {"a name", "case.inp", Replaced(base, R"("Hole")", R"("Ho\u0000le")"),
       "line 1, column " + std::to_string(base.find(R"("Hole")") + 4)},
      {"a member name", "case.inp", Replaced(base, R"("User")", R"("Us\u0000er")"),
       "line 1, column " + std::to_string(base.find(R"("User")") + 4)},
      {"an escaped backslash", "case.inp", Replaced(base, R"("Hole")", R"("Hole\\u0000")"), ""},
      {"after a comment mark", "case.inp", base + "# \"\\u0000\"\n", ""},
      {"a material value", "case.mtl", Replaced(air, R"("1.4")", R"("1.4\u0000junk")"), "line 2, column 14"},
      {"a raw NUL after the material list", "case.mtl", air + std::string(1, '\0') + "junk", "line 2, column 79"},
      {"a restart value", "case.rst", Replaced(restart, R"("0.1")", R"("0.1\u0000")"), "line 2, column 10"},
      {"a raw NUL in a restart value", "case.rst", Replaced(restart, R"("0.1")", std::string("\"0.1\0\"", 6)),
       "line 2, column 10"},
  };
  for (const NulCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const std::string path = dir + "/" + c.file;
    WriteFile(path, c.text);
    std::string message;
    int status = 0;
    // Output is captured, and a FatalError sets the message and status that are checked below.
    CaptureOutput([&] {
      try {
        if (c.file == "case.mtl") {
          ReadMaterialFile(path.c_str());
        } else {
          // A restart file is read only after a case. For the restart entries, case.inp is the
          // file the last case entry left, which reads without error.
          ReadInput((dir + "/case.inp").c_str(), 2);
          if (c.file == "case.rst") ReadRestartFile(path.c_str());
        }
      } catch (const FatalError& e) {
        message = e.what();
        status = e.Status();
      }
    });
    if (c.at.empty()) {
      EXPECT_EQ(message, "");
      continue;
    }
    // A text holding an actual '\0' expects the raw-byte message; an escape is six ordinary
    // characters and expects the escape message.
    const bool raw = c.text.find('\0') != std::string::npos;
    // Restart readings report under "Restart: ", the others under "Mesh: ".
    const std::string source = c.file == "case.rst" ? "Restart: " : "Mesh: ";
    EXPECT_EQ(message, source + path + (raw ? " holds a NUL byte at " : escape) + c.at + (raw ? rawRule : rule));
    EXPECT_EQ(status, kStatusBadInput);
    if (c.file != "case.inp") WriteFile(path, "");
  }
}

// Each field whose text the parser rejects is named in the message, followed by its text and the
// reference parser's message.
TEST_F(MeshJsonTest, ExpressionErrorsNameTheFieldThenGiveTheParserMessage) {
  struct ParserCase {
    std::vector<Edit> edits;
    std::string message;
  };
  // The third argument defines "L" in the reference parser for fields read after the user
  // parameters, so the reference knows the same names the case parser had.
  const auto field = [](const std::string& where, const std::string& text, const std::string& variable = "") {
    return "Mesh: " + where + " \"" + text + "\" cannot be evaluated: " + ParserMessage(text, variable);
  };
  // A parameter whose name the parser cannot define is refused with the message DefineVar gives
  // for that name; "0" is just a text that would evaluate.
  const auto parameter = [](const std::string& name) {
    return "Mesh: parameter \"" + name + "\" cannot be defined: " + ParserMessage("0", name);
  };
  const std::vector<ParserCase> cases = {
      // The user parameters are not yet defined when the switches are read.
      {{{"/SimplifiedInput", "\"L\""}}, field("SimplifiedInput", "L")},
      {{{"/OutputFormat", "\"L*2\""}}, field("OutputFormat", "L*2")},
      {{{"/SimulationData/TurbineData/SolveSwirl", "\"on\""}}, field("SolveSwirl", "on")},
      {{{"/SimulationData/InitialField", R"({ "T": "T0" })"}}, field("InitialField T", "T0")},
      {{{"/SimulationData/Restart", "\"yes\""}}, field("Restart", "yes")},
      {{{"/SimulationData/ConvergenceData/ConvergenceData/2", "\"L/\""}}, field("ConvergenceData[2]", "L/", "L")},
      {{{"/SimulationData/ConvergenceData/MaxIter", "\"N\""}}, field("MaxIter", "N", "L")},
      {{{"/SimulationData/TurbineData/RotationalSpeed/1", "\"rpm\""}}, field("RotationalSpeed[1]", "rpm", "L")},
      {{{"/SimulationData/ConvergenceData/RelaxFactor/0", "\"(L\""}}, field("RelaxFactor[0]", "(L", "L")},
      {{{"/Nodes/Node/0/X", "\"L+\""}}, field("node A: X", "L+", "L")},
      {{{"/Nodes/Node/0/Y", "\"\""}}, field("node A: Y", "")},
      {{{"/Nodes/Node/0/Z", "\"sin(\""}}, field("node A: Z", "sin(")},
      {{{"/Nodes/Node/0/P", "\"p0\""}}, field("node A: P", "p0", "L")},
      {{{"/Components/Component/1/Feature/0/Value/1", "\"Q\""}}, field("component Hole: value 2", "Q")},
      {{{"/Components/Component/0/Feature/0/Value/0", "\"*2\""}}, field("component In: value 1", "*2")},
      {{{"/Components/Component/1/MF", "\"m\""}}, field("component Hole: MF", "m", "L")},
      {{{"/Components/Component/0/Use", "\"off\""}}, field("component In: Use", "off", "L")},
      {{{"/Parameters/Parameter/0/Name", "\"1abc\""}}, parameter("1abc")},
      {{{"/Parameters/Parameter/0/Name", "\"_pi\""}}, parameter("_pi")},
      // With simplified input the position is that of the value as the case gives it: the third
      // value of a type-104 entry lands at position 3 of the expanded list, the ninth at 11.
      {{{"/SimplifiedInput", "\"1\""},
        {"/Components/Component/1/Type", "\"104\""},
        {"/Components/Component/1/Feature/0/Value",
         R"(["1", "1", "bad", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"])"}},
       field("component Hole: value 3", "bad", "L")},
      {{{"/SimplifiedInput", "\"1\""},
        {"/Components/Component/1/Type", "\"104\""},
        {"/Components/Component/1/Feature/0/Value",
         R"(["1", "1", "1", "1", "1", "1", "1", "1", "L+", "1", "1", "1", "1", "1", "1"])"}},
       field("component Hole: value 9", "L+", "L")},
  };
  for (const ParserCase& c : cases) {
    Fresh();
    // Every case expects a refusal; an empty reference message would mean its text evaluated.
    ASSERT_FALSE(c.message.empty());
    const ReadOutcome r = Read(CaseText(c.edits));
    EXPECT_TRUE(r.failed) << c.message;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.status, kStatusBadInput);
  }
}

// Only formats 1, 2 and 3 exist. Any other is refused before the case is read, so nothing is
// printed and no component is made.
TEST_F(MeshJsonTest, FormatsOtherThanTheThreeAreRefused) {
  WriteFile(dir + "/case.inp", CaseText());
  for (int format : {0, 4, -1}) {
    Fresh();
    const ReadOutcome r = ReadPath(dir + "/case.inp", format);
    EXPECT_EQ(r.message, "Mesh: input format " + std::to_string(format) +
                             " is none of 1 (keyword text), 2 (JSON) and 3 (keyword text of the converter)");
    EXPECT_EQ(r.status, kStatusBadInput);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(ComponentMap.empty());
  }
}

// Nodes and components built before a reading are cleared by it: their names are no longer found,
// and index 1 belongs to the case's first node and component.
TEST_F(MeshJsonTest, ReadingStartsFromEmptyMaps) {
  CaseParser parser;
  // Adds a node and a component of type 13 straight to the maps, before any case is read.
  AddNodeFromRecord({"Old"}, "", parser);
  BuildComponentFromJson({"OldHole", "13", "Old", "Old", "1", "1"}, "", "", parser);
  ReadEdited({});
  // FindNodeIndexByName gives 0 for a name that is not in the map.
  EXPECT_EQ(FindNodeIndexByName("Old"), 0);
  EXPECT_EQ(FindComponentIndexByName("OldHole"), 0);
  EXPECT_EQ(NodeMap.size(), 2);
  EXPECT_EQ(NodeMap[1].Name, "A");
  EXPECT_EQ(ComponentMap.size(), 2);
  EXPECT_EQ(ComponentMap[1].Name, "In");
}

// Runs the built program on a folder instead of calling the readers.
class MeshJsonProgramTest : public FreshCaseTest {};

TEST_F(MeshJsonProgramTest, ProgramReadsTheFixtureAndPrintsNameAndUser) {
  const std::string dir = MakeTempDir();
  CopyFixture("json_params.inp", dir);
  CopyFixture("json_params.mtl", dir);
  // Both fixtures are renamed after the case name "case", which the run passes as its first
  // argument.
  std::filesystem::rename(dir + "/json_params.inp", dir + "/case.inp");
  std::filesystem::rename(dir + "/json_params.mtl", dir + "/case.mtl");
  const ProgramRun run = RunProgram(dir, {"case", "0", "2", "0"});
  // Status 0 or 1 is accepted; what matters is that the reading passed, printing the case's lines
  // and no failed check.
  EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.err;
  EXPECT_NE(run.out.find("Case:case\nName = Parameter network\nUser = QUELM tests\nNode Plenum already exists!\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err.find("check failed"), std::string::npos) << run.err;
}

// Each broken case runs in a new folder and must exit with kStatusBadInput, print its message as a
// whole line on the error stream and leave none of the .out, .rst or .txy files.
TEST_F(MeshJsonProgramTest, FailedCheckOrExpressionExitsBeforeAnyOutputFile) {
  const std::string fixture = ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/json_params.inp");
  const std::string gases = ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/json_params.mtl");
  struct Broken {
    std::string from, to;  // replaced in the case file
    std::string material;  // the material file, the fixture's when empty
    std::string message;
  };
  // An empty from leaves the fixture's case text as it is, so only the material file is broken;
  // type codes 22 and 190 are refused for having no element model.
  const std::vector<Broken> cases = {
      {R"("ArmNodes": ["Plenum", "Exit"])", R"("ArmNodes": "Plenum")", "",
       "Mesh: check failed: parameter1.IsArray() in component ExitOrifice"},
      {R"("MaxIter": "Nmax")", R"("MaxIter": "Nmax+")", "",
       "Mesh: MaxIter \"Nmax+\" cannot be evaluated: " + ParserMessage("Nmax+", "Nmax")},
      {"", "", R"({ "Material": { "Name": "Air" } })", "Mesh: check failed: parameter.IsArray()"},
      {R"("Name": "ExitOrifice", "Type": "13")", R"("Name": "ExitOrifice", "Type": "22")", "",
       "Mesh: component ExitOrifice: type code 22 has no element model"},
      {R"("Name": "ExitOrifice", "Type": "13")", R"("Name": "ExitOrifice", "Type": "190")", "",
       "Mesh: component ExitOrifice: type code 190 has no element model"},
  };
  for (const Broken& b : cases) {
    const std::string dir = MakeTempDir();
    std::string text = fixture;
    if (!b.from.empty()) {
      const std::size_t at = text.find(b.from);
      ASSERT_NE(at, std::string::npos) << b.from;
      text.replace(at, b.from.size(), b.to);
    }
    WriteFile(dir + "/case.inp", text);
    WriteFile(dir + "/case.mtl", b.material.empty() ? gases : b.material);
    const ProgramRun run = RunProgram(dir, {"case", "0", "2", "0"});
    EXPECT_EQ(run.status, kStatusBadInput) << b.message;
    EXPECT_NE(run.err.find(b.message + "\n"), std::string::npos) << run.err;
    for (const char* ext : {".out", ".rst", ".txy"}) EXPECT_FALSE(PathExists(dir + "/case" + ext)) << ext;
  }
}

}  // namespace
