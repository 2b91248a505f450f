#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Number of sides of a cell; directions run 0..5 clockwise from the top, and the side opposite
// to d is (d + 3) % 6.
constexpr int NUM_ADJACENT_AREAS = 6;

// The part of the grid a battle is played on. A region may run past the grid's right edge: its
// columns then wrap onto the first ones.
struct PlayableRegion {
    int startColumn = 0;
    int startRow = 0;
    int columnCount = 0;
    int rowCount = 0;
};

// A rectangle of the map plane in pixels.
struct MapRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// An inclusive range of cells; -1 everywhere until it is first computed.
struct CellRange {
    int firstColumn = -1;
    int lastColumn = -1;
    int firstRow = -1;
    int lastRow = -1;
};

// Geometry of the battle map's grid of flat-topped hexagons: cells are 72 x 64 pixels, columns lie
// 54 apart and odd columns 32 lower than even ones. Area ids are column + row x columns. With a
// map setting every cell lies one row (64 pixels) higher, so row 0 starts above the map plane.
// Everything here is closed arithmetic over column and row; nothing searches.
class CHexGrid {
public:
    static constexpr int COLUMN_STEP = 54;
    static constexpr int ROW_STEP = 64;
    static constexpr int CELL_WIDTH = 72;
    static constexpr int CELL_HEIGHT = 64;
    static constexpr int ODD_COLUMN_SHIFT = 32;

    CHexGrid() = default;
    CHexGrid(int columns, int rows, bool hasMapSetting);

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetNumAreas() const { return m_columns * m_rows; }
    bool HasMapSetting() const { return m_hasMapSetting; }

    // Top-left corner of the cell rectangle.
    void CellToPixel(int column, int row, float& x, float& y) const;
    // Top-left corner plus (36, 32).
    void CellCenter(int column, int row, float& x, float& y) const;
    // The cell that holds the point; may lie outside the grid.
    void PixelToCell(float x, float y, int& column, int& row) const;
    void ClampCellRange(CellRange& range) const;

    // -1 outside the grid; columns columns..2 x columns - 1 wrap onto 0..columns - 1 so that a
    // playable region may run over the right edge.
    int GetAreaID(int column, int row) const
    {
        if (column < 0 || row < 0 || column >= 2 * m_columns || row >= m_rows)
            return -1;
        int id = row * m_columns + column;
        if (column >= m_columns)
            id -= m_columns;
        return id;
    }
    bool IsValidID(int id) const { return id >= 0 && id < GetNumAreas(); }
    int GetColumn(int id) const { return id % m_columns; }
    int GetRow(int id) const { return id / m_columns; }

    // Neighbour of the id across side d, -1 at the grid's edge (adjacency does not wrap).
    int GetAdjacentAreaID(int id, int direction) const;
    // What the id of a cell's neighbour in the direction adds to the cell's id, for a cell in an
    // even (parity 0) or odd (1) column whose neighbour there is on the grid.
    int GetAdjacentIdStep(int columnParity, int direction) const;
    // First direction whose neighbour of a is b; -1 when b is no neighbour of a.
    int GetAdjacentDirection(int a, int b) const;
    bool CheckAdjacent(int a, int b) const;
    static int OppositeDirection(int direction) { return (direction + 3) % NUM_ADJACENT_AREAS; }

    // Inline: the computer players measure distances cell by cell around every goal.
    static int GetCellDistance(int column1, int row1, int column2, int row2)
    {
        const int dc = column2 > column1 ? column2 - column1 : column1 - column2;
        const int dr = row2 - row1;
        // Crossing dc columns lets the row change by anything from low to high for free; which
        // way the half-row shift leans depends on the starting column's parity.
        const int low = -((dc + (column1 + 1) % 2) / 2);
        const int high = (dc + column1 % 2) / 2;
        if (dr < low)
            return dc + low - dr;
        if (dr > high)
            return dc + dr - high;
        return dc;
    }
    int GetAreaDistance(int id1, int id2) const
    {
        return GetCellDistance(GetColumn(id1), GetRow(id1), GetColumn(id2), GetRow(id2));
    }
    // Calls visit(id, distance, cellColumn, cellRow) for every cell of the grid within the radius
    // of the cell at the column and row, the cell itself included, row by row and columns left to
    // right, until visit answers false; false when it did. The computer players and the battle
    // look around areas this way many times a decision.
    template <typename Visit> bool VisitCellsWithin(int column, int row, int radius, Visit&& visit) const
    {
        if (radius < 0)
            return true;
        if (radius <= kMaxListedRadius) {
            for (const CellOffset& offset : GetCellsWithin(column % 2, radius)) {
                const int c = column + offset.column;
                const int r = row + offset.row;
                if (c >= 0 && c < m_columns && r >= 0 && r < m_rows && !visit(r * m_columns + c, int(offset.distance), c, r))
                    return false;
            }
            return true;
        }
        CellRange box{column - radius, column + radius, row - radius, row + radius};
        ClampCellRange(box);
        for (int r = box.firstRow; r <= box.lastRow; ++r) {
            for (int c = box.firstColumn; c <= box.lastColumn; ++c) {
                const int distance = GetCellDistance(column, row, c, r);
                if (distance <= radius && !visit(r * m_columns + c, distance, c, r))
                    return false;
            }
        }
        return true;
    }
    // Ids of the cells whose distance from the centre is at most (or exactly) the distance, row
    // by row, columns left to right. Nothing for an invalid centre or a negative distance.
    int GetAreasInRadius(int centerId, int radius, std::vector<int>& ids) const;
    int GetAreasAtDistance(int centerId, int distance, std::vector<int>& ids) const;

    // Whether the cell lies in the playable region (with a map setting) or off the grid's outer
    // border (without one).
    bool IsInPlay(int column, int row, const PlayableRegion& region) const;
    // The pixel rectangle that holds the playable region (the whole grid without a map setting).
    MapRect GetMapBounds(const PlayableRegion& region) const;
    // The cells to update and draw: the cells under three screen corners unprojected to the map
    // plane (top-left, bottom-right, top-right), widened by two cells on each side and clamped.
    CellRange GetVisibleRange(float leftX, float topY, float bottomRightX, float bottomRightY, float topRightX,
                              float topRightY) const;

private:
    // Where a cell lies from another and how far.
    struct CellOffset {
        int8_t column = 0;
        int8_t row = 0;
        uint8_t distance = 0;
    };
    // The largest radius whose cells are listed; farther looks walk the square around the cell.
    static constexpr int kMaxListedRadius = 10;
    // The cells within the radius of a cell of a column of that parity (distance depends only on
    // the parity and the offsets), in the order rows then columns.
    static std::span<const CellOffset> GetCellsWithin(int columnParity, int radius);
    template <typename Keep> int CollectAreas(int centerId, int reach, Keep&& keep, std::vector<int>& ids) const;

    int m_columns = 0;
    int m_rows = 0;
    bool m_hasMapSetting = false;
};
