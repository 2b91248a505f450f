/*
 * Draws short strings with an outline, a bitmap and a system font into an offscreen OpenGL ES 2
 * frame, then counts pixels of a colour inside and outside the box the text reports for itself.
 * The fixture paints the frame grey and loads the fonts, a test draws its text, and Frame ends the
 * frame, saves a copy and returns the pixels. The device is a singleton and the context is shared,
 * so SetUp sets the clip rectangle and blend mode again and TearDown unloads the fonts.
 */
#include "core/text/SysFontText.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/text/rkFontManager.h"
#include "core/text/rkSysFontText.h"
#include "core/text/rkText.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The three colour channels are all 0x64, which is 100, so the value means the same grey in either
// byte order of red and blue.
constexpr uint32_t kGrey = 0xFF646464u;

bool IsGrey(Pixel p)
{
    // Rounding may move a channel by up to 2, so 98 to 102 still count as background. Alpha is not
    // looked at.
    return std::abs(p.r - 100) <= 2 && std::abs(p.g - 100) <= 2 && std::abs(p.b - 100) <= 2;
}

// Text drawn from the bundle's fonts onto a grey frame.
class TextPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_context = SharedGLContext();
        ASSERT_NE(m_context, nullptr) << "no offscreen OpenGL ES 2 context";
        m_context->BindFrame();
        // A negative width lifts the clip, so a rectangle left by an earlier test cannot cut the
        // text.
        m_device.SetClipRect(0, 0, -1, -1);
        m_device.BeginFrame();
        // The fill is opaque, so alpha blending replaces whatever the shared frame held before.
        m_device.FillRect(kGrey, kBlendAlpha, 0, 0, kGLTestFrameSize, kGLTestFrameSize);
        m_device.SetBlendMode(kBlendAlpha);
        ASSERT_TRUE(rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "", false,
                                                            false));
    }
    void TearDown() override { rkFontManager::GetInstance().UnloadAll(); }

    std::vector<uint8_t> Frame(const char* name)
    {
        m_device.EndFrame();
        std::vector<uint8_t> frame = m_context->ReadPixels();
        SaveFrame(name, frame, kGLTestFrameSize, kGLTestFrameSize);
        return frame;
    }

    // Pixels that pass the test, inside and outside the box [x0, x1) x [y0, y1).
    static std::pair<int, int> Count(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1,
                                     const std::function<bool(Pixel)>& test)
    {
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < kGLTestFrameSize; ++y) {
            for (int x = 0; x < kGLTestFrameSize; ++x) {
                if (!test(PixelAt(frame, kGLTestFrameSize, x, y)))
                    continue;
                // The right and bottom edges are excluded: the box 4, 4, 14, 10 holds 10 x 6 = 60
                // pixels.
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                (in ? inside : outside) += 1;
            }
        }
        return {inside, outside};
    }

    rkGL2OffscreenContext* m_context = nullptr;
    rkGL2Graphics& m_device = rkGL2Graphics::GetInstance();
};

TEST_F(TextPixels, AnOutlineFontDrawsItsGlyphsUprightInTheTextColour)
{
    rkText text;
    text.SetFont("font_text_3");
    ASSERT_NE(text.GetFont(), nullptr);
    text.SetColor(0xFF0000FFu); // red
    text.SetText("T");
    text.Draw(0, 10, 10);
    const std::vector<uint8_t> frame = Frame("text_outline_font");

    const float width = text.GetLineWidth(0, false);
    // Glyph edges blend red with the grey. At half coverage red is about 178 and fails the test,
    // so a pixel has to be a little more than half covered to count.
    const auto red = [](Pixel p) { return p.r > 180 && p.g < 90 && p.b < 90; };
    // The cast drops the fraction of the width and the extra 1 makes up for it: a width of 9.6
    // gives 10 + 9 + 1 = 20, so columns 10 to 19 are inside.
    const auto [inside, outside] = Count(frame, 10, 10, 10 + static_cast<int>(width) + 1,
                                         10 + text.GetLineHeight() + 1, red);
    EXPECT_GT(inside, 15);
    EXPECT_EQ(outside, 0);

    // The bar of the T is at the top: its first red row is wider than its last.
    std::vector<int> rows;
    for (int y = 0; y < kGLTestFrameSize; ++y) {
        int count = 0;
        for (int x = 0; x < kGLTestFrameSize; ++x)
            count += red(PixelAt(frame, kGLTestFrameSize, x, y)) ? 1 : 0;
        if (count > 0)
            rows.push_back(count);
    }
    ASSERT_GE(rows.size(), 5u);
    // A bar 9 wide over a stem 2 wide passes as 9 > 4. Upside down it would be 2 > 18 and fail.
    EXPECT_GT(rows.front(), rows.back() * 2);
    // Nothing else was touched.
    const auto [grey, notGrey] = Count(frame, 0, 0, kGLTestFrameSize, kGLTestFrameSize, IsGrey);
    EXPECT_GT(grey, kGLTestFrameSize * kGLTestFrameSize - 200);
    (void)notGrey;
}

TEST_F(TextPixels, ABitmapFontDrawsWhiteGlyphsOnTheirBorder)
{
    rkText text;
    text.SetFont("font_fight_num");
    ASSERT_NE(text.GetFont(), nullptr);
    text.SetText("+12");
    text.Draw(kTextAlignCenter | kTextAlignMiddle, 32, 32);
    const std::vector<uint8_t> frame = Frame("text_bitmap_font");

    const int width = static_cast<int>(text.GetLineWidth(0, false));
    const int height = static_cast<int>(text.GetHeight());
    // The flags centre the text on (32, 32), so the box is worked back from there with some slack
    // for rounding. A width of 21 gives 32 - 10 - 1 = 21 and a right edge of 21 + 24 = 45.
    const int x0 = 32 - width / 2 - 1;
    const int y0 = 32 - height / 2 - 1;
    const auto white = [](Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    const auto black = [](Pixel p) { return p.r < 30 && p.g < 30 && p.b < 30; };
    const auto [whiteInside, whiteOutside] = Count(frame, x0, y0, x0 + width + 3, y0 + height + 3, white);
    const auto [blackInside, blackOutside] = Count(frame, x0, y0, x0 + width + 3, y0 + height + 3, black);
    EXPECT_GT(whiteInside, 20);
    EXPECT_GT(blackInside, 20);
    EXPECT_EQ(whiteOutside, 0);
    EXPECT_EQ(blackOutside, 0);
}

TEST_F(TextPixels, SystemFontTextIsOneWhiteSprite)
{
    // Installed before the text is set, as a text texture needs a renderer, and taken out at the
    // end because the setting outlives the test.
    SetSysFontRenderer(RenderSysFontText);
    rkSysFontText text;
    text.Init(rkFontManager::GetInstance().GetSysFontFile("system"), 16, 0, 0, 0);
    text.SetText("Hi");
    ASSERT_NE(text.GetTexture(), nullptr);
    EXPECT_GT(text.GetWidth(), 8);
    text.Draw(4, 4);
    const std::vector<uint8_t> frame = Frame("text_system_font");
    const auto white = [](Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    const auto [inside, outside] = Count(frame, 4, 4, 4 + text.GetWidth(), 4 + text.GetHeight(), white);
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    SetSysFontRenderer(nullptr);
}

} // namespace
