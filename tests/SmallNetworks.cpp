/*
 * Turns lists of nodes and parts into a JSON case, writes it with a fixed air material into a
 * fresh temporary folder and solves it in-process through RunInProcess. During the run an
 * IterationObserver hook copies node balances and component flows and areas into a file-local
 * RunState at each convergence test, so what is returned is the state of the last test reached.
 * SolveSmallCaseIn installs the hook before the run and clears it after; the hook and the state
 * are globals, so one run at a time can use them.
 */
#include "SmallNetworks.h"

#include <cmath>
#include <cstdio>

#include "TestSupport.h"
#include "solver/Solver.h"

// Seventeen significant digits are enough for any double to read back unchanged, and the longest
// such text fits in 32 characters.
std::string ExactNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string SmallCaseText(const std::vector<std::string>& nodes, const std::vector<Part>& parts,
                          const SmallCaseControls& controls) {
  // The one tolerance and the one relaxation factor are each written three times, once per entry
  // of their arrays.
  const std::string tol = ExactNumber(controls.tolerance), relax = ExactNumber(controls.relax);
  std::string text = "{\n \"Name\": \"small network\", \"User\": \"QUELM test\",\n \"SimulationData\": {\n"
                     "  \"Material\": \"Air\", \"SimulationType\": \"" +
                     std::string(controls.simulationType) +
                     "\",\n"
                     "  \"TurbineData\": { \"SolveSwirl\": \"0\", \"RotationalSpeed\": [\"6000\", \"0\", \"0\"] },\n"
                     "  \"InitialField\": { \"MF\": \"" +
                     ExactNumber(controls.startFlow) + "\", \"T\": \"" + ExactNumber(controls.startT) +
                     "\" },\n"
                     "  \"ConvergenceData\": { \"ConvergenceData\": [\"" +
                     tol + "\", \"" + tol + "\", \"" + tol + "\"], \"MaxIter\": \"" + std::to_string(controls.maxIter) +
                     "\",\n"
                     "                       \"RelaxFactor\": [\"" +
                     relax + "\", \"" + relax + "\", \"" + relax +
                     "\"] }\n },\n"
                     " \"Parameters\": { \"Parameter\": [] },\n \"Nodes\": { \"Node\": [\n";
  // Each node gets its list index as X; the last entry has no trailing comma.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    text += "  { \"Name\": \"" + nodes[i] + "\", \"X\": \"" + std::to_string(i) + "\", \"Y\": \"0\", \"Z\": \"0\" }" +
            (i + 1 < nodes.size() ? ",\n" : "\n");
  text += " ] },\n \"Components\": { \"Component\": [\n";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    text += "  { \"Name\": \"" + p.name + "\", \"Type\": \"" + std::to_string(p.type) + "\", \"ArmNodes\": [";
    // Only the first name goes without a leading comma, which keeps the JSON array valid.
    for (std::size_t k = 0; k < p.nodes.size(); ++k) text += (k ? ", \"" : "\"") + p.nodes[k] + "\"";
    text += "], \"Feature\": [ { \"Value\": [";
    for (std::size_t k = 0; k < p.features.size(); ++k)
      text += (k ? ", \"" : "\"") + ExactNumber(p.features[k]) + "\"";
    // All parameters go into the Value list of a single Feature entry.
    text += "] } ] }" + std::string(i + 1 < parts.size() ? ",\n" : "\n");
  }
  return text + " ] }\n}\n";
}

const char* const kSmallNetworkAir =
    "{ \"Material\": [ { \"Name\": \"Air\", \"Codc\": \"0.0257\", \"Cp\": \"1004.5\", \"Den\": \"1.2\", \"Gam\": \"1.4\","
    " \"Pr\": \"0.71\", \"R\": \"287.0\", \"Tref\": \"288.15\", \"Vis\": \"1.81e-5\" } ] }\n";

namespace {

// Reset at the start of every SolveSmallCaseIn, so a run that never reaches a convergence test
// returns empty maps.
RunState last;

void KeepState(IterationPhase phase) {
  // Other phases are ignored, so the state is overwritten only at convergence tests.
  if (phase != IterationPhase::ConvergenceTest) return;
  for (const Node& n : NodeMap) {
    double sum = 0.0, scale = 0.0;
    for (int id : n.ConnectedComponents) {
      const Component& c = ComponentMap[id];
      for (int k = 0; k < c.NumArms; ++k) {
        // A component with two arms on the same node counts both arms.
        if (c.ArmNodeIds[k] != n.Id) continue;
        sum += c.MF[k];
        scale += std::fabs(c.MF[k]);
      }
    }
    // With arms of +0.30 and −0.29 kg/s at a node, sum is 0.01, scale 0.59 and the imbalance about
    // 0.017; a node without flow gets 0.
    last.nodes[n.Name] = {n.TP, n.TT, scale > 0.0 ? std::fabs(sum) / scale : 0.0, std::fabs(sum), scale};
  }
  for (const Component& c : ComponentMap) {
    // Whole arrays are copied, unused arm slots included.
    last.flows[c.Name] = c.MF;
    last.areas[c.Name] = c.A;
  }
}

}  // namespace

SolvedCase SolveSmallCaseIn(const std::string& dir, const std::string& name) {
  last = {};
  IterationObserver = KeepState;
  // The hook must stay in place for the whole in-process run; it is cleared only after
  // RunInProcess returns.
  const ProgramRun run = RunInProcess(dir, name);
  IterationObserver = nullptr;
  return {run.status, run.out, last};
}

SolvedCase SolveSmallCase(const std::string& text) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/small.inp", text);
  WriteFile(dir + "/small.mtl", kSmallNetworkAir);
  return SolveSmallCaseIn(dir, "small");
}

std::string RunEnding(const std::string& out) {
  // The first marker found ends the slice; without either, the slice runs to the end of the
  // output.
  std::size_t end = out.find("Max iteration reached!");
  if (end == std::string::npos) end = out.find("Non-finite state!");
  if (end == std::string::npos) end = out.size();
  // At most the 400 characters just before the end, or everything from the start when there are
  // fewer.
  const std::size_t begin = end > 400 ? end - 400 : 0;
  return out.substr(begin, end - begin);
}
