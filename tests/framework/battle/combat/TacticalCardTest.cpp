// Tactical cards: the areas a card affects, its effects on armies and garrisons, its play from the
// command to the country's end of it, and the plays it refuses.
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/commands/CountryCommands.h"
#include "framework/battle/combat/EntityTacticalCard.h"
#include "framework/battle/combat/ICardView.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "utility/Utility.h"

#include "tests/framework/battle/CommandFixture.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The two kinds stand for the split the tests turn on: bombardment strikes defensive works and
// passes over field armies, while the plague takes field armies and passes over works.
constexpr int kInfantry = CUnitArmy::INFANTRY;
constexpr int kDefense = CUnitArmy::DEFENSE;

// Cards of every effect: 41 bombardment (20 %), 42 bombardment of range 2 over 3 areas, 43 chaos
// for 2 rounds, 44 poison 8 for 3 rounds, 45 march +50 %, 46 promotion, 47 plague 6 for 2 rounds
// of range 1 over 3 areas, 48 and 50 every area within range 1 and 2, 49 a card without its buff.
FixtureTables CardTables()
{
    // Starts from the command tables, so the settings the command world relies on stay in place
    // and the card entries are added to them.
    FixtureTables tables = CommandTables();
    std::string& buffs = tables["json/BuffSettings.json"];
    // The text goes in front of the last bracket, which closes the outer array, and opens with a
    // comma. The array must therefore already hold an entry, or the result is no longer valid
    // JSON.
    buffs.insert(buffs.rfind(']'), R"(,
        {"Id": 1041, "Type": 104, "DamageNum": 20, "AttackNum": 1},
        {"Id": 1042, "Type": 104, "DamageNum": 20, "AttackNum": 3, "Range": 2},
        {"Id": 1051, "Type": 105, "Round": 2}, {"Id": 1061, "Type": 106, "DamageNum": 8, "Round": 3},
        {"Id": 1071, "Type": 107, "DamageNum": 50}, {"Id": 1081, "Type": 108},
        {"Id": 1091, "Type": 109, "DamageNum": 6, "AttackNum": 3, "Range": 1, "Round": 2},
        {"Id": 1092, "Type": 104, "AttackNum": 99, "Range": 1}, {"Id": 1093, "Type": 104, "AttackNum": 99, "Range": 2})");
    // A card reaches its effect through BuffId alone: card 42 points to buff 1042, whose AttackNum
    // 3 and Range 2 set the areas. The card's own Type, 1 to 6, is the slot it is counted under in
    // a country's hand.
    std::string& cards = tables["json/CardSettings.json"];
    cards.insert(cards.rfind(']'), R"(,
        {"Id": 41, "Lv": 1, "Type": 1, "BuffId": 1041}, {"Id": 42, "Lv": 1, "Type": 1, "BuffId": 1042},
        {"Id": 43, "Lv": 1, "Type": 2, "BuffId": 1051}, {"Id": 44, "Lv": 1, "Type": 3, "BuffId": 1061},
        {"Id": 45, "Lv": 1, "Type": 4, "BuffId": 1071, "Friend": 2},
        {"Id": 46, "Lv": 1, "Type": 5, "BuffId": 1081, "Friend": 2},
        {"Id": 47, "Lv": 1, "Type": 6, "BuffId": 1091}, {"Id": 48, "Lv": 1, "Type": 1, "BuffId": 1092},
        {"Id": 49, "Lv": 1, "Type": 1}, {"Id": 50, "Lv": 1, "Type": 1, "BuffId": 1093})");
    return tables;
}

