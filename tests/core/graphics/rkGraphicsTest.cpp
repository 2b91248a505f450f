/*
 * Exercises batching, immediate draws, initialisation, stock shaders and the texture cache of the
 * device through a recording subclass and fake textures. The batch tests set a state, add shapes,
 * flush and read back the runs, a run being a stretch of vertices drawn with one texture, shader
 * and blend mode. Runs pile up in the recorder over several flushes, so tests that loop over cases
 * call Forget between them. The texture tests write files into a temporary folder, load them by
 * name and balance each reference by hand.
 */
#include "core/graphics/rkGraphics.h"

#include "core/graphics/ContentScale.h"
#include "core/graphics/rkShader.h"
#include "core/graphics/rkTexture.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/FakeTexture.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "tests/support/image/ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Makes an opaque white vertex at depth 0 with texture coordinates (0, 0), so the tests tell
// vertices apart by position alone.
rkBatchVertex At(float x, float y)
{
    return {x, y, 0, 0xFFFFFFFF, 0, 0};
}

// Queues a unit square with its corners in the order top left, top right, bottom right, bottom
// left. The x value also serves as a tag by which a test finds the shape among the drawn vertices.
void AddQuadAt(rkGraphics& device, float x)
{
    device.AddQuad(At(x, 0), At(x + 1, 0), At(x + 1, 1), At(x, 1));
}

// Queues a triangle whose first vertex is (x, 0). It adds 3 vertices to the batch, where a quad
// adds 6.
void AddTriangleAt(rkGraphics& device, float x)
{
    device.AddTriangle(At(x, 0), At(x + 1, 0), At(x, 1));
}

// Releases a test texture's own reference at the end of a test.
struct TextureHandle {
    // Takes over the reference that Make returns; the destructor gives it back, so a test must not
    // release it a second time.
    explicit TextureHandle(const char* name, int width = 16, int height = 16)
        : texture(FakeTexture::Make(width, height, name))
    {
    }
    ~TextureHandle() { texture->Release(); }
    rkTexture* texture = nullptr;
};

class rkGraphicsBatch : public ::testing::Test {
protected:
    // Declared before the textures and therefore destroyed after them: both handles drop their
    // references while the device still exists.
    RecordingGraphics m_device;
    TextureHandle m_a{"a"};
    TextureHandle m_b{"b"};
};

// Each step adds one quad of 6 vertices, so three steps with equal state give one run of 18. The
// order a, b, a gives three runs of 6, because a run is not reopened when its state comes back.
TEST_F(rkGraphicsBatch, QuadsSharingStateFormOneRunAndEachChangeClosesIt)
{
    rkShader* normal = m_device.GetStockShader(kShaderSpriteNormal);
    rkShader* gray = m_device.GetStockShader(kShaderSpriteGray);
    struct Step {
        rkTexture* texture = nullptr;
        rkShader* shader = nullptr;
        int blend = 0;
    };
    struct Run {
        rkTexture* texture = nullptr;
        rkShader* shader = nullptr;
        int blend = 0;
        size_t vertices = 0;
    };
    struct Case {
        const char* name = nullptr;
        std::vector<Step> steps; // each followed by one quad
        std::vector<Run> runs;
    } cases[] = {
        {"the same state again closes nothing",
         {{m_a.texture, normal, 2}, {m_a.texture, normal, 2}, {m_a.texture, normal, 2}},
         {{m_a.texture, normal, 2, 18}}},
        {"texture change",
         {{m_a.texture, normal, 2}, {m_b.texture, normal, 2}, {m_a.texture, normal, 2}},
         {{m_a.texture, normal, 2, 6}, {m_b.texture, normal, 2, 6}, {m_a.texture, normal, 2, 6}}},
        {"shader change", {{m_a.texture, normal, 2}, {m_a.texture, gray, 2}},
         {{m_a.texture, normal, 2, 6}, {m_a.texture, gray, 2, 6}}},
        {"blend change", {{m_a.texture, normal, 2}, {m_a.texture, normal, 1}, {m_a.texture, normal, 1}},
         {{m_a.texture, normal, 2, 6}, {m_a.texture, normal, 1, 12}}},
        {"no texture is a state of its own", {{nullptr, normal, 2}, {m_a.texture, normal, 2}},
         {{nullptr, normal, 2, 6}, {m_a.texture, normal, 2, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the draws of the case before, so that Runs holds those of this case alone.
        m_device.Forget();
        for (const Step& step : c.steps) {
            m_device.SetTexture(step.texture);
            m_device.SetShader(step.shader);
            m_device.SetBlendMode(step.blend);
            AddQuadAt(m_device, 0);
        }
        // No state change follows the last step, so its run is still open; the flush commits and
        // draws it.
        m_device.Flush();
        const auto runs = m_device.Runs();
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].texture, c.runs[i].texture) << "run " << i;
            EXPECT_EQ(runs[i].shader, c.runs[i].shader) << "run " << i;
            EXPECT_EQ(runs[i].blendMode, c.runs[i].blend) << "run " << i;
            EXPECT_EQ(runs[i].vertices.size(), c.runs[i].vertices) << "run " << i;
        }
    }
}

