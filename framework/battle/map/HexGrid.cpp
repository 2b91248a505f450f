/*
 * Converts between cells, area ids and map pixels of a hexagon grid, and answers questions of
 * adjacency, distance, playable region and visible range. CellToPixel is the base mapping that
 * CellCenter and GetMapBounds build on, and PixelToCell reverses it for GetVisibleRange. Adjacency
 * reads the two offset tables by column parity, while the radius queries run through
 * VisitCellsWithin and, for small radii, the lists that GetCellsWithin builds once. Apart from
 * those lists, the methods depend only on the grid's size and its map-setting flag, and none of
 * them changes the grid.
 */
#include "framework/battle/map/HexGrid.h"

#include "utility/Assert.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Neighbour offsets (column, row) by direction, for even and for odd columns: odd columns lie half
// a row lower, so their upper-right neighbour shares their row.
constexpr int kEvenColumnOffsets[NUM_ADJACENT_AREAS][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}};
constexpr int kOddColumnOffsets[NUM_ADJACENT_AREAS][2] = {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

// The wedge test of PixelToCell works on the left 18 pixels of the cell rectangle, where the
// slanted sides run from (0, 32) to (18, 0) and (18, 64).
constexpr int kWedgeWidth = 18;

} // namespace

CHexGrid::CHexGrid(int columns, int rows, bool hasMapSetting)
    : m_columns(columns), m_rows(rows), m_hasMapSetting(hasMapSetting)
{
    RK_ASSERT(columns >= 0 && rows >= 0);
}

void CHexGrid::CellToPixel(int column, int row, float& x, float& y) const
{
    x = float(column * COLUMN_STEP);
    int top = row * ROW_STEP;
    if (m_hasMapSetting)
        top -= ROW_STEP;
    // Comparing with 0 instead of 1 also shifts odd columns left of the grid, since -1 % 2 is -1.
    // With a map setting, column 3, row 2 gives x = 162 and y = 128 - 64 + 32 = 96.
    if (column % 2 != 0)
        top += ODD_COLUMN_SHIFT;
    y = float(top);
}

void CHexGrid::CellCenter(int column, int row, float& x, float& y) const
{
    CellToPixel(column, row, x, y);
    x += CELL_WIDTH / 2;
    y += CELL_HEIGHT / 2;
}

// Guesses the cell from 54-pixel column strips, then corrects the guess where the strip's left 18
// pixels belong to the column before. Without a map setting, (113, 74) starts as column 2, row 1
// with m = 5 and dy = 10; 320 < 792 puts it past the upper slant, so the result is column 1, row
// 0.
void CHexGrid::PixelToCell(float x, float y, int& column, int& row) const
{
    const int px = int(x);
    // Adding the row that CellToPixel takes off keeps the two conversions inverse under a map
    // setting.
    const int py = int(y) + (m_hasMapSetting ? ROW_STEP : 0);
    int c = px / COLUMN_STEP;
    int r;
    int top;
    if (c % 2 == 0) {
        r = py / ROW_STEP;
        top = r * ROW_STEP;
    } else {
        r = (py - ODD_COLUMN_SHIFT) / ROW_STEP;
        top = r * ROW_STEP + ODD_COLUMN_SHIFT;
    }
    const int m = px - COLUMN_STEP * c;
    if (m < kWedgeWidth) {
        const int dy = py - top;
        // The slanted side crosses 18 pixels in 32 rows, so the upper half tests m / 18 < (32 -
        // dy) / 32 and the lower half m / 18 < (dy - 32) / 32, both multiplied out to stay in
        // integers. The row changes with parity: left of an even column the upper neighbour is one
        // row up, and left of an odd column the lower one is one row down.
        if (dy > 31) {
            if (m * 64 < 36 * dy - 1152) {
                if (c % 2 != 0)
                    ++r;
                --c;
            }
        } else if (m * 64 < 36 * (32 - dy)) {
            if (c % 2 == 0)
                --r;
            --c;
        }
    }
    column = c;
    row = r;
}

