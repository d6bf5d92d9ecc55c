// The element reference docs/elements.md, written from the table of element kinds: for every type
// code the states its law takes, its arms, the rule of its arm areas, what it does with the swirl,
// where a simplified entry puts its values, every parameter its model reads and every output it
// writes. The lists of type codes in its prose are taken from the table too.
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "models/ElementKinds.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

// Text for a table cell: a '|' would end the cell.
std::string Cell(const std::string& text) {
  // Each '|' gets a backslash in front of it, so "a|b" becomes "a\|b" and stays inside one
  // Markdown table cell; every other character is copied unchanged.
  std::string cell;
  for (char ch : text) {
    if (ch == '|') cell += '\\';
    cell += ch;
  }
  return cell;
}

// A law as a sentence: a leading word (not a symbol such as p1 or p_up) gets its capital.
std::string Sentence(const std::string& law) {
  // The first letter is raised only when the first two characters are both lower-case letters. So
  // "orifice law" becomes "Orifice law.", while "p1 = p2" and "p_up ..." keep their case because
  // '1' and '_' are not letters. An empty law gives just ".".
  std::string text = law;
  if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[0])) &&
      std::islower(static_cast<unsigned char>(text[1])))
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // A period is added to every law, so a law in the table is written without its closing full
  // stop.
  return text + ".";
}

// A single code prints alone ("13"). Two neighbouring codes print as a pair ("111, 112"). Any
// wider range uses an en dash ("124–129"), the same form Heading gives.
std::string Codes(int first, int last) {
  if (first == last) return std::to_string(first);
  return std::to_string(first) + (last == first + 1 ? ", " : "–") + std::to_string(last);
}

// The heading of a kind's section, "124–129 TabulatedElement".
std::string Heading(const ElementKindRow& kind) { return Codes(kind.First, kind.Last) + " " + kind.Family; }

// The anchor a Markdown renderer gives a heading: lower case, blanks as '-', every other character
// but letters, digits, '-' and '_' dropped ("124–129 TabulatedElement" gives "124129-tabulatedelement").
std::string Anchor(const std::string& heading) {
  // Every byte of 0x80 or above is dropped, and the en dash of a range is such a multi-byte UTF-8
  // character. So "124–129" keeps only its digits, and the anchor has to be formed this way to
  // match the heading it points to.
  std::string anchor;
  for (char ch : heading) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte >= 0x80) continue;
    if (std::isalnum(byte)) anchor += static_cast<char>(std::tolower(byte));
    else if (ch == ' ') anchor += '-';
    else if (ch == '-' || ch == '_') anchor += ch;
  }
  return anchor;
}

// A link to the section of a kind.
std::string Link(const ElementKindRow& kind, const std::string& text) {
  // The target is built from Heading, the same text ElementReference writes as the section's "## "
  // line, so the link and the section's anchor are derived from one string.
  return "[" + text + "](#" + Anchor(Heading(kind)) + ")";
}

// Parameter positions are 0-based and printed with an F prefix: 3 gives "F3".
std::string Position(int p) { return "F" + std::to_string(p); }

// One position prints alone; several print as an en-dash span, for example 2 and 4 give "F2–F4".
std::string Positions(int first, int last) {
  return first == last ? Position(first) : Position(first) + "–" + Position(last);
}

// The codes whose elements take up heat through a wall: the impingement holes and arrays, the
// heated pin fins and ducts, the annulus heated by both faces.
bool HeatsThroughWalls(int code) {
  // A code counts when any one of the five code sets holds it. These sets also decide the
  // wall-temperature note under Outputs and the list of heated codes in the introduction.
  return kHeatedHoles.Has(code) || kHeatedArrays.Has(code) || kHeatedPinFins.Has(code) || kWallOneDucts.Has(code) ||
         kWallHeatAnnuli.Has(code);
}

// The codes of one row that are one element: their law does not tell them apart, so the same
// values give the same results (tests/models/ElementTableTest.cpp holds each group to the laws).
const CodeSet kOneElementCodes[] = {
    CodesOf({111, 112}), CodeRange(124, 129), CodesOf({144, 145}), CodesOf({158, 159}),
    CodeRange(172, 175), CodeRange(181, 185), CodesOf({186, 187}), CodesOf({188, 189}),
};

// Every modelled type code for which `has` holds, ascending.
std::vector<int> CodesWhere(bool (*has)(const ElementKindRow& kind, int code)) {
  // Codes 0 to 255 are scanned, and KindOfType gives null for a code with no row, so those codes
  // are skipped. Because the loop runs upward, the result is ascending, as CodeRuns needs.
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code) {
    const ElementKindRow* kind = KindOfType(code);
    if (kind && has(*kind, code)) codes.push_back(code);
  }
  return codes;
}

// Gives one fixed sentence for each arm-area rule; a value outside the listed rules gives an empty
// text.
const char* AreaRule(ArmAreaRule rule) {
  switch (rule) {
    case ArmAreaRule::None: return "0 for both arms.";
    case ArmAreaRule::BoundaryArea: return "A = F2 when the entry gives a third value, else 0.";
    case ArmAreaRule::OneArea: return "F0 for both arms.";
    case ArmAreaRule::TwoAreas: return "F0 for arm 1, F1 for arm 2.";
    case ArmAreaRule::Annulus: return "π·|F2² − F1²| for both arms when the case is read; F0 is replaced by it.";
  }
  return "";
}

// The arm areas of a kind: its rule, and what its model sets over it on every call.
std::string ArmAreas(const ElementKindRow& kind) {
  // A ModelArmArea above zero means the model sets both arm areas itself, so the override is
  // described after the rule used when the case is read. A value of zero or below adds nothing.
  std::string text = AreaRule(kind.Areas);
  if (kind.ModelArmArea > 0.0)
    text += " From the first equation pass on, the model sets both to " + NumberText(kind.ModelArmArea) +
            " m² on every call: the results show " + NumberText(kind.ModelArmArea) +
            " m², and through that area each arm's static state is practically its total state (M ≈ 0, ps ≈ p).";
  return text;
}

