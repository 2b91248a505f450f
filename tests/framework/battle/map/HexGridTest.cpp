/*
 * Checks the geometry of a grid of flat-topped hexagons: pixels to cells and back, ids,
 * neighbours, distances, regions and looks around a cell. Cells are 72 by 64 pixels, columns start
 * 54 apart, odd columns sit 32 lower, and a map setting lifts all rows by 64. An id is row *
 * columns + column, and -1 stands for no area. Several tests compare the quick formulas with a
 * slow but obvious method, such as a walk over neighbours or a scan of the whole grid, so a change
 * to one formula shows up as a mismatch.
 */
#include "framework/battle/map/HexGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace {

// Whether the point lies inside or on the border of the hexagon of the cell rectangle at
// (left, top): corners (18, 0), (54, 0), (72, 32), (54, 64), (18, 64), (0, 32).
bool InHexagon(float left, float top, float x, float y)
{
    // The test works in coordinates relative to the cell's top-left corner. Points outside the 72
    // by 64 rectangle are ruled out first, so the slanted sides only need checking within it.
    const float px = x - left;
    const float py = y - top;
    if (py < 0 || py > 64 || px < 0 || px > 72)
        return false;
    // Half-width of the hexagon at this height, measured from its centre column x = 36.
    const float halfWidth = 36.0f - 18.0f * std::fabs(py - 32.0f) / 32.0f;
    // At mid-height, py = 32, the half-width is the full 36; at the top and bottom edge it shrinks
    // to 18, which gives the corners at 18 and 54.
    return std::fabs(px - 36.0f) <= halfWidth + 1.0f; // one pixel for the integer wedge test
}

// Sends sample points to a cell and that cell back to its corner, then asks whether the point lies
// in the hexagon found there. The two conversions must therefore agree with each other for both
// row offsets.
TEST(HexGrid, EveryPointFallsInTheHexagonOfItsCell)
{
    for (bool hasSetting : {false, true}) {
        const CHexGrid grid(8, 6, hasSetting);
        // From the top of the odd columns' first row down: above it, division towards zero
        // gives row 0 rather than row -1 (such points lie off the map).
        for (int y = hasSetting ? -32 : 32; y < 300; y += 3) {
            for (int x = 0; x < 420; x += 2) {
                int column;
                int row;
                // The cell may lie off the grid, such as column -1 for points in the corners left
                // of column 0. CellToPixel has to place those cells correctly too.
                grid.PixelToCell(float(x), float(y), column, row);
                float left;
                float top;
                grid.CellToPixel(column, row, left, top);
                ASSERT_TRUE(InHexagon(left, top, float(x), float(y)))
                    << "point (" << x << ", " << y << ") gave cell (" << column << ", " << row << ")"
                    << (hasSetting ? " with" : " without") << " a map setting";
            }
        }
    }
}

struct PixelCase {
    float x = 0, y = 0;
    bool hasSetting = false;
    int column = 0, row = 0;
    const char* what = nullptr;
};

