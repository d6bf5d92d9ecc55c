// The converter road of the run driver, with the stand-in libraries of tests/converter: each
// export prints a marker line ("stub: ..."), the conversion writes <case>.inp from
// tests/cases/kw_converter.inp and <case>.cvt with its arguments, the comparison <case>.cmp.
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

const std::string kFullStub = QUELM_CONVERTER_DIR;
const std::string kNoConvertStub = QUELM_CONVERTER_NOCONVERT_DIR;
const std::string kNoCompareStub = QUELM_CONVERTER_NOCOMPARE_DIR;
const std::string kLibraryFile = "ConvertMarvockToQUELMWrapper.so";
const std::string kFixture = std::string(QUELM_TEST_CASES_DIR) + "/kw_converter.inp";
const std::string kConverterFailed = "Convert Marvock input to QUELM input failed\n";
const std::string kConvertMarker = "stub: ConvertAndGeneratePng\n";
const std::string kCompareMarker = "stub: CompareResults\n";

std::string LoaderPath(const std::string& path) { return "LD_LIBRARY_PATH='" + path + "'"; }

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// Where `text` appears in the output after the timing report; npos when it does not.
std::size_t AfterTimingReport(const std::string& out, const std::string& text) {
  const std::size_t report = out.find("Total time consumed:");
  if (report == std::string::npos) return std::string::npos;
  return out.find(text, report);
}

// A run that ends as the iteration ends, not at a failure of the road.
void ExpectRunEndedNormally(const ProgramRun& run) {
  EXPECT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status << "\n" << run.err;
  EXPECT_EQ(run.err, "");
}

TEST(ConverterRoad, ConvertsBeforeTheBannerReadsFormatThreeAndComparesAfterTheReport) {
  const std::string dir = MakeTempDir();
  const ProgramRun run = RunProgram(dir, {"conv", "2", "3", "1"}, LoaderPath(kFullStub));
  ExpectRunEndedNormally(run);
  EXPECT_TRUE(StartsWith(run.out, kConvertMarker + ExpectedBanner("conv"))) << run.out;
  EXPECT_EQ(ReadFile(dir + "/conv.inp"), ReadFile(kFixture));
  // The convert option and the fourth value go to the converter with a zero-filled buffer.
  EXPECT_EQ(ReadFile(dir + "/conv.cvt"), "conv 2 1 zeroed\n");
  EXPECT_NE(AfterTimingReport(run.out, kCompareMarker), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(dir + "/conv.cmp"), "conv out rst zeroed\n");
  EXPECT_EQ(run.out.find("Load dll failed."), std::string::npos);
  EXPECT_EQ(run.out.find(kConverterFailed), std::string::npos);

  // Input format 3 from the command line gives the table; its rows are the converted network,
  // boundaries first, then the elements of type 111.
  const std::string results = ReadFile(dir + "/conv.out");
  EXPECT_EQ(results.find("\"Name\""), std::string::npos);
  const std::size_t in = results.find("  in ");
  const std::size_t element = results.find("  111 ");
  ASSERT_NE(in, std::string::npos) << results;
  ASSERT_NE(element, std::string::npos) << results;
  EXPECT_LT(in, element);
}

// The converted case written beforehand, so a run without conversion has a case to read.
void WriteConvertedCase(const std::string& dir, const std::string& name = "conv") {
  std::filesystem::copy_file(kFixture, dir + "/" + name + ".inp");
}

TEST(ConverterRoad, WithoutALibraryTheRunReadsTheCaseAsItIs) {
  const std::string dir = MakeTempDir();
  WriteConvertedCase(dir);
  const ProgramRun run = RunProgram(dir, {"conv", "0", "3", "0"}, LoaderPath(""));
  ExpectRunEndedNormally(run);
  EXPECT_TRUE(StartsWith(run.out, "Load dll failed.\n" + ExpectedBanner("conv"))) << run.out;
  EXPECT_FALSE(PathExists(dir + "/conv.cvt"));
  EXPECT_FALSE(PathExists(dir + "/conv.cmp"));
  EXPECT_EQ(run.out.find(kCompareMarker), std::string::npos);
  EXPECT_TRUE(PathExists(dir + "/conv.out"));
}

