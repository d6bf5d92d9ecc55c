/*
 * Tests how records become the network: nodes from a name, coordinate texts and a pressure text,
 * components from a name, a type text, arm node names and value texts, and the node connectivity
 * built afterwards. Each test starts from an empty case state, so ids begin at 1, and uses a
 * parser that holds the parameter L = 3. Nodes and components are stored by id, and the Build
 * helper relies on that to return the component just made. Refusals are checked as a FatalError
 * with kStatusBadInput, and often also by its exact message and by nothing having been added.
 */
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"
#include "case/CaseParser.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// π from acos(−1), for the annular areas of types 151 to 154.
const double kPi = std::acos(-1.0);

class NetworkTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    // With L = 3, value texts evaluate as "L*2" to 6, "-L" to −3 and "L/100" to 0.03.
    parser.DefineParameter("L", 3.0);
  }
  // Builds a component from its name, type text, arm nodes and value texts.
  const Component& Build(const std::string& name, const std::string& type, const std::vector<std::string>& arms,
                         const std::vector<std::string>& values, const std::string& mf = "",
                         const std::string& use = "") {
    std::vector<std::string> record = {name, type};
    record.insert(record.end(), arms.begin(), arms.end());
    record.insert(record.end(), values.begin(), values.end());
    BuildComponentFromJson(record, mf, use, parser);
    // Ids start at 1 and the map is indexed by id, so the entry at its size is the component this
    // call just added; when the builder throws, nothing is returned.
    return ComponentMap[ComponentMap.size()];
  }
  // Holds the case parameters; every builder call evaluates its value texts against it.
  CaseParser parser;
};

TEST_F(NetworkTest, NodesTakeTheirCoordinatesAndPressureFromTheRecord) {
  // The coordinates "1", "L*2" and "-L" evaluate to 1, 6 and −3, a non-empty pressure text sets
  // the specified pressure, and ids come back 1, 2, 3 in call order.
  EXPECT_EQ(AddNodeFromRecord({"A", "1", "L*2", "-L"}, "2e5", parser), 1);
  EXPECT_EQ(AddNodeFromRecord({"B", "0", "0", "0"}, "", parser), 2);
  EXPECT_EQ(AddNodeFromRecord({"C"}, "3e5", parser), 3);  // a bare name takes no pressure
  const Node& a = NodeMap[1];
  EXPECT_EQ(a.Name, "A");
  EXPECT_EQ(a.Id, 1);
  EXPECT_EQ(a.Coordinates[0], 1.0);
  EXPECT_EQ(a.Coordinates[1], 6.0);
  EXPECT_EQ(a.Coordinates[2], -3.0);
  EXPECT_TRUE(a.HasSpecifiedP);
  EXPECT_EQ(a.SpecifiedP, 2e5);
  // Building a node assigns no pressure row; it stays −1.
  EXPECT_EQ(a.SpecifiedPRow, -1);
  EXPECT_FALSE(NodeMap[2].HasSpecifiedP);
  EXPECT_FALSE(NodeMap[3].HasSpecifiedP);
  EXPECT_EQ(NodeMap[3].SpecifiedP, 0.0);
  EXPECT_EQ(Case.NumNodes, 3);
  // Lookup is by exact name: "b" misses node B and gives 0, which is never a valid id.
  EXPECT_EQ(FindNodeIndexByName("B"), 2);
  EXPECT_EQ(FindNodeIndexByName("b"), 0);
}