// What a kind does with the node swirl, and the gas swirl its law takes of its own.
std::string Swirl(const ElementKindRow& kind) {
  // OwnSwirl is a C string that must not be null. An empty string means the kind's law takes no
  // swirl of its own; otherwise that law is added as its own sentence, with the note that the node
  // swirl enters no law.
  std::string text;
  switch (kind.Swirl) {
    case SwirlRule::Carried: text = "carried from the upstream arm to the other arm unchanged."; break;
    case SwirlRule::NotCarried:
      text = "not carried: the gas leaves with the swirl its delivering arm was started with (0).";
      break;
    case SwirlRule::Prescribed:
      text = "gas that enters the network here has the swirl F3; gas that leaves takes the node's.";
      break;
    case SwirlRule::Unset:
      text = "none is set: gas that enters the network here has the swirl 0; gas that leaves takes the node's.";
      break;
  }
  if (*kind.OwnSwirl) text += " " + Sentence(kind.OwnSwirl) + " The node swirl enters no law.";
  return text;
}

// The codes of `kind` for which `has` holds, as a list; "all" when every code of the kind does.
template <typename Has>
std::string CodesOfKind(const ElementKindRow& kind, Has has) {
  // Walks the kind's codes in ascending order. It returns "all" when every code passes, the comma
  // list when only some pass ("124, 125"), and an empty string when none pass. Callers rely on ""
  // meaning no code.
  std::string list;
  bool all = true;
  for (int code = kind.First; code <= kind.Last; ++code) {
    if (has(code)) list += (list.empty() ? "" : ", ") + std::to_string(code);
    else all = false;
  }
  return all ? "all" : list;
}

// Whether an incompressible case takes the two-armed codes of a kind, and why it refuses the others.
std::string Incompressible(const ElementKindRow& kind) {
  // taken and refused split the kind's codes between them. A kind whose codes are all taken gets
  // "taken."; a kind whose codes are all refused gets only the reason. A mixed kind gets, for
  // example, "codes 101 taken; 102, 103 refused when the case is read: ...", because the reason
  // text itself begins with "refused".
  const std::string taken = CodesOfKind(kind, [](int code) { return kIncompressibleLaws.Has(code); });
  const std::string refused = CodesOfKind(kind, [](int code) { return !kIncompressibleLaws.Has(code); });
  if (taken == "all") return "taken.";
  const std::string why =
      "refused when the case is read: the law takes an arm's static pressure or temperature, Mach number or "
      "viscosity, or the gas constants γ and R of a perfect gas, which an incompressible case does not form.";
  return refused == "all" ? why : "codes " + taken + " taken; " + refused + " " + why;
}

// The codes of `kind` that read `f`, as a list; empty when every code of the kind does.
std::string CodesReading(const ElementKindRow& kind, const FeatureDoc& f) {
  // A feature with an empty code set is read by every code of every kind. Both that case and "all
  // codes of this kind" return "", which Parameters prints as "all".
  if (f.Codes.Empty()) return "";
  const std::string codes = CodesOfKind(kind, [&](int code) { return f.Codes.Has(code); });
  return codes == "all" ? "" : codes;
}

// True when the feature has no code set, or when at least one code of the kind's range is in it.
// Parameters and SimplifiedInput use it to leave out features that no code of the kind reads.
bool ReadByAnyCode(const ElementKindRow& kind, const FeatureDoc& f) {
  if (f.Codes.Empty()) return true;
  for (int code = kind.First; code <= kind.Last; ++code)
    if (f.Codes.Has(code)) return true;
  return false;
}

// Gives "value 2" for a single value and "values 2–5" for a span, numbering the values of a
// simplified entry from 1.
std::string ValueSpan(int first, int last) {
  return first == last ? "value " + std::to_string(first) : "values " + std::to_string(first) + "–" + std::to_string(last);
}

// Where the values of a simplified entry go, as the reader expands them: value 1 to F0, the next
// values to the layout's ranges in order, the last two values given to the two positions after
// the last range, every other position 0. The entry must give the first value and every range
// value, and two values at least. Positions the model reads that no value reaches are named.
std::string SimplifiedInput(const ElementKindRow& kind) {
  // next is the first position after the last range (1 when there are no ranges), and value is the
  // number of the next value to place. For a layout with one range F1–F4: count is 4, the text
  // reads "values 2–5 to F1–F4", value ends at 6 and next at 5. So needed is 5, and the closing
  // two go to F5 and F6.
  const SimplifiedLayout& layout = kind.Layout;
  if (!layout.Expands) return "";
  int next = 1, value = 2;
  std::string places = "value 1 goes to F0";
  // reached marks the positions the expansion fills. It must hold next + 1, so kMaxFeatures has to
  // exceed the last range position by two.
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
  // value − 1 is the count of values that go to F0 and the ranges; the max keeps at least two
  // values, so the two closing values always exist.
  const int needed = std::max(2, value - 1);
  reached[next] = reached[next + 1] = true;
  std::string text = "at least " + std::to_string(needed) + " values; " + places + ", and the last two values given to " +
                     Position(next) + " and " + Position(next + 1) + " (with exactly " + std::to_string(needed) +
                     " values these are values " + std::to_string(needed - 1) + " and " + std::to_string(needed) +
                     "); a value after value " + std::to_string(value - 1) +
                     " but before the last two is dropped; every other position is 0.";
  std::string lost;
  int numLost = 0;
  // Lists each position a code of the kind reads but the expansion never fills.
  for (int i = 0; i < kind.NumFeatures; ++i) {
    const FeatureDoc& f = kind.Features[i];
    if (!ReadByAnyCode(kind, f) || reached[f.Position]) continue;
    const std::string item = Position(f.Position) + " (" + f.Name + ")";
    // The same position and name can appear in more than one feature entry (for different codes);
    // the text search lists such a position only once.
    if (lost.find(item) != std::string::npos) continue;
    lost += (lost.empty() ? "" : ", ") + item;
    ++numLost;
  }
  // numLost chooses the singular or plural wording; the note is added only when at least one read
  // position is left unfilled.
  if (numLost > 0)
    text += " No value reaches " + lost + (numLost == 1 ? ", which stays 0" : ", which stay 0") +
            ": only a case without simplified input can give " + (numLost == 1 ? "it." : "them.");
  return text;
}

