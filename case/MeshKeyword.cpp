// Keyword-text cases. A file is a sequence of sections, each opened by a line whose first four
// letters name it, followed by data lines of blank-separated fields. Input format 1 is written by
// hand (gas constants, nodes, components, relaxation, parameters); input format 3 is what the
// converter library writes: two fixed lines of gas constants and rotational speeds after a free
// first line, then inlets, outlets and numbered elements whose lines may continue one another.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/CaseParser.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

enum SectionCode {
  kTitle = 1,
  kGas = 2,
  kNodes = 3,
  kElements = 4,
  kRelaxation = 5,
  kParameters = 6,
  kInlets = 7,
  kOutlets = 8,
  kBranches = 9,
};

const char* const kKeywords[] = {"TITL", "GLOB", "NODE", "ELEM", "RELA", "PARA", "INLE", "OUTL", "BRAN"};
constexpr int kNumKeywords = 9;

// A format-3 boundary that gives no area of its own.
constexpr double kDefaultBoundaryArea = 0.01;  // m^2

using Fields = std::vector<std::string>;

const char* SectionName(int code) { return code >= 1 && code <= kNumKeywords ? kKeywords[code - 1] : "?"; }

// Where a line stands in messages: "line <n> (<where>)", `where` naming its section or header line.
std::string At(int lineNumber, const std::string& where) {
  return "line " + std::to_string(lineNumber) + " (" + where + ")";
}

[[noreturn]] void RefuseLine(const std::string& place, const std::string& what) {
  throw FatalError("Mesh: " + place + ": " + what, kStatusBadInput);
}

// Refuses a line that has fewer fields than its layout reads, before any of them is read.
void RequireFields(const Fields& fields, std::size_t needed, const std::string& place, const std::string& layout) {
  if (fields.size() < needed)
    RefuseLine(place, std::to_string(needed) + " fields needed (" + layout + "), " + std::to_string(fields.size()) +
                          " given");
}

// Whether a field begins with a number as atof reads one (a sign, then a digit, or a point and a
// digit), or, with `integer`, with a whole number as a type code does (a sign, then a digit).
bool BeginsWithNumber(const std::string& field, bool integer) {
  std::size_t i = field.size() > 0 && (field[0] == '+' || field[0] == '-') ? 1 : 0;
  if (!integer && i < field.size() && field[i] == '.') ++i;
  return i < field.size() && std::isdigit(static_cast<unsigned char>(field[i]));
}

// Field k of a line, a plain number read the C way (as atof does). A field that does not begin
// with a number, which atof reads as 0 without a word, and a decimal comma are refused.
double PlainNumber(const Fields& fields, std::size_t k, const std::string& place) {
  const std::string field = "field " + std::to_string(k + 1);
  CheckPlainNumber(fields[k], place + ": " + field);
  std::size_t start = 0;
  while (start < fields[k].size() && std::isspace(static_cast<unsigned char>(fields[k][start]))) ++start;
  if (!BeginsWithNumber(fields[k].substr(start), false))
    RefuseLine(place, field + " \"" + fields[k] + "\" is not a number");
  return std::atof(fields[k].c_str());
}

// A line as messages quote it: without its line end, at most 60 characters.
std::string Shown(const std::string& line) {
  std::string shown = line.substr(0, line.find_last_not_of(" \r") + 1);
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  return shown;
}

const char* const kKeywordLineRule =
    "A line that begins with a section keyword (TITL, GLOB, NODE, ELEM, RELA, PARA, INLE, OUTL, BRAN, in any "
    "case of letters, also after '#') opens that section: no name may begin with one, and a line is commented out "
    "with '# '";

// What a refusal among the lines of a section opened by a keyword line with a remark adds.
const char* const kRemarkRule =
    "a line that begins with a section keyword opens that section, whatever follows the keyword, so a remark "
    "among data lines is written after '# '";

// A data line with nothing before its first '#' holds only a comment.
bool IsCommentLine(const Fields& fields) { return fields.size() == 1 && fields[0].empty(); }

