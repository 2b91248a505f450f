/*
 * Plays the conquest screens from the choice of a conquest over its map to the start of a battle,
 * and checks the scenes, kernel values and save files that result. The screens hand on their state
 * in kernel values: BattleMode and BattleIdent name the battle, PlayerCountryID the country, and
 * NewGame whether to begin or continue, so tests set them before opening a screen and read them
 * after leaving it. A change of screen goes through the loading screen and needs FinishLoading,
 * while a pop-up needs a Frame. One fixture works on scenario progress whose stage store signs the
 * saves, the other on a full headquarters with items, shop and achievements.
 */
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "framework/battle/file/WarReportLog.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameBattle.h"
#include "framework/game/HeadlessBattleHost.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapView.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/battle/BattleExits.h"
#include "framework/scenes/conquest/ConquestChronicle.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "framework/scenes/conquest/SceneConquestAchievement.h"
#include "framework/scenes/conquest/SceneConquestPopups.h"
#include "framework/scenes/conquest/SceneConquestStories.h"
#include "framework/scenes/conquest/SceneCountryMedal.h"
#include "framework/scenes/conquest/SceneExpedition.h"
#include "framework/scenes/conquest/SceneSelectConquest.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"
#include "tests/framework/scenes/headquarters/HeadquartersFixture.h"
#include "tests/framework/scenes/strategic/ScenarioProgress.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The smallest sample conquest, and its start year.
constexpr int kNorthmarch = 3;
constexpr int kNorthmarchYear = 1803;

// The conquest screens over the game's data, with the camera, the battle pictures, the war report
// and the player's progress (whose stage store signs the saves) as the game has them.
class ConquestScreensTest : public BattlePopupTest {
protected:
    // The members are complete before this body runs, so the progress can be loaded here once the
    // other entities have joined the kernel.
    ConquestScreensTest()
    {
        m_kernel->AddEntity("Camera", std::make_unique<CEntityCamera>());
        m_kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
        m_kernel->AddEntity("WarReport", std::make_unique<CEntityWarReport>());
        m_progress.Load({1}, {});
    }
    // A destructor's body runs before the members and the base class go, so the entities are
    // released while the progress and the kernel still stand.
    ~ConquestScreensTest() override { m_kernel->ReleaseAllEntities(); }

    CDataSystem& Data() const { return *CDataSystem::FromKernel(*m_kernel); }
    // Dereferenced unchecked, as the constructor has added the report; it must not be used after
    // the entities are released.
    CEntityWarReport& Reports() const { return *dynamic_cast<CEntityWarReport*>(m_kernel->GetEntity("WarReport")); }
    // Mode 2 is the conquest, so conquest 3 gives the file conquest3.sav in the writable folder.
    std::string SavePath(int conquestId) const
    {
        return rkFileUtils::GetInstance()->GetWritablePath(CDataSystem::GetSaveFileName(2, conquestId));
    }
    // Read as binary, so that two saves can be compared byte for byte. A missing file gives an
    // empty string.
    std::string ReadSave(int conquestId) const
    {
        std::ifstream in(SavePath(conquestId), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteSave(int conquestId, const std::string& bytes) const
    {
        // Opening the stream empties the old file, and the temporary closes it at the end of the
        // statement, so a screen opened next reads the complete new bytes.
        std::ofstream(SavePath(conquestId), std::ios::binary) << bytes;
    }

    // The conquest begun as the player's country and saved as the battle screen leaves it.
    void SaveRunningConquest(int conquestId, int countryId)
    {
        // This battle belongs to the helper alone and never becomes the kernel's. What stays
        // behind is the save, the code the stage store keeps for it and the kernel's
        // PlayerCountryID.
        CKernelGameContext context(*m_kernel, Data());
        std::unique_ptr<CEntityBattle> battle = NewGameBattle(context);
        BattleServices services;
        // The save is signed with a code from the stage store. It must be the same store that the
        // screens ask later, or they would not take the save for a current one.
        services.stage = dynamic_cast<CEntityStage*>(m_kernel->GetEntity("Stage"));
        ASSERT_NE(services.stage, nullptr);
        battle->SetServices(services);
        // Set before the battle is built, since the battle takes the player's country from here.
        m_kernel->SetInt("PlayerCountryID", countryId);
        battle->NewBattle(2, conquestId);
        ASSERT_TRUE(battle->InitBattle());
        CHeadlessBattleHost host(*battle);
        // The battle is started without a screen and saved right away, so the save stands in round
        // 1.
        host.Start();
        ASSERT_TRUE(battle->SaveGame(CDataSystem::GetSaveFileName(2, conquestId)));
    }

    // More conquests after the sample's, with ids that leave gaps and do not ascend.
    void AddConquests(const char* rows)
    {
        // The rows join the settings already loaded and keep their given order: after the sample's
        // three conquests the first new one has index 3 and the second index 4.
        rapidjson::Document document;
        document.Parse(rows);
        CSettingsReport report;
        Data().LoadConquerSettings(document, report);
    }

    // The version reward may open on top of the choice, so it is closed here; otherwise it would
    // be the top scene in the tests that ask for it.
    CSceneSelectConquest* OpenSelection()
    {
        m_kernel->ShowLoading("SceneSelectConquest", CVarSet(), false);
        FinishLoading();
        CloseVersionRewardClaim();
        return dynamic_cast<CSceneSelectConquest*>(m_kernel->FindScene("SceneSelectConquest"));
    }
    // The map reads from BattleIdent which conquest to show, so the value must be set before
    // loading begins.
    CSceneConquest* OpenConquestMap(int conquestId)
    {
        m_kernel->SetInt("BattleIdent", conquestId);
        m_kernel->ShowLoading("SceneConquest", CVarSet(), true);
        FinishLoading();
        return dynamic_cast<CSceneConquest*>(m_kernel->FindScene("SceneConquest"));
    }
    // Null if the screen has no such list, which lets the caller's assert report it.
    CRepeaterItem* Row(const CSceneBase* screen, int index) const
    {
        auto* rows = dynamic_cast<CRepeater*>(Control(screen, "rpt_conquest"));
        return rows ? rows->GetItem(index) : nullptr;
    }
    // The city of a country of the map, and whether the conquest lets the player take it.
    const CUnitArea* CityOf(const CSceneConquest& map, bool playable) const
    {
        // Walks the areas by id and takes the first match, so the same map gives the same city
        // each time. Null means that the map has no such city.
        const CEntityMap& world = map.GetBattle()->GetWorld().map;
        for (int id = 0; id < world.GetNumAreas(); ++id) {
            const CUnitArea* area = world.GetArea(id);
            // The owner is checked for null here, so callers may use it without a further check.
            // PlayableCountryOf gives null for a country the conquest does not offer, and that is
            // compared with the wish.
            if (area && area->IsInPlay() && area->GetBuildingType() == CUnitBuilding::TYPE_CITY && area->GetOwner() &&
                (map.PlayableCountryOf(id) != nullptr) == playable)
                return area;
        }
        return nullptr;
    }
    // A tap through the kernel on the area's centre, brought into view first.
    void TapArea(CSceneConquest& map, const CUnitArea& area)
    {
        CEntityCamera& camera = map.GetMapView()->GetCamera();
        // The camera must stand before the projection, because the place of the area on the screen
        // depends on it.
        camera.SetPositionAndZoom(float(area.GetCenterX()), float(area.GetCenterY()), 1);
        float x = float(area.GetCenterX());
        float y = float(area.GetCenterY());
        // Turns the map's coordinates into the screen's in place; the touches need the latter.
        camera.ProjectToScreen(x, y);
        // Beginning and ending at the same point makes this a tap. The next frame opens whatever
        // it leads to.
        m_kernel->OnTouchBegan(1, x, y);
        m_kernel->OnTouchEnded(1, x, y);
        Frame();
    }

    // Works on the base class's kernel, which therefore has to be there first and to outlive it;
    // the order of base and members takes care of both.
    CScenarioProgress m_progress{*m_kernel};
};

// Selection ---------------------------------------------------------------------------------

TEST_F(ConquestScreensTest, TheListHoldsEveryConquestAndATapSelectsItsConquestByIdNotByPlace)
{
    // With ids 9 and 5 after 1 to 3, id and place differ, so a screen that mixes them up is
    // caught. The last one is closed.
    AddConquests(R"([{"Id": 9, "Name": "conquest_continent", "Time": 1820, "Open": 1},
                     {"Id": 5, "Name": "conquest_southlands", "Time": 1820, "Open": 0}])");
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetSelectedConquestId(), 1) << "the first open conquest";
    EXPECT_EQ(selection->GetSelectedIndex(), 0);
    // Opening the choice already sets the mode to conquest; the later screens build on that.
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), 2);

    struct RowCase {
        int index = 0;
        int id = 0;
        bool open = false;
    };
    // Index 3 holds id 9 and index 4 holds id 5. The closed conquest comes last, so that an open
    // one is selected when its row is tapped.
    for (const RowCase& c : {RowCase{0, 1, true}, RowCase{2, 3, true}, RowCase{3, 9, true}, RowCase{4, 5, false}}) {
        SCOPED_TRACE(c.id);
        CRepeaterItem* row = Row(selection, c.index);
        ASSERT_NE(row, nullptr);
        CElement* name = row->FindChild("btn_conquest");
        // The name button carries the conquest's id as its tag, and this is what a tap selects by.
        EXPECT_EQ(name->GetTag(), c.id);
        EXPECT_EQ(name->IsEnabled(), c.open);
        EXPECT_EQ(row->FindChild("btn_enter")->IsEnabled(), c.open);
        EXPECT_EQ(row->FindChild("lbl_comingsoon")->IsVisible(), !c.open);
        // Notified directly, which reaches even a disabled button. The closed row must therefore
        // refuse by itself.
        name->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        // A closed conquest's row does nothing: the last open one stays selected.
        EXPECT_EQ(selection->GetSelectedConquestId(), c.open ? c.id : 9);
        // For the closed row the place stays at 3, which is where conquest 9 stands.
        EXPECT_EQ(selection->GetSelectedIndex(), c.open ? c.index : 3);
    }
    // An unknown id is refused, and the earlier selection stays as it was.
    EXPECT_FALSE(selection->SelectConquest(4)) << "no conquest 4";
    EXPECT_EQ(selection->GetSelectedConquestId(), 9);
}

