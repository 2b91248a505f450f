// The planner's walk memory takes room for the areas in play only, and answers as the path finder
// does (the whole battles of SharedSearchTest hold it to that).
#include "framework/ai/WalkMemory.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A plain map of the given cells.
std::string PlainMap(int columns, int rows)
{
    std::string description = "size " + std::to_string(columns) + " " + std::to_string(rows) + "\ngrid\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            description += column ? " ." : ".";
        description += "\n";
    }
    return description + "end\n";
}

size_t BytesOnMap(int columns, int rows, const PlayableRegion& region)
{
    BattleFixture f(PlainMap(columns, rows), region);
    CAreaPathFinder finder(f.map);
    CWalkMemory memory(f.map, finder);
    memory.Reserve();
    return memory.GetBytes();
}

TEST(WalkMemory, GrowsWithTheAreasInPlaySoThatASmallMapCostsLittle)
{
    // The large map's size, wholly in play, then a region of it, then a map of the region's size.
    const size_t whole = BytesOnMap(120, 64, {0, 0, 120, 64});
    const size_t region = BytesOnMap(120, 64, {0, 0, 40, 32});
    const size_t small = BytesOnMap(40, 32, {0, 0, 40, 32});
    EXPECT_GT(small, 0u);
    EXPECT_LE(whole, size_t(1) << 20) << "the large map's walks take at most a megabyte";
    EXPECT_LT(region * 4, whole) << "a region of the map takes room for its own areas";
    EXPECT_LT(small * 16, whole) << "a map a sixth the size";
    EXPECT_LE(small, region);
}

} // namespace
