/*
 * Cuts a JSON table down to chosen rows in two steps: Parse turns the subset text into m_rows, a
 * map from table name to a set of ids, and Apply then filters one table's text against that map.
 * Apply only reads m_rows, so one parsed subset can serve many tables in turn. Errors are logged
 * where they are found and reach the caller as false.
 */
#include "tools/pack/SettingsSubset.h"

#include "utility/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

bool RowId(const rapidjson::Value& row, int& id)
{
    if (!row.IsObject()) {
        return false;
    }
    const auto member = row.FindMember("Id");
    if (member == row.MemberEnd() || !member->value.IsInt()) {
        return false;
    }
    id = member->value.GetInt();
    return true;
}

} // namespace

bool CSettingsSubset::Parse(const char* text)
{
    // After a false return m_rows holds only the tables read so far, so call Apply only after
    // Parse has returned true.
    m_rows.clear();
    rapidjson::Document document;
    document.Parse(text);
    if (document.HasParseError() || !document.IsObject()) {
        LogError("a settings subset is a JSON object of table names and id lists");
        return false;
    }
    for (const auto& table : document.GetObject()) {
        // The entry is made before its ids are read, so a table with an empty list still counts as
        // listed and Apply cuts it to "[]". A table name given twice merges its ids into one set.
        std::set<int>& ids = m_rows[table.name.GetString()];
        if (!table.value.IsArray()) {
            LogError("settings subset: \"%s\" must list ids", table.name.GetString());
            return false;
        }
        for (const rapidjson::Value& id : table.value.GetArray()) {
            if (!id.IsInt()) {
                LogError("settings subset: \"%s\" lists an id that is not an integer", table.name.GetString());
                return false;
            }
            ids.insert(id.GetInt());
        }
    }
    return true;
}

bool CSettingsSubset::Apply(const std::string& logicalName, const std::string& plaintext, std::string& subset) const
{
    const auto listed = m_rows.find(logicalName);
    if (listed == m_rows.end()) {
        subset = plaintext;
        return true;
    }
    rapidjson::Document document;
    document.Parse(plaintext.c_str());
    if (document.HasParseError() || !document.IsArray()) {
        LogError("settings subset: %s is not a JSON array of rows", logicalName.c_str());
        return false;
    }
    // A working copy from which each id found is struck off. With ids {1, 2, 5} listed and rows 1,
    // 2, 3 present, rows 1 and 2 stay, 3 goes, and the leftover 5 fails the call. Rows are tested
    // against the listed set, not this copy, so two rows with the same listed id are both kept.
    std::set<int> missing = listed->second;
    rapidjson::Value& rows = document;
    for (auto row = rows.Begin(); row != rows.End();) {
        int id = 0;
        if (RowId(*row, id) && listed->second.count(id) > 0) {
            missing.erase(id);
            ++row;
        } else {
            // Erase moves the later rows down and returns the place of the next one, so only the
            // other branch steps forward.
            row = rows.Erase(row);
        }
    }
    if (!missing.empty()) {
        LogError("settings subset: %s has no row %d", logicalName.c_str(), *missing.begin());
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    subset.assign(buffer.GetString(), buffer.GetSize());
    return true;
}
