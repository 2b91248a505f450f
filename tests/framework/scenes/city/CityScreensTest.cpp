// The city, facility and technology screens over the first campaign stage: each click issues
// exactly its battle command through the player's country, a refused one (short of resources,
// another country's city or tree, no player at all, a facility raised this turn already) issues
// nothing and tells why, and the states the screens show follow the city and the research tree.
#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/city/CityScreenStates.h"
#include "framework/scenes/city/SceneBuildFacility.h"
#include "framework/scenes/city/SceneCity.h"
#include "framework/scenes/city/SceneCountryTechnology.h"
#include "gui/controls/Image.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every command the player's country gives passes through it, as through a two-player session.
class CommandLog : public ICommandPeer {
public:
    // Keeps a copy of each command in sending order, so a test can check how many were given as
    // well as what each one holds.
    void SendCommand(const BattleCommand& command) override { sent.push_back(command); }
    std::vector<BattleCommand> sent;
};

// The fixture borrows the world, the player's country and one of its cities from the running
// battle and owns only the log. The helpers read these members, so they work only once SetUp has
// filled them.
class CityScreensTest : public BattlePopupTest {
protected:
    // A failed assertion here makes the test framework skip the test body but still run TearDown.
    // The log is attached after FinishCommand, so it holds only what is sent from then on.
    void SetUp() override
    {
        world = &Battle().GetWorld();
        player = world->countries.GetPlayerCountry();
        ASSERT_NE(player, nullptr);
        player->FinishCommand();
        player->SetPeer(&log);
        city = CityOf(player);
        ASSERT_NE(city, nullptr);
    }
    void TearDown() override
    {
        // The player is null when SetUp stopped at its first assertion. Otherwise the country must
        // let go of the log, which is destroyed with this fixture before the base class is.
        if (player)
            player->SetPeer(nullptr);
    }

    // The country's first city in play; for the player the capital when it is one.
    CUnitArea* CityOf(const CUnitCountry* country) const
    {
        // The capital is accepted on being in play alone; its building type is not asked.
        if (CUnitArea* capital = country->GetOwnedCapital(); capital && capital->IsInPlay())
            return capital;
        // With no capital in play, the first area in the country's own order that is in play and
        // holds a city is taken. Null means there is none, so a caller has to check.
        for (CUnitArea* area : country->GetAreas())
            if (area->IsInPlay() && area->GetBuildingType() == CUnitBuilding::TYPE_CITY)
                return area;
        return nullptr;
    }
    // Scans areas by id and returns the owner of the first city in play that is neither unowned
    // nor the player's. It compares with the stored player pointer, so it still works after the
    // player's country has been handed to the AI. Null means no such city exists.
    CUnitCountry* Enemy() const
    {
        for (int id = 0; id < world->areas.GetAreaCount(); ++id) {
            CUnitArea* area = world->areas.GetArea(id);
            if (area && area->IsInPlay() && area->GetOwner() && area->GetOwner() != player &&
                area->GetBuildingType() == CUnitBuilding::TYPE_CITY)
                return area->GetOwner();
        }
        return nullptr;
    }
    // Both resources get the same amount, so a test can speak of rich (9999) or poor (0) without
    // knowing which of them an order costs.
    void SetStock(int amount) const
    {
        player->SetMaterial(amount);
        player->SetIndustry(amount);
    }
    const CSettingsTables& Settings() const { return player->GetContext().GetSettings(); }
    CUnitBuilding& Building() const { return *city->GetBuilding(); }

