// The checks name the rule that refuses a command, so the screens can tell the player why; the
// reason agrees with the yes-or-no check, and resources come last: a refusal by resources means
// everything else would allow it.
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/progress/Corps.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"

#include "tests/framework/battle/CommandFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One row of a refusal table. The callables take the world as a parameter because no world exists
// while the table is written: RunRefusals builds one for each row and hands it over. The check
// gives the reason and the other query gives the yes or no, so both can be held against the one
// expected value.
struct RefusalCase {
    const char* name = nullptr;
    // Called without a test for emptiness, and an empty std::function throws when called. A row
    // that needs no change to the world therefore passes kNoSetUp instead of leaving this out.
    std::function<void(CommandWorld&)> setup;
    std::function<CommandRefusal(CommandWorld&)> check;
    std::function<bool(CommandWorld&)> allowed;
    CommandRefusal expected{};
};

// Gives each row a world of its own, so armies, cards or spending from one row cannot decide the
// next. The setup runs first, then both queries look at the same state. The checks are EXPECT, so
// a failing row is reported by its name and the rest still run.
void RunRefusals(const std::vector<RefusalCase>& cases)
{
    for (const RefusalCase& c : cases) {
        CommandWorld w;
        c.setup(w);
        EXPECT_EQ(c.check(w), c.expected) << c.name;
        // Only None may go with a yes. A row that expects AlreadyFortified, for example, needs
        // CanBuildFortification to return false, whatever reason the line above received.
        EXPECT_EQ(c.allowed(w), c.expected == CommandRefusal::None) << c.name << ": the yes-or-no check disagrees";
    }
}

// The untouched world has no army at (3, 2), so each row that gets past NoArmy has to place one
// there. The army's type and its owner then decide between CannotFortify, NotYours and the later
// reasons.
TEST(CommandRefusals, Fortification)
{
    const auto check = [](CommandWorld& w) { return w.blue->CheckBuildFortification(2, w.Id(3, 2)); };
    const auto can = [](CommandWorld& w) { return w.blue->CanBuildFortification(2, w.Id(3, 2)); };
    // The setup that is allowed: the area is blue's and holds a blue army of type 1. The refused
    // rows for an existing fortification and for low industry start from it and add one fact, so
    // that fact alone can explain the refusal.
    const auto infantry = [](CommandWorld& w) { w.Own(w.Area(3, 2), w.blue), w.AddArmy(3, 2, 1, w.blue); };
    // Rows that capture by reference use the local setup above, which works because RunRefusals
    // calls them before it returns. The last row also pins an order: the blue city holds no army
    // at the start, yet the answer is NoSite, so the kind of place is judged before the missing
    // army.
    RunRefusals({
        {"allowed", infantry, check, can, CommandRefusal::None},
        {"no army", kNoSetUp, check, can, CommandRefusal::NoArmy},
        {"cavalry cannot dig in", [](CommandWorld& w) { w.AddArmy(3, 2, 2, w.blue); }, check, can,
         CommandRefusal::CannotFortify},
        {"the enemy's army", [](CommandWorld& w) { w.AddArmy(3, 2, 1, w.red); }, check, can, CommandRefusal::NotYours},
        {"fortified already", [&](CommandWorld& w) { infantry(w), w.Area(3, 2).SetFortification(1); }, check, can,
         CommandRefusal::AlreadyFortified},
        {"too poor, and only that", [&](CommandWorld& w) { infantry(w), w.blue->SetIndustry(50); }, check, can,
         CommandRefusal::Resources},
        {"a city cannot dig in", kNoSetUp, [](CommandWorld& w) { return w.blue->CheckBuildFortification(2, w.BlueCity().GetID()); },
         [](CommandWorld& w) { return w.blue->CanBuildFortification(2, w.BlueCity().GetID()); }, CommandRefusal::NoSite},
    });
}

