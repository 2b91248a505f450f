// Soldier figures over the sample soldier libraries: how their motions chain, how their attacks
// are timed, how they fall; and how many stand for an army's hit points.
#include "framework/mapview/figures/UnitSoldier.h"

#include "element/rkElementRes.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/data/AnimationDefs.h"
#include "framework/data/BattleDefRecords.h"
#include "framework/mapview/figures/ArmyFigures.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "gui/actions/PresentationRandom.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// A sixteenth is exact in binary, so times added up from frames carry no rounding error and the
// tests can stop right at a motion's end.
constexpr float kFrame = 1.0f / 16;
// The sample libraries' timings: the musket's attack 0.75 s with its shot at 0.375 s; the gun's
// attack 1 s, its reload 0.5 s; a standing cycle 1 s.
constexpr float kMusketAttack = 0.75f;
// Six frames into the attack.
constexpr float kMusketShot = 0.375f;

// The strike has a single key at 0.25 s, which the test of the capped attack time relies on.
constexpr const char* kStrikes = R"(<EffectsAnimations>
  <anim name="volley"><group type="animation"><item res="anim_strike" name="strike_musket" at="0.25"/></group></anim>
</EffectsAnimations>)";

// The types used here are 0 for standing, 1 for idling, 5 for attacking, 6 for reloading, 8 for
// marching and 10 for falling. The index tells variants of one type apart.
MotionEntry Motion(const char* name, int type, int index = 0, float at = -1, const char* effect = "")
{
    MotionEntry entry;
    entry.name = name;
    entry.type = type;
    entry.index = index;
    entry.at = at;
    entry.effect = effect;
    return entry;
}

// Soldiers made in the tests borrow the library, the animations and the random stream from this
// fixture. The stream has a fixed seed, so whatever is drawn from it comes out the same on each
// run.
class UnitSoldier : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.Load());
        LoadXmlTable(m_definitions, &CAnimationDefs::LoadEffectAnimDefs, kStrikes);
    }

    // The name must be one of the sample libraries, as the result is used unchecked. The insignia
    // and the sound cue stay unset; tests that need them fill them in on their copy.
    CSoldierResources Resources(const char* library)
    {
        CSoldierResources resources;
        resources.library = m_resources.GetUnitLibrary(library)->GetLibrary();
        resources.animations = &m_animations;
        resources.random = &m_random;
        return resources;
    }

    // Updates in sixteenths of a second until the time has passed.
    static void Run(CUnitSoldier& soldier, float seconds)
    {
        // The small margin keeps a rounding error from adding a frame: 0.25 s is four updates, and
        // 0 s is none.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame)
            soldier.Update(kFrame);
    }

    TestGameFolders m_folders{HEXMARCH_BUNDLE_DIR};
    RecordingGraphics m_device;
    CCommonRes m_resources;
    CAnimationDefs m_definitions;
    // Built while the definitions are still empty; SetUp fills them afterwards, before a test
    // plays a strike.
    CEntityAnimation m_animations{m_definitions};
    CPresentationRandom m_random{5};
};

MotionDef Musketeer()
{
    MotionDef motion;
    // Tests change this list by position: the attack is at 1, the march at 2 and the fall is last.
    // A new motion put in between would make them alter the wrong one. There is no reload on
    // purpose.
    motion.motions = {Motion("unit_infantry_standby", 0), Motion("unit_infantry_attack", 5, 0, kMusketShot, "volley"),
                      Motion("unit_infantry_move", 8, 0, -1, "volley"), Motion("unit_infantry_die", 10)};
    return motion;
}