TEST_F(rkGraphicsBatch, QuadsBecomeTwoTrianglesSharingTheDiagonal)
{
    m_device.SetTexture(m_a.texture);
    m_device.AddQuad(At(0, 0), At(1, 0), At(1, 1), At(0, 1));
    m_device.Flush();
    const auto runs = m_device.Runs();
    const auto& vertices = runs.at(0).vertices;
    // With A = (0, 0) and C = (1, 1) both triangles hold the diagonal from A to C, which turns 4
    // corners into 6 vertices. The sprite tests pick corners out of drawn quads by this same
    // order, so the two have to change together.
    const float expected[6][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 1}, {1, 1}}; // (B, A, C), (A, D, C)
    ASSERT_EQ(vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].y, expected[i][1]) << i;
    }
}

// A shape is not split over two batches. (kFull - 6) / 3 is the largest number of pending
// triangles that leaves room for a quad, since the division rounds down; one triangle more leaves
// fewer than 6 places, and the pending vertices must be flushed before the quad is added. The same
// holds for a triangle with 3 in place of 6.
TEST_F(rkGraphicsBatch, AFullBatchFlushesBeforeTheShapeThatWouldOverflowIt)
{
    struct Case {
        int triangles = 0; // pending before the shape
        bool quad = false;
        bool flushesFirst = false;
    };
    constexpr int kFull = rkGraphics::kMaxVertices;
    const Case cases[] = {
        {(kFull - 6) / 3, true, false},    // the quad still fits
        {(kFull - 6) / 3 + 1, true, true}, // it would overflow the batch
        {(kFull - 3) / 3, false, false},
        {(kFull - 3) / 3 + 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.triangles << (c.quad ? " + quad" : " + triangle"));
        m_device.SetTexture(m_a.texture);
        for (int i = 0; i < c.triangles; ++i)
            AddTriangleAt(m_device, static_cast<float>(i));
        // Taken after the filling triangles and compared as a difference, so that earlier flushes
        // do not count.
        const int before = m_device.FlushCount();
        c.quad ? AddQuadAt(m_device, -1) : AddTriangleAt(m_device, -1);
        EXPECT_EQ(m_device.FlushCount() - before, c.flushesFirst ? 1 : 0);
        // After an early flush the new shape alone is pending; otherwise it has joined the
        // triangles already waiting.
        EXPECT_EQ(m_device.GetPendingVertexCount(), c.flushesFirst ? (c.quad ? 6 : 3) : c.triangles * 3 + (c.quad ? 6 : 3));
        m_device.Flush();
        // Nothing is lost across the flush: every vertex was drawn once.
        size_t drawn = 0;
        for (const auto& run : m_device.Runs())
            drawn += run.vertices.size();
        EXPECT_EQ(drawn, static_cast<size_t>(c.triangles * 3 + (c.quad ? 6 : 3)));
        m_device.Forget();
    }
}

