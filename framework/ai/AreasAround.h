#pragma once

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/UnitArea.h"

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
