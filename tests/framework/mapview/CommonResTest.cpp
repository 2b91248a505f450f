/*
 * Checks what the battle map's shared pictures draw by recording the vertices handed to the batch
 * instead of looking at pixels. The helpers clear the recorder, draw, flush and join the resulting
 * runs into one list, and two lists are then compared by position and texture coordinates.
 * Expected lists come from the same code drawing a known case or from a sprite drawn directly, so
 * few numbers are written out. Other tests cover loading: which pictures are found, which
 * resolution is chosen, and what is shared and released.
 */
#include "core/graphics/ContentScale.h"
#include "core/graphics/rkSprite.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "framework/mapview/CommonRes.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The vertices one drawing hands the batch.
std::vector<rkBatchVertex> Drawn(RecordingGraphics& device, const std::function<void()>& draw)
{
    // Old runs are dropped before drawing, and the batch is flushed afterwards, because vertices
    // still waiting in it would not show up among the runs.
    device.Forget();
    draw();
    device.Flush();
    std::vector<rkBatchVertex> vertices;
    for (const RecordingGraphics::Draw& run : device.Runs())
        vertices.insert(vertices.end(), run.vertices.begin(), run.vertices.end());
    return vertices;
}

// What the ring of an army draws, as the vertices handed to the batch.
std::vector<rkBatchVertex> RingVertices(CCommonRes& resources, RecordingGraphics& device, int hp, int maxHp, int level)
{
    device.Forget();
    // Only the hit points, the maximum and the level vary between calls, so a difference between
    // two rings can come from nothing else.
    resources.DrawHpRing(1, 1, 0, hp, maxHp, level, 100, 100, 1, false, false);
    device.Flush();
    std::vector<rkBatchVertex> vertices;
    for (const RecordingGraphics::Draw& draw : device.Runs())
        vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
    return vertices;
}

// Exact comparison is right here because equal drawings go through the same arithmetic. Depth and
// colour are left out, so a test that cares about them checks them itself. Two empty lists count
// as the same.
bool SameVertices(const std::vector<rkBatchVertex>& a, const std::vector<rkBatchVertex>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v)
            return false;
    }
    return true;
}

class CommonResources : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_resources.LoadBattleRes(false)); }

    // Members are destroyed in reverse order, so the resources go while the device and the game
    // folders are still there.
    TestGameFolders m_folders{HEXMARCH_BUNDLE_DIR};
    RecordingGraphics m_device;
    CCommonRes m_resources;
};

TEST_F(CommonResources, HitPointsAboveTheMaximumDrawOneFullRing)
{
    const std::vector<rkBatchVertex> full = RingVertices(m_resources, m_device, 120, 120, 1);
    // An empty list would equal another empty one, and the comparisons below would prove nothing.
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(SameVertices(RingVertices(m_resources, m_device, 300, 120, 1), full));
    EXPECT_TRUE(SameVertices(RingVertices(m_resources, m_device, 30, 0, 1), full)) << "no maximum: a full ring";
    // A quarter ring has to differ, which shows that the comparison can tell rings apart.
    EXPECT_FALSE(SameVertices(RingVertices(m_resources, m_device, 30, 120, 1), full));
}

TEST_F(CommonResources, ALevelBeyondThePicturesShowsTheHighestMark)
{
    // The hit points stay at half throughout, so only the level mark changes. Level 9 falls back
    // to the mark of level 6, while 5 still has its own.
    const std::vector<rkBatchVertex> six = RingVertices(m_resources, m_device, 60, 120, 6);
    EXPECT_TRUE(SameVertices(RingVertices(m_resources, m_device, 60, 120, 9), six));
    EXPECT_FALSE(SameVertices(RingVertices(m_resources, m_device, 60, 120, 5), six));
    // Level 1 has no mark at all.
    EXPECT_LT(RingVertices(m_resources, m_device, 60, 120, 1).size(), six.size());
}

TEST_F(CommonResources, APictureTheAtlasLacksIsNullEveryTime)
{
    EXPECT_NE(m_resources.GetSprite("army_board.png"), nullptr);
    EXPECT_EQ(m_resources.GetSprite("no_such_picture.png"), nullptr);
    // Asked twice because the first miss must not leave behind an entry that the second lookup
    // returns as a picture.
    EXPECT_EQ(m_resources.GetSprite("no_such_picture.png"), nullptr);
    EXPECT_EQ(m_resources.GetSprite("army_board.png"), m_resources.GetSprite("army_board.png"));
}

