/*
 * Tests the masks that decide which parts of a picture react to a hit. Pictures are reduced to one
 * flag per 4 x 4 pixel block, written to a temporary folder as a set, then loaded through the
 * game's own resource class and hit-tested in pixel coordinates.
 */
#include "core/graphics/rkShapeRes.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/TempDirectory.h"
#include "tools/uitool/ShapeSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A picture drawn pixel by pixel: '#' opaque, '+' just under half opaque, '*' just over, '.' clear.
CRenderedPicture Picture(const std::vector<std::string>& rows)
{
    // The width comes from the first row, so there must be at least one row and the others must be
    // equally long.
    CRenderedPicture picture;
    picture.width = static_cast<int>(rows[0].size());
    picture.height = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
        // Alpha is the top byte: 0x80 is 128 and 0x7F is 127, the values on either side of the
        // half-opaque limit.
        for (const char c : row)
            picture.pixels.push_back(c == '#' ? 0xFF00FF00u : c == '*' ? 0x80FFFFFFu : c == '+' ? 0x7FFFFFFFu : 0u);
    }
    return picture;
}

TEST(ShapeSetTest, ABlockCountsWhenAnyOfItsPixelsIsAtLeastHalfOpaque)
{
    // The first block counts through the '*' in its fourth row, and the top right one through '#'
    // and '*'. The bottom blocks hold nothing above '+', so they stay 0.
    const CShapeMask mask = MakeShapeMask(Picture({
        "++++.....",
        "+++.....#",
        "........*",
        "*.......+",
        "....+++++",
    }));
    // 9 x 5 pixels make 3 x 2 blocks; the last column and row are partial blocks.
    ASSERT_EQ(mask.width, 3);
    ASSERT_EQ(mask.height, 2);
    EXPECT_EQ(mask.bits, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));
}

TEST(ShapeSetTest, TheGuiReadsTheWrittenSetAndHitTestsEachPictureByItsShape)
{
    std::string error;
    const auto ring = RenderSvg("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                "<circle cx='20' cy='20' r='20' fill='#000'/></svg>",
                                1.0, error);
    ASSERT_TRUE(ring) << error;
    const CRenderedPicture bar = Picture({"########", "########", "........", "........"});
    TempDirectory folder;
    ASSERT_TRUE(WriteShapeSet(folder.Path(), "shapes", {{"seal.png", MakeShapeMask(*ring)}, {"bar.png", MakeShapeMask(bar)}}));

    // Loading goes through this shared instance, so it must point at the temporary folder before
    // Load is called.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{folder.Path(), folder.Path()}));
    const rkRefPtr<rkShapeRes> shapes = rkRefPtr<rkShapeRes>::Adopt(new rkShapeRes);
    ASSERT_TRUE(shapes->Load("shapes"));
    const rkShapeMask* seal = shapes->GetMask("seal.png");
    const rkShapeMask* stripe = shapes->GetMask("bar.png");
    ASSERT_NE(seal, nullptr);
    ASSERT_NE(stripe, nullptr);
    EXPECT_EQ(seal->GetWidth(), 10);
    EXPECT_TRUE(seal->HitTest(20, 20));
    EXPECT_TRUE(seal->HitTest(1, 20));
    // The nearest point of the corner block to the centre (20, 20) is (4, 4), about 22.6 away and
    // so outside the radius of 20.
    EXPECT_FALSE(seal->HitTest(1, 1)) << "the round seal's corner is not on it";
    EXPECT_FALSE(seal->HitTest(39, 39));
    EXPECT_TRUE(stripe->HitTest(7, 1));
    // The bar is 8 pixels wide, so x = 8 is the first position beyond it.
    EXPECT_FALSE(stripe->HitTest(8, 1));
    rkFileUtils::SetInstance(nullptr);
}

} // namespace