TEST(HexGrid, PixelToCellCases)
{
    // Take (125, 66): 125 = 2 * 54 + 17 and 66 = 64 + 2, so the point is at (17, 2) in cell (2,
    // 1). The upper-left side is at 18 - 18 * 2 / 32 = 16.9 there, and 17 is inside. One pixel
    // higher the side is at 17.4, so the point falls to the neighbour (1, 0).
    const PixelCase cases[] = {
        {125, 66, false, 2, 1, "x = 17 into an even cell, just inside its upper-left side"},
        {125, 65, false, 1, 0, "x = 17, one pixel higher: the upper-left neighbour of an even column"},
        {126, 65, false, 2, 1, "x = 18 is always the cell itself"},
        {164, 98, false, 2, 1, "upper-left wedge of odd column 3 belongs to (2, 1)"},
        {109, 124, false, 1, 1, "lower-left wedge of even column 2 belongs to (1, 1)"},
        {163, 156, false, 2, 2, "lower-left wedge of odd column 3 belongs to (2, 2)"},
        {125, 1, true, 1, 0, "with a map setting every row lies 64 higher"},
        {36, 32, true, 0, 1, "the centre of the top-left cell with a map setting is row 1's"},
        {630, 640, false, 11, 9, "centre of the last cell of a 12 x 10 grid"},
        {630, 700, false, 11, 10, "below the last row lies a row outside the grid"},
        {-10, 5, false, -1, -1, "left of column 0, in the upper wedge"},
    };
    for (const PixelCase& c : cases) {
        // Results are not clamped to the 12 by 10 grid: two of the cases expect row 10 and column
        // -1. Callers have to check the cell before they use it as an area.
        const CHexGrid grid(12, 10, c.hasSetting);
        int column;
        int row;
        grid.PixelToCell(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.what;
        EXPECT_EQ(row, c.row) << c.what;
    }
}

TEST(HexGrid, CellToPixelShiftsOddColumnsDownAndRowsUpWithAMapSetting)
{
    float x;
    float y;
    // Column 3 starts at 3 * 54 = 162. Row 2 starts at 128, plus 32 for the odd column makes 160,
    // and the map setting takes 64 off again to give 96.
    CHexGrid(12, 10, false).CellToPixel(3, 2, x, y);
    EXPECT_EQ(x, 162.0f);
    EXPECT_EQ(y, 160.0f);
    CHexGrid(12, 10, true).CellToPixel(3, 2, x, y);
    EXPECT_EQ(y, 96.0f);
    CHexGrid(12, 10, true).CellToPixel(0, 0, x, y);
    EXPECT_EQ(y, -64.0f);
}

TEST(HexGrid, NeighboursAtTheEdgesOfTheGrid)
{
    const CHexGrid grid(12, 10, false);
    struct NeighbourCase {
        int column = 0, row = 0;
        // Directions run clockwise from straight up: up, upper right, lower right, down, lower
        // left, upper left. An entry of -1 means the grid ends on that side.
        int expected[NUM_ADJACENT_AREAS]{};
    };
    // Even and odd columns need separate cases because the side neighbours sit in different rows.
    // From (5, 4) the upper-right one is (6, 4), id 54; from (4, 4) it is (5, 3), id 41.
    const NeighbourCase cases[] = {
        {0, 0, {-1, -1, 1, 12, -1, -1}},     // top-left corner, even column
        {11, 0, {-1, -1, -1, 23, 22, 10}},   // top-right corner, odd column: no wrap
        {11, 9, {107, -1, -1, -1, -1, 118}}, // bottom-right corner
        {0, 9, {96, 97, 109, -1, -1, -1}},   // bottom-left corner
        {5, 4, {41, 54, 66, 65, 64, 52}},    // odd column inside
        {4, 4, {40, 41, 53, 64, 51, 39}},    // even column inside
    };
    for (const NeighbourCase& c : cases) {
        const int id = grid.GetAreaID(c.column, c.row);
        for (int d = 0; d < NUM_ADJACENT_AREAS; ++d)
            EXPECT_EQ(grid.GetAdjacentAreaID(id, d), c.expected[d])
                << "cell (" << c.column << ", " << c.row << ") direction " << d;
    }
}

TEST(HexGrid, NeighboursAreMutualAndExactlyTheCellsAtDistanceOne)
{
    const CHexGrid grid(7, 6, false);
    for (int a = 0; a < grid.GetNumAreas(); ++a) {
        for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
            const int b = grid.GetAdjacentAreaID(a, d);
            if (b >= 0) {
                // Going one step and then one step in the opposite direction must lead back to the
                // start, whichever parity the two columns have.
                EXPECT_EQ(grid.GetAdjacentAreaID(b, CHexGrid::OppositeDirection(d)), a);
                EXPECT_EQ(grid.GetAdjacentDirection(a, b), d);
                // The id step depends on whether the column is odd. With seven columns, upper
                // right is -7 + 1 = -6 from an even column but +1 from an odd one. The step itself
                // knows nothing of edges, so it is used only where a neighbour exists.
                EXPECT_EQ(a + grid.GetAdjacentIdStep(grid.GetColumn(a) % 2, d), b) << a << " towards " << d;
            }
        }
        for (int b = 0; b < grid.GetNumAreas(); ++b)
            EXPECT_EQ(grid.CheckAdjacent(a, b), grid.GetAreaDistance(a, b) == 1) << a << " and " << b;
    }
    EXPECT_FALSE(grid.CheckAdjacent(10, 10)) << "an area is not its own neighbour";
    EXPECT_EQ(grid.GetAdjacentDirection(10, -1), -1);
}

