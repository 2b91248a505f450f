/*
 * Feeds text descriptions to the element tool's parser and checks what comes out, then tests the
 * packing of images into one texture. The first test follows a text into images, libraries, layers
 * and placements, and sends a parsed library through the binary writer into rkElementData. The
 * second expects faulty texts to fail with a matching log message. The packing test builds its
 * canvases directly and needs no description.
 */
#include "tools/elementtool/ElementDescription.h"

#include "element/rkElementData.h"
#include "tests/support/LogCapture.h"
#include "tools/elementtool/AtlasWriter.h"
#include "tools/elementtool/ElementLibraryWriter.h"

#include <gtest/gtest.h>

namespace {

// The checks below depend on the order of these lines, since items are found by index. Blink
// places pulse before pulse is described, which covers a reference to a later timeline.
const char* const kDescription = R"(# a test library
fps 12
atlas test
image dot 4 4 ref 2 2
  ellipse 2 2 2 2 #FF0000
end
image bar 6 2
  rect 0 0 6 2 #00FF0080
end
library first
timeline blink 8
  layer
  key 0
    place dot at 3 4 scale 2 color #FFFFFF80 start 1 loop once
  key 4
  layer
  key 0
    place bar rotate 90
    place pulse scale 1 3
end
timeline pulse 2
  layer
  key 0
    place dot
end
library second
timeline only 1
  layer
  key 0
    place bar
end
)";

TEST(ElementDescription, ReadsAtlasImagesAndLibrariesWithTheirTimelinesFirst)
{
    const auto description = CElementDescription::Parse(kDescription, "test.txt");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->atlas, "test");
    ASSERT_EQ(description->images.size(), 2u);
    // Pixels lie row by row, so this is column 1 of row 1 in a canvas 4 wide. The text puts red
    // first and alpha last, the packed value alpha in the top byte and red in the lowest:
    // #00FF0080 becomes 0x8000FF00.
    EXPECT_EQ(description->images[0].canvas.GetPixels()[1 * 4 + 1], 0xFF0000FFu) << "opaque red inside the dot";
    EXPECT_EQ(description->images[1].canvas.GetPixels()[0], 0x8000FF00u);
    EXPECT_FLOAT_EQ(description->images[0].refX, 2);
    ASSERT_EQ(description->libraries.size(), 2u);

    const CLibrarySource& first = description->libraries[0].second;
    EXPECT_EQ(description->libraries[0].first, "first");
    EXPECT_FLOAT_EQ(first.framesPerSecond, 12);
    // Timelines, then the images they place in order of first use.
    ASSERT_EQ(first.items.size(), 4u);
    EXPECT_EQ(first.items[0].name, "blink");
    EXPECT_EQ(first.items[1].name, "pulse");
    EXPECT_EQ(first.items[2].name, "dot");
    EXPECT_TRUE(first.items[2].image);
    EXPECT_EQ(first.items[3].name, "bar");

    const CLibraryItem& blink = first.items[0];
    EXPECT_EQ(blink.length, 8u);
    ASSERT_EQ(blink.layers.size(), 2u);
    ASSERT_EQ(blink.layers[0].keyFrames.size(), 2u);
    EXPECT_EQ(blink.layers[0].keyFrames[1].startFrame, 4);
    EXPECT_TRUE(blink.layers[0].keyFrames[1].children.empty());
    const CLibraryChild& dot = blink.layers[0].keyFrames[0].children[0];
    // A child names its item by index in the library's own list: blink 0, pulse 1, dot 2, bar 3.
    EXPECT_EQ(dot.item, 2u);
    EXPECT_FLOAT_EQ(dot.matrix.a, 2);
    EXPECT_FLOAT_EQ(dot.matrix.d, 2);
    // The translation is the plain "at 3 4"; the image's reference point 2 2 is not folded into
    // it.
    EXPECT_FLOAT_EQ(dot.matrix.tx, 3);
    EXPECT_FLOAT_EQ(dot.matrix.ty, 4);
    EXPECT_EQ(dot.color, 0x80FFFFFFu);
    EXPECT_EQ(dot.startFrame, 1u);
    EXPECT_EQ(dot.loopMode, 1u);
    const CLibraryChild& bar = blink.layers[1].keyFrames[0].children[0];
    // A quarter turn: x axis (0, 1), y axis (-1, 0).
    EXPECT_NEAR(bar.matrix.a, 0, 1e-6);
    EXPECT_NEAR(bar.matrix.b, 1, 1e-6);
    EXPECT_NEAR(bar.matrix.c, -1, 1e-6);
    const CLibraryChild& pulse = blink.layers[1].keyFrames[0].children[1];
    EXPECT_EQ(pulse.item, 1u);
    EXPECT_FLOAT_EQ(pulse.matrix.d, 3);

    const CLibrarySource& second = description->libraries[1].second;
    // Items are listed per library, so bar appears again here, at index 1 instead of 3.
    ASSERT_EQ(second.items.size(), 2u);
    EXPECT_EQ(second.items[1].name, "bar");

    rkElementData data;
    // Both format versions are read into the same object, so the colour check after the loop looks
    // at its state after version 4.
    for (uint32_t version : {3u, 4u}) {
        const std::vector<uint8_t> bytes = WriteElementLibrary(first, version);
        ASSERT_TRUE(data.Parse(bytes.data(), bytes.size(), "first")) << version;
    }
    EXPECT_EQ(data.GetPlacements()[0].color, 0x80FFFFFFu);
}

