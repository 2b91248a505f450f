// Scripted trigger events: what sets each kind off, the chains and their dialogues, and the
// effects on a country.
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/flow/EntityTriggerEvent.h"
#include "framework/battle/flow/IBattleScreen.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleDefRecords.h"
#include "tests/framework/battle/CommandFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Dialogue 1 is spoken by general 1, dialogue 2 by general 2, dialogue 3 by a general that is
// not in the settings.
FixtureTables TriggerTables()
{
    FixtureTables tables = StandardTables();
    // Replaces the dialogue table and leaves the other standard tables as they are. Dialogue 1 has
    // a speaker with an army in TriggerWorld; general 2 is given none there, and dialogue 2 is
    // shown all the same.
    tables["config/def_dialogues.xml"] = R"(<dialogues>
        <dialogue id="1" commander="1" left="true" textid="11,12"/>
        <dialogue id="2" commander="2" textid="13"/>
        <dialogue id="3" commander="99" textid="14"/>
    </dialogues>)";
    return tables;
}

// A screen that notes the dialogues it is asked to show.
class DialogueScreen : public IBattleScreen {
public:
    bool IsBattleOnTop() const override { return true; }
    void ShowCountryDefeated(CUnitCountry&) override {}
    void ShowConquestEvent(CUnitCountry&) override {}
    void SetAIActionFlag(int) override {}
    void EndTurn() override {}
    void ShowGameResult() override {}
    // Notes the id and returns at once. Nothing here closes a dialogue; the tests play that part
    // by calling the triggers again.
    void ShowDialogue(const DialogueDef& dialogue) override { shown.push_back(dialogue.id); }

    std::vector<int> shown;
};

// A 7 x 5 map with sea in the lower middle. Blue (country 1, side 1, the player) has an army at
// (1, 3), red (country 2, side 2, computer) one at (5, 3) led by general 1, and green (country 3,
// side 2, computer) is red's ally. Round 3, blue's turn.
struct TriggerWorld : BattleFixture {
    TriggerWorld()
        : BattleFixture("size 7 5\n"
                        "grid\n"
                        ". . . . . . .\n"
                        ". . . . . . .\n"
                        ". . . . . . .\n"
                        ". . . ~ ~ . .\n"
                        ". . . ~ ~ . .\n"
                        "end\n",
                        TriggerTables())
    {
        // The fixture brings blue and red; green is the third country. It shares side 2 with red,
        // so that an area can pass between allies.
        green = countries.CreateCountry();
        EXPECT_TRUE(green->Init(&map, 3, 3));
        green->SetSide(2);
        // The hooks are read, extended and set back, so those the fixture installed stay in place.
        // The members they point to are already built when the constructor's body runs.
        BattleHooks hooks = map.GetHooks();
        hooks.reinforcements = &lists;
        hooks.camera = &camera;
        map.SetHooks(hooks);
        triggers.SetScreen(&screen);
        // The same round that Trigger() gives its records, so an unchanged record is due at once.
        context.ints["GameRound"] = 3;
        Own(1, 3, blue).AddArmy(1, 3, 1, blue);
        // General 1 is the speaker of dialogue 1, which gives the camera an army to look for.
        Own(5, 3, red).AddArmy(5, 3, 1, red).AssignNewGeneral(1, 0, 1);
    }

    // Ownership is kept in two places, the area's owner and the country's list of areas, and both
    // must be set or they disagree. Returns the world so that AddArmy can follow in the same
    // statement.
    TriggerWorld& Own(int column, int row, CUnitCountry* country)
    {
        Area(column, row).SetOwner(country);
        country->AddArea(&Area(column, row));
        return *this;
    }
    // Hides the fixture's method of the same name; the qualified call keeps it from calling
    // itself.
    CUnitArmy& AddArmy(int column, int row, int type, CUnitCountry* owner)
    {
        return BattleFixture::AddArmy(column, row, type, owner);
    }

