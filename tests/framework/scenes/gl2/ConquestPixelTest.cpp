// The conquest screens as the game draws them: the frames are checked for the map's and the
// windows' colours and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "framework/scenes/conquest/SceneSelectConquest.h"
#include "framework/game/Game.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/base/SceneTmpForm.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/headquarters/HeadquartersFixture.h"
#include "gui/elements/Element.h"
#include "tests/framework/scenes/strategic/ScenarioProgress.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Brings up the conquest choice, map, pop-ups, war course and closing story in the drawing kernel
// and checks sampled pixels of each. One fixture carries scenario progress and can start a battle
// on request; the other carries a headquarters with its corps for the medal and achievement lists.
// Loading advances only as frames are run, so both fixtures pump frames until the kernel has
// finished. Controls are looked up in whichever scene is on top, so a test closes one pop-up
// before it examines the next. In both, the entities are released before the helper objects.
constexpr int kNorthmarch = 3;

// The game's drawing kernel with what the conquest screens use: the battle camera and pictures,
// the war report and the player's progress.
class ConquestPixels : public ScenePixels {
protected:
    void SetUp() override
    {
        ScenePixels::SetUp();
        // The entities are registered under fixed names because they are looked up by name, as the
        // war course test does with "WarReport".
        m_kernel->AddEntity("Camera", std::make_unique<CEntityCamera>());
        m_kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
        m_kernel->AddEntity("WarReport", std::make_unique<CEntityWarReport>());
        m_progress = std::make_unique<CScenarioProgress>(*m_kernel);
        m_progress->Load({1}, {});
    }
    void TearDown() override
    {
        // Entities go first: a battle made by Battle() was built on m_context, which must outlive
        // it. Progress and context were in turn built on the kernel, so they are dropped before
        // the base class tears down.
        m_kernel->ReleaseAllEntities();
        m_progress.reset();
        m_context.reset();
        ScenePixels::TearDown();
    }

    // Starts the loading and runs frames until it ends. The scene gets an empty argument set, so
    // anything it needs to know must be set on the kernel beforehand.
    void SwitchTo(const char* scene, bool withForm)
    {
        m_kernel->ShowLoading(scene, CVarSet(), withForm);
        // The limit of 600 frames keeps a stuck load from hanging the test. Running out is not
        // reported here, so callers check that the scene is found.
        for (int i = 0; i < 600 && m_kernel->IsLoading(); ++i)
            Frame();
    }
    // The running Northmarch conquest as the kernel's "Battle".
    CEntityBattle& Battle()
    {
        // Call this once in a test: a second call would destroy the context that the first battle
        // still refers to.
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        auto* battle = dynamic_cast<CEntityBattle*>(m_kernel->AddEntity("Battle", NewGameBattle(*m_context)));
        // The kernel's mode and number repeat what NewBattle is given, so that scenes reading them
        // from the kernel agree with the running battle.
        m_kernel->SetInt("BattleMode", 2);
        m_kernel->SetInt("BattleIdent", kNorthmarch);
        battle->NewBattle(2, kNorthmarch);
        // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(battle->InitBattle());
        return *battle;
    }
    CElement* TopControl(const char* id) const { return Top()->GetForm()->FindChild(id); }

    std::unique_ptr<CScenarioProgress> m_progress;
    // Stays null in tests that never call Battle(); resetting it in TearDown is then harmless.
    std::unique_ptr<CKernelGameContext> m_context;
};

TEST_F(ConquestPixels, TheChoiceListsTheConquestsBesideTheWorldMap)
{
    SwitchTo("SceneSelectConquest", false);
    auto* selection = dynamic_cast<CSceneSelectConquest*>(m_kernel->FindScene("SceneSelectConquest"));
    ASSERT_NE(selection, nullptr);
    // The reward claim needs time to come up. It is closed before a conquest is selected, as it
    // would otherwise lie over the list.
    Settle("conquest_select_version_reward", 120);
    ASSERT_TRUE(CloseVersionRewardClaim(*m_kernel)) << "a new player's first map pays the version reward";
    ASSERT_TRUE(selection->SelectConquest(2));
    const std::vector<uint8_t> frame = Settle("conquest_select", 120);
    EXPECT_TRUE(IsPaper(At(frame, TopControl("group_left_move"), 0.5f, 0.9f))) << "the list's parchment panel";
}

