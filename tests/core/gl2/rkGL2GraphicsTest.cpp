/*
 * Drives the OpenGL ES 2 device with sprites, fills, render textures, shaders and text, mostly by
 * reading the frame back and comparing single pixels with expected colours. The base fixture opens
 * a frame in SetUp, keeps a list of textures to release and ends the frame when a test asks for
 * its pixels. Two fixtures build on it: one draws whole frames to see when an unchanged one is
 * skipped, the other writes shader sources to a temporary folder. The device and the context are
 * shared between tests, so clip, view transform and line width have to return to their defaults.
 */
#include "core/gl2/rkGL2Graphics.h"

#include "core/text/SysFontText.h"
#include "core/gl2/rkGL2Shader.h"
#include "core/graphics/rkRenderTexture.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <vector>

namespace {


uint32_t Pack(int r, int g, int b, int a)
{
    // Red sits in the lowest byte, so on a little-endian machine the bytes in memory run red,
    // green, blue, alpha, as the RGBA8888 upload needs. Pack(200, 100, 50, 128) is 0x803264C8.
    return static_cast<uint32_t>(r | (g << 8) | (b << 16) | (a << 24));
}

// Alpha is compared too, so an opaque black pixel does not pass for kClear. The default tolerance
// of 2 absorbs rounding in blending.
void ExpectPixel(const std::vector<uint8_t>& frame, int x, int y, Pixel expected, int tolerance = 2)
{
    const Pixel got = PixelAt(frame, kGLTestFrameSize, x, y);
    EXPECT_NEAR(got.r, expected.r, tolerance) << "pixel " << x << "," << y;
    EXPECT_NEAR(got.g, expected.g, tolerance) << "pixel " << x << "," << y;
    EXPECT_NEAR(got.b, expected.b, tolerance) << "pixel " << x << "," << y;
    EXPECT_NEAR(got.a, expected.a, tolerance) << "pixel " << x << "," << y;
}

class rkGL2GraphicsPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_context = SharedGLContext();
        ASSERT_NE(m_context, nullptr) << "no offscreen OpenGL ES 2 context";
        m_context->BindFrame();
        // The clip is lifted before BeginFrame so that the whole frame starts empty; the tests
        // expect kClear wherever they drew nothing.
        m_device.SetClipRect(0, 0, -1, -1);
        m_device.SetBlendMode(kBlendAlpha);
        m_device.BeginFrame();
    }
    void TearDown() override
    {
        // Releases what went through Keep. Render targets are not on this list: the test that
        // makes one deletes it.
        for (rkTexture* texture : m_textures)
            m_device.ReleaseTexture(texture);
    }

    // A texture of solid quadrants: top-left, top-right, bottom-left, bottom-right.
    rkTexture* Quadrants(int size, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight)
    {
        std::vector<uint32_t> pixels(size * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[y * size + x] = y < size / 2 ? (x < size / 2 ? topLeft : topRight)
                                                    : (x < size / 2 ? bottomLeft : bottomRight);
        // The device takes the data size in bytes: a size of 16 makes 256 pixels of 4 bytes, 1024
        // in all. The final 1 leaves the reported size undivided.
        return Keep(m_device.CreateTextureFromData(pixels.data(), pixels.size() * 4, kPixelFormatRGBA8888, size, size,
                                                   1));
    }
    // The result is a 2 x 2 texture, which is why sprites over it use a source rectangle of 2 by
    // 2.
    rkTexture* Solid(uint32_t colour) { return Quadrants(2, colour, colour, colour, colour); }
    // Registers a texture for release in TearDown and hands it back, so it can be made and used in
    // one expression. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a null the test is marked failed but runs on.
    rkTexture* Keep(rkTexture* texture)
    {
        EXPECT_NE(texture, nullptr);
        m_textures.push_back(texture);
        return texture;
    }

    std::vector<uint8_t> Frame(const char* name)
    {
        // The frame has to end before it is read, or quads still waiting in the device's queue
        // would be missing from the pixels.
        m_device.EndFrame();
        std::vector<uint8_t> frame = m_context->ReadPixels();
        SaveFrame(name, frame, kGLTestFrameSize, kGLTestFrameSize);
        return frame;
    }

    rkGL2OffscreenContext* m_context = nullptr;
    rkGL2Graphics& m_device = rkGL2Graphics::GetInstance();
    std::vector<rkTexture*> m_textures;
};