// Building 7 at (2, 1) is allowed in the untouched world. Each refused row changes one thing from
// there: the cell, the building asked for, or the state of the world.
TEST(CommandRefusals, Buildings)
{
    const auto check = [](CommandWorld& w) { return w.blue->CheckBuildBuilding(7, w.Id(2, 1)); };
    const auto can = [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(2, 1)); };
    // NoFreeSlot concerns the city and not the cell: the outer building is put at (0, 1), the site
    // at (2, 1) stays empty, and the request is still refused. The two rows about the cell differ
    // as well: (4, 1) lies by the enemy's city and gives NotYours, while (3, 3) belongs to no city
    // and gives NoSite.
    RunRefusals({
        {"allowed", kNoSetUp, check, can, CommandRefusal::None},
        {"next to the enemy's city", kNoSetUp, [](CommandWorld& w) { return w.blue->CheckBuildBuilding(7, w.Id(4, 1)); },
         [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(4, 1)); }, CommandRefusal::NotYours},
        {"outside every city", kNoSetUp, [](CommandWorld& w) { return w.blue->CheckBuildBuilding(7, w.Id(3, 3)); },
         [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(3, 3)); }, CommandRefusal::NoSite},
        {"an army stands on the site", [](CommandWorld& w) { w.AddArmy(2, 1, 1, w.blue); }, check, can,
         CommandRefusal::Occupied},
        {"the city's one place is taken", [](CommandWorld& w) { w.BlueCity().GetBuilding()->AddOuterBuilding(w.Id(0, 1)); },
         check, can, CommandRefusal::NoFreeSlot},
        {"the country's wonder stands", [](CommandWorld& w) { w.areas.AddWonder(1); },
         [](CommandWorld& w) { return w.blue->CheckBuildBuilding(5, w.Id(2, 1)); },
         [](CommandWorld& w) { return w.blue->CanBuildBuilding(5, w.Id(2, 1)); }, CommandRefusal::WonderStands},
        {"too poor", [](CommandWorld& w) { w.blue->SetMaterial(49); }, check, can, CommandRefusal::Resources},
        {"an unknown building", kNoSetUp, [](CommandWorld& w) { return w.blue->CheckBuildBuilding(77, w.Id(2, 1)); },
         [](CommandWorld& w) { return w.blue->CanBuildBuilding(77, w.Id(2, 1)); }, CommandRefusal::Unknown},
    });
}

// Facility 101 in blue's city is allowed at the start, so the setups only have to take something
// away: the free place, the right to raise again this turn, or the industry.
TEST(CommandRefusals, Facilities)
{
    const auto check = [](CommandWorld& w) { return w.blue->CheckBuildFacility(101, w.BlueCity().GetID()); };
    const auto can = [](CommandWorld& w) { return w.blue->CanBuildFacility(101, w.BlueCity().GetID()); };
    // A place can be used up by another facility: setting facility 2 to level 1 is enough to
    // refuse 101. The last row expects Unknown and not a reason of its own, so a screen cannot
    // tell a level asked for too early from a building number that does not exist.
    RunRefusals({
        {"allowed", kNoSetUp, check, can, CommandRefusal::None},
        {"raised this turn", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityUpgraded(1, true); }, check, can,
         CommandRefusal::UpgradedThisTurn},
        {"every place taken", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityLevel(2, 1); }, check, can,
         CommandRefusal::NoFreeSlot},
        {"too poor", [](CommandWorld& w) { w.blue->SetIndustry(19); }, check, can, CommandRefusal::Resources},
        {"the enemy's city", kNoSetUp, [](CommandWorld& w) { return w.blue->CheckBuildFacility(101, w.RedCity().GetID()); },
         [](CommandWorld& w) { return w.blue->CanBuildFacility(101, w.RedCity().GetID()); }, CommandRefusal::NotYours},
        {"level 2 before level 1", kNoSetUp, [](CommandWorld& w) { return w.blue->CheckBuildFacility(102, w.BlueCity().GetID()); },
         [](CommandWorld& w) { return w.blue->CanBuildFacility(102, w.BlueCity().GetID()); }, CommandRefusal::Unknown},
    });
}