// The blend mode changes before each triangle, so every triangle gets a run of its own. A run is
// committed by the change that follows it: after the loop 999 are committed and the one with x =
// 999 is still open, which is why no flush has happened yet.
TEST_F(rkGraphicsBatch, TheThousandthRunFlushesAndTheNextStartsAtVertexZero)
{
    m_device.SetTexture(m_a.texture);
    for (int i = 0; i < 1000; ++i) {
        m_device.SetBlendMode(i % 2 ? kBlendAdditive : kBlendAlpha);
        AddTriangleAt(m_device, static_cast<float>(i));
    }
    EXPECT_EQ(m_device.FlushCount(), 0);
    m_device.SetBlendMode(kBlendMultiply); // commits the 1000th run
    EXPECT_EQ(m_device.FlushCount(), 1);
    EXPECT_EQ(m_device.Runs().size(), 1000u);
    EXPECT_EQ(m_device.Runs().back().vertices.front().x, 999.0f);
    AddQuadAt(m_device, 5000);
    m_device.Flush();
    const auto last = m_device.Runs().back();
    EXPECT_EQ(last.flush, 2);
    EXPECT_EQ(last.blendMode, kBlendMultiply);
    // The quad's first stored vertex is its top right corner, 5000 + 1. Finding it at the front
    // shows that the new run starts at the beginning of the emptied batch and not after the 3000
    // vertices of the thousand triangles.
    EXPECT_EQ(last.vertices.front().x, 5001.0f);
}

// Immediate draws bypass the batch, so quads queued earlier must be flushed first or they would
// end up on top. Each of the two quads therefore gives a Batch entry before the draw that follows
// it. DrawRect finds nothing pending and adds no empty batch, which makes five draws in all.
TEST_F(rkGraphicsBatch, ImmediateDrawsKeepTheOrderOfQueuedQuads)
{
    m_device.SetTexture(m_a.texture);
    AddQuadAt(m_device, 0);
    m_device.FillRect(0xFF0000FF, kBlendAdditive, 1, 2, 3, 4);
    AddQuadAt(m_device, 10);
    // Even with no vertices the call is recorded, which is enough to see its place in the order.
    m_device.DrawMultiTexVertices(nullptr, 0, kPrimitiveTriangles);
    m_device.DrawRect(0xFFFFFFFF, 0, 0, 10, 5);
    const auto& draws = m_device.Draws();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[0].kind, RecordingGraphics::Draw::Batch);
    EXPECT_EQ(draws[1].kind, RecordingGraphics::Draw::Primitives);
    EXPECT_EQ(draws[2].kind, RecordingGraphics::Draw::Batch);
    EXPECT_EQ(draws[3].kind, RecordingGraphics::Draw::MultiTex);
    EXPECT_EQ(draws[4].kind, RecordingGraphics::Draw::Primitives);
    // FillRect: two triangles in its blend mode, which stays the batch's.
    EXPECT_EQ(draws[1].blendMode, kBlendAdditive);
    EXPECT_EQ(draws[1].mode, kPrimitiveTriangles);
    ASSERT_EQ(draws[1].primitives.size(), 6u);
    // The corner opposite the start of the rectangle: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(draws[1].primitives[3].x, 4.0f);
    EXPECT_EQ(draws[1].primitives[3].y, 6.0f);
    EXPECT_EQ(m_device.GetBlendMode(), kBlendAdditive);
    // DrawRect: four lines, the horizontal ones a little longer.
    EXPECT_EQ(draws[4].mode, kPrimitiveLines);
    ASSERT_EQ(draws[4].primitives.size(), 8u);
    // For a width of 10 the first line runs from -0.1 to 10.1. The last of the 8 vertices lies at
    // y = 5.1, which is 0.1 past the height of 5.
    EXPECT_FLOAT_EQ(draws[4].primitives[0].x, -0.1f);
    EXPECT_FLOAT_EQ(draws[4].primitives[1].x, 10.1f);
    EXPECT_FLOAT_EQ(draws[4].primitives[7].y, 5.1f);
}

TEST_F(rkGraphicsBatch, FillScreenDrawsBlackAtTheAlphaOverTheDesignArea)
{
    // A different mode is set first, so the checks below show that FillScreen switches to alpha
    // blending by itself and leaves it set for whatever is drawn next.
    m_device.SetBlendMode(kBlendAdditive);
    m_device.FillScreen(0.5f);
    const auto& fill = m_device.Draws().back();
    EXPECT_EQ(fill.blendMode, kBlendAlpha);
    EXPECT_EQ(m_device.GetBlendMode(), kBlendAlpha);
    for (const rkPrimitiveVertex& vertex : fill.primitives) {
        // 0.5 x 255 = 127.5 is cut to 127, which is 0x7F in the top byte; the colour bytes below
        // it are zero.
        EXPECT_EQ(vertex.color, 0x7F000000u);
        EXPECT_TRUE(vertex.x == 0 || vertex.x == 480);
        EXPECT_TRUE(vertex.y == 0 || vertex.y == 320);
    }
}