// A breadth-first walk from each cell gives the true number of steps, which the distance formula
// must match for all pairs on the grid.
TEST(HexGrid, DistanceMatchesTheShortestWalkOverNeighbours)
{
    const CHexGrid grid(9, 8, false);
    for (int from = 0; from < grid.GetNumAreas(); ++from) {
        std::vector<int> steps(size_t(grid.GetNumAreas()), -1);
        std::deque<int> queue{from};
        steps[size_t(from)] = 0;
        while (!queue.empty()) {
            const int id = queue.front();
            queue.pop_front();
            for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
                const int next = grid.GetAdjacentAreaID(id, d);
                // An entry of -1 marks a cell not reached yet. The queue hands cells out in order
                // of distance, so the first visit already has the smallest step count and later
                // ones are skipped.
                if (next >= 0 && steps[size_t(next)] < 0) {
                    steps[size_t(next)] = steps[size_t(id)] + 1;
                    queue.push_back(next);
                }
            }
        }
        for (int to = 0; to < grid.GetNumAreas(); ++to)
            ASSERT_EQ(grid.GetAreaDistance(from, to), steps[size_t(to)]) << from << " to " << to;
    }
    EXPECT_EQ(CHexGrid::GetCellDistance(0, 0, 1, 0), 1);
    // (0, 0) and (1, 1) look diagonal but are two steps apart, since the lower-right neighbour of
    // an even column is in the same row. From the odd column 1, which sits lower, (2, 1) is a
    // single step.
    EXPECT_EQ(CHexGrid::GetCellDistance(0, 0, 1, 1), 2);
    EXPECT_EQ(CHexGrid::GetCellDistance(1, 0, 2, 1), 1);
}

TEST(HexGrid, AreaIdsWrapColumnsPastTheRightEdgeOnly)
{
    const CHexGrid grid(12, 10, true);
    EXPECT_EQ(grid.GetAreaID(2, 3), 38);
    // One grid width is taken off a column past the edge: 14 becomes 2, and 3 * 12 + 2 = 38.
    // Column 24 would need that twice and is refused, as are negative columns and rows off the
    // grid.
    EXPECT_EQ(grid.GetAreaID(12 + 2, 3), 38);
    EXPECT_EQ(grid.GetAreaID(24, 3), -1);
    EXPECT_EQ(grid.GetAreaID(-1, 3), -1);
    EXPECT_EQ(grid.GetAreaID(2, -1), -1);
    EXPECT_EQ(grid.GetAreaID(2, 10), -1);
}

TEST(HexGrid, PlayableRegionMayRunOverTheRightEdge)
{
    const CHexGrid grid(12, 10, true);
    // The region starts at column 10, row 2 and is four columns by three rows. That covers columns
    // 10, 11, 0 and 1 after wrapping, and rows 2 to 4.
    const PlayableRegion region{10, 2, 4, 3};
    EXPECT_TRUE(grid.IsInPlay(10, 2, region));
    EXPECT_TRUE(grid.IsInPlay(11, 4, region));
    EXPECT_TRUE(grid.IsInPlay(0, 3, region)) << "column 12 wraps onto 0";
    EXPECT_TRUE(grid.IsInPlay(1, 3, region));
    EXPECT_FALSE(grid.IsInPlay(2, 3, region));
    EXPECT_FALSE(grid.IsInPlay(10, 5, region));
    EXPECT_FALSE(grid.IsInPlay(10, 1, region));
    // Adjacency itself never wraps.
    EXPECT_EQ(grid.GetAdjacentAreaID(grid.GetAreaID(11, 3), 2), -1);

    // Without a map setting the region plays no part: (1, 1) is in play although it lies outside
    // the region, and only the outermost ring of cells is excluded.
    const CHexGrid bare(12, 10, false);
    EXPECT_FALSE(bare.IsInPlay(0, 5, region)) << "without a map setting the outer border is out of play";
    EXPECT_FALSE(bare.IsInPlay(5, 9, region));
    EXPECT_TRUE(bare.IsInPlay(1, 1, region));
}

TEST(HexGrid, MapBoundsCoverTheHighestAndLowestCellsOfTheRegion)
{
    // Columns 1..4, rows 1..3: column 2 row 1 is the highest cell (top 0), odd column 1 row 3 the
    // lowest (bottom 224); x runs from column 1's left to column 4's right.
    const MapRect bounds = CHexGrid(12, 10, true).GetMapBounds(PlayableRegion{1, 1, 4, 3});
    EXPECT_EQ(bounds.x, 54.0f);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.width, 234.0f);
    // With the 64 taken off, column 2 row 1 starts at 64 - 64 = 0, and column 1 row 3 starts at
    // 192 + 32 - 64 = 160 and ends 64 lower at 224.
    EXPECT_EQ(bounds.height, 224.0f);

    // An empty region on a grid without a map setting gives the bounds of the whole grid. The
    // extra 32 in the height is the half cell by which odd columns hang below even ones.
    const MapRect whole = CHexGrid(12, 10, false).GetMapBounds(PlayableRegion{});
    EXPECT_EQ(whole.width, 12.0f * 54 + 18);
    EXPECT_EQ(whole.height, 10.0f * 64 + 32);
}

