/*
 * Pins the map file format byte by byte and checks that damaged files are refused with a telling
 * message. A small sample map is the starting point for most tests: it is serialized, compared
 * with fixed offsets, parsed back, saved to disk, or spoiled in one way at a time. Parse works on
 * bytes in memory, while Load first checks the file on disk. Both return an empty optional on
 * failure and report the reason in the log.
 */
#include "framework/battle/map/MapFile.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// The values are chosen to show up layout mistakes: -7 needs a signed byte, 300 needs both bytes
// of a link, and the marked cells lie at different indexes. Link 300 is also far beyond the six
// cells, yet it is read back unchanged, so range checks on links are left to the map that uses
// them.
CMapFile SampleMap()
{
    CMapFile map = CMapFile::MakeEmpty(3, 2);
    map.cells[0].baseTerrain = 1;
    map.cells[1].overlayTerrain = 12;
    map.cells[1].overlayVariant = 2;
    map.cells[1].overlayOffsetX = -7;
    map.cells[4].landEdgeMask = 0x21;
    map.cells[5].seaEdgeMask = 0x06;
    map.cityLinks = {-1, 4, 4, 4, -1, 300};
    return map;
}

// Writes the value low byte first, whatever the byte order of the machine. The cast to unsigned
// comes before the shift so that negative values work: -2 becomes FE FF FF FF. The four bytes must
// already exist in the vector.
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

TEST(MapFile, WritesTheDocumentedLayoutAndReadsItBack)
{
    const CMapFile map = SampleMap();
    const std::vector<uint8_t> bytes = map.Serialize();
    // The header takes 16 bytes, each of the six cells 16 and each city link 2, which makes 16 +
    // 96 + 12 = 124.
    ASSERT_EQ(bytes.size(), 16u + 6 * 16 + 6 * 2);
    EXPECT_EQ(std::memcmp(bytes.data(), "QORV", 4), 0);
    // Version, columns and rows are 32-bit numbers at offsets 4, 8 and 12. Their values here are
    // small, so looking at the low byte is enough.
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes[16 + 16 * 1 + 4], 12) << "overlay terrain of cell 1 is its byte 4";
    EXPECT_EQ(bytes[16 + 16 * 1 + 6], uint8_t(-7));
    EXPECT_EQ(bytes[16 + 16 * 4 + 14], 0x21) << "land edge mask is byte 14";
    EXPECT_EQ(bytes[16 + 16 * 5 + 15], 0x06) << "sea edge mask is byte 15";
    EXPECT_EQ(bytes[16 + 96 + 0], 0xFF) << "city link -1, little-endian int16";
    EXPECT_EQ(bytes[16 + 96 + 10], 300 & 0xFF);
    EXPECT_EQ(bytes[16 + 96 + 11], 300 >> 8);

    const std::optional<CMapFile> read = CMapFile::Parse(bytes.data(), bytes.size(), "sample");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->columns, 3);
    EXPECT_EQ(read->rows, 2);
    EXPECT_EQ(read->cells, map.cells);
    EXPECT_EQ(read->cityLinks, map.cityLinks);
}

TEST(MapFile, SavesAtomicallyAndLoadsFromDisk)
{
    TempDirectory folder;
    const std::string path = folder.File("sample.map");
    ASSERT_TRUE(SampleMap().Save(path));
    const std::optional<CMapFile> read = CMapFile::Load(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cells, SampleMap().cells);
}

struct DamagedFile {
    const char* what = nullptr;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    void (*damage)(std::vector<uint8_t>& bytes) = nullptr;
    const char* reported = nullptr;
};

TEST(MapFile, RefusesDamagedFiles)
{
    // Sizes are checked before the length. 200 by 200 passes the limit per side but makes 40000
    // cells. 0x10000 squared is 2 to the power 32, which wraps to 0 in 32 bits and would look
    // small if only the product were tested. A third row would need 16 + 9 * 18 = 178 bytes where
    // the sample has 124.
    const DamagedFile cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "shorter than its 16-byte header"},
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(15); }, "shorter than its 16-byte header"},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "wrong magic"},
        {"version 3", [](std::vector<uint8_t>& b) { PutInt32(b, 4, 3); }, "version 3"},
        {"no columns", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 0); }, "outside"},
        {"negative rows", [](std::vector<uint8_t>& b) { PutInt32(b, 12, -2); }, "outside"},
        {"too wide", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 1025); }, "outside"},
        {"too many cells", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 200), PutInt32(b, 12, 200); }, "outside"},
        {"a size whose product overflows",
         [](std::vector<uint8_t>& b) { PutInt32(b, 8, 0x10000), PutInt32(b, 12, 0x10000); }, "outside"},
        {"header claims more rows than the file holds", [](std::vector<uint8_t>& b) { PutInt32(b, 12, 3); },
         "truncated"},
        {"last city link cut off", [](std::vector<uint8_t>& b) { b.pop_back(); }, "truncated"},
        {"cell records cut off", [](std::vector<uint8_t>& b) { b.resize(16 + 40); }, "truncated"},
        {"trailing bytes", [](std::vector<uint8_t>& b) { b.push_back(0); }, "trailing data"},
    };
    for (const DamagedFile& c : cases) {
        // Fresh bytes for each case keep one kind of damage from hiding another.
        std::vector<uint8_t> bytes = SampleMap().Serialize();
        c.damage(bytes);
        LogCapture log;
        EXPECT_FALSE(CMapFile::Parse(bytes.data(), bytes.size(), "damaged.map")) << c.what;
        EXPECT_TRUE(log.Reported(c.reported)) << c.what;
        EXPECT_TRUE(log.Reported("damaged.map")) << c.what << ": the error names the file";
    }
}

TEST(MapFile, LoadRefusesMissingAndOversizedFilesBeforeReadingThem)
{
    TempDirectory folder;
    LogCapture log;
    EXPECT_FALSE(CMapFile::Load(folder.File("missing.map")));
    EXPECT_TRUE(log.Reported("cannot be opened"));

    // Larger than the largest grid could need: refused from its length alone.
    const std::string big = folder.File("big.map");
    // The unnamed stream is destroyed at the end of this statement, so the file is written out and
    // closed before Load opens it. At 18 bytes a cell, fewer than 32768 cells need less than
    // 590000 bytes, well below 700000.
    std::ofstream(big, std::ios::binary) << std::string(700000, 'Q');
    EXPECT_FALSE(CMapFile::Load(big));
    EXPECT_TRUE(log.Reported("outside what a map file can hold"));

    EXPECT_FALSE(CMapFile::Load(folder.Write("short.map", "QORV")));
    EXPECT_TRUE(log.Reported("header"));
}

TEST(MapFile, SizeLimits)
{
    EXPECT_TRUE(CMapFile::IsValidSize(1, 1));
    EXPECT_TRUE(CMapFile::IsValidSize(120, 64));
    // 1024 by 31 makes 31744 cells and is accepted; one more row makes 32768, one above the
    // largest int16.
    EXPECT_TRUE(CMapFile::IsValidSize(1024, 31));
    EXPECT_FALSE(CMapFile::IsValidSize(1024, 32)) << "ids must fit the int16 city links";
    EXPECT_FALSE(CMapFile::IsValidSize(0, 5));
    EXPECT_FALSE(CMapFile::IsValidSize(5, -1));
}

} // namespace