    CSceneCity* OpenCity(CUnitArea* area)
    {
        CVarSet args;
        args.AddPointer(area);
        return OpenWith<CSceneCity>("SceneCity", args);
    }
    // The arguments go by position: the setting first, then the area. The cast is there because
    // the argument list takes pointers to non-const objects.
    CSceneBuildFacility* OpenFacility(const FacilitySetting* target, CUnitArea* area)
    {
        CVarSet args;
        args.AddPointer(const_cast<FacilitySetting*>(target));
        args.AddPointer(area);
        return OpenWith<CSceneBuildFacility>("SceneBuildFacility", args);
    }
    CSceneCountryTechnology* OpenTech(CUnitCountry* country)
    {
        CVarSet args;
        args.AddPointer(country);
        return OpenWith<CSceneCountryTechnology>("SceneCountryTechnology", args);
    }
    // The reason shown on the screen's cost panel; empty while none shows.
    std::string Refusal(const CSceneBase* scene) const
    {
        // Visibility is asked first, so text left in a hidden label does not count as a refusal.
        return Visible(scene, "lbl_refused") ? Key(scene, "lbl_refused") : "";
    }
    // Expected texts are looked up by key in the running kernel, so the tests do not depend on the
    // wording.
    std::string Says(const char* key) const { return m_kernel->GetText(key); }
    // A facility type the city has not built, with a free slot for it: facilities beyond the
    // slots are pulled down first.
    int FreeFacilityType() const
    {
        CUnitBuilding& building = Building();
        // The count is read again for each type, so pulling down stops as soon as one slot is
        // free: the highest built type goes first and the lower ones stay. This changes the city,
        // so call it before reading counts that a test compares later.
        for (int type = CUnitBuilding::FACILITY_CARD; type >= 1; --type)
            if (building.GetFacilityCount() >= building.GetMaxFacilityCount())
                building.SetFacilityLevel(type, 0);
        // Picks the lowest unbuilt type. The city centre is the upper bound and is never returned,
        // and 0 means that nothing is free, since types are counted from 1.
        for (int type = 1; type < CUnitBuilding::FACILITY_CITY_CENTRE; ++type)
            if (building.GetFacilityLevel(type) == 0)
                return type;
        return 0;
    }

    CBattleWorld* world = nullptr;
    CUnitCountry* player = nullptr;
    CUnitArea* city = nullptr;
    CommandLog log;
};

// --- The facility pop-up.

TEST_F(CityScreensTest, BuildingAFacilitySendsCommandFiveAndTheOpenCityShowsIt)
{
    SetStock(9999);
    const int type = FreeFacilityType();
    ASSERT_GT(type, 0);
    ASSERT_LT(Building().GetFacilityCount(), Building().GetMaxFacilityCount()) << "the city needs a free slot";
    // Read after FreeFacilityType, which may have pulled a facility down; an earlier count could
    // be one too high.
    const int built = Building().GetFacilityCount();
    CSceneCity* cityScreen = OpenCity(city);
    ASSERT_NE(cityScreen, nullptr);
    ASSERT_EQ(cityScreen->GetShownState(type), FacilityState::Buildable);

    CElement* action = cityScreen->FacilityGroup(type)->FindChild("btn_facility_action");
    ASSERT_TRUE(action->IsVisible());
    // The pop-up is opened through the city screen's own button, so the test also covers the
    // setting and area which that screen passes on.
    action->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    // The cast gives null if any other scene is on top, so the assertion below checks the kind of
    // pop-up as well as its presence.
    auto* popup = dynamic_cast<CSceneBuildFacility*>(m_kernel->GetTopScene());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Key(popup, "lbl_window_title"), Says("build"));
    EXPECT_EQ(Refusal(popup), "");
    const FacilitySetting* target = Settings().GetFacilitySetting(type, 1);

    Click("btn_upgrade");
    Frame();
    // The city's id stands in both area places. The setting's id is enough to name the facility
    // and its level together, as settings are looked up by type and level.
    const BattleCommand expected{BattleCommand::FACILITY, city->GetID(), city->GetID(), target->id, 0, 0};
    // Fatal on purpose: with an empty log the next line would read past the end.
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0], expected);
    EXPECT_FALSE(IsOpen("SceneBuildFacility"));
    EXPECT_EQ(Building().GetFacilityLevel(type), 1);
    // The city screen was open the whole time, so the label has to follow the order: with 2 of 4
    // slots used before, it must now read "3/4".
    EXPECT_EQ(Text(cityScreen, "lbl_facilities_num"),
              std::to_string(built + 1) + "/" + std::to_string(Building().GetMaxFacilityCount()));
    // The stock still stands far above zero, yet no further raise is offered, because a facility
    // goes up once a turn.
    EXPECT_EQ(cityScreen->GetShownState(type), FacilityState::Built) << "raised once this turn already";
}

// A refused order: the case's name and the text key of the reason shown.
struct RefusedOrder {
    const char* name = nullptr;
    // It does double duty: the test bodies compare it to decide what to arrange, then look up the
    // expected text with it. A new reason therefore needs its own branch there unless the default
    // setup already causes it.
    const char* why = nullptr;
};