    // A trigger acting on blue (material 5), firing at round 3 at blue's turn.
    static TriggerEventRecord Trigger(int id, int condition = TriggerEventRecord::ROUND)
    {
        TriggerEventRecord record;
        record.id = id;
        record.condition = condition;
        record.effect = TriggerEventRecord::EFFECT_MATERIAL;
        record.value = 5;
        record.subject = 1;
        record.country = 1;
        record.round = 3;
        return record;
    }
    // Returns the stored record, looked up after adding, and not the argument. A record with a
    // known id replaces the old one, so ids must differ where a test wants several triggers.
    TriggerEventRecord& Add(const TriggerEventRecord& record)
    {
        triggers.AddRecord(record);
        return *triggers.FindTrigger(record.id);
    }
    // The id must have been added before, since the result of the search is used unchecked.
    // Cancelled triggers count as fired too.
    bool Fired(int id) const { return triggers.FindTrigger(id)->IsFired(); }

    CUnitCountry* green = nullptr;
    DialogueScreen screen;
    FakeCamera camera;
    // Declared before the triggers, which are built with a reference to it; members are
    // constructed in the order of declaration.
    CEntityReinforcement lists{context, map};
    CEntityTriggerEvent triggers{context, map, lists};
};

} // namespace

// Three triggers are linked by next: 1 pays material, 2 pays industry and opens dialogue 1, 3 pays
// knowledge to red. The first call must stop after 2, and ResumePendingEvent, standing for the
// closed dialogue, must go on with 3.
TEST(TriggerEvents, AChainFiresUpToItsFirstDialogueAndGoesOnWhenItCloses)
{
    TriggerWorld w;
    TriggerEventRecord a = TriggerWorld::Trigger(1);
    a.next = 2;
    TriggerEventRecord b = TriggerWorld::Trigger(2, 9);
    b.next = 3;
    b.dialogue = 1;
    b.effect = TriggerEventRecord::EFFECT_INDUSTRY;
    TriggerEventRecord c = TriggerWorld::Trigger(3, 9);
    c.effect = TriggerEventRecord::EFFECT_KNOWLEDGE;
    c.country = 2;
    for (const TriggerEventRecord& record : {a, b, c})
        w.Add(record);
    // Noted beforehand, so the checks compare differences and do not depend on the countries'
    // starting values.
    const int material = w.blue->GetMaterial();
    const int industry = w.blue->GetIndustry();
    const int knowledge = w.red->GetKnowledge();

    // True tells the caller that a dialogue is open and that the battle has to wait for it.
    EXPECT_TRUE(w.triggers.TriggerRoundEvents());
    EXPECT_EQ(w.blue->GetMaterial(), material + 5);
    // The effect of the trigger with the dialogue is applied right away, not when the dialogue
    // closes.
    EXPECT_EQ(w.blue->GetIndustry(), industry + 5);
    EXPECT_EQ(w.screen.shown, std::vector<int>{1});
    // Asserted, because back() needs at least one entry.
    ASSERT_FALSE(w.camera.focused.empty());
    EXPECT_EQ(w.camera.focused.back().first, w.Id(5, 3)) << "the speaker's army is brought into view";
    EXPECT_TRUE(w.Fired(1) && w.Fired(2));
    EXPECT_FALSE(w.Fired(3));
    // The chain's next trigger is remembered by its id; 0 means that nothing is waiting.
    EXPECT_EQ(w.triggers.GetPendingTriggerId(), 3);
    EXPECT_EQ(w.red->GetKnowledge(), knowledge);

    EXPECT_FALSE(w.triggers.ResumePendingEvent()) << "the dialogue closed; the last one shows none";
    EXPECT_EQ(w.red->GetKnowledge(), knowledge + 5) << "the chained trigger acts on its own country";
    EXPECT_TRUE(w.Fired(3));
    EXPECT_EQ(w.triggers.GetPendingTriggerId(), 0);
    // With nothing pending, another call must neither fire trigger 3 again nor report a dialogue.
    EXPECT_FALSE(w.triggers.ResumePendingEvent());
    EXPECT_EQ(w.red->GetKnowledge(), knowledge + 5) << "a trigger fires once";
}

