// Dynamic library loading with dlopen. The executable's own folder is tried first, by its full
// path, then the loader's standard path. The loader also takes an empty or relative entry of
// LD_LIBRARY_PATH (":/opt/lib", ".") as a folder of the working directory, which a case folder
// controls; so the absolute entries are searched here by full path, and the loader's own search
// by name is made only when no such relative entry holds the file.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

void* OpenIfReadable(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) return nullptr;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The entries of LD_LIBRARY_PATH in order (':' and ';' separate them, as for the loader); none
// in secure execution, where the loader ignores the variable too.
std::vector<std::string> LibraryPathEntries() {
  std::vector<std::string> entries;
  const char* value = secure_getenv("LD_LIBRARY_PATH");
  if (!value || !*value) return entries;
  const std::string text(value);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find_first_of(":;", start);
    entries.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return entries;
}
}  // namespace

void* LoadLibraryByName(const std::string& baseName) {
  if (baseName.empty() || baseName.find('/') != std::string::npos) return nullptr;
  const std::string fileName = baseName + ".so";
  const std::string dir = ExecutableDirectory();
  if (!dir.empty())
    if (void* h = OpenIfReadable(dir + "/" + fileName)) return h;

  bool inWorkingDirectory = false;
  for (const std::string& entry : LibraryPathEntries()) {
    if (!entry.empty() && entry[0] == '/') {
      if (void* h = OpenIfReadable(entry + "/" + fileName)) return h;
    } else if (access((entry.empty() ? fileName : entry + "/" + fileName).c_str(), F_OK) == 0) {
      inWorkingDirectory = true;
    }
  }
  if (inWorkingDirectory) return nullptr;
  return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(void* handle, const char* name) { return handle ? dlsym(handle, name) : nullptr; }

void FreeLibraryHandle(void* handle) {
  if (handle) dlclose(handle);
}