// Army 1 in blue's city is allowed at the start. This also shows that the city's cell is empty
// then, since an army placed at (1, 1) turns the answer into Occupied.
TEST(CommandRefusals, Recruits)
{
    const auto check = [](CommandWorld& w) { return w.blue->CheckRecruitArmy(1, w.BlueCity().GetID(), true); };
    const auto can = [](CommandWorld& w) { return w.blue->CanRecruitArmy(1, w.BlueCity().GetID(), true); };
    // Two rows guard the order of the rules. Army 2 breaks both the technology and the city-level
    // rule, and Technology must win. In the enemy's city blue is first given 1000 material, so a
    // shortage cannot be what refuses the order and NotYours stands alone.
    RunRefusals({
        {"allowed", kNoSetUp, check, can, CommandRefusal::None},
        {"an army stands there", [](CommandWorld& w) { w.AddArmy(1, 1, 1, w.blue); }, check, can, CommandRefusal::Occupied},
        {"an army of a technology not researched and of a level 2 city: the technology is named first", kNoSetUp,
         [](CommandWorld& w) { return w.blue->CheckRecruitArmy(2, w.BlueCity().GetID(), true); },
         [](CommandWorld& w) { return w.blue->CanRecruitArmy(2, w.BlueCity().GetID(), true); }, CommandRefusal::Technology},
        {"the enemy's city", [](CommandWorld& w) { w.blue->SetMaterial(1000); },
         [](CommandWorld& w) { return w.blue->CheckRecruitArmy(1, w.RedCity().GetID(), true); },
         [](CommandWorld& w) { return w.blue->CanRecruitArmy(1, w.RedCity().GetID(), true); }, CommandRefusal::NotYours},
        {"too poor", [](CommandWorld& w) { w.blue->SetMaterial(99); }, check, can, CommandRefusal::Resources},
    });
}

// Covers two commands in one table: making a card in the city's academy and playing a card on a
// target. Each has its own pair of queries, built by the small factories below.
TEST(CommandRefusals, Cards)
{
    // Area ids are worked out by hand because the rows are built before any world can be asked for
    // them. An id is row * 7 + column, so the army added at (3, 2) stands on 2 * 7 + 3 = 17.
    const int blueCity = 1 * 7 + 1;
    // Returns a query for the given card. The inner lambda copies the card number and the city id,
    // since it is called long after this call has ended and a reference to the parameter would
    // dangle.
    const auto make = [blueCity](int card) {
        return [blueCity, card](CommandWorld& w) { return w.blue->CheckMakeCard(card, blueCity, true); };
    };
    const auto canMake = [blueCity](int card) {
        return [blueCity, card](CommandWorld& w) { return w.blue->CanMakeCard(card, blueCity, true); };
    };
    // Always plays card 12 from blue's city; only the target varies. The row without a card passes
    // -1 as the target and still expects NoCard.
    const auto play = [blueCity](int target) {
        return [blueCity, target](CommandWorld& w) { return w.blue->CheckUseCard(12, blueCity, target, false); };
    };
    const auto canPlay = [blueCity](int target) {
        return [blueCity, target](CommandWorld& w) { return w.blue->CanUseCard(12, blueCity, target, false); };
    };
    // The card is added under number 2 but played as 12, so the two calls do not number cards
    // alike. Without this setup the same play is refused with NoCard.
    const auto held = [](CommandWorld& w) { w.blue->AddCard(2, 1); };
    // The last two play rows differ from the allowed one in a single point. Target 4 * 7 + 6 = 34
    // lies too far off where 17 does not, and the marked army stands on 17 itself, so range cannot
    // be the reason there.
    RunRefusals({
        {"a card to make", kNoSetUp, make(11), canMake(11), CommandRefusal::None},
        {"nine cards held", [](CommandWorld& w) { w.blue->AddCard(1, 9); }, make(11), canMake(11), CommandRefusal::CardsFull},
        {"the academy's level is below the card's", kNoSetUp, make(13), canMake(13), CommandRefusal::CardLevel},
        {"the academy is busy", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetCardProduction(11, 2); }, make(11),
         canMake(11), CommandRefusal::CardInProduction},
        {"no academy", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 0); },
         make(11), canMake(11), CommandRefusal::NoCardFacility},
        {"too little knowledge", [](CommandWorld& w) { w.blue->SetKnowledge(29); }, make(11), canMake(11),
         CommandRefusal::Resources},
        {"a card to play", held, play(2 * 7 + 3), canPlay(2 * 7 + 3), CommandRefusal::None},
        {"none held", kNoSetUp, play(-1), canPlay(-1), CommandRefusal::NoCard},
        {"out of range", held, play(4 * 7 + 6), canPlay(4 * 7 + 6), CommandRefusal::OutOfRange},
        {"an army marked already", [&](CommandWorld& w) { held(w), w.AddArmy(3, 2, 1, w.red).SetCardMarked(true); },
         play(2 * 7 + 3), canPlay(2 * 7 + 3), CommandRefusal::AlreadyAffected},
    });
}

