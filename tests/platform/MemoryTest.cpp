// The allocator policy of a run: a large block freed and asked for again comes back without new
// page faults, as the sparse solver's per-iteration workspace must.
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Allocates `bytes`, writes every page, frees it; returns the page faults this took.
long FaultsOfFreshBlock(std::size_t bytes) {
  const long before = MinorFaults();
  char* block = static_cast<char*>(std::malloc(bytes));
  if (!block) return -1;
  for (std::size_t k = 0; k < bytes; k += 4096) block[k] = static_cast<char>(k);
  const long after = MinorFaults();
  std::free(block);
  return after - before;
}

TEST(MemoryPolicy, ALargeBlockFreedAndTakenAgainCausesNoNewPageFaults) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#endif
  KeepFreedMemoryForReuse();
  const std::size_t bytes = 96u << 20;  // above every mapping threshold of the C library's defaults
  const long first = FaultsOfFreshBlock(bytes);
  ASSERT_GE(first, 0);
  const long again = FaultsOfFreshBlock(bytes);
  // The first use maps about bytes/4096 pages; the second reuses them.
  EXPECT_GT(first, 1000);
  EXPECT_LT(again, first / 50);
}

}  // namespace
