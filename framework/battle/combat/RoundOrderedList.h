#pragma once

#include <algorithm>
#include <vector>

// Items that become usable from a round on, kept in ascending order of that round; items of the
// same round keep their arrival order. The key names what the list belongs to.
template <typename Item> class CRoundOrderedList {
public:
    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const std::vector<Item>& GetItems() const { return m_items; }

protected:
    // Null past the end; an index below 0 gives the first item.
    const Item* Get(int index) const
    {
        const size_t i = size_t(std::max(index, 0));
        return i < m_items.size() ? &m_items[i] : nullptr;
    }
    void Add(const Item& item)
    {
        const auto later = std::find_if(m_items.begin(), m_items.end(),
                                        [&](const Item& other) { return other.round > item.round; });
        m_items.insert(later, item);
    }
    void Remove(int index)
    {
        if (index >= 0 && index < GetCount())
            m_items.erase(m_items.begin() + index);
    }

    std::vector<Item> m_items;

private:
    int m_key = -1;
};
