#include "case/OutputText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// std::to_chars gives printf's bytes for every double, but it compares in floating point on
// the way: with denormals-are-zero switched on, as the run has it, a subnormal would come out as
// 0. Those few values take printf itself.
bool IsSubnormal(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return ((bits >> 52) & 0x7ff) == 0 && (bits & ((std::uint64_t(1) << 52) - 1)) != 0;
}

char* Format(char* out, double value, std::chars_format format, const char* printfFormat) {
  if (IsSubnormal(value)) return out + std::snprintf(out, kNumberRoom, printfFormat, value);
  return std::to_chars(out, out + kNumberRoom, value, format, 6).ptr;
}

}  // namespace

char* FormatG(char* out, double value) { return Format(out, value, std::chars_format::general, "%g"); }
char* FormatF(char* out, double value) { return Format(out, value, std::chars_format::fixed, "%f"); }
char* FormatInt(char* out, int value) { return std::to_chars(out, out + kNumberRoom, value).ptr; }

void TextBuffer::Padded(std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width) text_.append(static_cast<std::size_t>(width) - text.size(), ' ');
  Text(text);
}

namespace {

// The temporary name of attempt `serial`: `fileName` with the last four bytes of its last
// component replaced by '~' and three base-36 digits, so it needs no more room than the final
// name and stays in its folder.
std::string TemporaryName(const std::string& fileName, unsigned serial) {
  const std::size_t slash = fileName.rfind('/');
  const std::size_t component = slash == std::string::npos ? fileName.size() : fileName.size() - slash - 1;
  const std::size_t tag = component < 4 ? component : 4;
  std::string name = fileName.substr(0, fileName.size() - tag);
  if (tag > 0) name += '~';
  for (std::size_t k = 1; k < tag; ++k, serial /= 36) name += "0123456789abcdefghijklmnopqrstuvwxyz"[serial % 36];
  return name;
}

}  // namespace

OutputFile::OutputFile(std::string fileName) : fileName_(std::move(fileName)) {
  // Start the names at a point of their own for each file and run, so that runs of one case in one
  // folder rarely meet; a name that exists is never reused.
  const auto clock = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned start = clock ^ static_cast<unsigned>(getpid()) * 2654435761u;
  int error = 0;
  for (unsigned attempt = 0; attempt < 64 && fd_ < 0; ++attempt) {
    tempName_ = TemporaryName(fileName_, start + attempt);
    fd_ = open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    error = errno;
    if (fd_ < 0 && error != EEXIST) break;
  }
  if (fd_ < 0) {
    tempName_.clear();
    Fail(std::strerror(error));
  }
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(tempName_.c_str());
}

void OutputFile::Fail(const std::string& cause) {
  if (failed_) return;
  failed_ = true;
  const std::string line = "Output: the file " + fileName_ + " cannot be written (" + cause +
                           "); an earlier file of that name is left as it was\n";
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Fail(written < 0 ? std::strerror(errno) : "nothing could be written");
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(std::strerror(errno));
  if (!failed_ && std::rename(tempName_.c_str(), fileName_.c_str()) != 0) Fail(std::strerror(errno));
  if (failed_) unlink(tempName_.c_str());
  return !failed_;
}
