/*
 * Checks the corps' own amounts: the gold and medals it starts with, their limits at both ends,
 * the value that medal gains build up, and what a Reset keeps. Tests call Init themselves, because
 * its flag decides whether the corps is local, with starting amounts mirrored into the context, or
 * remote, with neither.
 */
#include "framework/progress/Corps.h"

#include "framework/battle/objects/Technology.h"
#include "framework/progress/ItemBank.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class CorpsTest : public ::testing::Test {
protected:
    CTestGameContext context{StandardTables()};
    CCorps corps;
};

TEST_F(CorpsTest, ANewLocalCorpsStartsWithGoldAndMedalsAndPublishesThem)
{
    corps.Init(&context, true);
    EXPECT_EQ(corps.GetGold(), 1000);
    EXPECT_EQ(corps.GetMedal(), 500);
    EXPECT_EQ(context.QueryInt("Gold"), 1000);
    EXPECT_EQ(context.QueryInt("Medal"), 500);
    EXPECT_EQ(context.QueryInt("CorpsLevel"), 1);
    EXPECT_EQ(context.QueryInt("ReputeId"), 1);
    ASSERT_NE(corps.GetItemBank(), nullptr);
    ASSERT_NE(corps.GetTechnology(), nullptr);
    EXPECT_EQ(corps.GetTechnology()->GetNextTechId(0), 1001);

    CCorps remote;
    // It shares the first corps' context on purpose: if it published anything, its 30 gold would
    // replace the 1000 there.
    remote.Init(&context, false);
    EXPECT_EQ(remote.GetGold(), 0) << "a remote corps waits for its peer's record";
    remote.AddGold(30);
    EXPECT_EQ(context.QueryInt("Gold"), 1000) << "and publishes nothing";
}

TEST_F(CorpsTest, GoldAndMedalsAreCappedAndMedalGainsBuildTheValue)
{
    corps.Init(&context, true);
    // In the first case 999949 + 100 medals stop at 999999, so only 50 fit, yet the value grows by
    // the full 100 * 2 = 200. Spending adds no value, and neither does a gain of weight 0.
    struct {
        int gold = 0;
        int medals = 0;
        int amount = 0;
        int weight = 0;
        int expectedGold = 0;
        int expectedMedals = 0;
        int expectedValue = 0;
    } const cases[] = {
        {1000, 999949, 100, 2, 1100, 999999, 200},
        {1000, 500, -50, 1, 950, 450, 0},
        {999990, 0, 20, 0, 999999, 20, 0},
        {5, 5, 0, 1, 5, 5, 0},
    };
    for (const auto& c : cases) {
        corps.Reset();
        corps.SetGold(c.gold);
        corps.SetMedal(c.medals);
        // Reset keeps the value, so each case measures its growth from here rather than from 0.
        const int value = corps.GetValue();
        EXPECT_EQ(corps.AddGold(c.amount), c.expectedGold);
        EXPECT_EQ(corps.AddMedal(c.amount, c.weight), c.expectedMedals);
        EXPECT_EQ(corps.GetValue() - value, c.expectedValue);
    }
}

TEST_F(CorpsTest, ChangesBelowZeroAreRefusedAndReported)
{
    corps.Init(&context, true);
    LogCapture log;
    // A payment beyond what is held is refused whole, not cut down to what is there. The return
    // value is the amount held afterwards, here still 1000.
    EXPECT_EQ(corps.AddGold(-1001), 1000);
    EXPECT_TRUE(log.Reported("paying 1001 gold with 1000 held refused"));
    EXPECT_EQ(corps.AddMedal(-501, 1), 500);
    EXPECT_TRUE(log.Reported("paying 501 medals with 500 held refused"));
    EXPECT_FALSE(corps.SetGold(-1));
    EXPECT_FALSE(corps.SetMedal(-7));
    EXPECT_TRUE(log.Reported("medals -7 refused"));
    EXPECT_EQ(corps.GetGold(), 1000);
    EXPECT_EQ(corps.GetMedal(), 500);
    EXPECT_EQ(context.QueryInt("Gold"), 1000);
    EXPECT_EQ(corps.AddGold(-1000), 0) << "paying everything is allowed";
}

TEST_F(CorpsTest, ResetKeepsNameAndValueAndGivesNewBanks)
{
    corps.Init(&context, true);
    corps.SetPlayerName("Ada");
    EXPECT_EQ(context.strings["PlayerName"], "Ada");
    corps.AddMedal(10, 2);
    corps.GetItemBank()->AddItem(301, 3);
    std::vector<std::pair<int, int>> reward;
    EXPECT_TRUE(corps.GiveVersionReward(reward));
    // The second call is refused and leaves the list as the first one filled it, with two entries.
    EXPECT_FALSE(corps.GiveVersionReward(reward));
    EXPECT_EQ(reward, (std::vector<std::pair<int, int>>{{601, 2}, {602, 2}}));
    EXPECT_EQ(corps.GetItemBank()->GetItemCount(601), 2);

    corps.Reset();
    EXPECT_EQ(corps.GetName(), "Ada");
    // 10 medals at weight 2 made 20. The value and the reward version outlive the Reset, while the
    // medals return to 500 and the bank's items are gone.
    EXPECT_EQ(corps.GetValue(), 20);
    EXPECT_EQ(corps.GetGold(), 1000);
    EXPECT_EQ(corps.GetMedal(), 500);
    EXPECT_EQ(corps.GetRewardVersion(), 1);
    EXPECT_EQ(corps.GetItemBank()->GetItemCount(301), 0);
}

} // namespace
