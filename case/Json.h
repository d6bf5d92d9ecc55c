// JSON access for the case, material and restart readers. Every member a reader uses is checked
// for presence and kind before it is read, so a file of the wrong shape is a failed check that
// names what was expected, never a crash. rapidjson's own assertions are routed to the same error
// as a last guard.
#pragma once

#include <string>

#include "records/Error.h"

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) \
  do {                      \
    if (!(x)) FailCheck("JSON", #x); \
  } while (0)
#endif
#include <rapidjson/document.h>

// Parses `text`, the content of the file `fileName`, into `jsond` without recursion, so that no
// nesting depth can exhaust the stack, and requires the root to be an object. A syntax error
// fails the check "jsond.IsObject()" with rapidjson's reason and its line and column.
void ParseJsonObject(rapidjson::Document& jsond, const std::string& text, const char* source,
                     const std::string& fileName);

// `object`'s member `name`. Fails the check "<path>.HasMember("<name>")" when `object` is not an
// object or has no such member; `path` names `object` in the message (for example "jsond").
const rapidjson::Value& JsonMember(const rapidjson::Value& object, const char* name, const char* source,
                                   const std::string& path);
// True when `object` is an object that has the member `name`.
bool JsonHasMember(const rapidjson::Value& object, const char* name);
// The text of a string value; fails the check "<path>.IsString()" for any other kind.
std::string JsonString(const rapidjson::Value& value, const char* source, const std::string& path);
// Element `index` of an array; fails "<path>.IsArray()" or "<path>.Size() > <index>".
const rapidjson::Value& JsonElement(const rapidjson::Value& array, rapidjson::SizeType index, const char* source,
                                    const std::string& path);
