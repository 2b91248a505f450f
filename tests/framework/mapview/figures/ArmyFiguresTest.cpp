// The armies' figures on the map follow the armies: made for new ones, falling with hit points,
// let go with gone ones; the fight view names their strikes and shows their numbers.
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/data/AnimationDefs.h"
#include "framework/kernel/IFightNumbers.h"
#include "framework/mapview/figures/ArmyFigureSet.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "framework/mapview/figures/MapFightView.h"
#include "gui/actions/PresentationRandom.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One army of the player's, full strength, on the river map.
constexpr const char* kLoneArmy = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "colour": 4278190335},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
  "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "hp": 1000, "maxHp": 1000}]})";

// Keeps the numbers it is given in the order of the calls, so a test can compare them one by one
// with what it asked the fight view to show.
class NumberLog : public IFightNumbers {
public:
    void AddFightNumber(const char* text, uint32_t colour, float x, float y, float delay) override
    {
        // The text goes into a std::string, so an entry stays valid after the caller's buffer is
        // gone. The values must stand in the order of Number's fields.
        numbers.push_back({text, colour, x, y, delay});
    }
    struct Number {
        std::string text;
        uint32_t colour = 0;
        float x = 0, y = 0, delay = 0;
    };
    std::vector<Number> numbers;
};

// Setup for tests of one land army in cell (4, 3). The figure set is made in each test, since the
// motion definitions it reads differ between them.
class ArmyFigureSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_battle.FromDescription(kLoneArmy));
        ASSERT_TRUE(m_resources.Load());
    }

    // Gathers pointers to the fixture's members and to the given motions; nothing is copied here,
    // so the motions must outlive the figure set that uses them.
    CArmyFigures::Sources Sources(const CAnimationDefs& motions)
    {
        CArmyFigures::Sources sources;
        sources.motions = &motions;
        sources.formations = &m_battle.context.GetSettings();
        sources.resources = &m_resources;
        sources.animations = &m_animations;
        sources.random = &m_random;
        return sources;
    }

    CEntityMap& Map() { return m_battle.battle.GetWorld().map; }
    CUnitArea& Cell(int column, int row) { return *Map().GetAreaByCell(column, row); }
    // Counts the figures that are not dying. GetFigureCount also includes the fallen until they
    // leave, so the two differ while soldiers fall.
    int Living(const CArmyFigures& figures) const
    {
        int living = 0;
        for (int i = 0; i < figures.GetFormation().GetFigureCount(); ++i)
            living += !figures.GetFormation().GetFigure(i).IsDying();
        return living;
    }

    // Must stay ahead of m_animations, which is built from this battle's settings; members are
    // initialised in the order of their declaration.
    SampleBattle m_battle;
    CCommonRes m_resources;
    CEntityAnimation m_animations{m_battle.context.GetSettings()};
    CPresentationRandom m_random{3};
};

TEST_F(ArmyFigureSetTest, FiguresFollowTheArmiesHitPointsAndLeaveWithThem)
{
    CArmyFigureSet set(Map(), Sources(m_battle.context.GetSettings()));
    CUnitArea& home = Cell(4, 3);
    CUnitArmy& army = *home.GetArmy();
    set.Update(1.0f / 60);
    CArmyFigures* figures = set.Find(army);
    ASSERT_NE(figures, nullptr);
    const int full = Living(*figures);
    // With a single figure, a partial loss could not be told from a full one.
    EXPECT_GE(full, 2);

    // A blow of three quarters of the hit points: soldiers fall, then leave; the rest stand.
    army.Damage(750);
    set.Update(1.0f / 60);
    EXPECT_LT(Living(*figures), full);
    EXPECT_EQ(figures->GetFormation().GetFigureCount(), full) << "the fallen are still drawn";
    for (int frame = 0; frame < 120; ++frame)
        set.Update(1.0f / 60);
    // After 120 frames of 1/60 s, two seconds in all, the fallen have left: the total has come
    // down to the living.
    EXPECT_EQ(figures->GetFormation().GetFigureCount(), Living(*figures));
    // The expected number comes from the same rule the figures use, here for 250 of 1000 hit
    // points, so the test does not depend on the size of the formation.
    EXPECT_EQ(Living(*figures), CArmyFigures::SoldierCount(army.GetStrengthDef(), army.GetHP(), army.GetMaxHP()));

    // Gone from the map: its figures go too.
    home.RemoveArmy();
    set.Update(1.0f / 60);
    // Asks for the count because looking up the army would need the one just removed.
    EXPECT_EQ(set.GetArmyCount(), 0);
}

