// Every seed of the fuzz targets read in-process by every reader: the case fixtures, the
// examples, and the inputs that once found a fault (tests/fuzz/corpus/<target>/). Each must end
// in a normal return or a refusal, so a sanitizer build catches a regression without a fuzzer.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class Replay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(Replay, EverySeedEndsInAReturnOrARefusal) {
  const FuzzTarget& target = GetParam();
  std::vector<std::string> seeds = FilesIn(fs::path(QUELM_FUZZ_CORPUS_DIR) / target.name);
  ASSERT_FALSE(seeds.empty()) << "no corpus for " << target.name;
  for (const char* shared : {QUELM_TEST_CASES_DIR, QUELM_EXAMPLES_DIR}) {
    const std::vector<std::string> more = FilesIn(shared);
    seeds.insert(seeds.end(), more.begin(), more.end());
  }
  for (const std::string& seed : seeds) {
    const std::string bytes = ReadFile(seed);
    EXPECT_NO_THROW(CaptureOutput([&] {
      target.body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }, true))
        << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, Replay, ::testing::ValuesIn(kFuzzTargets, kFuzzTargets + kNumFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
