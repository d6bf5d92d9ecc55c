// Convergence history <case>.txy in Tecplot ASCII: one POINT zone, one data point per iteration
// written, holding the mass flow, Mach number and static pressure of the first arm of every
// component and the total pressure of every node. Values of ten components or ten nodes a line.
#include <cstdio>
#include <string>
#include <vector>

#include "case/Case.h"

namespace {

void Bytes(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

void Variable(std::FILE* out, const char* prefix, const std::string& name) {
  std::fprintf(out, "\"%s", prefix);
  Bytes(out, name);
  std::fputc('"', out);
}

void WriteVariables(std::FILE* out) {
  const int numComponents = ComponentMap.size();
  const int numNodes = NodeMap.size();
  std::fputs("VARIABLES = \"Iter\",", out);
  bool lineOpen = true;
  int i = 0;
  for (const Component& c : ComponentMap) {
    ++i;
    Variable(out, "CompMF-", c.Name);
    std::fputc(',', out);
    Variable(out, "CompMa-", c.Name);
    std::fputc(',', out);
    Variable(out, "CompPre-", c.Name);
    std::fputc(' ', out);
    if (i != numComponents) std::fputs(", ", out);
    lineOpen = i % 10 != 0;
    if (!lineOpen) std::fputc('\n', out);
  }
  int j = 0;
  for (const Node& n : NodeMap) {
    ++j;
    Variable(out, "NodeP-", n.Name);
    if (j != numNodes) std::fputs(", ", out);
    lineOpen = !(j % 10 == 0 || j == numNodes);
    if (!lineOpen) std::fputc('\n', out);
  }
  // A network without nodes has nothing that closes the list.
  if (lineOpen) std::fputc('\n', out);
}

void WritePoint(std::FILE* out, int iteration) {
  const int numNodes = NodeMap.size();
  std::fprintf(out, "%d \n", iteration);
  bool lineOpen = false;
  int i = 0;
  for (const Component& c : ComponentMap) {
    ++i;
    std::fprintf(out, "%g %g %g ", IterationHistories::Get(Histories.MFHistory, iteration, c.Id),
                 IterationHistories::Get(Histories.MAHistory, iteration, c.Id),
                 IterationHistories::Get(Histories.SPHistory, iteration, c.Id));
    lineOpen = i % 10 != 0;
    if (!lineOpen) std::fputc('\n', out);
  }
  int j = 0;
  for (const Node& n : NodeMap) {
    ++j;
    std::fprintf(out, "%g ", IterationHistories::Get(Histories.PHistory, iteration, n.Id));
    lineOpen = !(j % 10 == 0 || j == numNodes);
    if (!lineOpen) std::fputc('\n', out);
  }
  if (lineOpen) std::fputc('\n', out);
}

}  // namespace

void WriteConvergenceHistory() {
  OutputFile file(Case.CaseName + ".txy");
  std::FILE* out = file.Stream();
  if (!out) return;
  // Iter was raised at the start of the last iteration: a converged run leaves that one out.
  const int points = Settings.Iter > 1 ? Settings.Iter - 1 : 0;
  std::fputs("TITLE =\"", out);
  Bytes(out, Case.CaseName);
  std::fputs(" Results VS Iter\"\n", out);
  WriteVariables(out);
  std::fprintf(out, "ZONE T =\"Component And Point Zone\",I = %d, F=POINT\n", points);
  for (int n = 1; n <= points; ++n) WritePoint(out, n);
  file.Commit();
}
