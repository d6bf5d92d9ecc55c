// Convergence history <case>.txy in Tecplot ASCII: one POINT zone, one data point per iteration
// written, holding the mass flow, Mach number and static pressure of the first arm of every
// component and the total pressure of every node. Values of ten components or ten nodes a line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/OutputText.h"
#include "platform/Parallel.h"
#include "records/CaseState.h"
#include "records/Histories.h"
#include "records/Records.h"

namespace {

void Variable(TextBuffer& out, const char* prefix, const std::string& name) {
  out.Char('"');
  out.Text(prefix);
  out.Text(name);
  out.Char('"');
}

void WriteVariables(TextBuffer& out) {
  const int numComponents = ComponentMap.size();
  const int numNodes = NodeMap.size();
  out.Text("VARIABLES = \"Iter\",");
  bool lineOpen = true;
  int i = 0;
  for (const Component& c : ComponentMap) {
    ++i;
    Variable(out, "CompMF-", c.Name);
    out.Char(',');
    Variable(out, "CompMa-", c.Name);
    out.Char(',');
    Variable(out, "CompPre-", c.Name);
    out.Char(' ');
    if (i != numComponents) out.Text(", ");
    lineOpen = i % 10 != 0;
    if (!lineOpen) out.Char('\n');
  }
  int j = 0;
  for (const Node& n : NodeMap) {
    ++j;
    Variable(out, "NodeP-", n.Name);
    if (j != numNodes) out.Text(", ");
    lineOpen = !(j % 10 == 0 || j == numNodes);
    if (!lineOpen) out.Char('\n');
  }
  // A network without nodes has nothing that closes the list.
  if (lineOpen) out.Char('\n');
}

void WritePoint(TextBuffer& out, int iteration) {
  const int numNodes = NodeMap.size();
  out.Int(iteration);
  out.Text(" \n");
  bool lineOpen = false;
  int i = 0;
  for (const Component& c : ComponentMap) {
    ++i;
    out.G(IterationHistories::Get(Histories.MFHistory, iteration, c.Id));
    out.Char(' ');
    out.G(IterationHistories::Get(Histories.MAHistory, iteration, c.Id));
    out.Char(' ');
    out.G(IterationHistories::Get(Histories.SPHistory, iteration, c.Id));
    out.Char(' ');
    lineOpen = i % 10 != 0;
    if (!lineOpen) out.Char('\n');
  }
  int j = 0;
  for (const Node& n : NodeMap) {
    ++j;
    out.G(IterationHistories::Get(Histories.PHistory, iteration, n.Id));
    out.Char(' ');
    lineOpen = !(j % 10 == 0 || j == numNodes);
    if (!lineOpen) out.Char('\n');
  }
  if (lineOpen) out.Char('\n');
}

// Bytes of one data point, about: iteration line, then up to 14 bytes a value.
double PointBytes() { return 14.0 * (3.0 * ComponentMap.size() + NodeMap.size()) + 16.0; }

// Data points formatted side by side: up to 16 at a time, fewer when their texts would pass 32 MB.
int PointsPerBatch() {
  const double batch = std::floor(32.0 * 1048576.0 / PointBytes());
  return static_cast<int>(std::clamp(batch, 1.0, 16.0));
}

}  // namespace

bool WriteConvergenceHistory() {
  OutputFile file(Case.CaseName + ".txy");
  if (!file.IsOpen()) return false;
  // Iter was raised at the start of the last iteration: a converged run leaves that one out.
  const int points = Settings.Iter > 1 ? Settings.Iter - 1 : 0;
  TextBuffer head;
  head.Text("TITLE =\"");
  head.Text(Case.CaseName);
  head.Text(" Results VS Iter\"\n");
  WriteVariables(head);
  head.Text("ZONE T =\"Component And Point Zone\",I = ");
  head.Int(points);
  head.Text(", F=POINT\n");
  file.Write(head);

  std::vector<TextBuffer> texts(static_cast<std::size_t>(std::min(PointsPerBatch(), std::max(points, 1))));
  for (TextBuffer& text : texts) text.reserve(static_cast<std::size_t>(PointBytes()));
  for (int first = 1; first <= points; first += static_cast<int>(texts.size())) {
    const int count = std::min(static_cast<int>(texts.size()), points - first + 1);
    ParallelFor(count, [&](int k) { WritePoint(texts[static_cast<std::size_t>(k) - 1], first + k - 1); });
    for (int k = 0; k < count; ++k) file.Write(texts[static_cast<std::size_t>(k)]);
  }
  return file.Commit();
}