// The keyword line that opened a section: its number, its text as messages quote it, and
// whether it carries more than its keyword ("Nodes of the rig", "ELEMENTS"), as a remark that
// begins with a keyword does.
struct SectionLine {
  int number = 0;
  std::string shown;
  bool remark = false;
};

// "line <n> (<where>)"; when the section's keyword line carries a remark, it is named too, so
// that a remark taken for a section line shows in the refusal of the lines it took.
std::string PlaceIn(int lineNumber, std::string where, const SectionLine& opener) {
  if (opener.remark) where += ", opened by line " + std::to_string(opener.number) + " \"" + opener.shown + "\"";
  return At(lineNumber, where);
}

// A refusal of a line of a section opened by a keyword line with a remark, raised while the line
// was read or its record built: placed at `place` when it does not name its line itself, and told
// the remark rule.
[[noreturn]] void RefuseInSection(const FatalError& e, const std::string& place, const char* section,
                                  const SectionLine& opener) {
  std::string what = e.what();
  if (what.compare(0, 6, "Mesh: ") == 0) what.erase(0, 6);
  if (what.compare(0, 5, "line ") != 0) what = place + ": " + what;
  if (what.empty() || what.back() != '.') what += '.';
  throw FatalError("Mesh: " + what + " Line " + std::to_string(opener.number) + " opened the " + section +
                       " section: " + kRemarkRule,
                   e.Status());
}

int SaturatedPlus100(int code) { return code > INT_MAX - 100 ? INT_MAX : code + 100; }

// The case file, read at once, taken line by line; each line is classified as it is taken.
class KeywordFile {
 public:
  // A file that is there but cannot be read is refused; Absent() tells of one that is not there.
  explicit KeywordFile(const char* fileName) : absent_(!ReadCaseFileBytes(fileName, bytes_)) {}
  bool Absent() const { return absent_; }

  // Takes the next line (empty when the file has none left) and classifies it. AtEnd() tells
  // whether this line reached the end of the file: a last line without a line break is taken
  // and is at the end at once. A line missing at the end still counts, so a message can name it.
  void Next() {
    line_.clear();
    ++lineNumber_;
    if (!atEnd_ && next_ < bytes_.size()) {
      const std::size_t end = bytes_.find('\n', next_);
      line_.assign(bytes_, next_, end == std::string::npos ? std::string::npos : end - next_);
      next_ = end == std::string::npos ? bytes_.size() : end + 1;
      atEnd_ = end == std::string::npos;
    } else {
      atEnd_ = true;
    }
    code_ = ClassifyKeywordLine(line_);
  }
  bool AtEnd() const { return atEnd_; }
  const std::string& Line() const { return line_; }
  int Code() const { return code_; }
  int LineNumber() const { return lineNumber_; }
  Fields Split() const { return SplitLine(line_, " "); }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
  bool absent_ = false;
  std::string line_;
  int code_ = -2;
  int lineNumber_ = 0;
  bool atEnd_ = false;
};

// An element of a format-3 case: every field of its first line, then the values of the lines
// that continue it.
struct Element {
  int firstLine = 0;
  SectionLine opener;  // the keyword line of the section of its first line
  Fields fields;
};

class KeywordReader {
 public:
  KeywordReader(const char* fileName, int inputFormat, CaseParser& parser)
      : file_(fileName), fileName_(fileName), format_(inputFormat), parser_(parser) {
    // Input format 1 defines its parameters line by line, so a name is known only below its PARA line.
    if (format_ == 1)
      parser_.ExplainUnknownName = [this](const std::string& name) {
        return "the name " + name + " is not a parameter defined above line " + std::to_string(file_.LineNumber()) +
               ": a parameter is known only after its PARA line";
      };
  }
  ~KeywordReader() { parser_.ExplainUnknownName = nullptr; }
  KeywordReader(const KeywordReader&) = delete;
  KeywordReader& operator=(const KeywordReader&) = delete;

  void Read() {
    // The element models read static pressures, temperatures and viscosities that only the
    // compressible state passes compute, so both keyword layouts run as compressible.
    Case.SimulationType = 1;
    if (file_.Absent()) {
      std::printf("\nError: Input file not found!\n");
      std::printf("%s\n\n", fileName_.c_str());
      throw FatalError("Mesh: the case file " + fileName_ + " cannot be opened", -1);
    }
    if (format_ == 3) ReadConverterHeader();
    file_.Next();
    ReadSections();
    if (format_ == 3) BuildElements();
  }

