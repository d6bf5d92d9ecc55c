// What README.md tells a user holds for the built program: its first case is the example file
// and converges, its commands for the history file, the choked arms and what still moves give
// what they promise, the cases it says run without a word do so, a hole chokes at the node ratios
// it quotes, an orifice closed by a zero coefficient ends as it says, its lists of type codes are
// the table's, the usage text and the keyword-text iteration limit are as it says, it gives the
// command that writes the element reference, and every message it quotes is one the program
// prints.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ResultsReader.h"
#include "TestSupport.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

const std::string kRoot = std::string(QUELM_DOCS_DIR) + "/..";

std::string Readme() { return ReadFile(kRoot + "/README.md"); }

// The text of README section `heading` (a line "## heading"), up to the next section of its level.
std::string Section(const std::string& readme, const std::string& heading) {
  const std::size_t start = readme.find("\n" + heading + "\n");
  EXPECT_NE(start, std::string::npos) << heading;
  if (start == std::string::npos) return std::string();
  const std::string level = heading.substr(0, heading.find(' ') + 1);
  const std::size_t end = readme.find("\n" + level, start + heading.size() + 1);
  return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The first line of `text` that starts with `prefix`.
std::string LineStartingWith(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line;
  ADD_FAILURE() << "no line starts with " << prefix;
  return std::string();
}

// `text` with every run of blanks and line ends as one blank, so that a phrase is found wherever
// the README breaks its lines.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n';
    if (!blank || (!line.empty() && line.back() != ' ')) line += blank ? ' ' : ch;
  }
  return line;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Runs a shell command line in `dir` and returns its standard output.
std::string Shell(const std::string& dir, const std::string& command) {
  const std::string out = MakeTempDir() + "/out";
  EXPECT_EQ(std::system(("cd '" + dir + "' && " + command + " > '" + out + "'").c_str()), 0) << command;
  return ReadFile(out);
}

// A fresh folder holding example `name` (its .inp and .mtl) as case `caseName`.
std::string ExampleDir(const std::string& name, const std::string& caseName) {
  const std::string dir = MakeTempDir();
  const std::string examples = QUELM_EXAMPLES_DIR;
  WriteFile(dir + "/" + caseName + ".inp", ReadFile(examples + "/" + name + ".inp"));
  WriteFile(dir + "/" + caseName + ".mtl", ReadFile(examples + "/" + name + ".mtl"));
  return dir;
}

// A history file read from its layout: the variable names and the data tokens in file order.
struct History {
  std::vector<std::string> names;
  std::vector<std::string> tokens;
  int points = 0;
  const std::string& Value(int point, std::size_t variable) const { return tokens[point * names.size() + variable]; }
};

History ReadHistory(const std::string& text) {
  History h;
  const std::regex quoted("\"([^\"]*)\"");
  const std::size_t variables = text.find("VARIABLES"), zone = text.find("\nZONE");
  const std::string list = text.substr(variables, zone - variables);
  for (auto m = std::sregex_iterator(list.begin(), list.end(), quoted); m != std::sregex_iterator(); ++m)
    h.names.push_back((*m)[1]);
  const std::string zoneLine = LineStartingWith(text.substr(zone + 1), "ZONE");
  h.points = std::stoi(zoneLine.substr(zoneLine.find("I = ") + 4));
  h.tokens = Words(text.substr(text.find('\n', zone + 1)));
  EXPECT_EQ(h.tokens.size(), h.names.size() * static_cast<std::size_t>(h.points));
  return h;
}