// The test framework finds this function by the argument's type and uses it to describe a
// parameter in its messages; without it the raw bytes would be printed.
void PrintTo(const RefusedOrder& c, std::ostream* os)
{
    *os << c.name;
}

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must be unique within its suite.
std::string RefusedOrderName(const testing::TestParamInfo<RefusedOrder>& info)
{
    return info.param.name;
}

// The fixture itself takes no parameter, so the parameter interface is added beside it and the
// plain tests can go on using CityScreensTest.
class RefusedFacilityTest : public CityScreensTest, public testing::WithParamInterface<RefusedOrder> {};

// The pop-up over a facility it may not build: the click that arrives anyway changes nothing.
TEST_P(RefusedFacilityTest, ARefusedBuildSendsNothingAndTellsWhy)
{
    const std::string why = GetParam().why;
    CUnitArea* area = city;
    // Only the poor case lacks resources; in the others a full stock keeps the cost from being the
    // reason shown.
    SetStock(why == "refused_resources" ? 0 : 9999);
    if (why == "refused_not_yours") {
        ASSERT_NE(Enemy(), nullptr);
        area = CityOf(Enemy());
    }
    // From here on the world reports no player's country, but the stored pointer stays valid, so
    // the material and the log can still be checked.
    if (why == "refused_no_player")
        player->SetAIControlled(true);
    // The facility must start unbuilt, because the check at the end takes level 0 as proof that
    // nothing was raised.
    const int type = area->GetBuilding()->GetFacilityLevel(1) == 0 ? 1 : FreeFacilityType();
    ASSERT_GT(type, 0);
    // The flag is set while the level is still 0, so this turn's limit is the one thing that
    // stands against the build.
    if (why == "refused_upgraded")
        area->GetBuilding()->SetFacilityUpgraded(type, true);
    const int material = player->GetMaterial();
    auto* popup = OpenFacility(Settings().GetFacilitySetting(type, 1), area);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(Control(popup, "btn_upgrade")->IsEnabled());
    EXPECT_EQ(Refusal(popup), Says(why.c_str()));

    // The button is disabled, so the notification is handed to it directly. This proves that the
    // click's handler refuses by itself and does not lean on the button's look.
    Control(popup, "btn_upgrade")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(player->GetMaterial(), material);
    EXPECT_EQ(area->GetBuilding()->GetFacilityLevel(type), 0);
    EXPECT_TRUE(IsOpen("SceneBuildFacility")) << "the pop-up stays to tell why";
}

// Each entry becomes a test of its own with a fresh fixture, so the AI control or the upgraded
// flag set by one case does not reach the next.
INSTANTIATE_TEST_SUITE_P(Facility, RefusedFacilityTest,
                         testing::Values(RefusedOrder{"poor", "refused_resources"},
                                         RefusedOrder{"enemy_city", "refused_not_yours"},
                                         RefusedOrder{"no_player", "refused_no_player"},
                                         RefusedOrder{"raised_this_turn", "refused_upgraded"}),
                         RefusedOrderName);

