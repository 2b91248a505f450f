#pragma once

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/UnitArea.h"

// What the planner looks at around an area.

// Calls visit(id, distance, cellColumn, cellRow) for every cell of the grid at distance
// 1..radius of the cell at the column and row, row by row and columns left to right: the order of
// every list the planner collects around an area.
template <class Visit> void ForEachCellAround(const CHexGrid& grid, int column, int row, int radius, Visit&& visit)
{
    grid.VisitCellsWithin(column, row, radius, [&](int id, int distance, int cellColumn, int cellRow) {
        if (distance >= 1)
            visit(id, distance, cellColumn, cellRow);
        return true;
    });
}

// Calls visit(id, area, distance) for every area in play among those cells around the centre.
template <class Visit> void ForEachAreaAround(const CEntityMap& map, const CUnitArea& centre, int radius, Visit&& visit)
{
    ForEachCellAround(map.GetGrid(), centre.GetColumn(), centre.GetRow(), radius, [&](int id, int distance, int, int) {
        const CUnitArea* area = map.GetArea(id);
        if (area && area->IsInPlay())
            visit(id, *area, distance);
    });
}

// Of the areas offered, keeps the first of those nearest to one area.
class CNearestArea {
public:
    CNearestArea(const CHexGrid& grid, int to) : m_grid(grid), m_toColumn(grid.GetColumn(to)), m_toRow(grid.GetRow(to))
    {
    }

    void Offer(int id) { Offer(id, m_grid.GetColumn(id), m_grid.GetRow(id)); }
    // The area of the cell at the column and row, which the caller knows already.
    void Offer(int id, int column, int row)
    {
        const int distance = CHexGrid::GetCellDistance(column, row, m_toColumn, m_toRow);
        if (m_nearest < 0 || distance < m_distance) {
            m_nearest = id;
            m_distance = distance;
        }
    }
    // -1 while none was offered.
    int Get() const { return m_nearest; }

private:
    const CHexGrid& m_grid;
    int m_toColumn = 0;
    int m_toRow = 0;
    int m_nearest = -1;
    int m_distance = 0;
};
