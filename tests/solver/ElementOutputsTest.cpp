// The model outputs FH1 to FH4 of the results table against the element reference: in converged
// runs that together hold every modelled type code, each value the reference gives as 0 is 0, and
// each value it names is written (not 0) in some run of that code. The runs are the fixtures and
// examples as they are and, for the codes they lack, a fixture with one component changed to a
// code of the same family. The values the reference says print inf do so.
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "models/ElementKinds.h"

namespace {

// A case to run: a fixture (or an example) with, optionally, one component given another type
// code and, optionally, other values.
struct OutputRun {
  const char* fixture;
  bool example;
  const char* component;  // empty: the case as it is
  const char* type;
  const char* values;  // the Value list that replaces the component's; empty: its own
};

struct ArmLine {
  std::string name;
  int type = 0;
  std::array<double, 4> fh{};
};

// `text` with the component `name` given the type code `type` and, unless empty, the value list
// `values` (the text between the brackets of its "Value").
std::string Changed(std::string text, const std::string& name, const std::string& type, const std::string& values) {
  const std::size_t entry = text.find("\"Name\": \"" + name + "\", \"Type\"");
  EXPECT_NE(entry, std::string::npos) << name;
  if (entry == std::string::npos) return text;
  const std::size_t code = text.find("\"Type\": \"", entry) + 9;
  text.replace(code, text.find('"', code) - code, type);
  if (*values.c_str()) {
    const std::size_t open = text.find("\"Value\": [", entry) + 10;
    text.replace(open, text.find(']', open) - open, values);
  }
  return text;
}

// The arm lines of a results table (output format 1): after the heading that ends in FH4, each
// line's name, type code and last four cells.
std::vector<ArmLine> TableLines(const std::string& table) {
  std::vector<ArmLine> lines;
  std::istringstream in(table);
  bool elements = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("FH4") != std::string::npos) {
      elements = true;
      continue;
    }
    if (!elements) continue;
    std::istringstream cells(line);
    std::vector<std::string> words;
    for (std::string w; cells >> w;) words.push_back(w);
    if (words.size() < 7) continue;
    ArmLine arm;
    arm.name = words[0];
    arm.type = std::stoi(words[1]);
    for (std::size_t k = 0; k < 4; ++k) arm.fh[k] = std::strtod(words[words.size() - 4 + k].c_str(), nullptr);
    lines.push_back(arm);
  }
  return lines;
}

// Runs `r` with the table layout; the arm lines of its results, and whether it converged.
std::vector<ArmLine> RunTable(const OutputRun& r, int& status) {
  const std::string from = r.example ? QUELM_EXAMPLES_DIR : QUELM_TEST_CASES_DIR;
  const std::string name = r.fixture;
  std::string json = ReadFile(from + "/" + name + ".inp");
  if (*r.component) json = Changed(json, r.component, r.type, r.values);
  json = Replaced(json, "\"User\"", "\"OutputFormat\": \"1\", \"User\"");
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/case.inp", json);
  WriteFile(dir + "/case.mtl", ReadFile(from + "/" + name + ".mtl"));
  const ProgramRun run = RunProgram(dir, {"case", "0", "2", "0"});
  status = run.status;
  return TableLines(ReadFile(dir + "/case.out"));
}

// What the reference says of FH1 to FH4 of `code`: true where it names a value, false where it
// gives 0.
std::array<bool, 4> Named(const std::string& reference, int code) {
  const ElementKindRow* kind = KindOfType(code);
  const std::string codes = kind->First == kind->Last ? std::to_string(kind->First)
                            : kind->Last == kind->First + 1
                                ? std::to_string(kind->First) + ", " + std::to_string(kind->Last)
                                : std::to_string(kind->First) + "–" + std::to_string(kind->Last);
  const std::size_t section = reference.find("\n## " + codes + " " + kind->Family + "\n");
  const std::size_t next = reference.find("\n## ", section + 1);
  const std::string text = reference.substr(section, next == std::string::npos ? std::string::npos : next - section);
  std::array<bool, 4> named{};
  std::array<int, 4> lines{};
  if (text.find("\nOutputs: FH1 to FH4 are 0 (the model writes none).\n") != std::string::npos) return named;
  EXPECT_NE(text.find("\nOutputs:\n"), std::string::npos) << code;
  const bool byCode = text.find("| FH | codes |") != std::string::npos;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| FH", 0) != 0 || line.rfind("| FH |", 0) == 0) continue;
    std::vector<std::string> cells;
    for (std::size_t at = 2; at < line.size();) {
      const std::size_t end = line.find(" | ", at);
      cells.push_back(line.substr(at, end == std::string::npos ? line.size() - at - 2 : end - at));
      at = end == std::string::npos ? line.size() : end + 3;
    }
    const int k = std::stoi(cells[0].substr(2)) - 1;
    std::size_t name = 1;
    if (byCode) {
      name = 2;
      bool mine = cells[1] == "all";
      std::istringstream list(cells[1]);
      for (std::string c; std::getline(list, c, ',');) mine = mine || std::atoi(c.c_str()) == code;
      if (!mine) continue;
    }
    ++lines[k];
    named[k] = cells[name] != "0";
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[k], 1) << "FH" << k + 1 << " of " << code;
  return named;
}