TEST_F(ConquestScreensTest, TheSelectedRowsNameStepsAsideForItsEnterButtonAndTheOthersHideTheirs)
{
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    // Conquest 2 stands at index 1, so one row lies above and one below the selected one.
    ASSERT_TRUE(selection->SelectConquest(2));
    // The buttons slide to their places; half a second is enough for them to arrive.
    Run(0.5f, 1.0f / 30);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        CRepeaterItem* row = Row(selection, index);
        CElement* name = row->FindChild("btn_conquest");
        CElement* enter = row->FindChild("btn_enter");
        if (index == 1) {
            EXPECT_FLOAT_EQ(name->GetX(), -70);
            // The enter button's left edge plus its width meets the right edge of the row.
            EXPECT_FLOAT_EQ(enter->GetX() + enter->GetArrangedSize().w, row->GetArrangedSize().w);
            EXPECT_GE(enter->GetX(), name->GetX() + name->GetArrangedSize().w) << "the enter button is not covered";
        } else {
            // The rows not selected keep their name at the left edge, and their enter button stays
            // at its resting place.
            EXPECT_FLOAT_EQ(name->GetX(), 0);
            EXPECT_FLOAT_EQ(enter->GetX(), 30);
        }
    }
}

TEST_F(ConquestScreensTest, EnterOpensTheConquestsMapAndBackReturnsToTheChoice)
{
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    // Index 2 is the Northmarch. Its row was not selected before, so entering has to pick the
    // conquest as well.
    Row(selection, 2)->FindChild("btn_enter")->Notify(GUI_NOTIFY_CLICK, 0);
    FinishLoading();
    auto* map = dynamic_cast<CSceneConquest*>(m_kernel->FindScene("SceneConquest"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetConquestId(), kNorthmarch);
    ASSERT_NE(map->GetBattle(), nullptr) << "the conquest's map is loaded";
    EXPECT_GT(map->GetBattle()->GetWorld().map.GetNumAreas(), 0);
    EXPECT_FALSE(Visible(map, "btn_load")) << "no save to continue";

    map->OnBack(m_kernel.get());
    FinishLoading();
    // One scene in the list shows that the map has been left and not merely covered.
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneSelectConquest"}));
}

// The conquest's map ------------------------------------------------------------------------

TEST_F(ConquestScreensTest, TappingACountrysCityOffersItAndOkStartsTheConquestAsThatCountry)
{
    CSceneConquest* map = OpenConquestMap(kNorthmarch);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetMapView(), nullptr);
    const CUnitArea* city = CityOf(*map, true);
    ASSERT_NE(city, nullptr);
    // Kept from the city's owner, to be compared with the country the battle is started with.
    const int countryId = city->GetOwner()->GetCountryId();

    TapArea(*map, *city);
    // The pop-up must be the top scene, so that the OK below is pressed on it.
    auto* popup = dynamic_cast<CSceneConquestCountry*>(m_kernel->GetTopScene());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetName(), "SceneConquestCountry");
    const CountrySetting* country = city->GetOwner()->GetCountrySetting();
    EXPECT_EQ(Text(popup, "lbl_country_name"), m_kernel->GetText(country->name.c_str()));

    Click("btn_ok");
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    // A 1 begins a new battle, while a 2 continues a saved one.
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), 2);
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), kNorthmarch);
    EXPECT_EQ(m_kernel->QueryInt("PlayerCountryID"), countryId);
}

