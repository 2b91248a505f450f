#pragma once

#include "framework/data/IntPairList.h"
#include "framework/data/SettingsReport.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

// One object of a JSON settings table, read key by key with the tables' conventions: a missing
// key (or null) gives the default; a value of the wrong JSON type also gives the default and is
// reported, as is a key that the loader never asked for (a misspelt key would otherwise read as
// its default without a word).
class CSettingsRow {
public:
    CSettingsRow(const rapidjson::Value& object, const char* table, int position, CSettingsReport& report);

    // A JSON integer that fits in 32 bits, or a string holding a decimal integer.
    int Int(const char* key, int fallback = 0);
    // An integer key that counts as set when it is greater than 0.
    bool Flag(const char* key) { return Int(key) > 0; }
    // A JSON literal true or false; anything else is false.
    bool Boolean(const char* key);
    // A number written with a fraction or an exponent, or a string holding one. A number written as
    // an integer reads as 0 (the reader's rule), so it is reported: write 1.0, not 1.
    float Float(const char* key);
    std::string Text(const char* key);
    // A JSON array of integers; other elements are left out and reported.
    std::vector<int> IntList(const char* key);
    // A flat array of integers read as consecutive pairs; an odd last element is dropped.
    IntPairList PairList(const char* key);

    // The row's "Id" (or its position in the file when it has none), for reports.
    int Label() const { return m_label; }
    const char* Table() const { return m_table; }
    CSettingsReport& Report() { return m_report; }

    // Reports every key of the object that no getter asked for.
    void ReportUnknownKeys();

private:
    const rapidjson::Value* Find(const char* key);
    void Mistyped(const char* key, const char* expected);

    const rapidjson::Value& m_object;
    const char* m_table = nullptr;
    int m_label = 0;
    CSettingsReport& m_report;
    std::vector<const char*> m_keysRead;
};

// Calls read(row) for each object of a table's root array, in file order, then reports the keys it
// left unread. A root that is not an array and elements that are not objects are reported and
// read as no rows. read returns false to end the table early.
template <class Reader>
void ForEachSettingsRow(const rapidjson::Value& root, const char* table, CSettingsReport& report, Reader&& read)
{
    if (!root.IsArray()) {
        report.Add(table, 0, "the table is not a JSON array");
        return;
    }
    int position = 0;
    for (const rapidjson::Value& element : root.GetArray()) {
        ++position;
        if (!element.IsObject()) {
            report.Add(table, position, "row %d is not a JSON object", position);
            continue;
        }
        CSettingsRow row(element, table, position, report);
        const bool more = read(row);
        row.ReportUnknownKeys();
        if (!more) {
            return;
        }
    }
}