TEST_F(UnitSoldier, AnAttackIsTimedByItsMotionAndDelayAndEndsStanding)
{
    const MotionDef motion = Musketeer();
    CUnitSoldier soldier(motion, Resources("unit_infantry"), 0, 0xFF0000FFu);
    // With the delay of 0.25 s the attack ends at 0.75 + 0.25 = 1 s and the shot falls at 0.375 +
    // 0.25 = 0.625 s.
    soldier.PlayAttack(0, 0.25f, false);
    EXPECT_FLOAT_EQ(soldier.GetAttackEndTime(), kMusketAttack + 0.25f);
    EXPECT_FLOAT_EQ(soldier.GetHitTime(), kMusketShot + 0.25f);

    // The delay holds the attack; the shot counts from the attack's start.
    Run(soldier, 0.5625f);
    // Nine frames in, one short of the shot.
    EXPECT_FALSE(soldier.IsAttackHitReached());
    Run(soldier, kFrame);
    EXPECT_TRUE(soldier.IsAttackHitReached()) << "at 0.625 s";
    EXPECT_EQ(soldier.GetAction(), IFormationFigure::ATTACK);
    // Seven more frames bring the time to 1.0625 s, one frame past the end of the attack.
    Run(soldier, 0.4375f);
    EXPECT_EQ(soldier.GetAction(), IFormationFigure::STANDBY) << "without reload or finish, back to standing";
    EXPECT_TRUE(soldier.IsAttackHitReached()) << "a standing figure holds up no blow";
}

TEST_F(UnitSoldier, MotionsChainAsTheirKindsSay)
{
    struct Case {
        const char* name = nullptr;
        MotionDef motion;
        std::function<void(CUnitSoldier&)> start;
        float seconds = 0;
        int action = 0;
    };
    MotionDef gun;
    gun.motions = {Motion("unit_artillery_standby", 0), Motion("unit_artillery_attack", 5, 0, 0.25f),
                   Motion("unit_artillery_reload", 6), Motion("unit_artillery_move", 8)};
    // The gun's attack takes 1 s and its reload 0.5 s, so the times 1.0625 and 1.5625 look one
    // frame after each ends. The gun has one attack variant, so asking for variant 2 must run the
    // same course. The march's end is checked after 0 s, which means the change happens in the
    // call itself and not at the next update.
    const Case cases[] = {
        {"an attack goes on to its reload", gun, [](CUnitSoldier& s) { s.PlayAttack(0, 0, false); }, 1.0625f, 6},
        {"then stands", gun, [](CUnitSoldier& s) { s.PlayAttack(0, 0, false); }, 1.5625f, 0},
        {"a missing variant attacks with the first", gun, [](CUnitSoldier& s) { s.PlayAttack(2, 0, false); },
         1.0625f, 6},
        {"a march goes on", gun, [](CUnitSoldier& s) { s.PlayMove(false); }, 3, 8},
        {"a march's end without a stop motion stands", gun,
         [](CUnitSoldier& s) {
             s.PlayMove(false);
             s.PlayMoveEnd();
         },
         0, 0},
        {"no ready motion: the figure stays on its motion", gun, [](CUnitSoldier& s) { s.PlaySelect(); }, 1, 0},
    };
    for (const Case& c : cases) {
        CUnitSoldier soldier(c.motion, Resources("unit_artillery"), 0, 0xFFFFFFFFu);
        c.start(soldier);
        Run(soldier, c.seconds);
        EXPECT_EQ(soldier.GetAction(), c.action) << c.name;
    }
}

TEST_F(UnitSoldier, AFigureWithoutAFallingMotionFadesOutInHalfASecond)
{
    MotionDef motion = Musketeer();
    // Takes off the fall, which is the last motion in the list.
    motion.motions.pop_back();
    CUnitSoldier soldier(motion, Resources("unit_infantry"), 0, 0xFFFFFFFFu);
    soldier.PlayDie();
    EXPECT_TRUE(soldier.IsDying());
    Run(soldier, 0.25f);
    // Half of the 0.5 s fade has passed, so half of the opacity is left.
    EXPECT_NEAR(soldier.GetAlpha(), 0.5f, 1e-4f);
    EXPECT_FALSE(soldier.IsFadedOut());
    Run(soldier, 0.25f);
    EXPECT_TRUE(soldier.IsFadedOut());

    // With one, it falls through its motion and is gone at its end.
    const MotionDef falling = Musketeer();
    CUnitSoldier faller(falling, Resources("unit_infantry"), 0, 0xFFFFFFFFu);
    faller.PlayDie();
    EXPECT_EQ(faller.GetAction(), IFormationFigure::DIE);
    // Eleven frames; the fall is over with the twelfth, at 0.75 s.
    Run(faller, 0.6875f);
    EXPECT_FALSE(faller.IsFadedOut());
    Run(faller, kFrame);
    EXPECT_TRUE(faller.IsFadedOut());
}

