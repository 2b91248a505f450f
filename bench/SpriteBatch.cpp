// A frame of 10,000 sprites through the GL device on an offscreen software context: CPU time per
// frame and draw calls per frame. A device whose flush draws nothing measures the engine's own
// share (vertex positions and batching) apart from the driver's. With one texture, shader and blend mode the only flushes come
// from the batch's fixed capacity (4,000 vertices, 666 quads); alternating textures shows the cost
// of a state change per sprite.
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/graphics/rkPixelFormat.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "platform/linux/files/rkFileUtilsLinux.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// At the 666 quads a batch given above, one texture needs at least 16 batches a frame: 15 full
// ones hold 9,990 sprites and the last holds 10.
constexpr int kSprites = 10000;
constexpr int kFrameSize = 256;

rkGL2OffscreenContext* Context()
{
    // The initializer runs once, on the first call, and its result is kept for the program's life.
    // A failed creation is kept too, so each later benchmark gets the same null and skips.
    static std::unique_ptr<rkGL2OffscreenContext> context = [] {
        auto made = rkGL2OffscreenContext::Create(kFrameSize, kFrameSize);
        if (made) {
            rkFileUtils::SetInstance(
                std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, HEXMARCH_BUNDLE_DIR}));
            rkGL2Graphics::GetInstance().Init(kFrameSize, kFrameSize, 0, kFrameSize, kFrameSize, false, false);
        }
        return made;
    }();
    return context.get();
}

// Goes through the GL device, so Context() must have succeeded first. The size is passed in bytes:
// 32 * 32 pixels of 4 bytes make 4,096. The caller hands the texture back with ReleaseTexture.
rkTexture* MakeTexture(uint32_t colour)
{
    std::vector<uint32_t> pixels(32 * 32, colour);
    return rkGL2Graphics::GetInstance().CreateTextureFromData(pixels.data(), pixels.size() * 4, kPixelFormatRGBA8888,
                                                               32, 32, 1);
}

void DrawFrames(benchmark::State& state, int textureCount)
{
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    std::vector<rkTexture*> textures;
    std::vector<std::unique_ptr<rkSprite>> sprites;
    // The product wraps at 32 bits, which still leaves the two textures different: 0xFF102030 for
    // the first, 0xFE204060 for the second.
    for (int i = 0; i < textureCount; ++i)
        textures.push_back(MakeTexture(0xFF102030u * (i + 1)));
    // Textures are dealt out in turn, so with two of them no sprite shares its texture with the
    // one before it. Building the sprites here keeps their construction out of the timed loop.
    for (int i = 0; i < kSprites; ++i)
        sprites.push_back(std::make_unique<rkSprite>(textures[i % textureCount], 0, 0, 16, 16, 8, 8));
    int drawCalls = 0;
    for (auto _ : state) {
        device.BeginFrame();
        // Sprites step one pixel right, and 6 pixels down after every 256. Sprite 300 lands at
        // (44, 6) and the last, 9,999, at (15, 234), so all positions stay inside the frame.
        for (int i = 0; i < kSprites; ++i)
            sprites[i]->Draw(static_cast<float>(i % kFrameSize), static_cast<float>((i / kFrameSize) * 6 % kFrameSize));
        device.EndFrame();
        // Overwritten each frame, not summed: the counter reports the last frame alone.
        drawCalls = device.GetFrameDrawCalls();
    }
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["sprites_per_frame"] = kSprites;
    // The sprites were built on raw texture pointers, so they go before the textures do.
    sprites.clear();
    for (rkTexture* texture : textures)
        device.ReleaseTexture(texture);
}

// Batches like the GL device and counts the runs it would draw, without drawing them.
class CountingGraphics : public rkGraphics {
public:
    int GetBitsPerPixel(int format) override { return GetPixelFormatBits(format); }
    void SetCamera(const rkCamera&) override {}
    // This device makes no resources; a sprite drawn through it needs a texture made by the GL
    // device.
    rkTexture* CreateTexture() override { return nullptr; }
    rkShader* CreateShader(const std::string&) override { return nullptr; }
    rkRenderTexture* CreateRenderTexture() override { return nullptr; }
    void DrawPrimitives(const rkPrimitiveVertex*, int, int) override {}
    void DrawMultiTexVertices(const rkTwoTexVertex*, int, int) override {}
    void ApplyBlendMode(int) override {}
    void ApplyShader(rkShader*) override {}
    void Flush() override
    {
        // When nothing is committed, the count and the batch stay as they are.
        if (!CommitForFlush())
            return;
        // Added before ClearBatch, while the count still describes this batch.
        m_frameDrawCalls += m_commandCount;
        ClearBatch();
    }
};

void BM_SubmitOnlyOneTexture(benchmark::State& state)
{
    // Needed even though nothing is drawn here, because the texture is created by the GL device.
    if (!Context()) {
        state.SkipWithError("no offscreen OpenGL ES 2 context");
        return;
    }
    rkTexture* texture = MakeTexture(0xFF808080u);
    CountingGraphics device;
    device.Init(kFrameSize, kFrameSize, 0, kFrameSize, kFrameSize, false, false);
    rkGraphics::SetInstance(&device);
    std::vector<std::unique_ptr<rkSprite>> sprites;
    for (int i = 0; i < kSprites; ++i)
        sprites.push_back(std::make_unique<rkSprite>(texture, 0, 0, 16, 16, 8, 8));
    for (auto _ : state) {
        device.BeginFrame();
        for (int i = 0; i < kSprites; ++i)
            sprites[i]->Draw(static_cast<float>(i % kFrameSize), static_cast<float>((i / kFrameSize) * 6 % kFrameSize));
        device.EndFrame();
    }
    state.counters["draw_calls_per_frame"] = device.GetFrameDrawCalls();
    // The counting device is a local, so the global pointer to it must be dropped before the
    // function returns.
    rkGraphics::SetInstance(nullptr);
    rkGL2Graphics::GetInstance().ReleaseTexture(texture);
}
BENCHMARK(BM_SubmitOnlyOneTexture)->Unit(benchmark::kMillisecond);

void BM_SpritesSharingOneTexture(benchmark::State& state)
{
    DrawFrames(state, 1);
}
BENCHMARK(BM_SpritesSharingOneTexture)->Unit(benchmark::kMillisecond);

void BM_SpritesAlternatingTwoTextures(benchmark::State& state)
{
    // Neighbouring sprites always differ in texture, which makes 9,999 texture changes within a
    // frame.
    DrawFrames(state, 2);
}
BENCHMARK(BM_SpritesAlternatingTwoTextures)->Unit(benchmark::kMillisecond);

} // namespace