TEST_F(ConquestScreensTest, ACountryTheConquestDoesNotOfferAndALongDragOpenNothing)
{
    CSceneConquest* map = OpenConquestMap(kNorthmarch);
    ASSERT_NE(map, nullptr);
    // The sample map may have no such city, in which case this part is left out and the drag is
    // still checked.
    if (const CUnitArea* neutral = CityOf(*map, false)) {
        TapArea(*map, *neutral);
        EXPECT_EQ(m_kernel->GetTopScene(), map) << "a country without a camp in the conquest";
    }
    const CUnitArea* city = CityOf(*map, true);
    ASSERT_NE(city, nullptr);
    CEntityCamera& camera = map->GetMapView()->GetCamera();
    camera.SetPositionAndZoom(float(city->GetCenterX()), float(city->GetCenterY()), 1);
    float x = float(city->GetCenterX());
    float y = float(city->GetCenterY());
    camera.ProjectToScreen(x, y);
    // The finger starts 40 to the left and is lifted exactly on a city that can be chosen. Only
    // the distance moved can tell this from a tap.
    m_kernel->OnTouchBegan(1, x - 40, y);
    m_kernel->OnTouchMoved(1, x, y);
    m_kernel->OnTouchEnded(1, x, y);
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene(), map) << "a drag is no tap";
}

// Saves -------------------------------------------------------------------------------------

TEST_F(ConquestScreensTest, ARunningConquestIsContinuedFromTheChoiceAndFromItsMap)
{
    SaveRunningConquest(kNorthmarch, 2);
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    // The choice opens on conquest 1, so the button must not show merely because another conquest
    // has a save.
    EXPECT_FALSE(Visible(selection, "btn_load")) << "conquest 1 has no save";
    ASSERT_TRUE(selection->SelectConquest(kNorthmarch));
    EXPECT_EQ(selection->GetSaveState(), ConquestSaveState::Continuable);
    EXPECT_TRUE(Visible(selection, "btn_load"));
    // The save was written right after the start, hence round 1.
    EXPECT_EQ(Text(selection, "load_lbl_round"), m_kernel->FormatText("conquest_load_round", 1));

    CSceneConquest* map = OpenConquestMap(kNorthmarch);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Visible(map, "btn_load")) << "the map's load button continues the same save";
    Click("btn_load");
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    // A 2 tells the battle screen to continue, and LoadFileName names the save it is to read.
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 2);
    EXPECT_EQ(std::string(m_kernel->QueryString("LoadFileName")), "conquest3.sav");
}

TEST_F(ConquestScreensTest, ASaveOfAnOlderSaveCodeIsNeitherOfferedNorCalledDamaged)
{
    SaveRunningConquest(kNorthmarch, 2);
    // A newer battle of the conquest began elsewhere (another device, a restart): the stage store
    // signs with a new code, and the old save is no battle to continue.
    dynamic_cast<CEntityStage*>(m_kernel->GetEntity("Stage"))->NewSaveCode(2, kNorthmarch);
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->SelectConquest(kNorthmarch));
    Frame();
    // The outdated save counts as closed and not as damaged. That distinction matters, because a
    // damaged one would bring up a message.
    EXPECT_EQ(selection->GetSaveState(), ConquestSaveState::Closed);
    EXPECT_FALSE(Visible(selection, "btn_load"));
    EXPECT_EQ(m_kernel->GetTopScene(), selection) << "nothing to tell";
}

TEST_F(ConquestScreensTest, StartingAnewOverARunningConquestAsksFirstAndCancellingKeepsTheSave)
{
    SaveRunningConquest(kNorthmarch, 2);
    // The whole file is kept, so that cancelling can be shown to leave each byte alone.
    const std::string saved = ReadSave(kNorthmarch);
    CSceneConquest* map = OpenConquestMap(kNorthmarch);
    ASSERT_NE(map, nullptr);
    const CUnitArea* city = CityOf(*map, true);
    ASSERT_NE(city, nullptr);
    const int countryId = city->GetOwner()->GetCountryId();
    // Called directly instead of through a tap and the country's pop-up, since the question about
    // the old save comes after both.
    map->ChooseCountry(countryId);
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    Click("btn_cancel");
    Frame();
    // Cancelling closes only the question; the map stays, and a country can be chosen again.
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneConquest"}));
    EXPECT_EQ(ReadSave(kNorthmarch), saved);

    // The same choice once more, this time confirmed: the question must come again after a cancel.
    map->ChooseCountry(countryId);
    Frame();
    Click("btn_confirm");
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);
    EXPECT_EQ(m_kernel->QueryInt("PlayerCountryID"), countryId);
}

// The damage is a plain function pointer, which lambdas without captures convert to. It gets the
// bytes of a good save and returns those to be written in its place.
struct DamageCase {
    const char* name = nullptr;
    // Turns a good save into a damaged one.
    std::string (*damage)(const std::string& good) = nullptr;
};

// Prints the name of the case, since a function pointer says nothing in a failure message.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedConquestSaveTest : public ConquestScreensTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedConquestSaveTest, IsNotOfferedIsToldAndIsOnlyReplacedOnceThePlayerChooses)
{
    SaveRunningConquest(kNorthmarch, 2);
    // Each case starts from a real, signed save, so it is damaged in exactly one respect.
    const std::string damaged = GetParam().damage(ReadSave(kNorthmarch));
    WriteSave(kNorthmarch, damaged);

    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->SelectConquest(kNorthmarch));
    Frame();
    EXPECT_EQ(selection->GetSaveState(), ConquestSaveState::Damaged);
    EXPECT_FALSE(Visible(selection, "btn_load"));
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    EXPECT_EQ(Key(m_kernel->GetTopScene(), "lbl_info"), m_kernel->GetText("conquest_save_damaged"));
    Click("btn_confirm");
    Frame();
    // Going to another conquest and back reads the same save again, yet the message must not
    // return.
    ASSERT_TRUE(selection->SelectConquest(1));
    ASSERT_TRUE(selection->SelectConquest(kNorthmarch));
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene(), selection) << "told once";

    CSceneConquest* map = OpenConquestMap(kNorthmarch);
    ASSERT_NE(map, nullptr);
    // The map judges the save for itself and has to come to the same result as the choice.
    EXPECT_FALSE(Visible(map, "btn_load"));
    const CUnitArea* city = CityOf(*map, true);
    ASSERT_NE(city, nullptr);
    map->ChooseCountry(city->GetOwner()->GetCountryId());
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox") << "the damaged save is not replaced unasked";
    // Still the damaged bytes: up to the player's answer nothing may have been written.
    EXPECT_EQ(ReadSave(kNorthmarch), damaged);
    Click("btn_confirm");
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1) << "a new battle, whose save replaces the damaged one";
}