const Pixel kClear = {0, 0, 0, 0};
const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};
const Pixel kWhite = {255, 255, 255, 255};

TEST_F(rkGL2GraphicsPixels, EveryStockShaderCompilesAndLinksFromTheBundle)
{
    for (int i = 0; i < kStockShaderCount; ++i)
        EXPECT_NE(m_device.GetStockShader(i), nullptr) << i;
}

TEST_F(rkGL2GraphicsPixels, ASpriteShowsItsTextureUprightAtItsPlace)
{
    rkTexture* texture = Quadrants(16, Pack(255, 0, 0, 255), Pack(0, 0, 255, 255), Pack(0, 255, 0, 255),
                                   Pack(255, 255, 255, 255));
    // The last two numbers are the anchor. With (8, 8) the middle of the image lands on the
    // drawing position, so the left edge is at 24 - 8 = 16.
    rkSprite sprite(texture, 0, 0, 16, 16, 8, 8);
    sprite.Draw(24, 24); // covers 16..32 in both directions
    const auto frame = Frame("sprite");
    // The four colours differ so that a mirrored sprite shows up: a vertical flip would swap red
    // with green, a horizontal one red with blue.
    ExpectPixel(frame, 18, 18, kRed);
    ExpectPixel(frame, 29, 18, kBlue);
    ExpectPixel(frame, 18, 29, kGreen);
    ExpectPixel(frame, 29, 29, kWhite);
    ExpectPixel(frame, 10, 10, kClear);
    ExpectPixel(frame, 40, 24, kClear);
}

TEST_F(rkGL2GraphicsPixels, BlendModesCombineWithWhatIsBelow)
{
    // A grey background, then one 12-pixel column per blend mode of (200, 100, 50) at half alpha.
    m_device.FillRect(Pack(128, 128, 128, 255), kBlendAlpha, 0, 0, kGLTestFrameSize, kGLTestFrameSize);
    rkTexture* texture = Solid(Pack(200, 100, 50, 128));
    // Worked for red, with a = 128 / 255 or about 0.5: additive gives 128 + 100 = 228, alpha 100 +
    // 64 = 164, multiply 200 * 128 / 255 = 100, and premultiplied 200 + 64, held at 255.
    struct Case {
        int mode = 0;
        Pixel expected;
    } cases[] = {
        {kBlendAdditive, {228, 178, 153, 255}},     // below + a * src
        {kBlendAlpha, {164, 114, 89, 192}},         // a * src + (1 - a) * below
        {kBlendMultiply, {100, 50, 25, 128}},       // src * below
        {kBlendKeep, {100, 50, 25, 128}},           // keeps the multiply before it
        {kBlendPremultiplied, {255, 164, 114, 255}}, // src + (1 - a) * below
    };
    rkSprite sprite(texture, 0, 0, 2, 2, 0, 0);
    for (int i = 0; i < 5; ++i) {
        // The order of the cases matters: kBlendKeep takes over the mode of the quad before it, so
        // it has to follow kBlendMultiply to give the same colour.
        sprite.SetBlendMode(cases[i].mode);
        sprite.DrawStretched(12.0f * i, 0, 12, kGLTestFrameSize);
    }
    const auto frame = Frame("blend");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].mode);
        // Samples the middle of a column, away from its neighbours: for i = 2 the column covers 24
        // to 36 and the sample is at 30.
        const Pixel got = PixelAt(frame, kGLTestFrameSize, 12 * i + 6, 30);
        EXPECT_NEAR(got.r, cases[i].expected.r, 2);
        EXPECT_NEAR(got.g, cases[i].expected.g, 2);
        EXPECT_NEAR(got.b, cases[i].expected.b, 2);
    }
    // The columns end at 5 * 12 = 60, so x = 62 still shows the background.
    ExpectPixel(frame, 62, 30, {128, 128, 128, 255});
}