// A caller must set texture and shader again in each frame, but has to expect the blend mode of
// the frame before.
TEST_F(rkGraphicsBatch, BeginFrameClearsTexturesAndShaderButKeepsTheBlendMode)
{
    m_device.SetTexture(m_a.texture);
    m_device.SetBlendMode(kBlendMultiply);
    m_device.BeginFrame();
    EXPECT_EQ(m_device.GetTexture(0), nullptr);
    EXPECT_EQ(m_device.GetCurrentShader(), nullptr);
    EXPECT_EQ(m_device.GetBlendMode(), kBlendMultiply);
}

TEST_F(rkGraphicsBatch, ATextureReleasedWhileQueuedIsDrawnBeforeItIsFreed)
{
    rkTexture* texture = FakeTexture::Make(8, 8, "queued");
    m_device.SetTexture(texture);
    AddQuadAt(m_device, 0);
    m_device.SetTexture(m_b.texture);
    AddQuadAt(m_device, 1);
    // The list of freed names is shared by the fake textures, so older entries have to go before
    // it can be compared as a whole.
    FakeTexture::Freed().clear();
    // Texture b is bound by now, but the first run still waits in the batch with a pointer to this
    // texture. Its last reference goes here, so the device has to draw the run before freeing, or
    // the run would point at freed memory.
    m_device.ReleaseTexture(texture);
    // The run was drawn (its texture read) while the texture lived, then it was freed.
    ASSERT_FALSE(m_device.Runs().empty());
    EXPECT_EQ(m_device.Runs().front().textureName, "queued");
    EXPECT_EQ(FakeTexture::Freed(), std::vector<std::string>{"queued"});
    // One more flush after the free must find no run that still refers to the texture.
    m_device.Flush();
}

TEST_F(rkGraphicsBatch, ReleasingTheLastReferenceClearsTheTextureUnits)
{
    rkTexture* texture = FakeTexture::Make(8, 8, "bound");
    m_device.SetTexture(texture);
    // Make gave one reference and this adds a second. The first release leaves the binding alone;
    // the second takes the count to 0, and unit 0 must then be cleared so that it does not keep a
    // pointer to a freed texture.
    texture->Retain();
    m_device.ReleaseTexture(texture);
    EXPECT_EQ(m_device.GetTexture(0), texture);
    m_device.ReleaseTexture(texture);
    EXPECT_EQ(m_device.GetTexture(0), nullptr);
    // Null is accepted and changes nothing, so callers need no check of their own.
    m_device.ReleaseTexture(nullptr);
}

