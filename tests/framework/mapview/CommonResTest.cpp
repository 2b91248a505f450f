#include "framework/mapview/CommonRes.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the ring of an army draws, as the vertices handed to the batch.
std::vector<rkBatchVertex> RingVertices(CCommonRes& resources, RecordingGraphics& device, int hp, int maxHp, int level)
{
    device.Forget();
    resources.DrawHpRing(1, 1, 0, hp, maxHp, level, 100, 100, 1, false, false);
    device.Flush();
    std::vector<rkBatchVertex> vertices;
    for (const RecordingGraphics::Draw& draw : device.Runs())
        vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
    return vertices;
}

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

    TestGameFolders m_folders{HEXMARCH_BUNDLE_DIR};
    RecordingGraphics m_device;
    CCommonRes m_resources;
};

TEST_F(CommonResources, HitPointsAboveTheMaximumDrawOneFullRing)
{
    const std::vector<rkBatchVertex> full = RingVertices(m_resources, m_device, 120, 120, 1);
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(SameVertices(RingVertices(m_resources, m_device, 300, 120, 1), full));
    EXPECT_TRUE(SameVertices(RingVertices(m_resources, m_device, 30, 0, 1), full)) << "no maximum: a full ring";
    EXPECT_FALSE(SameVertices(RingVertices(m_resources, m_device, 30, 120, 1), full));
}

TEST_F(CommonResources, ALevelBeyondThePicturesShowsTheHighestMark)
{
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
    EXPECT_EQ(m_resources.GetSprite("no_such_picture.png"), nullptr);
    EXPECT_EQ(m_resources.GetSprite("army_board.png"), m_resources.GetSprite("army_board.png"));
}

} // namespace
