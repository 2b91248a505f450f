#pragma once

#include <string>
#include <vector>

// Reads INI text: "[section]" headers and key=value lines. The rules are deliberately literal:
// nothing is trimmed, lines starting with '/' or ';' are comments ('#' is not), and sections and
// keys keep every duplicate in file order. The string tables depend on exactly these rules.
class CIniReader {
public:
    struct Entry {
        std::string key;
        std::string value;
    };
    using EntryList = std::vector<Entry>;

    // Appends the sections of the file; false when it cannot be read.
    [[nodiscard]] bool Load(const std::string& path);

    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    // The empty text for an index out of range.
    const std::string& GetSectionName(int index) const;
    // The entries of the first section of that name; an empty list when there is none. A repeated
    // header starts a second section of the same name, which is never found here.
    const EntryList& FindSection(const std::string& name) const;
    int GetKeyCount(const std::string& name) const;
    // Copies the index-th entry of the named section; leaves key and value alone when out of range.
    void GetKeyValue(const std::string& name, int index, std::string& key, std::string& value) const;

private:
    struct Section {
        std::string name;
        EntryList entries;
    };

    // The index of the first section of that name, appended when missing.
    size_t FirstOrNewSection(const std::string& name);

    std::vector<Section> m_sections;
};