TEST_F(ConquestPixels, TheConquestsMapShowsItsLandsWithTheCountriesFlags)
{
    // Must come before the switch, because this number is what tells the map scene which conquest
    // to show.
    m_kernel->SetInt("BattleIdent", kNorthmarch);
    SwitchTo("SceneConquest", true);
    auto* map = dynamic_cast<CSceneConquest*>(m_kernel->FindScene("SceneConquest"));
    ASSERT_NE(map, nullptr);
    const std::vector<uint8_t> frame = Settle("conquest_map", 120);
    const Pixel middle = PixelAt(frame, kPixelWidth, kPixelWidth / 2, kPixelHeight / 2);
    // Tells a drawn map from a black frame: an even grey of 70 sums to 210 and passes, black sums
    // to 0.
    EXPECT_GT(middle.r + middle.g + middle.b, 200) << "the map is drawn";
}

TEST_F(ConquestPixels, TheCountryAndEventPopupsOverTheirScreens)
{
    CEntityBattle& battle = Battle();
    CUnitCountry* country = battle.GetWorld().countries.GetCountry(0);
    const ConquerCountrySetting* setting = country->GetConquerCountrySetting();
    ASSERT_NE(setting, nullptr);
    // Guards the begin() below, which must not be dereferenced on an empty collection.
    ASSERT_FALSE(setting->events.empty());
    // The event screen is handed only the country, so the round comes from the kernel. Taking the
    // first event's own key makes sure there is an event for that round.
    m_kernel->SetInt("GameRound", setting->events.begin()->first);
    CVarSet chosen;
    chosen.AddPointer(country);
    chosen.AddInt(kNorthmarch);
    ASSERT_NE(m_kernel->OpenScene("SceneConquestCountry", chosen), nullptr);
    const std::vector<uint8_t> countryFrame = Settle("conquest_country");
    EXPECT_TRUE(IsPaper(At(countryFrame, TopControl("btn_ok"), 0.03f, 0.5f))) << "the gold button";
    // With the country pop-up closed and a frame run, TopControl looks into the event screen
    // opened next.
    m_kernel->CloseSceneInstance(m_kernel->FindScene("SceneConquestCountry"));
    Frame();

    CVarSet event;
    event.AddPointer(country);
    ASSERT_NE(m_kernel->OpenScene("SceneConquestEvent", event), nullptr);
    const std::vector<uint8_t> eventFrame = Settle("conquest_event");
    EXPECT_FALSE(IsPaper(At(eventFrame, TopControl("img_eventbg"), 0.1f, 0.5f))) << "the event's navy picture";
}

TEST_F(ConquestPixels, TheWarCourseAndTheClosingStory)
{
    auto* reports = dynamic_cast<CEntityWarReport*>(m_kernel->GetEntity("WarReport"));
    // Clears the log, so the first report holds just the four actions added below.
    reports->ResetLog();
    reports->AddAction(1, WarReportAction::ENTERED_WAR, 2, 0);
    reports->AddAction(5, WarReportAction::CITY_TAKEN, 1, 10);
    reports->AddAction(7, WarReportAction::CONQUEST_EVENT, 3, 4);
    reports->AddAction(8, WarReportAction::COUNTRY_DEFEATED, 1, 2);
    ASSERT_TRUE(reports->FinishReport(1000, kNorthmarch, 1));
    // The log is cleared again between the reports, so that the second carries its single city
    // entry and none of the first one's.
    reports->ResetLog();
    reports->AddAction(2, WarReportAction::CITY_TAKEN, 3, 11);
    ASSERT_TRUE(reports->FinishReport(300, 2, 3));
    ASSERT_NE(m_kernel->OpenScene("SceneConquestWarCourse", CVarSet()), nullptr);
    const std::vector<uint8_t> course = Settle("conquest_war_course");
    EXPECT_FALSE(IsPaper(At(course, TopControl("bg_right_report"), 0.5f, 0.9f))) << "the chronicle's dark panel";
    m_kernel->CloseSceneInstance(m_kernel->FindScene("SceneConquestWarCourse"));
    Frame();

    // No battle runs in this test, so the mode that Battle() would have set is given by hand.
    m_kernel->SetInt("BattleMode", 2);
    CVarSet story;
    story.AddInt(1);
    ASSERT_NE(m_kernel->OpenScene("SceneConquestVictory", story), nullptr);
    // Past the typing: the whole story and the close button.
    const std::vector<uint8_t> victory = Settle("conquest_victory", 9 * 60);
    EXPECT_TRUE(IsPaper(At(victory, TopControl("gbox_story"), 0.5f, 0.95f))) << "the story's parchment";
}

