// Whole runs of keyword-text cases by the built program.
#include <cmath>
#include <filesystem>
#include <string>

#include "GasLossLaw.h"
#include "ResultsReader.h"
#include "TestSupport.h"

namespace {

void CopyFixtureAs(const std::string& fixture, const std::string& dir, const std::string& name) {
  CopyFixture(fixture, dir);
  std::filesystem::rename(dir + "/" + fixture, dir + "/" + name);
}

void ExpectNoOutputFiles(const std::string& dir, const std::string& caseName) {
  for (const char* extension : {".out", ".rst", ".txy"})
    EXPECT_FALSE(PathExists(dir + "/" + caseName + extension)) << extension;
}

// Two orifices in series between a supply and an exhaust, once in input format 1 and once in
// JSON with the default gas: the same network solved twice gives the same flows and pressures
// to the printed precision, and every node balances.
TEST(KeywordRun, FormatOneAndJsonGiveTheSameSolution) {
  const std::string keywordDir = MakeTempDir();
  const std::string jsonDir = MakeTempDir();
  CopyFixtureAs("kw_orifice_f1.inp", keywordDir, "orifice.inp");
  CopyFixtureAs("kw_orifice_json.inp", jsonDir, "orifice.inp");
  const ProgramRun keywordRun = RunProgram(keywordDir, {"orifice", "0", "1", "0"});
  const ProgramRun jsonRun = RunProgram(jsonDir, {"orifice", "0", "2", "0"});
  ASSERT_EQ(jsonRun.status, 0) << jsonRun.out << jsonRun.err;
  ASSERT_EQ(keywordRun.status, 0) << keywordRun.out << keywordRun.err;

  const ResultsFile keyword = ParseResults(ReadFile(keywordDir + "/orifice.out"));
  const ResultsFile json = ParseResults(ReadFile(jsonDir + "/orifice.out"));
  ASSERT_EQ(json.componentOrder, (std::vector<std::string>{"Feed", "FeedOrifice", "ExitOrifice", "Exhaust"}));
  EXPECT_EQ(keyword.componentOrder, json.componentOrder);
  EXPECT_EQ(keyword.types, json.types);
  EXPECT_EQ(keyword.nodes, json.nodes);
  EXPECT_EQ(keyword.components, json.components);

  EXPECT_LT(MaxRelativeNodeImbalance(json, ReadCaseArmNodes(jsonDir + "/orifice.inp")), 1e-6);
  // The supply drives a flow far above the initial 1e-5 kg/s through both orifices.
  const double feedFlow = json.components.at("FeedOrifice").at("M2");
  EXPECT_GT(std::fabs(feedFlow), 1e-3);
  EXPECT_NEAR(json.components.at("ExitOrifice").at("M2"), -json.components.at("ExitOrifice").at("M1"),
              1e-9 * std::fabs(feedFlow));
  const double plenum = json.nodes.at("Plenum").at("TP");
  EXPECT_GT(plenum, 100000.0);
  EXPECT_LT(plenum, 300000.0);
}

// Two loss-coefficient elements in series in all three input formats: the converter's layout
// adds 100 to its element codes, so its elements 11 are the type-111 elements of the other two.
// Format 3 is read here through the configuration file (no converter), which keeps the JSON-like
// results layout. The three runs give the same results; the flow obeys the loss law
// p_up − p_down = K·m²/(2·rho·A²) of the first element at its converged density, and the second,
// into little more than half its upstream pressure, is choked at the largest flow of that law.
TEST(KeywordRun, LossElementsGiveTheSameSolutionInAllThreeFormats) {
  const std::string jsonDir = MakeTempDir(), f1Dir = MakeTempDir(), f3Dir = MakeTempDir();
  CopyFixtureAs("kw_loss_json.inp", jsonDir, "loss.inp");
  CopyFixtureAs("kw_loss_f1.inp", f1Dir, "loss.inp");
  CopyFixtureAs("kw_loss_f3.inp", f3Dir, "LOSS.inp");
  WriteFile(f3Dir + "/ORV2017.cfg", "loss\n3\n");
  const ProgramRun jsonRun = RunProgram(jsonDir, {"loss", "0", "2", "0"});
  const ProgramRun f1Run = RunProgram(f1Dir, {"loss", "0", "1", "0"});
  const ProgramRun f3Run = RunProgram(f3Dir, {}, "LD_LIBRARY_PATH=");
  ASSERT_EQ(jsonRun.status, 0) << jsonRun.out << jsonRun.err;
  ASSERT_EQ(f1Run.status, 0) << f1Run.out << f1Run.err;
  ASSERT_EQ(f3Run.status, 0) << f3Run.out << f3Run.err;
  EXPECT_NE(f3Run.out.find("Load dll failed."), std::string::npos);

  const ResultsFile json = ParseResults(ReadFile(jsonDir + "/loss.out"));
  const ResultsFile f1 = ParseResults(ReadFile(f1Dir + "/loss.out"));
  const ResultsFile f3 = ParseResults(ReadFile(f3Dir + "/LOSS.out"));
  ASSERT_EQ(json.componentOrder, (std::vector<std::string>{"in", "out", "1", "2"}));
  EXPECT_EQ(f3.types.at("1"), 111);
  for (const ResultsFile* other : {&f1, &f3}) {
    EXPECT_EQ(other->componentOrder, json.componentOrder);
    EXPECT_EQ(other->types, json.types);
    EXPECT_EQ(other->nodes, json.nodes);
    EXPECT_EQ(other->components, json.components);
  }
  EXPECT_LT(MaxRelativeNodeImbalance(json, ReadCaseArmNodes(jsonDir + "/loss.inp")), 1e-5);
  const auto& first = json.components.at("1");
  const double m = first.at("M2");
  EXPECT_GT(m, 1e-3);
  const double loss = 1.5 * m * m / (2.0 * first.at("DEN2") * 0.001 * 0.001);
  EXPECT_NEAR(first.at("TP1") - first.at("TP2"), loss, 2e-4 * loss);
  const auto& second = json.components.at("2");
  const gaslosslaw::ArmTwo peak = gaslosslaw::Peak(2.0, 0.0008, second.at("TP1"), second.at("TT1"));
  EXPECT_LT(second.at("TP2"), peak.p2);
  // The printed precision of the pressure and temperature it is formed from (6 digits).
  EXPECT_NEAR(second.at("M2"), peak.flow, 2e-5 * peak.flow);
  EXPECT_NEAR(second.at("M2"), m, 1e-6 * m);
}

TEST(KeywordRun, ALineShorterThanItsLayoutEndsTheRunBeforeAnyOutput) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/short.inp", "TITLE\nshort gas line\nGLOB\n0.025 1004.5 1.4 0.7 287\nNODE\na 0 0 0\n");
  const ProgramRun run = RunProgram(dir, {"short", "0", "1", "0"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Mesh: line 4 (GLOB): 6 fields needed"), std::string::npos) << run.err;
  ExpectNoOutputFiles(dir, "short");
}

TEST(KeywordRun, AMissingCaseFileEndsTheRunWithStatus255) {
  for (const char* format : {"1", "3"}) {
    const std::string dir = MakeTempDir();
    const ProgramRun run = RunProgram(dir, {"missing", "0", format, "0"}, "LD_LIBRARY_PATH=");
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("\nError: Input file not found!\nmissing.inp\n\n"), std::string::npos) << run.out;
    ExpectNoOutputFiles(dir, "missing");
  }
}

}  // namespace