void CHexGrid::ClampCellRange(CellRange& range) const
{
    // The inner max keeps the upper bound from falling below the lower one on an empty grid, which
    // std::clamp does not allow. A range wholly outside collapses onto the border instead of
    // becoming empty: columns -5..-2 become 0..0.
    range.firstColumn = std::clamp(range.firstColumn, 0, std::max(m_columns - 1, 0));
    range.lastColumn = std::clamp(range.lastColumn, 0, std::max(m_columns - 1, 0));
    range.firstRow = std::clamp(range.firstRow, 0, std::max(m_rows - 1, 0));
    range.lastRow = std::clamp(range.lastRow, 0, std::max(m_rows - 1, 0));
}

int CHexGrid::GetAdjacentAreaID(int id, int direction) const
{
    RK_ASSERT(direction >= 0 && direction < NUM_ADJACENT_AREAS);
    // Checked before GetColumn and GetRow because they divide by the column count; an empty grid
    // has no valid id and so never gets there.
    if (!IsValidID(id))
        return -1;
    const int column = GetColumn(id);
    const int row = GetRow(id);
    const int* offset = column % 2 == 0 ? kEvenColumnOffsets[direction] : kOddColumnOffsets[direction];
    const int c = column + offset[0];
    const int r = row + offset[1];
    // Column and row are tested apart, since an id alone would hide a step over the side edge:
    // with 10 columns, one step right of id 19 would be id 20, the first cell of the next row.
    if (c < 0 || c >= m_columns || r < 0 || r >= m_rows)
        return -1;
    return r * m_columns + c;
}

int CHexGrid::GetAdjacentIdStep(int columnParity, int direction) const
{
    RK_ASSERT(direction >= 0 && direction < NUM_ADJACENT_AREAS);
    const int* offset = columnParity == 0 ? kEvenColumnOffsets[direction] : kOddColumnOffsets[direction];
    // With 10 columns, direction 2 from an odd column adds 1 * 10 + 1 = 11, as from id 13 (column
    // 3, row 1) to id 24 (column 4, row 2).
    return offset[1] * m_columns + offset[0];
}

int CHexGrid::GetAdjacentDirection(int a, int b) const
{
    // GetAdjacentAreaID answers -1 at the edge, so a negative b would otherwise match a missing
    // neighbour of a border cell.
    if (b < 0)
        return -1;
    for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
        if (GetAdjacentAreaID(a, d) == b)
            return d;
    }
    return -1;
}

bool CHexGrid::CheckAdjacent(int a, int b) const
{
    RK_ASSERT(a < GetNumAreas() && b < GetNumAreas());
    return GetAdjacentDirection(a, b) >= 0;
}

std::span<const CHexGrid::CellOffset> CHexGrid::GetCellsWithin(int columnParity, int radius)
{
    // Every list one after the other, by parity and then by radius: radius r holds 3r(r + 1) + 1
    // cells.
    constexpr size_t kCellsPerParity = [] {
        size_t cells = 0;
        for (int r = 0; r <= kMaxListedRadius; ++r)
            cells += size_t(3 * r * (r + 1) + 1);
        return cells;
    }();
    struct Lists {
        std::array<CellOffset, 2 * kCellsPerParity> offsets{};
        // One start more than there are radii, so that the end of the largest radius can be looked
        // up like the others. For parity 0 the starts run 0, 1, 8, 27 as the lists hold 1, 7, 19
        // and more cells.
        std::array<std::array<size_t, kMaxListedRadius + 2>, 2> starts{};
    };
    // Built on the first call and kept until the program ends, so the returned spans stay valid.
    static const Lists lists = [] {
        Lists made;
        size_t next = 0;
        for (int parity = 0; parity < 2; ++parity) {
            for (int radius = 0; radius <= kMaxListedRadius; ++radius) {
                made.starts[size_t(parity)][size_t(radius)] = next;
                for (int dr = -radius; dr <= radius; ++dr) {
                    for (int dc = -radius; dc <= radius; ++dc) {
                        const int distance = GetCellDistance(parity, 0, parity + dc, dr);
                        if (distance <= radius)
                            made.offsets[next++] = {int8_t(dc), int8_t(dr), uint8_t(distance)};
                    }
                }
            }
            made.starts[size_t(parity)][kMaxListedRadius + 1] = next;
        }
        return made;
    }();
    RK_ASSERT(radius >= 0 && radius <= kMaxListedRadius);
    // The parity is used directly as an index and must be 0 or 1.
    const std::array<size_t, kMaxListedRadius + 2>& starts = lists.starts[size_t(columnParity)];
    return {lists.offsets.data() + starts[size_t(radius)], lists.offsets.data() + starts[size_t(radius) + 1]};
}