// One save breaks off after 40 bytes, one keeps its length but starts with four foreign bytes, and
// one loses its second half. They fail at different points of reading, but all must end as
// damaged. The names become parts of test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedConquestSaveTest,
    testing::Values(DamageCase{"ShorterThanItsHeader", [](const std::string& good) { return good.substr(0, 40); }},
                    DamageCase{"ForeignMagic",
                               [](const std::string& good) { return "JUNK" + good.substr(4); }},
                    DamageCase{"BodyCutShort",
                               [](const std::string& good) { return good.substr(0, good.size() / 2); }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(ConquestScreensTest, LeavingAConquestBattleLeadsBackToItsMap)
{
    // The battle is gone by the time the map loads, so BattleIdent is what tells which conquest to
    // return to.
    m_kernel->SetInt("BattleIdent", kNorthmarch);
    // The 2 is the conquest mode, for which leaving the battle leads to the conquest's map.
    GoThrough(m_kernel.get(), PauseLeaveExit(2, nullptr));
    FinishLoading();
    auto* map = dynamic_cast<CSceneConquest*>(m_kernel->FindScene("SceneConquest"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetConquestId(), kNorthmarch);
}

// Event pop-up ------------------------------------------------------------------------------

// The Northmarch's first country and the round of its first event, from the conquest settings.
struct FirstEvent {
    // Points into the running battle and is lost when that battle is released; the event points
    // into the loaded settings instead.
    CUnitCountry* country = nullptr;
    const ConquerEventSetting* event = nullptr;
};

class ConquestEventTest : public ConquestScreensTest {
protected:
    // Makes a new battle, moves the round to the country's first event and decides who plays the
    // country. After this the country has an event due, which the pop-up looks up by itself.
    FirstEvent RoundOfFirstEvent(bool playerControlled)
    {
        CEntityBattle& battle = Battle(2, kNorthmarch);
        CUnitCountry* country = battle.GetWorld().countries.GetCountry(0);
        const ConquerCountrySetting* setting = Data().GetConquerCountrySetting(kNorthmarch, country->GetSettingId());
        // An ASSERT may only stand in a function that returns nothing, so this helper has to make
        // do with an EXPECT.
        EXPECT_TRUE(setting && !setting->events.empty());
        // The events are kept by round, so one entry gives both the round to set and the event to
        // expect.
        const auto& [round, eventId] = *setting->events.begin();
        m_kernel->SetInt("GameRound", round);
        country->SetAIControlled(!playerControlled);
        return {country, Data().GetConquerEventSettingById(eventId)};
    }
    CSceneConquestEvent* OpenEvent(CUnitCountry* country)
    {
        CVarSet args;
        args.AddPointer(country);
        return OpenWith<CSceneConquestEvent>("SceneConquestEvent", args);
    }
};

TEST_F(ConquestEventTest, ShowsTheCountrysEventOfTheRoundAndGoesOnToTheRoundsStartForThePlayer)
{
    const FirstEvent first = RoundOfFirstEvent(true);
    ASSERT_NE(first.event, nullptr);
    // Makes sure that the country itself finds the event before the pop-up is judged by it.
    ASSERT_EQ(first.country->GetConquestEvent(), first.event);
    CSceneConquestEvent* popup = OpenEvent(first.country);
    ASSERT_NE(popup, nullptr);
    const std::string id = std::to_string(first.event->id);
    // Title and description hang on the event's id, while the effect below hangs on its type and
    // has the event's number filled in.
    EXPECT_EQ(Key(popup, "lbl_window_title"), m_kernel->GetText(("conquest_event_" + id).c_str()));
    EXPECT_EQ(Key(popup, "lbl_event_desc"), m_kernel->GetText(("conquest_event_desc_" + id).c_str()));
    const std::string effect = "conquest_event_effect_" + std::to_string(first.event->type);
    EXPECT_EQ(Text(popup, "lbl_event_effect"), m_kernel->FormatText(effect.c_str(), first.event->num));

    Click("btn_ok");
    Frame();
    EXPECT_FALSE(IsOpen("SceneConquestEvent"));
    // For the player's country the event comes before the start of the round, so closing it must
    // lead on to that.
    EXPECT_TRUE(IsOpen("SceneRoundTurn"));
}

TEST_F(ConquestEventTest, InAutomaticPlayItClosesItselfOnceAfterThreeSeconds)
{
    // The pop-up closes by itself in both cases, but only the player's country goes on to the
    // start of the round.
    struct Case {
        bool player = false;
        bool roundStartOpens = false;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.player);
        const FirstEvent first = RoundOfFirstEvent(c.player);
        m_kernel->SetInt("PlayMode", 1);
        ASSERT_NE(OpenEvent(first.country), nullptr);
        // The two runs lie on either side of three seconds: still open after 2.9, closed after
        // 3.2.
        Run(2.9f, 0.1f);
        EXPECT_TRUE(IsOpen("SceneConquestEvent"));
        Run(0.3f, 0.1f);
        EXPECT_FALSE(IsOpen("SceneConquestEvent"));
        EXPECT_EQ(IsOpen("SceneRoundTurn"), c.roundStartOpens);
        if (CSceneBase* round = m_kernel->FindScene("SceneRoundTurn"))
            m_kernel->CloseSceneInstance(round);
        Frame();
        // Each case builds its own battle, so the old one is taken out of the kernel after the
        // scenes that belong to it are closed.
        m_kernel->ReleaseEntity("Battle");
    }
}

TEST_F(ConquestEventTest, ACountryWithoutAnEventThisRoundOpensNothing)
{
    const FirstEvent first = RoundOfFirstEvent(true);
    // Far beyond any round with an event, while the country itself stays the same.
    m_kernel->SetInt("GameRound", 999);
    ASSERT_EQ(first.country->GetConquestEvent(), nullptr);
    OpenEvent(first.country);
    Frame();
    EXPECT_FALSE(IsOpen("SceneConquestEvent"));
    EXPECT_TRUE(IsOpen("SceneRoundTurn")) << "the player's round still starts";
}

// War course --------------------------------------------------------------------------------

// A finished conquest filed in the war report.
void FileReport(CEntityWarReport& reports, int conquestId, int country, const std::vector<WarReportAction>& actions,
                int score)
{
    // Cleared first, so that the actions of a report filed earlier do not end up in this one.
    reports.ResetLog();
    for (const WarReportAction& action : actions)
        reports.AddAction(action.round, action.kind, action.country, action.value);
    // The order here is score, conquest, country, unlike the order of this helper's own arguments.
    ASSERT_TRUE(reports.FinishReport(score, conquestId, country));
}

TEST_F(ConquestScreensTest, TheWarCourseListsReportsNewestFirstAndTellsTheChosenOnesCourse)
{
    // Each action gives round, kind, country and value. What the value means depends on the kind:
    // a city, a defeated country or an event.
    FileReport(Reports(), kNorthmarch, 1,
               {{1, WarReportAction::ENTERED_WAR, 2, 0},
                {5, WarReportAction::CITY_TAKEN, 1, 10},
                {6, 9, 1, 1},
                {8, WarReportAction::COUNTRY_DEFEATED, 1, 2},
                {9, WarReportAction::CONQUEST_EVENT, 3, 4}},
               1000);
    // Filed second and therefore the newest. Its conquest is not in the settings, which tests that
    // an old report does no harm to the list.
    FileReport(Reports(), 77, 2, {{1, WarReportAction::ENTERED_WAR, 2, 0}}, 5);

    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(Visible(selection, "btn_report"));
    Click("btn_report");
    Frame();
    auto* course = dynamic_cast<CSceneConquestWarCourse*>(m_kernel->GetTopScene());
    ASSERT_NE(course, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(Control(course, "rpt_report_head"));
    ASSERT_EQ(rows->GetItemCount(), 2);
    // Reports are counted in the order of filing and listed the other way round: row 0 shows
    // report 1 and row 1 shows report 0.
    EXPECT_EQ(course->GetShownReport(), 1) << "the newest";
    EXPECT_EQ(Text(course, "lbl_report"), "") << "conquest 77 is no longer in the settings";
    EXPECT_TRUE(rows->GetItem(0)->FindChild("img_sel")->IsVisible());
    EXPECT_EQ(dynamic_cast<CLabel*>(rows->GetItem(1)->FindChild("lbl_conquestname"))->GetString(),
              m_kernel->GetText("conquest_northmarch"));

    rows->GetItem(1)->FindChild("btn_sel")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(course->GetShownReport(), 0);
    EXPECT_FALSE(rows->GetItem(0)->FindChild("img_sel")->IsVisible());
    // The names come from the same function the chronicle can use, so the expected lines hold for
    // whatever the text table says.
    const std::string valdren = CountryName(*m_kernel, Data(), 1);
    const std::string ostmark = CountryName(*m_kernel, Data(), 2);
    const std::string kestria = CountryName(*m_kernel, Data(), 3);
    // Four rounds make a year: round 1 is spring 1803, round 5 spring 1804, round 8 winter 1804
    // and round 9 spring 1805. City 10 is looked up with three digits, as 010. Five actions give
    // four lines, since the one of round 6 is left out.
    const std::vector<std::string> expected = {
        "Spring 1803 " + ostmark + " enters the war.",
        "Spring 1804 " + valdren + " takes " + m_kernel->GetText("battle_cityname_010") + ".",
        "Winter 1804 " + valdren + " defeats " + ostmark + ".",
        "Spring 1805 " + kestria + ": " + m_kernel->GetText("conquest_event_4") + ".",
    };
    EXPECT_EQ(Text(course, "lbl_report"), JoinLines(expected)) << "the unknown kind 9 tells nothing";
}

TEST_F(ConquestScreensTest, WithoutReportsTheWarCourseIsNotOfferedAndShowsNothing)
{
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_FALSE(Visible(selection, "btn_report"));
    // Opened past the hidden button, to show that the screen copes with an empty list by itself.
    m_kernel->OpenScene("SceneConquestWarCourse", CVarSet());
    Frame();
    auto* course = dynamic_cast<CSceneConquestWarCourse*>(m_kernel->GetTopScene());
    ASSERT_NE(course, nullptr);
    // With no report to show the index is -1, which cannot be mistaken for the first report.
    EXPECT_EQ(course->GetShownReport(), -1);
    EXPECT_EQ(dynamic_cast<CRepeater*>(Control(course, "rpt_report_head"))->GetItemCount(), 0);
}

TEST_F(ConquestScreensTest, ChronicleSeasonsCountFromTheConquestsFirstSpring)
{
    const ConquerSetting& conquest = *Data().GetConquerSetting(kNorthmarch);
    struct Case {
        int round = 0;
        std::string season;
    };
    // Counting from zero, the whole fours are years and the rest is the season. Round 10 is 9 = 2
    // * 4 + 1, so two years on and one season past spring: summer 1805.
    for (const Case& c : {Case{1, "Spring 1803"}, Case{4, "Winter 1803"}, Case{5, "Spring 1804"},
                          Case{10, "Summer 1805"}}) {
        const std::vector<std::string> lines =
            ChronicleLines(*m_kernel, Data(), conquest, {{int16_t(c.round), WarReportAction::ENTERED_WAR, 1, 0}});
        // One action must give exactly one line, or the index below would be out of range.
        ASSERT_EQ(lines.size(), 1u);
        // Only the beginning is compared, because the rest of the line names the country and is
        // tested with the war course.
        EXPECT_EQ(lines[0].substr(0, c.season.size()), c.season) << c.round;
    }
    // The years written above rest on this start year; should the sample change, this tells why
    // they no longer fit.
    EXPECT_EQ(conquest.time, kNorthmarchYear);
}

// Victory story -----------------------------------------------------------------------------

TEST_F(ConquestScreensTest, TheStoryTypesItselfOutAndOnlyThenMayBeClosed)
{
    m_kernel->SetInt("BattleMode", 2);
    CVarSet args;
    // The number of the story. Together with the kind it forms the keys of the texts, here ending
    // in conquest_2.
    args.AddInt(2);
    auto* story = OpenWith<CSceneConquestVictory>("SceneConquestVictory", args);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->GetKind(), "conquest");
    EXPECT_EQ(Key(story, "title_victory"), m_kernel->GetText("title_victory_conquest_2"));
    CElement* finish = Control(story, "btn_finish");
    CElement* close = Control(story, "btn_close");
    // Both ways out are shut while the text has only begun, so the story cannot be skipped by
    // accident.
    EXPECT_FALSE(finish->IsEnabled());
    EXPECT_FALSE(close->IsEnabled());
    // Pressed while typing goes on; the story must still be there after the run that follows.
    story->OnBack(m_kernel.get());
    Run(1.8f, 0.1f);
    EXPECT_TRUE(IsOpen("SceneConquestVictory")) << "back does nothing";
    EXPECT_FALSE(finish->IsEnabled());
    EXPECT_LT(Text(story, "lbl_victory_main").size(),
              std::string(m_kernel->GetText("lbl_victory_conquest_2")).size())
        << "still typing";
    // This makes 2.2 seconds in all. The finish button becomes usable between 1.8 and 2.2, whether
    // or not the text is complete.
    Run(0.4f, 0.1f);
    EXPECT_TRUE(finish->IsEnabled());
    // Finishing puts out the whole text at once and hands over to the close button, so exactly one
    // of the two can be used at a time.
    Click("btn_finish");
    EXPECT_EQ(Text(story, "lbl_victory_main"), m_kernel->GetText("lbl_victory_conquest_2"));
    EXPECT_FALSE(finish->IsEnabled());
    EXPECT_TRUE(close->IsEnabled());
    Click("btn_close");
    Frame();
    EXPECT_FALSE(IsOpen("SceneConquestVictory"));
}

TEST_F(ConquestScreensTest, AStoryOfNeitherAConquestNorACampaignKeepsTheLayoutsOwn)
{
    // Mode and ident decide which kind of story it is; kind and title are what the screen must
    // make of them.
    struct Case {
        int mode = 0;
        int ident = 0;
        const char* kind = nullptr;
        const char* title = nullptr;
    };
    // Both cases use mode 1 and story 1, so the ident alone makes the difference: 3 is a campaign,
    // while 201 is none and leaves the kind empty and the title as laid out.
    for (const Case& c : {Case{1, 3, "campaign", "title_victory_campaign_1"}, Case{1, 201, "", "victory_title"}}) {
        SCOPED_TRACE(c.ident);
        m_kernel->SetInt("BattleMode", c.mode);
        m_kernel->SetInt("BattleIdent", c.ident);
        CVarSet args;
        args.AddInt(1);
        auto* story = OpenWith<CSceneConquestVictory>("SceneConquestVictory", args);
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->GetKind(), c.kind);
        EXPECT_EQ(Key(story, "title_victory"), m_kernel->GetText(c.title));
        m_kernel->CloseSceneInstance(story);
        Frame();
    }
}

// The conquest side's pop-ups: country medals, conquest achievements, expeditions --------------

constexpr int kCrown = CSceneCountryMedal::kCrownItem;
constexpr int kEagle = CSceneCountryMedal::kEagleItem;
// The sample's medals: 31 for five crowns, 32 for five eagles, 33 for eight of each.
constexpr int kCrownMedal = 31;
constexpr int kEagleMedal = 32;
constexpr int kImperialMedal = 33;
// The sample's conquests share one achievement: 3000 gold once a conquest is won.
constexpr int kConquestAchievement = 8;

// The conquest side's pop-ups over the player's headquarters, with the camera and battle pictures
// that the conquest maps and a battle screen need.
class ConquestMedalsTest : public BattlePopupTest {
protected:
    // The headquarters fixture is a member and so is ready before this body adds the remaining
    // entities.
    ConquestMedalsTest()
    {
        m_kernel->AddEntity("Camera", std::make_unique<CEntityCamera>());
        m_kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
        m_kernel->AddEntity("WarReport", std::make_unique<CEntityWarReport>());
    }
    // Released here for the same reason as in the other fixture: the members still exist while
    // this body runs.
    ~ConquestMedalsTest() override { m_kernel->ReleaseAllEntities(); }

    CItemBank& Items() { return *m_hq.Corps().GetItemBank(); }
    CEquipmentShop& Shop() { return *m_hq.Corps().GetEquipmentShop(); }
    // Brings the stock to exactly this count, whatever the player started with: all of the item is
    // removed and the wanted number added, so going from 6 to 4 takes away 6 and adds 4. Zero
    // skips the adding.
    void Hold(int itemId, int count)
    {
        if (Items().GetItemCount(itemId) > 0) {
            ASSERT_TRUE(Items().RemoveItem(itemId, Items().GetItemCount(itemId)));
        }
        if (count > 0)
            Items().AddItem(itemId, count);
        // The tests work out costs from these counts, so a stock that did not take is caught at
        // once.
        ASSERT_EQ(Items().GetItemCount(itemId), count);
    }
    CEntityAchievement& Achievements() { return *CGame(*m_kernel).GetAchievements(); }

    CSceneSelectConquest* OpenSelection()
    {
        m_kernel->ShowLoading("SceneSelectConquest", CVarSet(), false);
        FinishLoading();
        CloseVersionRewardClaim();
        return dynamic_cast<CSceneSelectConquest*>(m_kernel->FindScene("SceneSelectConquest"));
    }
    // Takes the id of the list, as each screen here has its own. An index beyond the rows gives
    // null instead of reaching past the end.
    static CRepeaterItem* Row(const CSceneBase* screen, const char* list, int index)
    {
        auto* rows = dynamic_cast<CRepeater*>(Control(screen, list));
        return rows && index < rows->GetItemCount() ? rows->GetItem(index) : nullptr;
    }
    static std::string LabelOf(CElement* element)
    {
        auto* label = dynamic_cast<CLabel*>(element);
        return label ? label->GetString() : "<none>";
    }
    static std::string PictureOf(CElement* element)
    {
        const auto* image = dynamic_cast<const CImage*>(element);
        if (!image)
            return "<none>";
        if (image->GetTexture())
            return image->GetTexture()->GetName();
        return image->GetSprite() ? image->GetSprite()->GetName() : "";
    }

    CHeadquartersFixture m_hq{*m_kernel};
};

// Country medals ------------------------------------------------------------------------------

TEST_F(ConquestMedalsTest, EachMedalShowsItsCostInCrownsAndEaglesRedWhileShortAndTheCupOnceMade)
{
    // Two crowns are too few for either medal that wants them, while eight eagles are just enough
    // for both that want eagles. So the red and the white colour both occur.
    Hold(kCrown, 2);
    Hold(kEagle, 8);
    // A purchase count of 1 is what marks a medal as made.
    Shop().SetPurchasedCount(kEagleMedal, 1);
    auto* medals = OpenWith<CSceneCountryMedal>("SceneCountryMedal", CVarSet());
    ASSERT_NE(medals, nullptr);
    // The two not yet made come first. The cases below stand in this same order, since they are
    // matched to the rows by index.
    EXPECT_EQ(medals->GetMedals(), (std::vector<int>{kCrownMedal, kImperialMedal, kEagleMedal})) << "made ones last";
    EXPECT_EQ(LabelOf(Control(medals, "lbl_gold_num")), "2") << "the bar counts crowns";
    EXPECT_EQ(LabelOf(Control(medals, "lbl_medal_num")), "8") << "and eagles";
    EXPECT_EQ(PictureOf(Control(medals, "img_gold_ico")), "icon_res_crown.png");
    EXPECT_EQ(PictureOf(Control(medals, "img_medal_ico")), "icon_res_eagle.png");
    EXPECT_FALSE(Control(medals, "btn_purchase")->IsVisible());

    // What one kind of item costs in a row. If it is not shown, count and colour have no meaning
    // and are not compared.
    struct Cost {
        bool shown = false;
        std::string count;
        uint32_t colour = 0;
    };
    struct Case {
        int medal = 0;
        bool made = false;
        Cost crown;
        Cost eagle;
        bool convertible = false;
    };
    constexpr uint32_t W = 0xFFFFFFFFu;
    constexpr uint32_t R = 0xFF0000FFu; // red: the low byte is red
    const Case cases[] = {
        {kCrownMedal, false, {true, "5", R}, {false, "", 0}, false},
        {kImperialMedal, false, {true, "8", R}, {true, "8", W}, false},
        // Made already: the cup instead of the cost, yet the button follows the counts.
        {kEagleMedal, true, {false, "", 0}, {true, "5", W}, true},
    };
    // The index serves for the case and the row alike, so a change in the order of the medals
    // would have to be followed in the cases.
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.medal);
        CRepeaterItem* row = Row(medals, "rpt_country_medal", i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(PictureOf(row->FindChild("icon_medal")), "Equipment_" + std::to_string(c.medal) + ".png");
        EXPECT_EQ(LabelOf(row->FindChild("medal_name")), Says(("medalname_" + std::to_string(c.medal)).c_str()));
        EXPECT_EQ(LabelOf(row->FindChild("medal_des")), Says("EffectSkillType_0"));
        EXPECT_EQ(row->FindChild("gb_cost")->IsVisible(), !c.made);
        EXPECT_EQ(row->FindChild("img_close_cup")->IsVisible(), c.made);
        // Both parts are built alike, so one loop checks the crowns and the eagles with the same
        // steps.
        const std::pair<const char*, const Cost*> costs[] = {{"tmp_crown", &c.crown}, {"tmp_eagle", &c.eagle}};
        for (const auto& [id, cost] : costs) {
            CElement* part = row->FindChild(id);
            EXPECT_EQ(part->IsVisible(), cost->shown) << id;
            if (!cost->shown)
                continue;
            auto* value = dynamic_cast<CLabel*>(part->FindChild("lbl_asset_value"));
            EXPECT_EQ(value->GetString(), cost->count) << id;
            EXPECT_EQ(value->GetColor(), cost->colour) << id;
        }
        EXPECT_EQ(row->FindChild("btn_convert")->IsEnabled(), c.convertible);
    }
}

