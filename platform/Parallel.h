// The parallel passes: a body run for every id 1..N on the workers of the parallel-for facility,
// and the control of those workers.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#if defined(__SANITIZE_THREAD__)
#define QUELM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUELM_THREAD_SANITIZER 1
#endif
#endif
#ifdef QUELM_THREAD_SANITIZER
#include <functional>

// The pass on threads started and joined for it, ids dealt round-robin; see ParallelFor.
void RunOnPassThreads(int n, const std::function<void(int)>& body);
#endif

// Runs body(id) for every id 1..n: nothing for n = 0, on the calling thread for n = 1, else on
// the workers (automatic partitioning, each id once, in no fixed order). Returns when all ran.
// Under ThreadSanitizer the workers are plain threads of the pass, whose start and join the
// sanitizer sees: oneTBB's library is not instrumented, so its hand-over of the work is invisible
// to it and every pass would be reported as a race.
template <class Body>
void ParallelFor(int n, const Body& body) {
  if (n <= 0) return;
  if (n == 1) {
    body(1);
    return;
  }
#ifdef QUELM_THREAD_SANITIZER
  RunOnPassThreads(n, body);
#else
  tbb::parallel_for(tbb::blocked_range<int>(1, n + 1), [&body](const tbb::blocked_range<int>& r) {
    for (int id = r.begin(); id != r.end(); ++id) body(id);
  });
#endif
}

// Fixes the number of worker threads of the passes (0: the default of the machine). For
// benchmarks and tests; the program itself uses the default.
void SetWorkerThreads(int threads);

// Makes every worker thread of the passes run with flush-to-zero and denormals-are-zero too,
// so a result never depends on which thread computed it.
void EnableFlushToZeroOnWorkers();
