/*
 * Checks hit tests on shape masks and the loading and sharing of sets of them. A set is a pair of
 * files: the .shp holds the mask bytes back to back, and the .xml lists names and sizes that tell
 * where each mask ends. The file tests write such pairs into a temporary folder, which the file
 * utilities serve from SetUp to TearDown. Sets are reference counted and released by hand, either
 * directly or through the manager that shares them by name.
 */
#include "core/graphics/rkShapeRes.h"
#include "core/graphics/rkShapeResManager.h"

#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

// One byte stands for a block of 4 x 4 points, row after row, and any value other than 0 is a hit,
// as the 7 in the last block shows.
TEST(rkShapeMask, HitTestsQuarterResolutionBytes)
{
    // 10 x 10 blocks; only byte 2 x 10 + 1 (column 1, row 2) and the last byte are set.
    std::vector<uint8_t> bits(100, 0);
    bits[21] = 1;
    bits[99] = 7;
    const rkShapeMask mask(10, 10, bits.data());
    struct Case {
        float x = 0, y = 0;
        bool hit = false;
    };
    // The two points at 40 would read bytes 9 x 10 + 10 = 100 and 10 x 10 + 9 = 109 of a mask of
    // 100 bytes, so column and row have to be checked before the byte is read.
    const Case cases[] = {
        {7, 9, true},      // column 7 / 4 = 1, row 9 / 4 = 2
        {4, 8, true},      // the block's top-left corner
        {7.9f, 11.9f, true},
        {8, 9, false},     // next column
        {7, 12, false},    // next row
        {39, 39, true},    // the last block
        {40, 39, false},   // one column past the mask
        {39, 40, false},   // one row past the mask
        {-1, 9, false},
        {7, -0.5f, false},
        {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

class ShapeResTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_bundle.Path(), m_bundle.Path()}));
    }
    void TearDown() override { rkFileUtils::SetInstance(nullptr); }

    // The masks may contain zero bytes, so a caller that builds them from a literal has to give
    // the length.
    void WriteSet(const std::string& name, const std::string& masks, const std::string& images)
    {
        m_bundle.Write(name + ".shp", masks);
        m_bundle.Write(name + ".xml", "<Images>" + images + "</Images>");
    }

    TempDirectory m_bundle;
};

TEST_F(ShapeResTest, ReadsMasksInListOrder)
{
    // "a" is 2 x 2, "b" 3 x 1, back to back.
    WriteSet("ui", std::string("\1\0\0\1", 4) + std::string("\0\0\1", 3),
             "<Image name='a' w='2' h='2'/><Image name='b' w='3' h='1'/>");
    auto* shapes = new rkShapeRes();
    ASSERT_TRUE(shapes->Load("ui"));
    ASSERT_EQ(shapes->GetMaskCount(), 2);
    const rkShapeMask* a = shapes->GetMask("a");
    const rkShapeMask* b = shapes->GetMask("b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->HitTest(0, 0));
    EXPECT_FALSE(a->HitTest(4, 0));
    EXPECT_TRUE(a->HitTest(4, 4));
    EXPECT_FALSE(b->HitTest(0, 0));
    // Column 8 / 4 = 2 of b is byte 4 + 2 = 6 of the file: b starts right after the 4 bytes of a.
    EXPECT_TRUE(b->HitTest(8, 0));
    EXPECT_EQ(shapes->GetMask("c"), nullptr);
    shapes->Release();
}

TEST_F(ShapeResTest, StopsAtTheLastWholeMaskOrARepeatedName)
{
    struct Case {
        const char* name = nullptr;
        std::string images;
        int masks = 0;
    };
    const Case cases[] = {
        {"a list longer than the data", "<Image name='a' w='2' h='2'/><Image name='b' w='2' h='2'/>", 1},
        {"a repeated name", "<Image name='a' w='1' h='1'/><Image name='a' w='1' h='1'/><Image name='c'/>", 1},
        {"a negative size", "<Image name='a' w='-2' h='2'/>", 0},
        {"a size whose product overflows", "<Image name='a' w='100000' h='100000'/>", 0},
        {"sizes default to one", "<Image name='a'/><Image name='b'/><Image name='c'/>", 3},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Each case gets 5 bytes. A 2 x 2 mask takes 4 of them, so a second one does not fit into
        // the byte left. Stopping is no failure: Load returns true and the masks read so far stay
        // usable, while entries after the stop are dropped.
        WriteSet("set", std::string(5, '\1'), c.images);
        auto* shapes = new rkShapeRes();
        EXPECT_TRUE(shapes->Load("set")) << c.name;
        EXPECT_EQ(shapes->GetMaskCount(), c.masks) << c.name;
        shapes->Release();
    }
}

TEST_F(ShapeResTest, FailsWhenAFileIsMissing)
{
    // The mask file exists but its list does not, and one without the other is not enough.
    m_bundle.Write("only.shp", "x");
    LogCapture log;
    auto* shapes = new rkShapeRes();
    EXPECT_FALSE(shapes->Load("only"));
    EXPECT_TRUE(log.Reported("only"));
    // A failed Load does not free the object; the caller still holds its reference.
    shapes->Release();
    EXPECT_EQ(rkShapeResManager::GetInstance().GetShapeRes("none"), nullptr);
}

TEST_F(ShapeResTest, ManagerSharesASetUntilItsLastRelease)
{
    // An image without w and h counts as 1 x 1, so one byte of data is enough for it.
    WriteSet("uishape", std::string(1, '\1'), "<Image name='dot'/>");
    rkShapeResManager& manager = rkShapeResManager::GetInstance();
    rkShapeRes* first = manager.GetShapeRes("uishape");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.GetShapeRes("uishape"), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    manager.ReleaseShapeRes(first);
    manager.ReleaseShapeRes(first);

    // The set is freed and loaded anew: a change to its files shows.
    WriteSet("uishape", std::string(2, '\1'), "<Image name='dot'/><Image name='dash'/>");
    rkShapeRes* again = manager.GetShapeRes("uishape");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetMaskCount(), 2);
    EXPECT_EQ(again->GetRefCount(), 1);
    manager.ReleaseShapeRes(again);
}

} // namespace