  int RelaxationLine() const { return relaxationLine_; }

 private:
  // Line 1 is free text; line 2 holds γ and R, line 3 two rotational speeds (rpm).
  void ReadConverterHeader() {
    file_.Next();
    file_.Next();
    const Fields gas = file_.Split();
    const std::string gasLine = At(file_.LineNumber(), "gas constants");
    RequireFields(gas, 2, gasLine, "ratio of specific heats, gas constant");
    // Format 3 gives only γ and R; the other properties are those of the default gas.
    const Material air = DefaultGas();
    Material m;
    m.Gam = PlainNumber(gas, 0, gasLine);
    m.R = PlainNumber(gas, 1, gasLine);
    m.Cp = m.Gam / (m.Gam - 1.0) * m.R;
    m.Codc = air.Codc;
    m.Pr = air.Pr;
    m.Vis = air.Vis;
    m.Den = air.Den;
    m.Tref = air.Tref;
    Settings.CurrentMaterial = m;

    file_.Next();
    const Fields speeds = file_.Split();
    const std::string speedLine = At(file_.LineNumber(), "rotational speeds");
    RequireFields(speeds, 2, speedLine, "two speeds in rpm");
    Settings.RotationalSpeed[0] = PlainNumber(speeds, 0, speedLine);
    Settings.RotationalSpeed[1] = PlainNumber(speeds, 1, speedLine);
  }

  bool OpensSection(int code) const {
    if (code == kElements || code == kRelaxation) return true;
    if (format_ == 1) return code == kGas || code == kNodes || code == kParameters;
    return code == kInlets || code == kOutlets || code == kBranches;
  }

  // At a keyword position the current line is dispatched by its code; the reading ends when the
  // last read reached the end of the file.
  void ReadSections() {
    for (;;) {
      const int code = file_.Code();
      CheckKeywordLine(0);
      if (code == 0 && opener_.number != 0 && !IsCommentLine(file_.Split())) RefuseLineAfterTitle();
      if (file_.AtEnd()) return;
      // TITL reads no data line: the line after it is dispatched at once. Data lines outside a
      // section are passed over before the first section (a title, remarks).
      if (OpensSection(code)) {
        const std::string shown = Shown(file_.Line());
        opener_ = {file_.LineNumber(), shown, CleanLine(shown) != kKeywords[code - 1]};
        RunSection(code);
        if (file_.Code() < 1 || file_.Code() > kNumKeywords) return;  // the section ran to the end
      } else {
        if (code == kTitle) title_ = {file_.LineNumber(), Shown(file_.Line()), true};
        file_.Next();
      }
    }
  }

  // After the first section every data line belongs to a section. One that follows a TITL line
  // there would be passed over, and with it the records of a section that a remark beginning
  // with "Title" cut short.
  [[noreturn]] void RefuseLineAfterTitle() const {
    throw FatalError("Mesh: line " + std::to_string(file_.LineNumber()) + ": \"" + Shown(file_.Line()) +
                         "\" follows line " + std::to_string(title_.number) + " \"" + title_.shown +
                         "\", a TITL line after the first section, and no section reads it: only lines before the "
                         "first section are passed over. If line " + std::to_string(title_.number) +
                         " is a remark: " + kRemarkRule,
                     kStatusBadInput);
  }

  // Reads the lines of one section up to the next keyword line, which is left to be dispatched.
  void RunSection(int code) {
    for (;;) {
      file_.Next();
      if (file_.Code() >= 1 && file_.Code() <= kNumKeywords) {
        CheckKeywordLine(code);
        return;
      }
      // A parameter line can be shorter than four characters ('A 1'); elsewhere such a line
      // cannot hold a layout and carries nothing.
      if (file_.Code() == 0 || (file_.Code() == -1 && code == kParameters)) {
        try {
          HandleDataLine(code, file_.Split());
        } catch (const FatalError& e) {
          if (!opener_.remark) throw;
          RefuseInSection(e, Place(SectionName(code)), SectionName(code), opener_);
        }
      }
      if (file_.AtEnd()) return;
    }
  }

