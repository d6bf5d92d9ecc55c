// The case reader: the frame shared by every input format, the JSON case (input format 2), and
// the rule that turns every numeric text of a case into a number.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/CaseParser.h"
#include "case/Json.h"
#include "case/Timers.h"
#include "models/ElementKinds.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

using rapidjson::SizeType;
using rapidjson::Value;

const char* const kSource = "Mesh";

std::string Quoted(const std::string& path, const char* name) { return path + "[\"" + name + "\"]"; }

// The member `name` of `object`, which must be present.
const Value& Member(const Value& object, const char* name, const std::string& path) {
  return JsonMember(object, name, kSource, path);
}

// The text of the member `name` of `object`, which must be present and a string.
std::string MemberText(const Value& object, const char* name, const std::string& path) {
  return JsonString(Member(object, name, path), kSource, Quoted(path, name));
}

// The text of an optional member; empty when it is absent, a failed check when it is no string.
std::string OptionalText(const Value& object, const char* name, const std::string& path) {
  if (!JsonHasMember(object, name)) return std::string();
  return MemberText(object, name, path);
}

const Value& ObjectMember(const Value& object, const char* name, const std::string& path) {
  const Value& member = Member(object, name, path);
  Check(member.IsObject(), kSource, (Quoted(path, name) + ".IsObject()").c_str());
  return member;
}

// The array `parameter` of the case, checked under the name the messages give it.
const Value& CheckedArray(const Value& value, const char* checkName) {
  Check(value.IsArray(), kSource, (std::string(checkName) + ".IsArray()").c_str());
  return value;
}

std::string ElementText(const Value& array, SizeType i, const char* arrayName) {
  return JsonString(array[i], kSource, std::string(arrayName) + "[" + std::to_string(i) + "]");
}

// A plain decimal number at the start of a text: the longest leading part of the form
// [sign] digits [. digits] [e [sign] digits] after white space; 0 when the text has none.
double LeadingDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      end = j;
    }
  }
  return std::strtod(text.substr(start, end - start).c_str(), nullptr);
}

// Evaluates each element of a case array of at most three values into `target`; the values the
// array does not give stay 0.
void ReadThreeValues(const Value& array, const char* what, std::array<double, 3>& target, CaseParser& parser) {
  CheckedArray(array, "parameter");
  if (array.Size() > target.size())
    throw FatalError(std::string(kSource) + ": " + what + " gives " + std::to_string(array.Size()) +
                         " values, at most " + std::to_string(target.size()) + " are allowed",
                     kStatusBadInput);
  for (SizeType i = 0; i < array.Size(); ++i)
    target[i] = EvaluateField(ElementText(array, i, "parameter"), parser,
                              [&] { return std::string(what) + "[" + std::to_string(i) + "]"; });
}

// A case setting, named by its member in messages.
double EvaluateSetting(const std::string& text, const char* name, CaseParser& parser) {
  return EvaluateField(text, parser, [&] { return std::string(name); });
}

// Appends to a failed check inside a node or component entry the record it belongs to: its name
// once read, else its position in the list.
[[noreturn]] void FailInEntry(const FatalError& e, const char* kind, const std::string* name, SizeType i) {
  throw FatalError(std::string(e.what()) + " in " + kind + " " +
                       (name ? *name : "entry " + std::to_string(i + 1)),
                   e.Status());
}

// The integer part of an evaluated count; a value that is no finite number in the int range
// cannot be one.
int IntegerPart(double value, const char* what) {
  if (!(value > -2147483649.0 && value < 2147483648.0))
    throw FatalError(std::string(kSource) + ": " + what + " is not a finite number within the integer range",
                     kStatusBadInput);
  return static_cast<int>(value);
}

