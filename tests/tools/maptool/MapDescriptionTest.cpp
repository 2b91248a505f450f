/*
 * Tests the text form of a hex map. One valid description is parsed and compared with the cells,
 * edge masks and city links built from it, then a table of broken ones must be refused with a
 * logged reason. Cells are stored row by row, so in the 4 x 3 sample the cell at column 2, row 1
 * is 1 * 4 + 2 = 6. The text gives positions column first.
 */
#include "tools/maptool/MapDescription.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The last grid row has no spaces between its symbols, so both ways of writing a row are covered.
// River, crossing, closed and city lines follow 'end' because they refer to cells of the finished
// grid.
const char* const kSample = "# a small sample\n"
                            "size 4 3\n"
                            "terrain . base=0\n"
                            "terrain ~ base=1\n"
                            "terrain f base=0 overlay=12:2 decoration=50:0\n"
                            "terrain ^ base=4:1\n"
                            "grid\n"
                            "~ ~ . .   # comments may follow a row\n"
                            "~ . f ^\n"
                            "~~..\n"
                            "end\n"
                            "river 1 1 1\n"
                            "crossing 3 2 0 5\n"
                            "closed 0 0 2 3\n"
                            "city 2 1 1\n";

TEST(MapDescription, BuildsCellsEdgesAndCityLinks)
{
    const std::optional<CMapFile> map = CMapDescription::Parse(kSample, "sample.txt");
    // A refused text ends the test here, because the lines below dereference the optional and
    // index its cells.
    ASSERT_TRUE(map);
    ASSERT_EQ(map->columns, 4);
    ASSERT_EQ(map->rows, 3);
    EXPECT_EQ(map->cells[0].baseTerrain, 1);
    EXPECT_EQ(map->cells[0].baseVariant, 255) << "variants default to none";
    const MapCellRecord& forest = map->cells[6];
    EXPECT_EQ(forest.overlayTerrain, 12);
    EXPECT_EQ(forest.overlayVariant, 2);
    EXPECT_EQ(forest.decorationTerrain, 50);
    EXPECT_EQ(forest.decorationVariant, 0);
    EXPECT_EQ(map->cells[7].baseTerrain, 4);
    EXPECT_EQ(map->cells[7].baseVariant, 1);
    EXPECT_EQ(map->cells[7].overlayTerrain, 63) << "an unnamed layer stays empty";

    // The river along side 1 of (1, 1) marks both banks: (1, 1) side 1 and (2, 1) side 4.
    EXPECT_EQ(map->cells[5].landEdgeMask, 1 << 1);
    EXPECT_EQ(map->cells[6].landEdgeMask, 1 << 4);
    // A crossing marks its own cell only.
    EXPECT_EQ(map->cells[11].landEdgeMask, (1 << 0) | (1 << 5));
    // Cell 7 borders the crossing's cell 11, so a crossing that marked both banks like a river
    // could show up here.
    EXPECT_EQ(map->cells[7].landEdgeMask, 0);
    // Closed sides go to the sea mask: sides 2 and 3 of cell 0 give 4 + 8 = 12.
    EXPECT_EQ(map->cells[0].seaEdgeMask, (1 << 2) | (1 << 3));

    // City (2, 1) (id 6) and its six neighbours 1, 2, 3, 5, 7 and 10 link to it; the rest to none.
    const std::vector<int16_t> links = {-1, 6, 6, 6, -1, 6, 6, 6, -1, -1, 6, -1};
    EXPECT_EQ(map->cityLinks, links);
}

TEST(MapDescription, RefusesBrokenDescriptionsWithTheLine)
{
    struct Broken {
        std::string text;
        const char* reported = nullptr;
    };
    const std::string legend = "size 2 2\nterrain . base=0\n";
    const Broken cases[] = {
        {"", "no size line"},
        {"terrain . base=0\n", ":1: 'terrain' before the size line"},
        {"size 0 3\n", "size needs"},
        {"size 2000 2\n", "size needs"},
        {"size 2 2 2\n", "size needs"},
        {legend, "no grid"},
        {"size 2 2\nterrain . overlay=3:1\n", "has no base="},
        {"size 2 2\nterrain .. base=0\n", "one-character symbol"},
        {"size 2 2\nterrain . base=256\n", "is not base="},
        {"size 2 2\nterrain . base=1:x\n", "is not base="},
        {"size 2 2\nterrain . base=1 colour=3\n", "is not base="},
        {legend + "terrain . base=1\n", "defined twice"},
        {legend + "grid\n. .\n. x\nend\n", ":5: symbol 'x' has no terrain line"},
        {legend + "grid\n. .\n. . .\nend\n", "longer than the size"},
        {legend + "grid\n. .\n.\nend\n", "has 1 cells"},
        {legend + "grid\n. .\n", "ends after 1 rows"},
        {legend + "grid\n. .\n. .\n. .\nend\n", "no 'end'"},
        {legend + "river 0 0 1\n", "before the grid"},
        {legend + "grid\n..\n..\nend\nriver 0 0 6\n", "sides are 0..5"},
        {legend + "grid\n..\n..\nend\nriver 0 0\n", "needs a cell and sides"},
        {legend + "grid\n..\n..\nend\nclosed 2 0 1\n", "inside the grid"},
        {legend + "grid\n..\n..\nend\ncity 0 0 -1\n", "radius of 0 or more"},
        {legend + "grid\n..\n..\nend\nforest 0 0\n", "unknown line 'forest'"},
    };
    for (const Broken& c : cases) {
        // A new capture for each case keeps an earlier report from satisfying a later one.
        LogCapture log;
        EXPECT_FALSE(CMapDescription::Parse(c.text, "broken.txt")) << c.text;
        EXPECT_TRUE(log.Reported(c.reported))
            << c.text << "\nlogged: " << (log.Lines().empty() ? "nothing" : log.Lines().back());
        EXPECT_TRUE(log.Reported("broken.txt:")) << c.text;
    }
}

} // namespace
