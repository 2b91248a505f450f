/*
 * Builds small battles in a CommandWorld and checks what the map answers while a player selects an
 * army, plays a card, takes back a walk or turns a unit. Selecting an area fills the move list,
 * marks cells (1 for a move, 2 for an attack) and starts a timed reveal; unselecting clears the
 * list and the marks. Undo is a record filled in order, first the start, then the former owners,
 * then the destination, and it can be used once.
 */
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"

#include "tests/framework/battle/CommandFixture.h"

#include <gtest/gtest.h>

namespace {

// Moving and attacking are judged apart: movement left opens move targets even after the army has
// acted, an unspent action opens attack targets even at movement 0, and confusion closes both.
TEST(MapSelection, TargetListsFollowTheArmysState)
{
    const struct {
        const char* name = nullptr;
        bool acted = false;
        int movement = 0;
        bool confused = false;
        bool moves = false;
        bool attacks = false;
    } cases[] = {
        {"ready", false, 3, false, true, true},
        {"acted but still moving", true, 3, false, true, false},
        {"moved but may attack", false, 0, false, false, true},
        {"confused", false, 3, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWorld w;
        CUnitArmy& army = ReadyArmy(w, 2, 2, 1, w.blue, c.movement);
        army.SetActed(c.acted);
        if (c.confused)
            army.SetMorale(-3, 2);
        ReadyArmy(w, 3, 2, 1, w.red);
        w.map.SelectAreaByID(w.Id(2, 2));
        EXPECT_TRUE(w.Area(2, 2).IsSelected());
        EXPECT_TRUE(army.IsSelected());
        EXPECT_EQ(!w.map.GetMoveList().empty(), c.moves);
        EXPECT_EQ(w.map.IsAttackableArea(w.Id(3, 2)), c.attacks);
        EXPECT_EQ(w.Area(3, 2).GetMark(), c.attacks ? 2 : 0);
        // The reveal state leaves 0 only if there is somewhere to move, so the army with movement
        // 0 gets its attack mark without a reveal.
        EXPECT_EQ(w.map.GetRevealState(), c.moves ? 1 : 0);
        EXPECT_FALSE(w.map.IsMovableArea(w.Id(3, 2))) << "an enemy's area is not a move target";
        w.map.UnselectArea();
        EXPECT_FALSE(army.IsSelected());
        EXPECT_TRUE(w.map.GetMoveList().empty());
        EXPECT_EQ(w.Area(3, 2).GetMark(), 0);
    }
}

TEST(MapSelection, MovableAreasNeedMovementLeftAndTheRevealEnds)
{
    CommandWorld w;
    CUnitArmy& army = ReadyArmy(w, 2, 2, 1, w.blue, 2);
    w.map.SelectArea(&w.Area(2, 2));
    EXPECT_TRUE(w.map.IsMovableArea(w.Id(2, 3)));
    EXPECT_EQ(w.Area(2, 3).GetMark(), 1);
    EXPECT_EQ(w.map.GetDeepestStep(), 2);
    // The reveal lasts 2 / 24 + 0.2222 seconds.
    w.map.Update(0.2f);
    EXPECT_EQ(w.map.GetRevealState(), 1);
    // The updates add up: 0.2 + 0.11 = 0.31 seconds, just past the 0.3055 the reveal takes, so the
    // state goes from 1 to 2.
    w.map.Update(0.11f);
    EXPECT_EQ(w.map.GetRevealState(), 2);
    // The area is still selected, yet the answer changes at once: the army's present movement
    // counts, not just the list built on selection.
    army.SetMovement(0);
    EXPECT_FALSE(w.map.IsMovableArea(w.Id(2, 3)));
}

TEST(MapSelection, AttackRangesAndGarrisons)
{
    CommandWorld w;
    ReadyArmy(w, 1, 2, 3, w.blue);           // artillery: ranges 1..2
    ReadyArmy(w, 3, 2, 1, w.red);            // two away
    ReadyArmy(w, 6, 2, 1, w.red);            // out of range
    ReadyArmy(w, 1, 3, 1, w.blue);           // own
    std::vector<int> targets;
    w.map.GetAttackableAreaList(w.Id(1, 2), targets);
    EXPECT_EQ(targets, std::vector<int>{w.Id(3, 2)});
    // The last id is the artillery's cell, the first an empty one beside it. From there (3, 2) is
    // one step away and (6, 2) four, beyond the longest range of 2.
    EXPECT_TRUE(w.map.IsInAttackRange(w.Id(2, 2), w.Id(3, 2), w.Id(1, 2)));
    EXPECT_FALSE(w.map.IsInAttackRange(w.Id(2, 2), w.Id(6, 2), w.Id(1, 2)));
    EXPECT_FALSE(w.map.IsInAttackRange(w.Id(2, 2), w.Id(4, 4), w.Id(1, 2))) << "nothing to attack there";
    std::vector<int> garrisons;
    ReadyArmy(w, 4, 1, 1, w.blue);
    w.map.GetAttackableAreaList(w.Id(4, 1), garrisons);
    EXPECT_EQ(garrisons, std::vector<int>{w.Id(5, 1)}) << "the enemy city's garrison";
}

TEST(MapSelection, CardTargets)
{
    CommandWorld w;
    ASSERT_TRUE(ReadyArmy(w, 2, 1, 1, w.blue).SetLevel(3)); // at its type's highest level
    ReadyArmy(w, 2, 2, 1, w.blue);
    ReadyArmy(w, 3, 2, 1, w.red);
    ReadyArmy(w, 1, 3, 1, w.red).SetCardMarked(true);
    std::vector<int> targets;
    w.map.GetCardTargetAreaList(w.BlueCity().GetID(), 11, targets);
    EXPECT_EQ(targets, std::vector<int>{w.Id(2, 2)}) << "a level-up card skips the army at its highest level";
    w.map.GetCardTargetAreaList(w.BlueCity().GetID(), 12, targets);
    EXPECT_EQ(targets, std::vector<int>{w.Id(3, 2)}) << "an attack card skips the marked army";
    ASSERT_NE(w.map.ShowCardTargets(w.BlueCity().GetID(), 12), nullptr);
    EXPECT_TRUE(w.map.IsCardTargetArea(w.Id(3, 2)));
    EXPECT_EQ(w.map.GetCardMarkKind(), 0);
    // A failed call returns null and also withdraws the targets shown before, so (3, 2) stops
    // being one.
    EXPECT_EQ(w.map.ShowCardTargets(w.BlueCity().GetID(), 404), nullptr);
    EXPECT_FALSE(w.map.IsCardTargetArea(w.Id(3, 2)));
    w.map.GetCardTargetAreaList(w.RedCity().GetID(), 12, targets);
    EXPECT_TRUE(targets.empty()) << "red's city has no academy";
}

TEST(MapUndo, TakesTheMoveBackAndRestoresEveryOwner)
{
    CommandWorld w;
    // Blue's army walked from (1, 2) to (3, 2) over two areas that red owned.
    CUnitArmy& army = ReadyArmy(w, 1, 2, 1, w.blue, 3);
    army.SetBurning(1, 0, 2);
    // The record takes the army's movement and burning as they are now, so it has to be made
    // before either changes. The fire cleared on the next line comes back with the undo.
    w.map.RecordUndoMove(w.Id(1, 2));
    army.SetBurning(0, 0, 0);
    std::unique_ptr<CUnitArmy> moving = w.Area(1, 2).ClearArmy();
    w.Own(w.Area(1, 2), nullptr);
    for (int column : {2, 3}) {
        w.map.RecordUndoOwner(w.Id(column, 2), w.red);
        w.Own(w.Area(column, 2), w.blue);
    }
    // Without a destination the undo is refused, but the record survives the refusal: the same
    // undo succeeds once the destination is set.
    EXPECT_FALSE(w.map.UndoMove()) << "no end yet";
    ASSERT_TRUE(w.Area(3, 2).PlaceArmy(moving));
    army.SetMovement(0);
    army.SetActed(true);
    w.map.SetUndoDestArea(w.Id(3, 2));
    ASSERT_TRUE(w.map.UndoMove());
    EXPECT_EQ(w.Area(1, 2).GetArmy(), &army);
    EXPECT_EQ(w.Area(1, 2).GetOwner(), w.blue);
    EXPECT_EQ(army.GetMovement(), 3);
    EXPECT_FALSE(army.HasActed());
    EXPECT_EQ(army.GetBurning(), 1);
    EXPECT_EQ(w.Area(2, 2).GetOwner(), w.red);
    EXPECT_EQ(w.Area(3, 2).GetOwner(), w.red);
    // Ownership is held twice, in the area and in the country's list, and the undo has to mend
    // both.
    EXPECT_EQ(w.red->GetAreas().size(), 3u) << "its city and the two areas";
    EXPECT_FALSE(w.map.CanUndo());
    EXPECT_FALSE(w.map.UndoMove());
}

TEST(MapUndo, TheUndoCommandTakesBackTheLastWalk)
{
    CommandWorld w;
    CUnitArmy& army = ReadyArmy(w, 1, 2, 1, w.blue, 3);
    ASSERT_TRUE(w.Run({BattleCommand::MOVE, w.Id(1, 2), w.Id(3, 2), 0, 0, 0}, false));
    // The limit of 200 frames, about 3.3 seconds of game time, makes a walk that never ends fail
    // the next check instead of hanging the test.
    for (int frame = 0; frame < 200 && !w.blue->IsCommandDone(); ++frame) {
        w.map.Update(1.0f / 60);
        w.blue->UpdateCommand(1.0f / 60);
    }
    ASSERT_EQ(w.Area(3, 2).GetArmy(), &army);
    ASSERT_TRUE(w.map.CanUndo());
    EXPECT_FALSE(w.Run({BattleCommand::UNDO_MOVE, w.Id(5, 1), 0, 0, 0, 0})) << "not where the army stands";
    EXPECT_TRUE(w.Run({BattleCommand::UNDO_MOVE, w.Id(3, 2), w.Id(3, 2), 0, 0, 0}));
    EXPECT_EQ(w.Area(1, 2).GetArmy(), &army);
    EXPECT_EQ(w.Area(3, 2).GetOwner(), nullptr);
    EXPECT_TRUE(w.blue->IsCommandDone());
}

TEST(MapFacing, TowardsATargetAndAfterAStep)
{
    CommandWorld w;
    const CUnitArea& left = w.Area(1, 2);
    const CUnitArea& right = w.Area(2, 2);
    const CUnitArea& below = w.Area(1, 3);
    const CUnitArea& sea = w.Area(3, 3);
    const CUnitArea& seaBelow = w.Area(3, 4);
    EXPECT_EQ(w.map.GetFacingTowards(left, right, false), 1);
    EXPECT_EQ(w.map.GetFacingTowards(right, left, false), 0);
    EXPECT_EQ(w.map.GetFacingTowards(below, left, false), 1) << "straight up faces right";
    EXPECT_EQ(w.map.GetFacingTowards(left, below, false), 0);
    EXPECT_EQ(w.map.GetFacingTowards(sea, seaBelow, true), 1) << "no ship: right";
    // Facing 0 is left and 1 is right; a step straight up at sea adds 2. Straight steps keep the
    // side: on land 3 becomes 1 and 2 becomes 0, at sea going up turns 1 into 3 and going down
    // turns 2 into 0. A sideways step sets the side from its direction.
    const struct {
        int facing = 0;
        const CUnitArea* from = nullptr;
        const CUnitArea* to = nullptr;
        int expected = 0;
    } steps[] = {
        {0, &left, &right, 1}, {1, &right, &left, 0}, {3, &below, &left, 1}, {2, &below, &left, 0},
        {3, &seaBelow, &sea, 3}, {1, &seaBelow, &sea, 3}, {2, &sea, &seaBelow, 0}, {0, &w.Area(2, 3), &sea, 1},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(CEntityMap::GetFacingAfterMove(s.facing, *s.from, *s.to), s.expected)
            << s.from->GetID() << " -> " << s.to->GetID() << " facing " << s.facing;
    }
}

} // namespace
