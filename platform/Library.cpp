// Dynamic library loading with dlopen. A name without a slash makes dlopen search the loader's
// standard path (LD_LIBRARY_PATH, the cache, the system folders), which never includes the
// working directory; the executable's own folder is tried first, by its full path.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "platform/Platform.h"

namespace {
std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  ssize_t len = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (len <= 0) return std::string();
  std::string path(buffer, static_cast<std::size_t>(len));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

void* LoadLibraryByName(const std::string& baseName) {
  if (baseName.empty() || baseName.find('/') != std::string::npos) return nullptr;
  const std::string fileName = baseName + ".so";
  const std::string dir = ExecutableDirectory();
  if (!dir.empty()) {
    const std::string local = dir + "/" + fileName;
    if (access(local.c_str(), R_OK) == 0) {
      if (void* h = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
  }
  return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(void* handle, const char* name) { return handle ? dlsym(handle, name) : nullptr; }

void FreeLibraryHandle(void* handle) {
  if (handle) dlclose(handle);
}
