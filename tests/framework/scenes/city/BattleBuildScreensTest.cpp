// The battle's build, unit and talk pop-ups over the first campaign stage: each click issues
// exactly its battle command through the player's country, a refused build (short of resources,
// an area of another country, no player at all) issues nothing and tells why, and a dialogue's
// last line hands the battle back.
#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/city/SceneBuildArmy.h"
#include "framework/scenes/battlepopups/SceneBuildFortification.h"
#include "framework/scenes/city/SceneBuildStructure.h"
#include "framework/scenes/battlepopups/SceneCardScreens.h"
#include "framework/scenes/base/SceneTalk.h"
#include "framework/scenes/battlepopups/SceneUnitInfo.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Stands for the two-player session: every command the country gives passes through it.
class RecordingPeer : public ICommandPeer {
public:
    // The copies stay in order, so a test can compare the whole command and also see that nothing
    // else was sent.
    void SendCommand(const BattleCommand& command) override { sent.push_back(command); }
    std::vector<BattleCommand> sent;
};

// Builds the command a pop-up is expected to send. The area goes into both a and b and the chosen
// id into c; fields not set here keep their defaults, so the comparison covers them as well.
BattleCommand Command(int type, int area, int id)
{
    BattleCommand command;
    command.type = type;
    command.a = command.b = area;
    command.c = id;
    return command;
}

// Shared fixture: it records the commands of the player's country and finds areas of the stage by
// what stands on them, so the tests need no fixed area ids.
class BuildScreenTest : public BattlePopupTest {
protected:
    void SetUp() override
    {
        CEntityBattle& battle = Battle();
        world = &battle.GetWorld();
        player = world->countries.GetPlayerCountry();
        ASSERT_NE(player, nullptr);
        // The turn has begun: the pop-ups' commands are the first of the turn.
        player->FinishCommand();
        // Attached after FinishCommand, so the recording starts empty.
        player->SetPeer(&peer);
    }
    void TearDown() override
    {
        // The peer dies with the fixture, so the country must drop it. The player may be null when
        // SetUp stopped early.
        if (player)
            player->SetPeer(nullptr);
    }

    // The first area in play that satisfies the test.
    CUnitArea* FindArea(const std::function<bool(const CUnitArea&)>& test) const
    {
        return FindAreaWhere(*world, test);
    }
    // The owner's city, one without an army when the owner has such.
    CUnitArea* City(const CUnitCountry* owner) const
    {
        // A city without an army comes first because recruiting needs the place free. Only when
        // there is none does the second search accept an occupied city, and null means that the
        // owner has no city at all.
        CUnitArea* empty = FindArea([owner](const CUnitArea& a) {
            return a.GetOwner() == owner && a.GetBuildingType() == CUnitBuilding::TYPE_CITY && !a.GetArmy();
        });
        return empty ? empty : FindArea([owner](const CUnitArea& a) {
            return a.GetOwner() == owner && a.GetBuildingType() == CUnitBuilding::TYPE_CITY;
        });
    }
    CUnitArea* ArmyOf(const CUnitCountry* owner) const
    {
        // Judged by the owner of the army and not by the owner of the ground it stands on.
        return FindArea([owner](const CUnitArea& a) { return a.GetArmy() && a.GetArmy()->GetOwner() == owner; });
    }
    // The owner's army that could dig in where it stands.
    CUnitArea* DiggerOf(const CUnitCountry* owner) const
    {
        // Ground with a building is left out, so a refusal in the fortification case is not due to
        // a building already there.
        return FindArea([owner](const CUnitArea& a) {
            return a.GetArmy() && a.GetArmy()->GetOwner() == owner && !a.GetBuilding() &&
                   a.GetArmy()->HasFeature(CUnitArmy::FEATURE_FORTIFY, true);
        });
    }
    CUnitCountry* Enemy() const { return OtherOwner(*world, player); }
    void Rich() const
    {
        player->SetMaterial(9999);
        player->SetIndustry(9999);
    }
    void Poor() const
    {
        // With nothing at all, any build that costs material or industry is out of reach.
        player->SetMaterial(0);
        player->SetIndustry(0);
    }

    CBattleWorld* world = nullptr;
    CUnitCountry* player = nullptr;
    RecordingPeer peer;
};

// --- Recruiting.

