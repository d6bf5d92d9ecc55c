/*
 * Checks two record helpers: IdMap numbers appended entries from 1, refuses any id outside 1 to
 * size without growing, and iterates in append order; Check throws a FatalError with bad-input
 * status whose text joins the source, "check failed:" and the expression.
 */
#include "TestSupport.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

class RecordsTest : public FreshCaseTest {};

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
  // Both lookups throw, and the size check after them shows that operator[] did not insert an
  // entry.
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
    EXPECT_EQ(e.Status(), kStatusBadInput);
  }
  EXPECT_NO_THROW(Check(true, "Mesh", "x"));
}

}  // namespace