TEST_F(CityScreensTest, TheFirstLevelIsComparedWithNothingAndTheHallListsOnlyWhatGrows)
{
    const FacilitySetting* farm = Settings().GetFacilitySetting(1, 1);
    ASSERT_NE(farm, nullptr);
    auto* popup = OpenFacility(farm, city);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].first, "facility_1_upgrade_desc");
    // There is no level below the first, so nothing is subtracted and the row quotes the full
    // value of level 1.
    EXPECT_EQ(popup->GetRows()[0].second, GetFacilityKeyValue(*farm, false)) << "the whole first level grows";
    EXPECT_TRUE(popup->GetControl<CImage>("img_facility_current")->IsGray());
    EXPECT_FALSE(popup->GetControl<CImage>("img_facility_upgrade")->IsGray());
    // The pop-up is closed and a frame run before the next one opens, so each lookup by control
    // name meets a single pop-up.
    m_kernel->CloseSceneInstance(popup);
    Frame();

    // Each city hall level: a row for each value above the level below, in their order.
    const int top = Settings().GetFacilityMaxLevel(CUnitBuilding::FACILITY_CITY_CENTRE);
    // Starts at 2 because every pass reads the level below; level 1 has none to compare with.
    for (int level = 2; level <= top; ++level) {
        const FacilitySetting* hall = Settings().GetFacilitySetting(CUnitBuilding::FACILITY_CITY_CENTRE, level);
        const FacilitySetting* below = Settings().GetFacilitySetting(CUnitBuilding::FACILITY_CITY_CENTRE, level - 1);
        // The place in this array is the number in the row's text key, so the order must match
        // that of the screen.
        const int grows[] = {hall->outerCityNum - below->outerCityNum, hall->innerCityNum - below->innerCityNum,
                             GetCityStrengthValue(Settings(), level) - GetCityStrengthValue(Settings(), level - 1),
                             hall->population - below->population,
                             GetCityFeatValue(Settings(), level) - GetCityFeatValue(Settings(), level - 1)};
        std::vector<std::pair<std::string, int>> expected;
        // A value that does not grow is left out, but the others keep their numbers: growth of 1,
        // 0, 50, 0 and 3 gives the rows city_upgrade_0, city_upgrade_2 and city_upgrade_4.
        for (int i = 0; i < 5; ++i)
            if (grows[i] > 0)
                expected.emplace_back("city_upgrade_" + std::to_string(i), grows[i]);
        popup = OpenFacility(hall, city);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetRows(), expected) << "level " << level;
        auto* rows = popup->GetControl<CElement>("repeater_texts");
        // Each row is 40 units high, so three rows make 120; a height kept from another level
        // would show here.
        EXPECT_EQ(rows->GetHeight(), 40.0f * float(expected.size())) << "the form fits its rows";
        m_kernel->CloseSceneInstance(popup);
        Frame();
    }
}

// Uses no fixture, since the function needs nothing but a settings row.
TEST(FacilityKeyValueTest, EachTypeQuotesItsOwnColumnAndConquestItsConquestColumn)
{
    // Every column holds a different number, so a result tells which column it came from: type 4
    // must give 6, or 7 in conquest.
    FacilitySetting s;
    s.produceStageMaterial = 1;
    s.produceConquerMaterial = 2;
    s.produceStageIndustry = 3;
    s.produceConquerIndustry = 4;
    s.population = 5;
    s.produceStageKnowledge = 6;
    s.produceConquerKnowledge = 7;
    s.cardsRange = 8;
    struct Case {
        int type = 0;
        int stage = 0;
        int conquest = 0;
    };
    // Types 3 and 6 have one column for both modes and so repeat their number. Types 5 and 7 quote
    // no value and must give 0.
    for (const Case& c :
         {Case{1, 1, 2}, Case{2, 3, 4}, Case{3, 5, 5}, Case{4, 6, 7}, Case{5, 0, 0}, Case{6, 8, 8}, Case{7, 0, 0}}) {
        s.type = c.type;
        EXPECT_EQ(GetFacilityKeyValue(s, false), c.stage) << "type " << c.type;
        EXPECT_EQ(GetFacilityKeyValue(s, true), c.conquest) << "type " << c.type;
    }
}

// --- The city screen.

TEST_F(CityScreensTest, TheCityOffersOnlyWhatItsSlotsFlagsAndLevelCapAllow)
{
    CUnitBuilding& building = Building();
    // Chosen before the table is built, because the cases below take it by value as their type and
    // count on it being unbuilt.
    const int free = FreeFacilityType();
    ASSERT_GT(free, 0);
    struct Case {
        const char* name = nullptr;
        std::function<void()> arrange;
        int type = 0;
        FacilityState state{};
    };
    // The cases run in this order on the same city and nothing is undone between them: the slots
    // filled by the second stay full for the third and fourth. Moving a case changes what it
    // tests.
    const Case cases[] = {
        {"free slot", [] {}, free, FacilityState::Buildable},
        {"slots full",
         [&] {
             // Fills the slots with other types until the count reaches the maximum. The free type
             // is passed over, so it stays unbuilt and only the lack of a slot can hide its
             // button.
             for (int type = 1; building.GetFacilityCount() < building.GetMaxFacilityCount(); ++type)
                 if (type != free && building.GetFacilityLevel(type) == 0)
                     building.SetFacilityLevel(type, 1);
         },
         free, FacilityState::Unbuilt},
        {"raised this turn", [&] { building.SetFacilityUpgraded(CUnitBuilding::FACILITY_CITY_CENTRE, true); },
         CUnitBuilding::FACILITY_CITY_CENTRE, FacilityState::Built},
        {"top level", [&] { building.SetFacilityLevel(free, Settings().GetFacilityMaxLevel(free)); }, free,
         FacilityState::TopLevel},
    };
    for (const Case& c : cases) {
        // Arranged before the screen opens, so each case is judged by what a newly opened screen
        // shows.
        c.arrange();
        CSceneCity* screen = OpenCity(city);
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(screen->GetShownState(c.type), c.state) << c.name;
        // The action button belongs to these two states alone; in every other state it has to be
        // hidden.
        const bool offered = c.state == FacilityState::Buildable || c.state == FacilityState::Upgradable;
        EXPECT_EQ(screen->FacilityGroup(c.type)->FindChild("btn_facility_action")->IsVisible(), offered) << c.name;
        m_kernel->CloseSceneInstance(screen);
        Frame();
    }
}

