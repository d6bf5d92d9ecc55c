// The rows that the element models share: the upwinding end step of the two-armed models.
#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

class RowsTest : public FreshCaseTest {};

TEST_F(RowsTest, UpwindingCopiesFromTheInflowArm) {
  struct Flow {
    double m1, m2, tt0, tt1;
  };
  const Flow flows[] = {
      {-1.0, 1.0, 300.0, 300.0},  // arm 1 upstream
      {1.0, -1.0, 400.0, 400.0},  // arm 2 upstream
      {-1.0, -1.0, 300.0, 300.0}, // arm 1 tested first
      {0.0, 0.0, 300.0, 400.0},   // no inflow: nothing changes
      {1.0, 1.0, 300.0, 400.0},
  };
  for (const bool swirl : {false, true}) {
    for (const Flow& f : flows) {
      Case.SolveSwirl = swirl;
      Component c = InitComponent();
      c.NumArms = 2;
      c.HasSW = true;
      c.MF = {f.m1, f.m2, 0.0};
      c.TT = {300.0, 400.0, 0.0};
      c.SW = {3.0, 4.0, 0.0};
      UpwindArms(c);
      EXPECT_EQ(c.TT[0], f.tt0);
      EXPECT_EQ(c.TT[1], f.tt1);
      EXPECT_EQ(c.SW[0], swirl ? f.tt0 / 100.0 : 3.0);
      EXPECT_EQ(c.SW[1], swirl ? f.tt1 / 100.0 : 4.0);
      c.SW = {3.0, 4.0, 0.0};
      UpwindArms(c, false);  // the temperature step only
      EXPECT_EQ(c.SW[0], 3.0);
      EXPECT_EQ(c.SW[1], 4.0);
    }
  }
}

}  // namespace
