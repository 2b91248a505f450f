#include "tools/mapart/MapPainter.h"
#include "tools/maptool/MapDescription.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Plain land in the middle row, desert along the top and the bottom: the rows the map plane's
// origin leaves outside it.
constexpr const char* kMap = "size 4 3\n"
                             "terrain . base=0\n"
                             "terrain d base=5\n"
                             "grid\n"
                             "d d d d\n"
                             ". . . .\n"
                             "d d d d\n"
                             "end\n";
constexpr uint32_t kPlain = 0xFF5CA87Eu;
constexpr uint32_t kDesert = 0xFF8CCAE0u;
constexpr uint32_t kSea = 0xFFA67A3Fu;

// The grain darkens a few points of a field by 8 a channel.
bool Near(uint32_t seen, uint32_t wanted)
{
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 8)
            return false;
    }
    return true;
}

class MapPainterTest : public testing::TestWithParam<int> {};

TEST_P(MapPainterTest, ThePictureLiesUnderEveryCellFromTheGridsTopLeftCorner)
{
    const std::optional<CMapFile> map = CMapDescription::Parse(kMap, "fixture");
    ASSERT_TRUE(map);
    const int scale = GetParam();
    const CMapPainter painter(*map, scale);
    const MapRect grid = CMapPainter::GridRect(*map);
    // With the map's setting the first row starts a row above the plane's origin.
    EXPECT_EQ(grid.x, 0);
    EXPECT_EQ(grid.y, -64);
    EXPECT_EQ(painter.GetWidth(), (4 * 54 + 18) * scale);
    EXPECT_EQ(painter.GetHeight(), (3 * 64 + 32) * scale);
    const int columns = (painter.GetWidth() + painter.GetTileSide() - 1) / painter.GetTileSide();
    const int rows = (painter.GetHeight() + painter.GetTileSide() - 1) / painter.GetTileSide();
    EXPECT_EQ(painter.GetTiles().size(), static_cast<size_t>(columns * rows));

    const CHexGrid hexes(map->columns, map->rows, true);
    const auto pixel = [&](float mapX, float mapY) {
        const int x = static_cast<int>((mapX - grid.x) * static_cast<float>(scale));
        const int y = static_cast<int>((mapY - grid.y) * static_cast<float>(scale));
        return painter.GetPicture()[static_cast<size_t>(y * painter.GetWidth() + x)];
    };
    for (int row = 0; row < map->rows; ++row) {
        for (int column = 0; column < map->columns; ++column) {
            float cx = 0, cy = 0;
            hexes.CellCenter(column, row, cx, cy);
            const uint32_t wanted = row == 1 ? kPlain : kDesert;
            // The middle and well inside towards the top and the bottom edge, clear of the shore.
            for (const float dy : {-20.0f, 0.0f, 20.0f})
                EXPECT_TRUE(Near(pixel(cx, cy + dy), wanted)) << "cell " << column << "," << row << " at " << dy;
        }
    }
    // Off the grid, above the first odd column and right of the last one's hexagon: open sea.
    EXPECT_EQ(pixel(90, -60), kSea);
    EXPECT_EQ(pixel(232, 39), kSea);
}

INSTANTIATE_TEST_SUITE_P(Scales, MapPainterTest, testing::Values(1, 2));

} // namespace