// What the map was shown, in order.
class RecordingCardView : public ICardView {
public:
    // Calls are flattened to text so that a test can compare the whole sequence at once. The name
    // is followed by a space and the position, and tests match on these exact forms.
    void PlayAnimation(const char* name, int x, int y) override
    {
        shown.push_back(std::string("animation ") + name + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void ShowNumber(const char* text, uint32_t color, int x, int y) override
    {
        // snprintf cuts an overlong line at 95 characters instead of writing past the buffer.
        char line[96];
        std::snprintf(line, sizeof(line), "number %s %08X %d,%d", text, color, x, y);
        shown.emplace_back(line);
    }
    // Keeps the effect's ID and no position, so two armies showing the same effect leave identical
    // entries.
    void ShowBuffEffect(const CUnitArmy& army) override
    {
        shown.push_back("buff effect " + std::to_string(army.GetBuffEffectId()));
    }

    std::vector<std::string> shown;
};

// The command world (blue's city at (1, 1) with an academy of range 2, red's at (5, 1)) with the
// cards above and a card player on its map.
class CardWorld : public CommandWorld {
public:
    // The hook and the view are set in the body because both are members of this class, which
    // exist only once the base has been built. Without the hook a USE_CARD command would not reach
    // this card player.
    CardWorld() : CommandWorld(CardTables())
    {
        BattleHooks hooks;
        hooks.cards = &cards;
        map.SetHooks(hooks);
        cards.SetView(&view);
    }

    // The areas the card affects at the target, for blue.
    std::vector<int> Targets(int cardId, int target) const
    {
        // Computes the areas without playing the card, so no army is touched and the call can be
        // repeated on the same world. The card must exist in the tables, since its setting is
        // dereferenced unchecked.
        std::vector<int> areas;
        cards.ComputeTargets(*context.GetSettings().GetCardSetting(cardId), target, *blue, areas);
        return areas;
    }
    std::vector<int> Within(int target, int radius) const
    {
        // The grid's own answer, the target included, against which the card's choice of areas is
        // checked.
        std::vector<int> ids;
        map.GetGrid().GetAreasInRadius(target, radius, ids);
        return ids;
    }
    CUnitArmy* Garrison(int column, int row) const { return Area(column, row).GetLiveCityGarrison(); }
    // Plays the card from blue's city until its command has ended; the frames it took.
    int PlayToEnd(int cardId, int target, bool silent)
    {
        // Goes the full way through the country, so the hand, events and command state change too,
        // unlike a direct call to the card player. A card refused later, such as 49, still passes
        // this check, as the command itself is accepted.
        EXPECT_TRUE(
            blue->ExecuteCommand({BattleCommand::USE_CARD, BlueCity().GetID(), target, cardId, 0, 0}, silent, false));
        CCountryCommands commands;
        // The bound of 1000 frames, about 17 seconds at 60 a second, turns a command that never
        // ends into a failed check instead of a hanging test.
        int frames = 0;
        for (; frames < 1000 && !blue->IsCommandDone(); ++frames)
            commands.Update(*blue, 1.0f / 60);
        EXPECT_TRUE(blue->IsCommandDone());
        return frames;
    }

    // Built on the base class's map, which is constructed before this member and destroyed after
    // it.
    CEntityTacticalCard cards{map};
    RecordingCardView view;
};

// Works on a copy, so the caller's list keeps its order for checks on which area comes first or
// last. Duplicates are kept, so an area listed twice still breaks a comparison.
std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The buff effect an army shows with damage over time of that kind.
int DamageOverTimeEffect(CardWorld& w, int kind)
{
    // Asks a throwaway army, which is never put on the map, for the effect instead of writing its
    // ID down. Poison is compared with kind 1 and plague with kind 0.
    std::unique_ptr<CUnitArmy> army = w.MakeArmy(kInfantry, w.red);
    army->SetDamageOverTime(1, 1, kind);
    return army->GetBuffEffectId();
}

TEST(TacticalCardTargets, AnAreaCardTakesTheTargetFirstThenTheNearestAreas)
{
    // The areas after the target are drawn at random, so several seeds are tried to keep one lucky
    // draw from passing the test.
    for (int32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        CardWorld w;
        // Seeded after the world is built, so any draws made during construction cannot shift the
        // ones the card makes.
        SetGameSeed(seed);
        const int target = w.Id(3, 2);
        const std::vector<int> areas = w.Targets(42, target);
        ASSERT_EQ(areas.size(), 3u) << "AttackNum 3";
        EXPECT_EQ(areas[0], target);
        EXPECT_NE(areas[1], areas[2]);
        // Three areas are wanted and the target takes one place. The six neighbours more than
        // cover the other two, so nothing at distance 2 may appear although the card's range
        // allows it.
        for (size_t i = 1; i < areas.size(); ++i)
            EXPECT_EQ(w.map.GetGrid().GetAreaDistance(target, areas[i]), 1) << "range 2, but distance 1 comes first";
        // Seeding again restarts the sequence. The lists are compared unsorted, so the order has
        // to repeat as well as the choice.
        SetGameSeed(seed);
        EXPECT_EQ(w.Targets(42, target), areas) << "the same draws pick the same areas on both devices";
    }
}

TEST(TacticalCardTargets, WithoutLimitEveryAreaInRangeClampedToTheMap)
{
    // AttackNum 99 is more than a hex grid can offer here, at most 7 areas within range 1 and 19
    // within range 2, so the count never limits the result. Targets near the border have fewer
    // neighbours and must yield just those on the map.
    CardWorld w;
    const struct {
        int card = 0;
        int radius = 0;
        int column = 0;
        int row = 0;
    } cases[] = {{48, 1, 3, 2}, {48, 1, 0, 0}, {48, 1, 6, 4}, {50, 2, 0, 2}, {50, 2, 6, 0}, {50, 2, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        const int target = w.Id(c.column, c.row);
        const std::vector<int> areas = w.Targets(c.card, target);
        // Stops before the first element is read, which an empty list does not have.
        ASSERT_FALSE(areas.empty());
        EXPECT_EQ(areas[0], target);
        EXPECT_EQ(Sorted(areas), Sorted(w.Within(target, c.radius)));
    }
}

TEST(TacticalCardTargets, CitiesAndAreasUnderOwnCardsComeLast)
{
    CardWorld w;
    // Both special neighbours touch this target: red's city at (5, 1) and the area at (4, 0),
    // which is marked below. The expected order is target, plain areas, marked area, city.
    const int target = w.Id(4, 1);
    const int marked = w.Id(4, 0);
    w.blue->AddCardTargetArea(marked);
    const std::vector<int> areas = w.Targets(48, target);
    ASSERT_EQ(Sorted(areas), Sorted(w.Within(target, 1)));
    EXPECT_EQ(areas.back(), w.RedCity().GetID()) << "cities last";
    EXPECT_EQ(areas[areas.size() - 2], marked) << "areas with the country's card effect before the cities";

    // Card 41's buff names no range, so the areas around the target are never considered.
    EXPECT_EQ(w.Targets(41, target), std::vector<int>{target}) << "range 0: the target alone";
    // A target off the map, whether negative or too large, gives an empty list and not a list of
    // neighbours.
    EXPECT_TRUE(w.Targets(48, -1).empty());
    EXPECT_TRUE(w.Targets(48, 900).empty());
}

TEST(TacticalCardTargets, ThePlagueStrikesOnlyOtherSidesFieldArmies)
{
    CardWorld w;
    const int target = w.Id(3, 2);
    std::vector<int> ring;
    w.map.GetGrid().GetAreasAtDistance(target, 1, ring);
    // The setup indexes the ring up to 2, so its size is settled first. It also confirms that (3,
    // 2) has all six neighbours on the map.
    ASSERT_EQ(ring.size(), 6u);
    // Four armies cover the cases: a red work on the target, then a blue field army, a red work
    // and a red field army on three neighbours. Only the last may be struck.
    w.AddArmy(3, 2, kDefense, w.red);
    CUnitArea* own = w.map.GetArea(ring[0]);
    w.AddArmy(own->GetColumn(), own->GetRow(), kInfantry, w.blue);
    CUnitArea* work = w.map.GetArea(ring[1]);
    w.AddArmy(work->GetColumn(), work->GetRow(), kDefense, w.red);
    CUnitArea* enemy = w.map.GetArea(ring[2]);
    w.AddArmy(enemy->GetColumn(), enemy->GetRow(), kInfantry, w.red);

    // Three areas are allowed but one qualifies, so the list stays short and is not filled up with
    // areas that have no victim. Other cards put the target first whatever stands on it; the
    // plague drops it.
    EXPECT_EQ(w.Targets(47, target), std::vector<int>{enemy->GetID()}) << "not the defended target itself";

    // Moving red to blue's side turns the same army from a victim into an ally. Nothing else on
    // the map changes, so the empty list must come from the side.
    w.red->SetSide(w.blue->GetSide());
    EXPECT_TRUE(w.Targets(47, target).empty()) << "allies are spared";
}

struct EffectCase {
    const char* name = nullptr;
    int card = 0;
    // Sets the map up; the target area.
    std::function<int(CardWorld&)> setup;
    // Runs on the same world right after the play, so it can read both the armies and the targets
    // the card player still holds.
    std::function<void(CardWorld&)> verify;
};

// Each card played silently on its target by blue.
void PlayEffects(const std::vector<EffectCase>& cases)
{
    // A new world for each case keeps damage and effects from carrying over to the next.
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardWorld w;
        // The map is set up before the log is captured, so only messages from the play itself
        // count against the case.
        const int target = c.setup(w);
        LogCapture log;
        // Calls the card player directly, so blue needs no such card in its hand.
        w.cards.Play(*w.blue, c.card, w.BlueCity().GetID(), target, true);
        // No frames are run here. The case's checks depend on the whole effect having been applied
        // by the time Play returns.
        EXPECT_FALSE(w.cards.IsPlaying()) << "a silent play ends at once";
        EXPECT_TRUE(log.Lines().empty());
        c.verify(w);
    }
}

TEST(TacticalCardEffects, BombardmentStrikesWorksAndGarrisonsOfTheTarget)
{
    // Setups of the form "return AddArmy(...), area" use the comma operator: the army is placed
    // first, and the area's ID is the value returned.
    PlayEffects({
        {"a defensive work loses a fifth of its maximum", 41,
         [](CardWorld& w) { return w.AddArmy(3, 2, kDefense, w.red), w.Id(3, 2); },
         [](CardWorld& w) {
             const CUnitArmy& work = *w.Area(3, 2).GetArmy();
             // The division is in whole numbers, so the strike rounds down: a maximum of 104 would
             // lose 20 and keep 84.
             EXPECT_EQ(work.GetHP(), work.GetMaxHP() - work.GetMaxHP() / 5);
             EXPECT_EQ(w.cards.GetTargets()[0].armyDamage, work.GetMaxHP() / 5);
         }},
        {"a city's garrison", 41, [](CardWorld& w) { return w.RedCity().GetID(); },
         [](CardWorld& w) {
             const CUnitArmy& garrison = *w.Garrison(5, 1);
             EXPECT_EQ(garrison.GetHP(), garrison.GetMaxHP() - garrison.GetMaxHP() / 5);
             EXPECT_EQ(w.cards.GetTargets()[0].garrisonDamage, garrison.GetMaxHP() / 5);
         }},
        {"a field army in the city: the garrison is struck", 41,
         [](CardWorld& w) { return w.AddArmy(5, 1, kInfantry, w.red), w.RedCity().GetID(); },
         [](CardWorld& w) {
             // The army shares the area with the struck garrison and must come through whole.
             const CUnitArmy& army = *w.RedCity().GetArmy();
             EXPECT_EQ(army.GetHP(), army.GetMaxHP());
             EXPECT_LT(w.Garrison(5, 1)->GetHP(), w.Garrison(5, 1)->GetMaxHP());
         }},
        {"a field army alone is not struck", 41,
         [](CardWorld& w) { return w.AddArmy(3, 2, kInfantry, w.red), w.Id(3, 2); },
         [](CardWorld& w) {
             const CUnitArmy& army = *w.Area(3, 2).GetArmy();
             EXPECT_EQ(army.GetHP(), army.GetMaxHP());
             EXPECT_EQ(w.cards.GetTargets()[0].armyDamage, 0);
         }},
        {"a work brought down leaves the area", 41,
         [](CardWorld& w) {
             CUnitArmy& work = w.AddArmy(3, 2, kDefense, w.red);
             // Takes all but one point, so the fifth of the maximum that the card deals is more
             // than the work has left.
             work.Damage(work.GetMaxHP() - 1);
             return w.Id(3, 2);
         },
         [](CardWorld& w) { EXPECT_EQ(w.Area(3, 2).GetArmy(), nullptr); }},
        {"an area card strikes only its target", 42,
         [](CardWorld& w) {
             w.AddArmy(3, 2, kDefense, w.red);
             // The two further areas of card 42 are drawn at random, so these works may or may not
             // be among its targets. They must stay whole either way.
             for (int column : {2, 4})
                 w.AddArmy(column, 2, kDefense, w.red);
             return w.Id(3, 2);
         },
         [](CardWorld& w) {
             EXPECT_LT(w.Area(3, 2).GetArmy()->GetHP(), w.Area(3, 2).GetArmy()->GetMaxHP());
             for (int column : {2, 4})
                 EXPECT_EQ(w.Area(column, 2).GetArmy()->GetHP(), w.Area(column, 2).GetArmy()->GetMaxHP());
             // The card still lists three areas. The range decides what is listed, while the
             // damage stays with the first entry.
             ASSERT_EQ(w.cards.GetTargets().size(), 3u);
             EXPECT_EQ(w.cards.GetTargets()[1].armyDamage, 0) << "no damage previewed where none is dealt";
         }},
    });
}

TEST(TacticalCardEffects, ChaosPoisonMarchPromotionAndPlague)
{
    PlayEffects({
        {"chaos: the garrison before the army", 43,
         [](CardWorld& w) { return w.AddArmy(5, 1, kInfantry, w.red), w.RedCity().GetID(); },
         [](CardWorld& w) {
             // The garrison takes the chaos in place of the army beside it; the effect does not
             // fall on both. The 2 rounds come from buff 1051.
             EXPECT_EQ(w.Garrison(5, 1)->GetChaosRounds(), 2);
             EXPECT_EQ(w.RedCity().GetArmy()->GetChaosRounds(), 0);
         }},
        {"chaos: an army without garrison", 43,
         [](CardWorld& w) { return w.AddArmy(3, 2, kInfantry, w.red, 3), w.Id(3, 2); },
         [](CardWorld& w) {
             const CUnitArmy& army = *w.Area(3, 2).GetArmy();
             EXPECT_EQ(army.GetChaosRounds(), 2);
             // The army was set up with 3 moves, so chaos takes away the moves of the current turn
             // too.
             EXPECT_EQ(army.GetMovement(), 0);
         }},
        {"poison", 44, [](CardWorld& w) { return w.AddArmy(3, 2, kInfantry, w.red), w.Id(3, 2); },
         [](CardWorld& w) {
             const CUnitArmy& army = *w.Area(3, 2).GetArmy();
             EXPECT_EQ(army.GetDamageOverTimeRounds(), 3);
             EXPECT_EQ(army.GetDamageOverTimePercent(), 8);
             // Poison and plague both work through damage over time, so rounds and percent alone
             // do not tell them apart. The effect shown does.
             EXPECT_EQ(army.GetBuffEffectId(), DamageOverTimeEffect(w, 1));
         }},
        {"poison spares a garrison", 44, [](CardWorld& w) { return w.RedCity().GetID(); },
         [](CardWorld& w) { EXPECT_EQ(w.Garrison(5, 1)->GetDamageOverTimeRounds(), 0); }},
        {"march", 45, [](CardWorld& w) { return w.AddArmy(3, 2, kInfantry, w.blue, 4), w.Id(3, 2); },
         [](CardWorld& w) { EXPECT_EQ(w.Area(3, 2).GetArmy()->GetMovement(), 6); }},
        {"promotion", 46, [](CardWorld& w) { return w.AddArmy(3, 2, kInfantry, w.blue), w.Id(3, 2); },
         [](CardWorld& w) {
             const CUnitArmy& army = *w.Area(3, 2).GetArmy();
             EXPECT_EQ(army.GetLevel(), 2);
             EXPECT_EQ(army.GetMorale(), 1);
         }},
        {"plague: up to AttackNum enemy armies around the target", 47,
         [](CardWorld& w) {
             // Four red armies stand in range of a card that takes three, so one is left out.
             for (int column : {2, 3, 4})
                 w.AddArmy(column, 2, kInfantry, w.red);
             w.AddArmy(3, 3, kInfantry, w.red);
             return w.Id(3, 2);
         },
         [](CardWorld& w) {
             // Which neighbour is spared depends on the draw, so the sick armies are counted
             // instead of named. The target is the one that can be checked by place.
             int sick = 0;
             for (const auto& [column, row] : std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}, {3, 3}}) {
                 const CUnitArmy& army = *w.Area(column, row).GetArmy();
                 if (army.GetDamageOverTimeRounds() == 0)
                     continue;
                 ++sick;
                 EXPECT_EQ(army.GetDamageOverTimePercent(), 6);
                 EXPECT_EQ(army.GetDamageOverTimeRounds(), 2);
                 EXPECT_EQ(army.GetBuffEffectId(), DamageOverTimeEffect(w, 0));
             }
             EXPECT_EQ(sick, 3);
             EXPECT_GT(w.Area(3, 2).GetArmy()->GetDamageOverTimeRounds(), 0) << "the target first";
         }},
        {"no army: nothing", 46, [](CardWorld& w) { return w.Id(3, 2); },
         [](CardWorld& w) { EXPECT_EQ(w.Area(3, 2).GetArmy(), nullptr); }},
    });
}

