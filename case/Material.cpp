// Material file and gas selection. The file <case>.mtl is strict JSON (no comments): a root object
// whose "Material" array lists gases by name, every property held as a string.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "case/Case.h"
#include "case/Json.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "records/Records.h"

Material DefaultGas() {
  Material gas;
  gas.Name = "Gas";
  gas.Codc = 0.025;
  gas.Cp = 1004.5;
  gas.Den = 1.0;
  gas.Gam = 1.4;
  gas.Pr = 0.7;
  gas.R = 287.0;
  gas.Tref = 273.15;
  gas.Vis = 1.82e-5;
  return gas;
}

void ReadMaterialFile(const char* fileName) {
  Case.MaterialFileName = fileName;
  Case.MaterialFileOpened = false;
  std::string text;
  // Only a case folder without a material file takes the default gas; a file that is there but
  // cannot be read is refused, or the case would run on another gas than its own.
  if (!ReadFileIfPresent("Mesh", "material file", fileName, text)) {
    MaterialMap.Append(DefaultGas());
    return;
  }
  Case.MaterialFileOpened = true;
  rapidjson::Document jsond;
  ParseJsonObject(jsond, text, "Mesh", fileName);

  const rapidjson::Value& parameter = JsonMember(jsond, "Material", "Mesh", "jsond");
  Check(parameter.IsArray(), "Mesh", "parameter.IsArray()");
  for (rapidjson::SizeType i = 0; i < parameter.Size(); ++i) {
    const rapidjson::Value& entry = parameter[i];
    const std::string path = "parameter[" + std::to_string(i) + "]";
    // Numbers are read the C way: the longest leading number, 0 when the text has none.
    Material gas;
    auto number = [&](const char* name) {
      const std::string text =
          JsonString(JsonMember(entry, name, "Mesh", path), "Mesh", path + "[\"" + name + "\"]");
      CheckPlainNumber(text, "material \"" + gas.Name + "\" of " + fileName + ": " + name);
      return std::atof(text.c_str());
    };
    gas.Name = JsonString(JsonMember(entry, "Name", "Mesh", path), "Mesh", path + "[\"Name\"]");
    gas.Codc = number("Codc");
    gas.Cp = number("Cp");
    gas.Den = number("Den");
    gas.Gam = number("Gam");
    gas.Pr = number("Pr");
    gas.R = number("R");
    gas.Tref = number("Tref");
    gas.Vis = number("Vis");
    MaterialMap.Append(gas);
  }
}

Material FindMaterial(std::string name) {
  for (const Material& gas : MaterialMap)
    if (gas.Name == name) return gas;
  // A gas of no name and zero properties would run on to NaN: the case is refused, naming the
  // materials there are.
  constexpr int kNamesListed = 20;
  std::string names;
  int listed = 0;
  for (const Material& gas : MaterialMap) {
    if (listed == kNamesListed) {
      names += " and " + std::to_string(MaterialMap.size() - listed) + " more";
      break;
    }
    names += (listed++ == 0 ? "\"" : ", \"") + gas.Name + "\"";
  }
  std::string message = "Mesh: material \"" + name + "\" not found: ";
  if (Case.MaterialFileName.empty()) message += "no material file was read";
  else if (!Case.MaterialFileOpened)
    message += "the material file " + Case.MaterialFileName + " cannot be opened, and the default gas is " + names;
  else message += "the material file " + Case.MaterialFileName + " holds " + (names.empty() ? "no material" : names);
  throw FatalError(message, kStatusBadInput);
}