// Returns the number of relaxation factors the case gives.
int ReadJsonCase(const char* fileName, CaseParser& parser) {
  std::string bytes;
  if (!ReadCaseFileBytes(fileName, bytes))
    throw FatalError(std::string(kSource) + ": the case file " + fileName + " cannot be opened", kStatusBadInput);
  const std::string text = StripComments(bytes);
  rapidjson::Document jsond;
  ParseJsonObject(jsond, text, kSource, fileName);

  const std::string name = MemberText(jsond, "Name", "jsond");
  std::printf("Name = %s\n", name.c_str());
  const std::string user = MemberText(jsond, "User", "jsond");
  std::printf("User = %s\n", user.c_str());

  const std::string simulationPath = Quoted("jsond", "SimulationData");
  const Value& simulation = ObjectMember(jsond, "SimulationData", "jsond");
  Settings.CurrentMaterial = FindMaterial(MemberText(simulation, "Material", simulationPath));

  const std::string typeText = MemberText(simulation, "SimulationType", simulationPath);
  std::string type = typeText;
  for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (type == "COMPRESSIBLESTEADY") Case.SimulationType = 1;
  else if (type == "INCOMPRESSIBLESTEADY") Case.SimulationType = 2;
  else
    throw FatalError(std::string(kSource) + ": SimulationType \"" + typeText +
                         "\" is neither \"CompressibleSteady\" nor \"IncompressibleSteady\"",
                     kStatusBadInput);

  Case.SimplifiedInput = false;
  if (JsonHasMember(jsond, "SimplifiedInput"))
    Case.SimplifiedInput =
        EvaluateSetting(MemberText(jsond, "SimplifiedInput", "jsond"), "SimplifiedInput", parser) > 0.0;

  Case.OutputFormat = 2;
  if (JsonHasMember(jsond, "OutputFormat")) {
    const double format = EvaluateSetting(MemberText(jsond, "OutputFormat", "jsond"), "OutputFormat", parser);
    if (!(format > -2147483649.0 && format < 2147483648.0)) Case.OutputFormat = 1;
    else Case.OutputFormat = std::clamp(static_cast<int>(format), 1, 2);
  }

  const std::string turbinePath = Quoted(simulationPath, "TurbineData");
  const Value& turbine = ObjectMember(simulation, "TurbineData", simulationPath);
  Case.SolveSwirl = JsonHasMember(turbine, "SolveSwirl") &&
                    EvaluateSetting(MemberText(turbine, "SolveSwirl", turbinePath), "SolveSwirl", parser) > 0.0;

  if (JsonHasMember(simulation, "InitialField")) {
    const std::string fieldPath = Quoted(simulationPath, "InitialField");
    const Value& field = ObjectMember(simulation, "InitialField", simulationPath);
    if (JsonHasMember(field, "P"))
      Case.InitialP = EvaluateSetting(MemberText(field, "P", fieldPath), "InitialField P", parser);
    if (JsonHasMember(field, "MF"))
      Case.InitialMF = EvaluateSetting(MemberText(field, "MF", fieldPath), "InitialField MF", parser);
    if (JsonHasMember(field, "T"))
      Case.InitialT = EvaluateSetting(MemberText(field, "T", fieldPath), "InitialField T", parser);
  }

  if (JsonHasMember(simulation, "Restart") &&
      std::trunc(EvaluateSetting(MemberText(simulation, "Restart", simulationPath), "Restart", parser)) >= 1.0)
    Case.Restart = true;

  const Value& parameters = CheckedArray(Member(Member(jsond, "Parameters", "jsond"), "Parameter",
                                                Quoted("jsond", "Parameters")),
                                         "parameter");
  for (SizeType i = 0; i < parameters.Size(); ++i) {
    const std::string path = "parameter[" + std::to_string(i) + "]";
    const std::string valueText = MemberText(parameters[i], "Value", path);
    const std::string parameterName = MemberText(parameters[i], "Name", path);
    CheckPlainNumber(valueText, "parameter \"" + parameterName + "\": Value");
    DefineUserParameter(parser, parameterName, LeadingDecimal(valueText));
  }

  const std::string convergencePath = Quoted(simulationPath, "ConvergenceData");
  const Value& convergence = ObjectMember(simulation, "ConvergenceData", simulationPath);
  ReadThreeValues(Member(convergence, "ConvergenceData", convergencePath), "ConvergenceData", ConvergenceData,
                  parser);
  Settings.MaxIter =
      IntegerPart(EvaluateSetting(MemberText(convergence, "MaxIter", convergencePath), "MaxIter", parser), "MaxIter");
  ReadThreeValues(Member(turbine, "RotationalSpeed", turbinePath), "RotationalSpeed", Settings.RotationalSpeed,
                  parser);
  const Value& relax = Member(convergence, "RelaxFactor", convergencePath);
  ReadThreeValues(relax, "RelaxFactor", RelaxFactor, parser);

  const Value& nodes = CheckedArray(Member(Member(jsond, "Nodes", "jsond"), "Node", Quoted("jsond", "Nodes")),
                                    "parameter");
  for (SizeType i = 0; i < nodes.Size(); ++i) {
    const Value& entry = nodes[i];
    const std::string path = "parameter[" + std::to_string(i) + "]";
    std::vector<std::string> record;
    std::string pText;
    try {
      record.push_back(MemberText(entry, "Name", path));
      record.push_back(MemberText(entry, "X", path));
      record.push_back(MemberText(entry, "Y", path));
      record.push_back(MemberText(entry, "Z", path));
      pText = OptionalText(entry, "P", path);
    } catch (const FatalError& e) {
      FailInEntry(e, "node", record.empty() ? nullptr : &record[0], i);
    }
    if (FindNodeIndexByName(record[0]) != 0) {
      std::printf("Node %s already exists!\n", record[0].c_str());
      continue;
    }
    AddNodeFromRecord(record, pText, parser);
  }

  const Value& components = CheckedArray(
      Member(Member(jsond, "Components", "jsond"), "Component", Quoted("jsond", "Components")), "parameter");
  for (SizeType i = 0; i < components.Size(); ++i) {
    const Value& entry = components[i];
    const std::string path = "parameter[" + std::to_string(i) + "]";
    std::vector<std::string> record;
    std::string mfText, useText;
    try {
      record.push_back(MemberText(entry, "Name", path));
      record.push_back(MemberText(entry, "Type", path));
      const int typeCode = LeadingInteger(record[1]);
      const Value& armNodes = CheckedArray(Member(entry, "ArmNodes", path), "parameter1");
      record.push_back(JsonString(JsonElement(armNodes, 0, kSource, "parameter1"), kSource, "parameter1[0]"));
      if (ElementArms(typeCode) == 2)
        record.push_back(JsonString(JsonElement(armNodes, 1, kSource, "parameter1"), kSource, "parameter1[1]"));
      mfText = OptionalText(entry, "MF", path);
      useText = OptionalText(entry, "Use", path);
      const Value& feature = CheckedArray(Member(entry, "Feature", path), "parameter2");
      const Value& values = CheckedArray(
          Member(JsonElement(feature, 0, kSource, "parameter2"), "Value", "parameter2[0]"), "parameter3");
      for (SizeType k = 0; k < values.Size(); ++k) record.push_back(ElementText(values, k, "parameter3"));
    } catch (const FatalError& e) {
      FailInEntry(e, "component", record.empty() ? nullptr : &record[0], i);
    }
    if (FindComponentIndexByName(record[0]) != 0) {
      std::printf("Component %s already exists!\n", record[0].c_str());
      continue;
    }
    BuildComponentFromJson(record, mfText, useText, parser);
  }
  return static_cast<int>(relax.Size());
}

}  // namespace

