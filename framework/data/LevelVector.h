#pragma once

#include <cstddef>
#include <vector>

// Far above any level the game has; it bounds a level vector, which a stray level of two billion
// would otherwise grow until memory runs out.
constexpr int kHighestSettingsLevel = 1000;

// Settings kept by level and answered by direct index: entry L is the record of level L, and a
// level that no row supplies is null. Rows must come in strictly ascending level order, each level
// once, so a table can be read straight into it.
template <class T> class CLevelVector {
public:
    // Puts the record at its level, filling the levels below with nulls. False (and nothing
    // changes) when the level is negative, above kHighestSettingsLevel or not above every level placed
    // before.
    [[nodiscard]] bool Place(int level, const T* record)
    {
        if (level < 0 || level > kHighestSettingsLevel || static_cast<std::size_t>(level) < m_entries.size()) {
            return false;
        }
        m_entries.resize(static_cast<std::size_t>(level), nullptr);
        m_entries.push_back(record);
        return true;
    }

    // Null for a negative level, one past the vector or a hole.
    const T* Get(int level) const
    {
        if (level < 0 || static_cast<std::size_t>(level) >= m_entries.size()) {
            return nullptr;
        }
        return m_entries[static_cast<std::size_t>(level)];
    }

    // The record of the lowest level, or null when the vector is empty.
    const T* First() const
    {
        for (const T* entry : m_entries) {
            if (entry) {
                return entry;
            }
        }
        return nullptr;
    }

    // The record of the highest level (the last entry is never a hole), or null.
    const T* Last() const { return m_entries.empty() ? nullptr : m_entries.back(); }

    // Entries counted with the holes and entry 0: the highest level plus one.
    int Size() const { return static_cast<int>(m_entries.size()); }
    const std::vector<const T*>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    std::vector<const T*> m_entries;
};
