#include "element/rkTextItem.h"

#include "core/text/rkFontManager.h"
#include "element/rkElement.h"
#include "element/rkLibrary.h"
#include "tests/core/FontTestBundle.h"
#include "tests/element/LibraryFixtures.h"
#include "tools/elementtool/ElementLibraryWriter.h"

#include <gtest/gtest.h>

namespace {

// A number attached in place of "body" draws its glyphs centred on where body stood, in the colour
// the tree composed for it.
TEST(rkTextItem, DrawsItsTextCentredThroughTheComposedMatrixAndColour)
{
    FontTestBundle bundle;
    bundle.WriteBitmapFont("font/numbers", StandardGlyphs(), kStandardLineHeight);
    const std::string path = bundle.WriteFontResource("<Font name='font_fight_num' file='font/numbers'/>");
    ASSERT_TRUE(rkFontManager::GetInstance().Initialize(path, "", false, false));

    const std::vector<uint8_t> bytes = WriteElementLibrary(SampleLibrary(), 4);
    rkLibrary library;
    ASSERT_TRUE(library.LoadFromMemory(bytes.data(), bytes.size(), "sample", nullptr));
    rkElement walk;
    walk.Init("walk", &library);
    auto* number = new rkTextItem;
    number->SetText("12");
    walk.AttachItem("body", number, &library);
    number->Release();

    walk.DrawWithColor({1, 0, 0, 1, 100, 50}, 0x80FFFFFFu, 0);
    const std::vector<DrawnQuad> quads = bundle.TakeQuads();
    // Two glyphs 10 wide and 20 tall around body's origin: walk's (10, 0) moved by (100, 50).
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].x, 100, 1e-3);
    EXPECT_NEAR(quads[0].y, 40, 1e-3);
    EXPECT_NEAR(quads[1].x, 110, 1e-3);
    EXPECT_EQ(quads[0].color >> 24, 0x80u);
}

} // namespace
