/*
 * Checks how ReadMaterialFile fills the global MaterialMap from a JSON material file and how
 * FindMaterial looks names up in it. Entry and File build the file text, and the MaterialTest
 * fixture writes that text under a folder from MakeTempDir and reads it. NotFoundMessage catches
 * the FatalError of a failed lookup, and each refusal the tests expect carries status
 * kStatusBadInput. Entries sit at 1 up to MaterialMap.size() in file order. A test that reads more
 * than once calls ResetCaseState before each further reading, so the map and the not-found message
 * start over.
 */
#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// Adds to FreshCaseTest a helper that turns material text into a filled map in one call.
class MaterialTest : public FreshCaseTest {
 protected:
  // Writes `text` as a material file and reads it; returns its path.
  std::string ReadText(const std::string& text) {
    const std::string path = MakeTempDir() + "/case.mtl";
    WriteFile(path, text);
    // A FatalError from the reading passes straight to the test; the tests that expect one write
    // their own file, since they need the path for the expected message.
    ReadMaterialFile(path.c_str());
    // The not-found messages name this path, so tests splice the returned value into their
    // expected text.
    return path;
  }
};

// The message of FindMaterial for a name the material map lacks; nothing is printed.
std::string NotFoundMessage(const std::string& name) {
  // Stays empty when FindMaterial returns, a case that ADD_FAILURE reports.
  std::string message;
  // Output is captured to show that the lookup prints nothing: the refusal travels only in the
  // exception.
  const std::string out = CaptureOutput([&] {
    try {
      FindMaterial(name);
      ADD_FAILURE() << name << " was found";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.Status(), kStatusBadInput);
      message = e.what();
    }
  });
  EXPECT_EQ(out, "");
  return message;
}

// One material entry with all nine members as JSON strings. Only Name and Den vary; the other
// values are fixed so a test can check that each property is read, e.g. Entry("Air", "2.2") yields
// Den "2.2" and Cp "1005".
std::string Entry(const std::string& name, const std::string& den = "1.2") {
  return R"({ "Name": ")" + name + R"(", "Codc": "0.026", "Cp": "1005", "Den": ")" + den +
         R"(", "Gam": "1.4", "Pr": "0.71", "R": "287.1", "Tref": "288.15", "Vis": "1.8e-5" })";
}

std::string File(const std::vector<std::string>& entries) {
  std::string list;
  for (const std::string& e : entries) list += (list.empty() ? "" : ",\n") + e;
  return "{ \"Material\": [\n" + list + "\n] }\n";
}

// With no file at the path, the map holds only the default gas at index 1, whose values are pinned
// one by one, and FindMaterial finds it by its name.
TEST_F(MaterialTest, MissingFileDefinesTheDefaultGas) {
  ReadMaterialFile((MakeTempDir() + "/none.mtl").c_str());
  ASSERT_EQ(MaterialMap.size(), 1);
  const Material& gas = MaterialMap[1];
  EXPECT_EQ(gas.Name, "Gas");
  EXPECT_EQ(gas.Codc, 0.025);
  EXPECT_EQ(gas.Cp, 1004.5);
  EXPECT_EQ(gas.Den, 1.0);
  EXPECT_EQ(gas.Gam, 1.4);
  EXPECT_EQ(gas.Pr, 0.7);
  EXPECT_EQ(gas.R, 287.0);
  EXPECT_EQ(gas.Tref, 273.15);
  EXPECT_EQ(gas.Vis, 1.82e-5);
  EXPECT_EQ(FindMaterial("Gas").Cp, 1004.5);
}

// Duplicate and near-duplicate names are all kept as separate entries; the lookup compares names
// exactly and stops at the first match in file order.
TEST_F(MaterialTest, EntriesAreKeptInFileOrderAndTheFirstOfANameIsFound) {
  ReadText(File({Entry("Air", "1.1"), Entry("Steam"), Entry("Air", "2.2"), Entry("air", "3.3"),
                 Entry("Air ", "4.4")}));
  ASSERT_EQ(MaterialMap.size(), 5);
  EXPECT_EQ(MaterialMap[2].Name, "Steam");
  // The second "Air" is still stored at its own position, the third.
  EXPECT_EQ(MaterialMap[3].Den, 2.2);
  const Material air = FindMaterial("Air");
  EXPECT_EQ(air.Den, 1.1);
  EXPECT_EQ(air.Codc, 0.026);
  EXPECT_EQ(air.Cp, 1005.0);
  EXPECT_EQ(air.Gam, 1.4);
  EXPECT_EQ(air.Pr, 0.71);
  EXPECT_EQ(air.R, 287.1);
  EXPECT_EQ(air.Tref, 288.15);
  EXPECT_EQ(air.Vis, 1.8e-5);
  EXPECT_EQ(FindMaterial("air").Den, 3.3);   // case matters
  EXPECT_EQ(FindMaterial("Air ").Den, 4.4);  // so does a trailing blank
  // Lookups add no entries to the map.
  EXPECT_EQ(MaterialMap.size(), 5);
}