TEST_F(BuildScreenTest, RecruitingSendsCommandNineForTheChosenArmyInTheCity)
{
    CUnitArea* city = City(player);
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(city->GetArmy(), nullptr) << "recruiting needs an empty city";
    Rich();
    auto* screen = OpenOn<CSceneBuildArmy>("SceneBuildArmy", city);
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->GetArmyIds().empty());
    EXPECT_EQ(screen->GetSelected(), 0);
    EXPECT_TRUE(Control(screen, "btn_build")->IsEnabled());
    EXPECT_EQ(Refusal(screen), "");
    // Put together before the click, because the pop-up is closed by the next frame and screen
    // must not be used after that.
    const BattleCommand expected = Command(BattleCommand::RECRUIT, city->GetID(), screen->GetArmyIds()[0]);

    Click("btn_build");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0], expected);
    EXPECT_FALSE(IsOpen("SceneBuildArmy"));
}

// One refused build: which pop-up is opened and the key of the reason it must show. The reason
// also decides how the test sets the stage.
struct RefusedCase {
    const char* name = nullptr;
    const char* screen = nullptr;
    const char* why = nullptr;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedBuildTest : public BuildScreenTest, public testing::WithParamInterface<RefusedCase> {};

// Each pop-up over the area it would act on, when its build is refused: short of resources, or
// the area of another country. The click that arrives anyway changes nothing.
TEST_P(RefusedBuildTest, ARefusedBuildSendsNothingAndTellsWhy)
{
    const RefusedCase& c = GetParam();
    // The expected reason selects the set-up: refused_not_yours takes an enemy's area and a rich
    // player, any other reason the player's own area and no resources.
    const bool enemy = std::string(c.why) == "refused_not_yours";
    const CUnitCountry* owner = enemy ? Enemy() : player;
    // Fortifying acts on the place of an army, while the other two pop-ups start from a city.
    CUnitArea* area = std::string(c.screen) == "SceneBuildFortification" ? DiggerOf(owner) : City(owner);
    ASSERT_NE(area, nullptr);
    if (std::string(c.screen) == "SceneBuildStructure") {
        // A free area linked to the city: no building and no army on it.
        CUnitArea* city = area;
        // The city itself is left out because structures go on the land around it. The area has to
        // be free, so that the only obstacle is the one the case is about.
        area = FindArea([city](const CUnitArea& a) {
            return a.GetCityLink() == city && &a != city && !a.GetBuilding() && !a.GetArmy() && !a.IsSea();
        });
        ASSERT_NE(area, nullptr);
    }
    // A rich player cannot fail on the price, so over an enemy's area only the ownership is left
    // to refuse the build.
    enemy ? Rich() : Poor();
    const int material = player->GetMaterial();
    auto* screen = OpenOn<CSceneFormBase>(c.screen, area);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Control(screen, "btn_build")->IsEnabled());
    EXPECT_EQ(Refusal(screen), Says(c.why));

    // The click is sent although the button is off: the command itself must be refused, not just
    // the button.
    Click("btn_build");
    Frame();
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_EQ(player->GetMaterial(), material);
    EXPECT_TRUE(IsOpen(c.screen)) << "the pop-up stays to tell why";
}

