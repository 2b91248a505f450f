/*
 * Checks the table that tells which area lies under a map point and where each area's picture
 * goes. It is read from two files, one of rectangles and one holding a mask of 8 x 8 pixel blocks,
 * and the two are judged separately. The helpers build both files byte by byte and can make the
 * header disagree with the body, which is how the damaged cases are produced. Refusals are checked
 * both through the table's answers and through the log, which must name the file. The last test
 * reads the tables in the game's bundle.
 */
#include "framework/scenes/strategic/ScenarioAreaTable.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes the lowest byte first. The cast to unsigned lets a negative count be split into bytes as
// its two's complement pattern.
void PutInt32(std::string& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char((uint32_t(value) >> shift) & 0xFF));
}

// A rectangle file of `count` records; rectangle i is (i, 10 i, 100 + i, 50 + i).
std::string Rects(int32_t count, int32_t records)
{
    std::string bytes;
    PutInt32(bytes, 7);
    // The count is written as given while the loop below follows `records`, so a test can promise
    // more or fewer areas than the file holds.
    PutInt32(bytes, count);
    // Two rectangles per area, first all the normal ones, then all the selected ones. With 11
    // areas the file has 8 + 22 * 16 = 360 bytes.
    for (int32_t i = 0; i < 2 * records; ++i) {
        PutInt32(bytes, i);
        PutInt32(bytes, 10 * i);
        PutInt32(bytes, 100 + i);
        PutInt32(bytes, 50 + i);
    }
    return bytes;
}

// A mask of w x h pixels whose cell (row, column) holds row * 100 + column.
std::string Mask(int32_t w, int32_t h, int32_t cellsWritten = -1)
{
    std::string bytes;
    PutInt32(bytes, w);
    PutInt32(bytes, h);
    // Rounded up, so a partial block at the edge gets a cell: 20 pixels need three columns and 12
    // need two rows.
    const int32_t columns = (w + 7) / 8;
    const int32_t rows = (h + 7) / 8;
    // A given number of cells replaces the full one. For the mask with sides of 1 << 20 this also
    // avoids the product, which would overflow 32 bits.
    const int32_t cells = cellsWritten >= 0 ? cellsWritten : columns * rows;
    for (int32_t i = 0; i < cells; ++i) {
        // With three columns, cell 5 is row 1, column 2 and holds 102. At width 0 there are no
        // cells, so the loop never divides by zero columns.
        const int16_t value = int16_t(i / columns * 100 + i % columns);
        bytes.push_back(char(value & 0xFF));
        bytes.push_back(char(uint16_t(value) >> 8));
    }
    return bytes;
}

class ScenarioAreaTableTest : public ::testing::Test {
protected:
    TempDirectory folder;
    LogCapture log;
};

