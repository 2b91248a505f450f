#pragma once

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/HexGrid.h"

#include <array>

// The six corners of a battle-map cell relative to its centre, clockwise from the top left; edge i
// runs from corner i to corner i + 1 and faces the neighbour in direction i.
struct HexPoint {
    float x = 0, y = 0;
};
inline constexpr std::array<HexPoint, 6> kHexCorners = {
    {{-18, -32}, {18, -32}, {36, 0}, {18, 32}, {-18, 32}, {-36, 0}}};

// Each area of the cells, row by row, columns left to right.
template <typename Visit> void ForEachCell(const CEntityMap& map, const CellRange& cells, Visit&& visit)
{
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            if (const CUnitArea* area = map.GetAreaByCell(column, row))
                visit(*area);
        }
    }
}

// Each area of the cells, rows top down and in each row the even columns before the odd ones, so
// that what stands in the lower-lying odd cells covers what stands behind it.
template <typename Draw> void ForEachCellUpright(const CEntityMap& map, const CellRange& cells, Draw&& draw)
{
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        for (const int parity : {0, 1}) {
            const int first = cells.firstColumn + ((cells.firstColumn & 1) != parity ? 1 : 0);
            for (int column = first; column <= cells.lastColumn; column += 2) {
                if (const CUnitArea* area = map.GetAreaByCell(column, row))
                    draw(*area);
            }
        }
    }
}