// Each property text is read as its leading number and the rest is ignored. "1.2kg" gives 1.2,
// "2*3" gives 2 because nothing is evaluated, "_pi", "abc" and "" give 0, leading blanks are
// skipped, and "1e" stops before the bare exponent and gives 1.
TEST_F(MaterialTest, NumbersAreReadTheCWayAndNeverEvaluated) {
  struct NumberCase {
    std::string text;
    double value;
  };
  const std::vector<NumberCase> cases = {
      {"1.2kg", 1.2}, {"abc", 0.0}, {"", 0.0}, {"  7", 7.0}, {"2*3", 2.0}, {"_pi", 0.0}, {"1e", 1.0},
  };
  std::vector<std::string> entries;
  // Every entry is named "G", so values are checked by position, entry k + 1 for case k, not by
  // lookup.
  for (const NumberCase& c : cases) entries.push_back(Entry("G", c.text));
  ReadText(File(entries));
  ASSERT_EQ(MaterialMap.size(), static_cast<int>(cases.size()));
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(MaterialMap[static_cast<int>(k) + 1].Den, cases[k].value) << "text '" << cases[k].text << "'";
}

// A decimal comma would end the number there ("1,2" as 1), so it is refused.
TEST_F(MaterialTest, ADecimalCommaIsRefusedByMaterialAndProperty) {
  // The file is written here rather than through ReadText, since the reading must throw and the
  // path is still needed for the expected message.
  const std::string path = MakeTempDir() + "/case.mtl";
  // The valid "Air" comes first, so the refusal comes after an accepted entry and names the entry
  // that holds the comma.
  WriteFile(path, File({Entry("Air"), Entry("Steam", "0,6")}));
  try {
    ReadMaterialFile(path.c_str());
    ADD_FAILURE() << "accepted";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "Mesh: material \"Steam\" of " + path +
                                         ": Den \"0,6\" holds a comma: the decimal mark is a point (0.62, not 0,62)");
    EXPECT_EQ(e.Status(), kStatusBadInput);
  }
}

// A file that exists but lists no material adds no default gas, unlike a missing file, and reading
// it prints nothing.
TEST_F(MaterialTest, EmptyListLeavesTheMapEmpty) {
  EXPECT_EQ(CaptureOutput([&] { ReadText("{ \"Material\": [] }"); }), "");
  EXPECT_TRUE(MaterialMap.empty());
}

// A gas of no name and zero properties gives NaN in every model, so a name that the material
// map lacks is refused, naming the material, the file and the names it holds.
TEST_F(MaterialTest, AMaterialTheFileLacksIsRefusedWithTheNamesItHolds) {
  // The readings below are separated by ResetCaseState. The message depends on what the last
  // reading found: a file that could not be opened, an empty list, a list of names, or no reading
  // at all.
  const std::string none = MakeTempDir() + "/none.mtl";
  ReadMaterialFile(none.c_str());
  EXPECT_EQ(NotFoundMessage("Air"), "Mesh: material \"Air\" not found: the material file " + none +
                                        " cannot be opened, and the default gas is \"Gas\"");
  ResetCaseState();
  std::string path = ReadText("{ \"Material\": [] }");
  EXPECT_EQ(NotFoundMessage("Gas"), "Mesh: material \"Gas\" not found: the material file " + path + " holds no material");
  ResetCaseState();
  // Names are listed in file order with duplicates, and "air" is not found because case matters.
  path = ReadText(File({Entry("Air"), Entry("Steam"), Entry("Air")}));
  EXPECT_EQ(NotFoundMessage("air"), "Mesh: material \"air\" not found: the material file " + path +
                                        " holds \"Air\", \"Steam\", \"Air\"");
  ResetCaseState();
  std::vector<std::string> many;
  // With 25 names the list stops at the twentieth and counts the rest, 25 - 20 giving "and 5
  // more", so no name from G21 on appears.
  for (int k = 1; k <= 25; ++k) many.push_back(Entry("G" + std::to_string(k)));
  path = ReadText(File(many));
  const std::string message = NotFoundMessage("G26");
  EXPECT_NE(message.find("\"G20\" and 5 more"), std::string::npos) << message;
  EXPECT_EQ(message.find("G21"), std::string::npos) << message;
  ResetCaseState();
  // After a reset with no reading since, the message names no file.
  EXPECT_EQ(NotFoundMessage("Gas"), "Mesh: material \"Gas\" not found: no material file was read");
}

// Members other than Material at the root, and other than the nine properties in an entry, are
// skipped whatever their JSON type.
TEST_F(MaterialTest, ExtraMembersAreIgnored) {
  ReadText(R"({ "Comment": 5, "Material": [ { "Name": "Air", "Codc": "1", "Cp": "2", "Den": "3", "Gam": "4",
    "Pr": "5", "R": "6", "Tref": "7", "Vis": "8", "Source": { "x": [1, true] } } ], "Other": null })");
  ASSERT_EQ(MaterialMap.size(), 1);
  EXPECT_EQ(MaterialMap[1].Vis, 8.0);
}

