#pragma once

#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

// The records of one settings table and its index by id. The table owns every record it adopted,
// in file order, including one that a later row with the same id replaced in the index: the lists
// in file order still show both, so both stay alive until Clear.
template <class T, bool Ordered = false> class CRecordTable {
public:
    using Index = std::conditional_t<Ordered, std::map<int, T*>, std::unordered_map<int, T*>>;

    T* Adopt(std::unique_ptr<T> record)
    {
        m_records.push_back(std::move(record));
        return m_records.back().get();
    }

    // Files the record under the id; a later row with the same id replaces the earlier one.
    void File(int id, T* record) { m_index[id] = record; }

    const T* Find(int id) const
    {
        const auto found = m_index.find(id);
        return found == m_index.end() ? nullptr : found->second;
    }

    // For the loaders that fill a cross-reference of an earlier table.
    T* FindMutable(int id)
    {
        const auto found = m_index.find(id);
        return found == m_index.end() ? nullptr : found->second;
    }

    const Index& ById() const { return m_index; }
    size_t Count() const { return m_index.size(); }

    void Clear()
    {
        m_index.clear();
        m_records.clear();
    }

private:
    std::vector<std::unique_ptr<T>> m_records;
    Index m_index;
};
