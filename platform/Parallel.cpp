// Worker control of the parallel passes.
#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/task_scheduler_observer.h>

#include "platform/Parallel.h"
#include "platform/Platform.h"

namespace {
std::unique_ptr<tbb::global_control> workerLimit;
int workerThreads = 0;
bool flushToZeroOnWorkers = false;

class FlushToZeroObserver : public tbb::task_scheduler_observer {
 public:
  FlushToZeroObserver() { observe(true); }
  ~FlushToZeroObserver() override { observe(false); }
  void on_scheduler_entry(bool) override { EnableFlushToZero(); }
};
}  // namespace

// Never destroyed: it must outlive every pass, up to process exit.
void EnableFlushToZeroOnWorkers() {
  static FlushToZeroObserver* observer = new FlushToZeroObserver();
  (void)observer;
  flushToZeroOnWorkers = true;
}

void SetWorkerThreads(int threads) {
  workerThreads = threads;
  workerLimit.reset();
  if (threads > 0)
    workerLimit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                        static_cast<std::size_t>(threads));
}

#ifdef QUELM_THREAD_SANITIZER
// Four threads unless a worker count was set, whatever the machine, so that the same pairs of
// ids meet on different threads everywhere. The calling thread takes ids 1, 1 + T, ...; an
// exception from a body reaches the caller after the join, as from tbb::parallel_for.
void RunOnPassThreads(int n, const std::function<void(int)>& body) {
  const int threads = std::min(n, workerThreads > 0 ? workerThreads : 4);
  std::vector<std::exception_ptr> failures(threads);
  auto share = [&](int t) {
    try {
      for (int id = t + 1; id <= n; id += threads) body(id);
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  std::vector<std::thread> started;
  for (int t = 1; t < threads; ++t)
    started.emplace_back([&share, t] {
      if (flushToZeroOnWorkers) EnableFlushToZero();
      share(t);
    });
  share(0);
  for (std::thread& thread : started) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}
#endif
