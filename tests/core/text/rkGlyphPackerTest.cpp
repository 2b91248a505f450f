/*
 * Checks where rkGlyphPacker puts glyph cells on fixed-size pages. Place fills a row from left to
 * right, starts the next row under the tallest cell of the last, and moves to a new page when the
 * rest of the current one is too low. The packer keeps its cursor between calls, so each expected
 * position depends on all the placements before it.
 */
#include "core/text/rkGlyphPacker.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kPage = rkGlyphPacker::kPageSize;

// The size asked for, then the corner, page index and new-page flag expected once that cell is
// placed.
struct Step {
    int width = 0, height = 0;
    int x = 0, y = 0, page = 0;
    bool newPage = false;
};

void PlaceAll(rkGlyphPacker& packer, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // Place may itself move to a new page, so GetPage is read only after it.
        const auto placed = packer.Place(step.width, step.height);
        EXPECT_EQ(placed.x, step.x) << "step " << i;
        EXPECT_EQ(placed.y, step.y) << "step " << i;
        EXPECT_EQ(packer.GetPage(), step.page) << "step " << i;
        EXPECT_EQ(placed.newPage, step.newPage) << "step " << i;
    }
}

TEST(rkGlyphPacker, PlacesCellsInRowsAndPages)
{
    struct Case {
        const char* name = nullptr;
        int lineHeight = 0;
        std::vector<Step> steps;
    };
    // Columns have a gap of one pixel, rows have none. In the first case the second cell starts at
    // 10 + 1 = 11 and the third at 11 + 12 + 1 = 24. In the page case each row is 102 high, so the
    // fifth ends at 408 + 102 = 510, too low for another line of 100.
    const Case cases[] = {
        {"cells go right with a one-pixel gap", 20, {{10, 22, 0, 0, 0, false}, {12, 22, 11, 0, 0, false}, {5, 8, 24, 0, 0, false}}},
        {"a cell that does not fit starts a row under the tallest one",
         20,
         {{500, 22, 0, 0, 0, false}, {10, 30, 501, 0, 0, false}, {12, 22, 0, 30, 0, false}}},
        {"a row that cannot hold a line starts a page",
         100,
         {{300, 102, 0, 0, 0, false},
          {300, 102, 0, 102, 0, false},
          {300, 102, 0, 204, 0, false},
          {300, 102, 0, 306, 0, false},
          {300, 102, 0, 408, 0, false},
          {300, 102, 0, 0, 1, true}}},
        // The fault this guards: the page test used the line height, so a glyph taller than the line
        // on a low row was written past the bottom of the page.
        {"a glyph taller than the line that would cross the bottom starts a page",
         20,
         {{512, 400, 0, 0, 0, false}, {10, 22, 0, 400, 0, false}, {10, 150, 0, 0, 1, true}}},
        {"a glyph wider than the page is cut to it", 20, {{10, 22, 0, 0, 0, false}, {600, 30, 0, 22, 0, false}}},
        {"a glyph taller than the page is cut to it, and the next row goes to a new page",
         20,
         {{10, 22, 0, 0, 0, false}, {30, 700, 11, 0, 0, false}, {10, 22, 42, 0, 0, false}, {500, 22, 0, 0, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rkGlyphPacker packer(c.lineHeight);
        PlaceAll(packer, c.steps);
    }
}

TEST(rkGlyphPacker, CutsOversizedCellsToThePage)
{
    rkGlyphPacker packer(20);
    const auto wide = packer.Place(600, 700);
    // The returned size is the cut one, so a caller copying pixels has to go by it and not by the
    // size it asked for.
    EXPECT_EQ(wide.width, kPage);
    EXPECT_EQ(wide.height, kPage);
}

TEST(rkGlyphPacker, NeverPlacesACellOutsideItsPage)
{
    // Sizes from a fixed linear congruential sequence: small and huge glyphs, tall and wide ones.
    uint32_t seed = 12345;
    // Returns 0 to range - 1. It uses the upper bits because the low bits of such a sequence
    // repeat quickly, and the fixed seed makes a failing cell come up again on the next run.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int lineHeight : {8, 40, 200, 600}) {
        rkGlyphPacker packer(lineHeight);
        for (int i = 0; i < 3000; ++i) {
            // About one cell in fifty may measure up to 900 either way, beyond the page; the
            // others can still be up to 40 taller than the line.
            const bool huge = next(50) == 0;
            const int width = huge ? next(900) + 1 : next(60) + 1;
            const int height = huge ? next(900) + 1 : next(lineHeight + 40) + 1;
            const auto cell = packer.Place(width, height);
            ASSERT_GE(cell.x, 0);
            ASSERT_GE(cell.y, 0);
            ASSERT_LE(cell.x + cell.width, kPage) << "line height " << lineHeight << ", cell " << i;
            ASSERT_LE(cell.y + cell.height, kPage) << "line height " << lineHeight << ", cell " << i;
        }
    }
}

TEST(rkGlyphPacker, TracksTheBandToUpload)
{
    rkGlyphPacker packer(20);
    packer.Place(500, 22);
    // 500 + 1 + 100 does not fit beside the first cell, so the dirty band ends at 22 + 30 = 52.
    packer.Place(100, 30); // second row at y 22
    EXPECT_EQ(packer.GetDirtyTop(), 0);
    EXPECT_EQ(packer.GetDirtyBottom(), 52);
    packer.MarkUploaded();
    // The open row may still gain cells, so it stays in the next band.
    EXPECT_EQ(packer.GetDirtyTop(), 22);
    // This cell joins the open row at y 22 and makes it taller: 22 + 40 = 62.
    packer.Place(10, 40);
    EXPECT_EQ(packer.GetDirtyBottom(), 62);
}

TEST(rkGlyphPacker, BlanksMoveTheCursorOnePixel)
{
    rkGlyphPacker packer(20);
    packer.Place(10, 22);
    packer.SkipBlank();
    // The first cell and its gap end at 11, and the blank adds one more.
    EXPECT_EQ(packer.Place(10, 22).x, 12);
}

} // namespace