TEST_F(UnitSoldier, AnAttackWithoutAnAttackMotionTakesNothingFromTheMotionBefore)
{
    // The march names a strike; a figure that cannot attack must not play it as its attack's.
    MotionDef motion = Musketeer();
    // Removes the attack and leaves the march, whose entry names the same "volley". If the attack
    // looked at the motion still playing, an instance would turn up below.
    motion.motions.erase(motion.motions.begin() + 1);
    CUnitSoldier soldier(motion, Resources("unit_infantry"), 0, 0xFFFFFFFFu);
    soldier.PlayMove(false);
    soldier.PlayAttack(0, 0, true);
    EXPECT_EQ(m_animations.GetInstanceCount(), 0);
    // Without an attack motion there is nothing to measure, and fixed times of 0.9 s for the end
    // and 0.7 s for the hit take over.
    EXPECT_FLOAT_EQ(soldier.GetAttackEndTime(), 0.9f);
    EXPECT_FLOAT_EQ(soldier.GetHitTime(), 0.7f);

    // With an attack motion the strike plays and caps the attack at its last key plus 0.2 s.
    const MotionDef armed = Musketeer();
    CUnitSoldier shooter(armed, Resources("unit_infantry"), 0, 0xFFFFFFFFu);
    shooter.PlayAttack(0, 0, true);
    EXPECT_EQ(m_animations.GetInstanceCount(), 1);
    // The strike's only key is at 0.25 s, so 0.25 + 0.2 = 0.45 s replaces the 0.75 s of the
    // motion.
    EXPECT_FLOAT_EQ(shooter.GetAttackEndTime(), 0.45f);
}

TEST_F(UnitSoldier, IdleVariantsFollowAboutOneStandingCycleInEleven)
{
    const MotionDef plain = Musketeer();
    MotionDef idler = Musketeer();
    idler.motions.push_back(Motion("unit_infantry_idle", 1));
    for (const bool withIdle : {false, true}) {
        CUnitSoldier soldier(withIdle ? idler : plain, Resources("unit_infantry"), 0, 0xFFFFFFFFu);
        int idles = 0;
        int previous = soldier.GetAction();
        // 6400 frames are 400 s.
        for (int frame = 0; frame < 16 * 400; ++frame) {
            soldier.Update(kFrame);
            // Counts the change into the idle motion, not the frames spent in it, so a long idle
            // still counts once.
            idles += soldier.GetAction() == 1 && previous != 1;
            previous = soldier.GetAction();
        }
        // 400 standing cycles, fewer once idles take their turns.
        if (withIdle) {
            // One cycle in eleven would give about 36 idles in 400 cycles. The bounds are wide
            // because the draws vary and each idle takes time from the standing cycles.
            EXPECT_GT(idles, 15);
            EXPECT_LT(idles, 60);
        } else {
            EXPECT_EQ(idles, 0);
        }
    }
}

struct CountCase {
    int hp = 0;
    int maxHp = 0;
    int expected = 0;
};

