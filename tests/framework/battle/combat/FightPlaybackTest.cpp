// A fight played on the map: when the attack's blow lands its strikes and numbers show, the
// defender strikes back from 0.3 s on, and the fight ends, applied, once the last attack is over.
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/objects/UnitArmy.h"
#include "tests/framework/battle/FightFixture.h"
#include "tests/framework/battle/TimedFightView.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace CombatIds;

namespace {

// A sixteenth of a second: the frames' times add up exactly.
constexpr float kFrame = 1.0f / 16;

struct PlaybackCase {
    const char* name = nullptr;
    int attackerKind = 0;
    int attackerColumn = 0;
    TimedFightView::Timing attacker;
    TimedFightView::Timing defender;
    // When the target's strike and numbers show, the defender's attack starts, the attacker's
    // numbers show and the fight ends; -1 never.
    float targetShown = 0;
    float strikeBack = 0;
    float attackerShown = 0;
    float end = 0;
};

class FightPlayback : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(FightPlayback, ShowsEachSideWhenItsBlowLandsAndAppliesTheResultAtTheEnd)
{
    const PlaybackCase& c = GetParam();
    FightFixture f;
    TimedFightView view;
    f.fight.SetView(&view);
    CUnitArmy& attacker = f.Army(c.attackerColumn, kRow, Army(c.attackerKind), f.blue);
    CUnitArmy& target = f.Army(kTargetColumn, kRow, Army(1), f.red);
    view.SetTiming(attacker, c.attacker);
    view.SetTiming(target, c.defender);
    const int attackerArea = f.Id(c.attackerColumn, kRow);
    const int targetArea = f.Id(kTargetColumn, kRow);
    f.Seed(3);
    f.fight.NormalAttack(attackerArea, targetArea);

    ASSERT_FALSE(f.fight.PlayFight(false)) << "a view that plays fights plays it";
    EXPECT_EQ(view.FirstTime("attack " + std::to_string(attackerArea) + " variant 0"), 0);
    float end = -1;
    for (int frame = 0; frame < 64 && end < 0; ++frame) {
        view.Advance(kFrame);
        if (f.fight.UpdateFight(kFrame))
            end = view.now;
        else
            EXPECT_EQ(target.GetHP(), 1000) << "nothing is applied while the fight plays, at " << view.now;
    }

    EXPECT_EQ(view.FirstTime("strike " + std::to_string(targetArea)), c.targetShown);
    EXPECT_EQ(view.FirstTime("damage " + std::to_string(targetArea)), c.targetShown);
    EXPECT_EQ(view.FirstTime("attack " + std::to_string(targetArea)), c.strikeBack);
    EXPECT_EQ(view.FirstTime("strike " + std::to_string(attackerArea)), c.attackerShown);
    EXPECT_EQ(view.FirstTime("damage " + std::to_string(attackerArea)), c.attackerShown);
    EXPECT_EQ(end, c.end);
    EXPECT_LT(target.GetHP(), 1000) << "applied at the end";
    EXPECT_FALSE(f.fight.IsPlaying());
    EXPECT_FALSE(f.fight.UpdateFight(kFrame)) << "no fight plays after the end";
}

void PrintTo(const PlaybackCase& playback, std::ostream* out)
{
    *out << playback.name;
}

INSTANTIATE_TEST_SUITE_P(
    Timings, FightPlayback,
    ::testing::Values(
        // The strike back starts on the first frame after 0.3 s; the defender's blow lands 0.25 s
        // after its start; the end waits for its attack's 0.5 s plus 0.04 s.
        PlaybackCase{"BlowsLandAtTheirHitTimes", 1, kAttackerColumn, {0.75f, 0.375f}, {0.5f, 0.25f}, 0.375f,
                     0.3125f, 0.5625f, 0.875f},
        // Figures that say nothing (a null view's answers): each side shows once its attack
        // started, the fight ends after 0.34 s.
        PlaybackCase{"WithoutFigureTimings", 1, kAttackerColumn, {0, -1}, {0, -1}, 0.0625f, 0.3125f, 0.3125f,
                     0.375f},
        // A blow timed after the attack's end shows when the attack ends.
        PlaybackCase{"AnAttackOverBeforeItsHitTime", 1, kAttackerColumn, {0.25f, 0.5f}, {0.25f, 0.1f}, 0.3125f,
                     0.3125f, 0.4375f, 0.625f},
        // Artillery two cells off: no strike back, the end follows the attacker's 1 s attack.
        PlaybackCase{"WithoutStrikeBack", 3, kAttackerColumn - 1, {1.0f, 0.25f}, {0.5f, 0.25f}, 0.25f, -1, -1,
                     1.0625f}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

TEST(FightPlayback, AQuietFightOrOneWithoutAPlayingViewIsAppliedAtOnce)
{
    for (const bool withView : {false, true}) {
        FightFixture f;
        TimedFightView view;
        if (withView)
            f.fight.SetView(&view);
        f.Army(kAttackerColumn, kRow, Army(1), f.blue);
        CUnitArmy& target = f.Army(kTargetColumn, kRow, Army(1), f.red);
        f.Seed(3);
        f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));

        EXPECT_TRUE(f.fight.PlayFight(withView)) << "with view " << withView;
        EXPECT_LT(target.GetHP(), 1000);
        EXPECT_TRUE(view.shown.empty()) << "a quiet fight shows nothing";
    }
}

TEST(FightPlayback, TakingTheViewAwayEndsThePlayingFightWithItsResult)
{
    FightFixture f;
    TimedFightView view;
    f.fight.SetView(&view);
    f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    CUnitArmy& target = f.Army(kTargetColumn, kRow, Army(1), f.red);
    view.SetTiming(*f.map.GetArea(f.Id(kAttackerColumn, kRow))->GetArmy(), {5, 4});
    f.Seed(3);
    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));
    ASSERT_FALSE(f.fight.PlayFight(false));
    EXPECT_FALSE(f.fight.UpdateFight(kFrame));

    f.fight.SetView(nullptr);

    EXPECT_TRUE(f.fight.UpdateFight(kFrame));
    EXPECT_LT(target.GetHP(), 1000);
}

} // namespace