TEST_F(ArmyFigureSetTest, ALandArmyAtSeaShowsAndStrikesAsItsTransport)
{
    CArmyFigureSet set(Map(), Sources(m_battle.context.GetSettings()));
    CUnitArea& home = Cell(4, 3);
    const CUnitArea* sea = nullptr;
    // Takes the first sea area without an army; the loop ends as soon as one is found.
    for (int id = 0; id < Map().GetNumAreas() && !sea; ++id) {
        if (Map().GetArea(id)->IsSea() && !Map().GetArea(id)->GetArmy())
            sea = Map().GetArea(id);
    }
    ASSERT_NE(sea, nullptr);
    set.Update(1.0f / 60);
    CArmyFigures* figures = set.Find(*home.GetArmy());
    ASSERT_NE(figures, nullptr);
    EXPECT_FALSE(figures->ShowsTransport());
    // The musket's attack lasts 0.75 s, the ship's 1 s.
    figures->PlayAttack(0);
    EXPECT_FLOAT_EQ(figures->GetAttackDuration(), 0.75f);

    // The army passes out of its area with its ownership, so the object survives the move. The
    // plain pointer is kept for the lookup below, as PlaceArmy may take the army out of the
    // unique_ptr.
    std::unique_ptr<CUnitArmy> army = home.ClearArmy();
    const CUnitArmy* moved = army.get();
    ASSERT_TRUE(Map().GetArea(sea->GetID())->PlaceArmy(army));
    set.Update(1.0f / 60);
    // The set was not updated while the army was off the map, so it sees a changed place and not a
    // lost army.
    ASSERT_EQ(set.Find(*moved), figures) << "the same army keeps its figures";
    EXPECT_TRUE(figures->ShowsTransport());
    // The attack is played again so that the duration is that of the transport's motion: 1 s in
    // place of the 0.75 s on land.
    figures->PlayAttack(0);
    EXPECT_FLOAT_EQ(figures->GetAttackDuration(), 1.0f);
    EXPECT_EQ(figures->GetMotion().res, "unit_navy");
}

TEST_F(ArmyFigureSetTest, AnArmyWhoseSoldierLibraryIsMissingIsLoggedAndKeepsItsIcon)
{
    constexpr const char* kMotions = R"(<Units>
      <unit name="Soldier" res="unit_nowhere.bin"><motion name="unit_nowhere_standby" type="standby"/></unit>
    </Units>)";
    CAnimationDefs motions;
    LoadXmlTable(motions, &CAnimationDefs::LoadMotionDefs, kMotions);
    // Starts before the set is made, so a message logged while it is built would be counted too.
    LogCapture log;
    CArmyFigureSet set(Map(), Sources(motions));

    set.Update(1.0f / 60);
    // The second update would add a second line if the failure were not remembered.
    set.Update(1.0f / 60);

    EXPECT_EQ(set.Find(*Cell(4, 3).GetArmy()), nullptr);
    EXPECT_TRUE(log.Reported("unit_nowhere")) << "named once";
    EXPECT_EQ(log.Lines().size(), 1u) << "not again every frame";
}

TEST_F(ArmyFigureSetTest, DamageAndHealNumbersRiseOverTheirAreaInTheirColours)
{
    CArmyFigureSet set(Map(), Sources(m_battle.context.GetSettings()));
    NumberLog log;
    // The set is left without an update: the numbers need only the area's place, not any figures.
    CMapFightView view(Map(), set, m_battle.context.GetSettings(), m_animations, m_random, &log);
    const CUnitArea& area = Cell(4, 3);

    view.ShowDamage(area.GetID(), 120, false, 0.5f);
    view.ShowDamage(area.GetID(), 300, true, 0);
    view.ShowHeal(area.GetID(), 40, 0.25f);
    // An area id that is not on the map must add no entry, which is why four calls leave three
    // numbers.
    view.ShowDamage(-5, 1, false, 0);

    // Stops the test on a wrong count, since the loop below indexes three entries.
    ASSERT_EQ(log.numbers.size(), 3u) << "nothing over an area that is not there";
    const float x = static_cast<float>(area.GetCenterX());
    const float y = static_cast<float>(area.GetCenterY()) - 30;
    // Rows follow the order of the calls. Damage gets a minus sign and healing a plus; the flag on
    // the second call changes only the colour, and the delay is passed on as given.
    const NumberLog::Number expected[] = {{"-120", 0xFFFFFFFFu, x, y, 0.5f},
                                          {"-300", 0xFF0000FFu, x, y, 0},
                                          {"+40", 0xFF00FF00u, x, y, 0.25f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.numbers[i].text, expected[i].text);
        EXPECT_EQ(log.numbers[i].colour, expected[i].colour) << expected[i].text;
        EXPECT_EQ(log.numbers[i].x, expected[i].x);
        EXPECT_EQ(log.numbers[i].y, expected[i].y);
        EXPECT_EQ(log.numbers[i].delay, expected[i].delay);
    }
}