bool ReadCaseFileBytes(const char* fileName, std::string& bytes) {
  if (!ReadFileIfPresent(kSource, "case file", fileName, bytes)) return false;
  // A NUL byte ends the text of a name or value early where the C library reads it ("Cd\0*0" is
  // read as Cd), so a case file holds none.
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos)
    throw FatalError(std::string(kSource) + ": the case file " + fileName + " holds a NUL byte at " +
                         LineAndColumn(bytes, nul) + ": a case file is text",
                     kStatusBadInput);
  return true;
}

void DefineUserParameter(CaseParser& parser, const std::string& name, double value) {
  // A second parameter of a name is passed over as a second node or component is: the first stays.
  if (parser.Parser.GetVar().count(name) != 0) {
    std::printf("Parameter %s already exists!\n", name.c_str());
    return;
  }
  try {
    parser.DefineParameter(name, value);
  } catch (const mu::Parser::exception_type& e) {
    throw FatalError(std::string(kSource) + ": parameter \"" + name + "\" cannot be defined: " + e.GetMsg(),
                     kStatusBadInput);
  }
}

void RefuseExpression(const std::string& where, const std::string& text, const FatalError& error) {
  throw FatalError(std::string(kSource) + ": " + where + " \"" + text + "\" cannot be evaluated: " + error.what(),
                   error.Status());
}