TEST_F(CityScreensTest, WithoutAPlayersCountryTheCityIsShownButOpensNothing)
{
    SetStock(9999);
    // Makes the world answer null for the player's country, while the city keeps its owner.
    player->SetAIControlled(true);
    ASSERT_EQ(world->countries.GetPlayerCountry(), nullptr);
    CSceneCity* screen = OpenCity(city);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsReadOnly());
    for (int type = 1; type <= CSceneCity::kFacilityTypes; ++type)
        EXPECT_FALSE(screen->FacilityGroup(type)->FindChild("btn_facility_action")->IsVisible()) << type;
    EXPECT_FALSE(Control(screen, "btn_tech")->IsEnabled());
    // Clicks that arrive anyway open nothing and give no order.
    const int type = FreeFacilityType();
    CElement* action = screen->FacilityGroup(type)->FindChild("btn_facility_action");
    // The hidden button is given a valid setting by hand, so if nothing opens it is not merely
    // because the click had no target.
    action->SetUserData(const_cast<FacilitySetting*>(Settings().GetFacilitySetting(type, 1)));
    for (CElement* control : {action, Control(screen, "btn_tech"), Control(screen, "btn_select_tactics")})
        control->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    // The city screen still being on top shows that none of the three clicks opened a scene over
    // it.
    EXPECT_EQ(m_kernel->GetTopScene(), screen);
    EXPECT_TRUE(log.sent.empty());
}

TEST_F(CityScreensTest, AnEnemyCityIsReadOnlyForThePlayer)
{
    CUnitCountry* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // The player's country exists here, so the city being read-only must come from its owner and
    // not from the lack of a player.
    CSceneCity* screen = OpenCity(CityOf(enemy));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsReadOnly());
    for (int type = 1; type <= CSceneCity::kFacilityTypes; ++type)
        EXPECT_FALSE(screen->FacilityGroup(type)->FindChild("btn_facility_action")->IsVisible()) << type;
}

TEST_F(CityScreensTest, ATipNamesTheBuiltFacilitysValueAndFades)
{
    CUnitBuilding& building = Building();
    // Level 2 is set before opening, so the tip has to quote the row of the level that stands
    // there and not simply the first one.
    building.SetFacilityLevel(1, 2);
    CSceneCity* screen = OpenCity(city);
    ASSERT_NE(screen, nullptr);
    CElement* trigger = screen->FacilityGroup(1)->FindChild("btn_tip_trigger");
    trigger->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    CElement* tip = Control(screen, "group_tip");
    ASSERT_TRUE(tip->IsVisible());
    const std::string value = std::to_string(Settings().GetFacilitySetting(1, 2)->produceStageMaterial);
    // The number sits inside a sentence, so it is searched for rather than compared with the whole
    // text.
    EXPECT_NE(Text(screen, "lbl_facility_desc").find(value), std::string::npos) << Text(screen, "lbl_facility_desc");
    // Lets two seconds pass in steps of a thirtieth, so the fading advances frame by frame as in
    // play.
    Run(2.0f, 1.0f / 30);
    EXPECT_FALSE(tip->IsVisible());
}