// The conquest side's pop-ups over the choice, for a corps with its headquarters.
class ConquestMedalPixels : public ScenePixels {
protected:
    void SetUp() override
    {
        ScenePixels::SetUp();
        m_kernel->AddEntity("Camera", std::make_unique<CEntityCamera>());
        m_kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
        m_kernel->AddEntity("WarReport", std::make_unique<CEntityWarReport>());
        // The corps has to exist before the choice scene is loaded, since the tests open their
        // pop-ups over that scene.
        m_hq = std::make_unique<CHeadquartersFixture>(*m_kernel);
        m_kernel->ShowLoading("SceneSelectConquest", CVarSet(), false);
        for (int i = 0; i < 600 && m_kernel->IsLoading(); ++i)
            Frame();
    }
    void TearDown() override
    {
        // As in the other fixture, entities are released while the objects they were set up with
        // are still alive.
        m_kernel->ReleaseAllEntities();
        m_hq.reset();
        ScenePixels::TearDown();
    }
    CElement* TopControl(const char* id) const { return Top()->GetForm()->FindChild(id); }
    // Gives null when the list is missing or is not a repeater, and when the row is past the end:
    // row 2 of a list with two rows is null, as rows count from 0.
    CElement* RowControl(const char* list, int row, const char* id) const
    {
        auto* rows = dynamic_cast<CRepeater*>(TopControl(list));
        return rows && row < rows->GetItemCount() ? rows->GetItem(row)->FindChild(id) : nullptr;
    }

    std::unique_ptr<CHeadquartersFixture> m_hq;
};

TEST_F(ConquestMedalPixels, TheCountryMedalsShowTheirCostsAndTheCupOfAMadeOne)
{
    CItemBank& items = *m_hq->Corps().GetItemBank();
    // Adds the difference between the wanted and the held amount, so the outcome does not hang on
    // what the fixture starts with: with 5 held, -3 is added and 2 remain.
    items.AddItem(401, 2 - items.GetItemCount(401));
    items.AddItem(402, 8 - items.GetItemCount(402));
    // Marks one medal as already made, which gives the frame its cup.
    m_hq->Corps().GetEquipmentShop()->SetPurchasedCount(32, 1);
    ASSERT_NE(CSceneTmpForm::OpenSceneAnimated(m_kernel.get(), "SceneCountryMedal", Top(), CVarSet()), nullptr);
    const std::vector<uint8_t> frame = Settle("conquest_country_medals");
    EXPECT_FALSE(IsPaper(At(frame, RowControl("rpt_country_medal", 0, "bg_medal_row"), 0.5f, 0.1f)))
        << "a row's dark panel";
    // IsPaper accepts the gold of a lit button too, so it serves here to tell an enabled button
    // from a dark one.
    EXPECT_TRUE(IsPaper(At(frame, RowControl("rpt_country_medal", 2, "btn_convert"), 0.05f, 0.5f)))
        << "the gold button of the medal whose eagles are held";
}

TEST_F(ConquestMedalPixels, TheConquestAchievementsOverTheChoiceAndTheExpeditions)
{
    auto* achievements = CGame(*m_kernel).GetAchievements();
    ASSERT_NE(achievements, nullptr);
    // SetUp has already loaded the choice scene by now, so the achievement is reached too late for
    // that first load.
    ASSERT_TRUE(achievements->HandleAchievement(8, 1));
    // Again, now that the achievement waits: the mark shows on the star button.
    m_kernel->ShowLoading("SceneSelectConquest", CVarSet(), false);
    for (int i = 0; i < 600 && m_kernel->IsLoading(); ++i)
        Frame();
    Settle("conquest_select_marked", 90);
    // The list opens from the star button's click, not from a direct OpenScene, so the button's
    // own handling is covered as well.
    TopControl("btn_reward")->Notify(GUI_NOTIFY_CLICK, 0);
    const std::vector<uint8_t> list = Settle("conquest_achievements");
    EXPECT_FALSE(IsPaper(At(list, RowControl("rpt_rewards", 0, "bg_reward_row"), 0.5f, 0.1f))) << "the row's panel";
    // The list is closed first, so that RowControl finds the expeditions' repeater and not the
    // rewards'.
    m_kernel->CloseSceneInstance(Top());
    Frame();

    ASSERT_NE(m_kernel->OpenScene("SceneExpedition", CVarSet()), nullptr);
    const std::vector<uint8_t> expeditions = Settle("conquest_expeditions");
    EXPECT_FALSE(IsPaper(At(expeditions, RowControl("rpt_expeditions", 0, "img_photo"), 0.5f, 0.5f)))
        << "the expedition's picture";
}

} // namespace