TEST(TacticalCardPlay, TheCommandRunsThePhasesThenTheCountryEndsIt)
{
    CardWorld w;
    // One card of type 1, the type of card 41. The hand is counted by type, not by card ID.
    w.blue->AddCard(1, 1);
    CUnitArmy& work = w.AddArmy(3, 2, kDefense, w.red);
    // Taken from the maximum before the play, so the later checks do not depend on the work's
    // reduced strength.
    const int damage = work.GetMaxHP() / 5;
    ASSERT_TRUE(
        w.blue->ExecuteCommand({BattleCommand::USE_CARD, w.BlueCity().GetID(), w.Id(3, 2), 41, 0, 0}, false, false));
    EXPECT_TRUE(w.cards.IsPlaying());
    EXPECT_FALSE(w.blue->IsCommandDone());
    // Starting the command only begins the play. The damage has to wait for the updates below, or
    // it would show before its animation.
    EXPECT_EQ(work.GetHP(), work.GetMaxHP()) << "nothing happens before the phases ran";

    CCountryCommands commands;
    int frames = 0;
    // The country's update drives the card through its phases and also notices when it is over.
    // Without it the card would stay in play.
    for (; frames < 1000 && !w.blue->IsCommandDone(); ++frames)
        commands.Update(*w.blue, 1.0f / 60);
    EXPECT_GT(frames, 4) << "the phases take frames";
    EXPECT_FALSE(w.cards.IsPlaying());
    EXPECT_EQ(work.GetHP(), work.GetMaxHP() - damage);
    EXPECT_EQ(w.blue->GetNumCards(1), 0);
    EXPECT_EQ(w.blue->GetCardsPlayed(), 1);
    EXPECT_TRUE(work.IsCardMarked());
    const CUnitArea& area = w.Area(3, 2);
    char number[64];
    // Builds the line the recording view writes: white text, 30 above the area's centre. The
    // comparison below also fixes the order, the number before the explosion.
    std::snprintf(number, sizeof(number), "number -%d FFFFFFFF %d,%d", damage, area.GetCenterX(),
                  area.GetCenterY() - 30);
    EXPECT_EQ(w.view.shown, (std::vector<std::string>{number, "animation Explode " + std::to_string(area.GetCenterX()) +
                                                                  "," + std::to_string(area.GetCenterY())}));
    // The size is settled before the entries are read. The play is announced with the card's ID
    // before the action is reported as finished.
    ASSERT_EQ(w.context.events.size(), 2u);
    EXPECT_EQ(w.context.events[0], std::make_pair(std::string("EventPlayCard"), 41));
    EXPECT_EQ(w.context.events[1].first, "ActionFinish");
}