// The tip of a facility the city has not built: the invitation while it may build it, else why
// not, instead of an invitation with no way to follow it.
TEST_F(CityScreensTest, TheTipOfAnUnbuiltFacilityTellsWhyItCannotBeBuilt)
{
    CUnitBuilding& building = Building();
    const int free = FreeFacilityType();
    ASSERT_GT(free, 0);
    // Opens a new screen for every question, so the tip reflects the city as it is at that moment.
    // The text is copied out before the screen closes.
    const auto tipOf = [&](int type) {
        CSceneCity* screen = OpenCity(city);
        screen->FacilityGroup(type)->FindChild("btn_tip_trigger")->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        const std::string text = Text(screen, "lbl_facility_desc");
        m_kernel->CloseSceneInstance(screen);
        Frame();
        return text;
    };
    // With a slot free the key is made from the type: type 3 gives "facility_3_build_tip".
    EXPECT_EQ(tipOf(free), Says(("facility_" + std::to_string(free) + "_build_tip").c_str()));
    // The same type is asked about again and is still unbuilt; only the free slot is gone, so the
    // change of text must come from that.
    for (int type = 1; building.GetFacilityCount() < building.GetMaxFacilityCount(); ++type)
        if (type != free && building.GetFacilityLevel(type) == 0)
            building.SetFacilityLevel(type, 1);
    EXPECT_EQ(tipOf(free), Says("facility_tip_no_slot"));
}

// --- The technology screen.

TEST_F(CityScreensTest, ResearchSendsCommandThirteenAndTheRowTurnsToItsCountdown)
{
    SetStock(9999);
    // A reference to the live tree, so the checks after the click see the research that the
    // command started.
    const CCountryTech& tech = player->GetCountryTech();
    ASSERT_EQ(tech.GetRoundsLeft(), 0);
    // Tiers are completed in order, so with none done the next is tier 1. Option 0 is the left one
    // of a tier and option 1 the right one.
    const int tier = tech.GetTiersCompleted() + 1;
    const CountryTechSetting* left = GetTechOption(tech, 0, tier);
    ASSERT_NE(left, nullptr);
    ASSERT_GE(player->GetMainCityLevel(), left->mainCityLv) << "the capital allows the next tier";
    auto* screen = OpenTech(player);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSelected(), left) << "the next tier's left option comes first";
    EXPECT_TRUE(Control(screen, "btn_research")->IsEnabled());

    Click("btn_research");
    Frame();
    ASSERT_EQ(log.sent.size(), 1u);
    // Research concerns no area, so both area places hold -1. The outer parentheses keep the macro
    // from splitting the braced list at its commas.
    EXPECT_EQ(log.sent[0], (BattleCommand{BattleCommand::RESEARCH, -1, -1, left->id, 0, 0}));
    EXPECT_EQ(tech.GetResearchId(), left->id);
    CElement* item = screen->OptionItem(tier, 0);
    EXPECT_TRUE(item->FindChild("group_dev_cd")->IsVisible());
    // The countdown belongs to the chosen option alone; its neighbour in the same tier must not
    // show one.
    EXPECT_FALSE(screen->OptionItem(tier, 1)->FindChild("group_dev_cd")->IsVisible());
    EXPECT_FALSE(Visible(screen, "btn_research")) << "nothing more to start while it runs";
    EXPECT_TRUE(IsOpen("SceneCountryTechnology"));
}

class RefusedResearchTest : public CityScreensTest, public testing::WithParamInterface<RefusedOrder> {};

TEST_P(RefusedResearchTest, ARefusedResearchSendsNothingAndTellsWhy)
{
    const std::string why = GetParam().why;
    SetStock(why == "refused_resources" ? 0 : 9999);
    CUnitCountry* country = player;
    if (why == "refused_not_yours")
        country = Enemy();
    if (why == "refused_no_player")
        player->SetAIControlled(true);
    ASSERT_NE(country, nullptr);
    // Remembered rather than assumed to be empty, as another country may have a research of its
    // own under way.
    const int researching = country->GetCountryTech().GetResearchId();
    auto* screen = OpenTech(country);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetSelected(), nullptr);
    EXPECT_FALSE(Control(screen, "btn_research")->IsEnabled());
    Control(screen, "btn_research")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(country->GetCountryTech().GetResearchId(), researching);
    // The reason is shown on the cost panel. When the selected option shows no such panel, the
    // test checks only that nothing was sent or started.
    if (Visible(screen, "group_tech_cost")) {
        EXPECT_EQ(Refusal(screen), Says(why.c_str()));
    }
}

INSTANTIATE_TEST_SUITE_P(Research, RefusedResearchTest,
                         testing::Values(RefusedOrder{"poor", "refused_resources"},
                                         RefusedOrder{"enemy_tree", "refused_not_yours"},
                                         RefusedOrder{"no_player", "refused_no_player"}),
                         RefusedOrderName);

