// Restart file <case>.rst: the arm and node state of a run as JSON (every value a string, doubles
// in "%f"), read back into the records of a later run of the case, matched by name.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "case/Case.h"
#include "case/Json.h"
#include "case/OutputText.h"
#include "case/Timers.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

namespace {

const char* const kSource = "Restart";

// A name as a JSON string body. The bytes pass unchanged except the quote, the backslash,
// control characters and '#', which are escaped: the reader cuts every line at its first '#',
// and the file must stay JSON, so that every name reads back as it was written.
std::string JsonText(const std::string& name) {
  std::string text;
  text.reserve(name.size());
  for (char ch : name) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      text += '\\';
      text += ch;
    } else if (byte < 0x20 || ch == '#') {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
      text += escaped;
    } else {
      text += ch;
    }
  }
  return text;
}

void Member(TextBuffer& out, const char* key, double value, bool comma) {
  out.Char('"');
  out.Text(key);
  out.Text("\":\"");
  out.F(value);
  out.Text(comma ? "\",\n" : "\"\n");
}

void WriteRestart(OutputFile& file, TextBuffer& out) {
  const bool swirl = Case.SolveSwirl;
  out.Text("{\n\"Components\":[\n");
  int componentsLeft = ComponentMap.size();
  for (const Component& c : ComponentMap) {
    out.Text("{\n\"Name\":\"");
    out.Text(JsonText(c.Name));
    out.Text("\",\n\"Arms\":[\n");
    const int arms = StoredArms(c);
    for (int j = 0; j < arms; ++j) {
      out.Text("{\n\"ArmID\":\"");
      out.Int(j + 1);
      out.Text("\",\n");
      ForEachArmField(swirl, [&](const ArmField& f) {
        Member(out, f.restartKey, (c.*f.field)[j], f.field != &Component::DEN);
      });
      out.Text(j + 1 < arms ? "},\n" : "}\n");
    }
    out.Text(--componentsLeft > 0 ? "]\n},\n" : "]\n}\n");
    file.WriteIfLarge(out);
  }
  out.Text("],\n\"Nodes\":[\n");
  int nodesLeft = NodeMap.size();
  for (const Node& n : NodeMap) {
    out.Text("{\n\"Name\":\"");
    out.Text(JsonText(n.Name));
    out.Text("\",\n");
    Member(out, "TP", n.TP, true);
    if (swirl) Member(out, "SW", n.SW, true);
    Member(out, "TT", n.TT, false);
    out.Text(--nodesLeft > 0 ? "},\n" : "}\n");
    file.WriteIfLarge(out);
  }
  out.Text("]\n}\n");
}

// The text of a member that every entry must carry, read with the checks of the JSON access.
std::string Text(const rapidjson::Value& entry, const char* key, const std::string& path) {
  return JsonString(JsonMember(entry, key, kSource, path), kSource, path + "[\"" + key + "\"]");
}

// A number of an entry that `record` names ("node N1", "component Hole, arm 1"). strtod takes
// "nan", "inf" and numbers beyond the double range, none of which a state can start from.
double Number(const rapidjson::Value& entry, const char* key, const std::string& path, const std::string& record) {
  const std::string text = Text(entry, key, path);
  const double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value))
    throw FatalError(std::string(kSource) + ": " + record + ": " + key + " \"" + text + "\" is not a finite number",
                     kStatusBadInput);
  return value;
}

// A total temperature, which must be above 0 K.
double Temperature(const rapidjson::Value& entry, const std::string& path, const std::string& record) {
  const double T = Number(entry, "TT", path, record);
  if (!IsFiniteAboveZero(T)) RefuseTemperature(kSource, record + ": TT", T);
  return T;
}

