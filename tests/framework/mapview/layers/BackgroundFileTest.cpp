/*
 * Checks how a picture's background tile grid is read from bytes or disk and written back, how a
 * tile number picks its page image, and how the information boards follow the zoom. The file tests
 * build their input with the class's own Serialize, then hand it to Parse or Load together with a
 * tile size, from which the expected grid follows. Refused files must also be reported in the log
 * under their file name.
 */
#include "framework/mapview/layers/BackgroundFile.h"
#include "framework/mapview/layers/LayerBackground.h"
#include "framework/mapview/layers/LayerTopInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tile count is passed apart from the picture size, so a test can build a file whose header
// and length disagree.
std::vector<uint8_t> FileOf(int width, int height, size_t tiles)
{
    CBackgroundFile file;
    file.width = width;
    file.height = height;
    file.tiles.assign(tiles, -1);
    return file.Serialize();
}

TEST(BackgroundFile, TheGridFollowsThePictureSizeAndTheTileSize)
{
    struct Case {
        int width = 0, height = 0, tileSize = 0, columns = 0, rows = 0;
    };
    // A partly covered tile still counts, so the division rounds up: 1000 / 62 is 16.1, giving 17
    // columns, and 700 / 62 is 11.3, giving 12 rows. An exact fit of 62 stays at 1, and one pixel
    // more makes 2.
    const Case cases[] = {{1000, 700, 62, 17, 12}, {2000, 1400, 124, 17, 12}, {62, 62, 62, 1, 1}, {63, 1, 62, 2, 1}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = FileOf(c.width, c.height, static_cast<size_t>(c.columns * c.rows));
        const std::optional<CBackgroundFile> file = CBackgroundFile::Parse(bytes.data(), bytes.size(), c.tileSize, "t");
        ASSERT_TRUE(file) << c.width << " x " << c.height;
        EXPECT_EQ(file->columns, c.columns);
        EXPECT_EQ(file->rows, c.rows);
        EXPECT_EQ(file->tiles.size(), static_cast<size_t>(c.columns * c.rows));
    }
}

TEST(BackgroundFile, AFileWhoseLengthDisagreesWithItsHeaderIsRefusedByName)
{
    struct Case {
        const char* what = nullptr;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = FileOf(1000, 700, 17 * 12);
    longer.push_back(0);
    // At tile size 62 a 1000 x 700 picture needs exactly 17 * 12 = 204 tiles.
    const Case cases[] = {
        {"one tile short", FileOf(1000, 700, 17 * 12 - 1)},
        {"a byte too many", longer},
        {"no tiles", FileOf(1000, 700, 0)},
        {"a picture of no width", FileOf(0, 700, 0)},
        {"a header claiming a huge picture", FileOf(60000, 60000, 4)},
        {"a negative height", FileOf(100, -5, 0)},
        {"half a header", {1, 2, 3}},
    };
    const TempDirectory folder;
    for (const Case& c : cases) {
        const LogCapture log;
        const std::string path = folder.Write("map9.bin", std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(CBackgroundFile::Load(path, 62)) << c.what;
        EXPECT_TRUE(log.Reported("map9.bin")) << c.what;
    }
    const LogCapture log;
    EXPECT_FALSE(CBackgroundFile::Load(folder.File("missing.bin"), 62));
    EXPECT_TRUE(log.Reported("missing.bin"));
}

TEST(BackgroundFile, WhatIsWrittenReadsBack)
{
    CBackgroundFile file;
    file.width = 130;
    file.height = 70;
    // 130 x 70 at tile size 62 gives 3 columns and 2 rows, hence six tiles. The values below -1
    // must survive as well.
    file.tiles = {-1, 0, 17, -2, 5, -3};
    const std::vector<uint8_t> bytes = file.Serialize();
    const std::optional<CBackgroundFile> read = CBackgroundFile::Parse(bytes.data(), bytes.size(), 62, "t");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tiles, file.tiles);
}

TEST(BackgroundPages, ATileNumberNamesItsPageSixteenToAPage)
{
    // Pages count from 1 while tiles count from 0: 17 / 16 + 1 = 2, and 15 / 16 + 1 = 1.
    EXPECT_EQ(CLayerBackground::PageName(7, 17), "map/map7_2.png");
    EXPECT_EQ(CLayerBackground::PageName(7, 16), "map/map7_2.png");
    EXPECT_EQ(CLayerBackground::PageName(7, 15), "map/map7_1.png");
    EXPECT_EQ(CLayerBackground::PageName(2, 0), "map/map2_1.png");
}

TEST(InformationBoards, BoardsShrinkAndSinkAsTheMapZoomsOut)
{
    struct Case {
        float zoom = 0, scale = 0, lift = 0;
    };
    // From 0.5 up the scale is halfway between the zoom and 1, so 1.3 gives 1.15. At 0.3 it is
    // still 0.75, but at 0.27 it is zoom / 0.383. The lift is 15 times the scale, shrunk once more
    // by zoom / 0.383 in the two smallest cases.
    const Case cases[] = {{1.0f, 1.0f, 15.0f},
                          {0.5f, 0.75f, 11.25f},
                          {0.3f, 0.75f, 0.3f / 0.383f * 0.75f * 15},
                          {0.27f, 0.27f / 0.383f, 0.27f / 0.383f * 0.27f / 0.383f * 15},
                          {1.3f, 1.15f, 17.25f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CLayerTopInfo::BoardScale(c.zoom), c.scale, 1e-4f) << c.zoom;
        EXPECT_NEAR(CLayerTopInfo::BoardLift(c.zoom), c.lift, 1e-3f) << c.zoom;
    }
    EXPECT_NEAR(CLayerTopInfo::BoardLift(0.3f), 8.81f, 0.01f);
    EXPECT_NEAR(CLayerTopInfo::BoardScale(0.27f), 0.705f, 0.001f);
}

} // namespace
