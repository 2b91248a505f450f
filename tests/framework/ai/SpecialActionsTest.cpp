// The computer players' special actions: where a card is played, the reinforcement armies an area
// or the country's pool holds for it and the cards the battle grants, each on a small hand-made
// position.
#include "tests/framework/ai/DecisionFixture.h"
#include "tests/framework/battle/CommandFixture.h"

#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Round the battle stands at, and the default due round of Reinforce and Grant. A record made for
// kRound + 1 is therefore not due yet, and setting the battle back to kRound - 1 makes a granted
// card early.
constexpr int kRound = 3;
// Cards over the command tables: 71 strikes one enemy field army (and values the place), 72 marches
// one own army (worth only the army), 73 strikes enemy cities and defensive works; 74 marches too
// but is of no card type a country may play.
constexpr int kStrike = 71;
// These numbers must stay equal to the Ids that SpecialTables adds to the card settings, since the
// tests look cards up and grant them by number.
constexpr int kMarch = 72;
constexpr int kSiege = 73;
constexpr int kUnplayable = 74;

// Extends the decision tables as text: each addition goes in just before the last ']' of its JSON
// array. The inserted text starts with a comma, so the array must already hold an entry. Each new
// card names its buff by Id, so a BuffId changed in one table has to change in the other.
FixtureTables SpecialTables()
{
    FixtureTables tables = DecisionTables();
    std::string& buffs = tables["json/BuffSettings.json"];
    buffs.insert(buffs.rfind(']'), R"(,
        {"Id": 1109, "Type": 109, "DamageNum": 6, "AttackNum": 1, "Round": 2},
        {"Id": 1107, "Type": 107, "DamageNum": 50}, {"Id": 1104, "Type": 104, "DamageNum": 20, "AttackNum": 1})");
    std::string& cards = tables["json/CardSettings.json"];
    cards.insert(cards.rfind(']'), R"(,
        {"Id": 71, "Lv": 1, "Type": 6, "BuffId": 1109}, {"Id": 72, "Lv": 1, "Type": 4, "BuffId": 1107, "Friend": 2},
        {"Id": 73, "Lv": 1, "Type": 1, "BuffId": 1104},
        {"Id": 74, "Lv": 1, "Type": 9, "BuffId": 1107, "Friend": 2})");
    return tables;
}

// The command map (blue's city at (1, 1) with an academy of range 2, red's at (5, 1), sea at (3..4,
// 3..4)) in round 3; red is the player.
struct SpecialWorld : DecisionWorld {
    // The tables go to the base constructor, so the added cards and buffs are there before any
    // city is built. Blue's city at (1, 1) is built on every map, so a map passed in must have
    // that cell.
    explicit SpecialWorld(const char* description = kCommandMap) : DecisionWorld(description, SpecialTables())
    {
        context.ints["GameRound"] = kRound;
        Build(1, 1, blue).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
        // Compares the pointers, not the text: red's city is built only for the default map. A
        // smaller map, such as the 3 by 3 one below, has no cell (5, 1) to build on.
        if (description == kCommandMap)
            Build(5, 1, red);
    }

