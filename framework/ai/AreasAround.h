#pragma once

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/UnitArea.h"

// What the planner looks at around an area.

// Calls visit(id, area, distance) for every area in play at distance 1..radius of the centre, row
// by row and columns left to right: the order of every list the planner collects around an area.
template <class Visit> void ForEachAreaAround(const CEntityMap& map, const CUnitArea& centre, int radius, Visit&& visit)
{
    const CHexGrid& grid = map.GetGrid();
    const int column = centre.GetColumn();
    const int row = centre.GetRow();
    CellRange box{column - radius, column + radius, row - radius, row + radius};
    grid.ClampCellRange(box);
    for (int r = box.firstRow; r <= box.lastRow; ++r) {
        for (int c = box.firstColumn; c <= box.lastColumn; ++c) {
            const int distance = CHexGrid::GetCellDistance(column, row, c, r);
            if (distance < 1 || distance > radius)
                continue;
            const int id = grid.GetAreaID(c, r);
            const CUnitArea* area = map.GetArea(id);
            if (area && area->IsInPlay())
                visit(id, *area, distance);
        }
    }
}

// Of the areas offered, keeps the first of those nearest to one area.
class CNearestArea {
public:
    CNearestArea(const CHexGrid& grid, int to) : m_grid(grid), m_to(to) {}

    void Offer(int id)
    {
        const int distance = m_grid.GetAreaDistance(id, m_to);
        if (m_nearest < 0 || distance < m_distance) {
            m_nearest = id;
            m_distance = distance;
        }
    }
    // -1 while none was offered.
    int Get() const { return m_nearest; }

private:
    const CHexGrid& m_grid;
    int m_to;
    int m_nearest = -1;
    int m_distance = 0;
};
