/*
 * Drives army moves, captures, deaths, garrison damage and drafting on a small battle map, and
 * checks the traces they leave in areas, countries, undo record, events and referee. A test first
 * sets up armies and owners in its own CommandWorld, then asks an area to act. Checks placed
 * before RunFrames see the state in between, such as an incoming, drafted or dying army; those
 * after it see the settled map. The order of those two groups matters, because the transitional
 * slots are empty again once the animations end.
 */
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/map/UnitArea.h"

#include "tests/framework/battle/CommandFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60;

// Frames until nothing rises, walks or fades any more.
int RunFrames(CommandWorld& w)
{
    // The count goes up once per map update, so the result is the length of the animation in
    // frames. A map at rest gives 0, because the areas are looked at before the first update. The
    // limit of 1000 ends the loop even if an area stays busy, and a caller then gets 1000 instead
    // of a hanging test.
    int frames = 0;
    for (; frames < 1000; ++frames) {
        bool busy = false;
        for (int id = 0; id < w.map.GetNumAreas(); ++id)
            busy = busy || w.map.GetArea(id)->IsAnimating();
        if (!busy)
            break;
        w.map.Update(kFrame);
    }
    return frames;
}

// A referee that records what the moves tell it.
class RecordingReferee : public IBattleReferee {
public:
    // The comma operator counts the call first and then yields gameOver, so a check is recorded
    // whatever the answer is. With gameOver left at false the battle goes on.
    bool CheckGameOver() override { return ++checks, gameOver; }
    void MarkTriggerMet(int trigger, int kind) override { met.emplace_back(trigger, kind); }
    bool TriggerAreaOccupied(int trigger, CUnitCountry&, CUnitCountry&) override { return occupied.push_back(trigger), true; }
    void TriggerAreaDestroyed(int trigger, CUnitCountry*) override { destroyed.push_back(trigger); }
    bool TriggerCountryEvent(CUnitCountry&) override { return false; }

    bool gameOver = false;
    int checks = 0;
    std::vector<std::pair<int, int>> met;
    std::vector<int> occupied;
    std::vector<int> destroyed;
};