TEST_F(ConquestMedalsTest, AnExchangeTakesTheItemsGivesTheMedalOnceAnnouncesItAndIsSaved)
{
    // The crown medal costs five, so one crown is left over by which the payment can be seen.
    Hold(kCrown, 6);
    Hold(kEagle, 5);
    Shop().SetPurchasedCount(kEagleMedal, 1);
    auto* medals = OpenWith<CSceneCountryMedal>("SceneCountryMedal", CVarSet());
    ASSERT_NE(medals, nullptr);
    CEquipmentBank& equipment = *m_hq.Corps().GetEquipmentBank();
    // Read beforehand, since marking the medal as made does not say how many of it the player
    // owns.
    const int eagleMedals = equipment.GetEquipmentCount(kEagleMedal);

    // The made one is offered (five eagles held) but the shop makes a medal once only.
    EXPECT_FALSE(medals->Convert(2));
    EXPECT_EQ(Items().GetItemCount(kEagle), 5);
    EXPECT_EQ(equipment.GetEquipmentCount(kEagleMedal), eagleMedals);
    // A refused exchange must not announce a medal either.
    EXPECT_EQ(m_kernel->FindScene("SceneHintNewHead"), nullptr);

    // Row 0 is the crown medal, the one not yet made that the crowns suffice for.
    Row(medals, "rpt_country_medal", 0)->FindChild("btn_convert")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    // Six less the cost of five.
    EXPECT_EQ(Items().GetItemCount(kCrown), 1);
    EXPECT_EQ(equipment.GetEquipmentCount(kCrownMedal), 1);
    EXPECT_EQ(Shop().GetPurchasedCount(kCrownMedal), 1);
    EXPECT_NE(m_kernel->FindScene("SceneHintNewHead"), nullptr) << "the new medal is announced";
    // The crown medal has moved from the front to the made ones, so the indexes of the rows are no
    // longer those from before the exchange.
    EXPECT_EQ(medals->GetMedals(), (std::vector<int>{kImperialMedal, kCrownMedal, kEagleMedal})) << "refreshed";
    EXPECT_EQ(LabelOf(Control(medals, "lbl_gold_num")), "1");
    // Index 1 is now the crown medal, which has just been made.
    EXPECT_FALSE(medals->Convert(1)) << "not twice";
    EXPECT_EQ(equipment.GetEquipmentCount(kCrownMedal), 1);

    // Kept: a restart reads the exchange back from the headquarters save.
    CEntityHeadquarters* headquarters = CGame(*m_kernel).GetHeadquarters();
    ASSERT_NE(headquarters, nullptr);
    // Changes the stock in memory only. When loading brings back 1, that number must come from the
    // save the exchange wrote and not from what was still in memory.
    Hold(kCrown, 4);
    headquarters->Load();
    EXPECT_EQ(Items().GetItemCount(kCrown), 1);
    EXPECT_EQ(Shop().GetPurchasedCount(kCrownMedal), 1);
}

