#include "case/Json.h"
#include "records/Error.h"

#include <algorithm>

#include <rapidjson/error/en.h>

void ParseJsonObject(rapidjson::Document& jsond, const std::string& text, const char* source,
                     const std::string& fileName) {
  jsond.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (jsond.HasParseError()) {
    const std::size_t offset = std::min(jsond.GetErrorOffset(), text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t k = 0; k < offset; ++k)
      if (text[k] == '\n') ++line, lineStart = k + 1;
    FailCheck(source, "jsond.IsObject(): " + fileName + " is not JSON at line " + std::to_string(line) +
                          ", column " + std::to_string(offset - lineStart + 1) + ": " +
                          rapidjson::GetParseError_En(jsond.GetParseError()));
  }
  Check(jsond.IsObject(), source, "jsond.IsObject()");
}

bool JsonHasMember(const rapidjson::Value& object, const char* name) {
  return object.IsObject() && object.HasMember(name);
}

const rapidjson::Value& JsonMember(const rapidjson::Value& object, const char* name, const char* source,
                                   const std::string& path) {
  if (!JsonHasMember(object, name)) FailCheck(source, path + ".HasMember(\"" + name + "\")");
  return object[name];
}

std::string JsonString(const rapidjson::Value& value, const char* source, const std::string& path) {
  if (!value.IsString()) FailCheck(source, path + ".IsString()");
  return std::string(value.GetString(), value.GetStringLength());
}

const rapidjson::Value& JsonElement(const rapidjson::Value& array, rapidjson::SizeType index, const char* source,
                                    const std::string& path) {
  if (!array.IsArray()) FailCheck(source, path + ".IsArray()");
  if (index >= array.Size()) FailCheck(source, path + ".Size() > " + std::to_string(index));
  return array[index];
}
