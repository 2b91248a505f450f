/*
 * Writes the sample library to bytes, parses them and checks the linked tables, the colours and
 * the instance counts. The refusal tests work at two levels: some change bytes of a finished file
 * to break its layout, others change the source before it is written, so that the layout is sound
 * and the tree itself is at fault. A refused file has to give its reason in the log, and the
 * damage tests also require that no items are left behind.
 */
#include "element/rkElementData.h"

#include "tests/element/LibraryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tools/elementtool/ElementLibraryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

bool Parses(const std::vector<uint8_t>& bytes, rkElementData& data)
{
    return data.Parse(bytes.data(), bytes.size(), "test");
}

TEST(rkElementData, ReadsBothVersionsWithTheTreeLinkedInItemOrder)
{
    // Both versions must give the same tables, so one set of expectations serves for the two.
    for (uint32_t version : {3u, 4u}) {
        SCOPED_TRACE(version);
        rkElementData data;
        ASSERT_TRUE(Parses(WriteElementLibrary(SampleLibrary(), version), data));
        EXPECT_EQ(data.GetVersion(), version);
        EXPECT_FLOAT_EQ(data.GetFramesPerSecond(), 16);
        ASSERT_EQ(data.GetItems().size(), 4u);
        EXPECT_STREQ(data.GetName(data.GetItems()[0]), "walk");
        EXPECT_STREQ(data.GetName(data.GetItems()[3]), "parade");
        EXPECT_EQ(data.GetItems()[1].isImage, 1u);
        // walk: layers 0-1, key frames 0-2, children 0-2; parade: layer 2, key frame 3, children 3-4.
        EXPECT_EQ(data.GetItems()[0].firstLayer, 0u);
        // Each first index is the sum of the counts before it: walk has two layers, so parade's
        // single layer is number 2.
        EXPECT_EQ(data.GetItems()[3].firstLayer, 2u);
        EXPECT_EQ(data.GetLayers()[1].firstKeyFrame, 2u);
        EXPECT_EQ(data.GetLayers()[2].firstKeyFrame, 3u);
        EXPECT_EQ(data.GetKeyFrames()[1].firstChild, 1u);
        EXPECT_EQ(data.GetKeyFrames()[3].firstChild, 3u);
        EXPECT_EQ(data.GetKeyFrames()[1].startFrame, 4u);
        // Entry 4 is the second walk in parade, the one placed at x 100 and started at frame 2.
        EXPECT_EQ(data.GetElementIndices()[4].itemIndex, 0u);
        EXPECT_EQ(data.GetPlacements()[4].startFrame, 2);
        EXPECT_FLOAT_EQ(data.GetPlacements()[4].matrix.tx, 100);
        // walk builds itself and 3 images; parade itself and two walks.
        EXPECT_EQ(data.GetInstanceCount(0), 4u);
        EXPECT_EQ(data.GetInstanceCount(1), 1u);
        // Placements are counted, not distinct items: body counts twice in walk because both key
        // frames of its layer place it. Parade is then 1 + 4 + 4 = 9.
        EXPECT_EQ(data.GetInstanceCount(3), 9u);
    }
}

TEST(rkElementData, OverwritesTheFirstFieldsTheFileHolds)
{
    std::vector<uint8_t> bytes = WriteElementLibrary(SampleLibrary(), 4);
    // 77 lies past the end of all three tables, which hold 3 layers, 4 key frames and 5 children.
    // Parsing can succeed only if these fields are worked out again from the counts.
    Poke<uint32_t>(bytes, RecordOffset(bytes, "BMTI", 56, 3, 44), 77);
    Poke<uint32_t>(bytes, RecordOffset(bytes, "BYAL", 8, 2, 4), 77);
    Poke<uint32_t>(bytes, RecordOffset(bytes, "BMRF", 8, 3, 4), 77);
    rkElementData data;
    ASSERT_TRUE(Parses(bytes, data));
    EXPECT_EQ(data.GetItems()[3].firstLayer, 2u);
    EXPECT_EQ(data.GetLayers()[2].firstKeyFrame, 3u);
    EXPECT_EQ(data.GetKeyFrames()[3].firstChild, 3u);
}

