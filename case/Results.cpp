// Results file <case>.out: the solved state of every node and of every arm of every component,
// as a fixed-width table (OutputFormat 1) or a JSON-like text with a label behind every value
// (OutputFormat 2). Headings and labels are GBK text; names are written byte for byte.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "case/Case.h"

namespace {

// GBK bytes of every Chinese heading and label, two bytes a character. A literal is split where
// an ASCII character follows an escape, so that the character is not taken as a hex digit.
namespace gbk {
const char* const kNodeTitle = "\xbd\xda\xb5\xe3\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb\xa3\xba";     // node results:
const char* const kElementTitle = "\xd4\xaa\xbc\xfe\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb\xa3\xba";  // element results:
const char* const kNodeId = "\xbd\xda\xb5\xe3ID";                                // node ID
const char* const kElementId = "\xd4\xaa\xbc\xfeID";                             // element ID
const char* const kElementType = "\xd4\xaa\xbc\xfe\xc0\xe0\xd0\xcd";             // element type
const char* const kPort = "\xb6\xcb\xbf\xda";                                    // port (arm)
const char* const kFlowArea = "\xc1\xf7\xcd\xa8\xc3\xe6\xbb\xfd";                // flow area
const char* const kMassFlowHeading = "\xd6\xca\xc1\xbf\xc1\xf7\xc1\xbf ";        // mass flow, one trailing blank
const char* const kTotalPressure = "\xd7\xdc\xd1\xb9";                           // total pressure
const char* const kTotalTemperature = "\xd7\xdc\xce\xc2";                        // total temperature
const char* const kStaticPressure = "\xbe\xb2\xd1\xb9";                          // static pressure
const char* const kStaticTemperature = "\xbe\xb2\xce\xc2";                       // static temperature
const char* const kMach = "\xc2\xed\xba\xd5\xca\xfd";                            // Mach number
const char* const kVelocity = "\xcb\xd9\xb6\xc8";                                // velocity
const char* const kDensity = "\xc3\xdc\xb6\xc8";                                 // density
const char* const kSwirl = "\xce\xd0\xc1\xbf";                                   // swirl
const char* const kNodeTotalPressure = "\xbd\xda\xb5\xe3\xd7\xdc\xd1\xb9";       // node total pressure
const char* const kNodeSwirl = "\xbd\xda\xb5\xe3\xce\xd0\xc1\xbf";               // node swirl
const char* const kNodeTotalTemperature = "\xbd\xda\xb5\xe3\xd7\xdc\xce\xc2";    // node total temperature
// Port 1 / port 2 labels of the JSON-like text: area, mass flow, TP, TT, SP, ST, Mach, V, swirl, density.
const char* const kArea1 = "\xb6\xcb\xbf\xda" "1\xc3\xe6\xbb\xfd";
const char* const kArea2 = "\xb6\xcb\xbf\xda" "2\xc3\xe6\xbb\xfd";
const char* const kMassFlow1 = "\xb6\xcb\xbf\xda" "1\xd6\xca\xc1\xbf\xc1\xf7\xc1\xbf";
const char* const kMassFlow2 = "\xb6\xcb\xbf\xda" "2\xd6\xca\xc1\xbf\xc1\xf7\xc1\xbf";
const char* const kTotalPressure1 = "\xb6\xcb\xbf\xda" "1\xd7\xdc\xd1\xb9";
const char* const kTotalPressure2 = "\xb6\xcb\xbf\xda" "2\xd7\xdc\xd1\xb9";
const char* const kTotalTemperature1 = "\xb6\xcb\xbf\xda" "1\xd7\xdc\xce\xc2";
const char* const kTotalTemperature2 = "\xb6\xcb\xbf\xda" "2\xd7\xdc\xce\xc2";
const char* const kStaticPressure1 = "\xb6\xcb\xbf\xda" "1\xbe\xb2\xd1\xb9";
const char* const kStaticPressure2 = "\xb6\xcb\xbf\xda" "2\xbe\xb2\xd1\xb9";
const char* const kStaticTemperature1 = "\xb6\xcb\xbf\xda" "1\xbe\xb2\xce\xc2";
const char* const kStaticTemperature2 = "\xb6\xcb\xbf\xda" "2\xbe\xb2\xce\xc2";
const char* const kMach1 = "\xb6\xcb\xbf\xda" "1\xc2\xed\xba\xd5\xca\xfd";
const char* const kMach2 = "\xb6\xcb\xbf\xda" "2\xc2\xed\xba\xd5\xca\xfd";
const char* const kVelocity1 = "\xb6\xcb\xbf\xda" "1\xcb\xd9\xb6\xc8";
const char* const kVelocity2 = "\xb6\xcb\xbf\xda" "2\xcb\xd9\xb6\xc8";
const char* const kSwirl1 = "\xb6\xcb\xbf\xda" "1\xce\xd0\xc1\xbf";
const char* const kSwirl2 = "\xb6\xcb\xbf\xda" "2\xce\xd0\xc1\xbf";
const char* const kDensity1 = "\xb6\xcb\xbf\xda" "1\xc3\xdc\xb6\xc8";
const char* const kDensity2 = "\xb6\xcb\xbf\xda" "2\xc3\xdc\xb6\xc8";
}  // namespace gbk

using ArmArray = std::array<double, kMaxArms> Component::*;

// One row of arm values of the JSON-like text: keys, field and labels of arm 1 and arm 2.
struct ArmRow {
  const char* key1;
  const char* key2;
  ArmArray field;
  const char* label1;
  const char* label2;
  bool swirlOnly;
};

const ArmRow kArmRows[] = {
    {"AA1", "AA2", &Component::A, gbk::kArea1, gbk::kArea2, false},
    {"M1", "M2", &Component::MF, gbk::kMassFlow1, gbk::kMassFlow2, false},
    {"TP1", "TP2", &Component::TP, gbk::kTotalPressure1, gbk::kTotalPressure2, false},
    {"TT1", "TT2", &Component::TT, gbk::kTotalTemperature1, gbk::kTotalTemperature2, false},
    {"SP1", "SP2", &Component::SP, gbk::kStaticPressure1, gbk::kStaticPressure2, false},
    {"ST1", "ST2", &Component::ST, gbk::kStaticTemperature1, gbk::kStaticTemperature2, false},
    {"MA1", "MA2", &Component::MA, gbk::kMach1, gbk::kMach2, false},
    {"V1", "V2", &Component::V, gbk::kVelocity1, gbk::kVelocity2, false},
    {"SW1", "SW2", &Component::SW, gbk::kSwirl1, gbk::kSwirl2, true},
    {"DEN1", "DEN2", &Component::DEN, gbk::kDensity1, gbk::kDensity2, false},
};

// Arm columns of the table after the arm number, in order; swirl only when it is solved.
struct ArmColumn {
  const char* heading;
  ArmArray field;
  bool swirlOnly;
};

const ArmColumn kArmColumns[] = {
    {gbk::kFlowArea, &Component::A, false},
    {gbk::kMassFlowHeading, &Component::MF, false},
    {gbk::kTotalPressure, &Component::TP, false},
    {gbk::kTotalTemperature, &Component::TT, false},
    {gbk::kStaticPressure, &Component::SP, false},
    {gbk::kStaticTemperature, &Component::ST, false},
    {gbk::kMach, &Component::MA, false},
    {gbk::kVelocity, &Component::V, false},
    {gbk::kDensity, &Component::DEN, false},
    {gbk::kSwirl, &Component::SW, true},
};

constexpr int kCellWidth = 15;

void Bytes(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// A table cell: right-aligned in 15 bytes; longer content is written whole.
void Cell(std::FILE* out, const std::string& text) {
  for (int pad = kCellWidth - static_cast<int>(text.size()); pad > 0; --pad) std::fputc(' ', out);
  Bytes(out, text);
}
void Cell(std::FILE* out, double value) { std::fprintf(out, "%15g", value); }
void Cell(std::FILE* out, int value) { std::fprintf(out, "%15d", value); }

// Arms a record can hold, whatever its NumArms says.
int StoredArms(const Component& c) { return c.NumArms < 0 ? 0 : (c.NumArms > kMaxArms ? kMaxArms : c.NumArms); }

void WriteTable(std::FILE* out) {
  const bool swirl = Case.SolveSwirl;
  std::fprintf(out, "%s\n", gbk::kNodeTitle);
  Cell(out, gbk::kNodeId);
  Cell(out, gbk::kTotalPressure);
  Cell(out, gbk::kTotalTemperature);
  std::fputc('\n', out);
  for (const Node& n : NodeMap) {
    Cell(out, n.Name);
    Cell(out, n.TP);
    Cell(out, n.TT);
    std::fputc('\n', out);
  }

  std::fprintf(out, "%s\n", gbk::kElementTitle);
  Cell(out, gbk::kElementId);
  Cell(out, gbk::kElementType);
  Cell(out, gbk::kPort);
  for (const ArmColumn& col : kArmColumns)
    if (swirl || !col.swirlOnly) Cell(out, col.heading);
  for (const char* fh : {"FH1", "FH2", "FH3", "FH4"}) Cell(out, fh);
  std::fputc('\n', out);
  for (const Component& c : ComponentMap) {
    for (int j = 0; j < StoredArms(c); ++j) {
      Cell(out, c.Name);
      Cell(out, c.Type);
      Cell(out, j + 1);
      for (const ArmColumn& col : kArmColumns)
        if (swirl || !col.swirlOnly) Cell(out, (c.*col.field)[j]);
      for (double fh : c.FH) Cell(out, fh);
      std::fputc('\n', out);
    }
  }
}

// One value line of the JSON-like text: "key":"value", then '#' and the label; the comma only
// when another value line of the block follows.
void ValueLine(std::FILE* out, const char* key, double value, bool comma, const char* label) {
  std::fprintf(out, "\"%s\":\"%g\"%s#%s\n", key, value, comma ? "," : "", label);
}

void WriteJsonLike(std::FILE* out) {
  const bool swirl = Case.SolveSwirl;
  std::fputs("{\n\"Nodes\":{\n\"Node\":[\n", out);
  int left = NodeMap.size();
  for (const Node& n : NodeMap) {
    std::fputs("{\n\"Name\":\"", out);
    Bytes(out, n.Name);
    std::fputs("\",\n\"Result\":[\n{\n", out);
    ValueLine(out, "TP", n.TP, true, gbk::kNodeTotalPressure);
    if (swirl) ValueLine(out, "SW", n.SW, true, gbk::kNodeSwirl);
    ValueLine(out, "TT", n.TT, false, gbk::kNodeTotalTemperature);
    std::fputs(--left == 0 ? "}\n]\n}\n" : "}\n]\n},\n", out);
  }
  std::fputs("]\n},\n\"Components\":{\n\"Component\":[\n", out);
  left = ComponentMap.size();
  for (const Component& c : ComponentMap) {
    std::fputs("{\n\"Name\":\"", out);
    Bytes(out, c.Name);
    std::fprintf(out, "\",\n\"Type\":\"%d\",\n\"Result\":[\n{\n", c.Type);
    if (c.NumArms == 1 || c.NumArms == 2) {
      const bool twoArms = c.NumArms == 2;
      for (const ArmRow& row : kArmRows) {
        if (row.swirlOnly && !swirl) continue;
        const bool last = row.field == &Component::DEN;
        ValueLine(out, row.key1, (c.*row.field)[0], !last || twoArms, row.label1);
        if (twoArms) ValueLine(out, row.key2, (c.*row.field)[1], !last, row.label2);
      }
    }
    std::fputs(--left == 0 ? "}\n]\n}\n" : "}\n]\n},\n", out);
  }
  std::fputs("]\n}\n}\n", out);
}

}  // namespace

OutputFile::OutputFile(const std::string& fileName) : fileName_(fileName) {
  // The final name must be writable as the run would write it; opening it to append changes
  // nothing in an older file and creates the empty file that opening for writing would leave.
  std::FILE* probe = std::fopen(fileName.c_str(), "a");
  if (!probe) return;
  std::fclose(probe);
  static unsigned serial = 0;
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof(suffix), ".%llx-%x.tmp", stamp, ++serial);
    tempName_ = fileName + suffix;
    file_ = std::fopen(tempName_.c_str(), "wx");
  }
  if (!file_) tempName_.clear();
}

OutputFile::~OutputFile() {
  if (!file_) return;
  std::fclose(file_);
  std::remove(tempName_.c_str());
}

void OutputFile::Commit() {
  if (!file_) return;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  std::error_code ec;
  if (ok) std::filesystem::rename(tempName_, fileName_, ec);
  if (!ok || ec) std::remove(tempName_.c_str());
}

void OutputResults() {
  StartTimer("OutputResults");
  OutputFile file(Case.CaseName + ".out");
  if (std::FILE* out = file.Stream()) {
    if (Case.OutputFormat == 1) {
      WriteTable(out);
    } else if (Case.OutputFormat == 2) {
      WriteJsonLike(out);
    }
    file.Commit();
  }
  StopTimer("OutputResults");
}
