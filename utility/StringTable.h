#pragma once

#include <string>
#include <unordered_map>

// Localised texts by key. Filled from an INI string table ("key=text" lines in any section) or
// from a property-list dictionary (alternating key and text elements).
class CStringTable {
public:
    void Clear() { m_texts.clear(); }

    // Fills the table from the resource of that name: in INI form from the file of the same
    // name with the extension ".ini", else as a property list. A later key replaces an earlier
    // one. False, with the table unchanged, when the file is missing or unreadable.
    [[nodiscard]] bool Load(const char* name, bool iniForm);

    // The empty text for a null or empty key; the key itself (the caller's pointer) when the
    // table lacks it. A text stays valid until the table changes.
    const char* GetString(const char* key) const;
    bool HasString(const char* key) const { return key && m_texts.count(key) != 0; }

private:
    [[nodiscard]] bool LoadIni(const std::string& path);
    [[nodiscard]] bool LoadPropertyList(const std::string& path);

    std::unordered_map<std::string, std::string> m_texts;
};