// The FH values of a kind, position by position: what each code writes there, "0" where it
// writes nothing. When the codes of the kind differ at some position, every line names its codes.
std::string Outputs(const ElementKindRow& kind) {
  // any records whether some code writes some FH position. byCode records whether the codes of the
  // kind differ, either in writing at some position or in whether they write some documented
  // output. Only then do the tables get a codes column.
  bool any = false, byCode = false;
  for (int p = 0; p < kNumFH; ++p)
    for (int code = kind.First; code <= kind.Last; ++code) {
      any = any || WritesOutputAt(kind, p, code);
      byCode = byCode || WritesOutputAt(kind, p, code) != WritesOutputAt(kind, p, kind.First);
    }
  for (int i = 0; i < kind.NumOutputs; ++i)
    byCode = byCode || CodesOfKind(kind, [&](int code) { return WritesOutput(kind.Outputs[i], code); }) != "all";
  bool heated = false;
  // The wall-temperature note is added when any code of the kind heats through walls, even if its
  // other codes do not.
  for (int code = kind.First; code <= kind.Last; ++code) heated = heated || HeatsThroughWalls(code);
  const std::string noWall =
      heated ? "No output is a wall temperature: the law above says how the wall temperatures follow from the "
               "results.\n"
             : "";
  // When no code writes any position, the whole section is one line, with the wall note after a
  // blank line if it applies.
  if (!any) return "Outputs: FH1 to FH4 are 0 (the model writes none).\n" + (noWall.empty() ? "" : "\n" + noWall);

  std::string text = byCode ? "Outputs:\n\n| FH | codes | name | unit | meaning |\n|---|---|---|---|---|\n"
                            : "Outputs:\n\n| FH | name | unit | meaning |\n|---|---|---|---|\n";
  // Rows go in FH order. At each position, each output written by some code of the kind gets a
  // row, then one "0 | - | not written" row for the codes that write nothing there. Positions
  // print 1-based: position 0 is FH1.
  for (int p = 0; p < kNumFH; ++p) {
    const std::string fh = "| FH" + std::to_string(p + 1) + " | ";
    for (int i = 0; i < kind.NumOutputs; ++i) {
      const OutputDoc& o = kind.Outputs[i];
      const std::string codes = CodesOfKind(kind, [&](int code) { return WritesOutput(o, code); });
      // An output that none of the kind's codes writes, or that documents another position, is
      // skipped in this position's row.
      if (o.Position != p || codes.empty()) continue;
      std::string meaning = o.Meaning;
      // NotFinite is a C string that must not be null; a non-empty value names the condition under
      // which the output prints inf, and it is added to the meaning.
      if (*o.NotFinite) meaning += "; inf " + std::string(o.NotFinite);
      text += fh + (byCode ? codes + " | " : "") + Cell(o.Name) + " | " + Cell(o.Unit) + " | " + Cell(meaning) +
              " |\n";
    }
    // Without byCode every code behaves like the first, so silent is either "all" (a zero row
    // without a codes column) or empty (no zero row).
    const std::string silent = CodesOfKind(kind, [&](int code) { return !WritesOutputAt(kind, p, code); });
    if (!silent.empty()) text += fh + (byCode ? silent + " | " : "") + "0 | - | not written |\n";
  }
  return noWall.empty() ? text : text + "\n" + noWall;
}

