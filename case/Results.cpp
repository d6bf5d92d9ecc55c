// Results file <case>.out: the solved state of every node and of every arm of every component,
// as a fixed-width table (OutputFormat 1) or a JSON-like text with a label behind every value
// (OutputFormat 2). Headings and labels are the GBK text of case/OutputText.h; names are written
// byte for byte.
#include <string>

#include "case/Case.h"
#include "case/OutputText.h"
#include "case/Timers.h"
#include "records/CaseState.h"
#include "records/Records.h"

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
