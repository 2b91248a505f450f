#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

// Readers of JSON settings tables and the cloud-save summary. A missing member, or a member of the
// wrong kind, gives the caller's default: a data file never stops the program. Indexing past the
// end of an array is a programming error (loops are bounded by JsonArraySize).

// Parses the NUL-terminated text into the document, copying its strings, so the caller may free
// the text right afterwards. False for a null text or a parse error (logged with its offset).
[[nodiscard]] bool JsonParse(rapidjson::Document& document, const char* text);

// The member of that name (first match, exact bytes), or a null value when the object has none or
// is not an object at all.
const rapidjson::Value& JsonGetMember(const rapidjson::Value& object, const char* name);

// The member when it is a number written without fraction or exponent that fits the type.
int JsonGetInt(const rapidjson::Value& object, const char* name, int defaultValue);
int64_t JsonGetInt64(const rapidjson::Value& object, const char* name, int64_t defaultValue);
const char* JsonGetString(const rapidjson::Value& object, const char* name, const char* defaultValue);

// Element count of an array; 0 for any other value.
int JsonArraySize(const rapidjson::Value& value);

// Members of the object at array[index]. An array that is not an array, or an element that is not
// an object, gives the default.
bool JsonGetArrayBool(const rapidjson::Value& array, int index, const char* name, bool defaultValue);
// An int member gives its value, a string member its atoi; anything else (a fraction, a boolean)
// the default.
int JsonGetArrayInt(const rapidjson::Value& array, int index, const char* name, int defaultValue);
// A number written with a fraction or an exponent gives its value, a string its atof; anything
// else, a number written as an integer included, the default.
float JsonGetArrayFloat(const rapidjson::Value& array, int index, const char* name, float defaultValue);
const char* JsonGetArrayString(const rapidjson::Value& array, int index, const char* name, const char* defaultValue);
// Fills the list with the ints of the member's array and returns their count; 0 (list empty) when
// the member is not an array. An element that is not an int fails the whole list: it is logged,
// the list is left empty and the result is -1.
int JsonGetArrayIntList(const rapidjson::Value& array, int index, const char* name, std::vector<int>& values);