// Two passes over the features use the same filter. The first counts the rows and decides whether
// some feature is read by only part of the kind's codes, which adds a codes column. The second
// writes the rows, with "all" where the feature's codes cover the kind.
std::string Parameters(const ElementKindRow& kind) {
  bool byCode = false;
  int shown = 0;
  for (int i = 0; i < kind.NumFeatures; ++i) {
    const FeatureDoc& f = kind.Features[i];
    if (!ReadByAnyCode(kind, f)) continue;
    ++shown;
    byCode = byCode || !CodesReading(kind, f).empty();
  }
  // A kind without any feature read by its codes gets this line in place of an empty table.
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

// The lists of the introduction: which kinds take what.
bool IsBoundary(const ElementKindRow& kind, int) { return kind.Boundary != BoundaryKind::None; }
bool UsesOrificeLaw(const ElementKindRow& kind, int) { return kind.UsesOrificeLaw; }
bool TakesGasViscosity(const ElementKindRow& kind, int) { return kind.TakesGasViscosity; }
bool TakesSutherlandConductivity(const ElementKindRow& kind, int) { return kind.TakesSutherlandConductivity; }
bool SetsArmAreas(const ElementKindRow& kind, int) { return kind.ModelArmArea > 0.0; }
bool ExpandsSimplified(const ElementKindRow& kind, int) { return kind.Layout.Expands; }
bool PrescribesSwirl(const ElementKindRow& kind, int) { return kind.Swirl == SwirlRule::Prescribed; }
bool LeavesSwirlUnset(const ElementKindRow& kind, int) { return kind.Swirl == SwirlRule::Unset; }
bool DropsSwirl(const ElementKindRow& kind, int) { return kind.Swirl == SwirlRule::NotCarried; }
bool TakesOwnSwirl(const ElementKindRow& kind, int) { return *kind.OwnSwirl != '\0'; }
// Adapts the one-argument HeatsThroughWalls to the predicate signature; the number of parameters
// picks the overload.
bool HeatsThroughWalls(const ElementKindRow&, int code) { return HeatsThroughWalls(code); }
// A code names a swirl source when its kind reads a feature named "source" that either has no code
// set or holds this code.
bool NamesSwirlSource(const ElementKindRow& kind, int code) {
  for (int i = 0; i < kind.NumFeatures; ++i) {
    const FeatureDoc& f = kind.Features[i];
    if (std::string(f.Name) == "source" && (f.Codes.Empty() || f.Codes.Has(code))) return true;
  }
  return false;
}

// `codes` (ascending) as prose: runs of three or more codes as "121 to 129", the others one by one.
std::string CodeRuns(const std::vector<int>& codes) {
  // The input must be ascending. A run is a chain of codes each one above the last, and only runs
  // of three or more are joined. For example, {121, 122, 123, 124, 129, 131, 132} gives "121 to
  // 124, 129, 131, 132".
  std::string list;
  const auto add = [&](const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t last = i;
    while (last + 1 < codes.size() && codes[last + 1] == codes[last] + 1) ++last;
    if (last - i >= 2) add(std::to_string(codes[i]) + " to " + std::to_string(codes[last]));
    else
      for (std::size_t k = i; k <= last; ++k) add(std::to_string(codes[k]));
    i = last + 1;
  }
  return list;
}

// The outputs that print inf in a valid case, one item per output and condition, with the codes
// that write it: "151 to 154 FH4 at speed 0, ...".
std::string NotFiniteOutputs(const std::vector<const ElementKindRow*>& kinds) {
  // Items are kept in the order they first appear, each keyed by "FH<k> <condition>", so the same
  // condition at the same FH from several kinds gathers all their codes. ElementReference passes
  // the kinds sorted by their first code, so each code list comes out ascending, as CodeRuns
  // needs.
  std::vector<std::pair<std::string, std::vector<int>>> items;  // "FH<k> <condition>", its codes
  for (const ElementKindRow* kind : kinds)
    for (int i = 0; i < kind->NumOutputs; ++i) {
      const OutputDoc& o = kind->Outputs[i];
      if (!*o.NotFinite) continue;
      // Output positions are 0-based, so Position + 1 gives the FH number printed in the results.
      const std::string item = "FH" + std::to_string(o.Position + 1) + " " + o.NotFinite;
      auto at = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == item; });
      // insert returns an iterator to the new pair, and the codes are then added through it just
      // as they would be for an item already present.
      if (at == items.end()) at = items.insert(items.end(), {item, {}});
      for (int code = kind->First; code <= kind->Last; ++code)
        if (WritesOutput(o, code)) at->second.push_back(code);
    }
  std::string list;
  for (const auto& [item, codes] : items) list += (list.empty() ? "" : "; ") + CodeRuns(codes) + " " + item;
  return list;
}

// An operator written between blanks ("a = b", "T + 194"): a line never starts or ends with it,
// so that a formula is not broken there and no line starts as a list item.
bool IsOperator(const std::string& word) {
  // Operators are compared as whole words. Multi-byte ones such as "−", "·" and "≈" are UTF-8
  // strings, not single chars, which is why they are listed as C strings.
  for (const char* op : {"=", "+", "-", "−", "·", "/", "×", "<", ">", "≤", "≥", "≈"})
    if (word == op) return true;
  return false;
}

// Characters of UTF-8 text.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  // A UTF-8 continuation byte has the bit pattern 10xxxxxx and does not start a character, so
  // "π·A" (five bytes) counts as 3.
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return n;
}

// `text` as a Markdown list item (or, with an empty `marker`, a paragraph) in lines of at most 100
// characters, broken at blanks but not around an operator.
std::string Wrapped(const std::string& marker, const std::string& text) {
  // The first pass cuts the text into words at single blanks and drops the empty words that double
  // blanks leave. An operator is glued to the word before it and to the word after it, so "A = F2"
  // becomes one unbreakable unit. An operator at the very start opens a unit of its own.
  constexpr std::size_t kWidth = 100;
  std::vector<std::string> units;
  bool joinNext = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    const bool op = IsOperator(word);
    if (!units.empty() && (op || joinNext)) units.back() += " " + word;
    else units.push_back(word);
    joinNext = op;
  }
  // Continuation lines are indented by the marker's width, so a list item's later lines stay
  // inside the item: "- " gives two blanks.
  const std::string indent(marker.size(), ' ');
  std::string out, line = marker;
  std::size_t length = marker.size();
  for (const std::string& unit : units) {
    const std::size_t n = Characters(unit);
    // A break is made only when the line already holds a unit. A unit longer than 100 characters
    // is therefore never split and can run past the width on its own line.
    if (length > indent.size() && length + 1 + n > kWidth) {
      out += line + "\n";
      line = indent;
      length = indent.size();
    }
    // On the first line, length equals the marker's width until a unit is placed, so no blank is
    // added after the marker and the first unit follows "- " directly.
    if (length > indent.size()) {
      line += " ";
      ++length;
    }
    line += unit;
    length += n;
  }
  return out + line + "\n";
}