TEST(TriggerEvents, ADialogueThatCannotBeShownHoldsNothingUp)
{
    // Dialogue 3 exists but its general 99 does not, and there is no dialogue 42 at all. Neither
    // reaches the screen.
    for (int dialogue : {3, 42}) {
        SCOPED_TRACE(dialogue);
        TriggerWorld w;
        TriggerEventRecord a = TriggerWorld::Trigger(1);
        a.next = 2;
        a.dialogue = dialogue;
        w.Add(a);
        w.Add(TriggerWorld::Trigger(2, 9));
        LogCapture log;
        const int material = w.blue->GetMaterial();
        EXPECT_FALSE(w.triggers.TriggerRoundEvents());
        EXPECT_TRUE(w.screen.shown.empty());
        EXPECT_TRUE(w.Fired(2)) << "the chain went on at once";
        // Both triggers of the chain pay 5 within the one call, which makes 10.
        EXPECT_EQ(w.blue->GetMaterial(), material + 10);
        // The general is reported for dialogue 3 alone; for 42 there is no speaker to look up.
        EXPECT_EQ(log.Reported("general 99"), dialogue == 3);
    }
}

// A case changes one record that would otherwise fire in round 3 at blue's turn. The turn is an
// index, 0 for blue and 1 for red, while subject holds a country id, so blue's 1 there belongs to
// index 0.
TEST(TriggerEvents, RoundTriggersFireAtTheirRoundAndCountrysTurn)
{
    const struct {
        const char* what = nullptr;
        std::function<void(TriggerEventRecord&)> change;
        int turn = 0;
        bool fires = false;
    } cases[] = {
        {"its country's turn", [](TriggerEventRecord&) {}, 0, true},
        {"another country's turn", [](TriggerEventRecord&) {}, 1, false},
        {"without effect at any country's turn",
         [](TriggerEventRecord& r) { r.effect = TriggerEventRecord::EFFECT_NONE, r.subject = 2; }, 0, true},
        {"another round", [](TriggerEventRecord& r) { r.round = 4; }, 0, false},
        {"an area's trigger at its round", [](TriggerEventRecord& r) { r.condition = 7; }, 0, true},
        {"an army's trigger at its round", [](TriggerEventRecord& r) { r.condition = 6; }, 0, true},
        {"an occupation trigger with a round", [](TriggerEventRecord& r) { r.condition = 0; }, 0, true},
        {"fired already", [](TriggerEventRecord& r) { r.fired = 1; }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerWorld w;
        TriggerEventRecord record = TriggerWorld::Trigger(1);
        c.change(record);
        // A record that comes in as fired still reads as fired afterwards. For that case it is the
        // unchanged material that shows it did not act again.
        const bool firedBefore = record.IsFired();
        w.Add(record);
        w.countries.SetCurrentIndex(c.turn);
        const int material = w.blue->GetMaterial();
        // False although triggers fire in several cases: the result speaks of an open dialogue,
        // and these records have none.
        EXPECT_FALSE(w.triggers.TriggerRoundEvents());
        EXPECT_EQ(w.Fired(1), c.fires || firedBefore);
        // The trigger without effect fires but pays nothing, so firing and paying are expected
        // separately.
        const bool paid = c.fires && record.effect == TriggerEventRecord::EFFECT_MATERIAL;
        EXPECT_EQ(w.blue->GetMaterial(), material + (paid ? 5 : 0));
    }
}

TEST(TriggerEvents, ARoundsTriggersWaitBehindADialogue)
{
    TriggerWorld w;
    for (int id : {1, 2, 3}) {
        TriggerEventRecord record = TriggerWorld::Trigger(id);
        // Triggers 1 and 2 open the dialogues 1 and 2; trigger 3 has dialogue 0, which stands for
        // none.
        record.dialogue = id < 3 ? id : 0;
        w.Add(record);
    }
    EXPECT_TRUE(w.triggers.TriggerRoundEvents());
    EXPECT_EQ(w.screen.shown, std::vector<int>{1});
    // Trigger 2 is due in the same round but must stay unfired while the first dialogue is open,
    // or its own would be shown on top.
    EXPECT_FALSE(w.Fired(2));
    EXPECT_TRUE(w.triggers.TriggerRoundEvents());
    EXPECT_EQ(w.screen.shown, (std::vector<int>{1, 2}));
    // The third call passes over the two fired triggers and fires the last one. With no dialogue
    // to wait for it returns false, and the round can go on.
    EXPECT_FALSE(w.triggers.TriggerRoundEvents());
    EXPECT_TRUE(w.Fired(3));
}

TEST(TriggerEvents, TheBattleStartTriggerIsTheFirstRoundZeroTriggerWithoutEffect)
{
    TriggerWorld w;
    w.context.ints["GameRound"] = 0;
    EXPECT_FALSE(w.triggers.TriggerBattleStartEvent()) << "none";
    // This trigger is added first and is due in round 0 as well, but it has an effect, so the
    // search must pass it over.
    TriggerEventRecord resources = TriggerWorld::Trigger(1);
    resources.round = 0;
    w.Add(resources);
    // A copy that differs in its id, its missing effect and its dialogue, so these decide which of
    // the two is chosen.
    TriggerEventRecord start = resources;
    start.id = 2;
    start.effect = TriggerEventRecord::EFFECT_NONE;
    start.dialogue = 2;
    w.Add(start);
    EXPECT_TRUE(w.triggers.TriggerBattleStartEvent());
    EXPECT_EQ(w.screen.shown, std::vector<int>{2});
    EXPECT_FALSE(w.Fired(1));
    // Trigger 2 is used up, and trigger 1 is still armed but has an effect, so there is nothing
    // left to choose.
    EXPECT_FALSE(w.triggers.TriggerBattleStartEvent()) << "it fired";
}

// The sides decide: blue is side 1, red and green are side 2. Country 9 does not exist, so those
// cases fall back on the two owners. With effect 2 and the area going from red to blue, for
// example, it is red's army whose morale changes.
TEST(TriggerEvents, OccupationTriggersByTheSidesOfTheOwners)
{
    const struct {
        const char* what = nullptr;
        int condition = 0;
        int effect = 0;
        int country = 0;
        // Previous and new owner: 0 blue, 1 red, 2 green.
        int from = 0;
        int to = 0;
        // The expected return value. A cancelled trigger counts as found: it is marked as fired
        // although its effect is not applied.
        bool found = false;
        bool fired = false;
        // Whose morale the effect set (0 blue, 1 red, -1 none).
        int moraleOf = 0;
    } cases[] = {
        {"taken by an enemy", 0, TriggerEventRecord::EFFECT_MORALE_UP, 1, 1, 0, true, true, 0},
        {"taken by an ally of the owner stays armed", 0, TriggerEventRecord::EFFECT_MORALE_UP, 1, 1, 2, false, false,
         -1},
        {"taken by the player", 3, TriggerEventRecord::EFFECT_MORALE_UP, 1, 1, 0, true, true, 0},
        {"taken by a computer", 3, TriggerEventRecord::EFFECT_MORALE_UP, 1, 0, 1, false, false, -1},
        {"an area held at its round is cancelled", 7, TriggerEventRecord::EFFECT_MORALE_UP, 1, 1, 0, true, true, -1},
        {"no country: morale up for the taker", 0, TriggerEventRecord::EFFECT_MORALE_UP, 9, 1, 0, true, true, 0},
        {"no country: morale down for the loser", 0, 2, 9, 1, 0, true, true, 1},
        {"no country: other effects act on none", 0, TriggerEventRecord::EFFECT_AI_MODE, 9, 1, 0, true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerWorld w;
        // In the order of the numbers in from and to.
        CUnitCountry* owners[] = {w.blue, w.red, w.green};
        TriggerEventRecord record = TriggerWorld::Trigger(1, c.condition);
        record.effect = c.effect;
        record.country = c.country;
        w.Add(record);
        EXPECT_EQ(w.triggers.TriggerAreaOccupied(1, *owners[c.from], *owners[c.to]), c.found);
        EXPECT_EQ(w.Fired(1), c.fired);
        // A new army's morale is 0, so a value other than 0 shows whom the effect reached. Both
        // armies are checked, so an effect on the wrong country is noticed too.
        EXPECT_EQ(w.Area(1, 3).GetArmy()->GetMorale() != 0, c.moraleOf == 0);
        EXPECT_EQ(w.Area(5, 3).GetArmy()->GetMorale() != 0, c.moraleOf == 1);
    }

    // One world serves the calls that follow, because they depend on what the earlier ones left
    // behind: red to green leaves the trigger armed, and green to blue uses it up.
    TriggerWorld w;
    w.Add(TriggerWorld::Trigger(1, TriggerEventRecord::OCCUPIED_BY_ENEMY));
    EXPECT_FALSE(w.triggers.TriggerAreaOccupied(1, *w.red, *w.green));
    EXPECT_TRUE(w.triggers.TriggerAreaOccupied(1, *w.green, *w.blue)) << "armed until an enemy takes the area";
    EXPECT_FALSE(w.triggers.TriggerAreaOccupied(1, *w.blue, *w.red)) << "fired";
    // Blue and red are enemies, so the sides would allow the trigger; the ids 0 and 7 alone are
    // the reason that nothing is found.
    EXPECT_FALSE(w.triggers.TriggerAreaOccupied(0, *w.blue, *w.red));
    EXPECT_FALSE(w.triggers.TriggerAreaOccupied(7, *w.blue, *w.red)) << "no such trigger";
}

// The three triggers share one world, and red's material adds up: 5 for the lost army and 5 more
// for the defeat.
TEST(TriggerEvents, DeathAndDefeatTriggers)
{
    TriggerWorld w;
    TriggerEventRecord death = TriggerWorld::Trigger(1, 1);
    // No country has this id, so the effect goes to the owner handed in with the call.
    death.country = 9;
    w.Add(death);
    w.Add(TriggerWorld::Trigger(2, TriggerEventRecord::ARMY_ALIVE_AT_ROUND));
    TriggerEventRecord defeat = TriggerWorld::Trigger(3, TriggerEventRecord::COUNTRY_DEFEATED);
    // For a defeat trigger, subject is the id of the country that has to fall. Blue's defeat must
    // therefore leave it alone.
    defeat.subject = 2;
    defeat.country = 0;
    w.Add(defeat);
    const int blueMaterial = w.blue->GetMaterial();
    const int redMaterial = w.red->GetMaterial();

    EXPECT_TRUE(w.triggers.TriggerAreaDestroyed(1, w.red));
    EXPECT_EQ(w.red->GetMaterial(), redMaterial + 5) << "no country of its own: the army's owner";
    EXPECT_FALSE(w.triggers.TriggerAreaDestroyed(1, w.red)) << "fired";
    // The trigger is found and marked as fired, so it can no longer pay when its round comes.
    EXPECT_TRUE(w.triggers.TriggerAreaDestroyed(2, w.red));
    EXPECT_TRUE(w.Fired(2));
    EXPECT_EQ(w.blue->GetMaterial(), blueMaterial) << "an army alive at its round is cancelled by its death";
    EXPECT_FALSE(w.triggers.TriggerAreaDestroyed(0, w.red));
    // An id without a trigger is turned down even when no owner is given.
    EXPECT_FALSE(w.triggers.TriggerAreaDestroyed(8, nullptr));

    EXPECT_FALSE(w.triggers.TriggerCountryEvent(*w.blue));
    EXPECT_TRUE(w.triggers.TriggerCountryEvent(*w.red));
    EXPECT_EQ(w.red->GetMaterial(), redMaterial + 10) << "no country of its own: the defeated one";
    EXPECT_FALSE(w.triggers.TriggerCountryEvent(*w.red));
}

TEST(TriggerEvents, ACommandCancelsOnlyATriggerOfItsKind)
{
    TriggerWorld w;
    w.Add(TriggerWorld::Trigger(1, TriggerEventRecord::AREA_HELD_AT_ROUND));
    w.Add(TriggerWorld::Trigger(2, TriggerEventRecord::ARMY_ALIVE_AT_ROUND));
    // Trigger 1 waits for an area and not for an army, so the condition does not match and it
    // stays armed. Trigger 2 matches and is marked without its effect, and id 5 names no trigger.
    w.triggers.MarkTriggerMet(1, TriggerEventRecord::ARMY_ALIVE_AT_ROUND);
    w.triggers.MarkTriggerMet(2, TriggerEventRecord::ARMY_ALIVE_AT_ROUND);
    w.triggers.MarkTriggerMet(5, TriggerEventRecord::ARMY_ALIVE_AT_ROUND);
    EXPECT_FALSE(w.Fired(1));
    EXPECT_TRUE(w.Fired(2));
    const int material = w.blue->GetMaterial();
    w.triggers.TriggerRoundEvents();
    // Both records are due in this round, so the material would rise by 10 if the cancelled one
    // still acted.
    EXPECT_EQ(w.blue->GetMaterial(), material + 5) << "only the armed one fires at its round";
}

// The triggers fire at blue's turn but act on country 2, red. This also shows that an effect goes
// to the record's country and not to the one whose turn it is.
TEST(TriggerEvents, EffectsOnTheCountry)
{
    const struct {
        const char* what = nullptr;
        int effect = 0;
        int value = 0;
        // May be empty, and calling an empty std::function throws, so the loop tests it first.
        std::function<void(TriggerWorld&)> setUp;
        std::function<void(TriggerWorld&)> check;
    } cases[] = {
        {"morale up", 0, 0, {}, [](TriggerWorld& w) { EXPECT_EQ(w.Area(5, 3).GetArmy()->GetMorale(), 1); }},
        {"morale down 3", 3, 0, {}, [](TriggerWorld& w) { EXPECT_EQ(w.Area(5, 3).GetArmy()->GetMorale(), -3); }},
        {"AI priority", 6, 4, {}, [](TriggerWorld& w) { EXPECT_EQ(w.Area(5, 3).GetArmy()->GetAIPriority(), 4); }},
        {"AI sea mode", 8, 2, {}, [](TriggerWorld& w) { EXPECT_EQ(w.Area(5, 3).GetArmy()->GetAISeaMode(), 2); }},
        {"AI mode", 9, 3, {}, [](TriggerWorld& w) { EXPECT_EQ(w.Area(5, 3).GetArmy()->GetAIMode(), 3); }},
        {"the player's side", 7, 1, {},
         [](TriggerWorld& w) {
             // The relation follows the new side as seen from the player on side 1: the same side
             // gives 1, the neutral side 4 gives 0, and a third side gives 2.
             EXPECT_EQ(w.red->GetSide(), 1);
             EXPECT_EQ(w.red->GetRelation(), 1);
         }},
        {"a neutral side", 7, 4, {}, [](TriggerWorld& w) { EXPECT_EQ(w.red->GetRelation(), 0); }},
        {"a third side", 7, 3, {}, [](TriggerWorld& w) { EXPECT_EQ(w.red->GetRelation(), 2); }},
        {"material, kept within 9999", 10, 20000, {}, [](TriggerWorld& w) { EXPECT_EQ(w.red->GetMaterial(), 9999); }},
        {"industry taken away, not below 0", 11, -20000, {}, [](TriggerWorld& w) { EXPECT_EQ(w.red->GetIndustry(), 0); }},
        {"knowledge of a computer in a conquest", 12, 7,
         [](TriggerWorld& w) { w.context.ints["BattleMode"] = 2, w.red->SetKnowledge(0); },
         [](TriggerWorld& w) { EXPECT_EQ(w.red->GetKnowledge(), 7); }},
        {"reinforcements of the trigger",
         13, 0,
         [](TriggerWorld& w) {
             ReinforcementRecord record;
             record.areaId = w.Id(6, 3);
             record.army = 1;
             record.level = 1;
             record.countryId = 2;
             // Ties the reinforcement to the trigger by its id, 1; the trigger's own value stays 0
             // in this case.
             record.triggerId = 1;
             w.lists.AddRecord(record);
         },
         [](TriggerWorld& w) {
             // The army is asserted before the owner is checked. A failure here leaves the lambda,
             // not the test.
             ASSERT_NE(w.Area(6, 3).GetArmy(), nullptr);
             EXPECT_EQ(w.Area(6, 3).GetOwner(), w.red);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerWorld w;
        if (c.setUp)
            c.setUp(w);
        TriggerEventRecord record = TriggerWorld::Trigger(1);
        record.effect = c.effect;
        record.value = c.value;
        record.country = 2;
        w.Add(record);
        w.triggers.TriggerRoundEvents();
        // A trigger that never fired would make the check of its effect pointless, so the test
        // stops here.
        ASSERT_TRUE(w.Fired(1));
        c.check(w);
    }
}

// Red surrenders at its own turn, index 1, and the area at (5, 3) has to change hands together
// with its army. Without a player to receive them the trigger is used up all the same and both
// stay with red.
TEST(TriggerEvents, ASurrenderHandsTheArmiesToThePlayerWhenThereIsOne)
{
    const struct {
        const char* what = nullptr;
        std::function<void(TriggerWorld&)> setUp;
        bool handedOver = false;
    } cases[] = {
        {"to the player", {}, true},
        {"no player country", [](TriggerWorld& w) { w.blue->SetAIControlled(true); }, false},
        {"a two-player battle has none", [](TriggerWorld& w) { w.context.ints["BattleMode"] = 4; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerWorld w;
        if (c.setUp)
            c.setUp(w);
        TriggerEventRecord record = TriggerWorld::Trigger(1);
        record.effect = TriggerEventRecord::EFFECT_SURRENDER;
        record.subject = 2;
        record.country = 2;
        w.Add(record);
        w.countries.SetCurrentIndex(1);
        w.triggers.TriggerRoundEvents();
        EXPECT_TRUE(w.Fired(1));
        // A player country must be one that the computer does not control, and in battle mode 4
        // there is none even though blue is not computer-controlled.
        CUnitCountry* owner = c.handedOver ? w.blue : w.red;
        EXPECT_EQ(w.Area(5, 3).GetOwner(), owner);
        EXPECT_EQ(w.Area(5, 3).GetArmy()->GetOwner(), owner);
    }
}

// The same record pays blue 5 in the other tests. In battle mode 2 it still fires but pays
// nothing, while the table of effects has a computer country receiving its knowledge in that mode.
TEST(TriggerEvents, APlayerCountrysResourcesInAConquestOnlyComeFromPlaying)
{
    TriggerWorld w;
    w.context.ints["BattleMode"] = 2;
    w.Add(TriggerWorld::Trigger(1));
    const int material = w.blue->GetMaterial();
    w.triggers.TriggerRoundEvents();
    EXPECT_TRUE(w.Fired(1));
    EXPECT_EQ(w.blue->GetMaterial(), material);
}

TEST(TriggerEvents, FireNeedsNoCountryButAnAreaThatIsThere)
{
    // The effect's value is an area id. The map has 7 x 5 = 35 areas, so 999 and -1 are off it.
    for (int area : {9, 999, -1}) {
        SCOPED_TRACE(area);
        TriggerWorld w;
        TriggerEventRecord record = TriggerWorld::Trigger(1);
        record.effect = TriggerEventRecord::EFFECT_FIRE;
        record.value = area;
        record.country = 9;
        w.Add(record);
        LogCapture log;
        w.triggers.TriggerRoundEvents();
        // Used up even when there is no such area, so the error is not repeated at the next call.
        EXPECT_TRUE(w.Fired(1));
        int burning = 0;
        // The whole map is counted, so a fire in the wrong place would show as well. Area 9 ends
        // with seven burning areas, which means that the fire reaches beyond the area named.
        for (int id = 0; id < w.map.GetNumAreas(); ++id)
            burning += w.map.GetArea(id)->GetFireLevel() >= 1 ? 1 : 0;
        EXPECT_EQ(burning, area == 9 ? 7 : 0);
        EXPECT_EQ(log.Reported("fire on area"), area != 9);
    }
}

TEST(TriggerEvents, ARecordOfAKnownIdReplacesTheOldOne)
{
    TriggerWorld w;
    w.Add(TriggerWorld::Trigger(4));
    TriggerEventRecord second = TriggerWorld::Trigger(4);
    second.value = 99;
    w.Add(TriggerWorld::Trigger(5));
    w.Add(second);
    ASSERT_EQ(w.triggers.GetTriggerEventCount(), 2);
    // The new record takes the old one's place in the order: index 0 still holds id 4, now with
    // the value 99, and id 5 stays at index 1.
    EXPECT_EQ(w.triggers.GetTriggerEventByIndex(0).value, 99);
    EXPECT_EQ(w.triggers.GetTriggerEventByIndex(1).id, 5);
    // An index equal to the count is already out of range and ends the program. The statement runs
    // in a child process, so the test itself goes on.
    EXPECT_DEATH(w.triggers.GetTriggerEventByIndex(2), "GetTriggerEventCount");
}

TEST(TriggerEvents, RecordsWriteBackTheBytesTheyWereReadFrom)
{
    CBattleBody::TriggerEventRecord bytes;
    // The pattern gives different bytes throughout the first 256: 3, 32, 61 and so on, wrapping
    // from 235 at index 8 to 8 at index 9. A field that is dropped, swapped or cut short on the
    // way therefore changes the result.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 29 + 3);
    EXPECT_EQ(TriggerEventRecord::Read(bytes).Write(), bytes);
}