TEST(ArmySoldierCount, FollowsTheStrengthStepsForAnyHitPoints)
{
    StrengthDef strength;
    // The first number of a step is the percentage from which it holds and the last is the number
    // of soldiers: 500 of 1000 is 50 percent and gives 5, while 499 falls to the step from 0 and
    // gives 1.
    strength.steps = {{100, 100, 100, 10}, {50, 100, 100, 5}, {0, 100, 100, 1}};
    // Besides ordinary values the table holds the extremes: negative hit points count as the
    // lowest step, more than the maximum as the highest, and INT_MAX must not overflow when the
    // percentage is worked out. A maximum of zero or less gives the full count instead of a
    // division by it.
    const CountCase cases[] = {
        {1000, 1000, 10}, {500, 1000, 5},   {499, 1000, 1}, {0, 1000, 1},  {-40, 1000, 1},
        {5000, 1000, 10}, {INT_MAX, 1, 10}, {10, 0, 10},    {10, -3, 10},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(CArmyFigures::SoldierCount(&strength, c.hp, c.maxHp), c.expected) << c.hp << " of " << c.maxHp;

    StrengthDef broken;
    // A single step from 100 percent leaves 50 percent without a match. That gives -1, which
    // differs from 0: a negative count in a matching step is raised to 0, while -1 tells the
    // caller to change nothing.
    broken.steps = {{100, 100, 100, -4}};
    EXPECT_EQ(CArmyFigures::SoldierCount(&broken, 100, 100), 0) << "never below none";
    EXPECT_EQ(CArmyFigures::SoldierCount(&broken, 50, 100), -1) << "no step: the count stays";
    EXPECT_EQ(CArmyFigures::SoldierCount(nullptr, 50, 100), -1);
}

// The texture coordinates a figure's frame draws, in order.
std::vector<std::pair<float, float>> DrawnPictures(RecordingGraphics& device, CUnitSoldier& soldier)
{
    std::vector<std::pair<float, float>> pictures;
    // Texture coordinates show which picture is drawn, not where, so two figures can be compared
    // by their looks alone.
    for (const rkBatchVertex& v : device.VerticesOf([&] { soldier.Draw(); }))
        pictures.emplace_back(v.u, v.v);
    return pictures;
}

TEST_F(UnitSoldier, FiguresWearTheirOwnCountrysInsigniaWhenTheArtHasIt)
{
    MotionDef motion;
    motion.motions = {Motion("unit_infantry_standby", 0)};
    const std::string valdren = "country_valdren", ostmark = "country_ostmark", nowhere = "country_nowhere";
    CSoldierResources resources = Resources("unit_infantry");
    // Made before any insignia is set, this figure shows the art as it is and serves as the
    // measure for the other two.
    CUnitSoldier artsOwn(motion, resources, 0, 0xFF0000FFu);
    const auto plain = DrawnPictures(m_device, artsOwn);
    ASSERT_FALSE(plain.empty());

    // The resources hold pointers to these strings, which are declared before the soldiers and so
    // outlast them.
    resources.insigniaWorn = &valdren;
    resources.insigniaOwn = &ostmark;
    CUnitSoldier swapped(motion, resources, 0, 0xFF0000FFu);
    const auto other = DrawnPictures(m_device, swapped);
    // The same number of vertices with other coordinates means a badge was exchanged, not added or
    // dropped.
    EXPECT_EQ(other.size(), plain.size()) << "one badge for another";
    EXPECT_NE(other, plain);

    resources.insigniaOwn = &nowhere;
    CUnitSoldier unknown(motion, resources, 0, 0xFF0000FFu);
    EXPECT_EQ(DrawnPictures(m_device, unknown), plain) << "an insignia the art lacks keeps the art's";
}

TEST_F(UnitSoldier, AMarchSoundsItsMotionsSoundOnlyWhenAsked)
{
    std::vector<std::string> sounds;
    MotionDef motion = Musketeer();
    // Position 2 is the march. Its effect is now a sound file instead of the strike, so it can
    // reach the cue set below.
    motion.motions[2].effect = "sfx_march.wav";
    CSoldierResources resources = Resources("unit_infantry");
    resources.sound = [&sounds](const char* sound) { sounds.emplace_back(sound); };
    CUnitSoldier soldier(motion, resources, 0, 0xFF0000FFu);
    // The first march is silent, so the one sound recorded afterwards can only come from the
    // second call.
    soldier.PlayMove(false);
    EXPECT_TRUE(sounds.empty());
    soldier.PlayMove(true);
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_march.wav"});
    MotionDef silent = Musketeer();
    silent.motions[2].effect.clear();
    // Shares the cue with the first soldier, so a sound from it would raise the count to two.
    CUnitSoldier quiet(silent, resources, 0, 0xFF0000FFu);
    quiet.PlayMove(true);
    EXPECT_EQ(sounds.size(), 1u) << "a motion without a sound plays none";
}

} // namespace
