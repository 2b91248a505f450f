/*
 * Plays and draws the timelines of a small library built in memory, then checks the frames they
 * reach and the quads they emit. The fixture fills an atlas, writes the sample library to bytes
 * and loads it, and a test makes an rkElement from it by item name with Init. Time enters through
 * Update, NextFrame or GotoFrame. Drawing goes through Draw, DrawWithColor or DrawLayers into a
 * recording device, and Drawn takes the quads back out in draw order. Drawn also empties the
 * device, so a test that draws twice has to call it after the first draw.
 */
#include "element/rkElement.h"

#include "core/graphics/rkImageAtlas.h"
#include "element/rkFrame.h"
#include "element/rkItem.h"
#include "element/rkLayer.h"
#include "element/rkLibrary.h"
#include "tests/element/LibraryFixtures.h"
#include "tests/support/graphics/FakeTexture.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "tools/elementtool/ElementLibraryWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two numbers for where the x axis goes, two for the y axis, then the offset: {0, 1, -1, 0, 0, 0}
// sends (x, y) to (-y, x).
constexpr rkAffineTransform kIdentity{1, 0, 0, 1, 0, 0};

// The sample library over an atlas whose "body" is 10 x 20 with its reference point at (5, 20) and
// whose "shadow_colour" is 8 x 4 with (4, 2).
class ElementFixture : public ::testing::Test {
protected:
    ElementFixture()
    {
        m_atlas.AddImage("body.png", m_texture, 0, 0, 10, 20, 5, 20);
        m_atlas.AddImage("shadow_colour.png", m_texture, 20, 0, 8, 4, 4, 2);
        Load(SampleLibrary());
    }
    ~ElementFixture() override { m_texture->Release(); }

    // A separate void function because ASSERT_TRUE cannot be used in a constructor. Loading again
    // destroys the previous library, so elements have to be made after the last Load.
    void Load(const CLibrarySource& source)
    {
        // These bytes die when Load returns, while the library is used long after, so it must not
        // depend on them.
        const std::vector<uint8_t> bytes = WriteElementLibrary(source, 4);
        m_library = std::make_unique<rkLibrary>();
        ASSERT_TRUE(m_library->LoadFromMemory(bytes.data(), bytes.size(), "sample", &m_atlas));
    }

    // The quads drawn since the last call, as their top-left corners and colours.
    struct Quad {
        float x = 0, y = 0;
        uint32_t color = 0;
        // Measured along the top edge, not as a difference in x, so a turned quad still reports
        // its image's width.
        float width = 0;
    };
    std::vector<Quad> Drawn()
    {
        // Quads still waiting in the batch are not in Runs() until they are flushed.
        m_device.Flush();
        std::vector<Quad> quads;
        // Six vertices make one quad. The test i + 5 < size accepts whole groups only (12 vertices
        // give i = 0 and 6) and, unlike size - 5, does not wrap round for an empty run.
        for (const auto& run : m_device.Runs())
            for (size_t i = 0; i + 5 < run.vertices.size(); i += 6) {
                // AddQuad stores B, A, C, A, D, C: the top-left corner is the second vertex.
                const rkBatchVertex& topLeft = run.vertices[i + 1];
                const rkBatchVertex& topRight = run.vertices[i];
                quads.push_back({topLeft.x, topLeft.y, topLeft.color,
                                 std::hypot(topRight.x - topLeft.x, topRight.y - topLeft.y)});
            }
        m_device.Forget();
        return quads;
    }

    // Members are destroyed from last to first, so the library goes before the atlas it was loaded
    // with.
    RecordingGraphics m_device;
    rkTexture* m_texture = FakeTexture::Make(64, 64, "sheet");
    rkImageAtlas m_atlas;
    std::unique_ptr<rkLibrary> m_library;
};

