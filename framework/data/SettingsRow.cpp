/*
 * Reads typed values out of one JSON object by key. The getters go through Find, which notes the
 * key as asked for, then convert the value, or report it through Mistyped. ReportUnknownKeys
 * compares the object's members with those notes, so it has to run after the last getter. The row
 * borrows the JSON object and the report, and both must outlive it.
 */
#include "framework/data/SettingsRow.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The decimal value of a text, as the integer keys read strings; false when the text is not a
// whole decimal integer within 32 bits (the value then holds what its leading digits give).
bool ParseDecimal(const char* text, int& value)
{
    char* end = nullptr;
    // strtol leaves errno alone on success, so an ERANGE left by an earlier call would make a good
    // number look out of range.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // Where long has 64 bits, 3000000000 parses without ERANGE, so the bounds of int are tested as
    // well.
    const bool inRange = errno != ERANGE && parsed >= INT_MIN && parsed <= INT_MAX;
    value = inRange ? static_cast<int>(parsed) : 0;
    // end == text means that no digits were read; a character left at end, as in "12a", means
    // trailing text.
    return inRange && end != text && *end == '\0';
}

} // namespace

CSettingsRow::CSettingsRow(const rapidjson::Value& object, const char* table, int position, CSettingsReport& report)
    : m_object(object), m_table(table), m_label(position), m_report(report)
{
    const auto id = object.FindMember("Id");
    // A missing Id, or one that is not a 32-bit integer, leaves the position as the label.
    if (id != object.MemberEnd() && id->value.IsInt()) {
        m_label = id->value.GetInt();
    }
}

const rapidjson::Value* CSettingsRow::Find(const char* key)
{
    // Noted before the lookup, so a key whose value is null or mistyped still counts as known.
    // Only the pointer is kept: the key must outlive the row, as a string literal does.
    m_keysRead.push_back(key);
    const auto member = m_object.FindMember(key);
    if (member == m_object.MemberEnd() || member->value.IsNull()) {
        return nullptr;
    }
    return &member->value;
}

void CSettingsRow::Mistyped(const char* key, const char* expected)
{
    m_report.Add(m_table, m_label, "key \"%s\" should be %s", key, expected);
}

int CSettingsRow::Int(const char* key, int fallback)
{
    const rapidjson::Value* value = Find(key);
    if (!value) {
        return fallback;
    }
    if (value->IsInt()) {
        return value->GetInt();
    }
    if (value->IsString()) {
        int parsed = 0;
        if (!ParseDecimal(value->GetString(), parsed)) {
            Mistyped(key, "a 32-bit integer");
        }
        // A faulty string does not give the fallback: "12a" is reported and reads as 12, "abc" as
        // 0.
        return parsed;
    }
    Mistyped(key, "a 32-bit integer");
    return fallback;
}

bool CSettingsRow::Boolean(const char* key)
{
    const rapidjson::Value* value = Find(key);
    if (!value) {
        return false;
    }
    if (!value->IsBool()) {
        Mistyped(key, "true or false");
        return false;
    }
    return value->GetBool();
}

float CSettingsRow::Float(const char* key)
{
    const rapidjson::Value* value = Find(key);
    if (!value) {
        return 0.0f;
    }
    if (value->IsDouble()) {
        return static_cast<float>(value->GetDouble());
    }
    if (value->IsString()) {
        const char* text = value->GetString();
        char* end = nullptr;
        const float parsed = std::strtof(text, &end);
        if (end == text || *end != '\0') {
            Mistyped(key, "a number");
        }
        // As in Int, a faulty string keeps its leading number: "1.5x" is reported and reads as
        // 1.5.
        return parsed;
    }
    Mistyped(key, value->IsNumber() ? "written with a fraction (1.0, not 1)" : "a number");
    return 0.0f;
}

std::string CSettingsRow::Text(const char* key)
{
    const rapidjson::Value* value = Find(key);
    if (!value) {
        return {};
    }
    if (!value->IsString()) {
        Mistyped(key, "a string");
        return {};
    }
    // Passing the length keeps text after an embedded zero character.
    return std::string(value->GetString(), value->GetStringLength());
}

std::vector<int> CSettingsRow::IntList(const char* key)
{
    std::vector<int> list;
    const rapidjson::Value* value = Find(key);
    if (!value) {
        return list;
    }
    if (!value->IsArray()) {
        Mistyped(key, "an array of integers");
        return list;
    }
    list.reserve(value->Size());
    for (const rapidjson::Value& element : value->GetArray()) {
        if (element.IsInt()) {
            list.push_back(element.GetInt());
        } else {
            // The list closes up over a left-out element, which shifts the pairs in PairList: [1,
            // "x", 2, 3] gives the single pair (1, 2).
            Mistyped(key, "an array of integers");
        }
    }
    return list;
}

IntPairList CSettingsRow::PairList(const char* key)
{
    const std::vector<int> flat = IntList(key);
    if (flat.size() % 2 != 0) {
        m_report.Add(m_table, m_label, "key \"%s\" has an odd number of elements; the last is ignored", key);
    }
    IntPairList pairs;
    pairs.reserve(flat.size() / 2);
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
    for (size_t i = 0; i + 1 < flat.size(); i += 2) {
        pairs.emplace_back(flat[i], flat[i + 1]);
    }
    return pairs;
}

void CSettingsRow::ReportUnknownKeys()
{
    for (const auto& member : m_object.GetObject()) {
        const char* name = member.name.GetString();
        bool known = false;
        for (const char* key : m_keysRead) {
            // Compares the text, as equal literals may have different addresses.
            if (std::strcmp(key, name) == 0) {
                known = true;
                break;
            }
        }
        if (!known) {
            m_report.Add(m_table, m_label, "unknown key \"%s\"", name);
        }
    }
}