    // An infantry army of blue's on its own area with movement, able to act.
    CUnitArmy& Own(int column, int row, int movement = 3)
    {
        // With movement 0 the army still stands on its area but cannot leave it. The cases use
        // this for an army that cannot march or make room.
        CUnitArmy& army = Station(column, row, CUnitArmy::INFANTRY, blue, movement);
        army.SetActed(false);
        return army;
    }
    CUnitArmy& Enemy(int column, int row) { return Station(column, row, CUnitArmy::INFANTRY, red, 3); }
    // The area passes to the country (listed with its areas).
    void Hold(CUnitArea& area, CUnitCountry* country)
    {
        // The old owner's list is updated before SetOwner, because afterwards GetOwner would give
        // the new country and the area would stay listed with both. An area the country already
        // holds is taken out and added again, so it is not listed twice. The country must not be
        // null.
        if (area.GetOwner())
            area.GetOwner()->RemoveArea(&area);
        area.SetOwner(country);
        country->AddArea(&area);
    }
    // A reinforcement army (number 1: infantry) of the country for the cell, or for its pool
    // (column -1), due in the round.
    void Reinforce(int column, int row, const CUnitCountry* country, int round = kRound, int army = 1)
    {
        ReinforcementRecord record;
        // Any negative column makes a pool record with area -1, and the row is then ignored.
        // Otherwise the record is tied to the area of that cell, whoever owns it, which lets cases
        // set up records on foreign ground.
        record.areaId = column < 0 ? -1 : Id(column, row);
        record.army = army;
        record.level = 1;
        record.countryId = country->GetCountryId();
        record.round = round;
        reinforcements.AddRecord(record);
    }
    // Cards are granted to blue only. Entries for the same card may repeat, and each counts as one
    // of its own in GrantedCards.
    void Grant(int cardId, int round = kRound) { reinforcements.AddCardEntry({cardId, blue->GetCountryId(), round}); }
    int GrantedCards() const
    {
        // A country may have no card list at all, which counts as zero cards left.
        const CCountryReinforcementList* list = reinforcements.FindCardList(blue->GetCountryId());
        return list ? list->GetCount() : 0;
    }
    // A cell of blue's city (1, 1) beside it.
    CUnitArea& CityCell() const { return *Area(1, 1).GetNeighbour(3); }
    // The action when the plan succeeds within the seeds (the choice of a city is random in part).
    const AIAction* PlanWithin(const std::function<bool()>& plan, int seeds = 40)
    {
        // Blue's turn is begun anew for every seed, so each try plans from a fresh start, and the
        // first success ends the loop. A null result means that all the seeds failed, 40 by
        // default. That makes it a strong sign that no plan exists, where one failed seed could be
        // chance. The pointer leads into this world's assist, so read it before planning again.
        for (int seed = 0; seed < seeds; ++seed) {
            SetGameSeed(seed);
            BeginBlue();
            if (plan())
                return &assist.GetAction();
        }
        return nullptr;
    }
};