// Three pop-ups, each refused once for resources and once for ownership.
INSTANTIATE_TEST_SUITE_P(
    Screens, RefusedBuildTest,
    testing::Values(RefusedCase{"recruit_poor", "SceneBuildArmy", "refused_resources"},
                    RefusedCase{"recruit_enemy_city", "SceneBuildArmy", "refused_not_yours"},
                    RefusedCase{"structure_poor", "SceneBuildStructure", "refused_resources"},
                    RefusedCase{"structure_enemy", "SceneBuildStructure", "refused_not_yours"},
                    RefusedCase{"fortify_poor", "SceneBuildFortification", "refused_resources"},
                    RefusedCase{"fortify_enemy_army", "SceneBuildFortification", "refused_not_yours"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// --- Structures and fortifications.

TEST_F(BuildScreenTest, BuildingSendsCommandSixForTheChosenRowAndKeepsTheTitleCount)
{
    // Comes before the search, since a player without resources is refused a build and no area
    // might be found.
    Rich();
    // An area where the player may build something.
    CUnitArea* site = FindArea([this](const CUnitArea& a) {
        for (int type = 1; type <= 8; ++type) {
            // A type without a level 1 setting gives null and is skipped.
            const BuildingSetting* building = player->GetContext().GetSettings().GetBuildingSettingByType(type, 1);
            if (building && player->CanBuildBuilding(building->id, a.GetID()))
                return true;
        }
        return false;
    });
    ASSERT_NE(site, nullptr);
    // The title counts the structures of the city the site belongs to, so the expected numbers are
    // read from that city's building.
    const CUnitArea* city = site->GetCityLink();
    auto* screen = OpenOn<CSceneBuildStructure>("SceneBuildStructure", site);
    ASSERT_NE(screen, nullptr);
    const CUnitBuilding& building = *city->GetBuilding();
    EXPECT_EQ(Text(screen, "lbl_building_num"), std::to_string(building.GetOuterBuildingCount()) + "/" +
                                                    std::to_string(building.GetMaxOuterBuildingCount()));
    // The first row the country may build here.
    int row = -1;
    // The loop condition stops at the first row that can be built. Rows the pop-up lists but the
    // country may not build are passed over.
    for (int i = 0; i < int(screen->GetRows().size()) && row < 0; ++i)
        if (player->CanBuildBuilding(screen->GetRows()[size_t(i)]->id, site->GetID()))
            row = i;
    ASSERT_GE(row, 0) << "nothing to build next to the city";
    screen->Select(row);
    EXPECT_TRUE(Control(screen, "btn_build")->IsEnabled());
    // Read from the chosen row before the click, since the pop-up is gone once the command is
    // sent.
    const BattleCommand expected = Command(BattleCommand::BUILDING, site->GetID(), screen->GetRows()[size_t(row)]->id);
    Click("btn_build");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0], expected);
    EXPECT_FALSE(IsOpen("SceneBuildStructure"));
}

TEST_F(BuildScreenTest, FortifyingSendsCommandEightWithTheChosenFortification)
{
    CUnitArea* army = FindArea([this](const CUnitArea& a) {
        return a.GetArmy() && a.GetArmy()->GetOwner() == player && player->CanFortify(a);
    });
    ASSERT_NE(army, nullptr);
    Rich();
    auto* screen = OpenOn<CSceneBuildFortification>("SceneBuildFortification", army);
    ASSERT_NE(screen, nullptr);
    int row = -1;
    // Rows count from 0 and fortifications from 1, so row 0 stands for fortification 1. The
    // command below carries row + 1 for the same reason.
    for (int i = 0; i < CSceneBuildFortification::kFortificationCount && row < 0; ++i)
        if (player->CanBuildFortification(i + 1, army->GetID()))
            row = i;
    ASSERT_GE(row, 0);
    screen->Select(row);
    Click("btn_build");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0], Command(BattleCommand::FORTIFICATION, army->GetID(), row + 1));
}

// --- The army's pop-up.

TEST_F(BuildScreenTest, ConfirmingTheDisbandOfAnOwnArmySendsCommandFifteen)
{
    // The stage may hold armies that cannot be disbanded, so the country itself is asked for one
    // that can.
    CUnitArea* area = FindArea([this](const CUnitArea& a) {
        return a.GetArmy() && a.GetArmy()->GetOwner() == player && player->CanDisbandArmy(a.GetID());
    });
    ASSERT_NE(area, nullptr);
    // This pop-up takes the army and not its area; the command still names the area.
    auto* screen = OpenOn<CSceneUnitInfo>("SceneUnitInfo", area->GetArmy());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Control(screen, "btn_disband")->IsEnabled());
    Click("btn_disband");
    Frame();
    // The first click only opens the question. Nothing is sent until the box is confirmed.
    ASSERT_TRUE(IsOpen("SceneMessageBox"));
    Click("btn_confirm");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    // Disbanding needs no choice beyond the area, so the last argument is 0.
    EXPECT_EQ(peer.sent[0], Command(BattleCommand::DISBAND_ARMY, area->GetID(), 0));
    EXPECT_FALSE(IsOpen("SceneUnitInfo"));
}

TEST_F(BuildScreenTest, AnEnemyArmyIsShownButNeitherDisbandedNorGivenAGeneral)
{
    CUnitArea* area = ArmyOf(Enemy());
    ASSERT_NE(area, nullptr);
    auto* screen = OpenOn<CSceneUnitInfo>("SceneUnitInfo", area->GetArmy());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(screen, "lbl_pop"), std::to_string(area->GetArmy()->GetPopulationCost()));
    EXPECT_FALSE(Control(screen, "btn_disband")->IsEnabled());
    // Checked only for an army without a general, because the button may have another use when
    // there is one to look at.
    if (!area->GetArmy()->GetGeneral()) {
        EXPECT_FALSE(Control(screen, "btn_general")->IsEnabled());
    }
    // A confirmation that reaches the pop-up anyway changes nothing.
    m_kernel->SetInt("MsgBoxId", CSceneUnitInfo::BOX_DISBAND);
    // Imitates the answer of the message box: the kernel's box id names the disband question and
    // the event goes straight to the pop-up, past the disabled button.
    screen->DispatchGuiEvent(GUI_NOTIFY_CODE, nullptr, 10000);
    Frame();
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_NE(area->GetArmy(), nullptr);
}

// --- A battle without a player's country.