TEST_F(rkGL2GraphicsPixels, ARenderTextureKeepsWhatWasDrawnIntoIt)
{
    rkRenderTexture* target = m_device.CreateRenderTexture(32, 32);
    ASSERT_NE(target, nullptr);
    rkTexture* red = Solid(Pack(255, 0, 0, 255));
    target->Begin();
    // The design area maps onto the whole target: its top-left quarter is the target's.
    rkSprite(red, 0, 0, 2, 2, 0, 0).DrawStretched(0, 0, 32, 32);
    // Queued quads land in the framebuffer that is bound when they are drawn. Without the flush
    // before End, the red quad could end up outside the target.
    m_device.Flush();
    target->End();
    m_context->BindFrame();

    // The target's rows run bottom to top as GL keeps them: shown upright with a vertical flip.
    rkSprite shown(target->GetTexture(), 0, 0, 32, 32, 0, 0);
    // The red quad fills 16 x 16 of the target's 32 x 32 pixels, so it shows at 16 to 32 both
    // ways. Without the flip it would appear at y 32 to 48 and the sample at (20, 40) would be
    // red.
    shown.SetFlip(false, true, false);
    shown.Draw(16, 16);
    const auto frame = Frame("render_texture");
    ExpectPixel(frame, 20, 20, kRed);
    ExpectPixel(frame, 40, 20, kClear);
    ExpectPixel(frame, 20, 40, kClear);
    ExpectPixel(frame, 8, 8, kClear);
    // Deleted after the frame has been read, since the sprite above samples the target's texture.
    delete target;
}

TEST_F(rkGL2GraphicsPixels, AQuadWithoutATextureShowsItsColourNotTheLastTexture)
{
    rkSprite textured(Solid(Pack(0, 0, 255, 255)), 0, 0, 2, 2, 0, 0);
    textured.DrawStretched(0, 0, 32, 64);
    // Drawn right after the blue quad, whose texture was the last in use. If a null texture were
    // not handled on its own, this quad would sample the blue one and not come out plain red.
    rkSprite bare(nullptr, 0, 0, 32, 64, 0, 0);
    bare.SetVertexColor(Pack(255, 0, 0, 255), -1);
    bare.DrawStretched(32, 0, 32, 64);
    const auto frame = Frame("untextured");
    ExpectPixel(frame, 10, 30, kBlue);
    ExpectPixel(frame, 50, 30, kRed);
}

TEST_F(rkGL2GraphicsPixels, ImmediateDrawsLandAfterTheQuadsQueuedBeforeThem)
{
    rkSprite red(Solid(Pack(255, 0, 0, 255)), 0, 0, 2, 2, 0, 0);
    red.DrawStretched(0, 0, kGLTestFrameSize, kGLTestFrameSize);
    // The sprite above is still queued when the fill draws at once, so the fill has to push the
    // queue out first. Otherwise the red quad, which covers the whole frame, would land on top of
    // the green.
    m_device.FillRect(Pack(0, 255, 0, 255), kBlendAlpha, 0, 0, 32, kGLTestFrameSize);
    const auto frame = Frame("order");
    ExpectPixel(frame, 10, 30, kGreen);
    ExpectPixel(frame, 50, 30, kRed);
}