TEST_F(CommonResources, TheSoldierLibrariesAreSharedAndReleasedWithTheRest)
{
    // Taken after SetUp has loaded the battle pictures but before the soldier libraries come in,
    // so releasing everything has to bring the cache back to this count.
    const int cachedBefore = rkElementResManager::GetInstance().GetCachedCount();
    ASSERT_TRUE(m_resources.Load());
    const char* libraries[] = {"unit_cavalry", "unit_infantry", "unit_artillery", "unit_defense",
                               "unit_navy",    "anim_strike",   "anim_fire"};
    for (const char* name : libraries)
        EXPECT_NE(m_resources.GetUnitLibrary(name), nullptr) << name;
    // Loading again takes no second reference.
    ASSERT_TRUE(m_resources.Load());
    // Two loads hold one reference between them; with a second one, ReleaseAll would leave the
    // library in the cache.
    EXPECT_EQ(m_resources.GetUnitLibrary("unit_defense")->GetRefCount(), 1);
    // A garrison's figure comes from its kind's soldier library, found once.
    rkElement* wall = m_resources.GetAnimation("unit_defense_standby", "unit_defense", 1);
    EXPECT_NE(wall, nullptr);
    EXPECT_EQ(m_resources.GetAnimation("unit_defense_standby", "unit_defense", 1), wall);
    m_resources.ReleaseAll();
    EXPECT_EQ(rkElementResManager::GetInstance().GetCachedCount(), cachedBefore);
    EXPECT_EQ(m_resources.GetUnitLibrary("unit_defense"), nullptr);
}

TEST_F(CommonResources, ArrowsAndFortificationMarksStandOnTheirGroundPoint)
{
    struct Case {
        int index = 0;
        const char* picture = nullptr;
    };
    // Indices 1 to 8 each have a picture. The rows without one, just outside that range at 0 and 9
    // and below zero at -2, must draw nothing at all.
    const Case cases[] = {{1, "icon_fence.png"},
                          {2, "icon_trench.png"},
                          {3, "icon_coastal.png"},
                          {4, "icon_bunker.png"},
                          {5, "target_arrow.png"},
                          {6, "arrow_blue.png"},
                          {7, "arrow_red.png"},
                          {8, "arrow_shadow.png"},
                          {0, nullptr},
                          {9, nullptr},
                          {-2, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const std::vector<rkBatchVertex> arrow = Drawn(m_device, [&] { m_resources.DrawArrow(c.index, 50, 80); });
        if (!c.picture) {
            EXPECT_TRUE(arrow.empty());
            continue;
        }
        rkSprite* sprite = m_resources.GetSprite(c.picture);
        ASSERT_NE(sprite, nullptr) << c.picture;
        // Upright in the tilted view: drawn at height 0, its map row given as the depth.
        const std::vector<rkBatchVertex> wanted = Drawn(m_device, [&] {
            sprite->SetDepth(-80);
            sprite->Draw(50, 0);
        });
        EXPECT_TRUE(SameVertices(arrow, wanted));
        // SameVertices ignores depth, so the map row of 80 is checked here as a z of -80.
        for (const rkBatchVertex& v : arrow)
            EXPECT_EQ(v.z, -80);
    }
}

TEST_F(CommonResources, AResourceBonusShowsItsBoardUnderTheGlint)
{
    ASSERT_TRUE(m_resources.Load());
    // Type 5 gives the glint without a board; its vertex count is the part that each resource
    // bonus has to add to its board.
    const size_t glint = Drawn(m_device, [&] { m_resources.DrawStatusIcon(5, 100, 60, 1); }).size();
    EXPECT_GT(glint, 0u) << "every type glints";
    const char* boards[] = {"board_res_mat.png", "board_res_ind.png", "board_res_knw.png"};
    for (int type = 11; type <= 13; ++type) {
        SCOPED_TRACE(type);
        const std::vector<rkBatchVertex> icon = Drawn(m_device, [&] { m_resources.DrawStatusIcon(type, 100, 60, 1); });
        rkSprite* board = m_resources.GetSprite(boards[type - 11]);
        ASSERT_NE(board, nullptr);
        const std::vector<rkBatchVertex> wanted = Drawn(m_device, [&] { board->DrawTransformed(100, 60, 0, 1, 1); });
        // The sizes have to match before the front part is cut out below, or the range could run
        // past the end of the list. The board comes first in the list, so the glint is drawn over
        // it.
        ASSERT_EQ(icon.size(), wanted.size() + glint);
        EXPECT_TRUE(SameVertices(std::vector<rkBatchVertex>(icon.begin(), icon.begin() + wanted.size()), wanted));
    }
}

TEST_F(CommonResources, AHighlightedFramePulsesInASecondAdditivePass)
{
    rkSprite* sprite = m_resources.GetSprite("army_board.png");
    ASSERT_NE(sprite, nullptr);
    m_resources.Advance(0.125f); // the pulse falls from 0.8 to 0.7
    // Returns a copy of the runs, so the result of one call survives the recorder being cleared by
    // the next.
    const auto passes = [&](bool highlight) {
        m_device.Forget();
        m_resources.DrawFrameImage(*sprite, highlight, 10, 20, -5, 0.6f);
        m_device.Flush();
        return m_device.Runs();
    };
    const std::vector<RecordingGraphics::Draw> plain = passes(false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].blendMode, kBlendAlpha);
    // Alpha sits in the top byte: 0.6 * 255 = 153.
    EXPECT_EQ(plain[0].vertices[0].color >> 24, static_cast<uint32_t>(0.6f * 255));
    const std::vector<RecordingGraphics::Draw> lit = passes(true);
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[1].blendMode, kBlendAdditive);
    // The second pass is as strong as the pulse is above one half: (0.7 - 0.5) * 255 = 51, with
    // some room for rounding.
    EXPECT_NEAR(static_cast<float>(lit[1].vertices[0].color >> 24), (m_resources.GetPulse() - 0.5f) * 255, 1.5f);
    EXPECT_FLOAT_EQ(m_resources.GetPulse(), 0.7f);
    // The sprite is left for plain drawing again.
    EXPECT_EQ(passes(false)[0].blendMode, kBlendAlpha);
}

