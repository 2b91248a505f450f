/*
 * Parses two map descriptions from the source tree and checks their sizes and the consistency of
 * their city links.
 */
#include "tools/maptool/MapDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::optional<CMapFile> ReadSample(const std::string& name)
{
    const std::string path = std::string(HEXMARCH_SOURCE_DIR) + "/data/map/" + name;
    std::ifstream input(path);
    std::stringstream text;
    // A file that can't be opened leaves the text empty, which the parser refuses for want of a
    // size line, so the caller's ASSERT_TRUE fails.
    text << input.rdbuf();
    return CMapDescription::Parse(text.str(), path);
}

TEST(SampleMaps, TheFirstBattlesMapIsSmallAndTheConquestMapLarge)
{
    const std::optional<CMapFile> small = ReadSample("riverbend.txt");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->columns, 12);
    EXPECT_EQ(small->rows, 10);
    const std::optional<CMapFile> large = ReadSample("greatlands.txt");
    ASSERT_TRUE(large);
    EXPECT_GE(large->columns, 100);
    EXPECT_GE(large->rows, 60);

    for (const CMapFile* map : {&*small, &*large}) {
        int cityCells = 0;
        // Goes through cells, not cities, so a city is checked again for each cell linked to it.
        for (size_t id = 0; id < map->cityLinks.size(); ++id) {
            const int city = map->cityLinks[id];
            if (city < 0)
                continue;
            ++cityCells;
            // Must come before the two lookups below, which use the link as an index.
            ASSERT_LT(city, map->columns * map->rows);
            EXPECT_EQ(map->cityLinks[size_t(city)], city) << "a city belongs to itself";
            EXPECT_NE(map->cells[size_t(city)].baseTerrain, 1) << "cities stand on land";
        }
        EXPECT_GT(cityCells, 0);
    }
}

} // namespace