TEST_F(ElementFixture, UpdateAdvancesWholeFramesAtTheLibraryRate)
{
    struct Case {
        float seconds = 0;
        int frame = 0;
        bool cycled = false;
    };
    // "walk" is 8 frames at 16 frames per second.
    const Case cases[] = {{0.03f, 0, false}, {0.0625f, 1, false}, {0.25f, 4, false}, {0.5f, 0, true}, {0.75f, 4, true}};
    // A fresh element makes each time count from frame 0. At 16 frames per second 0.03 s is 0.48
    // of a frame, which is not enough to advance; 0.75 s is 12 frames, which wraps past 8 to frame
    // 4 and reports the cycle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        rkElement element;
        element.Init("walk", m_library.get());
        element.Play();
        EXPECT_EQ(element.Update(c.seconds), c.cycled);
        EXPECT_EQ(element.GetFrame(), c.frame);
    }
    // Init alone leaves the element stopped; without Play a full second changes nothing.
    rkElement element;
    element.Init("walk", m_library.get());
    EXPECT_FLOAT_EQ(element.GetDuration(), 0.5f);
    EXPECT_FALSE(element.Update(1)) << "a stopped element does not advance";
    EXPECT_EQ(element.GetFrame(), 0);
}

TEST_F(ElementFixture, LoopModesDecideWhatHappensAtTheEnd)
{
    struct Case {
        int mode = 0;
        int steps = 0;
        int frame = 0;
        bool playing = false;
        int keyFrame = 0; // of layer 0, whose second key frame starts at frame 4
    };
    // kLoopOnce puts the frame number back to 0 but leaves the layer on its second key frame, so
    // the final picture stays. Being stopped, it looks the same after 20 steps as after 8.
    // kLoopRepeat goes on counting: 12 steps end on frame 4, where key frame 1 starts.
    const Case cases[] = {
        {kLoopRepeat, 5, 5, true, 1},  {kLoopRepeat, 8, 0, true, 0}, {kLoopRepeat, 12, 4, true, 1},
        {kLoopOnce, 8, 0, false, 1},   {kLoopOnce, 20, 0, false, 1}, {kLoopStatic, 8, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.steps << " steps");
        rkElement element;
        element.Init("walk", m_library.get());
        element.SetLoopMode(c.mode);
        element.Play();
        // 1/16 is exact in binary, so each step is one whole frame with no rounding to build up.
        for (int i = 0; i < c.steps; ++i)
            element.Update(1.0f / 16);
        EXPECT_EQ(element.GetFrame(), c.frame);
        EXPECT_EQ(element.IsPlaying(), c.playing);
        EXPECT_EQ(element.GetLayer(0).GetCurrentKeyFrame(), c.keyFrame);
    }
}

TEST_F(ElementFixture, KeyFrameChildrenRestartFromTheirStartFrames)
{
    // "parade" (4 frames, one key frame) places two "walk"s starting at frames 0 and 2.
    rkElement parade;
    parade.Init("parade", m_library.get());
    parade.Play();
    // References into parade's own tree, so the steps made through parade show up here without
    // touching the children directly.
    rkFrame& keyFrame = parade.GetLayer(0).GetKeyFrame(0);
    rkElement& first = keyFrame.GetChild(0);
    rkElement& second = keyFrame.GetChild(1);
    EXPECT_EQ(first.GetFrame(), 0);
    EXPECT_EQ(second.GetFrame(), 2);
    EXPECT_EQ(second.GetLayer(0).GetCurrentKeyFrame(), 0);

    for (int i = 0; i < 2; ++i)
        parade.NextFrame();
    EXPECT_EQ(first.GetFrame(), 2);
    EXPECT_EQ(second.GetFrame(), 4);
    EXPECT_EQ(second.GetLayer(0).GetCurrentKeyFrame(), 1) << "its key frame at 4 became current";

    parade.NextFrame();
    EXPECT_EQ(second.GetFrame(), 5);
    // The fourth step ends parade's only key frame: its children go back to their start frames.
    EXPECT_TRUE(parade.NextFrame());
    // Without the restart four steps would leave them on frames 4 and 6. Frame 2 lies before the
    // key frame that starts at 4, so second's layer has to go back as well.
    EXPECT_EQ(first.GetFrame(), 0);
    EXPECT_EQ(second.GetFrame(), 2);
    EXPECT_EQ(second.GetLayer(0).GetCurrentKeyFrame(), 0);
}