const OutputRun kRuns[] = {
    {"channels", false, "", "", ""},
    {"choked_orifice", false, "", "", ""},
    {"discharge_holes", false, "", "", ""},
    {"ducts", false, "", "", ""},
    {"impingement", false, "", "", ""},
    {"labyrinth_seals", false, "", "", ""},
    {"loss_coefficients", false, "", "", ""},
    {"rotating_cavity", false, "", "", ""},
    {"rotating_hole", false, "", "", ""},
    {"rotor_stator_windage", false, "", "", ""},
    {"swirl_cavity_feeders", false, "", "", ""},
    {"tabulated_element", false, "", "", ""},
    {"vortex_links", false, "", "", ""},
    {"secondary_air_system", true, "", "", ""},
    {"incompressible_loop", true, "", "", ""},
    {"ducts", false, "Rotating", "109", ""},
    {"tabulated_element", false, "Characteristic", "125", ""},
    {"tabulated_element", false, "Characteristic", "126", ""},
    {"tabulated_element", false, "Characteristic", "127", ""},
    {"tabulated_element", false, "Characteristic", "128", ""},
    {"tabulated_element", false, "Characteristic", "129", ""},
    {"rotating_cavity", false, "Vortex", "157", R"("0.01", "0.08", "0.25", "0.8", "1", "0.01", "0.5")"},
    {"rotating_cavity", false, "Vortex", "158", ""},
    {"rotating_cavity", false, "Vortex", "159", ""},
    {"rotating_cavity", false, "Vortex", "168", R"("0", "0.25", "0.08", "0.05", "1", "1", "0", "5")"},
    {"swirl_cavity_feeders", false, "Cavity", "144", ""},
    {"swirl_cavity_feeders", false, "Cavity", "145", ""},
    {"rotor_stator_windage", false, "RotorGap", "151", R"("0", "0.1", "0.2", "0.5", "1", "0", "5", "0", "0", "0")"},
    {"rotor_stator_windage", false, "RotorGap", "152", R"("0", "0.1", "0.2", "0.5", "1", "1", "0", "0", "0", "0")"},
    {"rotor_stator_windage", false, "RotorGap", "153", R"("0", "0.1", "0.2", "0.5", "1", "0", "0", "0", "450", "550")"},
    {"rotor_stator_windage", false, "RotorGap", "154", R"("0", "0.1", "0.2", "0.5", "1", "2", "0", "0", "0", "0")"},
    {"rotor_stator_windage", false, "DiskWindage", "162", R"("0", "0", "4", "0", "1")"},
    {"rotor_stator_windage", false, "DiskWindage", "163", ""},
    {"rotor_stator_windage", false, "DiskWindage", "165", ""},
    {"rotor_stator_windage", false, "DiskWindage", "166", R"("0", "0.1", "0.05", "0", "1")"},
    {"rotor_stator_windage", false, "DiskWindage", "167", ""},
    {"impingement", false, "Impingement", "171", ""},
    {"impingement", false, "Impingement", "173", ""},
    {"impingement", false, "Impingement", "174", ""},
    {"impingement", false, "Impingement", "175", ""},
    {"impingement", false, "JetArray", "176", ""},
    {"impingement", false, "JetArray", "177", ""},
    {"impingement", false, "JetArray", "179", ""},
    {"channels", false, "Channel", "182", ""},
    {"channels", false, "Channel", "183", ""},
    {"channels", false, "Channel", "184", ""},
    {"channels", false, "Channel", "185", ""},
    {"channels", false, "PinFin", "186", ""},
    {"channels", false, "PinFin", "187", ""},
    {"channels", false, "PinFin", "189", ""},
};

