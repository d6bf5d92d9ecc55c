/*
 * Tests the restart file that WriteRestartFile writes and ReadRestartFile reads back into a
 * network that is already built. The writer emits a fixed-layout JSON text, with every value as a
 * quoted six-decimal string, of each component's arm states and each node's TP and TT, plus SW
 * when swirl is solved. The reader finds entries by component name, ArmID and node name, reports
 * and skips entries the case lacks, and ends the run with a FatalError on a file of the wrong
 * shape, an unreadable file or a value that cannot start a state. Each test builds its network
 * with the NetworkBuilder helpers and points CaseName into a fresh temporary directory, so the
 * writer's file is the one Rst() names.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

class RestartTest : public FreshCaseTest {
 protected:
  // The writer derives its file from CaseName, so pointing it at dir + "/demo" makes demo.rst in
  // the temporary directory the file that Rst() names.
  void SetUp() override {
    FreshCaseTest::SetUp();
    dir = MakeTempDir();
    Case.CaseName = dir + "/demo";
  }
  std::string Rst() const { return dir + "/demo.rst"; }

  // Reads `text` as the restart file; returns the console output.
  std::string ReadText(const std::string& text) {
    // Writing and then reading the same path lets a test feed any text, valid or broken, to the
    // reader without a fixture file.
    WriteFile(Rst(), text);
    return CaptureOutput([&] { ReadRestartFile(Rst().c_str()); });
  }

  std::string dir;
};

// One arm's ten fields in the order the initializer lists of kArm1, kArm2 and the ExpectArm calls
// use.
struct ArmState {
  double A, MF, TP, TT, SP, ST, MA, V, DEN, SW;
};

// j is the zero-based arm index; ArmID j + 1 in the file names it.
void SetArm(Component& c, int j, const ArmState& s) {
  c.A[j] = s.A;
  c.MF[j] = s.MF;
  c.TP[j] = s.TP;
  c.TT[j] = s.TT;
  c.SP[j] = s.SP;
  c.ST[j] = s.ST;
  c.MA[j] = s.MA;
  c.V[j] = s.V;
  c.DEN[j] = s.DEN;
  c.SW[j] = s.SW;
}

// withSW is false wherever swirl is not solved, because the reader then leaves SW alone; the trace
// shows the one-based arm number that matches ArmID.
void ExpectArm(const Component& c, int j, const ArmState& s, bool withSW) {
  SCOPED_TRACE(c.Name + " arm " + std::to_string(j + 1));
  EXPECT_DOUBLE_EQ(c.A[j], s.A);
  EXPECT_DOUBLE_EQ(c.MF[j], s.MF);
  EXPECT_DOUBLE_EQ(c.TP[j], s.TP);
  EXPECT_DOUBLE_EQ(c.TT[j], s.TT);
  EXPECT_DOUBLE_EQ(c.SP[j], s.SP);
  EXPECT_DOUBLE_EQ(c.ST[j], s.ST);
  EXPECT_DOUBLE_EQ(c.MA[j], s.MA);
  EXPECT_DOUBLE_EQ(c.V[j], s.V);
  EXPECT_DOUBLE_EQ(c.DEN[j], s.DEN);
  if (withSW) {
    EXPECT_DOUBLE_EQ(c.SW[j], s.SW);
  }
}

const ArmState kArm1 = {0.001, 0.00001, 101325, 288.15, 100000.5, 287.9, 0.05, 17.25, 1.225, 0.4};
const ArmState kArm2 = {0.002, -0.0000004, 99000, 290, 98000, 289, 0.25, -3.5, 1.1, 0.6};

// Without swirl no SW member appears, neither in arms nor in nodes, and arms are listed in order
// with ArmID "1" and "2".
TEST_F(RestartTest, WrittenWithoutSwirl) {
  AddTestNode("N1", 101325, 288.15);
  AddTestNode("N2", 1013250, 300);
  const int orf = AddTestComponent("Orf", 13, {"N1", "N2"});
  SetArm(ComponentMap[orf], 0, kArm1);
  SetArm(ComponentMap[orf], 1, kArm2);
  WriteRestartFile();
  EXPECT_EQ(ReadFile(Rst()),
            "{\n\"Components\":[\n"
            "{\n\"Name\":\"Orf\",\n\"Arms\":[\n"
            "{\n\"ArmID\":\"1\",\n\"A\":\"0.001000\",\n\"MF\":\"0.000010\",\n\"TP\":\"101325.000000\",\n"
            "\"TT\":\"288.150000\",\n\"SP\":\"100000.500000\",\n\"ST\":\"287.900000\",\n\"MA\":\"0.050000\",\n"
            "\"V\":\"17.250000\",\n\"DEN\":\"1.225000\"\n},\n"
            "{\n\"ArmID\":\"2\",\n\"A\":\"0.002000\",\n\"MF\":\"-0.000000\",\n\"TP\":\"99000.000000\",\n"
            "\"TT\":\"290.000000\",\n\"SP\":\"98000.000000\",\n\"ST\":\"289.000000\",\n\"MA\":\"0.250000\",\n"
            "\"V\":\"-3.500000\",\n\"DEN\":\"1.100000\"\n}\n"
            "]\n}\n"
            "],\n\"Nodes\":[\n"
            "{\n\"Name\":\"N1\",\n\"TP\":\"101325.000000\",\n\"TT\":\"288.150000\"\n},\n"
            "{\n\"Name\":\"N2\",\n\"TP\":\"1013250.000000\",\n\"TT\":\"300.000000\"\n}\n"
            "]\n}\n");
  // The writer records its own entry in the case's timer table under its function name.
  EXPECT_EQ(Case.TimerTable.count("WriteRestartFile"), 1u);
}

// With swirl the arm SW sits between V and DEN, and the node SW between TP and TT.
TEST_F(RestartTest, WrittenWithSwirl) {
  Case.SolveSwirl = true;
  // No AddTestNode precedes this, so NodeMap[1] is the node N1 that AddTestComponent names.
  const int in = AddTestComponent("In", 1, {"N1"});
  NodeMap[1].TP = 200000;
  NodeMap[1].TT = 300;
  NodeMap[1].SW = 0.45;
  SetArm(ComponentMap[in], 0, kArm1);
  WriteRestartFile();
  EXPECT_EQ(ReadFile(Rst()),
            "{\n\"Components\":[\n"
            "{\n\"Name\":\"In\",\n\"Arms\":[\n"
            "{\n\"ArmID\":\"1\",\n\"A\":\"0.001000\",\n\"MF\":\"0.000010\",\n\"TP\":\"101325.000000\",\n"
            "\"TT\":\"288.150000\",\n\"SP\":\"100000.500000\",\n\"ST\":\"287.900000\",\n\"MA\":\"0.050000\",\n"
            "\"V\":\"17.250000\",\n\"SW\":\"0.400000\",\n\"DEN\":\"1.225000\"\n}\n"
            "]\n}\n"
            "],\n\"Nodes\":[\n"
            "{\n\"Name\":\"N1\",\n\"TP\":\"200000.000000\",\n\"SW\":\"0.450000\",\n\"TT\":\"300.000000\"\n}\n"
            "]\n}\n");
}

// Even with no components and no nodes both arrays are written, so the file stays a JSON object
// the reader accepts.
TEST_F(RestartTest, EmptyNetworkIsStillJson) {
  WriteRestartFile();
  EXPECT_EQ(ReadFile(Rst()), "{\n\"Components\":[\n],\n\"Nodes\":[\n]\n}\n");
}

// The network of the round trip: the state is set, written, cleared and read back.
void BuildRoundTripCase(const std::vector<std::string>& names) {
  AddTestNode(names[0]);
  AddTestNode(names[1]);
  AddTestComponent(names[2], 1, {names[0]});
  AddTestComponent(names[3], 13, {names[0], names[1]});
}

TEST_F(RestartTest, WrittenStateReadsBack) {
  // The last set of names holds the bytes that JSON and the comment cut would otherwise break (a
  // NUL, which no case file lets into a name, the reader refuses).
  const std::vector<std::vector<std::string>> nameSets = {
      {"N1", "N2", "In", "Orf"},
      {"N\"1", "N\\2", "In#1", "Tab\tName\x01"},
  };
  // Both swirl settings with both name sets: four round trips, each written and read on its own
  // fresh state.
  for (bool swirl : {false, true}) {
    for (const auto& names : nameSets) {
      SCOPED_TRACE(names[3] + (swirl ? " with swirl" : " without swirl"));
      // ResetCaseState clears the case name as well, so it is set again for the writer; the read
      // below passes the path itself and needs none.
      ResetCaseState();
      Case.CaseName = dir + "/demo";
      Case.SolveSwirl = swirl;
      BuildRoundTripCase(names);
      SetArm(ComponentMap[1], 0, kArm2);
      SetArm(ComponentMap[2], 0, kArm1);
      SetArm(ComponentMap[2], 1, kArm2);
      NodeMap[1].TP = 1013250;
      NodeMap[1].TT = 288.15;
      NodeMap[1].SW = 0.125;
      NodeMap[2].TP = 99999.5;
      NodeMap[2].TT = 301;
      NodeMap[2].SW = -0.5;
      WriteRestartFile();

      // Resetting and rebuilding drops the state set above, so every value checked after the read
      // must have come from the file.
      ResetCaseState();
      Case.SolveSwirl = swirl;
      BuildRoundTripCase(names);
      const std::string console = CaptureOutput([&] { ReadRestartFile(Rst().c_str()); });
      // Every entry matches the rebuilt case, so the reader reports nothing.
      EXPECT_EQ(console, "");
      // -0.0000004 kg/s keeps only the digits down to the sixth decimal: it comes back as 0.
      ArmState arm2 = kArm2;
      arm2.MF = 0.0;
      ExpectArm(ComponentMap[1], 0, arm2, swirl);
      ExpectArm(ComponentMap[2], 0, kArm1, swirl);
      ExpectArm(ComponentMap[2], 1, arm2, swirl);
      EXPECT_DOUBLE_EQ(NodeMap[1].TP, 1013250);
      EXPECT_DOUBLE_EQ(NodeMap[1].TT, 288.15);
      // Without swirl SW is neither written nor read, so the node keeps the zero it has after the
      // reset.
      EXPECT_DOUBLE_EQ(NodeMap[1].SW, swirl ? 0.125 : 0.0);
      EXPECT_DOUBLE_EQ(NodeMap[2].TP, 99999.5);
      EXPECT_DOUBLE_EQ(NodeMap[2].TT, 301);
      EXPECT_DOUBLE_EQ(NodeMap[2].SW, swirl ? -0.5 : 0.0);
      // Reading adds no names: both maps still hold exactly the two built entries.
      EXPECT_EQ(Case.NodeNameToId.size(), 2u);
      EXPECT_EQ(Case.ComponentNameToId.size(), 2u);
    }
  }
}

// Each arm entry goes to the arm its ArmID names, whatever its place in the Arms array.
TEST_F(RestartTest, ArmsAreChosenByArmIdInAnyOrder) {
  AddTestComponent("Orf", 13, {"N1", "N2"});
  // VIS and MFOld are not restart fields; giving them values shows whether the read leaves them
  // alone.
  ComponentMap[1].VIS = {1.8e-5, 1.9e-5, 0};
  ComponentMap[1].MFOld = {0.5, 0.6, 0};
  NodeMap[2].TP = 123.0;  // N2 has no entry and keeps its values
  NodeMap[2].TT = 456.0;
  CopyFixture("restart_arms_reversed.rst", dir);
  const std::string console = CaptureOutput([&] { ReadRestartFile((dir + "/restart_arms_reversed.rst").c_str()); });
  EXPECT_EQ(console, "");
  const Component& c = ComponentMap[1];
  // Swirl is off, so SW is not compared.
  ExpectArm(c, 0, {0.001, 0.01, 200000, 310, 190000, 305, 0.2, 80, 2.2, 0}, false);
  ExpectArm(c, 1, {0.002, -0.01, 150000, 300, 140000, 290, 0.3, 100, 1.1, 0}, false);
  // Only the listed fields change.
  EXPECT_EQ(c.VIS[0], 1.8e-5);
  EXPECT_EQ(c.MFOld[1], 0.6);
  // N1's values come from the file, while N2 has no entry and keeps the values set above.
  EXPECT_EQ(NodeMap[1].TP, 200000.0);
  EXPECT_EQ(NodeMap[1].TT, 310.0);
  EXPECT_EQ(NodeMap[2].TP, 123.0);
  EXPECT_EQ(NodeMap[2].TT, 456.0);
}

// The component and node names in the fixture differ from the case except for NewName and N1, and
// NewName's arm entries name arms it lacks.
TEST_F(RestartTest, EntriesTheCaseLacksChangeNothingAndAreReported) {
  const int id = AddTestComponent("NewName", 1, {"N1"});
  SetArm(ComponentMap[id], 0, kArm1);
  const std::string console = CaptureOutput([&] {
    CopyFixture("restart_renamed.rst", dir);
    ReadRestartFile((dir + "/restart_renamed.rst").c_str());
  });
  ExpectArm(ComponentMap[id], 0, kArm1, false);
  // A has slots past the single arm of type 1; the entries for arms outside the component leave
  // them at zero.
  EXPECT_EQ(ComponentMap[id].A[1], 0.0);
  EXPECT_EQ(ComponentMap[id].A[2], 0.0);
  EXPECT_EQ(NodeMap[1].TP, 250000.0);
  EXPECT_EQ(NodeMap[1].TT, 350.0);
  // An unknown name in the file adds neither a record nor a name to the case.
  EXPECT_EQ(ComponentMap.size(), 1);
  EXPECT_EQ(NodeMap.size(), 1);
  EXPECT_EQ(Case.ComponentNameToId.size(), 1u);
  EXPECT_EQ(Case.NodeNameToId.size(), 1u);
  // Reports come in file order, components before nodes, and an arm 0 is refused like an arm past
  // the last one.
  EXPECT_EQ(console,
            "Restart: no component named OldName in the case; its entry is ignored\n"
            "Restart: component NewName has no arm 3; its entry is ignored\n"
            "Restart: component NewName has no arm 0; its entry is ignored\n"
            "Restart: no node named Gone in the case; its entry is ignored\n");
}

// SW is taken only when SolveSwirl is set and the entry holds SW; in the other three cases the
// preset 9 and 8 survive.
TEST_F(RestartTest, SwirlIsReadOnlyWhenSolvedAndPresent) {
  const std::string withSW =
      "{\"Components\":[{\"Name\":\"In\",\"Arms\":[{\"ArmID\":\"1\",\"A\":\"1\",\"MF\":\"1\",\"TP\":\"1\","
      "\"TT\":\"1\",\"SP\":\"1\",\"ST\":\"1\",\"MA\":\"1\",\"V\":\"1\",\"DEN\":\"1\",\"SW\":\"0.75\"}]}],"
      "\"Nodes\":[{\"Name\":\"N1\",\"TP\":\"1\",\"TT\":\"1\",\"SW\":\"0.25\"}]}";
  std::string withoutSW = withSW;
  // Each erase takes out twelve bytes: the comma, "SW", the colon and the quoted value of four
  // characters.
  withoutSW.erase(withoutSW.find(",\"SW\":\"0.75\""), 12);
  withoutSW.erase(withoutSW.find(",\"SW\":\"0.25\""), 12);
  struct SwirlCase {
    bool solve;
    const std::string* file;
    double armSW, nodeSW;
  };
  const std::vector<SwirlCase> cases = {
      {true, &withSW, 0.75, 0.25}, {true, &withoutSW, 9, 8}, {false, &withSW, 9, 8}, {false, &withoutSW, 9, 8}};
  for (const SwirlCase& sc : cases) {
    ResetCaseState();
    Case.SolveSwirl = sc.solve;
    AddTestComponent("In", 1, {"N1"});
    // Values that no file holds, so a kept value is told apart from one that was read.
    ComponentMap[1].SW[0] = 9;
    NodeMap[1].SW = 8;
    ReadText(*sc.file);
    EXPECT_EQ(ComponentMap[1].SW[0], sc.armSW) << sc.solve;
    EXPECT_EQ(NodeMap[1].SW, sc.nodeSW) << sc.solve;
    // MF is read in every case, which shows the entry itself was applied even where SW was not.
    EXPECT_EQ(ComponentMap[1].MF[0], 1.0);
  }
}

// Empty Components and Nodes arrays pass every check and change no record.
TEST_F(RestartTest, EmptyArraysAreAcceptedAndChangeNothing) {
  AddTestComponent("In", 1, {"N1"});
  SetArm(ComponentMap[1], 0, kArm1);
  NodeMap[1].TP = 5.0;
  EXPECT_EQ(ReadText("{\n\"Components\":[\n],\n\"Nodes\":[\n]\n}\n"), "");
  ExpectArm(ComponentMap[1], 0, kArm1, false);
  EXPECT_EQ(NodeMap[1].TP, 5.0);
}

// Values are parsed as strtod parses them: leading blanks are skipped and a trailing unit is
// ignored, so "300K" gives 300 and " 7" gives 7, while "abc" and "" give 0.
TEST_F(RestartTest, NumbersThatAreNotNumbersReadAsZero) {
  AddTestComponent("In", 1, {"N1"});
  SetArm(ComponentMap[1], 0, kArm1);
  ReadText(
      "{\"Components\":[{\"Name\":\"In\",\"Arms\":[{\"ArmID\":\"1\",\"A\":\"abc\",\"MF\":\"\",\"TP\":\"2e5\","
      "\"TT\":\"300K\",\"SP\":\" 7\",\"ST\":\"1\",\"MA\":\"1\",\"V\":\"1\",\"DEN\":\"1\"}]}],\"Nodes\":[]}");
  EXPECT_EQ(ComponentMap[1].A[0], 0.0);
  EXPECT_EQ(ComponentMap[1].MF[0], 0.0);
  EXPECT_EQ(ComponentMap[1].TP[0], 200000.0);
  EXPECT_EQ(ComponentMap[1].TT[0], 300.0);
  EXPECT_EQ(ComponentMap[1].SP[0], 7.0);
}

// Every failure is a FatalError whose text is "Restart: check failed: " and the failed check, with
// bad-input status.
TEST_F(RestartTest, AFileOfTheWrongShapeEndsTheRunWithTheFailedCheck) {
  const std::string arm =
      "{\"ArmID\":\"1\",\"A\":\"1\",\"MF\":\"1\",\"TP\":\"1\",\"TT\":\"1\",\"SP\":\"1\",\"ST\":\"1\",\"MA\":\"1\","
      "\"V\":\"1\",\"DEN\":\"1\"}";
  std::string armWithoutMF = arm;
  // Erasing nine bytes removes "MF":"1" together with its comma.
  armWithoutMF.erase(armWithoutMF.find("\"MF\":\"1\","), 9);
  std::string armNumberMF = arm;
  // The eight bytes of "MF":"1" become "MF":1, a number where the reader wants a string.
  armNumberMF.replace(armNumberMF.find("\"MF\":\"1\""), 8, "\"MF\":1");
  // 100000 nested brackets still parse as JSON: as the whole file they fail only the object check,
  // and as a component entry only the Name check.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct BadFile {
    std::string text;
    std::string check;
  };
  // The Gone entries fail like known ones, so the shape of an entry is checked whatever its name;
  // the syntax errors are reported one line past the text given.
  const std::vector<BadFile> cases = {
      // A syntax error gives the file ("@"), the line and column and rapidjson's reason.
      {"", "jsond.IsObject(): @ is not JSON at line 1, column 1: The document is empty."},
      {"[]", "jsond.IsObject()"},
      {"{\"Components\":[],\"Nodes\":[]",
       "jsond.IsObject(): @ is not JSON at line 2, column 1: Missing a comma or '}' after an object member."},
      {"{\"Components\":[],\"Nodes\":[]} trailing",
       "jsond.IsObject(): @ is not JSON at line 1, column 30: The document root must not be followed by other values."},
      {std::string(100000, '['), "jsond.IsObject(): @ is not JSON at line 2, column 1: Invalid value."},
      {deep, "jsond.IsObject()"},
      // The comment cut also applies inside a quoted value, which breaks the text there.
      {"{\"Components\":[],\n\"Nodes\":[{\"Name\":\"N#1\",\"TP\":\"1\",\"TT\":\"1\"}]}",
       "jsond.IsObject(): @ is not JSON at line 2, column 20: Invalid escape character in string."},
      {"{\"Nodes\":[]}", "jsond.HasMember(\"Components\")"},
      {"{\"Components\":{},\"Nodes\":[]}", "parameter.IsArray()"},
      {"{\"Components\":[],\"Nodes\":\"N1\"}", "parameter.IsArray()"},
      {"{\"Components\":[]}", "jsond.HasMember(\"Nodes\")"},
      {"{\"Components\":[{\"Name\":\"In\",\"Arms\":{}}],\"Nodes\":[]}", "parameter1.IsArray()"},
      {"{\"Components\":[{\"Name\":\"Gone\",\"Arms\":\"\"}],\"Nodes\":[]}", "parameter1.IsArray()"},
      {"{\"Components\":[{\"Name\":\"In\"}],\"Nodes\":[]}", "parameter[0].HasMember(\"Arms\")"},
      {"{\"Components\":[" + deep + "],\"Nodes\":[]}", "parameter[0].HasMember(\"Name\")"},
      {"{\"Components\":[{\"Name\":7,\"Arms\":[]}],\"Nodes\":[]}", "parameter[0][\"Name\"].IsString()"},
      {"{\"Components\":[{\"Name\":\"In\",\"Arms\":[" + armWithoutMF + "]}],\"Nodes\":[]}",
       "parameter1[0].HasMember(\"MF\")"},
      {"{\"Components\":[{\"Name\":\"In\",\"Arms\":[" + arm + "," + armNumberMF + "]}],\"Nodes\":[]}",
       "parameter1[1][\"MF\"].IsString()"},
      {"{\"Components\":[{\"Name\":\"Gone\",\"Arms\":[" + armWithoutMF + "]}],\"Nodes\":[]}",
       "parameter1[0].HasMember(\"MF\")"},
      {"{\"Components\":[],\"Nodes\":[{\"Name\":\"N1\",\"TP\":\"1\"}]}", "parameter[0].HasMember(\"TT\")"},
      {"{\"Components\":[],\"Nodes\":[\"N1\"]}", "parameter[0].HasMember(\"Name\")"},
  };
  for (const BadFile& bad : cases) {
    // Each case starts from a fresh state holding component In on node N1, so entries named In or
    // N1 would match.
    ResetCaseState();
    AddTestComponent("In", 1, {"N1"});
    WriteFile(Rst(), bad.text);
    try {
      CaptureOutput([&] { ReadRestartFile(Rst().c_str()); });
      ADD_FAILURE() << "no failed check for: " << bad.text.substr(0, 200);
    } catch (const FatalError& e) {
      std::string expected = "Restart: check failed: " + bad.check;
      // The @ in an expected message marks where the path of the restart file goes.
      if (expected.find('@') != std::string::npos) expected.replace(expected.find('@'), 1, Rst());
      EXPECT_EQ(std::string(e.what()), expected) << bad.text.substr(0, 200);
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

// No restart file: nothing is read and the run starts from a field of its own. A file of that name
// that cannot be read is refused by name, never taken as absent.
TEST_F(RestartTest, AMissingFileIsNotReadAndOneThatCannotBeReadIsNamed) {
  // An absent file is no error: the reader returns false and the run goes on without it.
  EXPECT_FALSE(ReadRestartFile((dir + "/none.rst").c_str()));
  for (const UnreadableKind kind : kUnreadableKinds) {
    const std::string path = dir + "/case" + std::to_string(static_cast<int>(kind)) + ".rst";
    // MakeUnreadable reports false for a user who can read the file anyway, and that kind cannot
    // be checked.
    if (!MakeUnreadable(path, kind)) {
      std::printf("skipped: %s stays readable to this user, who reads files without permission bits\n",
                  path.c_str());
      continue;
    }
    try {
      ReadRestartFile(path.c_str());
      ADD_FAILURE() << path;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Restart: the restart file " + path + " cannot be read: " + UnreadableCause(kind));
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

// strtod takes "nan", "inf" and numbers past the double range; a state cannot start from them,
// nor from a temperature at or below 0 K. The entry is named, before its record changes.
TEST_F(RestartTest, NumbersThatAreNotFiniteAndTemperaturesAtOrBelowZeroAreRefusedByEntry) {
  struct BadNumber {
    std::string key, text;  // in the arm entry of In, or with "node" in the node entry of N1
    bool node;
    std::string message;
  };
  const std::vector<BadNumber> cases = {
      {"MF", "nan", false, "Restart: component In, arm 1: MF \"nan\" is not a finite number"},
      {"TP", "inf", false, "Restart: component In, arm 1: TP \"inf\" is not a finite number"},
      {"SP", "-Infinity", false, "Restart: component In, arm 1: SP \"-Infinity\" is not a finite number"},
      {"DEN", "1e999", false, "Restart: component In, arm 1: DEN \"1e999\" is not a finite number"},
      {"A", " NAN(0x1)", false, "Restart: component In, arm 1: A \" NAN(0x1)\" is not a finite number"},
      {"SW", "nan", false, "Restart: component In, arm 1: SW \"nan\" is not a finite number"},
      {"TT", "0", false,
       "Restart: component In, arm 1: TT is 0 K: a temperature must be a finite number above 0 K"},
      {"TT", "-12.5", false,
       "Restart: component In, arm 1: TT is -12.5 K: a temperature must be a finite number above 0 K"},
      {"TP", "inf", true, "Restart: node N1: TP \"inf\" is not a finite number"},
      {"SW", "-inf", true, "Restart: node N1: SW \"-inf\" is not a finite number"},
      {"TT", "0.0", true, "Restart: node N1: TT is 0 K: a temperature must be a finite number above 0 K"},
  };
  const std::string arm =
      R"({"ArmID":"1","A":"1","MF":"1","TP":"1","TT":"1","SP":"1","ST":"1","MA":"1","V":"1","DEN":"1","SW":"1"})";
  const std::string node = R"({"Name":"N1","TP":"1","TT":"1","SW":"1"})";
  for (const BadNumber& b : cases) {
    ResetCaseState();
    // Swirl is solved so that the SW members are read and checked too.
    Case.SolveSwirl = true;
    AddTestComponent("In", 1, {"N1"});
    SetArm(ComponentMap[1], 0, kArm1);
    NodeMap[1].TP = 5.0;
    std::string badArm = arm, badNode = node;
    std::string& entry = b.node ? badNode : badArm;
    const std::string member = "\"" + b.key + "\":\"1\"";
    // Only the member under test changes; every other value in both entries stays a valid "1".
    entry.replace(entry.find(member), member.size(), "\"" + b.key + "\":\"" + b.text + "\"");
    WriteFile(Rst(), R"({"Components":[{"Name":"In","Arms":[)" + badArm + R"(]}],"Nodes":[)" + badNode + "]}");
    try {
      ReadRestartFile(Rst().c_str());
      ADD_FAILURE() << b.message;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), b.message);
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
    // The arm is checked only when the bad value sits in the arm entry; with a bad node the valid
    // arm entry may already have been read.
    if (!b.node) ExpectArm(ComponentMap[1], 0, kArm1, true);
    // N1's TP stays 5 in every case, since the node entry is either refused before it changes or
    // not applied.
    EXPECT_EQ(NodeMap[1].TP, 5.0);
  }
}

}  // namespace
