// The libFuzzer entry of one reader; QUELM_FUZZ_BODY names its body in FuzzTargets.h.
#include <cstdio>

#include "FuzzTargets.h"

// The readers print what they read (names, duplicates); the fuzzer's own report goes to stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QUELM_FUZZ_BODY(data, size);
  return 0;
}
