// Results file <case>.out: the solved state of every node and of every arm of every component,
// as a fixed-width table (OutputFormat 1) or a JSON-like text with a label behind every value
// (OutputFormat 2). Headings and labels are GBK text; names are written byte for byte.
#include <string>

#include "case/Case.h"
#include "case/OutputText.h"
#include "case/Timers.h"
#include "records/Records.h"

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

}  // namespace

const std::array<ArmField, 10> kArmFields = {{
    {&Component::A, "A", {"AA1", "AA2"}, {gbk::kArea1, gbk::kArea2}, gbk::kFlowArea, false},
    {&Component::MF, "MF", {"M1", "M2"}, {gbk::kMassFlow1, gbk::kMassFlow2}, gbk::kMassFlowHeading, false},
    {&Component::TP, "TP", {"TP1", "TP2"}, {gbk::kTotalPressure1, gbk::kTotalPressure2}, gbk::kTotalPressure, false},
    {&Component::TT, "TT", {"TT1", "TT2"}, {gbk::kTotalTemperature1, gbk::kTotalTemperature2}, gbk::kTotalTemperature,
     false},
    {&Component::SP, "SP", {"SP1", "SP2"}, {gbk::kStaticPressure1, gbk::kStaticPressure2}, gbk::kStaticPressure, false},
    {&Component::ST, "ST", {"ST1", "ST2"}, {gbk::kStaticTemperature1, gbk::kStaticTemperature2},
     gbk::kStaticTemperature, false},
    {&Component::MA, "MA", {"MA1", "MA2"}, {gbk::kMach1, gbk::kMach2}, gbk::kMach, false},
    {&Component::V, "V", {"V1", "V2"}, {gbk::kVelocity1, gbk::kVelocity2}, gbk::kVelocity, false},
    {&Component::SW, "SW", {"SW1", "SW2"}, {gbk::kSwirl1, gbk::kSwirl2}, gbk::kSwirl, true},
    {&Component::DEN, "DEN", {"DEN1", "DEN2"}, {gbk::kDensity1, gbk::kDensity2}, gbk::kDensity, false},
}};

namespace {

constexpr int kCellWidth = 15;

void WriteTable(OutputFile& file, TextBuffer& out) {
  const bool swirl = Case.SolveSwirl;
  out.Text(gbk::kNodeTitle);
  out.Char('\n');
  out.Padded(gbk::kNodeId, kCellWidth);
  out.Padded(gbk::kTotalPressure, kCellWidth);
  out.Padded(gbk::kTotalTemperature, kCellWidth);
  out.Char('\n');
  for (const Node& n : NodeMap) {
    out.Padded(n.Name, kCellWidth);
    out.PaddedG(n.TP, kCellWidth);
    out.PaddedG(n.TT, kCellWidth);
    out.Char('\n');
    file.WriteIfLarge(out);
  }

  out.Text(gbk::kElementTitle);
  out.Char('\n');
  out.Padded(gbk::kElementId, kCellWidth);
  out.Padded(gbk::kElementType, kCellWidth);
  out.Padded(gbk::kPort, kCellWidth);
  ForEachArmFieldSwirlLast(swirl, [&](const ArmField& f) { out.Padded(f.heading, kCellWidth); });
  for (const char* fh : {"FH1", "FH2", "FH3", "FH4"}) out.Padded(fh, kCellWidth);
  out.Char('\n');
  for (const Component& c : ComponentMap) {
    for (int j = 0; j < StoredArms(c); ++j) {
      out.Padded(c.Name, kCellWidth);
      out.PaddedInt(c.Type, kCellWidth);
      out.PaddedInt(j + 1, kCellWidth);
      ForEachArmFieldSwirlLast(swirl, [&](const ArmField& f) { out.PaddedG((c.*f.field)[j], kCellWidth); });
      for (double fh : c.FH) out.PaddedG(fh, kCellWidth);
      out.Char('\n');
    }
    file.WriteIfLarge(out);
  }
}

// One value line of the JSON-like text: "key":"value", then '#' and the label; the comma only
// when another value line of the block follows.
void ValueLine(TextBuffer& out, const char* key, double value, bool comma, const char* label) {
  out.Char('"');
  out.Text(key);
  out.Text("\":\"");
  out.G(value);
  out.Text(comma ? "\",#" : "\"#");
  out.Text(label);
  out.Char('\n');
}

void WriteJsonLike(OutputFile& file, TextBuffer& out) {
  const bool swirl = Case.SolveSwirl;
  out.Text("{\n\"Nodes\":{\n\"Node\":[\n");
  int left = NodeMap.size();
  for (const Node& n : NodeMap) {
    out.Text("{\n\"Name\":\"");
    out.Text(n.Name);
    out.Text("\",\n\"Result\":[\n{\n");
    ValueLine(out, "TP", n.TP, true, gbk::kNodeTotalPressure);
    if (swirl) ValueLine(out, "SW", n.SW, true, gbk::kNodeSwirl);
    ValueLine(out, "TT", n.TT, false, gbk::kNodeTotalTemperature);
    out.Text(--left == 0 ? "}\n]\n}\n" : "}\n]\n},\n");
    file.WriteIfLarge(out);
  }
  out.Text("]\n},\n\"Components\":{\n\"Component\":[\n");
  left = ComponentMap.size();
  for (const Component& c : ComponentMap) {
    out.Text("{\n\"Name\":\"");
    out.Text(c.Name);
    out.Text("\",\n\"Type\":\"");
    out.Int(c.Type);
    out.Text("\",\n\"Result\":[\n{\n");
    if (c.NumArms == 1 || c.NumArms == 2) {
      const bool twoArms = c.NumArms == 2;
      ForEachArmField(swirl, [&](const ArmField& f) {
        const bool last = f.field == &Component::DEN;
        ValueLine(out, f.resultKeys[0], (c.*f.field)[0], !last || twoArms, f.labels[0]);
        if (twoArms) ValueLine(out, f.resultKeys[1], (c.*f.field)[1], !last, f.labels[1]);
      });
    }
    out.Text(--left == 0 ? "}\n]\n}\n" : "}\n]\n},\n");
    file.WriteIfLarge(out);
  }
  out.Text("]\n}\n}\n");
}

}  // namespace

bool OutputResults() {
  StartTimer("OutputResults");
  OutputFile file(Case.CaseName + ".out");
  bool written = false;
  if (file.IsOpen()) {
    TextBuffer out;
    out.reserve(kWriteChunk + kWriteChunk / 8);
    if (Case.OutputFormat == 1) WriteTable(file, out);
    else if (Case.OutputFormat == 2) WriteJsonLike(file, out);
    file.Write(out);
    written = file.Commit();
  }
  StopTimer("OutputResults");
  return written;
}