  // The current line as messages place it in its section.
  std::string Place(const std::string& where) const { return PlaceIn(file_.LineNumber(), where, opener_); }

  // A line that begins with a section keyword opens that section and drops what stands between it
  // and the next keyword line, so a name that begins with a keyword ("Inlet", "Node7") loses its
  // record and more. Such a line is refused when its keyword opens no section of this format,
  // when its first word holds a digit or '_' (a name; no keyword has one), or when it stands among
  // the data lines of a section and reads as one of them. `section` is that section, 0 at the top
  // level (before the first section and after a title). Each line is judged once.
  void CheckKeywordLine(int section) {
    const int code = file_.Code();
    if (code < 1 || code > kNumKeywords || file_.LineNumber() == judgedLine_) return;
    judgedLine_ = file_.LineNumber();
    const std::string clean = CleanLine(file_.Line());
    const std::string word = clean.substr(0, clean.find(' '));
    std::string why;
    if (code != kTitle && !OpensSection(code))
      why = std::string("which opens no section in input format ") +
            (format_ == 1 ? "1 (only in 3)" : "3 (only in 1)") +
            ": the lines after it up to the next keyword line would be dropped";
    else if (word.find_first_of("0123456789_") != std::string::npos)
      why = "but its first word " + word + " holds a digit or '_', as a name does and no keyword does";
    else if (ReadsAsDataLine(section))
      why = std::string("but reads as a data line of the ") + SectionName(section) + " section";
    if (why.empty()) return;
    throw FatalError("Mesh: line " + std::to_string(file_.LineNumber()) +
                         (section != 0 ? std::string(" (") + SectionName(section) + ")" : std::string()) + ": \"" +
                         Shown(file_.Line()) + "\" begins with the keyword " + SectionName(code) + ", " + why + ". " +
                         kKeywordLineRule,
                     kStatusBadInput);
  }

  // Whether the current line has the fields of a data line of `section`, each as the section
  // reads it: a node's X, Y, Z and the values of an inlet or outlet evaluate, a component's type
  // code and a parameter's value begin with a number. GLOB, RELA and format-3 ELEM lines begin
  // with a number, which no keyword line does, and BRAN lines are passed over.
  bool ReadsAsDataLine(int section) const {
    const std::string& line = file_.Line();
    std::size_t start = line.find_first_not_of(' ');
    start = start == std::string::npos ? line.size() : line.find_first_not_of('#', start);
    const Fields f = SplitLine(start == std::string::npos ? std::string() : line.substr(start), " ");
    auto evaluates = [&](std::size_t first, std::size_t last) {
      for (std::size_t k = first; k <= last; ++k) {
        try {
          EvaluateNumberOrExpression(f[k], parser_);
        } catch (const FatalError&) {
          return false;
        }
      }
      return true;
    };
    switch (section) {
      case kNodes: return f.size() >= 4 && evaluates(1, 3);
      case kElements: return format_ == 1 && f.size() >= 2 && BeginsWithNumber(f[1], true);
      case kParameters: return f.size() >= 2 && BeginsWithNumber(f[1], false);
      case kInlets:
      case kOutlets: return f.size() >= 5 && evaluates(2, 4);
      default: return false;
    }
  }

  void HandleDataLine(int code, const Fields& fields) {
    if (IsCommentLine(fields)) return;
    switch (code) {
      case kGas: ReadGasLine(fields); break;
      case kNodes: ReadNodeLine(fields); break;
      case kElements:
        if (format_ == 1) ReadComponentLine(fields);
        else CollectElementLine(fields);
        break;
      case kRelaxation: ReadRelaxationLine(fields); break;
      case kParameters: ReadParameterLine(fields); break;
      case kInlets:
      case kOutlets: ReadBoundaryLine(code, fields); break;
      default: break;  // BRAN: its lines are passed over
    }
  }