// Orientations 0 and 1 keep the design size, 2 and 3 swap it to 320 x 480. When it is swapped, the
// device sides are crossed as well: in the fourth case the x scale is 1440 / 320 = 4.5 and the y
// scale 640 / 480 = 4 / 3. The last case shows that a device size of 1 x 1 is replaced by the
// design size, which gives a scale of 1.
TEST(rkGraphicsInit, OrientationAndDeviceSizeSetTheDesignAreaAndScales)
{
    struct Case {
        int designWidth = 0, designHeight = 0, orientation = 0, deviceWidth = 0, deviceHeight = 0;
        int width = 0, height = 0, storedDeviceWidth = 0;
        float scaleX = 0, scaleY = 0;
    } cases[] = {
        {480, 320, 0, 960, 640, 480, 320, 960, 2, 2},
        {480, 320, 1, 1440, 640, 480, 320, 1440, 3, 2},
        {480, 320, 2, 960, 640, 320, 480, 960, 2, 2},
        {480, 320, 3, 640, 1440, 320, 480, 640, 4.5f, 4.0f / 3},
        {480, 320, 0, 1, 1, 480, 320, 480, 1, 1},
    };
    // One device serves all the cases, so each Init must fully replace the sizes and scales of the
    // one before.
    RecordingGraphics device;
    for (const Case& c : cases) {
        device.Init(c.designWidth, c.designHeight, c.orientation, c.deviceWidth, c.deviceHeight, false, true);
        EXPECT_EQ(device.GetDesignWidth(), c.width);
        EXPECT_EQ(device.GetDesignHeight(), c.height);
        EXPECT_EQ(device.GetDeviceWidth(), c.storedDeviceWidth);
        EXPECT_FLOAT_EQ(device.GetScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(device.GetScaleY(), c.scaleY);
        EXPECT_TRUE(device.IsTablet());
        float clip[4];
        device.GetClipRect(&clip[0], &clip[1], &clip[2], &clip[3]);
        EXPECT_LT(clip[2], 0);
    }
}

TEST(rkGraphicsShaders, StockShadersAreLoadedByNameInIndexOrder)
{
    RecordingGraphics device;
    // The order here is that of the shader index constants. Index i and name i must lead to the
    // same shader object, so a new stock shader needs its constant and its name at the same
    // position.
    const char* names[kStockShaderCount] = {"draw_prim",   "sprite_normal", "sprite_gray",  "sprite_mask",
                                            "sprite_blur", "label_normal",  "label_outline"};
    for (int i = 0; i < kStockShaderCount; ++i) {
        ASSERT_NE(device.GetStockShader(i), nullptr);
        EXPECT_EQ(device.GetStockShader(i)->GetName(), names[i]);
        EXPECT_EQ(device.GetShader(names[i]), device.GetStockShader(i));
    }
    device.UseStockShader(kShaderSpriteBlur);
    EXPECT_EQ(device.GetCurrentShader(), device.GetStockShader(kShaderSpriteBlur));
    // Release drops the current shader together with the stock ones; otherwise the device would go
    // on holding a pointer to a shader it no longer owns.
    device.Release();
    EXPECT_EQ(device.GetStockShader(kShaderSpriteNormal), nullptr);
    EXPECT_EQ(device.GetCurrentShader(), nullptr);
}

// Counts each call of Link and then links as usual. The counter belongs to the device and not to
// the shader, so the count goes on when shaders are released and made again.
class LinkCountingShader : public rkShader {
public:
    explicit LinkCountingShader(int* links) : m_links(links) {}
    bool Link() override
    {
        ++*m_links;
        return rkShader::Link();
    }

private:
    int* m_links = nullptr;
};

class LinkCountingGraphics : public RecordingGraphics {
public:
    // The device makes its stock shaders through this virtual function, so returning the counting
    // type here is enough to see how often they are linked.
    rkShader* CreateShader(const std::string& name) override
    {
        auto* shader = new LinkCountingShader(&links);
        shader->Load(name);
        return shader;
    }
    int links = 0;
};

// The device is initialised again on every resize: its stock programs stay linked meanwhile.
TEST(rkGraphicsShaders, StockShadersLinkOnceUntilTheDeviceIsReleased)
{
    LinkCountingGraphics device;
    // The stock shaders made during construction came from the base class, because a virtual call
    // in a base constructor does not reach this override. They are released so that the next load
    // creates counting ones.
    device.Release();
    device.LoadStockShaders();
    EXPECT_EQ(device.links, kStockShaderCount);
    rkShader* normal = device.GetStockShader(kShaderSpriteNormal);
    // A second load finds the set in place: the count does not move and the pointer stays the
    // same, so shader pointers taken earlier remain valid. After a Release the whole set is linked
    // again, which doubles the count.
    device.LoadStockShaders();
    EXPECT_EQ(device.links, kStockShaderCount);
    EXPECT_EQ(device.GetStockShader(kShaderSpriteNormal), normal);
    device.Release();
    device.LoadStockShaders();
    EXPECT_EQ(device.links, 2 * kStockShaderCount);
}

class rkGraphicsTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both game folders point at the temporary one, so a file written there is found whichever
        // of them is searched.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_bundle.Path(), m_bundle.Path()}));
        FakeTexture::Freed().clear();
    }
    void TearDown() override
    {
        // This is a global, so a 2 left over from one test would change which files and sizes the
        // next one gets.
        contentScale = 1.0f;
        // TearDown runs before the members are destroyed, so the instance goes while the folder it
        // points to still exists.
        rkFileUtils::SetInstance(nullptr);
    }
    void WritePng(const std::string& name, int width, int height)
    {
        // One sample of 128 for each pixel: the tests look at the size of a texture, not at its
        // picture.
        m_bundle.Write(name, EncodePng({width, height, 0, 8, std::vector<int>(width * height, 128)}));
    }

    TempDirectory m_bundle;
    RecordingGraphics m_device;
};