// Checks how a strike's name is chosen from a motion's three names, the ground, the variant and
// the facing, and that the result is a defined animation or empty.
TEST(StrikeName, FollowsTheStruckGroundTheAttackAndTheFacing)
{
    constexpr const char* kStrikes = R"(<EffectsAnimations>
      <anim name="shot"/><anim name="shell"/><anim name="splash"/><anim name="slash left"/><anim name="slash right"/>
    </EffectsAnimations>)";
    CAnimationDefs definitions;
    LoadXmlTable(definitions, &CAnimationDefs::LoadEffectAnimDefs, kStrikes);
    struct Case {
        const char* strike = nullptr;
        const char* second = nullptr;
        const char* navy = nullptr;
        int facing = 0;
        bool sea = false;
        int variant = 0;
        const char* expected = nullptr;
    };
    // At sea the navy strike wins whatever the variant: variant 2 still gives "splash". On land a
    // variant above 0 takes the second strike. An empty name falls back to the first, so "shot"
    // stays. "slash" is defined only with a side, so facing 1 gives "slash right" and 0 or 3
    // "slash left". An undefined name gives an empty result.
    const Case cases[] = {
        {"shot", "shell", "splash", 1, false, 0, "shot"},  {"shot", "shell", "splash", 1, true, 0, "splash"},
        {"shot", "", "", 1, true, 0, "shot"},              {"shot", "shell", "splash", 0, false, 1, "shell"},
        {"shot", "shell", "splash", 0, true, 2, "splash"}, {"shot", "", "splash", 0, false, 2, "shot"},
        {"slash", "", "", 1, false, 0, "slash right"},     {"slash", "", "", 0, false, 0, "slash left"},
        {"slash", "", "", 3, false, 0, "slash left"},      {"missing", "", "", 1, false, 0, ""},
        {"", "", "", 1, false, 0, ""},
    };
    for (const Case& c : cases) {
        MotionDef motion;
        motion.strike = c.strike;
        motion.secondStrike = c.second;
        motion.navyStrike = c.navy;
        EXPECT_EQ(CMapFightView::StrikeName(motion, definitions, c.facing, c.sea, c.variant), c.expected)
            << c.strike << " facing " << c.facing << (c.sea ? " at sea" : "") << " variant " << c.variant;
    }
}

TEST_F(ArmyFigureSetTest, AMarchOnLandRaisesDustThatSettlesAfterIt)
{
    CArmyFigureSet set(Map(), Sources(m_battle.context.GetSettings()));
    CUnitArea& home = Cell(4, 3);
    CUnitArmy& army = *home.GetArmy();
    CUnitArea& next = *home.GetNeighbour(3);
    // The test is about dust on land, so it stops if the map's neighbour turns out to be sea.
    ASSERT_FALSE(next.IsSea());
    set.Update(1.0f / 60);
    CArmyFigures* figures = set.Find(army);
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->GetDust(), nullptr) << "standing raises none";
    // Readies the army for the order: not yet acted, and with movement to spend.
    army.SetActed(false);
    army.SetMovement(3);
    ASSERT_TRUE(home.MoveArmy(next.GetID(), false));
    set.Update(1.0f / 60);
    // While it marches the army is the next area's incoming one, and becomes that area's army only
    // on arrival.
    ASSERT_EQ(next.GetIncomingArmy(), &army);
    EXPECT_NE(figures->GetDust(), nullptr);
    for (int frame = 0; frame < 60 && next.GetArmy() != &army; ++frame) {
        // The map moves first, so the figures follow the army's place in the same frame. The march
        // has 60 frames, one second, to end.
        Map().Update(1.0f / 60);
        set.Update(1.0f / 60);
    }
    // Tells an arrival from a loop that merely ran out of frames.
    ASSERT_EQ(next.GetArmy(), &army);
    ASSERT_NE(figures->GetDust(), nullptr) << "the last puffs still rise";
    for (int frame = 0; frame < 90; ++frame)
        set.Update(1.0f / 60);
    // Only the set ran for these 90 frames, 1.5 s, so the dust settles by the figures' own
    // updates.
    EXPECT_EQ(figures->GetDust(), nullptr) << "settled and let go";
}

} // namespace