void ReadInput(const char* fileName, int inputFormat) {
  StartTimer("ReadInput");
  NodeMap.clear();
  ComponentMap.clear();
  Case.NodeNameToId.clear();
  Case.ComponentNameToId.clear();
  CaseParser parser;
  if (inputFormat < 1 || inputFormat > 3)
    throw FatalError(std::string(kSource) + ": input format " + std::to_string(inputFormat) +
                         " is none of 1 (keyword text), 2 (JSON) and 3 (keyword text of the converter)",
                     kStatusBadInput);
  RelaxFactorSource relax;
  try {
    relax.keywordText = inputFormat != 2;
    relax.given = inputFormat == 2 ? ReadJsonCase(fileName, parser) : ReadKeywordInput(fileName, inputFormat, parser);
  } catch (const mu::Parser::exception_type& e) {
    throw FatalError(e.GetMsg(), kStatusBadInput);
  }
  BuildNodeConnectivity();
  CheckCaseRead(fileName, relax);
  StopTimer("ReadInput");
}

double EvaluateNumberOrExpression(const std::string& text, CaseParser& parser) {
  // "0,62" would be read as its leading 0, and "A*0,62" by the parser as the last of a list, 62.
  if (HasTopLevelComma(text))
    throw FatalError(std::string("a comma stands outside the arguments of a function: ") + kDecimalMarkRule,
                     kStatusBadInput);
  // The number the text begins with, as a formatted stream extraction of a double in the classic
  // locale reads it: after white space the longest run of the form [sign] digits [. digits]
  // [e [sign] digits] (with or without digits around the point), which must then form a whole
  // finite number; "1e", "-" and "." do not, nor "1e999". Leading zeros count as one digit.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string run;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) run += text[i++];
  bool mantissa = false, point = false, exponent = false;
  for (; i < text.size() && text[i] == '0'; ++i)
    if (!mantissa) run += '0', mantissa = true;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '.' && !point && !exponent) {
      run += '.';
      point = true;
    } else if ((ch == 'e' || ch == 'E') && !exponent && mantissa) {
      run += 'e';
      exponent = true;
      if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) run += text[++i];
    } else if (ch >= '0' && ch <= '9') {
      run += ch;
      mantissa = true;
    } else {
      break;
    }
  }
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  double value = classic ? strtod_l(run.c_str(), &end, classic) : std::strtod(run.c_str(), &end);
  if (!run.empty() && *end == '\0' && std::isfinite(value)) return value;
  // An expression may assign to a parameter ("L=5"); the parameters are put back afterwards, so
  // every later field sees the values the case defined.
  const std::vector<double> saved(parser.Values.begin(), parser.Values.end());
  try {
    parser.Parser.SetExpr(text);
    value = parser.Parser.Eval();
  } catch (const mu::Parser::exception_type& e) {
    std::copy(saved.begin(), saved.end(), parser.Values.begin());
    // The parser names a token it cannot place by the characters a name may hold; one that is
    // not a function is a name it does not know.
    const std::string& token = e.GetToken();
    const bool unknownName = e.GetCode() == mu::ecUNASSIGNABLE_TOKEN && !token.empty() &&
                             (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_') &&
                             token.find_first_not_of(parser.Parser.ValidNameChars()) == std::string::npos &&
                             parser.Parser.GetFunDef().count(token) == 0;
    throw FatalError(unknownName && parser.ExplainUnknownName ? parser.ExplainUnknownName(token) : e.GetMsg(),
                     kStatusBadInput);
  }
  std::copy(saved.begin(), saved.end(), parser.Values.begin());
  return value;
}