void Skipped(const std::string& what) {
  const std::string line = "Restart: " + what + "; its entry is ignored\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// The values of one arm entry in the order of kArmFields, all read (and checked) before any
// record changes; a swirl value only when swirl is solved and the entry has one.
struct ArmValues {
  std::array<double, kArmFields.size()> value{};
  std::array<bool, kArmFields.size()> given{};
};

ArmValues ReadArm(const rapidjson::Value& arm, const std::string& path, bool swirl, const std::string& record) {
  ArmValues v;
  ForEachArmFieldSwirlLast(swirl, [&](const ArmField& f) {
    const std::size_t k = static_cast<std::size_t>(&f - kArmFields.data());
    v.given[k] = !f.swirlOnly || JsonHasMember(arm, f.restartKey);
    if (!v.given[k]) return;
    v.value[k] = f.field == &Component::TT ? Temperature(arm, path, record) : Number(arm, f.restartKey, path, record);
  });
  return v;
}

void ReadComponents(const rapidjson::Value& parameter, bool swirl) {
  for (rapidjson::SizeType i = 0; i < parameter.Size(); ++i) {
    const rapidjson::Value& entry = parameter[i];
    const std::string path = "parameter[" + std::to_string(i) + "]";
    const std::string name = Text(entry, "Name", path);
    const auto found = Case.ComponentNameToId.find(name);
    Component* c = found != Case.ComponentNameToId.end() && ComponentMap.contains(found->second)
                       ? &ComponentMap[found->second]
                       : nullptr;
    if (!c) Skipped("no component named " + name + " in the case");
    const rapidjson::Value& parameter1 = JsonMember(entry, "Arms", kSource, path);
    Check(parameter1.IsArray(), kSource, "parameter1.IsArray()");
    for (rapidjson::SizeType j = 0; j < parameter1.Size(); ++j) {
      const rapidjson::Value& arm = parameter1[j];
      const std::string armPath = "parameter1[" + std::to_string(j) + "]";
      const std::string armText = Text(arm, "ArmID", armPath);
      const long k = std::strtol(armText.c_str(), nullptr, 10);
      const ArmValues v = ReadArm(arm, armPath, swirl, "component " + name + ", arm " + armText);
      if (!c) continue;
      if (k < 1 || k > StoredArms(*c)) {
        Skipped("component " + name + " has no arm " + armText);
        continue;
      }
      for (std::size_t f = 0; f < kArmFields.size(); ++f)
        if (v.given[f]) ((*c).*kArmFields[f].field)[static_cast<std::size_t>(k - 1)] = v.value[f];
    }
  }
}

void ReadNodes(const rapidjson::Value& parameter, bool swirl) {
  for (rapidjson::SizeType i = 0; i < parameter.Size(); ++i) {
    const rapidjson::Value& entry = parameter[i];
    const std::string path = "parameter[" + std::to_string(i) + "]";
    const std::string name = Text(entry, "Name", path);
    const std::string record = "node " + name;
    const double tp = Number(entry, "TP", path, record);
    const double tt = Temperature(entry, path, record);
    const bool hasSW = swirl && JsonHasMember(entry, "SW");
    const double sw = hasSW ? Number(entry, "SW", path, record) : 0.0;
    const auto found = Case.NodeNameToId.find(name);
    if (found == Case.NodeNameToId.end() || !NodeMap.contains(found->second)) {
      Skipped("no node named " + name + " in the case");
      continue;
    }
    Node& n = NodeMap[found->second];
    n.TP = tp;
    n.TT = tt;
    if (hasSW) n.SW = sw;
  }
}

}  // namespace

bool WriteRestartFile() {
  StartTimer("WriteRestartFile");
  OutputFile file(Case.CaseName + ".rst");
  TextBuffer out;
  if (file.IsOpen()) {
    out.reserve(kWriteChunk + kWriteChunk / 8);
    WriteRestart(file, out);
    file.Write(out);
  }
  StopTimer("WriteRestartFile");
  return file.Commit();
}

bool ReadRestartFile(const char* fileName) {
  std::string bytes;
  if (!ReadFileIfPresent(kSource, "restart file", fileName, bytes)) return false;
  const std::string text = StripComments(bytes);
  rapidjson::Document jsond;
  ParseJsonObject(jsond, text, kSource, fileName);
  const bool swirl = Case.SolveSwirl;

  const rapidjson::Value& components = JsonMember(jsond, "Components", kSource, "jsond");
  Check(components.IsArray(), kSource, "parameter.IsArray()");
  ReadComponents(components, swirl);

  const rapidjson::Value& nodes = JsonMember(jsond, "Nodes", kSource, "jsond");
  Check(nodes.IsArray(), kSource, "parameter.IsArray()");
  ReadNodes(nodes, swirl);
  return true;
}