// Unlike the tables above, this walks one world through a chain of states. Each step removes the
// reason just seen or adds a stronger one, so the steps cannot be reordered or dropped on their
// own.
TEST(CommandRefusals, PrincessesItemsEnvoysAndResearch)
{
    CommandWorld w;
    CCorps corps;
    corps.Init(&w.context, false);
    // The princess and item checks below depend on banks that belong to the corps, so the world
    // has to know it before the first of them.
    w.context.corps = &corps;
    const int city = w.BlueCity().GetID();
    ASSERT_TRUE(corps.GetPrincessBank()->AddPrincess(31));
    EXPECT_EQ(w.blue->CheckAssignPrincess(31, city), CommandRefusal::NoPalace);
    w.BlueCity().GetBuilding()->SetFacilityLevel(5, 1);
    EXPECT_EQ(w.blue->CheckAssignPrincess(31, w.RedCity().GetID()), CommandRefusal::NotYours);
    EXPECT_EQ(w.blue->CheckAssignPrincess(31, city), CommandRefusal::None);
    w.BlueCity().GetBuilding()->SetPrincess(31);
    EXPECT_EQ(w.blue->CheckAssignPrincess(31, city), CommandRefusal::PalaceTaken);
    // The palace is still taken at this point, yet the answer changes to PrincessPlaced: that rule
    // is asked before PalaceTaken. The placed princess is entered as 3, while the check names her
    // 31.
    w.blue->AddPlacedPrincess(3);
    EXPECT_EQ(w.blue->CheckAssignPrincess(31, city), CommandRefusal::PrincessPlaced);

    // The item's rules appear one at a time: none in the bank, then no army on the cell, then an
    // army at full strength. Only the damage of 50 leaves nothing to refuse.
    EXPECT_EQ(w.blue->CheckUseItem(701, w.Id(3, 2)), CommandRefusal::NoItem);
    corps.GetItemBank()->AddItem(701, 1);
    EXPECT_EQ(w.blue->CheckUseItem(701, w.Id(3, 2)), CommandRefusal::NoArmy);
    CUnitArmy& army = w.AddArmy(3, 2, 1, w.blue);
    EXPECT_EQ(w.blue->CheckUseItem(701, w.Id(3, 2)), CommandRefusal::FullStrength);
    army.Damage(50);
    EXPECT_EQ(w.blue->CheckUseItem(701, w.Id(3, 2)), CommandRefusal::None);
    // The corps is declared after the world and so is destroyed before it. Clearing the pointer
    // keeps the world from holding a dead object while it is torn down.
    w.context.corps = nullptr;

    // Red is at war with blue: envoys go only to a country that has yet to enter the war.
    EXPECT_EQ(w.blue->CheckUseDiplomacy(*w.red), CommandRefusal::NotNeutral);
    EXPECT_FALSE(w.blue->CanUseDiplomacy(*w.red));
}

} // namespace