// The terrain's pictures come at double resolution only on a double-resolution screen with the
// memory to spare.
TEST_F(CommonResources, TheTerrainsResolutionFollowsTheScreenAndTheMemory)
{
    // Each atlas holds a single picture with a name of its own, so the name that can be found
    // tells which file was loaded.
    const auto atlas = [](const char* picture) {
        return std::string("<Texture name=\"blank.png\"/><Images><Image name=\"") + picture +
               "\" w=\"4\" h=\"4\"/></Images>";
    };
    m_folders.WriteBundleFile("terrain.xml", atlas("plain_tree.png"));
    m_folders.WriteBundleFile("terrain_hd.xml", atlas("sharp_tree.png"));
    struct Case {
        float scale = 0;
        bool lowMemory = false;
        bool sharp = false;
    };
    // The content scale is global and is put back at the end. The loop uses expectations that do
    // not stop the test, so a failing case still reaches that line.
    const float screen = contentScale;
    for (const Case& c : {Case{1, false, false}, Case{1, true, false}, Case{2, false, true}, Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << "content scale " << c.scale << (c.lowMemory ? ", low memory" : ""));
        contentScale = c.scale;
        // The same object loads again for each case, so pictures of the previous resolution must
        // be gone as well: the last case has to lose the sharp tree that the third one loaded.
        EXPECT_TRUE(m_resources.LoadBattleRes(c.lowMemory));
        EXPECT_EQ(m_resources.GetAtlasImage("sharp_tree.png") != nullptr, c.sharp);
        EXPECT_EQ(m_resources.GetAtlasImage("plain_tree.png") != nullptr, !c.sharp);
    }
    contentScale = screen;
}

TEST_F(CommonResources, CardTargetMarksByKind)
{
    // SetUp loads only the battle pictures; the animated marks are drawn after this further load.
    ASSERT_TRUE(m_resources.Load());
    const std::vector<rkBatchVertex> friends = Drawn(m_device, [&] { m_resources.DrawStatusAnim(0, 40, 70); });
    const std::vector<rkBatchVertex> enemies = Drawn(m_device, [&] { m_resources.DrawStatusAnim(1, 40, 70); });
    ASSERT_FALSE(friends.empty());
    ASSERT_FALSE(enemies.empty());
    EXPECT_FALSE(SameVertices(friends, enemies)) << "green for friends, red for enemies";
    EXPECT_TRUE(Drawn(m_device, [&] { m_resources.DrawStatusAnim(-1, 40, 70); }).empty()) << "no card";
    // Kinds 0 and 1 are the two that draw; a kind past them gives nothing, just like -1.
    EXPECT_TRUE(Drawn(m_device, [&] { m_resources.DrawStatusAnim(2, 40, 70); }).empty());
}

} // namespace