TEST(rkElementData, TurnsVersion3AlphaIntoWhiteWithThatAlpha)
{
    struct Case {
        float alpha = 0;
        uint32_t color = 0;
    };
    // 0.5 * 255 is 127.5 and is cut to 127, hence 0x7F and not 0x80.
    const Case cases[] = {
        {0.5f, 0x7FFFFFFFu},
        {1.0f, 0xFFFFFFFFu},
        {0.0f, 0x00FFFFFFu},
        // Out of range and NaN are clamped rather than converted with undefined results.
        {2.5f, 0xFFFFFFFFu},
        {-3.0f, 0x00FFFFFFu},
        {std::numeric_limits<float>::quiet_NaN(), 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        CLibrarySource source = SampleLibrary();
        // The shadow is child 2 of the file, after the two bodies of layer 0. Its packed colour
        // keeps an alpha of 0x80, so a result that follows c.alpha shows that version 3 carries
        // the separate value.
        source.items[0].layers[1].keyFrames[0].children[0].alpha = c.alpha;
        rkElementData data;
        ASSERT_TRUE(Parses(WriteElementLibrary(source, 3), data));
        EXPECT_EQ(data.GetPlacements()[2].color, c.color);
    }
}

TEST(rkElementData, Version4KeepsThePackedColour)
{
    rkElementData data;
    ASSERT_TRUE(Parses(WriteElementLibrary(SampleLibrary(), 4), data));
    // The same placement as in the version 3 test, here with its packed value unchanged to the
    // last bit.
    EXPECT_EQ(data.GetPlacements()[2].color, 0x80FFFFFFu);
}

TEST(rkElementData, FindsChunksInAnyOrderAndSkipsUnknownOnes)
{
    // Put an unknown 24-byte chunk first and move "BRTS" (the last chunk) in front of it.
    std::vector<uint8_t> bytes = WriteElementLibrary(SampleLibrary(), 4);
    const size_t strings = static_cast<size_t>(rkFindBinaryBlock(bytes.data(), bytes.size(), "BRTS") - bytes.data());
    // Taking everything up to the end of the file is right only because the strings are the last
    // chunk.
    std::vector<uint8_t> stringChunk(bytes.begin() + static_cast<long>(strings), bytes.end());
    bytes.resize(strings);
    // Tag, size and record count, each four bytes. The size of 24 covers the whole chunk with its
    // header, so a reader that adds it to the chunk's start lands on the next one.
    std::vector<uint8_t> unknown = {'X', 'T', 'R', 'A', 24, 0, 0, 0, 1, 0, 0, 0};
    unknown.resize(24, 0xEE);
    bytes.insert(bytes.begin() + 20, unknown.begin(), unknown.end());
    // Inserting at the same place pushes the unknown chunk back, so the strings now come first,
    // directly after the 20-byte file header.
    bytes.insert(bytes.begin() + 20, stringChunk.begin(), stringChunk.end());
    // Six chunks from the writer and the unknown one. With the old count the walk would end before
    // the last chunk, which is now a needed table.
    Poke<uint16_t>(bytes, 14, 7);
    rkElementData data;
    ASSERT_TRUE(Parses(bytes, data));
    EXPECT_STREQ(data.GetName(data.GetItems()[2]), "shadow_colour");
}

TEST(rkElementData, FindBinaryBlockReturnsTheFirstChunkWithTheTag)
{
    const std::vector<uint8_t> bytes = WriteElementLibrary(SampleLibrary(), 4);
    const uint8_t* items = rkFindBinaryBlock(bytes.data(), bytes.size(), "BMTI");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items - bytes.data(), 20);
    EXPECT_EQ(rkFindBinaryBlock(bytes.data(), bytes.size(), "NONE"), nullptr);
    // The walk stops at the chunk count.
    std::vector<uint8_t> fewer = bytes;
    // The sixth chunk is still in the bytes but no longer counted, so it must not be found.
    Poke<uint16_t>(fewer, 14, 5);
    EXPECT_EQ(rkFindBinaryBlock(fewer.data(), fewer.size(), "BRTS"), nullptr);
}

