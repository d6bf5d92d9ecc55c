#include "case/Json.h"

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