TEST(TacticalCardPlay, SoundsAndAnimationsOnlyWhenNotSilent)
{
    const struct {
        int card = 0;
        int kind = 0;
        bool silent = false;
        std::vector<std::string> sounds;
        // The number of entries the view gets in all, not just animations. Silence does not empty
        // it: cards 43 and 47 still leave one entry, card 46 none.
        size_t shown = 0;
        std::vector<std::string> animations;
    } cases[] = {
        {43, 2, false, {"sfx_chaos.wav"}, 1, {}},
        {43, 2, true, {}, 1, {}},
        {44, 3, false, {"sfx_chaos.wav"}, 1, {}},
        {45, 4, false, {"sfx_lvup.wav"}, 1, {}},
        {46, 5, false, {}, 1, {"Army Upgrade"}},
        {46, 5, true, {}, 0, {}},
        {47, 6, false, {}, 3, {"Card Multiple Target", "Plague"}},
        {47, 6, true, {}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.card) + (c.silent ? " silent" : ""));
        CardWorld w;
        w.blue->AddCard(c.kind, 1);
        // The march and promotion cards are for the player's own armies, so their target is
        // blue's. The others need a red army to work on.
        const bool friendly = c.card == 45 || c.card == 46;
        w.AddArmy(3, 2, kInfantry, friendly ? w.blue : w.red, 4);
        w.PlayToEnd(c.card, w.Id(3, 2), c.silent);
        EXPECT_EQ(w.blue->GetNumCards(c.kind), 0);
        EXPECT_EQ(w.context.sounds, c.sounds);
        EXPECT_EQ(w.view.shown.size(), c.shown);
        for (const std::string& name : c.animations) {
            const bool shown = std::any_of(w.view.shown.begin(), w.view.shown.end(), [&](const std::string& line) {
                // Tests for a prefix, so the position is ignored. The space after the name keeps
                // it from matching a longer name that begins the same way.
                return line.rfind("animation " + name + " ", 0) == 0;
            });
            EXPECT_TRUE(shown) << name;
        }
        // The announcement belongs to plays that are seen, but the finish has to come in both
        // cases, as the command would otherwise never be closed.
        EXPECT_EQ(w.CountEvents("EventPlayCard"), c.silent ? 0 : 1);
        EXPECT_EQ(w.CountEvents("ActionFinish"), 1);
    }
}

