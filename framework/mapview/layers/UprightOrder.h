#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <vector>

// The order the upright objects of the map are drawn in, picture sheet by picture sheet. The
// painter's order (rows top down) matters only between objects that can overlap: those of one
// cell and of neighbouring cells. So an object waits only for the earlier objects of its own and
// its neighbours' cells, and every object free to go on the current sheet goes before the sheet
// changes: what overlaps is drawn as the painter's order says, and the sheets change a few times a
// frame instead of at every cell that holds both a building and soldiers.
class CUprightOrder {
public:
    static constexpr int kMaxNeighbours = 6;

    // Forgets the objects; the cells are numbered 0..cellCount-1.
    void Begin(int cellCount);
    // The next object in the painter's order: its cell and its sheet. Returns its index.
    int Add(int cell, int sheet);
    int GetCount() const { return static_cast<int>(m_objects.size()); }

    // The objects' indexes in drawing order. neighbours(cell, out) writes the ids of the cells
    // around the cell into out (at most six) and returns how many.
    template <typename Neighbours> const std::vector<int>& Arrange(Neighbours&& neighbours);

private:
    struct Object {
        int cell = 0;
        int sheet = 0;
        // The cell's next object, -1 for none.
        int nextInCell = 0;
    };
    // The first object of the cell not drawn yet; INT_MAX for none.
    int Head(int cell) const { return m_heads[static_cast<std::size_t>(cell)]; }

    std::vector<Object> m_objects;
    std::vector<int> m_heads;
    std::vector<int> m_tails;
    std::vector<bool> m_drawn;
    std::vector<int> m_order;
};

template <typename Neighbours> const std::vector<int>& CUprightOrder::Arrange(Neighbours&& neighbours)
{
    m_order.clear();
    m_drawn.assign(m_objects.size(), false);
    const int count = GetCount();
    int first = 0;
    std::array<int, kMaxNeighbours> around{};
    while (first < count) {
        // The earliest object left is always free: everything before it is drawn.
        const int sheet = m_objects[static_cast<std::size_t>(first)].sheet;
        // Drawing an object frees only later ones, so one pass finds all this sheet can take.
        for (int index = first; index < count; ++index) {
            const Object& object = m_objects[static_cast<std::size_t>(index)];
            if (m_drawn[static_cast<std::size_t>(index)] || object.sheet != sheet || Head(object.cell) != index)
                continue;
            const int found = neighbours(object.cell, around.data());
            bool waits = false;
            for (int n = 0; n < found && !waits; ++n)
                waits = around[static_cast<std::size_t>(n)] >= 0 && Head(around[static_cast<std::size_t>(n)]) < index;
            if (waits)
                continue;
            m_drawn[static_cast<std::size_t>(index)] = true;
            m_heads[static_cast<std::size_t>(object.cell)] = object.nextInCell < 0 ? INT_MAX : object.nextInCell;
            m_order.push_back(index);
        }
        while (first < count && m_drawn[static_cast<std::size_t>(first)])
            ++first;
    }
    return m_order;
}