  void Require(const Fields& fields, std::size_t needed, int code, const std::string& layout) const {
    RequireFields(fields, needed, Place(SectionName(code)), layout);
  }
  // A NODE or PARA line holds no more than its fields: a line of another section, which such a
  // line begins like (a name first), is not read as one. A last field of white space alone (the
  // carriage return of a line that ends in a blank) is none.
  void RequireNoMoreFields(const Fields& fields, std::size_t most, int code, const std::string& layout) const {
    std::size_t given = fields.size();
    if (given > most && fields.back().find_first_not_of(" \t\r\v\f") == std::string::npos) --given;
    if (given > most)
      RefuseLine(Place(SectionName(code)), "\"" + Shown(file_.Line()) + "\" holds " + std::to_string(given) +
                                              " fields; a " + SectionName(code) + " line holds " + layout);
  }
  double Number(const Fields& fields, std::size_t k, int code) const {
    return PlainNumber(fields, k, Place(SectionName(code)));
  }

  // Each GLOB line replaces the whole material.
  void ReadGasLine(const Fields& f) {
    Require(f, 6, kGas, "Codc, Cp, Gam, Pr, R, Vis");
    Material m;
    m.Codc = Number(f, 0, kGas);
    m.Cp = Number(f, 1, kGas);
    m.Gam = Number(f, 2, kGas);
    m.Pr = Number(f, 3, kGas);
    m.R = Number(f, 4, kGas);
    m.Vis = Number(f, 5, kGas);
    // Keyword text gives no density and no reference temperature: those of the default gas.
    m.Den = DefaultGas().Den;
    m.Tref = DefaultGas().Tref;
    Settings.CurrentMaterial = m;
  }

  void ReadNodeLine(const Fields& f) {
    Require(f, 4, kNodes, "name, X, Y, Z");
    RequireNoMoreFields(f, 4, kNodes, "a name and X, Y, Z");
    if (FindNodeIndexByName(f[0]) != 0) {
      std::printf("Node %s already exists!\n", f[0].c_str());
      return;
    }
    AddNodeFromRecord(f, std::string(), parser_);
  }

  // name, type code, first arm node, the second arm node above type 10, then the values.
  void ReadComponentLine(const Fields& f) {
    if (FindComponentIndexByName(f[0]) != 0) {
      std::printf("Component %s already exists!\n", f[0].c_str());
      return;
    }
    Require(f, 3, kElements, "name, type, first arm node");
    if (ElementArms(LeadingInteger(f[1])) == 2) Require(f, 4, kElements, "name, type, two arm nodes");
    else Require(f, 5, kElements, "name, type, arm node, two values");
    BuildComponentFromJson(f, std::string(), std::string(), parser_);
  }

  void ReadRelaxationLine(const Fields& f) {
    Require(f, 6, kRelaxation, "three relaxation factors, three tolerances");
    relaxationLine_ = file_.LineNumber();
    for (int k = 0; k < 3; ++k) {
      RelaxFactor[k] = Number(f, static_cast<std::size_t>(k), kRelaxation);
      ConvergenceData[k] = Number(f, static_cast<std::size_t>(k) + 3, kRelaxation);
    }
  }

  void ReadParameterLine(const Fields& f) {
    Require(f, 2, kParameters, "name, value");
    RequireNoMoreFields(f, 2, kParameters, "a name and a value");
    DefineUserParameter(parser_, f[0], Number(f, 1, kParameters));
  }

  // name, node, value 0, value 1, value 2 (also the arm area): a boundary of type 1 or 2.
  void ReadBoundaryLine(int code, const Fields& f) {
    Require(f, 5, code, "name, node, three values");
    if (FindComponentIndexByName(f[0]) != 0) {
      std::printf("Component %s already exists!\n", f[0].c_str());
      return;
    }
    BuildComponentFromKeywordRecord({f[0], code == kInlets ? "1" : "2", f[1], f[2], f[3], f[4]}, parser_);
  }

