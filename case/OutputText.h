// Text of the output files: numbers formatted into memory exactly as the C library's printf writes
// them, the arm quantities that the results and restart files share, and the output file that
// replaces an older one only when every byte of it is written.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/Records.h"

// Room for any double in "%f" (309 digits, sign, point and six decimals) or "%g".
constexpr std::size_t kNumberRoom = 330;
// The writers pass their text to the file in pieces of about this size.
constexpr std::size_t kWriteChunk = std::size_t(4) << 20;

// Each writes its number at `out` and returns the end; the bytes are those of printf's format.
char* FormatG(char* out, double value);  // "%g": six significant digits
char* FormatF(char* out, double value);  // "%f": six decimals, no exponent
char* FormatInt(char* out, int value);   // "%d"

// Text built in memory, written to an OutputFile in large pieces.
class TextBuffer {
 public:
  void Text(std::string_view text) { text_.append(text.data(), text.size()); }
  void Char(char ch) { text_.push_back(ch); }
  void G(double value) { Number(FormatG(room_, value)); }
  void F(double value) { Number(FormatF(room_, value)); }
  void Int(int value) { Number(FormatInt(room_, value)); }
  // Right-aligned in a field of `width` bytes, blanks in front, as printf's "%15s"; longer text
  // is written whole.
  void Padded(std::string_view text, int width);
  void PaddedG(double value, int width) { Padded(std::string_view(room_, FormatG(room_, value) - room_), width); }
  void PaddedInt(int value, int width) { Padded(std::string_view(room_, FormatInt(room_, value) - room_), width); }
  std::size_t size() const { return text_.size(); }
  const std::string& str() const { return text_; }
  void clear() { text_.clear(); }
  void reserve(std::size_t bytes) { text_.reserve(bytes); }

 private:
  void Number(const char* end) { text_.append(room_, static_cast<std::size_t>(end - room_)); }
  std::string text_;
  char room_[kNumberRoom];
};

// Arms a record can hold, whatever its NumArms says.
inline int StoredArms(const Component& c) { return c.NumArms < 0 ? 0 : (c.NumArms > kMaxArms ? kMaxArms : c.NumArms); }

// One per-arm quantity of the output files.
struct ArmField {
  std::array<double, kMaxArms> Component::*field;
  const char* restartKey;     // member of an arm entry of the restart file
  const char* resultKeys[2];  // keys of arm 1 and arm 2 in the JSON-like results
  const char* labels[2];      // their GBK labels
  const char* heading;        // GBK column heading of the results table
  bool swirlOnly;             // written, and read back, only when swirl is solved
};
// In the order of the restart file and the JSON-like results. The results table and the restart
// reader take the swirl field after the others.
extern const std::array<ArmField, 10> kArmFields;

// Calls visit(field) for the arm fields in file order, the swirl field only when `swirl` is set.
template <class Visit>
void ForEachArmField(bool swirl, const Visit& visit) {
  for (const ArmField& f : kArmFields)
    if (swirl || !f.swirlOnly) visit(f);
}
// The same with the swirl field after the others.
template <class Visit>
void ForEachArmFieldSwirlLast(bool swirl, const Visit& visit) {
  for (const ArmField& f : kArmFields)
    if (!f.swirlOnly) visit(f);
  if (swirl)
    for (const ArmField& f : kArmFields)
      if (f.swirlOnly) visit(f);
}

// An output file of the run. Its bytes go to a new temporary file in the same folder, whose name
// is no longer than `fileName` (the case name with its last four bytes replaced), and that file
// takes the final name in Commit, only when every byte was written: a failed run never leaves an
// empty or partial file in place of an earlier one. Any failure to create, write or rename prints
// one line on standard error naming `fileName` and the cause, and Commit returns false.
class OutputFile {
 public:
  explicit OutputFile(std::string fileName);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // False when the temporary could not be created (the failure is already reported).
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view bytes);
  // Writes the text and empties the buffer.
  void Write(TextBuffer& text) {
    Write(std::string_view(text.str()));
    text.clear();
  }
  // Writes and empties the buffer once it holds kWriteChunk bytes.
  void WriteIfLarge(TextBuffer& text) {
    if (text.size() >= kWriteChunk) Write(text);
  }
  bool Commit();

 private:
  void Fail(const std::string& cause);
  std::string fileName_;
  std::string tempName_;
  int fd_ = -1;
  bool failed_ = false;
};