// Each case damages a good version-4 file; every one must be refused with a logged reason.
struct Damage {
    const char* what = nullptr;
    // Part of the expected log line. It ties the refusal to the intended check, since a file
    // refused for another reason would fail the test.
    const char* reported = nullptr;
    std::function<void(std::vector<uint8_t>&)> apply;
};

TEST(rkElementData, RefusesDamagedFiles)
{
    // 2^31, the first value that a signed 32-bit frame number cannot hold.
    const uint32_t huge = 0x80000000u;
    // The file header has the magic at 0, the version at 4, the offset of the first chunk at 12,
    // the chunk count at 14 and the frame rate at 16. The item chunk follows at 20, with its size
    // at 24 and its record count at 28. Most table rows miss by the smallest step: parade's layers
    // start at 2, so a count of 2 ends at 4 in a table of 3, and placement 5 and item 4 are one
    // past the last.
    const Damage damages[] = {
        {"short header", "is not an element library", [](auto& b) { b.resize(12); }},
        {"wrong magic", "is not an element library", [](auto& b) { b[0] = 'X'; }},
        {"version 2", "version 2", [](auto& b) { Poke<uint32_t>(b, 4, 2); }},
        {"version 5", "version 5", [](auto& b) { Poke<uint32_t>(b, 4, 5); }},
        {"frame rate 0", "frame rate", [](auto& b) { Poke<float>(b, 16, 0.0f); }},
        {"negative frame rate", "frame rate", [](auto& b) { Poke<float>(b, 16, -16.0f); }},
        {"NaN frame rate", "frame rate", [](auto& b) { Poke<float>(b, 16, std::nanf("")); }},
        {"frame rate in the millions", "frame rate", [](auto& b) { Poke<float>(b, 16, 2.0e6f); }},
        {"infinite frame rate", "frame rate",
         [](auto& b) { Poke<float>(b, 16, std::numeric_limits<float>::infinity()); }},
        {"no string chunk", "\"BRTS\" is missing",
         [](auto& b) { b[rkFindBinaryBlock(b.data(), b.size(), "BRTS") - b.data()] = 'X'; }},
        {"first chunk beyond the file", "\"BMTI\" is missing", [](auto& b) { Poke<uint16_t>(b, 12, 0xFFF0); }},
        {"chunk larger than the file", "\"BMTI\" is missing", [](auto& b) { Poke<uint32_t>(b, 24, 0x7FFFFFFF); }},
        {"chunk of size 0", "\"BMTI\" is missing", [](auto& b) { Poke<uint32_t>(b, 24, 0); }},
        {"more items than the chunk holds", "cannot hold", [](auto& b) { Poke<uint32_t>(b, 28, 5); }},
        {"huge record count", "cannot hold", [](auto& b) { Poke<uint32_t>(b, 28, 0xFFFFFFFF); }},
        {"name outside the string pool", "outside the string pool",
         [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BMTI", 56, 2, 4), 4000); }},
        {"last name without its end", "outside the string pool", [](auto& b) { b.back() = 'x'; }},
        {"item length beyond 31 bits", "frames long",
         [=](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BMTI", 56, 0, 28), huge); }},
        {"start frame beyond 31 bits", "starts at frame",
         [=](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BELE", 44, 0, 28), huge); }},
        {"layers beyond the table", "beyond the layer table",
         [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BMTI", 56, 3, 32), 2); }},
        {"key frames beyond the table", "beyond the key-frame table",
         [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BYAL", 8, 2, 0), 2); }},
        {"children beyond the table", "beyond the element-index table",
         [](auto& b) { Poke<uint16_t>(b, RecordOffset(b, "BMRF", 8, 3, 2), 3); }},
        {"item key-frame total off", "counts", [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BMTI", 56, 0, 36), 4); }},
        {"item child total off", "counts", [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BMTI", 56, 0, 40), 9); }},
        {"placement index outside", "outside their tables",
         [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BXDI", 8, 1, 0), 5); }},
        {"item index outside", "outside their tables",
         [](auto& b) { Poke<uint32_t>(b, RecordOffset(b, "BXDI", 8, 1, 4), 4); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // A new file for each case, because apply edits the bytes in place and may shorten them.
        std::vector<uint8_t> bytes = WriteElementLibrary(SampleLibrary(), 4);
        damage.apply(bytes);
        // Opened inside the loop so that a message from an earlier case cannot satisfy this one.
        LogCapture log;
        rkElementData data;
        EXPECT_FALSE(Parses(bytes, data));
        // The last line is printed only if there is one, since back() on an empty list is
        // undefined.
        EXPECT_TRUE(log.Reported(damage.reported)) << (log.Lines().empty() ? "" : log.Lines().back());
        EXPECT_TRUE(data.GetItems().empty());
    }
}

TEST(rkElementData, RefusesTreesThatCannotBePlayed)
{
    struct Case {
        const char* what = nullptr;
        const char* reported = nullptr;
        // Applied before writing, so the writer produces matching counts and the parser gets as
        // far as checking the tree.
        std::function<void(CLibrarySource&)> change;
    };
    // In the second row parade already places walk, so adding parade to walk closes a loop of two.
    // The expected text leaves out the name because either item could be the one reported.
    const Case cases[] = {
        {"an item placing itself", "\"parade\" contains itself",
         [](CLibrarySource& s) { s.items[3].layers[0].keyFrames[0].children.push_back(Child(3)); }},
        {"two items placing each other", "contains itself",
         [](CLibrarySource& s) { s.items[0].layers[0].keyFrames[1].children.push_back(Child(3)); }},
        {"a layer without key frames", "layer without key frames",
         [](CLibrarySource& s) { s.items[3].layers.emplace_back(); }},
        // Each level places the one below twice: 21 levels of a few bytes each build 2^21 instances.
        {"a tree doubling at every level", "would build more than 1048576 instances",
         [](CLibrarySource& s) {
             // The first level doubles parade, which builds 9, and each level builds itself and
             // two of the one below: 19, 39, 79 and so on. Level 16 reaches 1310719 and is the
             // first above the limit of 1048576.
             for (int level = 0; level < 21; ++level) {
                 // Read before the new item is added, so it is the index of the previous level and
                 // not of the item itself.
                 const auto below = static_cast<uint32_t>(s.items.size() - 1);
                 s.items.push_back(Timeline("double" + std::to_string(level), 1,
                                            {CLibraryLayer{{{0, {Child(below), Child(below)}}}}}));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLibrarySource source = SampleLibrary();
        c.change(source);
        LogCapture log;
        rkElementData data;
        EXPECT_FALSE(Parses(WriteElementLibrary(source, 4), data));
        EXPECT_TRUE(log.Reported(c.reported));
    }
}

TEST(rkElementData, AnImagePlacingItselfIsNoCycleBecauseImagesBuildNoChildren)
{
    CLibrarySource source = SampleLibrary();
    // The same shape as the self-placing timeline that is refused above, but on an item marked as
    // an image. The search for cycles must stop at images instead of following their layers.
    source.items[1].layers = {CLibraryLayer{{{0, {Child(1)}}}}};
    rkElementData data;
    EXPECT_TRUE(Parses(WriteElementLibrary(source, 4), data));
}

TEST(rkElementData, RefusesEveryCutShortFile)
{
    const std::vector<uint8_t> bytes = WriteElementLibrary(SampleLibrary(), 4);
    LogCapture quiet;
    // Runs from no bytes at all, where data() may be null, to a file short of just its last byte,
    // the end of the last name.
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly that size, so that the sanitizer sees any read past its end.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
        rkElementData data;
        EXPECT_FALSE(data.Parse(cut.data(), cut.size(), "cut")) << size;
    }
}

} // namespace
