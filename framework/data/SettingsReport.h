#pragma once

#include <string>
#include <vector>

// Collects the faults found in the settings tables while they load or are checked: a row that
// breaks a rule of its table, a reference to a missing row, a key of the wrong JSON type. Every
// fault is logged as an error at once; the packing tool and the tests read the collected list.
class CSettingsReport {
public:
    struct Problem {
        std::string table;
        int id = 0;
        std::string message;
    };

    // table is the table's file name ("ArmySettings"), id the row's id (or its position where the
    // row has no id), message says what is wrong.
    void Add(const char* table, int id, const char* format, ...) __attribute__((format(printf, 4, 5)));

    const std::vector<Problem>& Problems() const { return m_problems; }
    bool Empty() const { return m_problems.empty(); }
    // Every problem as "table id: message", one a line.
    std::string Text() const;
    void Clear() { m_problems.clear(); }

private:
    std::vector<Problem> m_problems;
};