TEST_F(BuildScreenTest, WithoutAPlayersCountryEveryPopUpOpensReadOnly)
{
    // The areas are found first, while the country is still the player's. The pointer to the
    // country stays good after the switch, but GetPlayerCountry then returns null.
    CUnitArea* city = City(player);
    CUnitArea* army = ArmyOf(player);
    ASSERT_NE(city, nullptr);
    ASSERT_NE(army, nullptr);
    player->SetAIControlled(true);
    ASSERT_EQ(world->countries.GetPlayerCountry(), nullptr);
    struct Case {
        const char* screen = nullptr;
        void* argument = nullptr;
    };
    // The arguments travel as untyped pointers, so each must be exactly the kind its pop-up
    // expects: an army for SceneUnitInfo, an area for the others.
    const Case cases[] = {{"SceneBuildArmy", city},
                          {"SceneBuildStructure", city},
                          {"SceneBuildFortification", army},
                          {"SceneUnitInfo", army->GetArmy()}};
    for (const Case& c : cases) {
        auto* screen = OpenOn<CSceneFormBase>(c.screen, c.argument);
        ASSERT_NE(screen, nullptr) << c.screen;
        CElement* build = Control(screen, std::string(c.screen) == "SceneUnitInfo" ? "btn_disband" : "btn_build");
        ASSERT_NE(build, nullptr) << c.screen;
        EXPECT_FALSE(build->IsEnabled()) << c.screen;
        // The notification goes directly to the button, as if a click had come through although it
        // is disabled.
        build->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        // A refused click leaves the pop-up open, so it is closed here before the next one is
        // opened.
        m_kernel->CloseSceneInstance(screen);
        Frame();
    }
    EXPECT_TRUE(peer.sent.empty());
}

// --- The talk.

TEST_F(BuildScreenTest, TheTalkShowsEachLineOnATapAndThenHandsTheBattleBack)
{
    ShowDialogue(m_kernel.get(), {1001, 1002}, 1);
    // Half a second lets the box finish sliding in; taps before that are ignored, as the next test
    // shows.
    Run(0.5f, 1.0f / 60);
    auto* talk = dynamic_cast<CSceneTalk*>(m_kernel->FindScene("SceneTalk"));
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(m_kernel->QueryInt("GamePause"), 1);
    EXPECT_EQ(talk->GetLineKey(), "dialogue_1001");
    EXPECT_EQ(Key(talk, "lbl_content"), Says("dialogue_1001"));

    talk->OnTouchEnded(m_kernel.get(), 0, 0, 0);
    EXPECT_EQ(talk->GetLineKey(), "dialogue_1002");
    // Going back moves the talk on just as a tap does. On the last line that ends it, and the
    // pause is released.
    talk->OnBack(m_kernel.get());
    Run(0.5f, 1.0f / 60);
    EXPECT_FALSE(IsOpen("SceneTalk"));
    EXPECT_EQ(m_kernel->QueryInt("GamePause"), 0);
}

TEST_F(BuildScreenTest, TapsWhileTheBoxSlidesInSkipNoLine)
{
    ShowDialogue(m_kernel.get(), {1001, 1002}, 1);
    auto* talk = dynamic_cast<CSceneTalk*>(m_kernel->FindScene("SceneTalk"));
    ASSERT_NE(talk, nullptr);
    // A single frame leaves the box still on its way in, which IsBusy confirms before the tap.
    Frame();
    ASSERT_TRUE(talk->IsBusy());
    talk->OnTouchEnded(m_kernel.get(), 0, 0, 0);
    EXPECT_EQ(talk->GetLineKey(), "dialogue_1001");
}

TEST_F(BuildScreenTest, TheLastLineResumesThePendingTriggerBeforeTheTalkCloses)
{
    CEntityTriggerEvent& triggers = world->triggerEvents;
    ShowDialogue(m_kernel.get(), {1001}, 1);
    Run(0.5f, 1.0f / 60);
    // Set after the box has come in, so the trigger is already waiting when the last line is
    // tapped.
    triggers.SetPendingTrigger(1, player->GetSettingId());
    auto* talk = dynamic_cast<CSceneTalk*>(m_kernel->FindScene("SceneTalk"));
    ASSERT_NE(talk, nullptr);
    talk->OnTouchEnded(m_kernel.get(), 0, 0, 0);
    // No frame passes between the tap and this check, so the trigger must be resumed within the
    // tap itself and not by the later closing.
    EXPECT_EQ(triggers.GetPendingTriggerId(), 0) << "the pending event went on";
}

// --- Cards and items.

