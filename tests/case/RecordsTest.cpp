#include "TestSupport.h"
#include "records/Records.h"

namespace {

class RecordsTest : public FreshCaseTest {};

TEST_F(RecordsTest, FreshComponentIsAtItsDefaults) {
  const Component c = InitComponent();
  EXPECT_TRUE(c.Name.empty());
  EXPECT_EQ(c.Id, -1);
  EXPECT_EQ(c.Type, -1);
  EXPECT_TRUE(c.Use);
  EXPECT_FALSE(c.HasSpecifiedMF);
  EXPECT_FALSE(c.IsAreaUnknown);
  EXPECT_EQ(c.SpecifiedMFRow, -1);
  EXPECT_EQ(c.AreaUnknownIndex, -1);
  EXPECT_EQ(c.RowTakenByNode, -1);
  EXPECT_EQ(c.RowTakenByComponent, -1);
  EXPECT_FALSE(c.HasSW);
  for (double v : c.df) EXPECT_EQ(v, 0.0);
  for (double v : c.Feature) EXPECT_EQ(v, 0.0);
  for (double v : c.MF) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(c.Feature.size(), 66u);
  EXPECT_EQ(c.df.size(), 13u);
}

TEST_F(RecordsTest, SwirlStorageOnlyWhenSwirlIsSolvedAtCreation) {
  const Component before = InitComponent();
  Case.SolveSwirl = true;
  const Component after = InitComponent();
  EXPECT_FALSE(before.HasSW);
  EXPECT_TRUE(after.HasSW);
}

TEST_F(RecordsTest, CaseAndSettingsDefaults) {
  EXPECT_EQ(Case.OutputFormat, 2);
  EXPECT_EQ(Case.SimulationType, 0);
  EXPECT_EQ(Case.InitialP, 500000.0);
  EXPECT_EQ(Case.InitialMF, 1e-5);
  EXPECT_EQ(Case.InitialT, 273.15);
  EXPECT_FALSE(Case.Restart);
  EXPECT_FALSE(Case.SimplifiedInput);
  EXPECT_FALSE(Case.SolveSwirl);
  EXPECT_EQ(Settings.MaxIter, 10000);
  EXPECT_EQ(Settings.MassFlowAbsTol, 1e-7);
  EXPECT_EQ(Settings.PressureAbsTol, 0.1);
  EXPECT_EQ(Settings.TemperatureAbsTol, 0.01);
  EXPECT_TRUE(Settings.WriteHistory);
  EXPECT_TRUE(Settings.CurrentMaterial.Name.empty());
}

TEST_F(RecordsTest, MaterialCopyAndSelfAssignment) {
  Material m{"Air", 0.025, 1004.5, 1.0, 1.4, 0.7, 287.0, 273.15, 1.82e-5};
  Material copy = m;
  EXPECT_EQ(copy.Name, "Air");
  EXPECT_EQ(copy.Vis, 1.82e-5);
  Material& alias = m;
  m = alias;
  EXPECT_EQ(m.Name, "Air");
  EXPECT_EQ(m.Cp, 1004.5);
}

TEST_F(RecordsTest, IdMapKeysOneToNAndLookupNeverInserts) {
  IdMap<Node> nodes;
  Node a;
  a.Name = "a";
  nodes.Append(a);
  Node b;
  b.Name = "b";
  nodes.Append(b);
  EXPECT_EQ(nodes.size(), 2);
  EXPECT_EQ(nodes[1].Name, "a");
  EXPECT_EQ(nodes[2].Name, "b");
  EXPECT_FALSE(nodes.contains(0));
  EXPECT_FALSE(nodes.contains(3));
  EXPECT_THROW(nodes[3], std::out_of_range);
  EXPECT_THROW(nodes[0], std::out_of_range);
  EXPECT_EQ(nodes.size(), 2);
  std::string order;
  for (const Node& n : nodes) order += n.Name;
  EXPECT_EQ(order, "ab");
}

TEST_F(RecordsTest, FailedCheckNamesSourceAndExpression) {
  try {
    Check(false, "Mesh", "jsond.IsObject()");
    FAIL() << "no error raised";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Mesh: check failed: jsond.IsObject()");
    EXPECT_NE(e.Status(), 0);
  }
  EXPECT_NO_THROW(Check(true, "Mesh", "x"));
}

}  // namespace
