// The reads of other components during the equation pass: cavities, holes and hub-disk windage
// see the values that the records held when the pass began, whatever the order of the components
// and the number of threads; a pass taken later sees the later values.
#include <cmath>
#include <cstring>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "models/Models.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

constexpr double kPi = 3.141592653589793;

double RpmFor(double omega) { return omega * 60.0 / (2.0 * kPi); }

class CrossReadsTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    UseGas();
    Settings.RotationalSpeed = {RpmFor(1000.0), RpmFor(700.0), 0.0};
  }
  void TearDown() override {
    SetWorkerThreads(0);
    FreshCaseTest::TearDown();
  }
};

// A plausible arm state on every arm of a two-armed component, flow m from arm 1 to arm 2.
void SetState(int id, double m, double T1, double T2) {
  Component& c = ComponentMap[id];
  c.MF = {-m, m, 0.0};
  c.TT = {T1, T2, 0.0};
  c.TP = {3.0e5, 2.6e5, 0.0};
  c.SP = {2.9e5, 2.5e5, 0.0};
  c.ST = {T1 - 5.0, T2 - 8.0, 0.0};
  c.DEN = {3.4, 3.0, 0.0};
  c.V = {40.0, 90.0, 0.0};
  c.MA = {0.1, 0.25, 0.0};
}

// Holes before and after their cavities, a second cavity fed at the same node, a dump linked to
// the source: every cross read of the models.
void BuildSecondaryAirNetwork() {
  const int h0 = AddTestComponent("H0", 121, {"Rim2", "Out2"}, {1e-4, 0, 0, 0.12, 1, 0, 0, 1, 3, 5});
  const int source = AddTestComponent("5", 13, {"Plenum", "Feed"}, {2e-4, 0.6, 20.0});
  const int cavA = AddTestComponent("CavA", 141, {"Feed", "Rim"}, {2e-3, 0.1, 0.2, 0, 1, 0, 0, 0, 0, 5});
  const int h1 = AddTestComponent("H1", 121, {"Rim", "Out"}, {1e-4, 0, 0, 0.2, 1, 0, 0, 1, 4, 5});
  const int dump = AddTestComponent("D", 201, {"Up", "Feed"}, {1e-3, 0, 0, 0, 0, 0, 0, 0, 0, 5});
  const int cavB = AddTestComponent("CavB", 142, {"Feed2", "Rim2"}, {0, 0.12, 0.25, 0.13, 2, 0.2, 0, 0.01, 0, 5});
  const int feeder = AddTestComponent("Feeder", 13, {"Up2", "Feed2"}, {1e-3, 0.6});
  const int cavC = AddTestComponent("CavC", 143, {"Feed", "Rim3"}, {0, 0.1, 0.3, 0, 2, 0, 0, 0, 0, 5});
  const int h2 = AddTestComponent("H2", 121, {"Rim", "Out3"}, {2e-4, 0, 0, 0.18, 2, 0, 0, 0.9, 2, 5});
  SetState(h0, 0.004, 420.0, 410.0);
  SetState(source, 0.1, 400.0, 400.0);
  SetState(cavA, 0.06, 400.0, 405.0);
  SetState(h1, 0.005, 430.0, 425.0);
  SetState(dump, 0.03, 390.0, 395.0);
  SetState(cavB, 0.04, 410.0, 415.0);
  SetState(feeder, 0.05, 380.0, 385.0);
  SetState(cavC, 0.02, 400.0, 402.0);
  SetState(h2, 0.003, 440.0, 435.0);
  ComponentMap[source].V[1] = 150.0;
  ComponentMap[cavA].FH[1] = 0.9;
  ComponentMap[cavB].FH[1] = 0.05;
}

bool SameBits(const Component& a, const Component& b) {
  return std::memcmp(a.f.data(), b.f.data(), sizeof(double) * a.f.size()) == 0 &&
         std::memcmp(a.df.data(), b.df.data(), sizeof(double) * a.df.size()) == 0 &&
         std::memcmp(a.FH.data(), b.FH.data(), sizeof(double) * a.FH.size()) == 0 &&
         std::memcmp(a.TT.data(), b.TT.data(), sizeof(double) * a.TT.size()) == 0 &&
         std::memcmp(a.SW.data(), b.SW.data(), sizeof(double) * a.SW.size()) == 0;
}

TEST_F(CrossReadsTest, PassResultDoesNotDependOnThreadsOrOrder) {
  BuildSecondaryAirNetwork();
  const IdMap<Component> start = ComponentMap;
  const int n = ComponentMap.size();

  auto parallelPass = [&](int threads) {
    ComponentMap = start;
    SetWorkerThreads(threads);
    EquationPass pass;
    pass.Take();
    ParallelFor(n, [&pass](int id) { BuildComponentEquation(id, pass); });
    return ComponentMap;
  };
  const IdMap<Component> one = parallelPass(1);
  const IdMap<Component> eight = parallelPass(8);

  ComponentMap = start;
  EquationPass pass;
  pass.Take();
  for (int id = n; id >= 1; --id) BuildComponentEquation(id, pass);
  const IdMap<Component> reversed = ComponentMap;

  for (int id = 1; id <= n; ++id) {
    EXPECT_TRUE(SameBits(one[id], eight[id])) << one[id].Name;
    EXPECT_TRUE(SameBits(one[id], reversed[id])) << one[id].Name;
  }
  // Each hole saw its cavity's core swirl of the previous iteration, not the one written in
  // this pass.
  EXPECT_EQ(one[4].FH[2], 0.9);
  EXPECT_EQ(one[9].FH[2], 0.9);
  EXPECT_EQ(one[1].FH[2], 0.05);
  EXPECT_NE(one[3].FH[1], 0.9);
  EXPECT_NE(one[6].FH[1], 0.05);
}

