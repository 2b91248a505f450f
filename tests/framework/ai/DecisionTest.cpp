// The computer players' turn decisions: which production the strategy picks, which army acts, and
// how a turn ends - also when the country refuses what was chosen.
#include "framework/battle/flow/EntityBattle.h"
#include "tests/framework/ai/DecisionFixture.h"
#include "tests/framework/battle/CommandFixture.h"

#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <functional>

namespace {


// Each case follows a single produce strategy, and the set of picks must match exactly: a
// production the country cannot carry out must not turn up in any draw, and each possible one must
// turn up at least once. The indexes are 0 land armies, 1 navies, 2 cards, 3 buildings, 4
// fortifications and 5 facilities; -1 means that nothing is produced.
TEST(ActionAI, ProductionFollowsTheStrategyWhereTheCountryCanProduce)
{
    const struct {
        const char* what = nullptr;
        int strategy = 0;
        int mode = 0;
        std::function<void(DecisionWorld&)> setUp;
        std::set<int> expected;
    } cases[] = {
        {"a list of one weight: land armies", 202, CEntityBattle::MODE_STAGE, [](DecisionWorld&) {}, {0}},
        {"no weight at all: nothing", 201, CEntityBattle::MODE_STAGE, [](DecisionWorld&) {}, {-1}},
        {"land armies without a city or army structure", 202, CEntityBattle::MODE_STAGE,
         [](DecisionWorld& w) {
             // Undoes both halves of Build: the area loses its owner and blue loses the area from
             // its list. The building itself still stands.
             w.Area(1, 1).SetOwner(nullptr);
             w.blue->RemoveArea(&w.Area(1, 1));
         },
         {-1}},
        {"navies without a harbour", 203, CEntityBattle::MODE_STAGE, [](DecisionWorld&) {}, {-1}},
        {"navies with a harbour", 203, CEntityBattle::MODE_STAGE, [](DecisionWorld& w) { w.Build(3, 3, w.blue, 4); }, {1}},
        {"cards without an academy", 204, CEntityBattle::MODE_STAGE, [](DecisionWorld&) {}, {-1}},
        {"cards with an academy", 204, CEntityBattle::MODE_STAGE,
         [](DecisionWorld& w) { w.Area(1, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1); },
         {2}},
        {"fortifications without an army to raise them", 206, CEntityBattle::MODE_STAGE, [](DecisionWorld&) {}, {-1}},
        {"fortifications with an infantry army in the field", 206, CEntityBattle::MODE_STAGE,
         [](DecisionWorld& w) { w.Station(2, 2, CUnitArmy::INFANTRY, w.blue); }, {4}},
        {"a second fortification in one turn", 206, CEntityBattle::MODE_STAGE,
         [](DecisionWorld& w) {
             // Two armies are needed here: one raises the fortification on (0, 2) and the other is
             // still in the field, so the -1 comes from the turn's limit and not from the lack of
             // an army.
             w.Station(2, 2, CUnitArmy::INFANTRY, w.blue);
             w.Station(0, 2, CUnitArmy::INFANTRY, w.blue);
             ASSERT_TRUE(w.blue->BuildFortification(2, w.Id(0, 2)));
         },
         {-1}},
        {"facilities outside conquests", 207, CEntityBattle::MODE_STAGE, [](DecisionWorld&) {}, {-1}},
        {"facilities in a conquest", 207, CEntityBattle::MODE_CONQUEST, [](DecisionWorld&) {}, {5}},
        {"a second facility in one turn", 207, CEntityBattle::MODE_CONQUEST,
         [](DecisionWorld& w) { ASSERT_TRUE(w.blue->BuildFacility(101, w.Id(1, 1))); }, {-1}},
        {"a neutral country does not build", 208, CEntityBattle::MODE_CONQUEST,
         [](DecisionWorld& w) {
             // Side 0 makes blue neutral. The rest of the setup equals that of the next case,
             // which yields all six indexes, so the side alone removes 3, 4 and 5.
             w.blue->SetSide(0);
             w.Build(3, 3, w.blue, 4);
             w.Area(1, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
             w.Station(2, 2, CUnitArmy::INFANTRY, w.blue);
         },
         {0, 1, 2}},
        {"a country at war builds everything", 208, CEntityBattle::MODE_CONQUEST,
         [](DecisionWorld& w) {
             w.Build(3, 3, w.blue, 4);
             w.Area(1, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
             w.Station(2, 2, CUnitArmy::INFANTRY, w.blue);
         },
         {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        DecisionWorld w(kCommandMap);
        w.Build(1, 1, w.blue);
        // Plenty of both resources, so that a missing index is not due to the cost.
        w.blue->SetMaterial(1000);
        w.blue->SetIndustry(1000);
        // The world is given the same mode that ProductionChoices passes to the planner, before
        // the facility levels are refreshed.
        w.context.ints["BattleMode"] = c.mode;
        w.blue->RefreshUnlockedFacilityLevels();
        w.Follow({c.strategy});
        // Runs after the common setup, so a case can also take away what was just built, as the
        // one without a city does.
        c.setUp(w);
        EXPECT_EQ(w.ProductionChoices(c.mode), c.expected) << c.what;
    }
}

TEST(ActionAI, NoCountryOrADefeatedOneHasNothingToDo)
{
    // The army has movement left, so the empty decisions below come from the missing or defeated
    // country and not from a lack of work.
    DecisionWorld w(kCommandMap);
    w.Station(2, 2, CUnitArmy::INFANTRY, w.blue, 3);
    // The battle has only blue and red, so turn cursor 7 finds no country.
    EXPECT_EQ(w.ai.Think(7, CEntityBattle::MODE_STAGE), nullptr);
    EXPECT_EQ(w.assist.GetAction().code, AIAction::NOTHING);

    w.blue->SetDefeated(nullptr, false);
    EXPECT_EQ(w.ai.Think(0, CEntityBattle::MODE_STAGE), nullptr);
    EXPECT_EQ(w.assist.GetAction().code, AIAction::NOTHING);
    EXPECT_FALSE(w.ai.HasAction());
}

// An army can act if it is not under construction and either has not acted yet or has movement
// left while not confused. The first such army in the list is chosen, even when a later one has
// more movement.
TEST(ActionAI, TheFirstArmyInTheCountrysListThatCanStillActActs)
{
    struct Army {
        int movement = 0;
        bool acted = false;
        int constructionRounds = 0;
        bool confused = false;
    };
    const struct {
        const char* what = nullptr;
        std::vector<Army> armies;
        // Index into armies of the one that must be chosen, or -1 when none can act.
        int expected = 0;
    } cases[] = {
        {"movement left", {{2, true, 0, false}, {3, false, 0, false}}, 0},
        {"no movement but not acted: it may still attack", {{0, true, 0, false}, {0, false, 0, false}}, 1},
        {"confused with movement and acted", {{3, true, 0, true}, {0, false, 0, false}}, 1},
        {"still under construction", {{0, false, 2, false}, {1, true, 0, false}}, 1},
        {"every army done", {{0, true, 0, false}, {0, true, 1, false}}, -1},
    };
    for (const auto& c : cases) {
        DecisionWorld w(kCommandMap);
        const int columns[] = {0, 2};
        // The armies are stationed in the order of the case's list, the first in column 0 and the
        // second in column 2. With two columns, a case can hold at most two armies.
        for (size_t i = 0; i < c.armies.size(); ++i) {
            const Army& a = c.armies[i];
            CUnitArmy& army = w.Station(columns[i], 3, CUnitArmy::INFANTRY, w.blue, a.movement);
            army.SetActed(a.acted);
            army.SetConstructionRounds(a.constructionRounds);
            // Confusion takes away the use of the movement left: in the third case the first army
            // has movement 3 but has acted, so the second one is chosen.
            if (a.confused)
                army.SetMorale(CUnitArmy::CONFUSED_MORALE, 2);
        }
        // ChooseArmy is called directly here, without Think, so the decision has to be begun first
        // to make blue the current country.
        w.BeginBlue();
        // The expected index becomes the area of that army, 1 giving cell (2, 3), while -1 is
        // compared as it is.
        EXPECT_EQ(w.ai.ChooseArmy(), c.expected < 0 ? -1 : w.Id(columns[c.expected], 3)) << c.what;
    }
}

TEST(ActionAI, WithoutProductionAndWithEveryArmyDoneTheTurnEnds)
{
    DecisionWorld w(kCommandMap);
    w.Build(1, 1, w.blue);
    w.Follow({201});
    // No movement, and unlike in the next test the army is not marked as still to act, so it
    // counts as done. Strategy 201 has only zero weights, which rules out production as well.
    w.Station(2, 3, CUnitArmy::INFANTRY, w.blue, 0);
    EXPECT_EQ(w.ai.Think(0, CEntityBattle::MODE_STAGE), nullptr);
    // The form of Think that the battle flow calls reports the end of the turn by returning false
    // instead of a null pointer.
    BattleAction action;
    EXPECT_FALSE(w.ai.Think(0, CEntityBattle::MODE_STAGE, action));
}

TEST(ActionAI, AnArmyWithNothingToReachStaysWhereItIs)
{
    DecisionWorld w(kCommandMap);
    w.Build(1, 1, w.blue);
    w.Follow({201});
    CUnitArmy& army = w.Station(0, 4, CUnitArmy::INFANTRY, w.blue, 0);
    // Without movement the army is picked only because it has not acted yet.
    army.SetActed(false);
    // The battle flow's view of the decision.
    BattleAction action;
    ASSERT_TRUE(w.ai.Think(0, CEntityBattle::MODE_STAGE, action));
    EXPECT_EQ(action.code, AIAction::MOVE);
    EXPECT_EQ(action.area, w.Id(0, 4));
    // Staying is expressed as a move whose target is the army's own area, so the army still gets
    // an order and the decision is not empty.
    EXPECT_EQ(action.target, w.Id(0, 4));
    EXPECT_EQ(action.id, -1);
    EXPECT_EQ(w.assist.GetAction().target, w.Id(0, 4));
}

// The country never carries anything out here, as if it refused every action: each decision
// comes back once at most, then the turn ends.
TEST(ActionAI, RefusedActionsAreNotRetriedAndTheTurnEnds)
{
    // Nothing here executes the decisions, so the position stays the same between calls. Only the
    // planner's own memory of what it has proposed can bring the turn to an end.
    const struct {
        const char* what = nullptr;
        int strategy = 0;
        std::function<void(DecisionWorld&)> setUp;
    } cases[] = {
        {"armies next to the enemy", 201,
         [](DecisionWorld& w) {
             w.Station(2, 2, CUnitArmy::INFANTRY, w.blue, 3).SetActed(false);
             w.Station(1, 3, CUnitArmy::INFANTRY, w.blue, 3).SetActed(false);
             w.Station(3, 2, CUnitArmy::INFANTRY, w.red, 3);
         }},
        {"recruits and an army", 202,
         [](DecisionWorld& w) { w.Station(2, 3, CUnitArmy::INFANTRY, w.blue, 3).SetActed(false); }},
        {"a granted card, reinforcements and an army", 201,
         [](DecisionWorld& w) {
             w.Station(2, 3, CUnitArmy::INFANTRY, w.blue, 3).SetActed(false);
             w.Area(1, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
             // Card 11 is granted to blue from round 1, and the academy set above belongs to the
             // same case.
             w.reinforcements.AddCardEntry({11, w.blue->GetCountryId(), 1});
             ReinforcementRecord record;
             record.army = 1;
             record.countryId = w.blue->GetCountryId();
             record.round = 1;
             // The same army is granted twice: first with no area named (-1), then for the city on
             // (1, 1), so both kinds of reinforcement are offered in one turn.
             record.areaId = -1;
             w.reinforcements.AddRecord(record);
             record.areaId = w.Id(1, 1);
             w.reinforcements.AddRecord(record);
         }},
    };
    for (const auto& c : cases) {
        DecisionWorld w(kCommandMap);
        w.Build(1, 1, w.blue);
        w.blue->SetMaterial(1000);
        w.blue->SetIndustry(1000);
        // The two extra strategies settle what a land recruit is: 211 allows infantry only, and
        // 222 weighs infantry and pathfinder alike.
        w.Follow({c.strategy, 211, 222});
        c.setUp(w);
        SetGameSeed(5);
        // Kept by value, so the comparison below does not depend on what the returned pointer
        // shows after a later decision.
        std::vector<AIAction> issued;
        const AIAction* action = nullptr;
        int decisions = 0;
        // The limit of 50 keeps a planner that repeats itself from hanging the test. Think runs
        // before the limit is checked, so in that case action is still set after the loop and the
        // next check fails.
        while ((action = w.ai.Think(0, CEntityBattle::MODE_STAGE)) != nullptr && decisions < 50) {
            issued.push_back(*action);
            ++decisions;
        }
        EXPECT_EQ(action, nullptr) << c.what << ": the turn ends";
        EXPECT_LE(decisions, 6) << c.what;
        // Compares each decision with all later ones. Two count as the same only when code, area,
        // target and id all agree, so one army may be sent to two different targets.
        for (size_t i = 0; i < issued.size(); ++i) {
            for (size_t k = i + 1; k < issued.size(); ++k)
                EXPECT_FALSE(issued[i].code == issued[k].code && issued[i].area == issued[k].area &&
                             issued[i].target == issued[k].target && issued[i].id == issued[k].id)
                    << c.what << ": decision " << k << " repeats " << i;
        }
        // A new turn tries again.
        w.context.ints["GameRound"] = 2;
        // Only the round has changed, with no Reset in between: what was proposed is remembered
        // for one round, and the unchanged position offers something to do again.
        EXPECT_NE(w.ai.Think(0, CEntityBattle::MODE_STAGE), nullptr) << c.what;
    }
}

} // namespace
