// A write past the process's file-size limit ends the process with SIGXFSZ by default. Ignored,
// the write fails with EFBIG instead, and the output file reports it as any failed write.
#include <csignal>

#include "platform/Platform.h"

void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}
