// The dispatch: the type codes that have no model leave the record alone.
#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

class DispatchTest : public FreshCaseTest {};

TEST_F(DispatchTest, CodesWithoutAModelLeaveTheRecordAlone) {
  Case.SolveSwirl = true;
  for (const int type : {-3, 0, 5, 10, 12, 22, 100, 110, 115, 120, 130, 137, 139, 146, 150, 155, 160, 161, 169,
                         170, 180, 190, 200, 202, 999}) {
    ResetCaseState();
    // Switched on again after each reset, so every code is tried with swirl solving on.
    Case.SolveSwirl = true;
    // Codes up to 10 (here −3, 0, 5 and 10) get one node and the others get two.
    const int id = type <= 10 ? AddTestComponent("U", type, {"N1"}) : AddTestComponent("U", type, {"N1", "N2"});
    Component& c = ComponentMap[id];
    // Arm 1 sends flow to arm 2, and the two arms' temperatures and swirls differ, so a model that
    // ran would have something to write into TT or SW.
    c.MF = {-0.1, 0.1, 0.0};
    c.TT = {300.0, 400.0, 0.0};
    c.SW = {1.0, 2.0, 0.0};
    const Component before = c;
    BuildComponentEquation(id);
    EXPECT_EQ(c.f, before.f) << type;
    EXPECT_EQ(c.df, before.df) << type;
    EXPECT_EQ(c.TT, before.TT) << type;
    EXPECT_EQ(c.SW, before.SW) << type;
    // Node 1's total temperature must stay at zero, so no node was written either.
    EXPECT_EQ(NodeMap[1].TT, 0.0) << type;
  }
}

}  // namespace