TEST_F(rkGraphicsTextures, LoadTextureSharesByNameUntilTheLastReleaseThenDecodesAgain)
{
    WritePng("a.png", 4, 2);
    rkTexture* first = m_device.LoadTexture("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_TRUE(first->IsCachedByName());
    EXPECT_EQ(m_device.GetTexture(0), first);
    EXPECT_EQ(m_device.LoadTexture("a.png"), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    m_device.ReleaseTexture(first);
    // One reference is left, so the name is still cached and the count rises to 2 again. The two
    // releases that follow bring it to 0 and free the texture once.
    EXPECT_EQ(m_device.LoadTexture("a.png"), first);
    m_device.ReleaseTexture(first);
    m_device.ReleaseTexture(first);
    EXPECT_EQ(FakeTexture::Freed(), std::vector<std::string>{"a.png"});
    // The freed texture must have left the cache by name too, or this load would return a dead
    // pointer. A count of 1 shows a new start.
    rkTexture* again = m_device.LoadTexture("a.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1);
    m_device.ReleaseTexture(again);
}

TEST_F(rkGraphicsTextures, DoubleSizeFilesAreScaledOnceHoweverOftenTheyAreLoaded)
{
    WritePng("b@2x.png", 256, 128);
    WritePng("b.png", 128, 64);
    // At this scale a file of 256 x 128 pixels counts as 128 x 64, the size that both names have
    // to report.
    contentScale = 2.0f;
    rkTexture* first = m_device.LoadTexture("b.png");
    ASSERT_NE(first, nullptr);
    rkTexture* second = m_device.LoadTexture("b.xxx");
    ASSERT_NE(second, nullptr);
    for (rkTexture* texture : {first, second}) {
        EXPECT_EQ(texture->GetWidth(), 128);
        EXPECT_EQ(texture->GetHeight(), 64);
    }
    // A texture found in the cache keeps the size it has; halving it on each load would give 64
    // here.
    EXPECT_EQ(m_device.LoadTexture("b.png")->GetWidth(), 128);
    // Three loads took three references, two under b.png and one under b.xxx, and the three
    // releases balance them.
    m_device.ReleaseTexture(first);
    m_device.ReleaseTexture(first);
    m_device.ReleaseTexture(second);
}

TEST_F(rkGraphicsTextures, MissingUndecodableAndUnuploadableFilesGiveNullAndStayUncached)
{
    m_bundle.Write("junk.png", "junk");
    m_bundle.Write("raw.dds", "DDS |raw bytes");
    // Each name is tried twice, because a failure must leave nothing in the cache for the second
    // try to find. Of the three, raw.dds alone gets as far as a texture object, one per try, and
    // that object has to be freed when the upload fails.
    for (const char* name : {"missing.png", "junk.png", "raw.dds"}) {
        EXPECT_EQ(m_device.LoadTexture(name), nullptr) << name;
        EXPECT_EQ(m_device.LoadTexture(name), nullptr) << name;
    }
    EXPECT_EQ(FakeTexture::Freed().size(), 2u); // the two textures that could not take DDS data
}

TEST_F(rkGraphicsTextures, TexturesFromDataAreBoundAsUnitZeroWithoutTakingOverAnOpenRun)
{
    TextureHandle drawn("drawn");
    m_device.SetTexture(drawn.texture);
    AddQuadAt(m_device, 0);
    const uint32_t pixels[4] = {};
    // Creating a texture binds it to unit 0 while the quad for the other texture is still queued.
    // The open run has to be closed first, or that quad would be drawn with the new texture.
    rkTexture* made = m_device.CreateTextureFromData(pixels, sizeof(pixels), kPixelFormatRGBA8888, 2, 2, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_device.GetTexture(0), made);
    m_device.Flush();
    EXPECT_EQ(m_device.Runs().front().texture, drawn.texture);
    EXPECT_EQ(m_device.CreateTextureFromData(nullptr, 0, kPixelFormatRGBA8888, 2, 2, 1), nullptr);
    // A failed creation returns null, as does one without data, so these two calls leave nothing
    // to release.
    EXPECT_EQ(m_device.CreateTextureFromData(pixels, sizeof(pixels), kPixelFormatETC1, 2, 2, 1), nullptr);
    m_device.ReleaseTexture(made);
}

} // namespace