TEST_F(rkGL2GraphicsPixels, TheClipRectangleLimitsDrawing)
{
    // The first rectangle covers x 16 to 31 and y 8 to 39, with an outside sample off each of its
    // four sides. A negative width lifts the clip whatever the height says, so (62, 62) is white,
    // while a size of zero lets nothing through.
    struct Case {
        float x = 0, y = 0, w = 0, h = 0;
        std::vector<std::pair<int, int>> inside;
        std::vector<std::pair<int, int>> outside;
    } cases[] = {
        {16, 8, 16, 32, {{17, 9}, {30, 38}}, {{10, 20}, {20, 44}, {20, 4}, {40, 20}}},
        {0, 0, -1, 5, {{1, 1}, {62, 62}}, {}},
        {10, 10, 0, 0, {}, {{10, 10}, {30, 30}}},
    };
    rkTexture* white = Solid(Pack(255, 255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // Lifted again before the frame begins so that all of it is emptied. The third case relies
        // on this: it expects clear pixels right after a frame that was white all over.
        m_device.SetClipRect(0, 0, -1, -1);
        m_device.BeginFrame();
        m_device.SetClipRect(c.x, c.y, c.w, c.h);
        rkSprite(white, 0, 0, 2, 2, 0, 0).DrawStretched(0, 0, kGLTestFrameSize, kGLTestFrameSize);
        const auto frame = Frame("clip");
        for (auto [x, y] : c.inside)
            ExpectPixel(frame, x, y, kWhite);
        for (auto [x, y] : c.outside)
            ExpectPixel(frame, x, y, kClear);
        float clip[4];
        m_device.GetClipRect(&clip[0], &clip[1], &clip[2], &clip[3]);
        // The width comes back as it was set, so -1 stays -1 and is not turned into the frame's
        // width.
        EXPECT_EQ(clip[2], c.w);
    }
    m_device.SetClipRect(0, 0, -1, -1);
}

TEST_F(rkGL2GraphicsPixels, TexturesRepeatOnlyWhenTheirSidesArePowersOfTwo)
{
    // One buffer of 128 * 64 * 4 = 32768 bytes serves all the textures here. The 100 x 60 one
    // reads 24000 of them.
    std::vector<uint8_t> pixels(128 * 64 * 4, 255);
    rkTexture* even = Keep(m_device.CreateTextureFromData(pixels.data(), 128 * 64 * 4, kPixelFormatRGBA8888, 128, 64, 1));
    rkTexture* odd = Keep(m_device.CreateTextureFromData(pixels.data(), 100 * 60 * 4, kPixelFormatRGBA8888, 100, 60, 1));
    // The last argument divides the size the texture reports: 128 x 64 divided by 2 is 64 x 32.
    rkTexture* halved = Keep(m_device.CreateTextureFromData(pixels.data(), 128 * 64 * 4, kPixelFormatRGBA8888, 128, 64, 2));
    EXPECT_TRUE(even->IsPowerOfTwo());
    EXPECT_FALSE(odd->IsPowerOfTwo());
    EXPECT_EQ(halved->GetWidth(), 64);
    EXPECT_EQ(halved->GetHeight(), 32);
    // No compressed family is available here: such data is converted before it gets this far.
    EXPECT_EQ(m_device.CreateTextureFromData(pixels.data(), 32, kPixelFormatPVRTC4RGBA, 8, 8, 1), nullptr);
    // ETC1, like the PVRTC data above, takes 4 bits a pixel, so 8 x 8 pixels need exactly these 32
    // bytes. It is the format that is refused, not the length.
    EXPECT_EQ(m_device.CreateTextureFromData(pixels.data(), 32, kPixelFormatETC1, 8, 8, 1), nullptr);
}

TEST_F(rkGL2GraphicsPixels, TheViewTransformMovesAndScalesWhatIsDrawn)
{
    // A world position is shown at (position - offset) * scale: x = (20 - 16) * 2 = 8 and y = (12
    // - 8) * 2 = 8. The 8 units of width become 16 pixels.
    m_device.SetViewTransform(16, 8, 2, 2);
    rkSprite sprite(Solid(Pack(255, 0, 0, 255)), 0, 0, 2, 2, 0, 0);
    sprite.DrawStretched(20, 12, 8, 8); // world (20, 12)-(28, 20) shows at (8, 8)-(24, 24)
    const auto frame = Frame("view_transform");
    // The base fixture does not touch the view transform, so the test restores it once the frame
    // has been read.
    m_device.SetViewTransform(0, 0, 1, 1);
    ExpectPixel(frame, 9, 9, kRed);
    ExpectPixel(frame, 22, 22, kRed);
    ExpectPixel(frame, 6, 9, kClear);
    ExpectPixel(frame, 26, 22, kClear);
}

// A device that skips still frames, as the window's game uses it: each test draws whole frames.
class rkGL2StillFrames : public rkGL2GraphicsPixels {
protected:
    void SetUp() override
    {
        rkGL2GraphicsPixels::SetUp();
        // Closes the frame the base fixture opened, because these tests begin and end their own.
        m_device.EndFrame();
        m_quadrants = Quadrants(16, Pack(255, 0, 0, 255), Pack(0, 0, 255, 255), Pack(0, 255, 0, 255),
                                Pack(255, 255, 255, 255));
        m_glow = Solid(Pack(200, 120, 40, 160));
        // Switched on last, between frames, when the textures already exist: making a texture
        // counts as a change and forces the next frame to be drawn.
        m_device.SetSkipsStillFrames(true);
    }
    void TearDown() override
    {
        // The device outlives the test, so skipping goes off and the state DrawBusyFrame changes
        // goes back to its defaults, even when a test stopped halfway.
        m_device.SetSkipsStillFrames(false);
        m_device.SetViewTransform(0, 0, 1, 1);
        m_device.SetClipRect(0, 0, -1, -1);
        m_device.SetLineWidth(1);
        rkGL2GraphicsPixels::TearDown();
    }

    // Covers the frame in a colour the device did not draw, to see whether a frame draws at all.
    static void Smear()
    {
        // Goes straight to GL, so the device does not learn that the picture changed. Magenta that
        // survives a frame therefore proves the frame was skipped. The clear colour is context
        // state and is set back to zero afterwards.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    }

    // A frame of everything the device records: textured runs in two blend modes, a camera move,
    // a clip rectangle, filled and outlined shapes and a wider line.
    void DrawBusyFrame(float shift)
    {
        m_device.BeginFrame();
        m_device.FillRect(Pack(40, 40, 90, 255), kBlendAlpha, 0, 0, kGLTestFrameSize, kGLTestFrameSize);
        rkSprite quadrants(m_quadrants, 0, 0, 16, 16, 0, 0);
        // The shift moves this quad and nothing else, so frames drawn with 0 and 1 differ in a
        // single position.
        quadrants.Draw(4 + shift, 4);
        rkSprite glow(m_glow, 0, 0, 2, 2, 0, 0);
        glow.SetBlendMode(kBlendAdditive);
        glow.DrawStretched(20, 20, 24, 24);
        m_device.SetViewTransform(8, 0, 2, 2);
        // Under the transform the sprite shows at (20 - 8) * 2 = 24 across and 16 * 2 = 32 down,
        // at twice its size.
        quadrants.Draw(20, 16);
        m_device.SetViewTransform(0, 0, 1, 1);
        m_device.SetClipRect(40, 0, 12, 64);
        glow.SetBlendMode(kBlendAlpha);
        // The quad spans x 30 to 60, but the clip lets only 40 to 52 through.
        glow.DrawStretched(30, 40, 30, 20);
        m_device.SetClipRect(0, 0, -1, -1);
        m_device.SetLineWidth(3);
        m_device.DrawRect(Pack(255, 255, 0, 255), 2, 2, 58, 58);
        m_device.SetLineWidth(1);
        m_device.EndFrame();
    }

    rkTexture* m_quadrants = nullptr;
    rkTexture* m_glow = nullptr;
};

TEST_F(rkGL2StillFrames, AFrameCarriedOutAtItsEndShowsWhatItWouldHaveDrawnAtOnce)
{
    m_device.SetSkipsStillFrames(false);
    DrawBusyFrame(0);
    const std::vector<uint8_t> atOnce = m_context->ReadPixels();
    m_device.SetSkipsStillFrames(true);
    // Wipes out the reference picture first. If it were left in place, a second frame that drew
    // nothing would match as well.
    Smear();
    DrawBusyFrame(0);
    EXPECT_TRUE(m_device.WasFrameDrawn());
    const std::vector<uint8_t> recorded = m_context->ReadPixels();
    SaveFrame("still_frames_recorded", recorded, kGLTestFrameSize, kGLTestFrameSize);
    // Compared byte for byte, with no tolerance: recording may not change a single pixel.
    EXPECT_EQ(recorded, atOnce);
}

TEST_F(rkGL2StillFrames, TheFrameShownOverAgainIsNotDrawnAndAnyChangeDrawsIt)
{
    DrawBusyFrame(0);
    // The fixture has just made new textures, so this frame is drawn even if an earlier test ended
    // on the same picture.
    ASSERT_TRUE(m_device.WasFrameDrawn());
    const std::vector<uint8_t> shown = m_context->ReadPixels();
    // The change runs between two identical frames, so the last field says whether that change
    // alone makes the device draw. The cases build on each other: the texture turned grey in one
    // stays grey in the next.
    const struct {
        const char* change = nullptr;
        std::function<void()> make;
        bool drawn = false;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the picture was lost", [this] { m_device.InvalidateShownFrame(); }, true},
        {"the device was initialised again",
         [this] { m_device.Init(kGLTestFrameSize, kGLTestFrameSize, 0, kGLTestFrameSize, kGLTestFrameSize, false, false); },
         true},
        {"a texture it draws changed",
         [this] {
             // The draw calls that follow are the same as before; only the contents of the texture
             // differ. Comparing recorded calls would not be enough to notice this.
             const uint32_t grey[4] = {Pack(90, 90, 90, 255), Pack(90, 90, 90, 255), Pack(90, 90, 90, 255),
                                       Pack(90, 90, 90, 255)};
             m_glow->UpdateData(grey, 0, 0, 2, 2);
         },
         true},
        {"another texture was made", [this] { Solid(Pack(1, 2, 3, 255)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Smear();
        c.make();
        DrawBusyFrame(0);
        EXPECT_EQ(m_device.WasFrameDrawn(), c.drawn);
        if (!c.drawn) {
            // The busy frame fills its centre, so magenta there means nothing was drawn over the
            // smear.
            ExpectPixel(m_context->ReadPixels(), 32, 32, {255, 0, 255, 255});
            continue;
        }
        // Drawn, it is shown: the same frame next is still again.
        Smear();
        DrawBusyFrame(0);
        EXPECT_FALSE(m_device.WasFrameDrawn());
    }
    Smear();
    // The sprite now starts at 5 instead of 4, with no texture made or changed in between, so the
    // moved quad is the sole reason to draw.
    DrawBusyFrame(1);
    EXPECT_TRUE(m_device.WasFrameDrawn()) << "a quad one pixel along";
    EXPECT_NE(m_context->ReadPixels(), shown);
}

// What was drawn with a texture before it changed in the middle of a frame keeps what the texture
// held then (once the batch is drawn, as without recording); a render target drawn in the middle of
// the frame lands before the quads after it.
TEST_F(rkGL2StillFrames, ChangesInTheMiddleOfAFrameComeInTheirOrder)
{
    rkRenderTexture* target = m_device.CreateRenderTexture(32, 32);
    ASSERT_NE(target, nullptr);
    rkTexture* green = Solid(Pack(0, 255, 0, 255));
    // Making the target left framebuffer 0 bound.
    m_context->BindFrame();
    m_device.BeginFrame();
    rkSprite(m_glow, 0, 0, 2, 2, 0, 0).DrawStretched(0, 0, 16, 64);
    // Closes the batch while the texture still holds orange. The update that follows must then
    // reach the second quad but not the first, even though the frame is carried out only at its
    // end.
    m_device.Flush();
    const uint32_t blue[4] = {Pack(0, 0, 255, 255), Pack(0, 0, 255, 255), Pack(0, 0, 255, 255), Pack(0, 0, 255, 255)};
    m_glow->UpdateData(blue, 0, 0, 2, 2);
    rkSprite(m_glow, 0, 0, 2, 2, 0, 0).DrawStretched(16, 0, 16, 64);
    target->Begin();
    // A second frame opens and closes inside the outer one, which is still being recorded. Its
    // green quad belongs to the target.
    m_device.BeginFrame();
    rkSprite(green, 0, 0, 2, 2, 0, 0).DrawStretched(0, 0, 64, 64);
    m_device.EndFrame();
    target->End();
    m_context->BindFrame();
    // Samples the target, so the target's own drawing has to be carried out before this quad.
    // Green in the right half proves that order.
    rkSprite(target->GetTexture(), 0, 0, 32, 32, 0, 0).DrawStretched(32, 0, 32, 64);
    m_device.EndFrame();
    EXPECT_TRUE(m_device.WasFrameDrawn());
    const std::vector<uint8_t> frame = m_context->ReadPixels();
    SaveFrame("still_frames_middle", frame, kGLTestFrameSize, kGLTestFrameSize);
    const Pixel before = PixelAt(frame, kGLTestFrameSize, 8, 32);
    // At alpha 160 over an empty frame the red is 200 * 160 / 255, about 125. Had the quad picked
    // up the later blue, it would be 0.
    EXPECT_GT(before.r, 100) << "the orange the texture held when it was drawn";
    ExpectPixel(frame, 24, 32, kBlue);
    ExpectPixel(frame, 48, 32, kGreen);
    delete target;
}

// Draws "text" as a 5 x 3 pixel block in the top-left corner of an 8 x 4 buffer.
bool FakeSysFont(const char* text, const char*, int fontSize, int, int, int, rkSysFontTextResult* result)
{
    // For any other text or a size of zero or less it fails and leaves the result untouched.
    if (fontSize <= 0 || std::string(text) != "text")
        return false;
    // The buffer is larger than the text in both directions, so a caller that mixes up the two
    // sizes is caught.
    result->width = 8;
    result->height = 4;
    result->textWidth = 5;
    result->textHeight = 3;
    result->pixels.assign(8 * 4 * 4, 255);
    return true;
}

TEST_F(rkGL2GraphicsPixels, TextTexturesReportTheirTextSize)
{
    // Starting from -1 shows that both outputs are written even on failure: the width becomes 0
    // and the height falls back to the font size, 12.
    int width = -1;
    int height = -1;
    SetSysFontRenderer(nullptr);
    EXPECT_EQ(m_device.CreateTextureFromText("font.ttf", 12, "text", &width, &height), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 12);
    SetSysFontRenderer(FakeSysFont);
    rkTexture* texture = Keep(m_device.CreateTextureFromText("font.ttf", 12, "text", &width, &height));
    SetSysFontRenderer(nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    // The texture's width is that of the buffer, 8, while the content height is that of the text,
    // 3 of the buffer's 4 rows.
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_EQ(texture->GetContentHeight(), 3);
    EXPECT_EQ(texture->GetName(), "text");
    // Sides of 8 and 4 are powers of two, yet a text texture answers no.
    EXPECT_FALSE(texture->IsPowerOfTwo());
    EXPECT_FALSE(texture->IsCachedByName());
    EXPECT_EQ(m_device.GetTexture(0), texture);
}

class rkGL2ShaderFiles : public rkGL2GraphicsPixels {
protected:
    void SetUp() override
    {
        rkGL2GraphicsPixels::SetUp();
        // With the folder on the search path, GetShader finds a source by its bare name under
        // shader/.
        rkFileUtils::GetInstance()->AddSearchPath(m_folder.Path());
    }
    void TearDown() override
    {
        rkGL2GraphicsPixels::TearDown();
        // Puts the usual bundle back, since the temporary folder goes away with the fixture.
        InstallTestBundle();
    }
    void Write(const std::string& name, const char* vertex, const char* fragment)
    {
        m_folder.Write("shader/" + name + ".vsh", vertex);
        m_folder.Write("shader/" + name + ".fsh", fragment);
    }

    TempDirectory m_folder;
};

// Shared by the shader tests. It passes v_place on as a vec2, which a fragment source has to match
// in order to link, and u_MVPMatrix is its only uniform.
const char* const kVertex = "attribute vec4 a_position;\nuniform mat4 u_MVPMatrix;\nvarying vec2 v_place;\n"
                            "void main() { v_place = a_position.xy; gl_Position = u_MVPMatrix * a_position; }\n";

TEST_F(rkGL2ShaderFiles, SourcesThatDoNotCompileAreReportedAndNotKept)
{
    Write("broken", kVertex, "void main() { gl_FragColor = vec4(undefined_name); }\n");
    LogCapture log;
    EXPECT_EQ(m_device.GetShader("broken"), nullptr);
    EXPECT_TRUE(log.Reported("shader \"broken\": the fragment source does not compile"));
    // The compiler's own message is passed on to the log, so the unknown identifier can be found
    // in it.
    EXPECT_TRUE(log.Reported("undefined_name"));
    EXPECT_EQ(m_device.GetShader("missing"), nullptr);
    EXPECT_TRUE(log.Reported("shader \"missing\": source files not found"));
    // A later call tries again and finds the mended source.
    Write("broken", kVertex, "varying vec2 v_place;\nvoid main() { gl_FragColor = vec4(v_place, 0.0, 1.0); }\n");
    EXPECT_NE(m_device.GetShader("broken"), nullptr);
}

TEST_F(rkGL2ShaderFiles, ProgramsThatDoNotLinkAreReported)
{
    // The varying's type differs between the stages.
    Write("mismatch", kVertex, "varying vec3 v_place;\nvoid main() { gl_FragColor = vec4(v_place, 1.0); }\n");
    rkShader* shader = m_device.GetShader("mismatch");
    // Each stage compiles on its own, so the shader is returned here; the clash between vec2 and
    // vec3 only comes out in Link.
    ASSERT_NE(shader, nullptr);
    LogCapture log;
    shader->BindAttribLocation(nullptr, 1);
    EXPECT_FALSE(shader->Link());
    EXPECT_TRUE(log.Reported("shader \"mismatch\": the program does not link"));
}

TEST_F(rkGL2ShaderFiles, UniformsAreLookedUpOnceAndMissingOnesIgnored)
{
    // No precision statement: the loader puts one in front of each source.
    Write("plain", kVertex, "varying vec2 v_place;\nvoid main() { gl_FragColor = vec4(v_place, 0.0, 1.0); }\n");
    auto* shader = static_cast<rkGL2Shader*>(m_device.GetShader("plain"));
    ASSERT_NE(shader, nullptr);
    // Attribute locations take effect at the next link, so they have to be bound before it.
    shader->BindAttribLocation(nullptr, 4);
    ASSERT_TRUE(shader->Link());
    // GL hands out uniform locations only for a linked program, so this comes after Link. Names
    // the sources do not use get -1, a location GL ignores when a value is set.
    shader->GetUniforms();
    EXPECT_NE(shader->GetUniformLocation(kUniformMVPMatrix), -1);
    EXPECT_EQ(shader->GetUniformLocation(kUniformMVMatrix), -1);
    EXPECT_EQ(shader->GetUniformLocation(kUniformResolution), -1);
}

} // namespace