// The introduction's prose lists type codes through TypeCodeList and NotFiniteOutputs, so these
// lists follow the table of element kinds rather than fixed text. The header comment names the
// command that writes the file.
std::string Introduction(const std::vector<const ElementKindRow*>& kinds) {
  std::string text =
      std::string("# Element reference\n\n") +
      "<!-- Written from the table of element kinds in models/ElementTable.cpp; a test fails when this file\n"
      "     differs from it. To write it again, build and run:\n"
      "     " + kElementReferenceCommand + " -->\n\n";
  text += Wrapped("",
                  "Every component of a case has a type code, one or two arms and a list of parameter values F0, "
                  "F1, ... (the `Feature` values of a JSON component, the fields after the arm nodes of a "
                  "keyword-text line). A code that is not listed here has no element model: a case with such a "
                  "component is refused when it is read.");
  text += "\n";
  const char* const item = "- ";
  text += Wrapped(item,
                  "Arms. Arm 1 ends at the first node the component names, arm 2 at the second. The mass flow of "
                  "arm k is positive when the gas leaves the element through arm k into that arm's node, negative "
                  "when it enters the element from there: flow from arm 1 to arm 2 (arm 1 upstream) shows a "
                  "negative mass flow at arm 1 and a positive one at arm 2. A one-armed boundary's mass flow is "
                  "positive when it feeds the network.");
  text += Wrapped(item,
                  "Values. The values fill F0, F1, ... in order; every position not given is 0. Positions not "
                  "listed are not read. Units are SI: Pa, K, kg/s, m, m²; speeds in rpm.");
  text += Wrapped(item,
                  "\"required\" marks a value that must not be 0, \"may be 0\" one for which 0 is valid (it often "
                  "switches a feature off). The reader does not check them: a required value left out or written "
                  "0 is taken as 0 without a word, and the law then means nothing. A labyrinth (14) without its "
                  "clearance F4 carries no flow and the run converges (status 0); a zero area or coefficient can as "
                  "well stop the run at a state that is not finite (status 4); an outlet (2) without its area F2 "
                  "chokes at zero flow and the run never converges (status 1 or 4).");
  text += Wrapped(item,
                  "States in the laws. p1, p2 are the total pressures of the nodes of arm 1 and arm 2 (an arm's "
                  "total pressure is its node's), p_up, p_down (Pu) those of the upstream and the downstream arm; "
                  "T1, T2 (Tu) are arm total temperatures. ps1, ps2, pd (downstream), ps_up are arm static "
                  "pressures, Ts1, Ts2 static temperatures, ρ1, ρ2 = ps/(R·Ts) densities and M1, M2 Mach numbers: "
                  "the state of the arm's mass flow m through its arm area A at its node's total pressure p and "
                  "its total temperature T, M·sqrt(1 + (γ−1)/2·M²) = |m|·sqrt(R·T)/(ps·A·sqrt(γ)) with "
                  "ps = p·(1 + (γ−1)/2·M²)^(−γ/(γ−1)). An arm whose flow reaches the sonic flow of its area, "
                  "|m| ≥ K*·A·p/sqrt(T), shows M = 1 and ps = 0.528·p, whatever the element (holes, seals, ducts). "
                  "K* = sqrt(γ/R·(2/(γ+1))^((γ+1)/(γ−1))) is 0.0404184 and the critical ratio "
                  "(2/(γ+1))^(γ/(γ−1)) 0.528 for air (γ 1.4, R 287). In an incompressible case ρ is the gas's "
                  "`Den`. \"Equal pressures\" means p1 = p2.");
  text += Wrapped(item,
                  "Incompressible cases (`IncompressibleSteady`, a liquid) form of each arm only its velocity "
                  "|m|/(ρ·A) at the density `Den`: no static pressure or temperature, Mach number or arm "
                  "viscosity, and the gas constants γ and R of a perfect gas mean nothing there. Of the two-armed "
                  "types they take only those whose laws need none of these, " +
                      TypeCodeList([](const ElementKindRow& kind, int code) {
                        return kind.NumArms == 2 && kIncompressibleLaws.Has(code);
                      }) +
                      ", and the boundaries; a case with any other two-armed type is refused when it is read, "
                      "naming the component and its type. Each type below says which.");
  text += Wrapped(item,
                  "Arm areas. The arm area A of the results is the area through which the arm's static state is "
                  "formed. Each code below says how it follows from the values when the case is read; the models "
                  "of codes " + TypeCodeList(SetsArmAreas) +
                      " set it themselves on every call, and the results show what they set.");
  text += Wrapped(item,
                  "The orifice law (" + TypeCodeList(UsesOrificeLaw) +
                      ", through an effective area X such as Cd·A): m = X·Pu·sqrt(2γ/((γ−1)·R·Tu)·(pr^(2/γ) − "
                      "pr^((γ+1)/γ))) with pr = pd/Pu, where pd is the static pressure of the downstream arm at the "
                      "element's area A, not the downstream node's pressure; choked when pr ≤ 0.528: "
                      "m = K*·X·Pu/sqrt(Tu). As pd lies below p_down by the dynamic head in A, an unchoked hole "
                      "carries more than the textbook law on its node pressures, and it chokes above the textbook "
                      "ratio: its downstream arm turns sonic (pd = 0.528·p_down, MA = 1) once p_down/Pu ≤ X/A (at "
                      "equal temperatures), so a hole of Cd 0.7 from 8 bar into 4.8 bar runs choked with MA2 = 1. "
                      "It can carry its choked flow with MA2 below 1 too: Cd 0.7 from 8 bar into 5.8 bar gives the "
                      "choked flow at MA2 = 0.81.");
  text += Wrapped(item,
                  "Gas properties. Every compressible law takes γ (`Gam`) and R of the gas, a temperature rise "
                  "`Cp`. The viscosity is Sutherland's law for air, μ = 1.716e-5·(T/273.16)^1.5·383.16/(T + 110) "
                  "Pa s, at a temperature of the element (ducts and correlated labyrinths: arm 2's total "
                  "temperature), whatever the gas's `Vis`; only codes " + TypeCodeList(TakesGasViscosity) +
                      " take the constant `Vis`. Heat transfer takes `Codc` and `Pr` (codes " +
                      TypeCodeList(TakesSutherlandConductivity) +
                      ": Sutherland's k = 0.0242·(T/273.16)^1.5·467.16/(T + 194) W/(m K)). `Tref` is not read.");
  text += Wrapped(item,
                  "Boundaries (codes " + TypeCodeList(IsBoundary) +
                      ") read two to four values: F0 and F1 always, F2 (also the arm area) and F3 when given; input "
                      "format 3 gives a boundary without an area 0.01 m².");
  text += Wrapped(item,
                  "A speed index is the 1-based position of a rotational speed in the case's `RotationalSpeed` "
                  "list (rpm); ω = 2π·n/60.");
  text += Wrapped(item,
                  "A name given as a number (a swirl source, a linked component) is the integer part of the value "
                  "written as decimal text: 5.0 names the component \"5\". The component named as the swirl "
                  "source of codes " + TypeCodeList(NamesSwirlSource) +
                      " gives them its jet: its arm-2 velocity V2 and, in its own F2, the jet angle in degrees from "
                      "the circumferential direction, which they read whatever its type, also where its own law "
                      "does not read F2 (an orifice 13 as a pre-swirl nozzle).");
  text += Wrapped(item,
                  "Outputs. The results table (output format 1) prints four values of the element's model for "
                  "every component, FH1 to FH4, the same on the lines of both arms: what the model wrote in the "
                  "last equation pass of the run, from the state before the last update. Each code below names "
                  "them; a value a code does not write is 0 in every run. The JSON-like layout (format 2) has "
                  "none. A value prints as inf where a model divides by a quantity that is 0 in a valid case: " +
                      NotFiniteOutputs(kinds) +
                      "; and as inf or nan where a required value is 0 or a flow is exactly 0.");
  text += Wrapped(item,
                  "Heated walls. Codes " + TypeCodeList(HeatsThroughWalls) +
                      " exchange heat through walls with a hot gas behind them (153: with its two faces, of given "
                      "temperatures): the air's total temperature changes from its upstream arm to its downstream arm "
                      "(TT2 − TT1 with the flow from arm 1), and the heat is Q = |m|·Cp·(TT2 − TT1), less the work of "
                      "the rotor where the element turns (the pumping rise of a rotating duct, the windage of 153). No element writes a wall temperature, neither in the "
                      "results nor among FH1 to FH4: the law of each of these codes says how its wall temperatures "
                      "follow by hand from the results and its values.");
  text += Wrapped(item,
                  "Node swirl. With `SolveSwirl` on, every node and arm has a swirl: a node's swirl is the mean, "
                  "weighted by mass flow, of the swirl of the arms that deliver gas into it, and an arm that draws "
                  "gas from a node takes the node's swirl. It starts at 0 everywhere (a restart takes the "
                  "swirl of its file) and comes only from the "
                  "boundaries: gas that enters the network through codes " + TypeCodeList(PrescribesSwirl) +
                      " has the boundary's F3 (through " + TypeCodeList(LeavesSwirlUnset) +
                      ", 0). Every two-armed element but " + TypeCodeList(DropsSwirl) +
                      " hands the swirl of its upstream arm on to its other arm unchanged; no element changes it "
                      "and no law reads it, so it tells where the gas of each boundary goes, in the units the "
                      "boundaries give it. Where a swirl enters a law (codes " + TypeCodeList(TakesOwnSwirl) +
                      ", each says how), it is the element's own: a swirl ratio among its values, or the jet of a "
                      "linked component; a pre-swirl nozzle swirls the cavity that names it as its source, not the "
                      "node swirl.");
  text += Wrapped(item,
                  "Simplified input (a JSON case with `SimplifiedInput` on) gives codes " +
                      TypeCodeList(ExpandsSimplified) +
                      " a short list: a first value, the values of the positions the kind's layout names, and two "
                      "closing values, which are always the last two values of the list. Each code below says "
                      "where they go. A duct of type 101 written [\"A0\", \"A1\", \"Dh\", \"L\", \"0\"] gets F0 to F4 "
                      "= A0, A1, Dh, L, 0 and the closing F5 = L, F6 = 0; with seven values, values 6 and 7 go to F5 "
                      "and F6; with eight, value 6 is dropped. Type 101 reads none of F4 to F6, so five to eight "
                      "values give the same duct; four are refused.");
  return text + "\n";
}