TEST_F(CityScreensTest, TierStatesFollowTheTreeAndTheCapital)
{
    SetStock(9999);
    CCountryTech& tech = player->GetCountryTech();
    const int capital = player->GetMainCityLevel();
    const int next = tech.GetTiersCompleted() + 1;
    using S = TechState;
    EXPECT_EQ(GetTechTierStates(tech, capital, next), (std::array<S, 2>{S::Open, S::Open}));
    // The capital's level is an argument, so a capital that is too small can be tried without
    // touching the city.
    EXPECT_EQ(GetTechTierStates(tech, 0, next), (std::array<S, 2>{S::Locked, S::Locked})) << "capital too small";
    // The capital is the same as in the first check; this tier is locked because the one before it
    // is not finished.
    EXPECT_EQ(GetTechTierStates(tech, capital, next + 1), (std::array<S, 2>{S::Locked, S::Locked}));

    const CountryTechSetting* right = GetTechOption(tech, 1, next);
    // Starts the research on the tree itself, without a command, so the states are tested apart
    // from the screen.
    ASSERT_TRUE(tech.StartResearch(right->id));
    EXPECT_EQ(GetTechTierStates(tech, capital, next), (std::array<S, 2>{S::Locked, S::Researching}));
    // The same left option counts as Locked in the tier's row but as Done for the panel, so the
    // two functions are not interchangeable.
    EXPECT_EQ(GetTechPanelState(tech, capital, *GetTechOption(tech, 0, next)), S::Done)
        << "the other option of the tier under research has nothing to buy";
    // The number of rounds comes from the tree, so the loop runs until none is left instead of
    // counting on a fixed length.
    while (tech.GetRoundsLeft() > 0)
        tech.UpdateResearch(1);
    EXPECT_EQ(GetTechTierStates(tech, capital, next), (std::array<S, 2>{S::Locked, S::Done}));

    // The screen selects the running research's option, the right one.
    const CountryTechSetting* following = GetTechOption(tech, 1, next + 1);
    // The order matters: the option may be null past the last tier, and its level is read only
    // after that check. If the capital does not allow the tier, this part is passed over without
    // failing.
    if (following && player->GetMainCityLevel() >= following->mainCityLv && tech.StartResearch(following->id)) {
        auto* screen = OpenTech(player);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetSelected(), following);
    }
}

TEST_F(CityScreensTest, ACapitalTooSmallLocksTheTierAndSaysWhichLevelItNeeds)
{
    CCountryTech& tech = player->GetCountryTech();
    // Every tier the capital allows is done; the next one asks for more.
    while (tech.GetTiersCompleted() < CCountryTech::TIERS) {
        const CountryTechSetting* left = GetTechOption(tech, 0, tech.GetTiersCompleted() + 1);
        // Refilled on every pass, so the loop ends at the capital's limit and not for want of
        // resources.
        SetStock(9999);
        if (!left || player->GetMainCityLevel() < left->mainCityLv || !tech.StartResearch(left->id))
            break;
        while (tech.GetRoundsLeft() > 0)
            tech.UpdateResearch(1);
    }
    const int tier = tech.GetTiersCompleted() + 1;
    // With every tier done, the next number would be one past the last and there would be no
    // locked tier to look at.
    ASSERT_LE(tier, CCountryTech::TIERS) << "the stage's capital allows every tier";
    auto* screen = OpenTech(player);
    ASSERT_NE(screen, nullptr);
    const CountryTechSetting* left = GetTechOption(tech, 0, tier);
    EXPECT_EQ(screen->GetSelected(), left);
    EXPECT_TRUE(Visible(screen, "group_lock"));
    EXPECT_FALSE(Visible(screen, "group_tech_cost"));
    EXPECT_FALSE(Control(screen, "btn_research")->IsEnabled());
    EXPECT_NE(Text(screen, "lbl_lock").find(std::to_string(left->mainCityLv)), std::string::npos);
    // The rows are named by tier, so tier 3 is found as "group_level_3".
    CElement* row = Control(screen, "group_level_" + std::to_string(tier));
    EXPECT_TRUE(row->FindChild("img_level")->FindChild("img_lock")->IsVisible());
}