TEST(TacticalCardPlay, ACardOnNoAreaTouchesNothingAndEndsTheCommand)
{
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent);
        CardWorld w;
        w.blue->AddCard(1, 1);
        CUnitArmy& work = w.AddArmy(3, 2, kDefense, w.red);
        LogCapture log;
        // -1 is the one target that stands for no area. It is accepted without a log, unlike other
        // negative numbers, and the command still runs to its end.
        w.PlayToEnd(42, -1, silent);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(work.GetHP(), work.GetMaxHP());
        EXPECT_EQ(w.Garrison(5, 1)->GetHP(), w.Garrison(5, 1)->GetMaxHP());
        EXPECT_TRUE(w.cards.GetTargets().empty());
        EXPECT_EQ(w.blue->GetNumCards(1), 0) << "the card was played";
        EXPECT_TRUE(w.view.shown.empty());
        EXPECT_EQ(w.CountEvents("ActionFinish"), 1);
    }
}

TEST(TacticalCardPlay, BadCardsAndTargetsAreRefusedWithALog)
{
    {
        // Card 49 has Type 1, so the card handed out here is the one it would use up. That makes
        // the unchanged count below a real check.
        CardWorld w;
        w.blue->AddCard(1, 1);
        w.AddArmy(3, 2, kDefense, w.red);
        LogCapture log;
        w.PlayToEnd(49, w.Id(3, 2), false);
        EXPECT_TRUE(log.Reported("no buff"));
        EXPECT_EQ(w.blue->GetNumCards(1), 1) << "a refused card stays in the hand";
        EXPECT_FALSE(w.blue->HasFlag(CUnitCountry::FLAG_CARD_PLAYED));
        // A refusal must still finish the action, or the country would wait for a card that never
        // plays.
        EXPECT_EQ(w.CountEvents("ActionFinish"), 1);
    }
    const struct {
        const char* name = nullptr;
        int card = 0;
        int target = 0;
        const char* reported = nullptr;
    } cases[] = {
        {"an unknown card", 777, 17, "unknown card 777"},
        {"a target beyond the map", 41, 900, "target 900"},
        {"a negative target other than none", 41, -7, "target -7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardWorld w;
        LogCapture log;
        // Skips the country's command, so the refusal has to come from the card player itself.
        w.cards.Play(*w.blue, c.card, w.BlueCity().GetID(), c.target, false);
        EXPECT_TRUE(log.Reported(c.reported));
        EXPECT_FALSE(w.cards.IsPlaying());
    }

    CardWorld w;
    // A play that is not silent stays in progress until it is updated. Nothing updates it here, so
    // the next card meets a busy player.
    w.cards.Play(*w.blue, 41, w.BlueCity().GetID(), w.Id(3, 2), false);
    LogCapture log;
    w.cards.Play(*w.red, 43, w.RedCity().GetID(), w.Id(3, 2), false);
    EXPECT_TRUE(log.Reported("while card 41 plays"));
    // Stops before the pointer is followed should the refused play have cleared the current card.
    ASSERT_NE(w.cards.GetCard(), nullptr);
    EXPECT_EQ(w.cards.GetCard()->id, 41) << "the playing card goes on";
}

TEST(TacticalCardPlay, FloatingNumbers)
{
    // The value is a loss, so its sign is turned round in the text: 80 reads "-80" in white, -15
    // reads "+15" in green, and zero counts as a loss. INT_MIN has no positive counterpart in an
    // int, so it shows that the sign is not turned in that type.
    const struct {
        int value = 0;
        const char* text = nullptr;
        uint32_t color = 0;
    } cases[] = {{80, "-80", 0xFFFFFFFFu},
                 {0, "-0", 0xFFFFFFFFu},
                 {-15, "+15", 0xFF00FF00u},
                 {INT_MIN, "+2147483648", 0xFF00FF00u}};
    for (const auto& c : cases) {
        EXPECT_EQ(CEntityTacticalCard::NumberText(c.value), c.text);
        EXPECT_EQ(CEntityTacticalCard::NumberColor(c.value), c.color);
    }
}

TEST(TacticalCardPlay, TheBattleWorldPlaysItsCards)
{
    CardWorld w;
    CBattleWorld world(w.context, w.terrain);
    // The other tests connect the card player by hand in CardWorld. This one checks that a real
    // battle world makes the same connection itself.
    EXPECT_EQ(world.map.GetHooks().cards, &world.tacticalCards);
}

// A computer country plays a poison card in the headless battle with the countries' own commands.
TEST(TacticalCardPlay, AComputerPlaysACardInTheHeadlessBattle)
{
    SampleBattle m;
    // The third entry of the computer's "cards" list gives it one card of type 3, the type read
    // back at the end. Its city at (9, 6) is where the card is played from, and the player's army
    // at (8, 4) is the victim.
    ASSERT_TRUE(m.FromDescription(R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
      "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                    {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1, "cards": [0, 0, 1, 0, 0, 0]}],
      "buildings": [{"cell": [3, 2], "building": 1, "owner": 1},
                    {"cell": [9, 6], "building": 1, "owner": 2, "facilities": [1, 0, 0, 0, 0, 1]}],
      "armies": [{"cell": [8, 4], "kind": 1, "owner": 1, "level": 1}, {"cell": [8, 7], "kind": 1, "owner": 2, "level": 1}]})"));
    CCountryCommands commands;
    m.battle.SetCommands(&commands);
    BattleAction card = ActionBetween(m.battle, 0x10080, 9, 6, 8, 4);
    card.id = 31;
    // The move is planned for country 2 in advance, so the test does not depend on what a computer
    // would choose.
    m.script.Plan(2, {card});
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    // The battle screen runs the frames of the player's turn start.
    const CUnitCountry& player = *m.battle.GetWorld().countries.FindCountry(1);
    // Bounded at 600 frames, ten seconds of play, so a turn start that never finishes cannot hang
    // the test.
    for (int frame = 0; frame < 600 && !player.IsCommandDone(); ++frame)
        m.battle.UpdateTurn(1.0f / 60);
    // Ending the player's turn lets the computer take its own. The checks below read the state
    // after it has played.
    ASSERT_TRUE(m.host.EndPlayerTurn());

    const CUnitCountry& computer = *m.battle.GetWorld().countries.FindCountry(2);
    EXPECT_EQ(computer.GetNumCards(3), 0);
    EXPECT_EQ(computer.GetCardsPlayed(), 1);
    const CUnitArmy* sick = m.battle.GetWorld().map.GetAreaByCell(8, 4)->GetArmy();
    ASSERT_NE(sick, nullptr);
    // The exact percent belongs to the sample tables, so only the presence of the effect is
    // checked.
    EXPECT_GT(sick->GetDamageOverTimePercent(), 0);
    EXPECT_EQ(m.context.QueryInt("GameRound"), 2) << "the computer's turn ended";
    // The commands object is declared after the battle and so is destroyed first. It is detached
    // here while it still exists, leaving the battle no pointer to it.
    m.battle.SetCommands(nullptr);
}

} // namespace