// A part of an engine and the kinds that model it: one code of each kind, in the order shown, and
// which of them to take when. Each kind is shown with the law of its row and a link to its section.
struct EnginePart {
  // The heading text of the part's subsection.
  const char* part;
  // The paragraph on which kind to take when, wrapped as one paragraph.
  const char* choice;
  // One code per kind to show, in display order. Each code must have a row in the table, or
  // EnginePartsGuide throws.
  std::vector<int> codes;
};

const std::vector<EnginePart>& EngineParts() {
  // A function-local static, built on the first call and returned by reference on every later
  // call.
  static const std::vector<EnginePart> parts = {
      {"A metering orifice, a feed or vent hole, a hole of known discharge coefficient",
       "13 and 123 write the same orifice law through Cd·A; 123 also reports Cd and ps2/p1 as FH1 and FH2. 122 takes "
       "Cd from the table of a sharp-edged hole over its pressure ratio and length over diameter L/d (kind F9 1 or "
       "less, with a correction for a hole that rotates) or from a correlation in the pressure ratio (kinds 2 and "
       "3). Each takes as back pressure the static pressure of its downstream arm (\"The orifice law\" above).",
       {13, 123, 122}},
      {"Film-cooling holes and other cooling holes in a wall",
       "A row of equal holes is one element whose area A is that of all its holes. 123 with a Cd of your own; "
       "122 when the Cd should follow the holes' L/d and pressure ratio; 140 for holes in a rotating part whose "
       "rotational Reynolds numbers are wanted (the rotation enters only its outputs). The gas path they blow "
       "into is an outlet (2) with a real arm area.",
       {123, 122, 140}},
      {"An impingement plate or insert",
       "171 to 175 are holes with their own Cd, 0.819·(L2/d)^0.045·max(M2, 0.1)^0.057, and the heat transfer of "
       "a jet from the jet-to-wall distance L2 and the hole pitches L3 and L4; 176 to 179 are arrays with Cd 0.8 "
       "and the heat transfer of an array in z/d, x/d and y/d (sz, sx, sy). 171 and 176 carry no heat; 172 to "
       "175 are one element. 177 has no crossflow; 178 (holes inline) and 179 (holes staggered) lower the heat "
       "transfer for the crossflow of the spent air, so with the same values 177 gives the largest rise of the "
       "coolant and 179 the smallest. Take 178 or 179 by the hole pattern where the spent air flows out along "
       "the plate, 177 where it leaves without crossflow. A plate of equal holes is one element with A the area "
       "of all its holes.",
       {171, 172, 176, 177}},
      {"A pin-fin trailing edge (a pin bank)",
       "186 and 187 are one element, without heat; 188 and 189 are one element, heated through the two walls "
       "the pins join. The two codes of each pair do not differ at all: the same values give the same results. "
       "The loss follows a pin-bank friction factor over N rows of pins, the heat a pin-bank Nusselt number "
       "chosen by S/d.",
       {186, 188}},
      {"A smooth passage or pipe: a purge, feed or drain duct",
       "101 for a passage of any section, given by its hydraulic diameter, with Sutherland's viscosity; 181 to "
       "185, one element, for a rectangular section given by its sides, with the gas's constant `Vis` and a "
       "friction factor of its own.",
       {101, 181}},
      {"A ribbed passage",
       "Rib height, rib pitch and the channel's width over height W/H; 102 without heat, 105 heated through "
       "one wall, 108 through two. They are rotating passages: the speed index 0 (F10) makes one stand still.",
       {102, 105, 108}},
      {"A rotating passage in a disc or blade",
       "Between the radii r1 (arm 1) and r2 (arm 2) at the speed of F10: the law adds the centrifugal pressure "
       "rise and the pumping rise ω²·(r2² − r1²)/(2·Cp) of the total temperature. 103 smooth, 104 and 107 smooth "
       "and heated through one or two walls, 102, 105 and 108 ribbed; 106 and 109 are 103.",
       {103, 104, 107}},
      {"A pre-swirl nozzle",
       "Any hole can be the nozzle, usually an orifice 13 or a discharge hole 123. It swirls the cavity that names "
       "it as its swirl source: the swirl-fed cavity (141 to 145) and the receiver holes (121) name it by its "
       "name, which must therefore be a number (a component named \"5\"), and read its jet: its arm-2 velocity "
       "V2 and, in its own F2, the jet angle in degrees from the circumferential direction (13 and 123 read no "
       "F2 of their own). It gives no node swirl.",
       {13}},
      {"The cavity the pre-swirl nozzles feed (a cover-plate cavity)",
       "141 forms the core swirl of a free vortex from the entering swirl, 142 from a moment balance on the "
       "disc; the receiver holes read it. 143 to 145 form no core swirl (143 also counts what the other "
       "components draw from its feed node; 144 and 145 are one element).",
       {141}},
      {"Receiver holes in a disc",
       "The hole's arm 1 stands at the node where a cavity 141 or 142 ends with its arm 2, and both name the same "
       "swirl source (F9); a case without that cavity is refused. The mode F8 sets how the discharge coefficient "
       "follows the incidence of the nozzle jet on the moving hole.",
       {121}},
      {"A rotor-stator cavity: the gap between a disc and a stator",
       "151 to 154 for an annulus between two radii in which the gas swirls at K times the rotor: with a given "
       "rise of the total temperature (151), the rotor's windage (152), the heat of both faces and windage (153) "
       "or an isentropic change (154). 156 to 159 for a rotating cavity with radial through-flow. The windage "
       "elements 162 to 168 add the temperature rise of a disc or cylinder at equal pressures.",
       {151, 152, 153, 154, 156, 164}},
      {"A rim seal of one or two fins, a drain or bearing labyrinth, an interstage seal",
       "14 takes the carry-over kind F1 (1, 2, 3: φ = 1.176, 0.952, 0.683 times ((s/10)/c)^−0.089; any other kind "
       "ideal throttles, φ = 1) and the number of throttles n (F2), one per fin. 131 to 136 write the same Martin "
       "law with a seal constant per pair of codes and also report the seal's heat-transfer coefficient (FH3): "
       "the odd codes by carry-over (131 gives the flow of 14 of kind 1, 135 that of kind 3), the even codes with "
       "a discharge coefficient fitted in the Reynolds number and in the clearance over the tooth tip width c/w "
       "(F2), one fit for exactly two teeth and one for more, so they need two teeth or more. For a seal of one "
       "fin take 14 or an odd code; for two fins of known tip width an even code can take the discharge "
       "coefficient from the fit. The pressure difference across a seal that leaks little is a few Pa: the "
       "results file prints six digits, the restart file every pressure to 1e-6 Pa.",
       {14, 131}},
      {"A sudden area change, a bend or a valve of known loss, a dump into a plenum",
       "111 and 112, one element, with a given loss coefficient K through the area A; 113 and 114 with the K of "
       "a sudden contraction or expansion between the two areas; 16 carries the static pressure across an area "
       "change; 201 loses the upstream dynamic head. 11, 20 and 21 take a given K at the density of arm 2 (21 "
       "solves its area for a specified flow).",
       {111, 113, 16, 201, 11}},
      {"A link: no loss, a passage into the rotating frame, a vortex between two radii",
       "19 joins two nodes at equal pressure; 18 adds (ω·r)²/(2·Cp) where the gas passes between the "
       "stationary and the rotating frame; 15 is a forced vortex between two radii; 17 lets on 1/1.2 of what "
       "enters it.",
       {19, 18, 15, 17}},
      {"The supplies and exits: compressor delivery, the gas path, a sump or a vent",
       "An inlet (1) holds its node at a total pressure, an outlet (2) at a static pressure behind an arm area, "
       "at which it chokes: give it a real area. A mass-flow boundary (3) draws or feeds a given flow, such as "
       "a buffer draw; it fixes no pressure.",
       {1, 2, 3}},
  };
  return parts;
}

