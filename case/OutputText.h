// Text of the output files: numbers formatted into memory exactly as the C library's printf writes
// them, the GBK headings and labels of the results file, the arm quantities that the results and
// restart files share, and the output file that replaces an older one only when every byte of it
// is written.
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

// GBK bytes of every Chinese heading and label of the results file, two bytes a character; they
// are written nowhere else. A literal is split where an ASCII character follows an escape, so
// that the character is not taken as a hex digit.
namespace gbk {
constexpr char kNodeTitle[] = "\xbd\xda\xb5\xe3\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb\xa3\xba";     // node results:
constexpr char kElementTitle[] = "\xd4\xaa\xbc\xfe\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb\xa3\xba";  // element results:
constexpr char kNodeId[] = "\xbd\xda\xb5\xe3ID";                                // node ID
constexpr char kElementId[] = "\xd4\xaa\xbc\xfeID";                             // element ID
constexpr char kElementType[] = "\xd4\xaa\xbc\xfe\xc0\xe0\xd0\xcd";             // element type
constexpr char kPort[] = "\xb6\xcb\xbf\xda";                                    // port (arm)
constexpr char kFlowArea[] = "\xc1\xf7\xcd\xa8\xc3\xe6\xbb\xfd";                // flow area
constexpr char kMassFlowHeading[] = "\xd6\xca\xc1\xbf\xc1\xf7\xc1\xbf ";        // mass flow, one trailing blank
constexpr char kTotalPressure[] = "\xd7\xdc\xd1\xb9";                           // total pressure
constexpr char kTotalTemperature[] = "\xd7\xdc\xce\xc2";                        // total temperature
constexpr char kStaticPressure[] = "\xbe\xb2\xd1\xb9";                          // static pressure
constexpr char kStaticTemperature[] = "\xbe\xb2\xce\xc2";                       // static temperature
constexpr char kMach[] = "\xc2\xed\xba\xd5\xca\xfd";                            // Mach number
constexpr char kVelocity[] = "\xcb\xd9\xb6\xc8";                                // velocity
constexpr char kDensity[] = "\xc3\xdc\xb6\xc8";                                 // density
constexpr char kSwirl[] = "\xce\xd0\xc1\xbf";                                   // swirl
constexpr char kNodeTotalPressure[] = "\xbd\xda\xb5\xe3\xd7\xdc\xd1\xb9";       // node total pressure
constexpr char kNodeSwirl[] = "\xbd\xda\xb5\xe3\xce\xd0\xc1\xbf";               // node swirl
constexpr char kNodeTotalTemperature[] = "\xbd\xda\xb5\xe3\xd7\xdc\xce\xc2";    // node total temperature
// Port 1 / port 2 labels of the JSON-like text: area, mass flow, TP, TT, SP, ST, Mach, V, swirl, density.
constexpr char kArea1[] = "\xb6\xcb\xbf\xda" "1\xc3\xe6\xbb\xfd";
constexpr char kArea2[] = "\xb6\xcb\xbf\xda" "2\xc3\xe6\xbb\xfd";
constexpr char kMassFlow1[] = "\xb6\xcb\xbf\xda" "1\xd6\xca\xc1\xbf\xc1\xf7\xc1\xbf";
constexpr char kMassFlow2[] = "\xb6\xcb\xbf\xda" "2\xd6\xca\xc1\xbf\xc1\xf7\xc1\xbf";
constexpr char kTotalPressure1[] = "\xb6\xcb\xbf\xda" "1\xd7\xdc\xd1\xb9";
constexpr char kTotalPressure2[] = "\xb6\xcb\xbf\xda" "2\xd7\xdc\xd1\xb9";
constexpr char kTotalTemperature1[] = "\xb6\xcb\xbf\xda" "1\xd7\xdc\xce\xc2";
constexpr char kTotalTemperature2[] = "\xb6\xcb\xbf\xda" "2\xd7\xdc\xce\xc2";
constexpr char kStaticPressure1[] = "\xb6\xcb\xbf\xda" "1\xbe\xb2\xd1\xb9";
constexpr char kStaticPressure2[] = "\xb6\xcb\xbf\xda" "2\xbe\xb2\xd1\xb9";
constexpr char kStaticTemperature1[] = "\xb6\xcb\xbf\xda" "1\xbe\xb2\xce\xc2";
constexpr char kStaticTemperature2[] = "\xb6\xcb\xbf\xda" "2\xbe\xb2\xce\xc2";
constexpr char kMach1[] = "\xb6\xcb\xbf\xda" "1\xc2\xed\xba\xd5\xca\xfd";
constexpr char kMach2[] = "\xb6\xcb\xbf\xda" "2\xc2\xed\xba\xd5\xca\xfd";
constexpr char kVelocity1[] = "\xb6\xcb\xbf\xda" "1\xcb\xd9\xb6\xc8";
constexpr char kVelocity2[] = "\xb6\xcb\xbf\xda" "2\xcb\xd9\xb6\xc8";
constexpr char kSwirl1[] = "\xb6\xcb\xbf\xda" "1\xce\xd0\xc1\xbf";
constexpr char kSwirl2[] = "\xb6\xcb\xbf\xda" "2\xce\xd0\xc1\xbf";
constexpr char kDensity1[] = "\xb6\xcb\xbf\xda" "1\xc3\xdc\xb6\xc8";
constexpr char kDensity2[] = "\xb6\xcb\xbf\xda" "2\xc3\xdc\xb6\xc8";
}  // namespace gbk

// One per-arm quantity of the output files.
struct ArmField {
  std::array<double, kMaxArms> Component::*field;
  const char* restartKey;     // member of an arm entry of the restart file
  const char* resultKeys[2];  // keys of arm 1 and arm 2 in the JSON-like results
  const char* labels[2];      // their GBK labels
  const char* heading;        // GBK column heading of the results table
  bool swirlOnly;             // written, and read back, only when swirl is solved
};
// In the order of the restart file and the JSON-like results (ArmFields.cpp). The results table
// and the restart reader take the swirl field after the others.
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