// Each case rewrites the same file and expects the whole message of the first check that fails.
// For "{ "Material": " followed by 100000 '[' the prefix fills columns 1 to 14 and the brackets 15
// to 100014, so the end of the text is reported at column 100015. Balanced brackets parse as an
// array and fail only the object check.
TEST_F(MaterialTest, FileOfTheWrongShapeFailsTheNamedCheck) {
  struct BadFile {
    std::string text;
    std::string message;
  };
  const std::string entry = Entry("Air");
  // A syntax error names the file, the line and column and rapidjson's reason; "@" stands for
  // the file's path.
  const std::vector<BadFile> cases = {
      {"", "Mesh: check failed: jsond.IsObject(): @ is not JSON at line 1, column 1: The document is empty."},
      {"   \n", "Mesh: check failed: jsond.IsObject(): @ is not JSON at line 2, column 1: The document is empty."},
      {"[" + entry + "]", "Mesh: check failed: jsond.IsObject()"},
      {File({entry}) + "{}",  // nothing after the root
       "Mesh: check failed: jsond.IsObject(): @ is not JSON at line 4, column 1: The document root must not be "
       "followed by other values."},
      {"# gases\n" + File({entry}),  // no comments here
       "Mesh: check failed: jsond.IsObject(): @ is not JSON at line 1, column 1: Invalid value."},
      {"{ \"Material\": [\n" + entry + ",\n  ] }",
       "Mesh: check failed: jsond.IsObject(): @ is not JSON at line 3, column 3: Invalid value."},
      {std::string(100000, '[') + std::string(100000, ']'), "Mesh: check failed: jsond.IsObject()"},
      {"{ \"Material\": " + std::string(100000, '['),
       "Mesh: check failed: jsond.IsObject(): @ is not JSON at line 1, column 100015: Invalid value."},
      {"{ \"Material\": {} }", "Mesh: check failed: parameter.IsArray()"},
      {"{ \"Material\": \"Air\" }", "Mesh: check failed: parameter.IsArray()"},
      {"{ \"Gases\": [] }", "Mesh: check failed: jsond.HasMember(\"Material\")"},
      {File({entry, R"({ "Name": "G", "Codc": "1", "Cp": "1", "Den": 1.2, "Gam": "1", "Pr": "1", "R": "1",
                 "Tref": "1", "Vis": "1" })"}),
       "Mesh: check failed: parameter[1][\"Den\"].IsString()"},
      {File({R"({ "Name": "G", "Codc": "1", "Cp": "1", "Den": "1", "Gam": "1", "Pr": "1", "R": "1", "Vis": "1" })"}),
       "Mesh: check failed: parameter[0].HasMember(\"Tref\")"},
      {File({R"({ "Name": 3, "Codc": "1" })"}), "Mesh: check failed: parameter[0][\"Name\"].IsString()"},
      {File({"\"Air\""}), "Mesh: check failed: parameter[0].HasMember(\"Name\")"},
  };
  const std::string dir = MakeTempDir();
  const std::string path = dir + "/case.mtl";
  for (const BadFile& c : cases) {
    // Reset before each case so that entries or the file of an earlier case cannot reach the next
    // message.
    ResetCaseState();
    WriteFile(path, c.text);
    std::string expected = c.message;
    // Only the first '@' is replaced; no expected message holds more than one.
    if (expected.find('@') != std::string::npos) expected.replace(expected.find('@'), 1, path);
    try {
      ReadMaterialFile(path.c_str());
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 200);
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), expected) << c.text.substr(0, 200);
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

// Only a folder without a material file takes the default gas: a file of that name that cannot be
// read is refused by name, or the case would run on air instead of its own gas.
TEST_F(MaterialTest, AFileThatIsThereButCannotBeReadIsRefusedNotTakenAsAbsent) {
  const std::string dir = MakeTempDir();
  for (const UnreadableKind kind : kUnreadableKinds) {
    ResetCaseState();
    const std::string path = dir + "/case" + std::to_string(static_cast<int>(kind)) + ".mtl";
    // MakeUnreadable is handed a valid one-entry file text, so only the unreadability can cause
    // the refusal. A kind that stays readable to the current user is skipped with a note.
    if (!MakeUnreadable(path, kind, "", File({Entry("Air")}))) {
      std::printf("skipped: %s stays readable to this user, who reads files without permission bits\n",
                  path.c_str());
      continue;
    }
    try {
      ReadMaterialFile(path.c_str());
      ADD_FAILURE() << path << " was read";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Mesh: the material file " + path + " cannot be read: " + UnreadableCause(kind));
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
    // The refusal must come before the default gas is put in the map.
    EXPECT_TRUE(MaterialMap.empty()) << "the default gas was taken";
  }
}

}  // namespace