TEST_F(ConquestMedalsTest, TheCrownButtonOfTheChoiceOpensTheMedalsAndBackReturnsToTheChoice)
{
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    Click("btn_decoration");
    Frame();
    // The list names the scenes from the bottom up, so the medals lie over the choice, which stays
    // open beneath them.
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneSelectConquest", "SceneCountryMedal"}));
    Click("btn_back");
    Frame();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneSelectConquest"}));
}

// Conquest achievements --------------------------------------------------------------------------

TEST_F(ConquestMedalsTest, AWonConquestsAchievementIsMarkedOnBothMapsAndClaimedOnceAcrossARestart)
{
    // Reports the conquest's achievement as reached once, which leaves its prize waiting to be
    // claimed.
    ASSERT_TRUE(Achievements().HandleAchievement(kConquestAchievement, 1));
    CSceneSelectConquest* selection = OpenSelection();
    ASSERT_NE(selection, nullptr);
    // The mark belongs to the choice beneath the list. It is kept here to see later that a claim
    // made in the list puts it out.
    auto* mark = dynamic_cast<CAnimation*>(Control(selection, "anim_achieve"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsVisible());

    Click("btn_reward");
    Frame();
    auto* list = dynamic_cast<CSceneConquestAchievement*>(m_kernel->GetTopScene());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), 5);
    ASSERT_EQ(list->GetRows().size(), 1u);
    CRepeaterItem* row = Row(list, "rpt_rewards", 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(LabelOf(row->FindChild("lbl_conqueststar")), Says("conqueststar_5"));
    EXPECT_EQ(LabelOf(row->FindChild("lbl_gold")), "3000");
    EXPECT_FALSE(row->FindChild("bg_equipment")->IsVisible()) << "no equipment prize";
    // Read just before the claim, so that only the prize is measured.
    const int gold = m_hq.Corps().GetGold();
    row->FindChild("btn_get")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(m_hq.Corps().GetGold(), gold + 3000);
    // The row is brought up to date at once, without a frame in between.
    EXPECT_FALSE(row->FindChild("btn_get")->IsEnabled());
    EXPECT_FALSE(mark->IsVisible()) << "nothing left to claim";
    // Asked directly, past the disabled button: the claim itself must refuse the second time.
    EXPECT_FALSE(list->Claim(0));

    // After a restart the conquest's own map shows no mark and its list offers nothing to claim.
    Game::ProtoBuf::ProgressArgs record;
    // Writing the progress out and reading it back takes the place of a restart, so the claim must
    // be part of what is saved.
    CGame(*m_kernel).GetProgress()->Save(record);
    CGame(*m_kernel).GetProgress()->Load(record);
    m_kernel->SetInt("BattleIdent", 3);
    m_kernel->ShowLoading("SceneConquest", CVarSet(), true);
    FinishLoading();
    CSceneBase* map = m_kernel->FindScene("SceneConquest");
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(Control(map, "anim_achieve")->IsVisible());
    Click("btn_reward");
    Frame();
    // A new list over the conquest's map; the pointer from before belonged to the one over the
    // choice.
    list = dynamic_cast<CSceneConquestAchievement*>(m_kernel->GetTopScene());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->Claim(0));
    // Neither the loading nor the second attempt may pay the prize again.
    EXPECT_EQ(m_hq.Corps().GetGold(), gold + 3000);
}

