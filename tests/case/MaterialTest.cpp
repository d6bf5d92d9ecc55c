#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"

namespace {

class MaterialTest : public FreshCaseTest {
 protected:
  // Writes `text` as a material file and reads it.
  void ReadText(const std::string& text) {
    const std::string path = MakeTempDir() + "/case.mtl";
    WriteFile(path, text);
    ReadMaterialFile(path.c_str());
  }
};

std::string Entry(const std::string& name, const std::string& den = "1.2") {
  return R"({ "Name": ")" + name + R"(", "Codc": "0.026", "Cp": "1005", "Den": ")" + den +
         R"(", "Gam": "1.4", "Pr": "0.71", "R": "287.1", "Tref": "288.15", "Vis": "1.8e-5" })";
}

std::string File(const std::vector<std::string>& entries) {
  std::string list;
  for (const std::string& e : entries) list += (list.empty() ? "" : ",\n") + e;
  return "{ \"Material\": [\n" + list + "\n] }\n";
}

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
  EXPECT_EQ(CaptureOutput([] { EXPECT_TRUE(FindMaterial("Air").Name.empty()); }), "Material Air not found");
}

TEST_F(MaterialTest, EntriesAreKeptInFileOrderAndTheFirstOfANameIsFound) {
  ReadText(File({Entry("Air", "1.1"), Entry("Steam"), Entry("Air", "2.2"), Entry("air", "3.3"),
                 Entry("Air ", "4.4")}));
  ASSERT_EQ(MaterialMap.size(), 5);
  EXPECT_EQ(MaterialMap[2].Name, "Steam");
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
  EXPECT_EQ(MaterialMap.size(), 5);
}

TEST_F(MaterialTest, NumbersAreReadTheCWayAndNeverEvaluated) {
  struct NumberCase {
    std::string text;
    double value;
  };
  const std::vector<NumberCase> cases = {
      {"1.2kg", 1.2}, {"abc", 0.0}, {"", 0.0}, {"  7", 7.0}, {"2*3", 2.0}, {"_pi", 0.0}, {"1e", 1.0},
  };
  std::vector<std::string> entries;
  for (const NumberCase& c : cases) entries.push_back(Entry("G", c.text));
  ReadText(File(entries));
  ASSERT_EQ(MaterialMap.size(), static_cast<int>(cases.size()));
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(MaterialMap[static_cast<int>(k) + 1].Den, cases[k].value) << "text '" << cases[k].text << "'";
}

TEST_F(MaterialTest, EmptyListLeavesTheMapEmptyAndEveryLookupFails) {
  std::string out = CaptureOutput([&] { ReadText("{ \"Material\": [] }"); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(MaterialMap.empty());
  out = CaptureOutput([] { EXPECT_TRUE(FindMaterial("Gas").Name.empty()); });
  EXPECT_EQ(out, "Material Gas not found");
}

TEST_F(MaterialTest, ExtraMembersAreIgnored) {
  ReadText(R"({ "Comment": 5, "Material": [ { "Name": "Air", "Codc": "1", "Cp": "2", "Den": "3", "Gam": "4",
    "Pr": "5", "R": "6", "Tref": "7", "Vis": "8", "Source": { "x": [1, true] } } ], "Other": null })");
  ASSERT_EQ(MaterialMap.size(), 1);
  EXPECT_EQ(MaterialMap[1].Vis, 8.0);
}

TEST_F(MaterialTest, FileOfTheWrongShapeFailsTheNamedCheck) {
  struct BadFile {
    std::string text;
    std::string message;
  };
  const std::string entry = Entry("Air");
  const std::vector<BadFile> cases = {
      {"", "Mesh: check failed: jsond.IsObject()"},
      {"   \n", "Mesh: check failed: jsond.IsObject()"},
      {"[" + entry + "]", "Mesh: check failed: jsond.IsObject()"},
      {File({entry}) + "{}", "Mesh: check failed: jsond.IsObject()"},         // nothing after the root
      {"# gases\n" + File({entry}), "Mesh: check failed: jsond.IsObject()"},  // no comments here
      {"{ \"Material\": [" + entry + ",] }", "Mesh: check failed: jsond.IsObject()"},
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
  for (const BadFile& c : cases) {
    ResetCaseState();
    try {
      ReadText(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
}

}  // namespace
