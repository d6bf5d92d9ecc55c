// The element reference docs/elements.md, written from the table of element kinds: for every type
// code the states its law takes, its arms, the rule of its arm areas, where a simplified entry puts
// its values, and every parameter its model reads.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "models/Models.h"

namespace {

// Text for a table cell: a '|' would end the cell.
std::string Cell(const std::string& text) {
  std::string cell;
  for (char ch : text) {
    if (ch == '|') cell += '\\';
    cell += ch;
  }
  return cell;
}

// A law as a sentence: a leading word (not a symbol such as p1 or p_up) gets its capital.
std::string Sentence(const std::string& law) {
  std::string text = law;
  if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[0])) &&
      std::islower(static_cast<unsigned char>(text[1])))
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

std::string Codes(int first, int last) {
  if (first == last) return std::to_string(first);
  return std::to_string(first) + (last == first + 1 ? ", " : "–") + std::to_string(last);
}

std::string Position(int p) { return "F" + std::to_string(p); }

std::string Positions(int first, int last) {
  return first == last ? Position(first) : Position(first) + "–" + Position(last);
}

const char* AreaRule(ArmAreaRule rule) {
  switch (rule) {
    case ArmAreaRule::None: return "0 for both arms.";
    case ArmAreaRule::BoundaryArea: return "A = F2 when the entry gives a third value, else 0.";
    case ArmAreaRule::OneArea: return "F0 for both arms.";
    case ArmAreaRule::TwoAreas: return "F0 for arm 1, F1 for arm 2.";
    case ArmAreaRule::Annulus: return "π·|F2² − F1²| for both arms; F0 is replaced by it.";
  }
  return "";
}

// The codes of `kind` that read `f`, as a list; empty when every code of the kind does.
std::string CodesReading(const ElementKindRow& kind, const FeatureDoc& f) {
  if (f.Codes.Empty()) return "";
  std::string list;
  bool all = true;
  for (int code = kind.First; code <= kind.Last; ++code) {
    if (!f.Codes.Has(code)) {
      all = false;
      continue;
    }
    list += (list.empty() ? "" : ", ") + std::to_string(code);
  }
  return all ? "" : list;
}

bool ReadByAnyCode(const ElementKindRow& kind, const FeatureDoc& f) {
  if (f.Codes.Empty()) return true;
  for (int code = kind.First; code <= kind.Last; ++code)
    if (f.Codes.Has(code)) return true;
  return false;
}

std::string ValueSpan(int first, int last) {
  return first == last ? "value " + std::to_string(first) : "values " + std::to_string(first) + "–" + std::to_string(last);
}

// Where the values of a simplified entry go, as the reader expands them: value 1 to F0, the next
// values to the layout's ranges in order, the last two values given to the two positions after
// the last range, every other position 0. The entry must give the first value and every range
// value, and two values at least. Positions the model reads that no value reaches are named.
std::string SimplifiedInput(const ElementKindRow& kind) {
  const SimplifiedLayout& layout = kind.Layout;
  if (!layout.Expands) return "";
  int next = 1, value = 2;
  std::string places = "value 1 goes to F0";
  bool reached[kMaxFeatures] = {};
  reached[0] = true;
  for (int r = 0; r < layout.NumRanges; ++r) {
    const PositionRange& range = layout.Ranges[r];
    const int count = range.Last - range.First + 1;
    places += ", " + ValueSpan(value, value + count - 1) + " to " + Positions(range.First, range.Last);
    for (int p = range.First; p <= range.Last; ++p) reached[p] = true;
    value += count;
    next = range.Last + 1;
  }
  const int needed = std::max(2, value - 1);
  reached[next] = reached[next + 1] = true;
  std::string text = "at least " + std::to_string(needed) + " values; " + places + ", and the last two values given to " +
                     Position(next) + " and " + Position(next + 1) + " (with exactly " + std::to_string(needed) +
                     " values these are values " + std::to_string(needed - 1) + " and " + std::to_string(needed) +
                     "); a value after value " + std::to_string(value - 1) +
                     " but before the last two is dropped; every other position is 0.";
  std::string lost;
  int numLost = 0;
  for (int i = 0; i < kind.NumFeatures; ++i) {
    const FeatureDoc& f = kind.Features[i];
    if (!ReadByAnyCode(kind, f) || reached[f.Position]) continue;
    const std::string item = Position(f.Position) + " (" + f.Name + ")";
    if (lost.find(item) != std::string::npos) continue;
    lost += (lost.empty() ? "" : ", ") + item;
    ++numLost;
  }
  if (numLost > 0)
    text += " No value reaches " + lost + (numLost == 1 ? ", which stays 0" : ", which stay 0") +
            ": only a case without simplified input can give " + (numLost == 1 ? "it." : "them.");
  return text;
}

std::string Parameters(const ElementKindRow& kind) {
  bool byCode = false;
  int shown = 0;
  for (int i = 0; i < kind.NumFeatures; ++i) {
    const FeatureDoc& f = kind.Features[i];
    if (!ReadByAnyCode(kind, f)) continue;
    ++shown;
    byCode = byCode || !CodesReading(kind, f).empty();
  }
  if (shown == 0) return "No parameter is read.\n";
  std::string text = byCode ? "| F | codes | name | unit | value | meaning |\n|---|---|---|---|---|---|\n"
                            : "| F | name | unit | value | meaning |\n|---|---|---|---|---|\n";
  for (int i = 0; i < kind.NumFeatures; ++i) {
    const FeatureDoc& f = kind.Features[i];
    if (!ReadByAnyCode(kind, f)) continue;
    text += "| " + Position(f.Position) + " | ";
    if (byCode) {
      const std::string codes = CodesReading(kind, f);
      text += (codes.empty() ? std::string("all") : codes) + " | ";
    }
    text += Cell(f.Name) + " | " + Cell(f.Unit) + " | " + (f.Required ? "required" : "may be 0") + " | " +
            Cell(f.Meaning) + " |\n";
  }
  return text;
}

const char* const kIntroduction =
    "# Element reference\n"
    "\n"
    "<!-- Written from the table of element kinds in models/ElementTable.cpp; a test fails when this file\n"
    "     differs from it. To write it again: QUELM_WRITE_DOCS=1 build/tests/test_models\n"
    "     --gtest_filter='ElementReference*' -->\n"
    "\n"
    "Every component of a case has a type code, one or two arms and a list of parameter values F0, F1, ...\n"
    "(the `Feature` values of a JSON component, the fields after the arm nodes of a keyword-text line).\n"
    "A code that is not listed here has no element model: a case with such a component is refused when\n"
    "it is read.\n"
    "\n"
    "- Arms. Arm 1 ends at the first node the component names, arm 2 at the second. The mass flow of arm\n"
    "  k is positive when the gas leaves the element through arm k into that arm's node, negative when\n"
    "  it enters the element from there: flow from arm 1 to arm 2 (arm 1 upstream) shows a negative mass\n"
    "  flow at arm 1 and a positive one at arm 2. A one-armed boundary's mass flow is positive when it\n"
    "  feeds the network.\n"
    "- Values. The values fill F0, F1, ... in order; every position not given is 0. Positions not listed\n"
    "  are not read. Units are SI: Pa, K, kg/s, m, m²; speeds in rpm.\n"
    "- \"required\" marks a value that must not be 0, \"may be 0\" one for which 0 is valid (it often\n"
    "  switches a feature off). The reader does not check them: a required value left out or written 0\n"
    "  is taken as 0 without a word, and the law then means nothing. A labyrinth (14) without its\n"
    "  clearance F4 carries no flow and the run converges (status 0); a zero area or coefficient can\n"
    "  as well stop the run at a state that is not finite (status 4); an outlet (2) without its area\n"
    "  F2 chokes at zero flow and the run never converges (status 1 or 4).\n"
    "- States in the laws. p1, p2 are the total pressures of the nodes of arm 1 and arm 2 (an arm's\n"
    "  total pressure is its node's), p_up, p_down (Pu) those of the upstream and the downstream arm;\n"
    "  T1, T2 (Tu) are arm total temperatures. ps1, ps2, pd (downstream), ps_up are arm static\n"
    "  pressures, Ts1, Ts2 static temperatures, ρ1, ρ2 = ps/(R·Ts) densities and M1, M2 Mach numbers:\n"
    "  the state of the arm's mass flow m through its arm area A at its node's total pressure p and\n"
    "  its total temperature T, M·sqrt(1 + (γ−1)/2·M²) = |m|·sqrt(R·T)/(ps·A·sqrt(γ)) with\n"
    "  ps = p·(1 + (γ−1)/2·M²)^(−γ/(γ−1)). An arm whose flow reaches the sonic flow of its area,\n"
    "  |m| ≥ K*·A·p/sqrt(T), shows M = 1 and ps = 0.528·p, whatever the element (holes, seals, ducts).\n"
    "  K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))) is 0.0404184 and the critical ratio (2/(γ+1))^(γ/(γ−1))\n"
    "  0.528 for air (γ 1.4, R 287). In an incompressible case ρ is the gas's `Den`. \"Equal pressures\"\n"
    "  means p1 = p2.\n"
    "- The orifice law (13, 121 to 129, 140, 171 to 179, through an effective area X such as Cd·A):\n"
    "  m = X·Pu·sqrt(2γ/((γ−1)·R·Tu)·(pr^(2/γ) − pr^((γ+1)/γ))) with pr = pd/Pu, where pd is the static\n"
    "  pressure of the downstream arm at the element's area A, not the downstream node's pressure;\n"
    "  choked when pr ≤ 0.528: m = K*·X·Pu/sqrt(Tu). As pd lies below p_down by the dynamic head in A,\n"
    "  an unchoked hole carries more than the textbook law on its node pressures, and it chokes above the\n"
    "  textbook ratio: its downstream arm turns sonic (pd = 0.528·p_down, MA = 1) once p_down/Pu ≤ X/A\n"
    "  (at equal temperatures), so a hole of Cd 0.7 from 8 bar into 4.8 bar runs choked with MA2 = 1.\n"
    "  It can carry its choked flow with MA2 below 1 too: Cd 0.7 from 8 bar into 5.8 bar gives the\n"
    "  choked flow at MA2 = 0.81.\n"
    "- Gas properties. Every compressible law takes γ (`Gam`) and R of the gas, a temperature rise `Cp`.\n"
    "  The viscosity is Sutherland's law for air, μ = 1.716e-5·(T/273.16)^1.5·383.16/(T + 110) Pa s,\n"
    "  at a temperature of the element (ducts and correlated labyrinths: arm 2's total temperature),\n"
    "  whatever the gas's `Vis`; only the channels and pin fins (181 to 189) and the heated impingement\n"
    "  elements (172 to 175, 177 to 179) take the constant `Vis`. Heat transfer takes `Codc` and `Pr`\n"
    "  (rotor-stator annuli 151 to 154: Sutherland's k = 0.0242·(T/273.16)^1.5·467.16/(T + 194)\n"
    "  W/(m K)). `Tref` is not read.\n"
    "- Boundaries (codes 1 to 4) read two to four values: F0 and F1 always, F2 (also the arm area) and F3\n"
    "  when given; input format 3 gives a boundary without an area 0.01 m².\n"
    "- A speed index is the 1-based position of a rotational speed in the case's `RotationalSpeed` list\n"
    "  (rpm); ω = 2π·n/60.\n"
    "- A name given as a number (a swirl source, a linked component) is the integer part of the value\n"
    "  written as decimal text: 5.0 names the component \"5\".\n"
    "- Simplified input (a JSON case with `SimplifiedInput` on) gives codes 101 to 199 a short list: a\n"
    "  first value, the values of the positions the kind's layout names, and two closing values, which\n"
    "  are always the last two values of the list. Each code below says where they go. A duct of type\n"
    "  101 written [\"A0\", \"A1\", \"Dh\", \"L\", \"0\"] gets F0 to F4 = A0, A1, Dh, L, 0 and the closing F5 = L,\n"
    "  F6 = 0; with seven values, values 6 and 7 go to F5 and F6; with eight, value 6 is dropped. Type\n"
    "  101 reads none of F4 to F6, so five to eight values give the same duct; four are refused.\n"
    "\n";

}  // namespace