namespace {

// Every country of every sample battle starts with cards and a city that produces and plays them,
// and every sample card has an effect.
TEST(SampleCards, EveryCountryOfTheSampleBattlesHasCards)
{
    const struct {
        int mode = 0;
        int id = 0;
    } battles[] = {{CEntityBattle::MODE_STAGE, 1},
                   {CEntityBattle::MODE_STAGE, 2},
                   {CEntityBattle::MODE_STAGE, 3},
                   {CEntityBattle::MODE_STAGE, 4},
                   {CEntityBattle::MODE_CONQUEST, 1},
                   {CEntityBattle::MODE_TEST, 0}};
    for (const auto& b : battles) {
        SCOPED_TRACE(std::to_string(b.mode) + " " + std::to_string(b.id));
        SampleBattle m;
        ASSERT_TRUE(m.New(b.mode, b.id));
        const CEntityCountry& countries = m.battle.GetWorld().countries;
        ASSERT_GE(countries.GetCountryCount(), 2);
        for (int i = 0; i < countries.GetCountryCount(); ++i) {
            const CUnitCountry& country = *countries.GetCountry(i);
            SCOPED_TRACE(country.GetSettingId());
            const auto& areas = country.GetAreas();
            // Finds the first area whose building has a card facility above level 0. Areas without
            // a building are skipped before the building is asked.
            const auto academy = std::find_if(areas.begin(), areas.end(), [](const CUnitArea* area) {
                return area->GetBuilding() && area->GetBuilding()->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) > 0;
            });
            // Must stop the test here, because the iterator is dereferenced in the loop below.
            ASSERT_NE(academy, areas.end()) << "a city with a card academy";
            int playable = 0;
            // Counts types, not cards: three cards of one type add one to the total. A type counts
            // when it has a setting, is in the hand and can be used from the academy, asked with
            // no target area.
            for (int type = CUnitCountry::CARD_TYPE_FIRST; type <= CUnitCountry::CARD_TYPE_LAST; ++type) {
                const CardSetting* card = m.context.GetSettings().GetCardSettingByType(type);
                if (card && country.GetNumCards(type) > 0 &&
                    country.CanUseCard(card->id, (*academy)->GetID(), -1, false))
                    ++playable;
            }
            EXPECT_GE(playable, 2);
        }
    }

    // The cards are read from the sample tables themselves, so one that no country holds is
    // checked as well.
    CTestGameContext context{SampleTables()};
    const auto& cards = context.GetSettings().GetCardSettings();
    ASSERT_FALSE(cards.empty());
    for (const auto& [id, card] : cards) {
        // Stops at a card without a buff, since its type is read next.
        ASSERT_NE(card->buff, nullptr) << "card " << id;
        // The two bounds work together and rely on the effect types being numbered without gaps
        // from bombardment to plague.
        EXPECT_GE(card->buff->type, CEntityTacticalCard::EFFECT_BOMBARD) << "card " << id;
        EXPECT_LE(card->buff->type, CEntityTacticalCard::EFFECT_PLAGUE) << "card " << id;
    }
}

} // namespace