TEST_F(ElementFixture, GotoFrameSelectsTheLastKeyFrameStartedByThen)
{
    rkElement walk;
    walk.Init("walk", m_library.get());
    // The ninth entry is frame 8, one past the last frame: it still selects key frame 1.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int frame = 0; frame < 9; ++frame) {
        walk.GotoFrame(frame);
        EXPECT_EQ(walk.GetLayer(0).GetCurrentKeyFrame(), expected[frame]) << frame;
        EXPECT_EQ(walk.GetLayer(1).GetCurrentKeyFrame(), 0);
    }
    walk.GotoFrame(7);
    EXPECT_TRUE(walk.IsLastFrame());
}

TEST_F(ElementFixture, MatricesComposeChildFirstThenParent)
{
    struct Case {
        const char* what = nullptr;
        rkAffineTransform matrix;
        // Top-left corner of the first "body" of the second walk: (-5, -20) moved by 10 in walk and
        // by 100 in parade gives (105, -20) before the matrix.
        float x = 0, y = 0;
    };
    const Case cases[] = {
        {"identity", kIdentity, 105, -20},
        {"moved", {1, 0, 0, 1, 1000, 50}, 1105, 30},
        {"scaled", {2, 0, 0, 3, 0, 0}, 210, -60},
        // A quarter turn: (x, y) -> (-y, x).
        {"turned", {0, 1, -1, 0, 0, 0}, 20, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rkElement parade;
        parade.Init("parade", m_library.get());
        parade.Draw(c.matrix, 0);
        const auto quads = Drawn();
        // Per walk: layer 1 (shadow) first, then layer 0 (body).
        ASSERT_EQ(quads.size(), 4u);
        // Index 3 is the second walk's body, the quad furthest down the tree, so both placements
        // and the drawing matrix take part in its position.
        EXPECT_NEAR(quads[3].x, c.x, 1e-3);
        EXPECT_NEAR(quads[3].y, c.y, 1e-3);
    }
}

TEST_F(ElementFixture, ChildMatrixIsItsPlacementFollowedByTheParents)
{
    // A walk placed turned a quarter and moved by (30, 0) inside a parent moved by (0, 7): body's
    // top-left (-5, -20) -> +10 in walk (5, -20) -> turned (20, 5) -> moved (50, 5) -> parent (50, 12).
    CLibrarySource source = SampleLibrary();
    CLibraryChild turned = Child(0);
    // A turn and an offset do not commute, so a wrong order shows. Applying the parent's (0, 7)
    // before the placement would take (5, -20) to (5, -13), then (13, 5), then (43, 5) instead of
    // (50, 12).
    turned.matrix = {0, 1, -1, 0, 30, 0};
    source.items.push_back(Timeline("turned", 1, {CLibraryLayer{{{0, {turned}}}}}));
    Load(source);
    rkElement element;
    element.Init("turned", m_library.get());
    element.Draw({1, 0, 0, 1, 0, 7}, 0);
    const auto quads = Drawn();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].x, 50, 1e-3);
    EXPECT_NEAR(quads[1].y, 12, 1e-3);
}

TEST_F(ElementFixture, ColoursMultiplyDownTheTreeAndSetColorReachesOnlyColourItems)
{
    rkElement parade;
    parade.Init("parade", m_library.get());
    parade.Draw(kIdentity, 0);
    auto quads = Drawn();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].color, 0x80FFFFFFu) << "the shadow's placement colour";
    EXPECT_EQ(quads[1].color, 0xFFFFFFFFu);

    // Colours multiply byte by byte with FF as one: 0xFF00FF00 by 0x80FFFFFF is 0x8000FF00, and by
    // this colour 0x80000000. The body does not take the set colour, or it would come out as
    // 0xFF000000.
    parade.SetColor(0xFF0000FFu);
    EXPECT_EQ(parade.GetColor(), 0xFFFFFFFFu) << "a timeline keeps its own colour";
    parade.DrawWithColor(kIdentity, 0xFF00FF00u, 0);
    quads = Drawn();
    // Shadow: green (drawn) x half alpha (placement) x red (its own) = transparent-ish black.
    EXPECT_EQ(quads[0].color, 0x80000000u);
    EXPECT_EQ(quads[1].color, 0xFF00FF00u);
}