// For each part, the choice paragraph is written, then one list item per distinct kind, each
// holding a link to that kind's section and the kind's law.
std::string EnginePartsGuide() {
  std::string text =
      "## Which type for which part\n\n" +
      Wrapped("", "A part of an engine, the element kinds that model it and which of them to take when. Each kind is "
                  "shown with its law and links to its section below, which gives its values and outputs.");
  for (const EnginePart& part : EngineParts()) {
    text += "\n### " + std::string(part.part) + "\n\n" + Wrapped("", part.choice) + "\n";
    std::vector<const ElementKindRow*> shown;
    for (int code : part.codes) {
      const ElementKindRow* kind = KindOfType(code);
      // A code without a row stops the whole document with a logic_error, so a guide entry cannot
      // point to a section that is not written.
      if (!kind) throw std::logic_error("the guide names type code " + std::to_string(code) + ", which has no row");
      // Two codes listed for one part that fall in the same row add only one item, because repeats
      // are found by comparing row pointers.
      if (std::find(shown.begin(), shown.end(), kind) != shown.end()) continue;
      shown.push_back(kind);
      text += Wrapped("- ", Link(*kind, Heading(*kind)) + ": " + Sentence(kind->Law));
    }
  }
  return text + "\n";
}

// The line of a kind whose codes are one element; empty when there are none.
std::string OneElement(const ElementKindRow& kind) {
  // The first set that shares a code with the kind's range decides the line. Two shared codes
  // print as "186 and 187"; more print through CodeRuns, as in "172 to 175".
  for (const CodeSet& set : kOneElementCodes) {
    std::vector<int> codes;
    for (int code = kind.First; code <= kind.Last; ++code)
      if (set.Has(code)) codes.push_back(code);
    if (codes.empty()) continue;
    const std::string list = codes.size() == 2 ? std::to_string(codes[0]) + " and " + std::to_string(codes[1])
                                               : CodeRuns(codes);
    return "- Codes " + list +
           " are one element: the law does not tell them apart, and the same values give the same results.\n";
  }
  return "";
}

}  // namespace