TEST(HeldCardTypesFirstTest, HeldTypesLeadInAscendingOrder)
{
    struct Case {
        std::vector<int> held;
        std::array<int, kCardTypeCount> order{};
    };
    // Each held type, lowest first, swaps places with the one at the next front position. For 3
    // and 5, the order 1 2 3 4 5 6 becomes 3 2 1 4 5 6 and then 3 5 1 4 2 6, so the types not held
    // do not stay sorted.
    const Case cases[] = {{{}, {1, 2, 3, 4, 5, 6}},
                          {{3, 5}, {3, 5, 1, 4, 2, 6}},
                          {{6}, {6, 2, 3, 4, 5, 1}},
                          {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
                          {{2, 6}, {2, 6, 3, 4, 5, 1}}};
    for (const Case& c : cases) {
        // A new context and country for each case, so no cards carry over. The context is declared
        // first because the country refers to it and must be destroyed before it.
        CTestGameContext context{StandardTables()};
        CUnitCountry country(context);
        for (int type : c.held)
            country.AddCard(type, 1);
        EXPECT_EQ(HeldCardTypesFirst(country), c.order) << c.held.size() << " held types";
    }
}

TEST_F(BuildScreenTest, ProducingACardSendsCommandTenAndCountsTheCardsInTheTitle)
{
    CUnitArea* city = City(player);
    ASSERT_NE(city, nullptr);
    // A card needs its facility in the city, and the price may include knowledge, so all three
    // resources are raised as well.
    city->GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
    Rich();
    player->SetKnowledge(9999);
    player->AddCard(2, 1);
    auto* screen = OpenOn<CSceneTactics>("SceneTactics", city);
    ASSERT_NE(screen, nullptr);
    // The title counts cards held and cards still in production together against the limit; the
    // card added above keeps the count from being zero.
    EXPECT_EQ(Text(screen, "lbl_card_num"), std::to_string(player->GetTotalCards() + player->GetCardsInProduction()) +
                                                "/" + std::to_string(kMaxCards));
    int row = -1;
    // A row may have no card, so the pointer is checked before its id is read.
    for (int i = 0; i < kCardTypeCount && row < 0; ++i)
        if (screen->GetCard(i) && player->CanMakeCard(screen->GetCard(i)->id, city->GetID(), true))
            row = i;
    ASSERT_GE(row, 0) << "no card to produce in the city";
    screen->Select(row);
    const BattleCommand expected = Command(BattleCommand::MAKE_CARD, city->GetID(), screen->GetCard(row)->id);
    Click("btn_build");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0], expected);
}

TEST_F(BuildScreenTest, WithoutAHeldCardTheFirstRowIsSelectedAndNothingCanBePlayed)
{
    CUnitArea* city = City(player);
    ASSERT_NE(city, nullptr);
    // Adding the negative of the number held brings every type to zero, whatever the stage gave
    // the player.
    for (int type = 1; type <= kCardTypeCount; ++type)
        player->AddCard(type, -player->GetNumCards(type));
    auto* screen = OpenOn<CSceneUseTactics>("SceneUseTactics", city);
    ASSERT_NE(screen, nullptr);
    // With no held type to prefer, the selection still falls on a real row, so the pop-up has
    // something to describe.
    EXPECT_EQ(screen->GetSelected(), 0);
    EXPECT_FALSE(Control(screen, "btn_build")->IsEnabled());
    EXPECT_EQ(Refusal(screen), Says("refused_no_card"));
    Click("btn_build");
    Frame();
    EXPECT_TRUE(IsOpen("SceneUseTactics"));
}

TEST_F(BuildScreenTest, AnItemNotHeldCannotBeUsedAndTheFurtherCellsStayEmpty)
{
    CUnitArea* army = ArmyOf(player);
    ASSERT_NE(army, nullptr);
    auto* screen = OpenOn<CSceneUseItem>("SceneUseItem", army);
    ASSERT_NE(screen, nullptr);
    auto* items = dynamic_cast<CRepeater*>(Control(screen, "rpt_items"));
    ASSERT_NE(items, nullptr);
    // The list has a fixed four cells. The first shows an item even though none is held, while the
    // last has nothing to show and hides its button.
    ASSERT_EQ(items->GetItemCount(), 4);
    EXPECT_TRUE(items->GetItem(0)->FindChild("btn_item")->IsVisible());
    EXPECT_FALSE(items->GetItem(3)->FindChild("btn_item")->IsVisible());
    EXPECT_FALSE(Control(screen, "btn_build")->IsEnabled());
    EXPECT_EQ(Refusal(screen), Says("refused_no_item"));
    Click("btn_build");
    Frame();
    EXPECT_TRUE(peer.sent.empty());
}

} // namespace
