/*
 * Parses JSON text and reads typed values out of it, falling back to a default when the data has
 * another shape. Lookups go through JsonGetMember, the array readers reaching it by way of
 * ElementMember. Both answer a failed lookup with one shared null value, which fails every type
 * test, so the readers need no separate check for a missing member. Returned references and
 * strings belong to the document and last only as long as its values do.
 */
#include "utility/Json.h"

#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <rapidjson/error/en.h>

namespace {

// Returned by reference, so it has to outlive every call; a default-constructed Value is JSON
// null.
const rapidjson::Value g_nullValue;

// The member of the object at array[index]; the null value when the array or the element has the
// wrong kind. Only an index past the end of a real array is the caller's mistake.
const rapidjson::Value& ElementMember(const rapidjson::Value& array, int index, const char* name)
{
    if (!array.IsArray())
        return g_nullValue;
    // The sign is tested before the cast, which would turn a negative index into a huge unsigned
    // one. The array test above comes first because Size() is only valid on arrays.
    RK_ASSERT(index >= 0 && static_cast<rapidjson::SizeType>(index) < array.Size());
    return JsonGetMember(array[static_cast<rapidjson::SizeType>(index)], name);
}

} // namespace

bool JsonParse(rapidjson::Document& document, const char* text)
{
    // Null is refused without a log entry; an empty text goes on to the parser and is reported as
    // an error.
    if (!text)
        return false;
    document.Parse(text);
    if (document.HasParseError()) {
        LogError("JSON parse error at offset %zu: %s", document.GetErrorOffset(),
                 rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    return true;
}

const rapidjson::Value& JsonGetMember(const rapidjson::Value& object, const char* name)
{
    // FindMember may only be called on an object; RapidJSON asserts otherwise.
    if (!object.IsObject())
        return g_nullValue;
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? g_nullValue : member->value;
}

int JsonGetInt(const rapidjson::Value& object, const char* name, int defaultValue)
{
    const rapidjson::Value& value = JsonGetMember(object, name);
    // IsInt also tests the range: 3000000000 gives the default here, but its value through
    // JsonGetInt64.
    return value.IsInt() ? value.GetInt() : defaultValue;
}

int64_t JsonGetInt64(const rapidjson::Value& object, const char* name, int64_t defaultValue)
{
    const rapidjson::Value& value = JsonGetMember(object, name);
    return value.IsInt64() ? value.GetInt64() : defaultValue;
}

const char* JsonGetString(const rapidjson::Value& object, const char* name, const char* defaultValue)
{
    const rapidjson::Value& value = JsonGetMember(object, name);
    return value.IsString() ? value.GetString() : defaultValue;
}

int JsonArraySize(const rapidjson::Value& value)
{
    // With 0 for a non-array, a loop bounded by this count never reaches ElementMember's index
    // check.
    return value.IsArray() ? static_cast<int>(value.Size()) : 0;
}

bool JsonGetArrayBool(const rapidjson::Value& array, int index, const char* name, bool defaultValue)
{
    const rapidjson::Value& value = ElementMember(array, index, name);
    // The numbers 0 and 1 are not booleans and give the default.
    return value.IsBool() ? value.GetBool() : defaultValue;
}

int JsonGetArrayInt(const rapidjson::Value& array, int index, const char* name, int defaultValue)
{
    const rapidjson::Value& value = ElementMember(array, index, name);
    if (value.IsInt())
        return value.GetInt();
    if (value.IsString())
        return StrToInt(value.GetString(), defaultValue);
    return defaultValue;
}

float JsonGetArrayFloat(const rapidjson::Value& array, int index, const char* name, float defaultValue)
{
    const rapidjson::Value& value = ElementMember(array, index, name);
    // IsDouble tells how the number was parsed: 2.0 passes, while 2 was stored as an integer and
    // falls through to the default.
    if (value.IsDouble())
        return static_cast<float>(value.GetDouble());
    if (value.IsString())
        return StrToFloat(value.GetString(), defaultValue);
    return defaultValue;
}

const char* JsonGetArrayString(const rapidjson::Value& array, int index, const char* name, const char* defaultValue)
{
    const rapidjson::Value& value = ElementMember(array, index, name);
    return value.IsString() ? value.GetString() : defaultValue;
}

int JsonGetArrayIntList(const rapidjson::Value& array, int index, const char* name, std::vector<int>& values)
{
    // Cleared before the lookup, so values from an earlier call do not survive a missing list.
    values.clear();
    const rapidjson::Value& list = ElementMember(array, index, name);
    if (!list.IsArray())
        return 0;
    values.reserve(list.Size());
    for (const rapidjson::Value& element : list.GetArray()) {
        if (!element.IsInt()) {
            // Each earlier item was pushed, so the size is the index of the failing one: [4, "x"]
            // reports item 1. The log must therefore come before the clear.
            LogError("JSON list \"%s\" of element %d: item %zu is not an integer", name, index, values.size());
            values.clear();
            return -1;
        }
        values.push_back(element.GetInt());
    }
    return static_cast<int>(values.size());
}