TEST(ConverterRoad, ALibraryInTheWorkingDirectoryIsNeverLoaded) {
  // Empty and relative loader-path entries name folders of the working directory.
  for (const std::string& path : {std::string(""), std::string(":"), std::string("."), std::string("./"),
                                  std::string("lib"), std::string("/nonexistent-folder:")}) {
    const std::string dir = MakeTempDir();
    WriteConvertedCase(dir);
    std::filesystem::create_directory(dir + "/lib");
    std::filesystem::copy_file(kFullStub + "/" + kLibraryFile, dir + "/" + kLibraryFile);
    std::filesystem::copy_file(kFullStub + "/" + kLibraryFile, dir + "/lib/" + kLibraryFile);
    const ProgramRun run = RunProgram(dir, {"conv", "0", "3", "0"}, LoaderPath(path));
    ExpectRunEndedNormally(run);
    EXPECT_TRUE(StartsWith(run.out, "Load dll failed.\n")) << "loader path '" << path << "'\n" << run.out;
    EXPECT_FALSE(PathExists(dir + "/conv.cvt")) << "loader path '" << path << "'";
  }

  // An absolute entry after a relative one is still searched: the copy without a comparison
  // is loaded, not the full copy in the working directory.
  const std::string dir = MakeTempDir();
  std::filesystem::copy_file(kFullStub + "/" + kLibraryFile, dir + "/" + kLibraryFile);
  const ProgramRun run = RunProgram(dir, {"conv", "0", "3", "0"}, LoaderPath(".:" + kNoCompareStub));
  ExpectRunEndedNormally(run);
  EXPECT_TRUE(StartsWith(run.out, kConvertMarker)) << run.out;
  EXPECT_NE(AfterTimingReport(run.out, kConverterFailed), std::string::npos) << run.out;
  EXPECT_FALSE(PathExists(dir + "/conv.cmp"));
}

TEST(ConverterRoad, AMissingExportPrintsTheConversionFailureAndTheRunGoesOn) {
  {
    const std::string dir = MakeTempDir();
    WriteConvertedCase(dir);
    const ProgramRun run = RunProgram(dir, {"conv", "0", "3", "0"}, LoaderPath(kNoConvertStub));
    ExpectRunEndedNormally(run);
    EXPECT_TRUE(StartsWith(run.out, kConverterFailed + ExpectedBanner("conv"))) << run.out;
    EXPECT_FALSE(PathExists(dir + "/conv.cvt"));
    EXPECT_NE(AfterTimingReport(run.out, kCompareMarker), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(dir + "/conv.cmp"), "conv out rst zeroed\n");
  }
  {
    const std::string dir = MakeTempDir();
    const ProgramRun run = RunProgram(dir, {"conv", "0", "3", "0"}, LoaderPath(kNoCompareStub));
    ExpectRunEndedNormally(run);
    EXPECT_TRUE(StartsWith(run.out, kConvertMarker + ExpectedBanner("conv"))) << run.out;
    EXPECT_EQ(ReadFile(dir + "/conv.cvt"), "conv 0 0 zeroed\n");
    const std::size_t failed = AfterTimingReport(run.out, kConverterFailed);
    ASSERT_NE(failed, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(failed), kConverterFailed);
  }
}

TEST(ConverterRoad, AStringThrownByTheComparisonIsIgnored) {
  const std::string dir = MakeTempDir();
  const ProgramRun run =
      RunProgram(dir, {"conv", "0", "3", "0"}, "QUELM_STUB_THROW=1 " + LoaderPath(kFullStub));
  ExpectRunEndedNormally(run);
  EXPECT_EQ(ReadFile(dir + "/conv.cmp"), "conv out rst zeroed\n");
  EXPECT_EQ(run.out.substr(run.out.size() - kCompareMarker.size()), kCompareMarker);
}

TEST(ConverterRoad, TheConfigurationFileRoadLoadsNoLibrary) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/ORV2017.cfg", "conv\n3\n");
  WriteConvertedCase(dir, "CONV");
  const ProgramRun run = RunProgram(dir, {"conv", "0", "3", "0"}, LoaderPath(kFullStub));
  ExpectRunEndedNormally(run);
  EXPECT_TRUE(StartsWith(run.out, "Load dll failed.\n" + ExpectedBanner("CONV"))) << run.out;
  EXPECT_FALSE(PathExists(dir + "/CONV.cvt"));
  EXPECT_EQ(run.out.find(kCompareMarker), std::string::npos);
  EXPECT_TRUE(PathExists(dir + "/CONV.out"));
}

}  // namespace