TEST_F(CityScreensTest, ViewingTheTechnologyStopsTheCitysReminder)
{
    SetStock(9999);
    ASSERT_EQ(player->GetCountryTech().GetRoundsLeft(), 0);
    CSceneCity* screen = OpenCity(city);
    ASSERT_NE(screen, nullptr);
    CElement* remind = Control(screen, "img_tech_remind");
    ASSERT_TRUE(remind->IsVisible()) << "a tier is open and nothing is researched";
    Click("btn_tech");
    Frame();
    ASSERT_TRUE(IsOpen("SceneCountryTechnology"));
    // No research was started, so viewing the screen is enough to hide the reminder. The pointer
    // is still good because the city screen stays open underneath.
    EXPECT_FALSE(remind->IsVisible());
}

TEST_F(CityScreensTest, ARunningResearchKeepsTheReminderHidden)
{
    SetStock(9999);
    CCountryTech& tech = player->GetCountryTech();
    // Started before the city screen opens, so the reminder must be hidden from the first showing
    // and not only after a visit to the technology screen.
    ASSERT_TRUE(tech.StartResearch(GetTechOption(tech, 0, tech.GetTiersCompleted() + 1)->id));
    CSceneCity* screen = OpenCity(city);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Control(screen, "img_tech_remind")->IsVisible());
}

TEST_F(CityScreensTest, SettingsRowsThatAreMissingAreLoggedAndCountAsNothing)
{
    // No city of such a level: no garrison to measure.
    EXPECT_EQ(GetCityStrengthValue(Settings(), 99), 0);
    EXPECT_EQ(GetCityFeatValue(Settings(), 99), 0);
    EXPECT_TRUE(m_logCapture.Reported("no garrison army for a city of level 99"));
    // A city whose next hall level the settings lack shows its hall at the top level.
    const int top = Settings().GetFacilityMaxLevel(CUnitBuilding::FACILITY_CITY_CENTRE);
    Building().SetFacilityLevel(CUnitBuilding::FACILITY_CITY_CENTRE, top);
    CSceneCity* screen = OpenCity(city);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetShownState(CUnitBuilding::FACILITY_CITY_CENTRE), FacilityState::TopLevel);
    // There is no next level to offer, so the button must carry no setting that a click could
    // open.
    EXPECT_EQ(
        screen->FacilityGroup(CUnitBuilding::FACILITY_CITY_CENTRE)->FindChild("btn_facility_action")->GetUserData(),
        nullptr);
}

TEST_F(CityScreensTest, ACardInProductionAndAPlacedPrincessLeaveNothingToChoose)
{
    CUnitBuilding& building = Building();
    building.SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
    building.SetFacilityLevel(5, 1);
    const CardSetting* card = Settings().GetCardSettingByType(1);
    ASSERT_NE(card, nullptr);
    // Three rounds remain, which is the number the label on the screen has to show below.
    building.SetCardProduction(card->id, 3);
    ASSERT_FALSE(Settings().GetPrincessList().empty());
    building.SetPrincess(Settings().GetPrincessList().front()->id);
    // Makes sure the id was resolved to a princess; otherwise the checks on the palace would test
    // an empty one.
    ASSERT_NE(building.GetPrincess(), nullptr);
    CSceneCity* screen = OpenCity(city);
    ASSERT_NE(screen, nullptr);

    CElement* academy = screen->FacilityGroup(CUnitBuilding::FACILITY_CARD);
    EXPECT_FALSE(academy->FindChild("btn_select_tactics")->IsEnabled());
    EXPECT_TRUE(academy->FindChild("group_rounds")->IsVisible());
    EXPECT_EQ(Text(screen, "lbl_round"), "3");
    EXPECT_NE(academy->FindChild("img_facility")->GetColor(), 0xffffffffu) << "the busy college is dimmed";

    CElement* palace = screen->FacilityGroup(5);
    EXPECT_FALSE(palace->FindChild("btn_select_princess")->IsEnabled());
    EXPECT_FALSE(palace->FindChild("img_add")->IsVisible());
    EXPECT_TRUE(palace->FindChild("lbl_princess_desc")->IsVisible());
    // The placed princess's description is shown instead, so the palace offers neither a choice
    // nor a tip.
    EXPECT_FALSE(palace->FindChild("btn_tip_trigger")->IsVisible());
}

} // namespace
