// Line utilities shared by the text readers. Only the blank (0x20) and '#' are special.
#include <cctype>
#include <cstring>
#include <fstream>

#include "case/Case.h"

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

std::string StripComment(const std::string& line) {
  // A comment starts at the first '#' only when it stands at one of positions 0 to 10000.
  std::size_t pos = line.find('#');
  if (pos != std::string::npos && pos <= 10000) return line.substr(0, pos);
  return line;
}

std::string ReadFileStripComments(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return std::string();
  // The whole file at once, then every line cut as StripComment cuts it and ended by a line
  // break, a last line without one included.
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  std::string result;
  result.reserve(text.size() + 1);
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::size_t length = end - pos;
    const void* hash = std::memchr(text.data() + pos, '#', length < 10001 ? length : 10001);
    result.append(text, pos, hash ? static_cast<const char*>(hash) - (text.data() + pos) : length);
    result += '\n';
    pos = end + 1;
  }
  return result;
}

std::vector<std::string> SplitLine(const std::string& line, const std::string& delimiters) {
  std::string s = line.substr(0, line.find('#')) + " ";
  std::vector<std::string> fields;
  std::size_t end = s.find_first_of(delimiters);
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