// Runs the same two-row move four ways: placed at once or walked, and from an area with or without
// a building. Only the walked moves are expected to leave an undo record and to raise the
// SelectArea event.
TEST(ArmyMoves, DirectAndWalkedMovesAndWhatTheyLeaveBehind)
{
    const struct {
        bool direct = false;
        bool building = false;
        bool undoEnd = false;
    } cases[] = {{true, false, false}, {false, false, true}, {true, true, false}, {false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direct " << c.direct << " building " << c.building);
        CommandWorld w;
        CUnitArea& from = w.Area(2, 2);
        if (c.building)
            from.SetBuilding(w.MakeBuilding(7, 2, 2));
        CUnitArmy& army = ReadyArmy(w, 2, 2, 1, w.blue);
        ASSERT_TRUE(from.MoveArmy(w.Id(2, 4), c.direct));
        if (!c.direct) {
            EXPECT_EQ(from.GetArmy(), nullptr) << "the army walks";
            // The way from (2, 2) to (2, 4) leads through (2, 3). Right after the order the army
            // is already gone from its start and is registered as incoming at that first step, not
            // at the destination.
            EXPECT_EQ(w.Area(2, 3).GetIncomingArmy(), &army);
            RunFrames(w);
        }
        EXPECT_EQ(w.Area(2, 4).GetArmy(), &army);
        EXPECT_EQ(army.GetMovement(), 0);
        // A walk start of -1 means no walk is under way. It must read so after a direct move too,
        // which skips the walk altogether.
        EXPECT_EQ(army.GetWalkStartArea(), -1);
        EXPECT_EQ(w.Area(2, 4).GetOwner(), w.blue);
        EXPECT_EQ(from.GetOwner(), c.building ? w.blue : nullptr) << "only a building keeps its owner";
        EXPECT_EQ(w.map.CanUndo(), c.undoEnd);
        if (c.undoEnd) {
            EXPECT_EQ(w.map.GetUndo().GetStart(), w.Id(2, 2));
            EXPECT_EQ(w.map.GetUndo().GetEnd(), w.Id(2, 4));
        }
        EXPECT_EQ(w.CountEvents("SelectArea"), c.direct ? 0 : 1);
    }
}

TEST(ArmyMoves, RefusedMovesMoveNothingAndFinishTheCommand)
{
    const struct {
        const char* name = nullptr;
        int movement = 0;
        // Ids are row * 7 + column on this map, so 2 * 7 + 3 = 17 is column 3 of row 2, the
        // right-hand neighbour of the army at (2, 2).
        int destination = 0;
        bool occupied = false;
    } cases[] = {
        {"its own area: a path of one", 3, 2 * 7 + 2, false},
        {"no movement left", 0, 2 * 7 + 3, false},
        {"the destination holds an army", 3, 2 * 7 + 3, true},
        {"out of reach: no path", 1, 4 * 7 + 6, false},
        {"no such area", 3, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWorld w;
        CUnitArmy& army = ReadyArmy(w, 2, 2, 1, w.blue, c.movement);
        if (c.occupied)
            ReadyArmy(w, 3, 2, 1, w.blue);
        // A command of blue waits (its turn start) while the area is asked to move.
        ASSERT_TRUE(w.Run({BattleCommand::BEGIN_TURN, 8, 8, 0, 0, 0}, false));
        // The command must be pending here, or the later check that the refusal finishes it would
        // pass without proving anything.
        ASSERT_FALSE(w.blue->IsCommandDone());
        LogCapture log;
        EXPECT_FALSE(w.Area(2, 2).MoveArmy(c.destination, false));
        EXPECT_EQ(w.Area(2, 2).GetArmy(), &army);
        EXPECT_TRUE(w.blue->IsCommandDone()) << "the owner's command is over";
        EXPECT_FALSE(w.map.CanUndo()) << "nothing to undo";
    }
}

TEST(ArmyMoves, EnemyArmiesBlockThePath)
{
    // Red's wall across column 3 (rows 0..2) and the sea below it: blue cannot get past.
    CommandWorld w;
    // The movement of 20 is far more than the four columns need, so that range is not what stops
    // the army and the wall is what is tested.
    ReadyArmy(w, 1, 2, 2, w.blue, 20);
    for (int row = 0; row < 3; ++row)
        ReadyArmy(w, 3, row, 1, w.red);
    LogCapture log;
    EXPECT_EQ(w.map.ComputePath(w.Id(1, 2), w.Id(5, 2)), 0);
    EXPECT_FALSE(w.Area(1, 2).MoveArmy(w.Id(5, 2), true));
    // An ally of blue's side does not block.
    w.red->SetSide(1);
    // Red's armies still stand in column 3. Changing the side alone turns the path length from 0,
    // which means no path, into a positive one.
    EXPECT_GT(w.map.ComputePath(w.Id(1, 2), w.Id(5, 2)), 0);
}

// Blue takes the one area Red has left, so a single move must change the owner, empty Red's list
// of areas and mark Red as defeated. The walked cases play the capture sound once, the direct case
// plays none.
TEST(ArmyMoves, OccupyingABuildingChangesOwnerAndDefeatsTheLastArea)
{
    const struct {
        bool direct = false;
        bool trigger = false;
        int sounds = 0;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 1}};
    for (const auto& c : cases) {
        CommandWorld w;
        RecordingReferee referee;
        BattleHooks hooks;
        hooks.referee = &referee;
        w.map.SetHooks(hooks);
        // Red holds only a structure at (4, 2) after its city is gone.
        w.RedCity().SetBuilding(nullptr);
        // Red's city has to lose its owner as well, otherwise Red would keep a second area and
        // losing the target would not defeat it.
        w.Own(w.RedCity(), nullptr);
        CUnitArea& target = w.Area(4, 2);
        target.SetBuilding(w.MakeBuilding(7, 4, 2));
        w.Own(target, w.red);
        if (c.trigger)
            target.SetOccupationTrigger(5);
        ReadyArmy(w, 2, 2, 1, w.blue);
        ASSERT_TRUE(w.Area(2, 2).MoveArmy(target.GetID(), c.direct));
        RunFrames(w);
        EXPECT_EQ(target.GetOwner(), w.blue);
        // The captured area is appended to the new owner's list, so it is found at the end, behind
        // the areas Blue held before.
        EXPECT_EQ(w.blue->GetAreas().back(), &target);
        EXPECT_TRUE(w.red->GetAreas().empty());
        EXPECT_TRUE(w.red->HasDefeatedFlag());
        EXPECT_EQ(std::count(w.context.sounds.begin(), w.context.sounds.end(), "sfx_occupy.wav"), c.sounds);
        EXPECT_FALSE(w.map.CanUndo()) << "taking a building cannot be undone";
        EXPECT_EQ(referee.occupied.size(), c.trigger ? 1u : 0u);
        // The trigger fires once: after the referee has been told, the area's trigger is back at
        // 0, the value that stands for none.
        EXPECT_EQ(target.GetOccupationTrigger(), 0);
    }
}

TEST(ArmyMoves, DestroyedArmies)
{
    const struct {
        const char* name = nullptr;
        bool silent = false;
        bool building = false;
        bool dying = false;
    } cases[] = {
        {"a silent country's army goes at once", true, false, false},
        {"otherwise it fades out", false, false, true},
        {"an area with a building keeps its owner", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWorld w;
        RecordingReferee referee;
        BattleHooks hooks;
        hooks.referee = &referee;
        w.map.SetHooks(hooks);
        CUnitArea& area = w.Area(3, 2);
        if (c.building)
            area.SetBuilding(w.MakeBuilding(7, 3, 2));
        // Role code 1 is what the key army count and the single game-over check further down
        // depend on.
        ReadyArmy(w, 3, 2, 1, w.red).SetRoleCode(1);
        // The living army is counted by hand here, because the kill must bring the number for army
        // 1 from one down to zero.
        w.red->IncArmy(1, 1);
        // Blue's running command sets the silent flag, whether or not the building is refused.
        (void)w.blue->ExecuteCommand({BattleCommand::BUILDING, 9, 9, 0, 0, 0}, c.silent, false);
        // Selecting the area first makes it visible that the army's death also clears the
        // selection.
        w.map.SelectArea(&area);
        EXPECT_FALSE(area.DamageArmy(1, w.blue)) << "it survives a scratch";
        EXPECT_TRUE(area.DamageArmy(100000, w.blue));
        EXPECT_EQ(area.GetArmy(), nullptr);
        // A fading army has left the normal slot but is held in the dying slot until its animation
        // ends. With the silent flag set, that slot stays empty from the start.
        EXPECT_EQ(area.GetDyingArmy() != nullptr, c.dying);
        EXPECT_EQ(area.GetOwner(), c.building ? w.red : nullptr);
        EXPECT_EQ(w.blue->GetEnemyArmiesDestroyed(), 1);
        EXPECT_EQ(w.blue->GetKeyArmiesDestroyed(), 1);
        EXPECT_EQ(w.red->GetLivingArmies(1), 0);
        EXPECT_EQ(referee.checks, 1) << "a key army's fall may end the battle";
        EXPECT_EQ(w.map.GetSelectedArea(), nullptr);
        RunFrames(w);
        EXPECT_EQ(area.GetDyingArmy(), nullptr);
    }
}

// The return value says whether this very hit brought the garrison down. A hit of 1 leaves it
// standing, 100000 fells it, and a further hit returns false because there is nothing left to
// destroy. The hit points stop at 0 and do not go negative.
TEST(ArmyMoves, GarrisonsWithoutHitPointsTakeNoDamage)
{
    CommandWorld w;
    CUnitArmy* garrison = w.RedCity().GetCityGarrison();
    ASSERT_NE(garrison, nullptr);
    EXPECT_FALSE(w.RedCity().DamageGarrison(1));
    EXPECT_TRUE(w.RedCity().DamageGarrison(100000));
    EXPECT_FALSE(w.RedCity().DamageGarrison(1)) << "no hit points left";
    EXPECT_EQ(garrison->GetHP(), 0);
}

TEST(ArmyMoves, DraftedArmiesRiseAndThenEnter)
{
    CommandWorld w;
    CUnitArea& city = w.BlueCity();
    EXPECT_EQ(w.Area(3, 3).DraftArmy(1, 1, true), nullptr) << "an area without owner";
    EXPECT_EQ(city.DraftArmy(404, 1, true), nullptr) << "an unknown army";
    CUnitArmy* army = city.DraftArmy(1, 2, false);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetLevel(), 2);
    EXPECT_EQ(city.GetArmy(), nullptr);
    // The new army waits in the drafted slot while it rises, and the area's normal army slot stays
    // empty. The occupied drafted slot is also what makes the next draft fail.
    EXPECT_EQ(city.GetDraftedArmy(), army);
    EXPECT_EQ(city.DraftArmy(1, 1, true), nullptr) << "one rises already";
    const int frames = RunFrames(w);
    // 60 / 320 is 0.1875 seconds, or 11.25 frames at 60 a second, so the army arrives during the
    // twelfth update.
    EXPECT_EQ(frames, 12) << "60 pixels at 320 a second";
    EXPECT_EQ(city.GetArmy(), army);
    EXPECT_FALSE(army->HasActed());
    EXPECT_EQ(w.CountEvents("SelectArea"), 1);
}

} // namespace