TEST_F(NetworkTest, ArmNodesMissingFromTheNodeEntriesAreCreatedOnce) {
  AddNodeFromRecord({"A", "1", "2", "3"}, "", parser);
  // Only A was declared, so B and C take the next ids 2 and 3, at the origin and with no pressure.
  const Component& c = Build("Hole", "13", {"B", "C"}, {"0.001", "0.6"});
  EXPECT_EQ(c.ArmNodeIds[0], 2);
  EXPECT_EQ(c.ArmNodeIds[1], 3);
  EXPECT_EQ(NodeMap[2].Name, "B");
  EXPECT_EQ(NodeMap[3].Name, "C");
  for (int id : {2, 3}) {
    EXPECT_EQ(NodeMap[id].Coordinates, (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_FALSE(NodeMap[id].HasSpecifiedP);
  }
  // C and A already exist and are reused, not duplicated, so the map stays at three nodes.
  Build("Next", "13", {"C", "A"}, {"0.001", "0.6"});
  EXPECT_EQ(NodeMap.size(), 3);
  EXPECT_EQ(Case.NumNodes, 3);
  EXPECT_EQ(ComponentMap[2].ArmNodeIds[0], 3);
  EXPECT_EQ(ComponentMap[2].ArmNodeIds[1], 1);

  // Both arms on one node that no entry declared: one node, listed twice.
  const Component& loop = Build("Loop", "13", {"D", "D"}, {"0.001", "0.6"});
  EXPECT_EQ(NodeMap.size(), 4);
  EXPECT_EQ(loop.ArmNodeIds[0], 4);
  EXPECT_EQ(loop.ArmNodeIds[1], 4);
  // Connectivity lists a component once per arm on the node, so the loop's id 3 appears twice and
  // counts 2.
  BuildNodeConnectivity();
  EXPECT_EQ(NodeMap[4].NumConnected, 2);
  EXPECT_EQ(NodeMap[4].ConnectedComponents, (std::vector<int>{3, 3}));
}

TEST_F(NetworkTest, ArmAreasFollowTheTypeCode) {
  struct AreaCase {
    int type;
    std::vector<std::string> values;
    double a0, a1;
  };
  // 0.03π, about 0.0942.
  const double annulus = kPi * (0.2 * 0.2 - 0.1 * 0.1);
  // For 151 to 154 two radii give the area of both arms, whichever radius is larger. For 153 and
  // 154 the first value 9 plays no part in the area. Codes 101, 109, 114, 181 and 189 take one
  // area per arm from the first two values, 165, 166 and 168 leave both areas zero, and the rest
  // take the first value on both arms.
  const std::vector<AreaCase> cases = {
      {151, {"0", "0.1", "0.2"}, annulus, annulus},
      {153, {"9", "0.2", "0.1"}, annulus, annulus},  // |r2² − r1²|
      {154, {"9", "0.1", "0.2"}, annulus, annulus},
      {101, {"0.01", "0.02"}, 0.01, 0.02},
      {109, {"0.01", "0.02"}, 0.01, 0.02},
      {114, {"0.01", "0.02"}, 0.01, 0.02},
      {181, {"0.01", "0.02"}, 0.01, 0.02},
      {189, {"0.01", "0.02"}, 0.01, 0.02},
      {11, {"0.003", "0.6"}, 0.003, 0.003},
      {13, {"0.003", "0.6"}, 0.003, 0.003},
      {21, {"0.003", "0.6"}, 0.003, 0.003},
      {121, {"0.003", "0.6"}, 0.003, 0.003},
      {129, {"0.003", "0.6"}, 0.003, 0.003},
      {136, {"0.003", "0.6"}, 0.003, 0.003},
      {140, {"0.003", "0.6"}, 0.003, 0.003},
      {145, {"0.003", "0.6"}, 0.003, 0.003},
      {156, {"0.003", "0.6"}, 0.003, 0.003},
      {162, {"0.003", "0.6"}, 0.003, 0.003},
      {164, {"0.003", "0.6"}, 0.003, 0.003},
      {171, {"0.003", "0.6"}, 0.003, 0.003},
      {179, {"0.003", "0.6"}, 0.003, 0.003},
      {201, {"0.003", "0.6"}, 0.003, 0.003},
      {165, {"0.003", "0.6"}, 0.0, 0.0},
      {166, {"0.003", "0.6"}, 0.0, 0.0},
      {168, {"0.003", "0.6"}, 0.0, 0.0},
  };
  for (const AreaCase& a : cases) {
    const Component& c = Build("C" + std::to_string(a.type), std::to_string(a.type), {"A", "B"}, a.values);
    EXPECT_EQ(c.NumArms, 2);
    EXPECT_DOUBLE_EQ(c.A[0], a.a0) << "type " << a.type;
    EXPECT_DOUBLE_EQ(c.A[1], a.a1) << "type " << a.type;
    // Only 151 to 154 replace the first value with the computed area; every other listed code
    // keeps it as read.
    if (a.type >= 151 && a.type <= 154) EXPECT_DOUBLE_EQ(c.Feature[0], annulus) << "type " << a.type;
    else EXPECT_EQ(c.Feature[0], std::stod(a.values[0])) << "type " << a.type;
    // Of these codes only 21 marks its area as unknown.
    EXPECT_EQ(c.IsAreaUnknown, a.type == 21);
    EXPECT_FALSE(c.IsBoundary);
  }
}

TEST_F(NetworkTest, BoundariesReadUpToFourValuesAndTheThirdIsTheArea) {
  // Types 1 and 2 are one-armed boundaries; two values fill Feature[0] and Feature[1], and with no
  // third value the area stays 0.
  const Component& two = Build("B2", "1", {"A"}, {"1e5", "300"});
  EXPECT_EQ(two.NumArms, 1);
  EXPECT_TRUE(two.IsBoundary);
  EXPECT_EQ(two.Feature[0], 1e5);
  EXPECT_EQ(two.Feature[1], 300.0);
  EXPECT_EQ(two.A[0], 0.0);
  // The third value, 0.03, goes to Feature[2] and to the arm's area, the fourth is read, the fifth
  // is dropped, and the unused second arm slot stays empty with id 0.
  const Component& five = Build("B5", "2", {"A"}, {"1e5", "300", "L/100", "7", "8"});
  EXPECT_EQ(five.Feature[2], 0.03);
  EXPECT_EQ(five.A[0], 0.03);
  EXPECT_EQ(five.Feature[3], 7.0);
  EXPECT_EQ(five.Feature[4], 0.0);  // not read
  EXPECT_EQ(five.A[1], 0.0);
  EXPECT_EQ(five.ArmNodeIds[1], 0);
  EXPECT_TRUE(five.ArmNodes[1].empty());
  // Node A already counts one connection per boundary built on it, without a connectivity pass.
  EXPECT_EQ(NodeMap[1].NumConnected, 2);

  // One value and no value are both too few; each throws before the component is stored, so the
  // count stays at the two built above.
  for (const std::vector<std::string>& values : {std::vector<std::string>{"1e5"}, std::vector<std::string>{}}) {
    try {
      Build("Short", "1", {"A"}, values);
      ADD_FAILURE() << "a boundary with " << values.size() << " values was built";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.Status(), kStatusBadInput);
      EXPECT_NE(std::string(e.what()).find("component Short"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ComponentMap.size(), 2);
  EXPECT_EQ(Case.NumComponents, 2);
}

TEST_F(NetworkTest, TypeTextIsTheIntegerItBeginsWith) {
  struct TypeCase {
    std::string text;
    int type;
    int arms;
  };
  // The type is the leading integer after blanks and a sign: " 13abc" gives 13 and "0201x" gives
  // 201. Type 4 is one-armed and so a boundary; the others have two arms.
  const std::vector<TypeCase> cases = {
      {" 13abc", 13, 2}, {"+101", 101, 2}, {"4", 4, 1}, {"11", 11, 2}, {"0201x", 201, 2},
  };
  for (const TypeCase& t : cases) {
    const std::vector<std::string> arms = t.arms == 2 ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"A"};
    const Component& c = Build("T" + t.text, t.text, arms, {"0.001", "0.6"});
    EXPECT_EQ(c.Type, t.type) << "text '" << t.text << "'";
    EXPECT_EQ(c.NumArms, t.arms) << "text '" << t.text << "'";
    EXPECT_EQ(c.IsBoundary, t.arms == 1);
  }
}

// The results and history files write names between double quotes and their readers take '#' for
// a label or comment; a control character breaks their lines. A node, a component and an arm's
// node whose name holds one is refused before anything of it is made; other bytes, blanks and the
// bytes of GBK or UTF-8 text among them, are names as given.
TEST_F(NetworkTest, NamesTheOutputFilesCannotCarryAreRefusedBeforeTheirRecordIsMade) {
  const std::string rule =
      ", which the results and history files cannot carry: a name must not hold a double quote, a '#' or a "
      "control character";
  struct NameCase {
    std::string node, component, arm;  // one of them is bad
    std::string message;
  };
  const std::vector<NameCase> cases = {
      {"N\"1", "Hole", "B", "Mesh: node N\"1: its name holds a double quote" + rule},
      {"N#1", "Hole", "B", "Mesh: node N#1: its name holds a '#'" + rule},
      {std::string("N\0", 2) + "1", "Hole", "B", "Mesh: node N\\x001: its name holds a control character (0x00)" + rule},
      {"A", "Ho\tle", "B", "Mesh: component Ho\\x09le: its name holds a control character (0x09)" + rule},
      {"A", "Hole\x7f", "B", "Mesh: component Hole\\x7f: its name holds a control character (0x7f)" + rule},
      {"A", "Ho\"le", "B", "Mesh: component Ho\"le: its name holds a double quote" + rule},
      {"A", "Hole", "B\r", "Mesh: component Hole: the node name B\\x0d of arm 2 holds a control character (0x0d)" + rule},
      {"A", "Hole", "#B", "Mesh: component Hole: the node name #B of arm 2 holds a '#'" + rule},
  };
  for (const NameCase& c : cases) {
    // Each case starts empty, so the node count checked below reflects that case alone.
    ResetCaseState();
    try {
      // A bad node name throws here, leaving no node. Otherwise node A is made and the component's
      // own name or its arm's name is refused, which leaves one node.
      AddNodeFromRecord({c.node, "0", "0", "0"}, "", parser);
      Build(c.component, "13", {"A", c.arm}, {"0.001", "0.6"});
      ADD_FAILURE() << c.message;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
    EXPECT_EQ(ComponentMap.size(), 0) << c.message;
    EXPECT_EQ(NodeMap.size(), c.node == "A" ? 1 : 0) << c.message;
  }
  ResetCaseState();
  // Blanks, a backslash and high bytes are accepted as given.
  for (const std::string& name : {std::string("Feed hole"), std::string("\xbd\xda\xb5\xe3"), std::string("a\\b"),
                                  std::string("\xc3\xa9tage")})
    EXPECT_NO_THROW(AddNodeFromRecord({name, "0", "0", "0"}, "", parser)) << name;
}

TEST_F(NetworkTest, CodesWithoutAnElementModelAreRefusedByName) {
  // Such a component would write no equation and leave the system singular. The codes with a
  // simplified-input layout but no model (120, 146, 190) are among them.
  struct Unmodelled {
    std::string text;
    int type;
  };
  // Text with no leading integer reads as 0, a minus sign is kept, and "99999999999", past the int
  // range, reads as 2147483647, the largest int; every code here is refused.
  const std::vector<Unmodelled> cases = {
      {"abc", 0}, {"-5", -5}, {"5", 5},     {"10", 10},   {"12", 12},   {"22", 22},   {"99", 99},
      {"110", 110}, {"120", 120}, {"146", 146}, {"190", 190}, {"200", 200}, {"202", 202},
      {"99999999999", 2147483647},
  };
  for (const Unmodelled& u : cases) {
    // One arm for codes up to 10 and two above, the boundary split the other tests show.
    const bool twoArms = u.type > 10;
    try {
      Build("U" + u.text, u.text, twoArms ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"A"},
            {"0.001", "0.6"});
      ADD_FAILURE() << "type text '" << u.text << "' was built";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Mesh: component U" + u.text + ": type code " + std::to_string(u.type) + " has no element model");
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
  EXPECT_EQ(ComponentMap.size(), 0);
  // The refusal comes before the arm nodes are made, so neither A nor B exists afterwards.
  EXPECT_EQ(NodeMap.size(), 0);
}

TEST_F(NetworkTest, SpecifiedMassFlowAndUse) {
  // The fifth argument is the mass-flow text: "L*2" specifies 6, and an empty text specifies none.
  const Component& mf = Build("M", "13", {"A", "B"}, {"0.001", "0.6"}, "L*2");
  EXPECT_TRUE(mf.HasSpecifiedMF);
  EXPECT_EQ(mf.SpecifiedMF, 6.0);
  EXPECT_FALSE(Build("N", "13", {"A", "B"}, {"0.001", "0.6"}).HasSpecifiedMF);

  struct UseCase {
    std::string type;
    std::string use;
    bool on;
  };
  // For the one-armed types 3 and 1, a use of 1 or an empty text turns the component on, while 0,
  // 0.9, −2 and L−3 (that is, 0) turn it off. The two-armed 15 and 13 stay on whatever the text.
  const std::vector<UseCase> cases = {
      {"3", "0", false}, {"3", "0.9", false}, {"3", "-2", false}, {"3", "L-3", false}, {"3", "1", true},
      {"3", "", true},   {"1", "0", false},   {"15", "0", true},  {"13", "-1", true},
  };
  int k = 0;
  for (const UseCase& u : cases) {
    const bool twoArms = std::stoi(u.type) > 10;
    const Component& c = Build("U" + std::to_string(k++), u.type,
                               twoArms ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"A"},
                               {"1e5", "300"}, "", u.use);
    EXPECT_EQ(c.Use, u.on) << "type " << u.type << " use '" << u.use << "'";
  }
}

TEST_F(NetworkTest, SimplifiedInputExpandsOnlyTypes101To199) {
  // The flag stays on for the rest of this test, so every Build below goes through simplified
  // input.
  Case.SimplifiedInput = true;
  // Type 122 turns 0.002, 0.7, 3, 4, 5, L, 7 into 0.002, 0.7, 0, 3, 4, 5, 3, 7: a zero is inserted
  // at position 2, L evaluates to 3, and every later position stays zero.
  const Component& hole = Build("H", "122", {"A", "B"}, {"0.002", "0.7", "3", "4", "5", "L", "7"});
  const std::vector<double> expected = {0.002, 0.7, 0.0, 3, 4, 5, 3, 7};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(hole.Feature[k], expected[k]) << "position " << k;
  EXPECT_EQ(hole.Feature[8], 0.0);
  EXPECT_EQ(hole.A[0], 0.002);
  // Two values are fewer than the layout of 104 needs, so it is refused.
  EXPECT_THROW(Build("Short", "104", {"A", "B"}, {"1", "2"}), FatalError);

  // Forty values, more than any layout takes: every two-armed code from 101 to 199 cuts them to
  // its layout's length, ending with the last two values; every other code keeps them all.
  std::vector<std::string> forty;
  for (int k = 1; k <= 40; ++k) forty.push_back(std::to_string(k));
  int expanded = 0;
  // Runs over every code of each two-armed range in the element-kind table.
  for (const ElementKindRow& kind : ElementKindTable()) {
    if (kind.NumArms != 2) continue;
    for (int type = kind.First; type <= kind.Last; ++type) {
      const Component& c = Build("E" + std::to_string(type), std::to_string(type), {"A", "B"}, forty);
      if (type >= 101 && type <= 199) {
        ++expanded;
        // Searches the first 39 positions for 40. Finding it there means the list was cut, and 39
        // just before it means the list ends with the last two values.
        std::size_t last = 1;
        while (last < 39 && c.Feature[last] != 40.0) ++last;
        EXPECT_LT(last, 39u) << "type " << type;
        EXPECT_EQ(c.Feature[last - 1], 39.0) << "type " << type;
      } else {
        for (int k = 0; k < 40; ++k) EXPECT_EQ(c.Feature[k], k + 1.0) << "type " << type << " position " << k;
      }
    }
  }
  // Fails if no tabled two-armed code lies in 101 to 199, since the loop would then check nothing.
  EXPECT_GT(expanded, 0);
}

TEST_F(NetworkTest, ParameterListHasRoomFor66Values) {
  std::vector<std::string> values;
  for (int k = 0; k < 66; ++k) values.push_back(std::to_string(k));
  const Component& full = Build("Full", "13", {"A", "B"}, values);
  // The values 0 to 65 make 66, and the last lands at position 65.
  EXPECT_EQ(full.Feature[65], 65.0);
  values.push_back("66");
  try {
    // A 67th value is refused with the count in the message; only Full remains.
    Build("Over", "13", {"A", "B"}, values);
    ADD_FAILURE() << "67 values were accepted";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "Mesh: component Over: 67 parameter values given, at most 66 are allowed");
    EXPECT_EQ(e.Status(), kStatusBadInput);
  }
  EXPECT_EQ(ComponentMap.size(), 1);
}

TEST_F(NetworkTest, ConnectivityListsSortedIdsAndMarksBoundaryNodes) {
  // Unused takes id 1, so P and Q become nodes 2 and 3; the component ids noted below follow build
  // order.
  AddNodeFromRecord({"Unused", "0", "0", "0"}, "", parser);
  Build("Z3", "13", {"P", "Q"}, {"0.001", "0.6"});  // id 1
  Build("In", "1", {"P"}, {"1e5", "300"});          // id 2
  Build("A1", "13", {"Q", "P"}, {"0.001", "0.6"});  // id 3
  Build("Out", "2", {"Q"}, {"1e5", "300"});         // id 4
  BuildNodeConnectivity();
  const Node& p = NodeMap[FindNodeIndexByName("P")];
  const Node& q = NodeMap[FindNodeIndexByName("Q")];
  // Ids are listed in ascending order. P and Q each touch a boundary component (In or Out), so
  // both are boundary nodes, and Unused touches nothing.
  EXPECT_EQ(p.ConnectedComponents, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q.ConnectedComponents, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(p.NumConnected, 3);
  EXPECT_EQ(q.NumConnected, 3);
  EXPECT_TRUE(p.IsBoundaryNode);
  EXPECT_TRUE(q.IsBoundaryNode);
  EXPECT_TRUE(NodeMap[1].ConnectedComponents.empty());
  EXPECT_EQ(NodeMap[1].NumConnected, 0);
  EXPECT_FALSE(NodeMap[1].IsBoundaryNode);
  // Names follow component id order, Z3 before A1, not alphabetical order.
  EXPECT_EQ(Case.NodeComponentNames.at("P"), (std::vector<std::string>{"Z3", "In", "A1"}));
  for (int id = 1; id <= Case.NumComponents; ++id) EXPECT_EQ(ComponentMap[id].Id, id);
}

TEST_F(NetworkTest, LookupsOfMissingNamesGiveZeroAndAddNothing) {
  EXPECT_EQ(FindComponentIndexByName("X"), 0);
  EXPECT_EQ(FindNodeIndexByName("X"), 0);
  // A lookup of a missing name inserts nothing into the name maps.
  EXPECT_TRUE(Case.ComponentNameToId.empty());
  EXPECT_TRUE(Case.NodeNameToId.empty());
  Build("Hole", "13", {"A", "B"}, {"0.001", "0.6"});
  EXPECT_EQ(FindComponentIndexByName("Hole"), 1);
  // Component lookup is case-sensitive, like node lookup.
  EXPECT_EQ(FindComponentIndexByName("hole"), 0);
  EXPECT_EQ(Case.ComponentNameToId.size(), 1u);
}

TEST_F(NetworkTest, SwirlStorageFollowsTheSwitchAtCreation) {
  // HasSW is fixed when a component is built, so turning SolveSwirl on afterwards leaves Before
  // without swirl storage.
  EXPECT_FALSE(Build("Before", "13", {"A", "B"}, {"0.001", "0.6"}).HasSW);
  Case.SolveSwirl = true;
  EXPECT_TRUE(Build("After", "13", {"A", "B"}, {"0.001", "0.6"}).HasSW);
}

TEST_F(NetworkTest, ValueThatCannotBeEvaluatedNamesComponentAndPositionThenGivesTheParserMessage) {
  mu::Parser reference;
  // A separate muparser with L bound to the same value supplies the library's own message for the
  // undefined Q, so that text is not written out here.
  reference.DefineVar("L", &parser.Values.front());
  std::string expected;
  try {
    reference.SetExpr("L+Q");
    reference.Eval();
  } catch (const mu::Parser::exception_type& e) {
    expected = e.GetMsg();
  }
  ASSERT_FALSE(expected.empty());
  try {
    Build("Bad", "13", {"A", "B"}, {"L+Q", "0.6"});
    ADD_FAILURE() << "an undefined name was evaluated";
  } catch (const FatalError& e) {
    // The message names the component, the value's 1-based position and its quoted text, then
    // appends the parser's message.
    EXPECT_EQ(std::string(e.what()), "Mesh: component Bad: value 1 \"L+Q\" cannot be evaluated: " + expected);
    EXPECT_EQ(e.Status(), kStatusBadInput);
  }
}

}  // namespace