// Embedded in the header comment that Introduction writes at the top of the generated file.
const char* const kElementReferenceCommand =
    "QUELM_WRITE_DOCS=1 build/tests/test_models --gtest_filter='ElementReference*'";

// Gives the ascending, run-joined list of every modelled code that passes has. A captureless
// lambda converts to this function-pointer type, as in the incompressible list of the
// introduction.
std::string TypeCodeList(bool (*has)(const ElementKindRow& kind, int code)) { return CodeRuns(CodesWhere(has)); }

// The document is assembled in a fixed order: the introduction, the engine-parts guide, the index
// table of type codes, then one section per kind. The links in the guide and the index point to
// those sections.
std::string ElementReference() {
  // By type code, as a user looks them up (the table itself is in the order of the dispatch).
  std::vector<const ElementKindRow*> kinds;
  // The kinds are gathered as pointers into the table, so sorting them leaves the table's own
  // order unchanged.
  for (const ElementKindRow& kind : ElementKindTable()) kinds.push_back(&kind);
  std::sort(kinds.begin(), kinds.end(), [](const ElementKindRow* a, const ElementKindRow* b) { return a->First < b->First; });

  std::string text = Introduction(kinds);
  text += EnginePartsGuide();
  text += "## Type codes\n\n| codes | kind | arms | law |\n|---|---|---|---|\n";
  // Each index row links its code range to the kind's section. Only the law goes through Cell,
  // because it is the field that can hold a '|'.
  for (const ElementKindRow* kind : kinds)
    text += "| " + Link(*kind, Codes(kind->First, kind->Last)) + " | " + kind->Family + " | " +
            std::to_string(kind->NumArms) + " | " + Cell(kind->Law) + " |\n";
  // Each section holds the law as a sentence, then any detail text, the arms, the arm areas and
  // the swirl. After those come the one-element, incompressible, solved-area and simplified-input
  // lines where they apply, then the parameter table and the outputs.
  for (const ElementKindRow* k : kinds) {
    const ElementKindRow& kind = *k;
    text += "\n## " + Heading(kind) + "\n\n";
    text += Sentence(kind.Law) + "\n\n";
    // Detail is a C string; an empty one adds no paragraph.
    if (*kind.Detail) text += std::string(kind.Detail) + "\n\n";
    text += "- Arm 1: " + std::string(kind.Arm1) + ".\n";
    if (kind.NumArms == 2) text += "- Arm 2: " + std::string(kind.Arm2) + ".\n";
    text += "- Arm areas: " + ArmAreas(kind) + "\n";
    text += "- Swirl (with `SolveSwirl`): " + Swirl(kind) + "\n";
    text += OneElement(kind);
    // Written only for two-armed kinds; the introduction states that the boundaries are taken in
    // an incompressible case.
    if (kind.NumArms == 2) text += "- Incompressible case (`IncompressibleSteady`): " + Incompressible(kind) + "\n";
    if (kind.SolvesArea) text += "- The arm-1 area is solved as an unknown; the case must give the element a mass flow `MF`.\n";
    const std::string simplified = SimplifiedInput(kind);
    // SimplifiedInput returns an empty string for a kind whose layout does not expand, so the line
    // is left out for that kind.
    if (!simplified.empty()) text += "- Simplified input: " + simplified + "\n";
    text += "\n" + Parameters(kind);
    text += "\n" + Outputs(kind);
  }
  return text;
}