TEST_F(ScenarioAreaTableTest, TheMaskAnswersByBlockUpToTheLastPartialOne)
{
    // 20 x 12 pixels: three columns (the last one half a block) and two rows.
    const CScenarioAreaTable table(folder.Write("a.bin", Rects(11, 11)), folder.Write("a.mask", Mask(20, 12)));
    struct Case {
        float x = 0, y = 0;
        int area = 0;
    };
    // (23.9, 15.9) is outside the 20 x 12 pixels but inside the last partial block, so it still
    // answers 102. -0.5 would become 0 if simply cut to a whole number, and NAN and 1e12 do not
    // fit an int at all; each must answer -1.
    const Case cases[] = {
        {0, 0, 0},       {7.9f, 7.9f, 0},   {8, 0, 1},   {19, 11, 102}, {23.9f, 15.9f, 102},
        {24, 0, -1},     {0, 16, -1},       {-0.5f, 3, -1}, {3, -0.01f, -1}, {NAN, 3, -1},
        {1e12f, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetAreaAt(c.x, c.y), c.area) << c.x << ", " << c.y;
}

TEST_F(ScenarioAreaTableTest, ASelectedAreaReadsItsOwnRectangleElevenFurtherOn)
{
    const CScenarioAreaTable table(folder.Write("a.bin", Rects(11, 11)), folder.Write("a.mask", Mask(8, 8)));
    // Record 3 is the normal rectangle of area 3 and record 3 + 11 = 14 its selected one: (14,
    // 140, 114, 64).
    const CScenarioAreaTable::Rect* normal = table.GetRect(3, false);
    const CScenarioAreaTable::Rect* selected = table.GetRect(3, true);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(normal->x, 3);
    EXPECT_EQ(selected->x, 14);
    EXPECT_EQ(selected->y, 140);
    EXPECT_EQ(selected->width, 114);
    EXPECT_EQ(selected->height, 64);
    // Records 11 and 10 do exist in the file, and adding 11 to -1 would reach the latter. The area
    // number itself must be checked, not just the record's place.
    EXPECT_EQ(table.GetRect(11, false), nullptr);
    EXPECT_EQ(table.GetRect(-1, true), nullptr);
}

TEST_F(ScenarioAreaTableTest, ADamagedRectangleFileIsRefusedWithItsName)
{
    struct Case {
        const char* what = nullptr;
        std::string bytes;
    };
    // A whole file for 11 areas has 360 bytes; the cut one has 359 and the last one 361. With a
    // count of 1 << 30 the size wanted is 2 to the power of 35 bytes, too large for 32-bit
    // arithmetic.
    const Case cases[] = {
        {"empty", ""},
        {"header cut", Rects(11, 11).substr(0, 6)},
        {"too few areas", Rects(10, 10)},
        {"negative count", Rects(-1, 11)},
        {"count beyond the file", Rects(1 << 30, 11)},
        {"records cut short", Rects(11, 11).substr(0, 8 + 32 * 11 - 1)},
        {"bytes after the records", Rects(11, 11) + "x"},
    };
    for (const Case& c : cases) {
        // A new capture for each case: the path is the same every time, so an earlier report would
        // otherwise satisfy a case that logged nothing.
        LogCapture capture;
        const std::string path = folder.Write(std::string("damaged.bin"), c.bytes);
        const CScenarioAreaTable table(path, folder.Write("ok.mask", Mask(8, 8)));
        EXPECT_FALSE(table.HasRects()) << c.what;
        EXPECT_EQ(table.GetRect(0, false), nullptr) << c.what;
        EXPECT_TRUE(capture.Reported(path)) << c.what;
        EXPECT_TRUE(table.HasMask()) << c.what << ": the good mask still loads";
    }
}

TEST_F(ScenarioAreaTableTest, ADamagedMaskIsRefusedWithItsNameAndAnswersNoArea)
{
    struct Case {
        const char* what = nullptr;
        std::string bytes;
    };
    // A 20 x 12 mask needs exactly six cells, so both five and seven are refused. The huge sides
    // come with four cells only.
    const Case cases[] = {
        {"empty", ""},
        {"zero width", Mask(0, 8)},
        {"negative height", Mask(8, -8, 1)},
        {"sides beyond any map", Mask(1 << 20, 1 << 20, 4)},
        {"cells cut short", Mask(20, 12, 5)},
        {"cells left over", Mask(20, 12, 7)},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        const std::string path = folder.Write("damaged.mask", c.bytes);
        const CScenarioAreaTable table(folder.Write("ok.bin", Rects(11, 11)), path);
        EXPECT_FALSE(table.HasMask()) << c.what;
        // (1, 1) lies in the first block, where a mask that had loaded would answer 0.
        EXPECT_EQ(table.GetAreaAt(1, 1), -1) << c.what;
        EXPECT_TRUE(capture.Reported(path)) << c.what;
        EXPECT_TRUE(table.HasRects()) << c.what;
    }
}

TEST_F(ScenarioAreaTableTest, MissingFilesLeaveAnEmptyTable)
{
    // The folder exists but neither file does; the table must still be built, and each missing
    // file gets its own report.
    const CScenarioAreaTable table(folder.Path() + "/none.bin", folder.Path() + "/none.mask");
    EXPECT_FALSE(table.HasRects());
    EXPECT_FALSE(table.HasMask());
    EXPECT_EQ(table.GetAreaAt(10, 10), -1);
    EXPECT_TRUE(log.Reported("none.bin"));
    EXPECT_TRUE(log.Reported("none.mask"));
}

TEST_F(ScenarioAreaTableTest, TheBundledTableCoversTheHalfScaleWorldMap)
{
    const std::string bundle = HEXMARCH_BUNDLE_DIR;
    const CScenarioAreaTable table(bundle + "/smaparea.bin", bundle + "/smaparea.mask");
    ASSERT_TRUE(table.HasRects());
    ASSERT_TRUE(table.HasMask());
    // The size of the world the map's camera is set up with, so a map point can be looked up
    // without scaling.
    EXPECT_EQ(table.GetMaskWidth(), 2548);
    EXPECT_EQ(table.GetMaskHeight(), 1000);
    // Each drawn area holds the point under its own icon, and the open sea holds none.
    for (int area = 0; area < 3; ++area) {
        const CScenarioAreaTable::Rect* rect = table.GetRect(area, false);
        ASSERT_NE(rect, nullptr);
        // Halving a whole number cuts it, which moves the point by less than a pixel.
        EXPECT_EQ(table.GetAreaAt(float(rect->x + rect->width / 2), float(rect->y + rect->height / 2)), area);
        const CScenarioAreaTable::Rect* selected = table.GetRect(area, true);
        EXPECT_LT(selected->x, rect->x) << "the selected picture has room for its glow";
    }
    EXPECT_EQ(table.GetAreaAt(20, 20), -1);
}

} // namespace