TEST(Readme, TheFirstCaseIsTheSealAndDuctExampleAndItConverges) {
  const std::string section = Section(Readme(), "## Writing a case");
  const std::size_t open = section.find("```json\n");
  ASSERT_NE(open, std::string::npos);
  const std::size_t begin = open + 8;
  const std::string shown = section.substr(begin, section.find("```\n", begin) - begin);
  EXPECT_EQ(shown, ReadFile(std::string(QUELM_EXAMPLES_DIR) + "/seal_and_duct.inp"));

  const std::string dir = ExampleDir("seal_and_duct", "seal_and_duct");
  const ProgramRun run = RunProgram(dir, {"seal_and_duct", "0", "2", "0"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// The README's join command on a history of 33 components and 28 nodes, whose records span
// seven lines: one row per data point, each with every variable, the values in file order, and
// the columns where the README says they are.
TEST(Readme, TheHistoryJoinCommandGivesOneRowOfEveryVariablePerIteration) {
  const std::string command = LineStartingWith(Section(Readme(), "### History file `<case>.txy`"), "awk '");
  const std::string dir = ExampleDir("secondary_air_system", "case");
  ASSERT_EQ(RunProgram(dir, {"case", "0", "2", "0"}).status, 0);
  const std::string history = ReadFile(dir + "/case.txy");
  const ResultsFile results = ParseResults(ReadFile(dir + "/case.out"));
  const std::size_t components = results.componentOrder.size(), nodes = results.nodes.size();
  ASSERT_EQ(components, 33u);
  ASSERT_EQ(nodes, 28u);

  const History h = ReadHistory(history);
  const std::vector<std::string>& names = h.names;
  const std::vector<std::string>& tokens = h.tokens;
  const int points = h.points;
  ASSERT_EQ(names.size(), 1 + 3 * components + nodes);
  ASSERT_GT(points, 10);
  ASSERT_EQ(tokens.size(), names.size() * static_cast<std::size_t>(points));

  const std::string joined = Shell(dir, command);
  std::istringstream rows(joined);
  std::size_t next = 0;
  int row = 0;
  for (std::string line; std::getline(rows, line);) {
    ++row;
    const std::vector<std::string> values = Words(line);
    ASSERT_EQ(values.size(), names.size()) << "row " << row;
    EXPECT_EQ(values[0], std::to_string(row));
    for (const std::string& v : values) EXPECT_EQ(v, tokens[next++]);
  }
  EXPECT_EQ(row, points);

  // Component i's values in columns 3i-1 to 3i+1, node j's pressure in column 1 + 3C + j.
  EXPECT_EQ(names[0], "Iter");
  for (std::size_t i = 1; i <= components; ++i) {
    EXPECT_EQ(names[3 * i - 2], "CompMF-" + results.componentOrder[i - 1]);
    EXPECT_EQ(names[3 * i], "CompPre-" + results.componentOrder[i - 1]);
  }
  for (std::size_t j = 1; j <= nodes; ++j) {
    const std::string& name = names[3 * components + j];
    ASSERT_EQ(name.rfind("NodeP-", 0), 0u) << name;
    EXPECT_EQ(results.nodes.count(name.substr(6)), 1u) << name;
  }
}

// The orifice network chokes its exit and vent orifices, and no other arm: the README's commands
// list exactly their second arms, from the JSON-like results and from the table.
TEST(Readme, TheChokedArmCommandsListTheChokedArmsOfBothLayouts) {
  const std::string section = Section(Readme(), "### Choked elements");
  const std::string jsonCommand = LineStartingWith(section, "awk -F");
  const std::string tableCommand = LineStartingWith(section, "awk 'NR>2");
  struct Layout {
    const char* format;
    const std::string& command;
    const char* expected;
  };
  for (const Layout& layout : {Layout{"2", jsonCommand, "ExitOrifice MA2\nVentOrifice MA2\n"},
                               Layout{"1", tableCommand, "ExitOrifice arm 2\nVentOrifice arm 2\n"}}) {
    SCOPED_TRACE(layout.format);
    const std::string dir = ExampleDir("orifice_network", "case");
    std::string text = ReadFile(dir + "/case.inp");
    text.replace(text.find("\"User\""), 0, std::string("\"OutputFormat\": \"") + layout.format + "\", ");
    WriteFile(dir + "/case.inp", text);
    ASSERT_EQ(RunProgram(dir, {"case", "0", "2", "0"}).status, 0);
    EXPECT_EQ(Shell(dir, layout.command), layout.expected);
  }
}

// The README's command for what still moves, on the seal-and-duct case whose outlet RimExit has
// no area, stopped after 60 iterations: its first lines are those the README quotes, naming the
// outlet, and each line holds a variable's last three values in the history and its last change
// relative to the larger of its last two values, the largest first.
TEST(Readme, TheCommandForWhatMovesNamesTheOutletWithoutAnArea) {
  const std::string section = Section(Readme(), "## Convergence");
  std::string command = LineStartingWith(section, "  awk '/^ZONE/");
  command = command.substr(command.find("awk"));
  const std::string dir = ExampleDir("seal_and_duct", "case");
  std::string text = Replaced(ReadFile(dir + "/case.inp"), R"(["450000", "700", "0.01"])", R"(["450000", "700"])");
  WriteFile(dir + "/case.inp", Replaced(text, R"("MaxIter": "300")", R"("MaxIter": "60")"));
  const ProgramRun run = RunProgram(dir, {"case", "0", "2", "0"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("Component RimExit Choked\n"), std::string::npos);

  const History h = ReadHistory(ReadFile(dir + "/case.txy"));
  ASSERT_GE(h.points, 3);
  std::vector<std::vector<std::string>> lines;
  std::istringstream out(Shell(dir, command));
  for (std::string line; std::getline(out, line);) lines.push_back(Words(line));
  ASSERT_EQ(lines.size(), 10u);
  double previous = 1e300;
  for (const std::vector<std::string>& words : lines) {
    ASSERT_EQ(words.size(), 5u);
    std::size_t j = 0;
    while (j < h.names.size() && h.names[j] != words[0]) ++j;
    ASSERT_LT(j, h.names.size()) << words[0];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(words[1 + k], h.Value(h.points - 3 + k, j)) << words[0];
    const double b = std::stod(words[2]), c = std::stod(words[3]), change = std::stod(words[4]);
    const double larger = std::max(std::fabs(b), std::fabs(c));
    // Printed with three digits.
    EXPECT_NEAR(change, std::fabs(c - b) / (larger > 0.0 ? larger : 1.0), 5e-3 * change + 1e-12) << words[0];
    EXPECT_LE(change, previous);
    previous = change;
  }
  const std::regex quoted("`(Comp\\w+-RimExit [^`]+)`");
  int found = 0;
  for (auto m = std::sregex_iterator(section.begin(), section.end(), quoted); m != std::sregex_iterator(); ++m, ++found) {
    const std::vector<std::string> words = Words((*m)[1]);
    EXPECT_TRUE(words == lines[0] || words == lines[1]) << (*m)[1];
  }
  EXPECT_EQ(found, 2);
}

// A hole of Cd 0.7 from 8 bar: into 4.8 bar it carries its choked flow K*·Cd·A·p0/sqrt(T0) with
// Mach 1 at its exit arm, into 5.8 bar (a ratio above Cd, far above 0.528) still the choked flow
// at MA2 = 0.81, and into 7 bar less than that.
TEST(Readme, AHoleChokesAtTheNodeRatiosTheReadmeQuotes) {
  const std::string cases = QUELM_TEST_CASES_DIR;
  const double Kstar = std::sqrt(1.4 / 287.0 * std::pow(2.0 / 2.4, 2.4 / 0.4));
  const double choked = Kstar * 0.7 * 1e-4 * 800000.0 / std::sqrt(300.0);
  struct Row {
    const char* outlet;
    bool choked;
    double ma2;  // 0: not checked
  };
  for (const Row& row : {Row{"480000", true, 1.0}, Row{"580000", true, 0.81}, Row{"700000", false, 0.0}}) {
    SCOPED_TRACE(row.outlet);
    std::string json = Replaced(ReadFile(cases + "/choked_orifice.inp"), R"("Value": "0.8")", R"("Value": "0.7")");
    json = Replaced(json, R"(["500000", "300", "0.01"])", R"(["800000", "300", "0.01"])");
    json = Replaced(json, R"(["100000", "300", "0.01"])", std::string("[\"") + row.outlet + R"(", "300", "0.01"])");
    json = Replaced(json, R"("RelaxFactor": ["1", "1", "1"])", R"("RelaxFactor": ["0.5", "0.5", "0.5"])");
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/case.inp", json);
    WriteFile(dir + "/case.mtl", ReadFile(cases + "/air.mtl"));
    const ProgramRun run = RunProgram(dir, {"case", "0", "2", "0"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const ResultsFile results = ParseResults(ReadFile(dir + "/case.out"));
    const auto& hole = results.components.at("Hole");
    if (row.choked) {
      EXPECT_NEAR(hole.at("M2"), choked, 1e-5 * choked);
    } else {
      EXPECT_LT(hole.at("M2"), 0.99 * choked);
    }
    if (row.ma2 > 0.0) {
      EXPECT_NEAR(hole.at("MA2"), row.ma2, 0.005);
    }
    EXPECT_GT(hole.at("TP2") / hole.at("TP1"), 0.59);
  }
}

// What "Writing a case" says runs without a word: a node joined to nothing prints its mass-flow
// error in every iteration and ends at 0 Pa while the run converges; a member the reader does not
// know, and Restart inside ConvergenceData, are not read (a restart file that would be refused is
// left alone), while Restart in SimulationData reads it; an inlet below the network passes gas out
// at its own total pressure and the node's temperature.
TEST(Readme, TheCasesItSaysRunWithoutAWordDoSo) {
  const std::string cases = QUELM_TEST_CASES_DIR;
  const std::string json = ReadFile(cases + "/choked_orifice.inp"), air = ReadFile(cases + "/air.mtl");
  const std::string badRestart = "{\"Components\":[],\"Nodes\":[{\"Name\":\"In\",\"TP\":\"5e5\",\"TT\":\"0\"}]}";
  auto run = [&](const std::string& text, bool restartFile) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/case.inp", text);
    WriteFile(dir + "/case.mtl", air);
    if (restartFile) WriteFile(dir + "/case.rst", badRestart);
    ProgramRun r = RunProgram(dir, {"case", "0", "2", "0"});
    return std::make_pair(r, r.status == 0 ? ParseResults(ReadFile(dir + "/case.out")) : ResultsFile());
  };
  const auto base = run(json, false);
  ASSERT_EQ(base.first.status, 0);

  const auto spare = run(Replaced(json, R"("Node": [])", R"("Node": [{"Name":"Spare","X":"0","Y":"0","Z":"0"}])"), false);
  ASSERT_EQ(spare.first.status, 0) << spare.first.out;
  std::size_t iterations = 0, errors = 0;
  for (std::size_t at = 0; (at = spare.first.out.find("iter:", at)) != std::string::npos; ++at) ++iterations;
  for (std::size_t at = 0; (at = spare.first.out.find("Node Spare Mass Flow Error\n", at)) != std::string::npos; ++at)
    ++errors;
  EXPECT_GT(iterations, 0u);
  EXPECT_EQ(errors, iterations);
  EXPECT_EQ(spare.second.nodes.at("Spare").at("TP"), 0.0);

  const auto foo = run(Replaced(json, R"("User": "tests",)", R"("User": "tests", "Foo": "1",)"), false);
  EXPECT_EQ(foo.first.status, 0);
  EXPECT_EQ(foo.second.components, base.second.components);

  const auto misplaced = run(Replaced(json, R"("MaxIter": "200",)", R"("MaxIter": "200", "Restart": "1",)"), true);
  EXPECT_EQ(misplaced.first.status, 0) << misplaced.first.err;
  EXPECT_EQ(misplaced.second.components, base.second.components);
  const auto placed = run(Replaced(json, R"("Material": "Air",)", R"("Material": "Air", "Restart": "1",)"), true);
  EXPECT_EQ(placed.first.status, 2);
  EXPECT_EQ(placed.first.err.rfind("Restart: ", 0), 0u) << placed.first.err;

  const auto reverse = run(Replaced(json, R"(["100000", "300", "0.01"])", R"(["900000", "400", "0.01"])"), false);
  ASSERT_EQ(reverse.first.status, 0) << reverse.first.out;
  const auto& inlet = reverse.second.components.at("Inlet");
  EXPECT_LT(inlet.at("M1"), 0.0);
  EXPECT_EQ(inlet.at("TP1"), 500000.0);
  EXPECT_EQ(inlet.at("TT1"), 400.0);
  EXPECT_EQ(reverse.second.nodes.at("In").at("TP"), 500000.0);
}

// A discharge coefficient of 0 (a parameter defined as "_pi") closes an orifice: the feed holes of
// the seal-and-duct case so closed let next to no gas through and the run converges; an orifice so
// closed alone between an inlet and an outlet stops the run at a state that is not finite.
TEST(Readme, AZeroDischargeCoefficientClosesTheOrificeAsItSays) {
  const std::string traps = OneLine(Section(Readme(), "### Numbers and expressions: the traps"));
  EXPECT_NE(traps.find("the run either converges with next to no flow through it (status 0; the feed holes of the "
                       "case above with a discharge coefficient of 0 carry 4e-11 kg/s)"),
            std::string::npos);
  EXPECT_NE(traps.find("as with an orifice alone between an inlet and an outlet, stops at a state that is not finite "
                       "(status 4)"),
            std::string::npos);

  const std::string dir = ExampleDir("seal_and_duct", "case");
  WriteFile(dir + "/case.inp", Replaced(ReadFile(dir + "/case.inp"), R"(["6e-4", "0.8"])", R"(["6e-4", "0"])"));
  const ProgramRun closed = RunProgram(dir, {"case", "0", "2", "0"});
  ASSERT_EQ(closed.status, 0) << closed.out << closed.err;
  const ResultsFile results = ParseResults(ReadFile(dir + "/case.out"));
  const double flow = std::fabs(results.components.at("FeedHoles").at("M2"));
  EXPECT_LT(flow, 1e-9);
  EXPECT_GT(flow, 0.0);

  const std::string cases = QUELM_TEST_CASES_DIR;
  const std::string alone = MakeTempDir();
  WriteFile(alone + "/case.inp",
            Replaced(ReadFile(cases + "/choked_orifice.inp"), R"("Value": "0.8")", R"("Value": "_pi")"));
  WriteFile(alone + "/case.mtl", ReadFile(cases + "/air.mtl"));
  const ProgramRun stopped = RunProgram(alone, {"case", "0", "2", "0"});
  EXPECT_EQ(stopped.status, 4) << stopped.out;
  EXPECT_NE(stopped.out.find("Non-finite state!"), std::string::npos);
}

// The type codes the README lists for the node swirl are those of the table of element kinds; for
// the orifice law it points to the list that docs/elements.md takes from the table.
TEST(Readme, ItsListsOfTypeCodesAreThoseOfTheTable) {
  const std::string readme = Readme();
  const std::string swirl = OneLine(Section(readme, "### Node swirl"));
  const std::string prescribed =
      TypeCodeList([](const ElementKindRow& k, int) { return k.Swirl == SwirlRule::Prescribed; });
  const std::string unset = TypeCodeList([](const ElementKindRow& k, int) { return k.Swirl == SwirlRule::Unset; });
  const std::string dropped =
      TypeCodeList([](const ElementKindRow& k, int) { return k.Swirl == SwirlRule::NotCarried; });
  EXPECT_NE(swirl.find("through a boundary of types " + prescribed + " has the boundary's fourth value F3"),
            std::string::npos)
      << prescribed;
  EXPECT_NE(swirl.find("gas that enters through type " + unset + " has swirl 0"), std::string::npos) << unset;
  EXPECT_NE(swirl.find("except type " + dropped + ", through which the gas leaves with the swirl 0"),
            std::string::npos)
      << dropped;
  const std::string orificeLaw = TypeCodeList([](const ElementKindRow& k, int) { return k.UsesOrificeLaw; });
  EXPECT_NE(OneLine(Section(readme, "### Choked elements"))
                .find("An orifice-law element (the codes docs/elements.md lists under \"The orifice law\")"),
            std::string::npos);
  EXPECT_NE(OneLine(ReadFile(std::string(QUELM_DOCS_DIR) + "/elements.md")).find("- The orifice law (" + orificeLaw + ","),
            std::string::npos)
      << orificeLaw;
  const std::string pressureOnly =
      TypeCodeList([](const ElementKindRow&, int code) { return kPressureOnlyElements.Has(code); });
  EXPECT_NE(OneLine(Section(readme, "### Refusals"))
                .find("relates only the pressures of its two nodes (types " + pressureOnly + ")"),
            std::string::npos)
      << pressureOnly;
}

// The usage line the README quotes is printed after a wrong number of arguments, without the
// fourth argument on its format line, and a case of input format 1, which that text does not
// name, runs.
TEST(Readme, TheUsageTextIsAsItSaysAndInputFormatOneRuns) {
  const std::string running = OneLine(Section(Readme(), "## Running a case"));
  const std::regex quoted("That text names input formats 2 and 3 only \\(`([^`]+)`\\)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(running, m, quoted));
  const ProgramRun usage = RunProgram(MakeTempDir(), {});
  EXPECT_EQ(usage.status, 255);
  EXPECT_NE(usage.out.find(std::string(m[1]) + "\n"), std::string::npos) << usage.out;
  EXPECT_NE(usage.out.find("Right Format:ExeName CaseName ConvertOption InputFormat \n"), std::string::npos)
      << usage.out;

  const std::string dir = MakeTempDir();
  WriteFile(dir + "/case.inp", ReadFile(std::string(QUELM_TEST_CASES_DIR) + "/kw_orifice_f1.inp"));
  const ProgramRun run = RunProgram(dir, {"case", "0", "1", "0"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// "Keyword-text cases" shows examples/seal_and_duct_keyword.inp as it is, and it converges; moved
// below the components that use them, its parameters are refused by name; a restart file beside
// it, one that would be refused if it were read, is not read; its results are the JSON-like layout;
// and what the README says input format 1 cannot set keeps the values it states: the start field,
// the rotational speeds, swirl, restart, simplified input and the compressible simulation type.
TEST(Readme, ItsKeywordTextExampleIsTheFileAndFormatOneSetsNothingElse) {
  const std::string readme = Readme();
  const std::string section = Section(readme, "## Keyword-text cases");
  const std::size_t open = section.find("```text\n");
  ASSERT_NE(open, std::string::npos);
  const std::size_t begin = open + 8;
  const std::string shown = section.substr(begin, section.find("```\n", begin) - begin);
  const std::string example = ReadFile(std::string(QUELM_EXAMPLES_DIR) + "/seal_and_duct_keyword.inp");
  EXPECT_EQ(shown, example);

  const auto run = [](const std::string& text, bool badRestart) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/case.inp", text);
    if (badRestart) WriteFile(dir + "/case.rst", "{\"Components\":[],\"Nodes\":[{\"Name\":\"Cavity\",\"TP\":\"nan\"}]}");
    ProgramRun r = RunProgram(dir, {"case", "0", "1", "0"});
    return std::make_pair(r, r.status == 0 ? ReadFile(dir + "/case.out") : std::string());
  };
  const auto [converged, results] = run(example, true);
  EXPECT_EQ(converged.status, 0) << converged.out << converged.err;
  EXPECT_EQ(results.rfind("{\n\"Nodes\":{", 0), 0u) << "not the JSON-like layout";

  // The PARA section moved to the end of the file.
  const std::size_t para = example.find("PARA\n"), nodes = example.find("# Nodes");
  ASSERT_NE(para, std::string::npos);
  ASSERT_NE(nodes, std::string::npos);
  const std::string parameters = example.substr(para, nodes - para);
  const auto refused = run(Replaced(example, parameters, "") + parameters, false).first;
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("Psupply"), std::string::npos) << refused.err;
  EXPECT_NE(OneLine(section).find("A parameter is therefore known only on the lines below its PARA line"),
            std::string::npos);

  const std::string cannot = OneLine(section.substr(section.find("What input format 1 cannot set")));
  for (const char* stated : {"at the mass flow 1e-5 kg/s and every node and arm at 273.15 K",
                             "all three are 0 rpm", "a format-1 case is compressible"})
    EXPECT_NE(cannot.find(stated), std::string::npos) << stated;
  ResetCaseState();
  const ReadOutcome read = ReadCaseFile(std::string(QUELM_EXAMPLES_DIR) + "/seal_and_duct_keyword.inp", 1);
  ASSERT_FALSE(read.failed) << read.message;
  EXPECT_EQ(Case.InitialMF, 1e-5);
  EXPECT_EQ(Case.InitialT, 273.15);
  EXPECT_EQ(Settings.RotationalSpeed, (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_EQ(Case.SimulationType, 1);
  EXPECT_FALSE(Case.SolveSwirl);
  EXPECT_FALSE(Case.Restart);
  EXPECT_FALSE(Case.SimplifiedInput);
  EXPECT_EQ(Case.OutputFormat, 2);
  ResetCaseState();
}

// The restart file's command lists every arm's total and static pressure and every node's total
// pressure with six decimals, the values of the file, which round to the six digits of the
// results file.
TEST(Readme, TheRestartPressureCommandListsThePressuresInFull) {
  const std::string command = LineStartingWith(Section(Readme(), "### Restart file `<case>.rst`"), "awk -F");
  const std::string dir = ExampleDir("seal_and_duct", "case");
  ASSERT_EQ(RunProgram(dir, {"case", "0", "2", "0"}).status, 0);
  const ResultsFile results = ParseResults(ReadFile(dir + "/case.out"));
  std::map<std::string, std::string> listed;  // "Cavity TP", "RimSeal arm 2 SP": the value's text
  std::istringstream out(Shell(dir, command));
  for (std::string line; std::getline(out, line);) {
    const std::size_t value = line.rfind(' ');
    listed[line.substr(0, value)] = line.substr(value + 1);
  }
  std::size_t arms = 0;
  for (const auto& [name, values] : results.components) arms += values.count("M2") ? 2 : 1;
  EXPECT_EQ(listed.size(), 2 * arms + results.nodes.size());
  for (const auto& [node, values] : results.nodes) {
    SCOPED_TRACE(node);
    const std::string& text = listed.at(node + " TP");
    EXPECT_EQ(text.size() - text.find('.'), 7u) << text;  // six decimals
    char rounded[32];
    std::snprintf(rounded, sizeof(rounded), "%g", std::stod(text));
    EXPECT_EQ(std::stod(rounded), values.at("TP"));
  }
  const std::string& seal = listed.at("RimSeal arm 2 SP");
  EXPECT_NEAR(std::stod(seal), results.components.at("RimSeal").at("SP2"), 0.5);
}

// The hand check of the vane's impingement insert: its heat Q = |m|·Cp·ΔT over the cooled area puts
// the wall's faces where the README says, and the cooled face found through the wall from the hot
// gas is the one found from the air through the jet's film, h = Nu·k/d of the correlation.
TEST(Readme, TheWallTemperaturesOfTheImpingementInsertAreAsItWorksThemOut) {
  const std::string section = OneLine(Section(Readme(), "### Heated elements and wall temperatures"));
  for (const char* quoted : {"|m| = 0.403971 kg/s", "818.055 − 750 = 68.055 K", "= 27 616 W",
                             "Tg − q/(ho·ψ) = 1700 − 575.3 = 1124.7 K", "1124.7 − 103.6 = 1021.1 K",
                             "mean air temperature 784.0 K", "h = 5823 W/(m² K)"})
    EXPECT_NE(section.find(quoted), std::string::npos) << quoted;

  const std::string dir = ExampleDir("secondary_air_system", "case");
  ASSERT_EQ(RunProgram(dir, {"case", "0", "2", "0"}).status, 0);
  const ResultsFile results = ParseResults(ReadFile(dir + "/case.out"));
  const auto& insert = results.components.at("VaneImpingementInsert");
  const double m = -insert.at("M1"), T1 = insert.at("TT1"), T2 = insert.at("TT2");
  EXPECT_EQ(m, 0.403971);
  EXPECT_EQ(T2, 818.055);
  // The insert's values: A, d, L2, L3, L4, Aw, ..., ho, Tg, t, ψ, kw; the gas's Cp, Vis, Codc.
  const double A = 4e-4, d = 0.001, L2 = 0.002, L3 = 0.004, L4 = 0.004, Aw = 0.02;
  const double ho = 2000.0, Tg = 1700.0, t = 0.0015, psi = 1.2, kw = 20.0;
  const double Cp = 1004.5, vis = 1.81e-5, k = 0.0257;
  const double Q = m * Cp * (T2 - T1), q = Q / Aw;
  EXPECT_NEAR(Q, 27616.0, 1.0);
  const double hot = Tg - q / (ho * psi), cooled = hot - q * t / kw;
  EXPECT_NEAR(hot, 1124.7, 0.05);
  EXPECT_NEAR(cooled, 1021.1, 0.05);
  const double Re = m * d / (A * vis);
  const double Nu = 0.63 * std::pow(Re, 0.7) * std::sqrt(d / L3) * std::pow(d / L4, 0.6) *
                    std::exp(-1.27 * std::sqrt(d / L3) * (L2 / d) * std::pow(d / L4, 1.2));
  const double h = Nu * k / d;
  EXPECT_NEAR(h, 5823.0, 1.0);
  // Printed to six digits, the temperatures leave the two routes 0.1 K apart at most.
  EXPECT_NEAR((T1 + T2) / 2.0 + q / h, cooled, 0.1);
}

// A keyword-text case of either layout leaves the iteration limit at the value the README states.
TEST(Readme, KeywordTextCasesRunUpToTheIterationLimitItStates) {
  const std::string section = OneLine(Section(Readme(), "## Keyword-text cases"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(section, m, std::regex("runs up to ([0-9][0-9 ]*[0-9]) iterations")));
  std::string digits;
  for (char ch : std::string(m[1]))
    if (ch != ' ') digits += ch;
  const std::string cases = QUELM_TEST_CASES_DIR;
  for (const auto& [file, format] : {std::make_pair("kw_orifice_f1.inp", 1), std::make_pair("kw_loss_f3.inp", 3)}) {
    SCOPED_TRACE(file);
    ResetCaseState();
    const ReadOutcome read = ReadCaseFile(cases + "/" + file, format);
    ASSERT_FALSE(read.failed) << read.message;
    EXPECT_EQ(Settings.MaxIter, std::stoi(digits));
  }
  ResetCaseState();
}

// The command that writes docs/elements.md again stands in the README where it says so, and in
// the header of the file.
TEST(Readme, ItGivesTheCommandThatWritesTheElementReference) {
  const std::string command = std::string("`") + kElementReferenceCommand + "`";
  EXPECT_NE(OneLine(Section(Readme(), "### Element types")).find(command), std::string::npos);
  EXPECT_NE(OneLine(Section(Readme(), "## Adding an element kind")).find(command), std::string::npos);
  EXPECT_NE(ReadFile(std::string(QUELM_DOCS_DIR) + "/elements.md").find(kElementReferenceCommand), std::string::npos);
}

// The messages the README's tables quote: every first cell made of code spans, each span one
// message with <placeholders>.
std::vector<std::string> QuotedMessages() {
  const std::string section = Section(Readme(), "## Messages");
  std::vector<std::string> messages;
  const std::regex firstCell(R"(^\| (`[^|]*`) \|)"), span("`([^`]+)`");
  std::istringstream in(section);
  for (std::string line; std::getline(in, line);) {
    std::smatch cell;
    if (!std::regex_search(line, cell, firstCell)) continue;
    const std::string spans = cell[1];
    for (auto m = std::sregex_iterator(spans.begin(), spans.end(), span); m != std::sregex_iterator(); ++m)
      messages.push_back((*m)[1]);
  }
  return messages;
}

// A message as a pattern: its text literally, each <placeholder> any text within the line.
std::regex MessagePattern(const std::string& message) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::string pattern;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find('<', at);
    const std::size_t close = open == std::string::npos ? open : message.find('>', open);
    const std::string literal = message.substr(at, close == std::string::npos ? std::string::npos : open - at);
    pattern += std::regex_replace(literal, special, R"(\$&)");
    if (close == std::string::npos) break;
    pattern += "[^\n]+";
    at = close + 1;
  }
  return std::regex(pattern);
}

// Texts of the sources (case/, models/, solver/, platform/) in which a message must stand.
std::string Sources() {
  std::string all;
  for (const char* folder : {"case", "models", "solver", "platform"})
    for (const auto& entry : std::filesystem::directory_iterator(kRoot + "/" + folder))
      all += ReadFile(entry.path().string());
  return all;
}

// Each literal part of `message` stands in the sources.
bool InSources(const std::string& message, const std::string& sources) {
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find('<', at);
    const std::string literal = message.substr(at, open == std::string::npos ? std::string::npos : open - at);
    if (!literal.empty() && sources.find(literal) == std::string::npos) return false;
    if (open == std::string::npos) break;
    const std::size_t close = message.find('>', open);
    if (close == std::string::npos) return false;
    at = close + 1;
  }
  return true;
}

struct MessageRun {
  std::map<std::string, std::string> files;  // written into the case folder
  std::vector<std::string> args = {"case", "0", "2", "0"};
  std::string env = "";
};

// Runs that print every message a case can provoke: the choked-orifice fixture (an inlet "Inlet",
// an orifice "Hole" of area A and discharge coefficient Cd, an outlet "Outlet") changed one way
// each, the examples, the extraction fixture, a keyword text and the converter road.
std::vector<MessageRun> MessageRuns() {
  const std::string cases = QUELM_TEST_CASES_DIR, examples = QUELM_EXAMPLES_DIR;
  const std::string json = ReadFile(cases + "/choked_orifice.inp"), air = ReadFile(cases + "/air.mtl");
  const std::string hole = R"("Type": "13", "ArmNodes": ["In", "Out"], "Feature": [ { "Value": ["A", "Cd"])";
  const std::string inlet = R"(["500000", "300", "0.01"])", outlet = R"(["100000", "300", "0.01"])";
  const std::string tolerances = R"(["1e-7", "1e-7", "1e-7"])", relax = R"("RelaxFactor": ["1", "1", "1"])";
  const std::string user = R"("User": "tests",)", material = R"("Material": "Air",)";
  const std::string outletEntry =
      R"({ "Name": "Outlet", "Type": "2", "ArmNodes": ["Out"], "Feature": [ { "Value": ["100000", "300", "0.01"] } ] })";
  const std::string noComponents = json.substr(0, json.find("\"Components\"")) + "\"Components\": { \"Component\": [] }\n}\n";
  std::string manyValues = R"(["A", "Cd")";
  for (int k = 0; k < 70; ++k) manyValues += R"(, "0")";
  manyValues += "]";
  auto changed = [&](const std::string& from, const std::string& to) {
    return MessageRun{{{"case.inp", Replaced(json, from, to)}, {"case.mtl", air}}};
  };
  auto element = [&](const std::string& type, const std::string& values) {
    return changed(hole, "\"Type\": \"" + type + "\", \"ArmNodes\": [\"In\", \"Out\"], \"Feature\": [ { \"Value\": " +
                             values);
  };
  const std::string f1 = ReadFile(cases + "/kw_orifice_f1.inp");
  const std::string restartOn = Replaced(json, material, std::string(material) + " \"Restart\": \"1\",");
  auto restart = [&](const std::string& tt, const std::string& mf) {
    return MessageRun{{{"case.inp", restartOn},
                       {"case.mtl", air},
                       {"case.rst", "{\"Components\":[{\"Name\":\"Hole\",\"Arms\":[{\"ArmID\":\"1\",\"A\":\"1e-4\","
                                    "\"MF\":\"" + mf + "\",\"TP\":\"5e5\",\"TT\":\"" + tt +
                                        "\",\"SP\":\"5e5\",\"ST\":\"300\",\"MA\":\"0\",\"V\":\"0\",\"DEN\":\"5\"}]}],"
                                        "\"Nodes\":[]}"}}};
  };
  auto example = [&](const std::string& name) {
    return MessageRun{
        {{"case.inp", ReadFile(examples + "/" + name + ".inp")}, {"case.mtl", ReadFile(examples + "/" + name + ".mtl")}}};
  };
  const MessageRun orificeNetwork = example("orifice_network");
  std::vector<MessageRun> runs = {
      changed(user, user),
      example("incompressible_loop"),
      MessageRun{{{"case.inp", Replaced(orificeNetwork.files.at("case.inp"), R"(["1e-6", "1e-6", "1e-6"])",
                                        R"(["0.01", "1e-12", "0.01"])")},
                  {"case.mtl", orificeNetwork.files.at("case.mtl")}}},
      changed(material, std::string(material) + R"( "InitialField": {"T": "200"},)"),
      // The temperatures, relaxed slowly, are the last to pass.
      MessageRun{{{"case.inp", Replaced(Replaced(ReadFile(cases + "/impingement.inp"), R"(["1e-6", "1e-6", "1e-6"])",
                                                 R"(["0.01", "0.01", "1e-12"])"),
                                        R"("RelaxFactor": ["0.5", "0.5", "0.5"])", R"("RelaxFactor": ["0.5", "0.5", "0.01"])")},
                  {"case.mtl", ReadFile(cases + "/impingement.mtl")}}},
      changed(tolerances, R"(["1e-7", "1e300", "1e-7"])"),
      changed(R"("MaxIter": "200")", R"("MaxIter": "3")"),
      changed(R"("Value": "1e-4")", R"("Value": "2*1e-4")"),
      changed(R"("Node": [])", R"("Node": [{"Name":"In","X":"0","Y":"0","Z":"0"},{"Name":"In","X":"0","Y":"0","Z":"0"}])"),
      changed(outletEntry, outletEntry + ", " + outletEntry),
      changed(R"("Value": "0.8")", R"("Value": "_pi")"),
      changed(R"({ "Name": "A", "Value": "1e-4" })", R"({ "Name": "A", "Value": "1e-4" }, { "Name": "A", "Value": "1" })"),
      changed(R"(["A", "Cd"])", R"(["A", "0,8"])"),
      changed(R"("Value": "0.8")", R"("Value": "0,8")"),
      changed(R"(["A", "Cd"])", std::string("[\"A\", \"Cd\0\"]", 11)),
      changed(R"("Name": "Hole")", R"("Name": "Ho\"le")"),
      MessageRun{{{"case.inp", ReadFile(cases + "/kw_loss_f3.inp")}}, {"case", "0", "3", "0"}},
      MessageRun{{{"case.inp", ReadFile(cases + "/kw_loss_f3.inp")}},
                 {"case", "0", "3", "0"},
                 std::string("LD_LIBRARY_PATH=") + QUELM_CONVERTER_NOCONVERT_DIR},
      MessageRun{{}, {"case", "0", "1", "0"}},
      MessageRun{{}, {}},
      changed(R"("TurbineData": { "RotationalSpeed": ["0"] },)", ""),
      changed(R"(["In", "Out"])", R"(["In"])"),
      changed(user, R"("User": "tests")"),
      MessageRun{{}},
      MessageRun{{{"case.inp", json}, {"case.mtl/none", ""}}},
      MessageRun{{{"case.inp/none", ""}, {"case.mtl", air}}},
      MessageRun{{{"case.inp", restartOn}, {"case.mtl", air}, {"case.rst/none", ""}}},
      MessageRun{{{"ORV2017.cfg/none", ""}}},
      changed(R"("Material": "Air")", R"("Material": "Steam")"),
      changed("CompressibleSteady", "Compressible"),
      MessageRun{{{"case.inp", json}, {"case.mtl", air}}, {"case", "0", "4", "0"}},
      changed(R"(["A", "Cd"])", R"(["B", "Cd"])"),
      changed(R"("Name": "Cd")", R"("Name": "2x")"),
      changed(tolerances, R"(["1e-7", "1e-7", "1e-7", "1"])"),
      changed(R"("MaxIter": "200")", R"("MaxIter": "1e20")"),
      MessageRun{{{"case.inp", noComponents}, {"case.mtl", air}}},
      MessageRun{{{"case.inp", Replaced(Replaced(json, R"("Type": "1")", R"("Type": "3")"), R"("Type": "2")",
                                        R"("Type": "3")")},
                  {"case.mtl", air}}},
      changed(relax, R"("RelaxFactor": ["1", "1"])"),
      changed(inlet, R"(["500000", "0", "0.01"])"),
      changed(outlet, R"(["-1", "300", "0.01"])"),
      element("99", R"(["A", "Cd"])"),
      changed(inlet, R"(["500000"])"),
      changed(R"(["A", "Cd"])", manyValues),
      MessageRun{{{"case.inp", Replaced(Replaced(json, user, std::string(user) + R"( "SimplifiedInput": "1",)"), hole,
                                        R"("Type": "101", "ArmNodes": ["In", "Out"], "Feature": [ { "Value": ["A", "A"])")},
                  {"case.mtl", air}}},
      changed(R"(["In", "Out"])", R"(["In", "In"])"),
      changed(R"("Name": "Outlet", "Type": "2",)", R"("Name": "Outlet", "Type": "2", "Use": "0",)"),
      element("21", R"(["A", "2"])"),
      changed(R"("Type": "13",)", R"("Type": "13", "MF": "0.1",)"),
      changed(R"("Node": [])", R"("Node": [{"Name":"Out","X":"0","Y":"0","Z":"0","P":"200000"}])"),
      changed(R"("Node": [])", R"("Node": [{"Name":"Spare","X":"0","Y":"0","Z":"0"}])"),
      MessageRun{{{"case.inp", Replaced(f1, "Exhaust 2 Exit Pin/3 300 0.01", "Exhaust 2")}}, {"case", "0", "1", "0"}},
      MessageRun{{{"case.inp", Replaced(f1, "Feed 1 Supply", "Inlet 1 Supply")}}, {"case", "0", "1", "0"}},
      MessageRun{{{"case.inp", ReadFile(cases + "/extraction.inp")}, {"case.mtl", air}}},
      element("122", R"(["A", "0.01", "0.8", "0", "0", "0", "0", "0", "0", "7"])"),
      element("121", R"(["A", "0.01", "0.8", "0", "0", "0", "0", "0", "0", "7"])"),
      MessageRun{{{"case.inp", Replaced(Replaced(json, R"("Name": "Inlet")", R"("Name": "7")"), hole,
                                        R"("Type": "121", "ArmNodes": ["In", "Out"], "Feature": [ { "Value": ["A", "0.01", "0.8", "0", "0", "0", "0", "0", "0", "7"])")},
                  {"case.mtl", air}}},
      // Beside the orifice: between the inlet and the outlet the windage element would leave the flow undecided.
      changed(outletEntry, outletEntry + R"(, { "Name": "Windage", "Type": "168", "ArmNodes": ["Out", "Spare"],
        "Feature": [ { "Value": ["A", "0.01", "0.8", "0", "0", "0", "0", "9"] } ] })"),
      restart("300", "nan"),
      restart("0", "1e-4"),
      MessageRun{{{"case.inp", ReadFile(cases + "/small_jet_cavity.inp")},
                  {"case.mtl", ReadFile(cases + "/rotating_hole.mtl")}}},
      changed(R"(    { "Name": "Outlet")",
              R"(    { "Name": "Link", "Type": "19", "ArmNodes": ["X", "Y"], "Feature": [ { "Value": ["A"] } ] },
    { "Name": "Outlet")"),
      MessageRun{{{"case.inp", ReadFile(cases + "/tiny_labyrinth.inp")}, {"case.mtl", air}}},
      MessageRun{{{"case.inp", Replaced(ReadFile(cases + "/tiny_labyrinth.inp"), R"(["0.7", "0.7", "0.7"])",
                                        R"(["1", "1", "1"])")},
                  {"case.mtl", air}}},
      element("19", R"(["A"])"),
      changed(R"(["A", "Cd"])", R"(["A", "Cd\u0000*0"])"),
      MessageRun{{{"case.inp", json}, {"case.mtl", air + std::string(1, '\0')}}},
      MessageRun{{{"case.inp", Replaced(f1, "ExitOrifice 13", "Parameters of the exit\nExitOrifice 13")}},
                 {"case", "0", "1", "0"}},
      MessageRun{{{"case.inp", Replaced(f1, "ExitOrifice 13", "Title of the exit\nExitOrifice 13")}},
                 {"case", "0", "1", "0"}},
      MessageRun{{{"case.inp", Replaced(f1, "Pin 300000", "Pin 300000 Pa")}}, {"case", "0", "1", "0"}},
      MessageRun{{{"case.inp", Replaced(f1, "0.8 0.5 1 1e-6", "0.8 half 1 1e-6")}}, {"case", "0", "1", "0"}},
      MessageRun{{{"case.inp", Replaced(f1, "Pin 300000\n", "") + "PARA\nPin 300000\n"}}, {"case", "0", "1", "0"}},
  };
  return runs;
}

// Messages no case provokes (a swirl that alone fails the test, a continuity or a specified value
// that alone fails the equations once every unknown and node balance passed, a value that turns
// infinite or negative in a node but in no component, a static temperature at or below 0 K, a
// failing sparse solve, a fault of the program, a case held by another run, which its own test
// provokes): their literal parts must stand in the sources.
const char* const kOnlyInSources[] = {
    "Swirl Residual:<r>",
    "Component <name> Equation 2 Residual:<r>",
    "Component <name> Specified Mass Flow Residual:<r>",
    "Node <name> Specified Pressure Residual:<r>",
    "Node <name>: <quantity> is not finite (<value>)",
    "Component <name> arm <k>: <quantity> is <value> K: an absolute temperature must be above 0 K",
    "Node <name>: <quantity> is <value> Pa: an absolute pressure must be above 0 Pa",
    "ERROR during symbolic factorization: <code>",
    "ERROR during numerical factorization: <code>",
    "ERROR during solution: <code>",
    "Sparse solve failed!",
    "Initial field: the sparse solve failed; the free nodes start at <p> Pa",
    "QUELM: internal error: <what>",
    "Lock: the case file <file> is held by another run of this case in this folder; this run writes nothing",
};

bool OnlyInSources(const std::string& message) {
  for (const char* m : kOnlyInSources)
    if (message == m) return true;
  return false;
}

// The line an output file that cannot be written prints; checked by its own test.
bool IsOutputFailure(const std::string& message) { return message.rfind("Output: ", 0) == 0; }

ProgramRun RunInFolder(const MessageRun& r) {
  const std::string dir = MakeTempDir();
  for (const auto& [name, text] : r.files) {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) WriteFile(dir + "/" + name, text);
    else Shell(dir, "mkdir -p '" + name.substr(0, slash) + "'");
  }
  return RunProgram(dir, r.args, r.env);
}

TEST(ReadmeMessages, EveryQuotedMessageIsPrintedByARunOrStandsInTheSources) {
  const std::vector<std::string> messages = QuotedMessages();
  ASSERT_GT(messages.size(), 60u);
  std::string printed;
  for (const MessageRun& r : MessageRuns()) {
    const ProgramRun run = RunInFolder(r);
    printed += run.out + "\n" + run.err + "\n";
  }
  const std::string sources = Sources();
  for (const std::string& message : messages) {
    if (IsOutputFailure(message)) continue;
    SCOPED_TRACE(message);
    if (OnlyInSources(message)) {
      EXPECT_TRUE(InSources(message, sources)) << "not in the sources";
      continue;
    }
    EXPECT_TRUE(std::regex_search(printed, MessagePattern(message))) << "printed by none of the runs";
  }
  for (const char* m : kOnlyInSources) {
    bool quoted = false;
    for (const std::string& message : messages) quoted = quoted || message == m;
    EXPECT_TRUE(quoted) << m << " is no longer quoted by the README";
  }
}

// An output file whose name is taken by a folder cannot be written: the run that converges there
// ends with status 5 and the quoted message on standard error, leaves the folder as it was and
// still writes the other two files and the timing report.
TEST(ReadmeMessages, AnOutputFileThatCannotBeWrittenPrintsTheQuotedMessage) {
  std::string quoted;
  for (const std::string& message : QuotedMessages())
    if (IsOutputFailure(message)) quoted = message;
  ASSERT_FALSE(quoted.empty());
  const std::string cases = QUELM_TEST_CASES_DIR;
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/case.inp", ReadFile(cases + "/choked_orifice.inp"));
  WriteFile(dir + "/case.mtl", ReadFile(cases + "/air.mtl"));
  std::filesystem::create_directory(dir + "/case.out");
  const ProgramRun run = RunProgram(dir, {"case", "0", "2", "0"});
  EXPECT_EQ(run.status, 5) << run.out << run.err;
  EXPECT_TRUE(std::regex_search(run.err, MessagePattern(quoted))) << run.err;
  EXPECT_NE(run.err.find("case.out"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Convergent!\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Total time consumed:"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/case.out"));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/case.out"));
  for (const char* written : {"/case.rst", "/case.txy"}) EXPECT_FALSE(ReadFile(dir + written).empty()) << written;
}

}  // namespace