// Each case builds its own world, lets ChooseCardTarget pick a city and a target for one card, and
// then checks the pick against CanUseCard, so a choice the country could not carry out fails too.
TEST(CardTarget, TheCardGoesWhereItDoesMostFromACityThatReachesIt)
{
    // A weaker army whose place is worth more (AI priority 10) shows whether the card values places.
    const struct {
        const char* what = nullptr;
        int card = 0;
        std::function<void(SpecialWorld&)> setUp;
        // The card city and the target; (-1, -1) when there is none.
        int cityColumn = 0, cityRow = 0, column = 0, row = 0;
    } cases[] = {
        {"a march is worth the army it reaches, not the place", kMarch,
         [](SpecialWorld& w) {
             // Both armies are in reach. The one at (2, 2) is at full strength, while the one at
             // (1, 2) has 75 percent and priority 10. The march takes (2, 2), so the priority has
             // not counted.
             w.Own(2, 2);
             CUnitArmy& weaker = w.Own(1, 2);
             weaker.SetHPPercent(75);
             weaker.SetAIPriority(10);
         },
         1, 1, 2, 2},
        {"a strike also values the place", kStrike,
         [](SpecialWorld& w) {
             // The same contrast with enemies comes out the other way: the strike takes the army
             // at 75 percent on (0, 2), because its priority of 10 outweighs the missing strength.
             w.Enemy(2, 2);
             CUnitArmy& weaker = w.Enemy(0, 2);
             weaker.SetHPPercent(75);
             weaker.SetAIPriority(10);
         },
         1, 1, 0, 2},
        {"only within the academy's range", kStrike, [](SpecialWorld& w) { w.Enemy(4, 2); }, -1, -1, -1, -1},
        {"an army in its own city counts with the city", kStrike,
         [](SpecialWorld& w) {
             // No priority is set here, so only the city under the weaker army can tip the choice
             // from (2, 2) to (0, 2).
             w.Enemy(2, 2);
             w.Build(0, 2, w.red);
             w.Enemy(0, 2).SetHPPercent(75);
         },
         1, 1, 0, 2},
        {"nothing to march", kMarch, [](SpecialWorld& w) { w.Own(2, 2, 0); }, -1, -1, -1, -1},
        {"no academy", kMarch,
         [](SpecialWorld& w) {
             w.Own(2, 2);
             w.Area(1, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 0);
         },
         -1, -1, -1, -1},
        {"from the second academy, the one in range", kStrike,
         [](SpecialWorld& w) {
             // The enemy at (5, 3) is four columns from the academy at (1, 1), beyond its range of
             // 2, but only two rows from (5, 1). Red's city there has to pass to blue and get a
             // card facility before it can serve.
             w.Enemy(5, 3);
             w.Hold(w.Area(5, 1), w.blue);
             w.Area(5, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
         },
         5, 1, 5, 3},
    };
    for (const auto& c : cases) {
        SpecialWorld w;
        c.setUp(w);
        SetGameSeed(3);
        w.BeginBlue();
        // Both start at 7, a value no case expects, so the checks for -1 prove that a failed
        // choice overwrites its outputs and does not just leave them alone.
        int city = 7;
        int target = 7;
        const CardSetting& card = *w.context.GetSettings().GetCardSetting(c.card);
        const bool found = w.assist.ChooseCardTarget(card, city, target);
        if (c.column < 0) {
            EXPECT_FALSE(found) << c.what;
            EXPECT_EQ(city, -1) << c.what;
            EXPECT_EQ(target, -1) << c.what;
            continue;
        }
        // ASSERT, not EXPECT: without a target the ids below would be -1 and the remaining checks
        // would say nothing.
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(city, w.Id(c.cityColumn, c.cityRow)) << c.what;
        EXPECT_EQ(target, w.Id(c.column, c.row)) << c.what;
        EXPECT_TRUE(w.blue->CanUseCard(c.card, city, target, true)) << c.what;
    }
}

TEST(CardTarget, AHeldCardIsPlayedByTheCardStrategyOnlyWhileHeld)
{
    SpecialWorld w;
    w.Follow({261});
    // An enemy and an own army both stand near the academy, so the first PlanCard has possible
    // targets and fails only for want of a card.
    w.Enemy(2, 2);
    w.Own(0, 2);
    w.BeginBlue();
    EXPECT_FALSE(w.assist.PlanCard()) << "no card held";

    // The first card of type 1 is the promotion (11), for an own army.
    w.blue->AddCard(1, 1);
    // The turn is begun again after the card is added. The position is otherwise unchanged, so the
    // card alone turns the failure into a plan.
    w.BeginBlue();
    ASSERT_TRUE(w.assist.PlanCard());
    const AIAction& action = w.assist.GetAction();
    EXPECT_EQ(action.code, AIAction::CARD);
    EXPECT_EQ(action.id, 11);
    EXPECT_EQ(action.area, w.Id(1, 1));
    EXPECT_EQ(action.target, w.Id(0, 2));
    EXPECT_EQ(action.second, -1);
    // Mode 0 marks a card from the country's own hand. Granted cards carry CARD_FROM_REINFORCEMENT
    // instead, as the ReinforcementCard tests check.
    EXPECT_EQ(action.mode, 0);
}

TEST(ReinforcementArmy, AnAreaListIsDeployedWhereItsOwnerHoldsTheAreaAndItsCity)
{
    // HERE expects a plain recruit on the record's area. MOVE_OUT expects the army standing there
    // to move to a free area first.
    enum Expect { NOTHING, HERE, MOVE_OUT };
    // Blue's infantry record on its city (1, 1), due, unless the case says otherwise.
    const struct {
        const char* what = nullptr;
        std::function<void(SpecialWorld&)> setUp;
        Expect expected{};
        bool onCityCell = false;
    } cases[] = {
        {"due on an empty city: recruited there", [](SpecialWorld& w) { w.Reinforce(1, 1, w.blue); }, HERE},
        {"an own army that can move makes room first",
         [](SpecialWorld& w) {
             w.Reinforce(1, 1, w.blue);
             w.Own(1, 1);
         },
         MOVE_OUT},
        {"an own army without movement blocks the area",
         [](SpecialWorld& w) {
             w.Reinforce(1, 1, w.blue);
             w.Own(1, 1, 0);
         },
         NOTHING},
        {"a confused own army blocks the area",
         [](SpecialWorld& w) {
             w.Reinforce(1, 1, w.blue);
             // The army keeps its movement of 3, so only the confusion can stop it from making
             // room.
             w.Own(1, 1).SetMorale(CUnitArmy::CONFUSED_MORALE, 2);
         },
         NOTHING},
        {"a blocked area is passed over for the next list",
         [](SpecialWorld& w) {
             // The first record is due but its area is blocked, and the second lies on the city's
             // other cell. The plan must carry on past the first, so the expected area is that
             // cell and not (1, 1).
             w.Reinforce(1, 1, w.blue);
             w.Own(1, 1, 0);
             w.Reinforce(w.CityCell().GetColumn(), w.CityCell().GetRow(), w.blue);
             w.Hold(w.CityCell(), w.blue);
         },
         HERE, true},
        {"another country's record", [](SpecialWorld& w) { w.Reinforce(1, 1, w.red); }, NOTHING},
        {"an area of another country",
         [](SpecialWorld& w) {
             w.Reinforce(w.CityCell().GetColumn(), w.CityCell().GetRow(), w.blue);
             w.Hold(w.CityCell(), w.red);
         },
         NOTHING},
        {"an own area whose city is another country's",
         [](SpecialWorld& w) {
             // Blue keeps the cell itself while red takes the city it belongs to, which shows that
             // owning the area alone is not enough.
             w.Reinforce(w.CityCell().GetColumn(), w.CityCell().GetRow(), w.blue);
             w.Hold(w.CityCell(), w.blue);
             w.Hold(w.Area(1, 1), w.red);
         },
         NOTHING},
        {"its round has not come", [](SpecialWorld& w) { w.Reinforce(1, 1, w.blue, kRound + 1); }, NOTHING},
        {"no such army for the country", [](SpecialWorld& w) { w.Reinforce(1, 1, w.blue, kRound, 5); }, NOTHING},
        {"the player's country",
         [](SpecialWorld& w) {
             w.Reinforce(1, 1, w.blue);
             w.blue->SetAIControlled(false);
         },
         NOTHING},
    };
    for (const auto& c : cases) {
        SpecialWorld w;
        // The ownership cases rest on this link: the neighbouring cell must belong to the city at
        // (1, 1), or giving that city to red would say nothing about the cell.
        ASSERT_EQ(w.CityCell().GetCityLink(), &w.Area(1, 1));
        c.setUp(w);
        SetGameSeed(2);
        w.BeginBlue();
        const bool planned = w.assist.PlanReinforcementArmy();
        // A mismatch ends the test here, because after a failed plan the action holds nothing that
        // belongs to this case.
        ASSERT_EQ(planned, c.expected != NOTHING) << c.what;
        if (!planned)
            continue;
        const AIAction& action = w.assist.GetAction();
        const int area = c.onCityCell ? w.CityCell().GetID() : w.Id(1, 1);
        EXPECT_EQ(action.id, 1) << c.what;
        EXPECT_EQ(action.area, area) << c.what;
        // Area and second both name the record's area in either outcome. Only the target differs:
        // the same area for a recruit, or the place the blocking army moves to.
        EXPECT_EQ(action.second, area) << c.what;
        EXPECT_EQ(action.mode, BattleCommand::RECRUIT_AREA_LIST) << c.what;
        if (c.expected == HERE) {
            EXPECT_EQ(action.code, AIAction::RECRUIT) << c.what;
            EXPECT_EQ(action.target, area) << c.what;
        } else {
            EXPECT_EQ(action.code, AIAction::MOVE_RECRUIT) << c.what;
            ASSERT_NE(action.target, area) << c.what;
            EXPECT_EQ(w.map.GetArea(action.target)->GetArmy(), nullptr) << c.what;
        }
    }
}

TEST(ReinforcementArmy, AnArmyWithNowhereToMakeRoomKeepsTheListWaiting)
{
    // Blue's city walled in by cliffs.
    SpecialWorld w("size 3 3\n"
                   "grid\n"
                   "X X X\n"
                   "X . X\n"
                   "X X X\n"
                   "end\n"
                   "city 1 1 0\n");
    w.Reinforce(1, 1, w.blue);
    // This army has movement 3 and has not acted, just like the one that makes room on the open
    // map. Only the cliffs around the city keep it in place.
    w.Own(1, 1);
    w.BeginBlue();
    EXPECT_FALSE(w.assist.PlanReinforcementArmy());
}

TEST(ReinforcementArmy, ThePoolDeploysInACityOnceNoAreaListCan)
{
    // A code of 0 stands for no plan at all, and the mode is then not looked at.
    const struct {
        const char* what = nullptr;
        std::function<void(SpecialWorld&)> setUp;
        int code = 0;
        int mode = 0;
    } cases[] = {
        {"due: recruited in the empty city", [](SpecialWorld& w) { w.Reinforce(-1, 0, w.blue); }, AIAction::RECRUIT,
         BattleCommand::RECRUIT_COUNTRY_POOL},
        {"the army in the city moves out first",
         [](SpecialWorld& w) {
             w.Reinforce(-1, 0, w.blue);
             w.Own(1, 1);
         },
         AIAction::MOVE_RECRUIT, BattleCommand::RECRUIT_COUNTRY_POOL},
        {"a guard in the only city stays",
         [](SpecialWorld& w) {
             w.Reinforce(-1, 0, w.blue);
             // The same army without this mode moves out in the case above, so the mode alone
             // keeps it in the city.
             w.Own(1, 1).SetAIMode(3);
         },
         0, 0},
        {"its round has not come", [](SpecialWorld& w) { w.Reinforce(-1, 0, w.blue, kRound + 1); }, 0, 0},
        {"a due area list goes first",
         [](SpecialWorld& w) {
             // Both records are due and both would recruit in (1, 1), so only the mode of the
             // action tells which of them was used.
             w.Reinforce(-1, 0, w.blue);
             w.Reinforce(1, 1, w.blue);
         },
         AIAction::RECRUIT, BattleCommand::RECRUIT_AREA_LIST},
    };
    for (const auto& c : cases) {
        SpecialWorld w;
        c.setUp(w);
        // The pool names no area, so a city has to be chosen, partly by chance. Several seeds are
        // tried, and the cases that expect nothing must fail on all of them.
        const AIAction* action = w.PlanWithin([&] { return w.assist.PlanReinforcementArmy(); });
        if (c.code == 0) {
            EXPECT_EQ(action, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(action, nullptr) << c.what;
        EXPECT_EQ(action->code, c.code) << c.what;
        EXPECT_EQ(action->mode, c.mode) << c.what;
        EXPECT_EQ(action->id, 1) << c.what;
        EXPECT_EQ(action->area, w.Id(1, 1)) << c.what;
        EXPECT_EQ(action->second, w.Id(1, 1)) << c.what;
        // Compares two truths: the target is the city exactly when the action is a plain recruit.
        // For MOVE_RECRUIT it must be some other area.
        EXPECT_EQ(action->target == w.Id(1, 1), c.code == AIAction::RECRUIT) << c.what;
    }
}

// Planning itself drops the cards it cannot place, but leaves the one it plans in the list. With a
// strike and a march granted, the strike is dropped and the march is planned and still listed, so
// one card is left. An unknown card is neither dropped nor skipped: it holds up the march behind
// it, and both stay.
TEST(ReinforcementCard, TheFirstDueCardIsPlayedAndOnesWithNowhereToGoAreLost)
{
    // Blue's army at (2, 2) may march; no enemy is near enough to strike.
    const struct {
        const char* what = nullptr;
        std::vector<int> granted;
        std::function<void(SpecialWorld&)> setUp;
        // The card played, 0 for none, and the granted cards left.
        int played = 0;
        int left = 0;
    } cases[] = {
        {"a due card with a target", {kMarch}, [](SpecialWorld&) {}, kMarch, 1},
        {"a card with nowhere to go is lost and the next one played",
         {kStrike, kMarch},
         [](SpecialWorld&) {},
         kMarch,
         1},
        {"every card lost", {kStrike, kSiege}, [](SpecialWorld&) {}, 0, 0},
        {"a card the country may not play is lost too", {kUnplayable, kMarch}, [](SpecialWorld&) {}, kMarch, 1},
        {"no academy: lost",
         {kMarch},
         [](SpecialWorld& w) { w.Area(1, 1).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 0); },
         0,
         0},
        {"not due yet", {kMarch}, [](SpecialWorld& w) { w.context.ints["GameRound"] = kRound - 1; }, 0, 1},
        {"an unknown card waits", {999, kMarch}, [](SpecialWorld&) {}, 0, 2},
        {"the player's country", {kMarch}, [](SpecialWorld& w) { w.blue->SetAIControlled(false); }, 0, 1},
    };
    for (const auto& c : cases) {
        SpecialWorld w;
        w.Own(2, 2);
        for (int card : c.granted)
            w.Grant(card);
        // Runs after the grants, so a case can set the round back or take the academy away with
        // the cards already listed.
        c.setUp(w);
        w.BeginBlue();
        const bool planned = w.assist.PlanReinforcementCard();
        EXPECT_EQ(planned, c.played != 0) << c.what;
        // Checked before the cases without a plan are left, since those also differ in whether
        // their cards are lost or kept.
        EXPECT_EQ(w.GrantedCards(), c.left) << c.what;
        if (!planned)
            continue;
        const AIAction& action = w.assist.GetAction();
        EXPECT_EQ(action.code, AIAction::CARD) << c.what;
        EXPECT_EQ(action.id, c.played) << c.what;
        EXPECT_EQ(action.area, w.Id(1, 1)) << c.what;
        EXPECT_EQ(action.target, w.Id(2, 2)) << c.what;
        EXPECT_EQ(action.second, -1) << c.what;
        EXPECT_EQ(action.mode, BattleCommand::CARD_FROM_REINFORCEMENT) << c.what;
    }
}

TEST(ReinforcementCard, TheDecisionPlaysGrantedCardsFirstAndTheSameCardTwice)
{
    // Two sieges granted, and land armies to recruit; red's city at (3, 1) is within reach of blue's
    // academy at (1, 1), red's capital at (5, 1) is not.
    SpecialWorld w;
    w.Follow({202, 211, 222});
    w.Build(3, 1, w.red);
    w.Grant(kSiege);
    w.Grant(kSiege);
    const AIAction* first = w.ai.Think(0, 1);
    ASSERT_NE(first, nullptr);
    // Kept as a copy, because Think is called twice more and the comparison below must not depend
    // on what the first pointer shows by then.
    const AIAction played = *first;
    EXPECT_EQ(played.code, AIAction::CARD);
    EXPECT_EQ(played.id, kSiege);
    EXPECT_EQ(played.target, w.Id(3, 1));
    EXPECT_EQ(played.mode, BattleCommand::CARD_FROM_REINFORCEMENT);

    // Played: the next, alike in every field, is a new action, not a refused one.
    w.reinforcements.RemoveFirstCard(*w.blue);
    const AIAction* second = w.ai.Think(0, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->code, AIAction::CARD);
    EXPECT_EQ(second->target, played.target);

    // Refused: it is not asked for again this turn.
    const AIAction* third = w.ai.Think(0, 1);
    EXPECT_TRUE(third == nullptr || third->code != AIAction::CARD);
}

} // namespace
