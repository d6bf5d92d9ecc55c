// Worker control of the parallel passes and console output from inside them.
#include <cstdio>
#include <memory>
#include <mutex>

#include <tbb/global_control.h>
#include <tbb/task_scheduler_observer.h>

#include "platform/Platform.h"

namespace {
std::mutex consoleMutex;
std::unique_ptr<tbb::global_control> workerLimit;

class FlushToZeroObserver : public tbb::task_scheduler_observer {
 public:
  FlushToZeroObserver() { observe(true); }
  ~FlushToZeroObserver() override { observe(false); }
  void on_scheduler_entry(bool) override { EnableFlushToZero(); }
};
}  // namespace

// Never destroyed: it must outlive every pass, up to process exit.
void EnableFlushToZeroOnWorkers() { static FlushToZeroObserver* observer = new FlushToZeroObserver(); (void)observer; }

void SetWorkerThreads(int threads) {
  workerLimit.reset();
  if (threads > 0)
    workerLimit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                        static_cast<std::size_t>(threads));
}

void WriteConsole(const std::string& text) {
  std::lock_guard<std::mutex> lock(consoleMutex);
  std::fwrite(text.data(), 1, text.size(), stdout);
}