TEST_F(ElementFixture, ReplaceItemByNameSwapsEveryInstanceOfTheItem)
{
    rkElement parade;
    parade.Init("parade", m_library.get());
    // An unknown replacement name leaves the tree as it was, so the body is still 10 wide.
    parade.ReplaceItemByName("body", "missing", m_library.get());
    parade.Draw(kIdentity, 0);
    auto quads = Drawn();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[1].width, 10);

    parade.ReplaceItemByName("body", "shadow_colour", m_library.get());
    parade.Draw(kIdentity, 0);
    quads = Drawn();
    ASSERT_EQ(quads.size(), 4u);
    for (const Quad& quad : quads)
        EXPECT_FLOAT_EQ(quad.width, 8);
    // The replaced child keeps its placement: the shadow's anchor (4, 2) at walk's (10, 0) + 100.
    EXPECT_NEAR(quads[3].x, 106, 1e-3);
    EXPECT_NEAR(quads[3].y, -2, 1e-3);
}

// Stands in for an item with drawing of its own. It keeps copies of what each Draw receives,
// leaves the colour it was passed unchanged, and adds up the seconds passed to Update.
class RecordingItem : public rkItem {
public:
    void Draw(const rkAffineTransform& matrix, uint32_t& color) override
    {
        matrices.push_back(matrix);
        colors.push_back(color);
    }
    void Update(float seconds) override { updated += seconds; }

    std::vector<rkAffineTransform> matrices;
    std::vector<uint32_t> colors;
    float updated = 0;
};

TEST_F(ElementFixture, AnAttachedItemDrawsInPlaceOfTheNamedItemEverywhere)
{
    rkElement parade;
    parade.Init("parade", m_library.get());
    auto* item = new RecordingItem;
    parade.AttachItem("body", item, m_library.get());
    EXPECT_EQ(item->GetRefCount(), 5) << "each of the four bodies (two key frames of two walks) holds one";
    parade.Draw({1, 0, 0, 1, 0, 5}, 0);
    const auto quads = Drawn();
    ASSERT_EQ(quads.size(), 2u) << "only the shadows are drawn as images";
    // Four bodies hold the item but two draw it, as each walk draws just its current key frame.
    ASSERT_EQ(item->matrices.size(), 2u);
    // The item gets the bare placement, walk's 10 plus parade's 0 or 100, with no reference point
    // taken off; the image in the same place starts at 110 - 5 = 105.
    EXPECT_FLOAT_EQ(item->matrices[0].tx, 10);
    EXPECT_FLOAT_EQ(item->matrices[1].tx, 110);
    EXPECT_FLOAT_EQ(item->matrices[1].ty, 5);

    // Down the tree to the first walk, then to its first body. Updating that instance hands the
    // seconds on to the attached item.
    rkElement& body = parade.GetLayer(0).GetKeyFrame(0).GetChild(0).GetLayer(0).GetKeyFrame(0).GetChild(0);
    body.Play();
    body.Update(0.25f);
    EXPECT_FLOAT_EQ(item->updated, 0.25f);
    // Gives back the reference that came with new, leaving the four counted above. It comes last
    // because the checks read the item until here.
    item->Release();
}

TEST_F(ElementFixture, DrawLayersClampsItsRange)
{
    struct Case {
        int first = 0, last = 0;
        size_t quads = 0;
    };
    // Walk has two layers of one quad each. A last of -1 or 7 means up to the final layer, a first
    // of -3 means from layer 0, and a first beyond the last draws nothing.
    const Case cases[] = {{0, 1, 2}, {0, -1, 2}, {1, 7, 1}, {0, 0, 1}, {-3, 0, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        rkElement walk;
        walk.Init("walk", m_library.get());
        walk.DrawLayers(kIdentity, c.first, c.last);
        EXPECT_EQ(Drawn().size(), c.quads);
    }
}

TEST_F(ElementFixture, AnEmptyInstanceIgnoresEverything)
{
    // An unknown name leaves the instance without an item, and each call below has to cope with
    // that: Update reports no cycle even after Play, and the duration is 0.
    rkElement element;
    element.Init("no such item", m_library.get());
    EXPECT_EQ(element.GetItem(), nullptr);
    element.Play();
    EXPECT_FALSE(element.Update(1));
    element.Draw(kIdentity, 0);
    element.SetColor(0);
    element.Reset();
    EXPECT_FALSE(element.IsLastFrame());
    EXPECT_EQ(element.GetDuration(), 0);
    EXPECT_TRUE(Drawn().empty());
}

} // namespace
