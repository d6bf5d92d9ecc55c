#include "case/Json.h"

#include <string>

#include "case/Case.h"
#include "records/Error.h"

#include <rapidjson/error/en.h>

namespace {

// The offset of the first escape \u0000 that stands inside a string of `text`, a valid JSON
// document; npos when there is none. Outside strings JSON has no backslash, so it is enough to
// follow the quotes and the escapes.
std::size_t NulEscape(const std::string& text) {
  if (text.find("\\u0000") == std::string::npos) return std::string::npos;
  bool inString = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!inString) {
      inString = text[k] == '"';
    } else if (text[k] == '"') {
      inString = false;
    } else if (text[k] == '\\') {
      if (text.compare(k + 1, 5, "u0000") == 0) return k;
      ++k;  // the escaped character; the four digits of \uXXXX hold no quote or backslash
    }
  }
  return std::string::npos;
}

}  // namespace

void ParseJsonObject(rapidjson::Document& jsond, const std::string& text, const char* source,
                     const std::string& fileName) {
  // A NUL, raw or written \u0000, would end the text of a string where the C library reads it
  // ("Cd\u0000*0" is read as Cd) and a raw one ends the document, dropping what follows.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos)
    throw FatalError(std::string(source) + ": " + fileName + " holds a NUL byte at " + LineAndColumn(text, nul) +
                         ": a JSON file is text",
                     kStatusBadInput);
  jsond.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (jsond.HasParseError())
    FailCheck(source, "jsond.IsObject(): " + fileName + " is not JSON at " +
                          LineAndColumn(text, jsond.GetErrorOffset()) + ": " +
                          rapidjson::GetParseError_En(jsond.GetParseError()));
  Check(jsond.IsObject(), source, "jsond.IsObject()");
  const std::size_t escape = NulEscape(text);
  if (escape != std::string::npos)
    throw FatalError(std::string(source) + ": " + fileName + " holds the escape \\u0000 (a NUL) in a string at " +
                         LineAndColumn(text, escape) +
                         ": a JSON string must not hold a NUL, which would end its text there",
                     kStatusBadInput);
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
