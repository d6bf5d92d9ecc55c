// Material file and gas selection. The file <case>.mtl is strict JSON (no comments): a root object
// whose "Material" array lists gases by name, every property held as a string.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "case/Json.h"
#include <rapidjson/istreamwrapper.h>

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
  std::ifstream in(fileName);
  if (!in) {
    MaterialMap.Append(DefaultGas());
    return;
  }
  rapidjson::IStreamWrapper stream(in);
  rapidjson::Document jsond;
  jsond.ParseStream(stream);
  Check(!jsond.HasParseError() && jsond.IsObject(), "Mesh", "jsond.IsObject()");

  const rapidjson::Value& parameter = JsonMember(jsond, "Material", "Mesh", "jsond");
  Check(parameter.IsArray(), "Mesh", "parameter.IsArray()");
  for (rapidjson::SizeType i = 0; i < parameter.Size(); ++i) {
    const rapidjson::Value& entry = parameter[i];
    const std::string path = "parameter[" + std::to_string(i) + "]";
    // Numbers are read the C way: the longest leading number, 0 when the text has none.
    auto number = [&](const char* name) {
      const std::string text =
          JsonString(JsonMember(entry, name, "Mesh", path), "Mesh", path + "[\"" + name + "\"]");
      return std::atof(text.c_str());
    };
    Material gas;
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
  // The run goes on with a gas of no name and zero properties, so every model that needs one
  // shows it in its equations.
  std::printf("Material %s not found", name.c_str());
  return Material();
}
