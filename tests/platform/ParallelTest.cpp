/*
 * Checks the contract of ParallelFor: ids run from 1 to n, each exactly once; a count of zero or
 * less runs nothing; and a count of one runs on the calling thread. SetWorkerThreads caps the
 * threads a pass uses, and 0 gives back the default. The ThreadSanitizer build also checks that
 * default and the floating-point modes of worker threads. Console lines written from a pass must
 * come out whole.
 */
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "TestSupport.h"
#include "platform/Parallel.h"
#include "platform/Platform.h"

namespace {

TEST(ParallelFor, NoneRunsNothing) {
  int calls = 0;
  ParallelFor(0, [&](int) { ++calls; });
  ParallelFor(-3, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelFor, OneRunsIdOneOnTheCallingThread) {
  std::vector<int> ids;
  std::thread::id where;
  ParallelFor(1, [&](int id) {
    ids.push_back(id);
    where = std::this_thread::get_id();
  });
  EXPECT_EQ(ids, std::vector<int>{1});
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(ParallelFor, ManyRunsEveryIdExactlyOnce) {
  const int n = 100000;
  // Sized n + 1 so that id n indexes directly; hits[0] stays 0 unless an id of 0 is passed.
  std::vector<std::atomic<int>> hits(n + 1);
  ParallelFor(n, [&](int id) { hits[id].fetch_add(1); });
  EXPECT_EQ(hits[0].load(), 0);
  for (int id = 1; id <= n; ++id) ASSERT_EQ(hits[id].load(), 1) << id;
}

TEST(ParallelFor, WorkerLimitOfOneKeepsEverythingOnOneThread) {
  SetWorkerThreads(1);
  std::mutex m;
  std::set<std::thread::id> threads;
  ParallelFor(10000, [&](int) {
    std::lock_guard<std::mutex> lock(m);
    threads.insert(std::this_thread::get_id());
  });
  // The worker limit is process-wide state, so it is set back to 0 before the check, leaving later
  // tests on the default thread count.
  SetWorkerThreads(0);
  EXPECT_EQ(threads.size(), 1u);
}

#ifdef QUELM_THREAD_SANITIZER
// The ThreadSanitizer build checks real concurrency: a pass runs on four threads by default and
// on as many as a worker count sets, with the main thread's floating-point modes once enabled.
TEST(ParallelFor, SanitizerBuildRunsAPassOnSeveralThreads) {
  struct Row {
    int workers, expected;
  };
  // With 1000 ids, every allowed thread is expected to take part: 0 gives the default of four, and
  // 2 and 8 give exactly that many.
  for (const Row row : {Row{0, 4}, Row{2, 2}, Row{8, 8}}) {
    SCOPED_TRACE(row.workers);
    SetWorkerThreads(row.workers);
    std::mutex m;
    std::set<std::thread::id> threads;
    ParallelFor(1000, [&](int) {
      std::lock_guard<std::mutex> lock(m);
      threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(row.expected));
  }
  SetWorkerThreads(0);
}

#if defined(__x86_64__)
TEST(ParallelFor, SanitizerBuildPassThreadsFlushDenormalsOnceEnabled) {
  EnableFlushToZeroOnWorkers();
  const unsigned ftzDaz = 0x8040;  // MXCSR flush-to-zero and denormals-are-zero bits
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int> onWorker(101, 0);
  std::vector<unsigned> modes(101, 0);
  ParallelFor(100, [&](int id) {
    onWorker[id] = std::this_thread::get_id() != caller;
    modes[id] = _mm_getcsr() & ftzDaz;
  });
  int checked = 0;
  for (int id = 1; id <= 100; ++id) {
    // Only ids run off the calling thread are checked; the last expectation requires that at least
    // one was.
    if (!onWorker[id]) continue;
    ++checked;
    EXPECT_EQ(modes[id], ftzDaz) << id;
  }
  EXPECT_GT(checked, 0);
}
#endif
#endif

TEST(WriteConsole, LinesFromAPassNeverInterleave) {
  const std::string out = CaptureOutput([] {
    ParallelFor(2000, [](int id) { WriteConsole("line " + std::to_string(id) + " end\n"); });
  });
  std::set<std::string> seen;
  std::size_t start = 0;
  // Each line must start with "line " and end with " end", so output from another thread breaking
  // into a line fails here. Then 2000 distinct lines show that none was lost or merged.
  while (start < out.size()) {
    const std::size_t nl = out.find('\n', start);
    ASSERT_NE(nl, std::string::npos);
    const std::string line = out.substr(start, nl - start);
    ASSERT_EQ(line.rfind("line ", 0), 0u) << line;
    ASSERT_EQ(line.substr(line.size() - 4), " end") << line;
    seen.insert(line);
    start = nl + 1;
  }
  EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace
