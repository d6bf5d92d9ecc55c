// The element reference docs/elements.md, written from the table of element kinds: for every type
// code its arms, the rule of its arm areas, its simplified-input layout and every parameter its
// model reads.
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

// Where the values of a simplified entry go.
std::string SimplifiedInput(const SimplifiedLayout& layout) {
  if (!layout.Expands) return "";
  std::string text = "the values give F0";
  int next = 1, count = 1;
  for (int r = 0; r < layout.NumRanges; ++r) {
    text += ", " + Positions(layout.Ranges[r].First, layout.Ranges[r].Last);
    next = layout.Ranges[r].Last + 1;
    count += layout.Ranges[r].Last - layout.Ranges[r].First + 1;
  }
  return text + ", then the two closing values " + Position(next) + " and " + Position(next + 1) + " (" +
         std::to_string(count + 2) + " values); every other position is 0.";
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
    "- Values. The values fill F0, F1, ... in order; every position not given is 0. \"required\" marks a\n"
    "  value that must not be left at 0 (the element would carry no flow, write an equation that is not\n"
    "  finite, or mean nothing); \"may be 0\" a value for which 0 is valid (it often switches a feature\n"
    "  off). Positions not listed are not read. Units are SI: Pa, K, kg/s, m, m²; speeds in rpm.\n"
    "- Boundaries (codes 1 to 4) read two to four values: F0 and F1 always, F2 (also the arm area) and F3\n"
    "  when given; input format 3 gives a boundary without an area 0.01 m².\n"
    "- A speed index is the 1-based position of a rotational speed in the case's `RotationalSpeed` list\n"
    "  (rpm); ω = 2π·n/60.\n"
    "- A name given as a number (a swirl source, a linked component) is the integer part of the value\n"
    "  written as decimal text: 5.0 names the component \"5\".\n"
    "- Simplified input (a JSON case with `SimplifiedInput` on) gives codes 101 to 199 a short list: a\n"
    "  first value, the values of the positions the kind's layout names, and two closing values.\n"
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
    text += "- Arm 1: " + std::string(kind.Arm1) + ".\n";
    if (kind.NumArms == 2) text += "- Arm 2: " + std::string(kind.Arm2) + ".\n";
    text += "- Arm areas: " + std::string(AreaRule(kind.Areas)) + "\n";
    if (kind.SolvesArea) text += "- The arm-1 area is solved as an unknown; the case must give the element a mass flow `MF`.\n";
    const std::string simplified = SimplifiedInput(kind.Layout);
    if (!simplified.empty()) text += "- Simplified input: " + simplified + "\n";
    text += "\n" + Parameters(kind);
  }
  return text;
}
