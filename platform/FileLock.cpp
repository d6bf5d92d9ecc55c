// An advisory lock on a file (flock), held through an open descriptor. The system releases it
// when the descriptor is closed or the process ends, however it ends, so no lock is ever left
// behind by a run that was killed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Platform.h"

int LockFileExclusive(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kFileNotLocked;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kFileNotLocked;
  }
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return fd;
  const bool held = errno == EWOULDBLOCK;
  close(fd);
  return held ? kFileLockedElsewhere : kFileNotLocked;
}

void UnlockFile(int fd) {
  if (fd >= 0) close(fd);
}