TEST(HexGrid, VisibleRangeWidensByTwoCellsAndStaysOnTheGrid)
{
    const CHexGrid grid(12, 10, false);
    const CellRange inside = grid.GetVisibleRange(300, 250, 400, 400, 400, 250);
    // (300, 250) is cell (5, 3); (400, 400) row 5; (400, 250) column 7.
    EXPECT_EQ(inside.firstColumn, 3);
    EXPECT_EQ(inside.firstRow, 1);
    EXPECT_EQ(inside.lastColumn, 9);
    EXPECT_EQ(inside.lastRow, 7);

    // Corners far off the map are cut back to the first and last cell after widening, so a caller
    // can loop over the range without checking ids.
    const CellRange clamped = grid.GetVisibleRange(-500, -500, 5000, 5000, 5000, -500);
    EXPECT_EQ(clamped.firstColumn, 0);
    EXPECT_EQ(clamped.firstRow, 0);
    EXPECT_EQ(clamped.lastColumn, 11);
    EXPECT_EQ(clamped.lastRow, 9);
}

TEST(HexGrid, AreasInRadiusAndAtDistance)
{
    const CHexGrid grid(12, 10, false);
    std::vector<int> ids;
    // The radius includes the centre: 1 + 6 = 7 cells, and the next ring of 12 makes 19.
    // GetAreasAtDistance returns that outer ring alone.
    EXPECT_EQ(grid.GetAreasInRadius(grid.GetAreaID(5, 4), 1, ids), 7);
    EXPECT_EQ(ids, (std::vector<int>{41, 52, 53, 54, 64, 65, 66})) << "row by row, left to right";
    EXPECT_EQ(grid.GetAreasInRadius(grid.GetAreaID(5, 4), 2, ids), 19);
    EXPECT_EQ(grid.GetAreasAtDistance(grid.GetAreaID(5, 4), 2, ids), 12);
    EXPECT_EQ(grid.GetAreasInRadius(0, 1, ids), 3) << "a corner keeps what lies on the grid";
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 12}));
    // A negative radius or a centre that is no area finds nothing and returns 0, whereas distance
    // 0 finds exactly the centre.
    EXPECT_EQ(grid.GetAreasInRadius(0, -1, ids), 0);
    EXPECT_EQ(grid.GetAreasInRadius(-1, 1, ids), 0);
    EXPECT_EQ(grid.GetAreasAtDistance(0, 0, ids), 1);
}

// Looks around a cell visit what a scan of the whole grid in id order (rows, then columns) finds
// within the radius, distances and cells included, near the edges and corners too, for radii
// small and large enough to leave the kept lists of nearby cells.
TEST(HexGrid, CellsWithinARadiusAreThoseOfAScanOfTheWholeGrid)
{
    const CHexGrid grid(27, 23, false);
    struct Visited {
        int id = 0, distance = 0, column = 0, row = 0;
        // The comparison covers id, distance, column and row, so a visit that hands the right cell
        // over with a wrong distance fails as well.
        bool operator==(const Visited&) const = default;
    };
    for (int centre = 0; centre < grid.GetNumAreas(); ++centre) {
        // Radius -1 covers the empty visit, which must call the visitor for no cell and still
        // report that it ran to its end.
        for (int radius = -1; radius <= 13; ++radius) {
            std::vector<Visited> expected;
            for (int id = 0; id < grid.GetNumAreas(); ++id) {
                const int distance = grid.GetAreaDistance(centre, id);
                if (distance <= radius)
                    expected.push_back({id, distance, grid.GetColumn(id), grid.GetRow(id)});
            }
            std::vector<Visited> visited;
            EXPECT_TRUE(grid.VisitCellsWithin(grid.GetColumn(centre), grid.GetRow(centre), radius,
                                              [&](int id, int distance, int column, int row) {
                                                  visited.push_back({id, distance, column, row});
                                                  return true;
                                              }));
            // Comparing the lists as a whole makes the order part of the check: cells must come in
            // rising id order, without gaps or duplicates.
            ASSERT_EQ(visited, expected) << "centre " << centre << ", radius " << radius;
        }
    }
}

TEST(HexGrid, AVisitOfCellsStopsWhenTheVisitorSaysSo)
{
    const CHexGrid grid(12, 10, false);
    // Both a small and a large radius are tried, because an early stop has to work with the kept
    // lists and beyond them.
    for (const int radius : {2, 12}) {
        std::vector<int> ids;
        EXPECT_FALSE(grid.VisitCellsWithin(5, 4, radius, [&](int id, int, int, int) {
            ids.push_back(id);
            // The third cell makes the visitor return false. No fourth call may follow, and the
            // visit itself returns false to tell its caller that it was cut short.
            return ids.size() < 3;
        })) << radius;
        EXPECT_EQ(ids.size(), 3u) << radius;
    }
}

} // namespace