std::string ElementReference() {
  // By type code, as a user looks them up (the table itself is in the order of the dispatch).
  std::vector<const ElementKindRow*> kinds;
  for (const ElementKindRow& kind : ElementKindTable()) kinds.push_back(&kind);
  std::sort(kinds.begin(), kinds.end(), [](const ElementKindRow* a, const ElementKindRow* b) { return a->First < b->First; });

  std::string text = kIntroduction;
  text += "## Type codes\n\n| codes | kind | arms | law |\n|---|---|---|---|\n";
  for (const ElementKindRow* kind : kinds)
    text += "| " + Codes(kind->First, kind->Last) + " | " + kind->Family + " | " + std::to_string(kind->NumArms) +
            " | " + Cell(kind->Law) + " |\n";
  for (const ElementKindRow* k : kinds) {
    const ElementKindRow& kind = *k;
    text += "\n## " + Codes(kind.First, kind.Last) + " " + kind.Family + "\n\n";
    text += Sentence(kind.Law) + "\n\n";
    if (*kind.Detail) text += std::string(kind.Detail) + "\n\n";
    text += "- Arm 1: " + std::string(kind.Arm1) + ".\n";
    if (kind.NumArms == 2) text += "- Arm 2: " + std::string(kind.Arm2) + ".\n";
    text += "- Arm areas: " + std::string(AreaRule(kind.Areas)) + "\n";
    if (kind.SolvesArea) text += "- The arm-1 area is solved as an unknown; the case must give the element a mass flow `MF`.\n";
    const std::string simplified = SimplifiedInput(kind);
    if (!simplified.empty()) text += "- Simplified input: " + simplified + "\n";
    text += "\n" + Parameters(kind);
  }
  return text;
}
