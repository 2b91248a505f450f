#pragma once

#include <map>
#include <set>
#include <string>

// A smaller data set cut from the same sources: for each JSON table it lists, only the rows whose
// "Id" it names are kept; every other table is kept whole. The minimal set for the tests is the
// subset file data/minimal.json, a JSON object from logical table names to arrays of ids.
class CSettingsSubset {
public:
    // False (logged) when the text is not an object of arrays of integer ids.
    [[nodiscard]] bool Parse(const char* text);

    // The plaintext of a table as the subset has it. False (logged) when a listed table does not
    // parse or lacks a listed id, so that a typo in the subset fails the packing.
    [[nodiscard]] bool Apply(const std::string& logicalName, const std::string& plaintext, std::string& subset) const;

private:
    std::map<std::string, std::set<int>> m_rows;
};
