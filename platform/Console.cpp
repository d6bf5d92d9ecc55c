// The console of a run may be a pipe whose reader has gone (QUELM case 0 2 0 | head -1), or be
// closed altogether. Neither may cost the run: its files are written and it ends with its own
// status, whatever became of the console. Lines from the parallel passes are written whole.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/Platform.h"

namespace {

std::mutex consoleMutex;

// Points descriptor `fd` at /dev/null.
void ToNullDevice(int fd) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  if (null != fd) {
    dup2(null, fd);
    close(null);
  }
}

void StopWritingTo(std::FILE* stream, int fd) {
  if (!std::ferror(stream)) return;
  // What the stream still holds goes to the null device with everything after it.
  ToNullDevice(fd);
  std::clearerr(stream);
}

}  // namespace

void WriteConsole(const std::string& text) {
  std::lock_guard<std::mutex> lock(consoleMutex);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) ToNullDevice(fd);
}

void IgnoreBrokenPipeSignal() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void StopWritingToFailedConsole() {
  StopWritingTo(stdout, STDOUT_FILENO);
  StopWritingTo(stderr, STDERR_FILENO);
}