TEST_F(CrossReadsTest, CavityReadsTheInflowOfThePassStart) {
  // A delivery that changes during the pass (as a mass-flow boundary writes its own MF) does not
  // reach the cavity; the next pass sees it. Kin = Σm·vt/Σm/U with the source jet
  // (0.1 kg/s at vt) and the other delivery at 0.25·U.
  const double omega = 1000.0, b = 0.2, jet = 120.0;
  const int source = AddTestComponent("5", 13, {"Plenum", "Feed"}, {2e-4, 0.6, 0.0});
  const int cavity = AddTestComponent("Cav", 141, {"Feed", "Rim"}, {0, 0.1, b, 0, 1, 0, 0, 0, 0, 5});
  const int other = AddTestComponent("Other", 13, {"Up", "Feed"}, {1e-3, 0.6});
  SetState(source, 0.1, 400.0, 400.0);
  SetState(cavity, 0.2, 400.0, 405.0);
  SetState(other, 0.05, 400.0, 400.0);
  ComponentMap[source].V[1] = jet;
  const double U = b * omega;
  auto kin = [&](double mOther) { return (0.1 * jet + mOther * 0.25 * U) / (0.1 + mOther) / U; };

  EquationPass pass;
  pass.Take();
  ComponentMap[other].MF[1] = 0.15;
  BuildComponentEquation(cavity, pass);
  EXPECT_NEAR(ComponentMap[cavity].FH[2], kin(0.05), 1e-12);
  pass.Take();
  BuildComponentEquation(cavity, pass);
  EXPECT_NEAR(ComponentMap[cavity].FH[2], kin(0.15), 1e-12);
}

TEST_F(CrossReadsTest, LinksOfThePassAreThoseOfTheSearches) {
  BuildSecondaryAirNetwork();
  EquationPass pass;
  pass.Take();
  // CavA (3) is fed by source 5 (2) and feeds hole H0 (1, the first hole of that source); hole H1
  // (4) takes CavA, H0 CavB (6), H2 (9) CavA again.
  EXPECT_EQ(pass.SwirlSource(3), 2);
  EXPECT_EQ(pass.FeedHole(3), 1);
  EXPECT_EQ(pass.SwirlSource(4), 2);
  EXPECT_EQ(pass.LinkedCavity(4), 3);
  EXPECT_EQ(pass.LinkedCavity(1), 6);
  EXPECT_EQ(pass.LinkedCavity(9), 3);
  for (int id : {1, 3, 4, 6, 9}) {
    EXPECT_EQ(pass.SwirlSource(id), FindSwirlSource(ComponentMap[id])) << id;
    if (ComponentMap[id].Type == 121) {
      EXPECT_EQ(pass.LinkedCavity(id), FindLinkedCavity(ComponentMap[id])) << id;
    }
  }
  // The arms at CavA's feed node: the source's arm 2, CavA's arm 1, the dump's arm 2 and CavC's arm 1.
  std::vector<std::pair<int, int>> arms;
  for (const PassArm& a : pass.FeedArms(3)) arms.emplace_back(a.Id, a.Arm);
  EXPECT_EQ(arms, (std::vector<std::pair<int, int>>{{2, 1}, {3, 0}, {5, 1}, {8, 0}}));
}

TEST_F(CrossReadsTest, HubDiskReadsTheStaticPressuresOfItsLinkAtThePassStart) {
  // Type 168's density is the linked component's mean static pressure over R·Tm: a change of that
  // pressure during the pass does not reach it.
  Settings.RotationalSpeed = {6000.0, 6000.0, 0.0};
  const int link = AddTestComponent("17", 13, {"A", "B"}, {1e-3, 0.6});
  const int hub = AddTestComponent("Hub", 168, {"C", "D"}, {0, 0.3, 0.1, 0.05, 1, 2, 0, 17});
  SetState(link, 0.1, 300.0, 300.0);
  SetState(hub, 0.1, 300.0, 300.0);
  ComponentMap[link].SP = {2.0e5, 1.0e5, 0.0};
  EquationPass pass;
  pass.Take();
  EXPECT_EQ(pass.LinkedComponent(hub), link);
  BuildComponentEquation(hub, pass);
  const double rise = ComponentMap[hub].TT[1] - 300.0;
  ComponentMap[hub].TT = {300.0, 300.0, 0.0};
  ComponentMap[link].SP = {4.0e5, 2.0e5, 0.0};
  BuildComponentEquation(hub, pass);
  EXPECT_EQ(ComponentMap[hub].TT[1] - 300.0, rise);
  pass.Take();
  ComponentMap[hub].TT = {300.0, 300.0, 0.0};
  BuildComponentEquation(hub, pass);
  EXPECT_GT(ComponentMap[hub].TT[1] - 300.0, rise);  // the denser gas takes more power
}

TEST_F(CrossReadsTest, CaseWithoutCrossReadingModelsTakesNoCopy) {
  const int a = AddTestComponent("A", 13, {"N1", "N2"}, {1e-3, 0.6});
  const int b = AddTestComponent("B", 156, {"N2", "N3"}, {0, 0.1, 0.2, 1, 1, 0.01});
  SetState(a, 0.1, 300.0, 300.0);
  SetState(b, 0.1, 300.0, 300.0);
  EquationPass pass;
  pass.Take();
  EXPECT_EQ(pass.Record(a).MF[0], 0.0);  // nothing copied
  EXPECT_EQ(pass.FeedArms(b).begin(), pass.FeedArms(b).end());
}

}  // namespace
