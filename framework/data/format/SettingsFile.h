#pragma once

#include <memory>
#include <string>
#include <string_view>

// Settings tables are named by a logical name ("json/BuffSettings.json", "config/def_map.xml")
// and stored in the bundle as "data" followed by the name from its first '/' on
// ("data/BuffSettings.json").

// The stored name, empty for a name without '/' (which has no stored file).
std::string StoredSettingsName(std::string_view logicalName);

// StoredSettingsName in a buffer that the next call overwrites; null for a name without '/'.
const char* MapSettingsPath(const char* logicalName);

// The plaintext of a table, terminated by a zero byte, read from the bundle and opened with the
// game's cipher; null when it is missing or refused, which is logged with the table's name.
[[nodiscard]] std::unique_ptr<char[]> ReadSettingsFile(const char* logicalName, size_t* length = nullptr);