TEST_F(ConquestMedalsTest, TheConquestsMapMarksAWaitingAchievementAndTheListRefusesAWrongArgument)
{
    ASSERT_TRUE(Achievements().HandleAchievement(kConquestAchievement, 1));
    m_kernel->SetInt("BattleIdent", 3);
    m_kernel->ShowLoading("SceneConquest", CVarSet(), true);
    FinishLoading();
    CSceneBase* map = m_kernel->FindScene("SceneConquest");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Control(map, "anim_achieve")->IsVisible());

    CVarSet notAConquest;
    // A number is no conquest for this list. It still opens, but without rows and with a line in
    // the log.
    notAConquest.AddInt(5);
    auto* list = OpenWith<CSceneConquestAchievement>("SceneConquestAchievement", notAConquest);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_TRUE(m_logCapture.Reported("conquest achievements: opened without a conquest"));
}

// Expeditions ------------------------------------------------------------------------------------

TEST_F(ConquestMedalsTest, ExpeditionsAreListedInTheOrderOfTheStageSettings)
{
    auto* expeditions = OpenWith<CSceneExpedition>("SceneExpedition", CVarSet());
    ASSERT_NE(expeditions, nullptr);
    // The 104 in front shows that the order is that of the settings and not that of the numbers.
    const std::vector<int> stages{104, 101, 102, 103};
    ASSERT_EQ(expeditions->GetStages(), stages);
    for (int i = 0; i < 4; ++i) {
        // The trace names the stage, since pictures and texts are both looked up by its number.
        SCOPED_TRACE(stages[size_t(i)]);
        CRepeaterItem* row = Row(expeditions, "rpt_expeditions", i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(PictureOf(row->FindChild("img_photo")),
                  "image/photo/expedition_" + std::to_string(stages[size_t(i)]) + ".png");
        EXPECT_EQ(LabelOf(row->FindChild("lbl_battlename")),
                  Says(("stage_name_" + std::to_string(stages[size_t(i)])).c_str()));
    }
}

TEST_F(ConquestMedalsTest, WithoutARunningBattlesCountryAnExpeditionGoesBackToTheConquests)
{
    OpenWith<CSceneExpedition>("SceneExpedition", CVarSet());
    // Index 1 is stage 101. No battle is running here, so there is no player's country to take
    // along.
    Row(m_kernel->GetTopScene(), "rpt_expeditions", 1)->FindChild("btn_ok")->Notify(GUI_NOTIFY_CLICK, 0);
    FinishLoading();
    // Closed before the scenes are counted, as it would stand in the list as well.
    EXPECT_TRUE(CloseVersionRewardClaim()) << "the new player's first strategic map pays the version reward";
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneSelectConquest"}));
}

// The battle that the expedition is chosen in goes with its screen; the expedition's battle is a
// new one, made as the battle screen makes it, and still starts with the player's country of the
// old one.
TEST_F(ConquestMedalsTest, AnExpeditionStartsWithThePlayersCountryOfTheBattleItWasChosenIn)
{
    // Chosen so that the player does not have country setting 1, on which the rest of the test
    // depends.
    m_kernel->SetInt("PlayerCountryID", 3);
    CEntityBattle& running = Battle(CEntityBattle::MODE_CONQUEST, 3);
    const CUnitCountry* player = running.GetWorld().countries.GetPlayerCountry();
    ASSERT_NE(player, nullptr);
    // Copied as a number, because the country and its battle are gone by the time it is needed.
    const int setting = player->GetSettingId();
    // Were it 1, the expedition would show the same country even if nothing had been carried over,
    // and the test would prove nothing.
    ASSERT_NE(setting, 1) << "the expedition's own battle file plays country setting 1";

    OpenWith<CSceneExpedition>("SceneExpedition", CVarSet());
    Row(m_kernel->GetTopScene(), "rpt_expeditions", 1)->FindChild("btn_ok")->Notify(GUI_NOTIFY_CLICK, 0);
    // The context lets go of the battle before the kernel releases it, so that it is not left
    // pointing to a dead one. From here on running and player must not be used.
    m_context->SetBattle(nullptr);
    m_kernel->ReleaseEntity("Battle");
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    // These values are all that the battle screen gets to start from, as the old battle no longer
    // exists.
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), CEntityBattle::MODE_EXPEDITION);
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 101);
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);

    // The expedition gets a context of its own, as no state of the old battle may reach it that
    // way.
    m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
    CEntityBattle* expedition = CGame(*m_kernel).AddBattle(*m_context);
    ASSERT_NE(expedition, nullptr);
    // The context has to know the battle before it is built and its countries are set up.
    m_context->SetBattle(expedition);
    expedition->NewBattle(CEntityBattle::MODE_EXPEDITION, 101);
    ASSERT_TRUE(expedition->InitBattle());
    const CUnitCountry* expeditionPlayer = expedition->GetWorld().countries.GetPlayerCountry();
    ASSERT_NE(expeditionPlayer, nullptr);
    // The country comes from the battle the expedition was chosen in and overrides the one in the
    // expedition's own file.
    EXPECT_EQ(expeditionPlayer->GetSettingId(), setting);
}

} // namespace