template <typename Keep> int CHexGrid::CollectAreas(int centerId, int reach, Keep&& keep, std::vector<int>& ids) const
{
    ids.clear();
    if (!IsValidID(centerId) || reach < 0)
        return 0;
    // The visitor answers true each time, so the walk covers the whole reach and the result is
    // just the number of ids kept.
    VisitCellsWithin(GetColumn(centerId), GetRow(centerId), reach, [&](int id, int distance, int, int) {
        if (keep(distance))
            ids.push_back(id);
        return true;
    });
    return int(ids.size());
}

int CHexGrid::GetAreasInRadius(int centerId, int radius, std::vector<int>& ids) const
{
    return CollectAreas(
        centerId, radius, [radius](int distance) { return distance <= radius; }, ids);
}

int CHexGrid::GetAreasAtDistance(int centerId, int distance, std::vector<int>& ids) const
{
    // Walks the full disc and keeps its outer ring: at distance 2, away from the edges, 19 cells
    // are visited and 12 kept.
    return CollectAreas(
        centerId, distance, [distance](int d) { return d == distance; }, ids);
}

bool CHexGrid::IsInPlay(int column, int row, const PlayableRegion& region) const
{
    if (!m_hasMapSetting)
        return column != 0 && column != m_columns - 1 && row != 0 && row != m_rows - 1;
    if (row < region.startRow || row >= region.startRow + region.rowCount)
        return false;
    const auto inColumns = [&region](int c) {
        return c >= region.startColumn && c < region.startColumn + region.columnCount;
    };
    // The second test catches wrapped columns: with 10 columns and a region of 4 starting at
    // column 8, column 1 counts as 11 and lies inside 8..11. Rows do not wrap.
    return inColumns(column) || inColumns(column + m_columns);
}

MapRect CHexGrid::GetMapBounds(const PlayableRegion& region) const
{
    if (!m_hasMapSetting)
        return {0.0f, 0.0f, float(m_columns * COLUMN_STEP + 18), float(m_rows * ROW_STEP + 32)};
    const int firstColumn = region.startColumn;
    const int lastColumn = region.startColumn + region.columnCount - 1;
    const int firstRow = region.startRow;
    const int lastRow = region.startRow + region.rowCount - 1;
    float x;
    float top;
    CellToPixel(firstColumn, firstRow, x, top);
    // The even columns of the region begin half a row higher than an odd first column, so the top
    // moves up to take them in.
    if (firstColumn % 2 != 0)
        top -= ODD_COLUMN_SHIFT;
    float bottom;
    CellToPixel(lastColumn, lastRow, x, bottom);
    bottom += CELL_HEIGHT;
    // The mirror case: odd columns hang half a row below an even last column. Columns 3..6 and
    // rows 2..4 under a map setting span y from 64 to 288, which is three rows plus 32.
    if (lastColumn % 2 == 0)
        bottom += ODD_COLUMN_SHIFT;
    const float left = float(firstColumn * COLUMN_STEP);
    const float right = float(lastColumn * COLUMN_STEP + CELL_WIDTH);
    return {left, top, right - left, bottom - top};
}

CellRange CHexGrid::GetVisibleRange(float leftX, float topY, float bottomRightX, float bottomRightY, float topRightX,
                                    float topRightY) const
{
    CellRange range;
    PixelToCell(leftX, topY, range.firstColumn, range.firstRow);
    range.firstColumn -= 2;
    range.firstRow -= 2;
    int column;
    PixelToCell(bottomRightX, bottomRightY, column, range.lastRow);
    range.lastRow += 2;
    int row;
    PixelToCell(topRightX, topRightY, range.lastColumn, row);
    range.lastColumn += 2;
    // Clamping comes last because the margin of two cells can push the range off the grid.
    ClampCellRange(range);
    return range;
}