TEST(ElementOutputs, EveryValueARunWritesIsNamedByTheReferenceAndEveryOtherIsZero) {
  const std::string reference = ReadFile(std::string(QUELM_DOCS_DIR) + "/elements.md");
  std::map<int, std::array<bool, 4>> written;  // by code: FH values seen other than 0
  for (const OutputRun& r : kRuns) {
    SCOPED_TRACE(std::string(r.fixture) + " " + r.component + " " + r.type);
    int status = -1;
    const std::vector<ArmLine> lines = RunTable(r, status);
    ASSERT_EQ(status, 0) << "the run did not converge";
    ASSERT_FALSE(lines.empty());
    std::map<std::string, std::array<double, 4>> first;
    for (const ArmLine& arm : lines) {
      SCOPED_TRACE(arm.name + " of type " + std::to_string(arm.type));
      ASSERT_NE(KindOfType(arm.type), nullptr);
      // The same values on both arm lines of a component.
      const auto seen = first.emplace(arm.name, arm.fh);
      if (!seen.second) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(arm.fh[k], seen.first->second[k]) << "FH" << k + 1;
        continue;
      }
      const std::array<bool, 4> named = Named(reference, arm.type);
      std::array<bool, 4>& w = written[arm.type];
      for (int k = 0; k < 4; ++k) {
        if (!named[k]) {
          EXPECT_EQ(arm.fh[k], 0.0) << "FH" << k + 1 << " is given as 0 by the reference";
        }
        if (arm.fh[k] != 0.0) w[k] = true;
      }
    }
  }
  // Every modelled code ran, and wrote in some run each value the reference names.
  for (const ElementKindRow& kind : ElementKindTable())
    for (int code = kind.First; code <= kind.Last; ++code) {
      SCOPED_TRACE(code);
      const auto found = written.find(code);
      ASSERT_NE(found, written.end()) << "no run holds this code";
      const std::array<bool, 4> named = Named(reference, code);
      for (int k = 0; k < 4; ++k)
        if (named[k]) {
          EXPECT_TRUE(found->second[k]) << "FH" << k + 1 << " is named but 0 in every run";
        }
    }
}

// The reference's inf: the through-flow parameter of an annulus at speed 0, and the Reynolds
// number of a rotating orifice without its length.
TEST(ElementOutputs, TheValuesTheReferenceSaysPrintInfDoSo) {
  // The reference's prose as one line, every run of blanks and line ends as one blank.
  std::string reference;
  for (char ch : ReadFile(std::string(QUELM_DOCS_DIR) + "/elements.md")) {
    const bool blank = ch == ' ' || ch == '\n';
    if (!blank || (!reference.empty() && reference.back() != ' ')) reference += blank ? ' ' : ch;
  }
  EXPECT_NE(reference.find("140 FH2 without the length L (F3 = 0)"), std::string::npos);
  EXPECT_NE(reference.find("151 to 154 FH4 at speed 0"), std::string::npos);
  struct InfRun {
    OutputRun run;
    const char* component;
    int fh;  // 0-based
  };
  const InfRun runs[] = {
      {{"rotor_stator_windage", false, "RotorGap", "154", R"("0", "0.1", "0.2", "0.5", "0", "0", "0", "0", "0", "0")"},
       "RotorGap", 3},
      {{"rotor_stator_windage", false, "RotorGap", "151", R"("0", "0.1", "0.2", "0.5", "0", "0", "5", "0", "0", "0")"},
       "RotorGap", 3},
      {{"secondary_air_system", true, "ShaftVentHoles", "140", R"("6e-5", "0.7", "0", "0", "1")"}, "ShaftVentHoles",
       1},
  };
  for (const InfRun& r : runs) {
    SCOPED_TRACE(std::string(r.run.fixture) + " " + r.run.type);
    int status = -1;
    const std::vector<ArmLine> lines = RunTable(r.run, status);
    ASSERT_EQ(status, 0);
    bool found = false;
    for (const ArmLine& arm : lines) {
      if (arm.name != r.component) continue;
      found = true;
      EXPECT_TRUE(std::isinf(arm.fh[r.fh]) && arm.fh[r.fh] > 0.0) << arm.fh[r.fh];
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