TEST(ElementDescription, ReportsTheFirstFaultWithItsLine)
{
    struct Case {
        const char* text = nullptr;
        const char* reported = nullptr;
    };
    // Texts without a "t.txt:n:" prefix leave the line unchecked; where it is given, lines count
    // from 1. The timeline cases have an atlas line but no library line, and still get as far as
    // their own fault.
    const Case cases[] = {
        {"atlas a\nimage x 4 4\n  rect 0 0 1 1 red\nend\n", "t.txt:3: \"red\" is not a colour"},
        {"atlas a\nimage x 0 4\nend\n", "t.txt:2: image \"x\" is empty"},
        {"atlas a\nimage x 4 4\n", "the last section has no \"end\""},
        {"timeline t 4\n", "t.txt:1: a timeline before any"},
        {"atlas a\ntimeline t 0\nend\n", "t.txt:2: timeline \"t\" has no frames"},
        {"atlas a\ntimeline t 4\nkey 0\nend\n", "t.txt:3: \"key\" before any \"layer\""},
        {"atlas a\ntimeline t 4\nlayer\nkey 2\nend\n", "the first key frame of a layer starts at frame 0"},
        {"atlas a\ntimeline t 4\nlayer\nkey 0\nkey 0\nend\n", "rising frames"},
        {"atlas a\ntimeline t 4\nlayer\nend\n", "a layer without key frames"},
        {"atlas a\ntimeline t 4\nlayer\nkey 0\nplace nothing\nend\n", "places \"nothing\", which is no image"},
        {"atlas a\ntimeline t 4\nlayer\nkey 0\nplace t loop sometimes\nend\n", "loop mode \"sometimes\""},
        {"atlas a\ntimeline t 4\nlayer\nkey 0\nplace t spin 4\nend\n", "\"spin\" is not a placement option"},
        {"fps 0\n", "t.txt:1: the frame rate must be above 0"},
        {"atlas a\nimage x 4 4\nend\nimage x 2 2\nend\n", "image \"x\" is described twice"},
        {"colour me\n", "t.txt:1: \"colour\" is not understood here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture per case keeps an earlier case's message from satisfying a later one.
        LogCapture log;
        EXPECT_FALSE(CElementDescription::Parse(c.text, "t.txt"));
        EXPECT_TRUE(log.Reported(c.reported)) << (log.Lines().empty() ? "nothing logged" : log.Lines().back());
    }
}

TEST(AtlasWriter, PacksImagesWithoutOverlapInsideThePowerOfTwoTexture)
{
    // Widths run from 10 to 49 and heights from 5 to 34, as * and % bind before +: image 14 is 12
    // by 13. The 300 wide strip rules out a 256 wide texture.
    std::vector<CAtlasImage> images;
    for (int i = 0; i < 30; ++i)
        images.push_back({"i" + std::to_string(i), CImageCanvas(10 + i * 3 % 40, 5 + i * 7 % 30), 0, 0});
    images.push_back({"wide", CImageCanvas(300, 4), 0, 0});
    const CAtlasWriter writer(images);
    const int width = writer.GetTextureWidth(), height = writer.GetTextureHeight();
    EXPECT_EQ(width, 512);
    // Clearing the lowest set bit leaves 0 for a power of two. A height of 0 would pass here too,
    // but fails the bounds check below.
    EXPECT_EQ(height & (height - 1), 0);
    const auto& at = writer.GetPlacements();
    for (size_t i = 0; i < images.size(); ++i) {
        const CImageCanvas& a = images[i].canvas;
        EXPECT_LE(at[i].x + a.GetWidth(), width);
        EXPECT_LE(at[i].y + a.GetHeight(), height);
        for (size_t j = i + 1; j < images.size(); ++j) {
            const CImageCanvas& b = images[j].canvas;
            // Two rectangles are apart if one ends at or before the other's start on either axis.
            // Touching edges count as apart, so no gap between images is demanded.
            const bool apart = at[i].x + a.GetWidth() <= at[j].x || at[j].x + b.GetWidth() <= at[i].x ||
                               at[i].y + a.GetHeight() <= at[j].y || at[j].y + b.GetHeight() <= at[i].y;
            EXPECT_TRUE(apart) << images[i].name << " and " << images[j].name;
        }
    }
}

} // namespace