  // A line extends every element whose number is the same integer, then opens a new element
  // when no element has exactly its number text. The first line of an element fixes its number,
  // code and arm nodes, so it must hold them.
  void CollectElementLine(const Fields& f) {
    const int number = LeadingInteger(f[0]);
    std::vector<Element*>& sameNumber = elementsByNumber_[number];
    if (f.size() > 2)
      for (Element* e : sameNumber) e->fields.insert(e->fields.end(), f.begin() + 2, f.end());
    if (elements_.find(f[0]) != elements_.end()) return;
    const std::string where = Place("ELEM, element " + f[0]);
    RequireFields(f, 3, where, "number, code, first arm node");
    if (ElementArms(ElementType(f)) == 2) RequireFields(f, 4, where, "number, code, two arm nodes");
    Element& e = elements_[f[0]];
    e.firstLine = file_.LineNumber();
    e.opener = opener_;
    e.fields = f;
    sameNumber.push_back(&e);
  }

  static int ElementType(const Fields& f) { return SaturatedPlus100(LeadingInteger(f[1])); }

  // After the file: one component per element, in the byte order of the number texts.
  void BuildElements() {
    for (const auto& entry : elements_) {
      const Element& e = entry.second;
      try {
        if (ElementArms(ElementType(e.fields)) == 1)
          RequireFields(e.fields, 5, PlaceIn(e.firstLine, "ELEM, element " + entry.first, e.opener),
                        "number, code, arm node, two values");
        if (FindComponentIndexByName(e.fields[0]) != 0) {
          std::printf("Component %s already exists!\n", e.fields[0].c_str());
          continue;
        }
        BuildElementFromKeywordRecord(e.fields, parser_);
      } catch (const FatalError& error) {
        if (!e.opener.remark) throw;
        RefuseInSection(error, PlaceIn(e.firstLine, "ELEM", e.opener), "ELEM", e.opener);
      }
    }
  }

  KeywordFile file_;
  std::string fileName_;
  int format_;
  CaseParser& parser_;
  int relaxationLine_ = 0;  // the last RELA data line, 0 without one
  int judgedLine_ = 0;      // the last keyword line judged by CheckKeywordLine
  SectionLine opener_;      // the keyword line of the section read last; number 0 before the first
  SectionLine title_;       // the last TITL line
  std::map<std::string, Element> elements_;  // ordered by the number texts, byte by byte
  // The elements whose number texts begin with the same integer ('5', '05'), in entry order.
  std::map<int, std::vector<Element*>> elementsByNumber_;
};

// The component steps shared with the JSON builder, for a keyword record with the type code
// `type`: a boundary reads two values and, from a third, its arm area (0.01 m² without one);
// no specified mass flow, always in use, no area solved as an unknown.
void BuildKeywordComponent(Fields record, int type, CaseParser& parser) {
  if (record.size() > 1) record[1] = std::to_string(type);
  const bool boundary = ElementArms(type) == 1;
  if (boundary && record.size() > 6) record.resize(6);
  BuildComponentFromJson(record, std::string(), std::string(), parser);
  Component& c = ComponentMap[ComponentMap.size()];
  if (boundary && record.size() < 6) c.A[0] = kDefaultBoundaryArea;
  c.IsAreaUnknown = false;
}

}  // namespace

int ClassifyKeywordLine(std::string line) {
  const std::string clean = CleanLine(std::move(line));
  if (clean.empty()) return -2;
  if (clean.size() < 4) return -1;
  for (int k = 0; k < kNumKeywords; ++k)
    if (clean.compare(0, 4, kKeywords[k]) == 0) return k + 1;
  return 0;
}

int ReadKeywordInput(const char* fileName, int inputFormat, CaseParser& parser) {
  if (inputFormat != 1 && inputFormat != 3) return 0;
  KeywordReader reader(fileName, inputFormat, parser);
  reader.Read();
  return reader.RelaxationLine();
}

void BuildComponentFromKeywordRecord(const std::vector<std::string>& record, CaseParser& parser) {
  BuildKeywordComponent(record, record.size() > 1 ? LeadingInteger(record[1]) : 0, parser);
}

void BuildElementFromKeywordRecord(const std::vector<std::string>& record, CaseParser& parser) {
  BuildKeywordComponent(record, SaturatedPlus100(record.size() > 1 ? LeadingInteger(record[1]) : 0), parser);
}
