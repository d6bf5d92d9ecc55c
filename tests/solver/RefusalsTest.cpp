// Bad input run through the built program: every refusal ends with its status and a message that
// names the cause before any output file exists; a run whose state stops being finite, or passes
// the convergence test at a state that is not physical, writes its outputs for diagnosis and never
// reports convergence; a state whose unknowns stopped moving while a node or a component does not
// close is named and is no convergence.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// Runs the built program on a table of broken or borderline cases and checks how each run ends.
// Each BadRun row names the files to write into a fresh folder, the arguments, the exit status
// expected, the words the console must and must not hold, and whether the three output files
// should exist. The loop writes the files, turns any listed file into a folder, a FIFO or a file
// without read permission, runs the program under a time limit and, where needed, as another user,
// and then checks status, console text and outputs. Fixture reads a case file from the test-case
// folder named by QUELM_TEST_CASES_DIR.
std::string Fixture(const std::string& name) { return ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/" + name); }

// One row of the table, filled by aggregate initialization in field order, so a row that sets a
// later field such as absent or unreadable must also spell out every field before it, which is why
// many rows repeat the default args and "case".
struct BadRun {
  // Label given to SCOPED_TRACE, added to the status failure message and printed when a row is
  // skipped; the numeric prefixes on some labels only group the rows.
  const char* item;
  // A key holding a '/', such as "case.txy/kept", makes the part before it a folder. A key that is
  // also an output name is checked unchanged after the run when outputs is false.
  std::map<std::string, std::string> files;  // written into the case folder
  // Compared with the program's exit status; 0 and 1 are written literally, the other refusals use
  // the kStatus constants. Any value other than 0 also demands that standard output holds no
  // "Convergent!".
  int status;
  // Each word is found by substring search, so it may be a fragment of a longer message; a
  // trailing "\n" pins the end of a line, as "iter:1\n" does for the first iteration.
  std::vector<std::string> words;  // each must stand in the console output (standard output and error)
  // When false, each of the three files must be absent, unless the row wrote it (then it must keep
  // its text) or made it unreadable (then it must still be there).
  bool outputs = false;            // the .out, .rst and .txy of the case exist
  // The third argument is 1 for keyword-text cases, 2 for JSON cases and 3 for the converter case.
  // The configuration-file row passes no arguments at all, so the program takes its case from
  // ORV2017.cfg.
  std::vector<std::string> args = {"case", "0", "2", "0"};
  // Stem of the output names checked after the run. Only the configuration-file row changes it, to
  // CASE9, the upper-case name the console is expected to print for "case9".
  std::string caseName = "case";
  // Used to show that a run stopped before a later stage: "iter:2" after a non-finite first
  // iteration, "Convergent!" after a refusal, or "Case:" when the configuration file could not be
  // read.
  std::vector<std::string> absent = {};  // words that must not stand in it
  // Files of the folder that are there but cannot be read; a file without read permission takes its
  // text from `files`, and the program then runs as an unprivileged user when the tests run as root.
  std::map<std::string, UnreadableKind> unreadable = {};
};

// Every case text below comes from the fixtures through exact-text replacement, so each row
// depends on the fixture's exact spelling, spacing and quoting of the text it replaces.
TEST(Refusals, EveryRefusalEndsWithItsStatusAndNamesItsCause) {
  const std::string json = Fixture("choked_orifice.inp");  // an inlet, an orifice "Hole", an outlet
  const std::string air = Fixture("air.mtl");
  // The keyword-text orifice case. Its line "0.8 0.5 1 1e-6 1e-6 1e-6" is the RELA line that
  // several rows remove or edit, and rows built from it pass 1 as the third argument.
  const std::string f1 = Fixture("kw_orifice_f1.inp");
  // Adds "Restart": "1", so the program reads case.rst. Rows built from the plain json have no
  // such member, and for them a FIFO named case.rst is left alone and the run converges.
  const std::string restartOn = Replaced(json, R"("SimulationType": "CompressibleSteady",)",
                                         R"("SimulationType": "CompressibleSteady", "Restart": "1",)");
  // Well-formed JSON: one array nested 200000 levels deep with every bracket closed. The first row
  // instead opens 200000 brackets and never closes them, so its text is not JSON at all.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // A swirl-fed cavity whose jets enter through so small an area that its core pressure converges
  // below 0 Pa.
  const std::string smallJet = Fixture("small_jet_cavity.inp"), smallJetAir = Fixture("rotating_hole.mtl");
  // The full line, with its newline, that both small-jet rows must print. The value -97033.5 Pa
  // ties these rows to the state the fixture converges to, and the 60-iteration row checks that
  // "SP is -" is absent.
  const std::string smallJetLine =
      "Component Cavity arm 2: SP is -97033.5 Pa: an absolute pressure must be above 0 Pa\nNon-physical state!\n";
  // The orifice case with a node of its own ("Lone") that only a mass-flow boundary reaches.
  const std::string lone =
      Replaced(json, R"(    { "Name": "Outlet")",
               R"(    { "Name": "Stub", "Type": "3", "ArmNodes": ["Lone"], "Feature": [ { "Value": ["0", "300"] } ] },
    { "Name": "Outlet")");
  // The orifice case beside a zero-loss link between two nodes of their own.
  const std::string island =
      Replaced(json, R"(    { "Name": "Outlet")",
               R"(    { "Name": "Link", "Type": "19", "ArmNodes": ["X", "Y"], "Feature": [ { "Value": ["A"] } ] },
    { "Name": "Outlet")");
  // The orifice alone, as a link of equal pressures between two nodes, with no boundary at all.
  const std::string linkOnly =
      json.substr(0, json.find(R"(    { "Name": "Inlet")")) +
      R"(    { "Name": "Link", "Type": "19", "ArmNodes": ["In", "Out"], "Feature": [ { "Value": ["A"] } ] }
  ] }
})";
  // A seal of 1e-14 m² between 1000 bar and 100 Pa less, relaxed at 0.7 from 0.01 kg/s.
  const std::string tinyLabyrinth = Fixture("tiny_labyrinth.inp");
  const std::string restart =
      "{\"Components\":[{\"Name\":\"Hole\",\"Arms\":[{\"ArmID\":\"1\",\"A\":\"1e-4\",\"MF\":\"nan\",\"TP\":\"5e5\","
      "\"TT\":\"300\",\"SP\":\"5e5\",\"ST\":\"300\",\"MA\":\"0\",\"V\":\"0\",\"DEN\":\"5\"}]}],\"Nodes\":[]}";
  // Rows that leave args, caseName, absent and unreadable unset run the JSON case as "case" with
  // arguments case 0 2 0. A status of 1 appears where the run reaches the iteration limit.
  const std::vector<BadRun> runs = {
      {"1: nesting deeper than any stack", {{"case.inp", "{\"Name\":" + std::string(200000, '[')}, {"case.mtl", air}},
       kStatusBadInput, {"Mesh: check failed: jsond.IsObject(): case.inp is not JSON at line 2, column 1"}},
      {"1: deep nesting in a member the reader ignores",
       {{"case.inp", Replaced(json, R"("User": "tests",)", R"("User": "tests", "Extra": )" + deep + ",")},
        {"case.mtl", air}},
       0, {"Convergent!"}, true},
      {"1: a deep material file", {{"case.inp", json}, {"case.mtl", "{\"Material\":" + deep + "}"}}, kStatusBadInput,
       {"Mesh: check failed: parameter[0].HasMember(\"Name\")"}},
      {"1: a deep restart file", {{"case.inp", restartOn}, {"case.mtl", air}, {"case.rst", deep}}, kStatusBadInput,
       {"Restart: check failed: jsond.IsObject()"}},
      {"3: a restart value that is not a number",
       {{"case.inp", restartOn}, {"case.mtl", air}, {"case.rst", restart}},
       kStatusBadInput, {"Restart: component Hole, arm 1: MF \"nan\" is not a finite number"}},
      {"3: a gas whose state is not finite (γ = 1)",
       {{"case.inp", json}, {"case.mtl", Replaced(air, R"("Gam": "1.4")", R"("Gam": "1.0")")}},
       kStatusNonFiniteState, {"iter:1\n", ": MF is not finite (", "Non-finite state!\n"}, true, {"case", "0", "2", "0"},
       "case", {"iter:2\n"}},
      {"4: a relaxation factor of 0",
       {{"case.inp", Replaced(json, R"("RelaxFactor": ["1", "1", "1"])", R"("RelaxFactor": ["1", "0", "1"])")},
        {"case.mtl", air}},
       kStatusBadInput, {"the relaxation factor of the pressure is 0 (RelaxFactor[1])"}},
      {"4: a keyword case without a RELA line", {{"case.inp", Replaced(f1, "RELA\n0.8 0.5 1 1e-6 1e-6 1e-6\n", "")}},
       kStatusBadInput, {"the relaxation factor of the mass flow is 0 (the case has no RELA line)"}, false,
       {"case", "0", "1", "0"}},
      // What cannot give a physical converged state is refused when read, and a run whose converged
      // state is not physical writes its outputs for diagnosis. (A failed sparse solve needs a
      // solver made to fail: SparseSolveTest runs it in-process.)
      {"a network without a pressure boundary: one zero-loss link", {{"case.inp", linkOnly}, {"case.mtl", air}},
       kStatusBadInput, {"Mesh: the case file case.inp holds no pressure boundary: no component of type 1, 2 or 4"}},
      {"a part of the network without a pressure boundary: a node only a mass-flow boundary reaches",
       {{"case.inp", lone}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: node Lone, with the nodes joined to it, forms a part of the network that no component joins to "
        "the rest and that holds no pressure boundary"}},
      {"a part of the network without a pressure boundary: a link beside the network",
       {{"case.inp", island}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: node X, with the nodes joined to it, forms a part of the network that no component joins to the rest"}},
      {"a converged state at a negative pressure", {{"case.inp", smallJet}, {"case.mtl", smallJetAir}},
       kStatusNonPhysicalState, {smallJetLine}, true},
      {"a negative pressure at the iteration limit is no outcome of its own",
       {{"case.inp", Replaced(smallJet, R"("MaxIter": "500")", R"("MaxIter": "60")")}, {"case.mtl", smallJetAir}},
       1, {"Max iteration reached!\n"}, true, {"case", "0", "2", "0"}, "case", {"Non-physical", "SP is -"}},
      {"a state that is not physical keeps its status when an output file fails",
       {{"case.inp", smallJet}, {"case.mtl", smallJetAir}, {"case.txy/kept", ""}},
       kStatusNonPhysicalState, {smallJetLine, "Output: the file case.txy cannot be written (Is a directory)"},
       true},
      // States whose unknowns moved by less than their tolerances while the equations do not hold:
      // the first node or component that does not close is named, and the run goes on.
      {"a seal of 1e-14 m² whose arms carry what is left of the start after 11 iterations, far above Martin's "
       "2.8e-12 kg/s",
       {{"case.inp", tinyLabyrinth}, {"case.mtl", air}}, 0,
       {"iter:11\nNode High Mass Balance:0.99", "iter:27\nConvergent!\n"}, true},
      {"the same seal unrelaxed, whose arms carry 1.6e-8 kg/s against Martin's 2.8e-12 kg/s after 3 iterations",
       {{"case.inp", Replaced(tinyLabyrinth, R"(["0.7", "0.7", "0.7"])", R"(["1", "1", "1"])")}, {"case.mtl", air}}, 0,
       {"iter:3\nComponent Seal Equation 1 Residual:0.9", "iter:4\nConvergent!\n"}, true},
      {"relaxation 0.01 and tolerances 0.01: every change below 1 % with the supply node 5 % out of balance",
       {{"case.inp", Fixture("slowly_relaxed_seal.inp")}, {"case.mtl", air}}, 1,
       {"iter:72\nNode Supply Mass Balance:0.054", "iter:300\nNode Supply Mass Balance:0.00", "Max iteration reached!\n"},
       true},
      {"a fed flow with no way out: a closed orifice after the mass-flow boundary",
       {{"case.inp", Replaced(Fixture("orifices_in_series.inp"),
                               R"("ArmNodes": ["Middle", "Lower"], "Feature": [ { "Value": ["1e-4")",
                               R"("ArmNodes": ["Middle", "Lower"], "Feature": [ { "Value": ["0")")},
        {"case.mtl", air}},
       1, {"Component Second Equation 1 Residual:1\nMax iteration reached!\n"}, true},
      {"relaxation factors so small that the test passes on the initial field",
       {{"case.inp", Replaced(json, R"("RelaxFactor": ["1", "1", "1"])", R"("RelaxFactor": ["1e-12", "1e-12", "1e-12"])")},
        {"case.mtl", air}},
       kStatusBadInput,
       {"Mesh: the relaxation factor of the mass flow is 1e-12 (RelaxFactor[0]): a relaxation factor must be a finite "
        "number from 0.01 to 1.5"}},
      {"a tolerance that passes any change",
       {{"case.inp", Replaced(json, R"(["1e-7", "1e-7", "1e-7"])", R"(["1e300", "1e300", "1e300"])")}, {"case.mtl", air}},
       kStatusBadInput,
       {"Mesh: the relative tolerance of the mass flow is 1e+300 (ConvergenceData[0]): a relative tolerance must be a "
        "finite number from 0 to 0.01"}},
      {"a keyword case with a tolerance above the bound",
       {{"case.inp", Replaced(f1, "RELA\n0.8 0.5 1 1e-6 1e-6 1e-6\n", "RELA\n0.8 0.5 1 1e-6 0.5 1e-6\n")}},
       kStatusBadInput, {"the relative tolerance of the pressure is 0.5 (field 5 of the RELA line at line 6)"}, false,
       {"case", "0", "1", "0"}},
      {"5: an inlet at 0 K",
       {{"case.inp", Replaced(json, R"(["500000", "300", "0.01"])", R"(["500000", "0", "0.01"])")},
        {"case.mtl", air}},
       kStatusBadInput, {"component Inlet (type 1): the temperature, value 2, is 0 K"}},
      {"5: an outlet at a negative absolute pressure",
       {{"case.inp", Replaced(json, R"(["100000", "300", "0.01"])", R"(["-100000", "300", "0.01"])")},
        {"case.mtl", air}},
       kStatusBadInput, {"component Outlet (type 2): the pressure, value 1, is -100000 Pa"}},
      {"6: an unknown simulation type",
       {{"case.inp", Replaced(json, "CompressibleSteady", "Compressible")}, {"case.mtl", air}}, kStatusBadInput,
       {"SimulationType \"Compressible\" is neither \"CompressibleSteady\" nor \"IncompressibleSteady\""}},
      {"8: an empty network",
       {{"case.inp", json.substr(0, json.find(R"("Components": { "Component": [)")) +
                         R"("Components": { "Component": [] } })"},
        {"case.mtl", air}},
       kStatusBadInput, {"Mesh: the case file case.inp holds no component"}},
      {"8: inlets and outlets of a converter case read as input format 1",
       {{"case.inp", Fixture("kw_loss_f3.inp").substr(0, Fixture("kw_loss_f3.inp").find("ELEM"))}}, kStatusBadInput,
       {"Mesh: line 7 (RELA): \"INLE\" begins with the keyword INLE, which opens no section in input format 1"}, false,
       {"case", "0", "1", "0"}},
      {"9: a material the file lacks", {{"case.inp", Replaced(json, R"("Material": "Air")", R"("Material": "Steam")")},
                                        {"case.mtl", air}},
       kStatusBadInput, {"Mesh: material \"Steam\" not found: the material file case.mtl holds \"Air\""}},
      {"9: a material without a material file", {{"case.inp", json}}, kStatusBadInput,
       {"Mesh: material \"Air\" not found: the material file case.mtl cannot be opened, and the default gas is "
        "\"Gas\""}},
      {"10: a JSON case file that does not exist", {{"case.mtl", air}}, kStatusBadInput,
       {"Mesh: the case file case.inp cannot be opened"}},
      {"10: a configuration file saved on another system",
       {{"ORV2017.cfg", "\xEF\xBB\xBF  case9 \t\r\n2\r\n"}, {"CASE9.inp", json}, {"CASE9.mtl", air}}, 0,
       {"Case:CASE9\n", "Convergent!"}, true, {}, "CASE9"},
      {"11: an expression that cannot be evaluated",
       {{"case.inp", Replaced(json, R"(["A", "Cd"])", R"(["A", "Cd*"])")}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: component Hole: value 2 \"Cd*\" cannot be evaluated: "}},
      {"11: a JSON syntax error", {{"case.inp", Replaced(json, R"("User": "tests",)", R"("User": "tests")")},
                                   {"case.mtl", air}},
       kStatusBadInput, {"case.inp is not JSON at line 6, column 3: Missing a comma or '}' after an object member."}},
      {"11: a failed member check inside a component",
       {{"case.inp", Replaced(json, R"("Type": "13", "ArmNodes": ["In", "Out"])", R"("Type": "13", "ArmNodes": ["In"])")},
        {"case.mtl", air}},
       kStatusBadInput, {"Mesh: check failed: parameter1.Size() > 1 in component Hole"}},

      // A file that is there is never taken as absent: one that cannot be read is refused by name,
      // and a FIFO at once, where reading it would wait for a writer.
      {"a material file without read permission", {{"case.inp", json}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: the material file case.mtl cannot be read: Permission denied"}, false, {"case", "0", "2", "0"}, "case",
       {"Convergent!"}, {{"case.mtl", UnreadableKind::NoPermission}}},
      {"a material file that is a folder", {{"case.inp", json}}, kStatusBadInput,
       {"Mesh: the material file case.mtl cannot be read: it is a folder"}, false, {"case", "0", "2", "0"}, "case",
       {}, {{"case.mtl", UnreadableKind::Folder}}},
      {"a material file that is a FIFO", {{"case.inp", json}}, kStatusBadInput,
       {"Mesh: the material file case.mtl cannot be read: it is a FIFO, not a regular file"}, false,
       {"case", "0", "2", "0"}, "case", {}, {{"case.mtl", UnreadableKind::Fifo}}},
      {"a JSON case file without read permission", {{"case.inp", json}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: the case file case.inp cannot be read: Permission denied"}, false, {"case", "0", "2", "0"}, "case", {},
       {{"case.inp", UnreadableKind::NoPermission}}},
      {"a JSON case file that is a FIFO", {{"case.mtl", air}}, kStatusBadInput,
       {"Mesh: the case file case.inp cannot be read: it is a FIFO, not a regular file"}, false,
       {"case", "0", "2", "0"}, "case", {}, {{"case.inp", UnreadableKind::Fifo}}},
      {"a keyword case file without read permission", {{"case.inp", f1}}, kStatusBadInput,
       {"Mesh: the case file case.inp cannot be read: Permission denied"}, false, {"case", "0", "1", "0"}, "case",
       {"Input file not found!"}, {{"case.inp", UnreadableKind::NoPermission}}},
      {"a keyword case file that is a FIFO", {}, kStatusBadInput,
       {"Mesh: the case file case.inp cannot be read: it is a FIFO, not a regular file"}, false,
       {"case", "0", "1", "0"}, "case", {"Input file not found!"}, {{"case.inp", UnreadableKind::Fifo}}},
      {"a restart file without read permission", {{"case.inp", restartOn}, {"case.mtl", air}, {"case.rst", restart}},
       kStatusBadInput, {"Restart: the restart file case.rst cannot be read: Permission denied"}, false,
       {"case", "0", "2", "0"}, "case", {}, {{"case.rst", UnreadableKind::NoPermission}}},
      {"a restart file that is a FIFO", {{"case.inp", restartOn}, {"case.mtl", air}}, kStatusBadInput,
       {"Restart: the restart file case.rst cannot be read: it is a FIFO, not a regular file"}, false,
       {"case", "0", "2", "0"}, "case", {}, {{"case.rst", UnreadableKind::Fifo}}},
      {"a FIFO in place of the restart file of a case that does not restart", {{"case.inp", json}, {"case.mtl", air}},
       0, {"Convergent!"}, true, {"case", "0", "2", "0"}, "case", {}, {{"case.rst", UnreadableKind::Fifo}}},
      {"a folder named ORV2017.cfg", {{"case.inp", json}, {"case.mtl", air}}, kStatusBadInput,
       {"Config: the configuration file ORV2017.cfg cannot be read: it is a folder"}, false, {"case", "0", "2", "0"},
       "case", {"Case:"}, {{"ORV2017.cfg", UnreadableKind::Folder}}},
      {"a FIFO named ORV2017.cfg", {{"case.inp", json}, {"case.mtl", air}}, kStatusBadInput,
       {"Config: the configuration file ORV2017.cfg cannot be read: it is a FIFO, not a regular file"}, false,
       {"case", "0", "2", "0"}, "case", {"Case:"}, {{"ORV2017.cfg", UnreadableKind::Fifo}}},
      {"a configuration file without read permission",
       {{"ORV2017.cfg", "case\n2\n"}, {"CASE.inp", json}, {"CASE.mtl", air}, {"case.inp", json}, {"case.mtl", air}},
       kStatusBadInput, {"Config: the configuration file ORV2017.cfg cannot be read: Permission denied"}, false,
       {"case", "0", "2", "0"}, "case", {"Case:"}, {{"ORV2017.cfg", UnreadableKind::NoPermission}}},

      // Values: a decimal comma, a NUL byte, a parameter given twice.
      {"a decimal comma in a value",
       {{"case.inp", Replaced(json, R"(["A", "Cd"])", R"(["A", "0,8"])")}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: component Hole: value 2 \"0,8\" cannot be evaluated: a comma stands outside the arguments of a "
        "function: the decimal mark is a point"}},
      {"a decimal comma in an expression", {{"case.inp", Replaced(json, R"(["A", "Cd"])", R"(["A", "Cd*1,0"])")},
                                            {"case.mtl", air}},
       kStatusBadInput, {"value 2 \"Cd*1,0\" cannot be evaluated: a comma stands outside"}},
      {"a decimal comma in a parameter",
       {{"case.inp", Replaced(json, R"("Value": "0.8")", R"("Value": "0,8")")}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: parameter \"Cd\": Value \"0,8\" holds a comma: the decimal mark is a point"}},
      {"a decimal comma in a keyword-text value",
       {{"case.inp", Replaced(f1, "0.8 0.5 1 1e-6 1e-6 1e-6", "0,8 0.5 1 1e-6 1e-6 1e-6")}}, kStatusBadInput,
       {"Mesh: line 6 (RELA): field 1 \"0,8\" holds a comma"}, false, {"case", "0", "1", "0"}},
      {"a NUL byte in a JSON case file",
       {{"case.inp", Replaced(json, R"(["A", "Cd"])", std::string("[\"A\", \"Cd\0*0\"]", 13))}, {"case.mtl", air}},
       kStatusBadInput, {"Mesh: the case file case.inp holds a NUL byte at line 17, column 97: a case file is text"}},
      {"a NUL byte in a keyword case file", {{"case.inp", Replaced(f1, "FeedOrifice", std::string("Feed\0rifice", 11))}},
       kStatusBadInput, {"Mesh: the case file case.inp holds a NUL byte at line 15, column 5: a case file is text"}, false,
       {"case", "0", "1", "0"}},
      {"a parameter given twice keeps the first",
       {{"case.inp", Replaced(json, R"({ "Name": "A", "Value": "1e-4" })",
                              R"({ "Name": "A", "Value": "1e-4" }, { "Name": "Cd", "Value": "0" })")},
        {"case.mtl", air}},
       0, {"Parameter Cd already exists!\n", "Convergent!"}, true},

      // Names the results and history files cannot carry, let in by JSON escapes or keyword text.
      {"a double quote in a component name",
       {{"case.inp", Replaced(json, R"("Name": "Hole")", R"("Name": "Ho\"le")")}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: component Ho\"le: its name holds a double quote, which the results and history files cannot carry"}},
      {"a '#' in a node name", {{"case.inp", Replaced(json, R"(["In", "Out"])", R"(["In", "Out\u0023"])")},
                                {"case.mtl", air}},
       kStatusBadInput, {"Mesh: component Hole: the node name Out# of arm 2 holds a '#'"}},
      {"a line break in a node name",
       {{"case.inp", Replaced(json, R"("Node": [])", R"("Node": [{"Name":"In\n","X":"0","Y":"0","Z":"0"}])")},
        {"case.mtl", air}},
       kStatusBadInput, {"Mesh: node In\\x0a: its name holds a control character (0x0a)"}},
      {"a tab in a keyword-text name", {{"case.inp", Replaced(f1, "FeedOrifice 13", "Feed\tOrifice 13")}},
       kStatusBadInput, {"Mesh: component Feed\\x09Orifice: its name holds a control character (0x09)"}, false,
       {"case", "0", "1", "0"}},

      // Keyword text: a name that begins with a section keyword would open that section.
      {"a keyword-text component named Inlet", {{"case.inp", Replaced(f1, "Feed 1 Supply", "Inlet 1 Supply")}},
       kStatusBadInput,
       {"Mesh: line 14 (ELEM): \"Inlet 1 Supply Pin 500 _pi*D^2\" begins with the keyword INLE, which opens no "
        "section in input format 1 (only in 3): the lines after it up to the next keyword line would be dropped"},
       false, {"case", "0", "1", "0"}},
      {"a keyword-text node named Node7", {{"case.inp", Replaced(f1, "Plenum 1 0 0", "Node7 1 0 0")}}, kStatusBadInput,
       {"Mesh: line 12 (NODE): \"Node7 1 0 0\" begins with the keyword NODE, but its first word NODE7 holds a digit"},
       false, {"case", "0", "1", "0"}},
      {"a converter inlet named Inlet",
       {{"case.inp", Replaced(Fixture("kw_loss_f3.inp"), "in supply 200000", "Inlet supply 200000")}}, kStatusBadInput,
       {"Mesh: line 8 (INLE): \"Inlet supply 200000 300 0.01\" begins with the keyword INLE, but reads as a data line "
        "of the INLE section"},
       false, {"case", "0", "3", "0"}},
      {"a keyword-text component named Parallel", {{"case.inp", Replaced(f1, "ExitOrifice 13", "Parallel 13")}},
       kStatusBadInput, {"Mesh: line 16 (ELEM): \"Parallel 13 Plenum Exit _pi*(D/2)^2 0.6\" begins with the keyword "
                         "PARA, but reads as a data line of the ELEM section"},
       false, {"case", "0", "1", "0"}},

      // Keyword text: a remark that begins with a keyword opens that section; the lines it would
      // take are refused with it, where the run converged on the rest before.
      {"a remark that opens PARA among the elements",
       {{"case.inp", Replaced(f1, "ExitOrifice 13", "Parameters of the exit\nExitOrifice 13")}}, kStatusBadInput,
       {"Mesh: line 17 (PARA, opened by line 16 \"Parameters of the exit\"): \"ExitOrifice 13 Plenum Exit "
        "_pi*(D/2)^2 0.6\" holds 6 fields; a PARA line holds a name and a value. Line 16 opened the PARA section: a "
        "line that begins with a section keyword opens that section, whatever follows the keyword, so a remark among "
        "data lines is written after '# '\n"},
       false, {"case", "0", "1", "0"}, "case", {"Convergent!", "iter:"}},
      {"a remark that opens RELA among the elements",
       {{"case.inp", Replaced(f1, "ExitOrifice 13", "Related: exit hole\nExitOrifice 13")}}, kStatusBadInput,
       {"Mesh: line 17 (RELA, opened by line 16 \"Related: exit hole\"): field 1 \"ExitOrifice\" is not a number. "
        "Line 16 opened the RELA section"},
       false, {"case", "0", "1", "0"}, "case", {"relaxation factor"}},
      {"a remark that opens NODE among the elements",
       {{"case.inp", Replaced(f1, "ExitOrifice 13", "Nodes below\nExitOrifice 13")}}, kStatusBadInput,
       {"Mesh: line 17 (NODE, opened by line 16 \"Nodes below\"): \"ExitOrifice 13 Plenum Exit _pi*(D/2)^2 0.6\" "
        "holds 6 fields; a NODE line holds a name and X, Y, Z. Line 16 opened the NODE section"},
       false, {"case", "0", "1", "0"}, "case", {"cannot be evaluated"}},
      {"a remark that begins with Title among the elements",
       {{"case.inp", Replaced(f1, "ExitOrifice 13", "Title of the exit\nExitOrifice 13")}}, kStatusBadInput,
       {"Mesh: line 17: \"ExitOrifice 13 Plenum Exit _pi*(D/2)^2 0.6\" follows line 16 \"Title of the exit\", a "
        "TITL line after the first section, and no section reads it"},
       false, {"case", "0", "1", "0"}},
      {"a keyword-text parameter used above its PARA line",
       {{"case.inp", Replaced(f1, "Pin 300000\n", "") + "PARA\nPin 300000\n"}}, kStatusBadInput,
       {"Mesh: component Feed: value 1 \"Pin\" cannot be evaluated: the name Pin is not a parameter defined above line "
        "13: a parameter is known only after its PARA line\n"},
       false, {"case", "0", "1", "0"}, "case", {"Unexpected token"}},

      // JSON: a NUL written as the escape \u0000 would cut the string it stands in.
      {"a NUL escape in a JSON case value",
       {{"case.inp", Replaced(json, R"(["A", "Cd"])", R"(["A", "Cd\u0000*0"])")}, {"case.mtl", air}}, kStatusBadInput,
       {"Mesh: case.inp holds the escape \\u0000 (a NUL) in a string at line 17, column 97: a JSON string must not "
        "hold a NUL, which would end its text there\n"}},
      {"a NUL escape in a material value",
       {{"case.inp", json}, {"case.mtl", Replaced(air, R"("Gam": "1.4")", R"("Gam": "1.4\u0000junk")")}},
       kStatusBadInput, {"Mesh: case.mtl holds the escape \\u0000 (a NUL) in a string at line 3, column "}},
      {"a NUL escape in a restart value",
       {{"case.inp", restartOn}, {"case.mtl", air}, {"case.rst", Replaced(restart, R"("nan")", R"("1\u0000")")}},
       kStatusBadInput, {"Restart: case.rst holds the escape \\u0000 (a NUL) in a string at line 1, column "}},

      // A flow that no element decides: the link relates only the pressures of the inlet's and the
      // outlet's nodes (the run stopped in its first iteration at a state that is not finite), or
      // of two inlets of one pressure (the run converged on a flow that nothing chose).
      {"a link between an inlet and an outlet",
       {{"case.inp", Replaced(json, R"("Type": "13", "ArmNodes": ["In", "Out"])", R"("Type": "19", "ArmNodes": ["In", "Out"])")},
        {"case.mtl", air}},
       kStatusBadInput,
       {"Mesh: no element decides the flow between node In, held by component Inlet (type 1), and node Out, held by "
        "component Outlet (type 2): every element on the path In - Hole (type 19) - Out relates only the pressures of "
        "its two nodes (types 15 to 19, 141 to 145, 151 to 154, 156 to 159, 162 to 168, 201), so the flow along it is "
        "left to nothing. Put an element with a flow law on the path (an orifice, a seal, a loss element, a duct) or "
        "hold only one of the two pressures\n"},
       false, {"case", "0", "2", "0"}, "case", {"iter:", "Non-finite state!"}},
      {"a link between two inlets of one pressure beside the orifice",
       {{"case.inp", Replaced(json, R"(    { "Name": "Outlet")",
                              R"(    { "Name": "Link", "Type": "19", "ArmNodes": ["In", "Side"], "Feature": [ { "Value": ["A"] } ] },
    { "Name": "Feed", "Type": "1", "ArmNodes": ["Side"], "Feature": [ { "Value": ["500000", "300", "0.01"] } ] },
    { "Name": "Outlet")")},
        {"case.mtl", air}},
       kStatusBadInput,
       {"Mesh: no element decides the flow between node In, held by component Inlet (type 1), and node Side, held by "
        "component Feed (type 1): every element on the path In - Link (type 19) - Side relates"},
       false, {"case", "0", "2", "0"}, "case", {"Convergent!"}},
  };
  // Each row gets its own folder, so outputs or leftovers from one row cannot satisfy the checks
  // of another.
  for (const BadRun& b : runs) {
    // Attaches the row's label to every failure reported in this pass, including the expectations
    // inside helper calls.
    SCOPED_TRACE(b.item);
    const std::string dir = MakeTempDir();
    for (const auto& file : b.files) {
      // A name in a folder makes that folder, in place of a file of its name.
      std::filesystem::create_directories(std::filesystem::path(dir + "/" + file.first).parent_path());
      // Files are written before any is made unreadable, so a row can list a file in both maps and
      // the permission case still has its text.
      WriteFile(dir + "/" + file.first, file.second);
    }
    // A FIFO that the program waited on would hold the test: the run is given a time limit.
    std::string env = b.unreadable.empty() ? "" : "timeout 60";
    // Becomes true when some listed file could not be made unreadable, which decides whether the
    // row is skipped.
    bool readable = false;
    for (const auto& [name, kind] : b.unreadable) {
      // The text the unreadable file should hold, taken from files; FIFO and folder rows usually
      // give none, and "" is passed then.
      const auto text = b.files.find(name);
      // Permission bits do not stop a root process, so the program is run as another user when a
      // prefix for one exists. The case folder is opened to everyone so that this user can reach
      // the other files in it.
      if (kind == UnreadableKind::NoPermission && !UnprivilegedPrefix().empty()) {
        // Appended after "timeout 60", so the time limit wraps the command that switches user.
        env += " " + UnprivilegedPrefix();
        OpenToEveryone(dir);
      }
      // MakeUnreadable reports success, and its result is negated here. Because of ||, once one
      // file is found readable, MakeUnreadable is not called for the later files of the row.
      readable = readable || !MakeUnreadable(dir + "/" + name, kind, env, text == b.files.end() ? "" : text->second);
    }
    // With no way to deny a read, a permission row would test nothing. The row is reported and
    // left out, and the loop goes on with the rest instead of failing.
    if (readable) {
      std::printf("skipped: %s: a file stays readable to the program (run by root, with no other user to run as)\n",
                  b.item);
      continue;
    }
    // Runs the program in the row's folder with its arguments and the prefix built above, and
    // collects the exit status and both streams.
    const ProgramRun run = RunProgram(dir, b.args, env);
    // Both streams follow a wrong status, so the cause of an unexpected ending shows in the
    // failure message.
    EXPECT_EQ(run.status, b.status) << b.item << "\n" << run.out << run.err;
    // Standard output then standard error, so a word may come from either stream; a word that
    // spans the seam between them would not be found.
    const std::string console = run.out + run.err;
    for (const std::string& word : b.words) EXPECT_NE(console.find(word), std::string::npos) << word << "\n" << console;
    for (const std::string& word : b.absent) EXPECT_EQ(console.find(word), std::string::npos) << word << "\n" << console;
    // Only standard output is searched here. The negative-pressure rows end with
    // kStatusNonPhysicalState even though their iteration passed the convergence test, and this
    // check confirms they never claim convergence.
    if (b.status != 0) {
      EXPECT_EQ(run.out.find("Convergent!"), std::string::npos);
    }
    // The results file, the restart file and the history file of the case.
    for (const char* ext : {".out", ".rst", ".txy"}) {
      const std::string file = b.caseName + ext;
      const auto given = b.files.find(file);
      // A file the row wrote and the program should not touch, such as case.rst on a refused
      // restart, must hold exactly its given text. When outputs is true, a given file falls
      // through to the last branch and only has to exist: case.txy still stands as a folder.
      if (given != b.files.end() && !b.outputs) EXPECT_EQ(ReadFile(dir + "/" + file), given->second) << ext;
      else if (b.unreadable.count(file) && !b.outputs) EXPECT_TRUE(PathExists(dir + "/" + file)) << ext;
      else EXPECT_EQ(PathExists(dir + "/" + file), b.outputs) << ext;
    }
  }
}

}  // namespace
