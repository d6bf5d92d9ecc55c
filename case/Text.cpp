// Line utilities shared by the text readers. Only the blank (0x20) and '#' are special.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "case/Case.h"
#include "records/Error.h"

// Trims blanks at both ends, then runs of '#' at both ends of what is left, then uppercases every
// byte; blanks inside the '#' runs stay. For example "  # x # " becomes "# x #", then " x ", then
// " X ". Going through unsigned char keeps bytes above 0x7f valid for toupper.
std::string CleanLine(std::string line) {
  if (line.empty()) return line;
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::size_t last = line.find_last_not_of(' ');
  line = line.substr(first, last - first + 1);
  first = line.find_first_not_of('#');
  if (first == std::string::npos) return std::string();
  last = line.find_last_not_of('#');
  line = line.substr(first, last - first + 1);
  for (char& ch : line) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return line;
}

namespace {

// The length of a line before its comment: a comment starts at the first '#' only when it
// stands at one of positions 0 to 10000.
std::size_t UncommentedLength(const char* line, std::size_t length) {
  const void* hash = std::memchr(line, '#', length);
  if (!hash) return length;
  const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hash) - line);
  // A '#' found after position 10000 is kept as text, and the whole line is returned.
  return pos <= 10000 ? pos : length;
}

}  // namespace

std::string StripComment(const std::string& line) {
  return line.substr(0, UncommentedLength(line.data(), line.size()));
}

// Absent only when the path or a folder on it does not exist. Any other failure gives Unreadable
// with the cause in `why` (when given) and `bytes` emptied, so a caller never sees a partial read.
FileRead ReadWholeFile(const char* fileName, std::string& bytes, std::string* why) {
  bytes.clear();
  std::string cause;
  // Opened without blocking, so that a FIFO is found out at once instead of waiting for a writer.
  const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Absent;
    cause = std::strerror(errno);
  } else {
    struct stat st;
    // A non-regular file only sets a cause, so the read loop below is skipped while the descriptor
    // is still closed.
    if (fstat(fd, &st) != 0) cause = std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) cause = "it is a folder";
    else if (S_ISFIFO(st.st_mode)) cause = "it is a FIFO, not a regular file";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) cause = "it is a device, not a regular file";
    else if (S_ISSOCK(st.st_mode)) cause = "it is a socket, not a regular file";
    else if (!S_ISREG(st.st_mode)) cause = "it is not a regular file";
    char chunk[65536];
    // Reads until read() returns 0; an EINTR is retried, and any other error stops with its cause.
    while (cause.empty()) {
      const ssize_t got = read(fd, chunk, sizeof chunk);
      if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
      else if (got == 0) break;
      else if (errno != EINTR) cause = std::strerror(errno);
    }
    close(fd);
  }
  if (cause.empty()) return FileRead::Done;
  bytes.clear();
  if (why) *why = cause;
  return FileRead::Unreadable;
}

// Each line keeps only its uncommented bytes and ends with '\n', including a last line that had
// none. For example "a#x\nb" gives "a\nb\n". A final '\n' adds no empty line, and empty input
// gives empty text.
std::string StripComments(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + 1);
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    text.append(bytes, start, UncommentedLength(bytes.data() + start, end - start));
    text += '\n';
    start = end + 1;
  }
  return text;
}

// True when the file was read, false when it is absent; an unreadable file throws instead.
bool ReadFileIfPresent(const char* source, const char* what, const char* fileName, std::string& bytes) {
  std::string why;
  const FileRead read = ReadWholeFile(fileName, bytes, &why);
  if (read == FileRead::Unreadable)
    throw FatalError(std::string(source) + ": the " + what + " " + fileName + " cannot be read: " + why,
                     kStatusBadInput);
  return read == FileRead::Done;
}

// Lines end at '\n', which is not part of them; a last line without one is still a line.
std::string ReadFileStripComments(const char* fileName) {
  std::string bytes;
  return ReadWholeFile(fileName, bytes) == FileRead::Done ? StripComments(bytes) : std::string();
}

// Depth counts open parentheses, so "f(a,b)" is false and "f(a,b),c" is true. A stray ')' drives
// depth below zero, where commas still count.
bool HasTopLevelComma(const std::string& text) {
  int depth = 0;
  for (char ch : text) {
    if (ch == '(') ++depth;
    else if (ch == ')') --depth;
    else if (ch == ',' && depth <= 0) return true;
  }
  return false;
}

const char* const kDecimalMarkRule = "the decimal mark is a point (0.62, not 0,62)";

void CheckPlainNumber(const std::string& text, const std::string& where) {
  if (text.find(',') != std::string::npos)
    throw FatalError("Mesh: " + where + " \"" + text + "\" holds a comma: " + kDecimalMarkRule, kStatusBadInput);
}

std::string LineAndColumn(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t k = 0; k < offset; ++k)
    if (text[k] == '\n') ++line, lineStart = k + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

std::vector<std::string> SplitLine(const std::string& line, const std::string& delimiters) {
  // This cut is at the first '#' anywhere in the line, unlike UncommentedLength. The added blank
  // ends the last field only when ' ' is among the delimiters.
  std::string s = line.substr(0, line.find('#')) + " ";
  std::vector<std::string> fields;
  std::size_t end = s.find_first_of(delimiters);
  // The first field is always stored, and it is empty when the line starts with a delimiter. Later
  // runs of delimiters are skipped, so with " ," the line " a,,b" gives "", "a", "b".
  fields.push_back(s.substr(0, end));
  std::size_t pos = end;
  while (pos != std::string::npos) {
    std::size_t start = s.find_first_not_of(delimiters, pos);
    if (start == std::string::npos) break;
    end = s.find_first_of(delimiters, start);
    fields.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    pos = end;
  }
  return fields;
}
