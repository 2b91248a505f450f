/*
 * Opens the campaign screens in a test kernel and plays through them: the world map, a campaign's
 * stage list, a single stage, the achievement list and the reward track. A test first loads a
 * progress record, then opens a screen by name, runs frames so that its opening and animations
 * take effect, and finally taps the map or notifies controls. Results are read from the controls,
 * the camera, the corps' gold and the scenes left open. Further tests set up the battles behind
 * the stages and check two small functions of the reward track without any screen.
 */
#include "core/graphics/rkSprite.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/BattleSave.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsReport.h"
#include "framework/game/Game.h"
#include "framework/game/GameBattle.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/StoreReview.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/strategic/MapAreaFeature.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/strategic/MapTacticalFeature.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "framework/scenes/strategic/SceneScenarioArea.h"
#include "framework/scenes/strategic/SceneScenarioMap.h"
#include "framework/scenes/strategic/SceneScenarioReward.h"
#include "framework/scenes/strategic/SceneScenarioStage.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/strategic/ScenarioProgress.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "protobuf/Game.pb.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The screen test's kernel with the player's progress: a fresh corps whose stores the tests fill
// from a progress record.
class ScenarioScreensTest : public ScreenTest {
protected:
    // The progress entity refers to the context inside m_progress. That member is destroyed before
    // the base class and its kernel, so the entities have to be released first.
    ~ScenarioScreensTest() override { m_kernel->ReleaseAllEntities(); }

    void LoadProgress(const std::vector<int>& campaigns, const std::vector<std::pair<int, int>>& stages)
    {
        m_progress.Load(campaigns, stages);
    }

    // Opened, and the opening applied; the claim a first map opens is closed.
    template <class Screen> Screen* OpenWith(const char* name, std::initializer_list<int> ints)
    {
        // The screen reads its arguments by position; an empty list opens it with its defaults.
        CVarSet args;
        for (int value : ints)
            args.AddInt(value);
        // The cast gives null when the scene did not open or is of another class, so the tests
        // check the result before using it.
        auto* screen = dynamic_cast<Screen*>(m_kernel->OpenScene(name, args));
        Frame();
        CloseVersionRewardClaim();
        return screen;
    }
    template <class Screen> Screen* ShownAfterLoading(const char* name)
    {
        // For a change of scene that goes through the loading screen: the new screen can be found
        // by name only after loading is done. Null if it is not there.
        FinishLoading();
        CloseVersionRewardClaim();
        return dynamic_cast<Screen*>(m_kernel->FindScene(name));
    }

    // A tap through the kernel at the screen point over the world point (map units).
    void TapMapPoint(const CSceneFeatureMap& screen, float mapX, float mapY)
    {
        // Map units times the pixel ratio give world coordinates, which ProjectToScreen then
        // replaces in place with the screen point. The touch goes to the kernel, not to the map,
        // so it takes the path of a real one. As the camera is asked each time, the same map point
        // can be tapped again after the map has moved.
        float x = mapX * m_kernel->GetPixelRatio();
        float y = mapY * m_kernel->GetPixelRatio();
        screen.GetFeatureMap()->GetCamera()->ProjectToScreen(x, y);
        m_kernel->OnTouchBegan(1, x, y);
        m_kernel->OnTouchEnded(1, x, y);
    }
    // The middle of an area's picture, which its mask covers.
    static std::pair<float, float> AreaMiddle(const CSceneScenarioMap& screen, int areaIndex)
    {
        const CScenarioAreaTable::Rect* rect = screen.GetAreaTable()->GetRect(areaIndex, false);
        return {float(rect->x + rect->width / 2), float(rect->y + rect->height / 2)};
    }
    static std::vector<int> AreaIds(const CSceneFeatureMap& screen)
    {
        // Other kinds of features are skipped. The ids are sorted because the map keeps its
        // features in an order that can change with the selection.
        std::vector<int> ids;
        for (const auto& feature : screen.GetFeatureMap()->GetFeatures()) {
            if (dynamic_cast<const CMapAreaFeature*>(feature.get()))
                ids.push_back(feature->id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Built from the base class's kernel, which therefore has to exist once the base constructor
    // is done.
    CScenarioProgress m_progress{*m_kernel};
};

TEST_F(ScenarioScreensTest, TheMapShowsAnAreaPerUnlockedCampaignAndATapOnTheSelectedOneOpensIt)
{
    LoadProgress({1, 2}, {{1, 0}});
    // Without an argument the map picks the campaign itself. With two unlocked and none cleared it
    // takes the first of them.
    auto* map = OpenWith<CSceneScenarioMap>("SceneScenarioMap", {});
    ASSERT_NE(map, nullptr);
    Frame();
    EXPECT_EQ(AreaIds(*map), (std::vector<int>{1, 2}));
    ASSERT_NE(map->GetFeatureMap()->GetSelected(), nullptr);
    EXPECT_EQ(map->GetFeatureMap()->GetSelected()->id, 1) << "no campaign cleared: the one before the last";

    // Area indices count from 0 and campaign ids from 1: index 1 is campaign 2.
    const auto [x, y] = AreaMiddle(*map, 1);
    TapMapPoint(*map, x, y);
    EXPECT_EQ(map->GetFeatureMap()->GetSelected()->id, 2);
    // Checked before the next frame, because the map's update reloads the feature and clears the
    // flag.
    EXPECT_TRUE(map->GetFeatureMap()->GetSelected()->dirty) << "redrawn in its selected state";
    Frame();
    // The sea belongs to no area.
    TapMapPoint(*map, 100, 100);
    EXPECT_EQ(map->GetFeatureMap()->GetSelected()->id, 2);

    // The same point as the first tap, but its area is now selected, so this tap opens the
    // campaign.
    TapMapPoint(*map, x, y);
    auto* area = ShownAfterLoading<CSceneScenarioArea>("SceneScenarioArea");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetCampaign(), nullptr);
    EXPECT_EQ(area->GetCampaign()->id, 2);
    // The map is replaced, not covered: it is gone once the campaign is shown.
    EXPECT_EQ(m_kernel->FindScene("SceneScenarioMap"), nullptr);
}

// The load button names the stage the campaign save holds. The save is a file the player may edit:
// a stage the game does not know names nothing, and neither does a save that is no running battle.
TEST_F(ScenarioScreensTest, TheLoadButtonNamesTheStageTheCampaignSaveHolds)
{
    LoadProgress({1, 2}, {{1, 3}});
    // Stage 0 means that no save is written. Where no stage can be named, the number is empty and
    // the badge falls back to that of campaign 1.
    const struct {
        const char* what = nullptr;
        int stage = 0;
        int gameOver = 0;
        const char* number = nullptr;
        const char* badge = nullptr;
    } cases[] = {
        {"a stage of campaign 2", 5, 0, "05", "area_icon_2w.png"},
        {"a stage of campaign 1", 1, 0, "01", "area_icon_1w.png"},
        {"a stage the game does not know", 987, 0, "", "area_icon_1w.png"},
        {"a battle already over", 5, 1, "", "area_icon_1w.png"},
        {"no save at all", 0, 0, "", "area_icon_1w.png"},
    };
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(CDataSystem::GetSaveFileName(1, 0));
    for (const auto& c : cases) {
        // The save of the case before must not remain, or the case without a save would read it.
        std::remove(path.c_str());
        if (c.stage != 0) {
            BattleSaveHeader header;
            header.version = kBattleSaveVersion;
            header.battleMode = 1;
            header.battleId = c.stage;
            header.gameOver = uint8_t(c.gameOver);
            // Only the header is written; the button needs nothing of the battle behind it.
            unsigned char bytes[kBattleSaveHeaderSize];
            EncodeBattleSaveHeader(header, bytes);
            // The temporary stream closes at the end of the statement, so the whole file is on
            // disk before the screen opens.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
        }
        auto* map = OpenWith<CSceneScenarioMap>("SceneScenarioMap", {});
        ASSERT_NE(map, nullptr) << c.what;
        auto* number = dynamic_cast<CLabel*>(map->GetForm()->FindChild("lbl_load_stage"));
        auto* badge = dynamic_cast<CImage*>(map->GetForm()->FindChild("img_load_country"));
        ASSERT_NE(number, nullptr);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(number->GetString(), c.number) << c.what;
        ASSERT_NE(badge->GetSprite(), nullptr) << c.what;
        EXPECT_EQ(badge->GetSprite()->GetName(), c.badge) << c.what;
        // Closed so that the next case opens a new screen, which reads the save again.
        m_kernel->CloseSceneInstance(map);
        Frame();
    }
}

TEST_F(ScenarioScreensTest, TheCampaignScreenShowsItsStagesAsTheProgressRecordHoldsThem)
{
    // Stage 2 is held without stars, so it is open but not won. Stage 3 is missing from the record
    // and therefore locked.
    LoadProgress({1, 2}, {{1, 3}, {2, 0}});
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->GetStages().size(), 3u);
    auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
    ASSERT_NE(rows, nullptr);
    struct Row {
        bool enabled = false;
        bool locked = false;
        int stars = 0;
    };
    const Row expected[] = {{true, false, 3}, {true, false, 0}, {false, true, 0}};
    for (int i = 0; i < 3; ++i) {
        CRepeaterItem* row = rows->GetItem(i);
        EXPECT_EQ(row->FindChild("btn_selectStage")->IsEnabled(), expected[i].enabled) << "row " << i;
        EXPECT_EQ(row->FindChild("img_lock")->IsVisible(), expected[i].locked) << "row " << i;
        // The stars are the items of a repeater, so their number is the item count.
        EXPECT_EQ(dynamic_cast<CRepeater*>(row->FindChild("rpt_stars"))->GetItemCount(), expected[i].stars)
            << "row " << i;
        EXPECT_EQ(row->FindChild("btn_enterStage")->IsVisible(), i == 1) << "the last unlocked stage is chosen";
    }
    ASSERT_NE(area->GetSelectedStage(), nullptr);
    // A stage id, while SelectStage takes the row's index: row 1 is stage 2.
    EXPECT_EQ(area->GetSelectedStage()->id, 2);
    ASSERT_NE(area->GetTacticalMap(), nullptr);
    ASSERT_NE(area->GetTacticalMap()->GetElement(), nullptr) << "stage 2's overview is in the library";
    const CEntityCamera& camera = *area->GetFeatureMap()->GetCamera();
    // The centre is that of stage 2's overview, within one unit.
    EXPECT_NEAR(camera.GetCenterX(), 1150, 1) << "the map is placed on the overview";
    EXPECT_NEAR(camera.GetCenterY(), 1000, 1);
    EXPECT_FALSE(area->GetFeatureMap()->IsTouchEnabled());
    // Index 2 is the third row. The refusal leaves the choice where it was.
    EXPECT_FALSE(area->SelectStage(2)) << "a locked stage is refused";
    EXPECT_EQ(area->GetSelectedStage()->id, 2);
}

// Each row wears its stage's campaign badge beside the name. Starred rows indent their lines by 20,
// locked ones by 15 and keep the name 46 clear of the right end for the lock; an open row without
// stars shows its name alone, centred down the row. Laid out, the name keeps clear of the badge, the
// lock, and the enter button of the row that stepped aside.
TEST_F(ScenarioScreensTest, EachStageRowWearsItsCampaignsBadgeAndLaysItsLinesOutByItsState)
{
    // Stage 4 opens the list of campaign 2, so that its first row has stars as well.
    LoadProgress({1, 2}, {{1, 3}, {2, 0}, {4, 2}});
    struct Row {
        int campaign = 0;
        int row = 0;
        const char* badge = nullptr;
        bool starLine = false;
        float indent = 0;
        float nameRight = 0;
        bool locked = false;
    };
    // The first three rows are campaign 1's: one with stars, one open without any and one locked.
    // The fourth checks that the badge follows the campaign.
    const Row cases[] = {
        {1, 0, "area_icon_1w.png", true, 20, 40, false},
        {1, 1, "area_icon_1w.png", false, 20, 40, false},
        {1, 2, "area_icon_1w.png", false, 15, 46, true},
        {2, 0, "area_icon_2w.png", true, 20, 40, false},
    };
    const auto right = [](const GuiRect& box) { return box.x + box.w; };
    for (const int campaign : {1, 2}) {
        auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {campaign});
        ASSERT_NE(area, nullptr);
        // A second and a half of frames at 60 a second, so the sliding buttons have come to rest
        // before their boxes are measured.
        for (int frame = 0; frame < 90; ++frame)
            Frame();
        auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
        ASSERT_NE(rows, nullptr);
        for (const Row& c : cases) {
            // One table serves both campaigns; the rows of the other one are passed over.
            if (c.campaign != campaign)
                continue;
            SCOPED_TRACE("campaign " + std::to_string(c.campaign) + ", row " + std::to_string(c.row));
            CRepeaterItem* row = rows->GetItem(c.row);
            const auto* badge = dynamic_cast<const CImage*>(row->FindChild("img_areaIcon"));
            ASSERT_NE(badge, nullptr);
            ASSERT_NE(badge->GetSprite(), nullptr);
            EXPECT_EQ(badge->GetSprite()->GetName(), c.badge);
            CElement* line = row->FindChild("menu_line_1");
            CElement* starLine = row->FindChild("menu_line_2");
            CElement* name = row->FindChild("lbl_stageName");
            CElement* select = row->FindChild("btn_selectStage");
            EXPECT_EQ(row->FindChild("img_lock")->IsVisible(), c.locked);
            EXPECT_EQ(starLine->IsVisible(), c.starLine);
            // The second line gets its indent and alignment even where it is hidden, so both lines
            // are checked in every row.
            for (const CElement* each : {line, starLine}) {
                EXPECT_EQ(each->GetMargin().left, c.indent);
                EXPECT_EQ(each->GetHAlign(), GUI_ALIGN_LEFT);
            }
            EXPECT_EQ(name->GetMargin().right, c.nameRight);

            const GuiRect nameBox = name->GetAbsoluteRect();
            const GuiRect rowBox = select->GetAbsoluteRect();
            EXPECT_GE(nameBox.x, right(badge->GetAbsoluteRect())) << "the name starts past the badge";
            if (c.locked) {
                EXPECT_LE(right(nameBox), row->FindChild("img_lock")->GetAbsoluteRect().x) << "clear of the lock";
            }
            if (c.starLine)
                EXPECT_GE(starLine->GetAbsoluteRect().y, nameBox.y + nameBox.h) << "the stars under the name";
            else
                EXPECT_NEAR(nameBox.y + nameBox.h / 2, rowBox.y + rowBox.h / 2, 1) << "the name alone, centred";
            CElement* enter = row->FindChild("btn_enterStage");
            // Only the chosen row shows its enter button; in the other rows there is nothing to
            // keep clear of.
            if (enter->IsVisible()) {
                EXPECT_LE(right(nameBox), enter->GetAbsoluteRect().x) << "clear of the enter button";
            }
        }
        m_kernel->CloseSceneInstance(area);
        Frame();
    }
}

// The stage list is as tall as its rows (109.5 units a stage), its background 4 taller, so a short
// campaign leaves the map open below it; each row lies whole inside the background.
TEST_F(ScenarioScreensTest, TheStageListIsAsTallAsItsRows)
{
    LoadProgress({1, 2}, {{1, 3}, {2, 0}});
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
    ASSERT_NE(area, nullptr);
    Frame();
    ASSERT_EQ(area->GetStages().size(), 3u);
    const CElement* list = area->GetForm()->FindChild("gbox_stages");
    const CElement* back = area->GetForm()->FindChild("gbox_stages_bg");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(back, nullptr);
    // Three rows of 109.5 make 328.5, which comes out as 328 whole units; the background adds 4.
    EXPECT_EQ(list->GetAbsoluteRect().h, 328.0f);
    EXPECT_EQ(back->GetAbsoluteRect().h, 332.0f);
    // Against the height left under the background's top margin: a list stretched to the bottom of
    // the screen would fail here.
    EXPECT_LT(back->GetAbsoluteRect().h, float(m_kernel->GetResourceSize().height) - back->GetMargin().top);
    auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
    ASSERT_NE(rows, nullptr);
    const GuiRect box = back->GetAbsoluteRect();
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        // The stage button stands for the row, as it is the part drawn against the background.
        const GuiRect row = rows->GetItem(i)->FindChild("btn_selectStage")->GetAbsoluteRect();
        EXPECT_GE(row.y, box.y) << "row " << i;
        EXPECT_LE(row.y + row.h, box.y + box.h) << "row " << i;
    }
}

// A rating is requested after a won stage only from the fourth open stage of a campaign on. The
// sample campaigns have three stages; campaign 4 of this test has four.
TEST_F(ScenarioScreensTest, AWonStageDeepInACampaignRequestsARating)
{
    rapidjson::Document rows;
    // Campaign 4 borrows stages 1 to 4 of the other campaigns; what matters is that its list has a
    // fourth one.
    rows.Parse(R"([{"Id": 4, "StageId": [1, 2, 3, 4], "UnlockCityId": 11}])");
    CSettingsReport report;
    CDataSystem::FromKernel(*m_kernel)->LoadCampaignSettings(rows, report);
    // Campaign 4 was not among the settings until the line above, so domination starts afresh with
    // it before the progress record that unlocks it is loaded.
    CGame(*m_kernel).GetDomination()->Restart();
    // The first three are won and the fourth is open, so the last open stage of campaign 4 is its
    // fourth.
    LoadProgress({1, 2, 4}, {{1, 3}, {2, 3}, {3, 3}, {4, 0}});
    struct Case {
        int campaign = 0;
        int wonItems = 0; // 0: none, 1: a bool, 2: an int
        bool won = false;
        int requests = 0;
    };
    // Only a bool that says the stage was won brings a request. A lost stage, no second argument,
    // or an int of 1 in its place bring none, and neither does campaign 1, whose list ends at
    // three.
    for (const Case& c : {Case{4, 1, true, 1}, Case{4, 1, false, 0}, Case{4, 0, false, 0}, Case{4, 2, true, 0},
                          Case{1, 1, true, 0}}) {
        // The counter belongs to one shared object and keeps running over the cases, so each case
        // measures the difference.
        const int calls = GetStoreReviewRequest().GetCalls();
        // The arguments are put together here because OpenWith can pass ints only.
        CVarSet args;
        args.AddInt(c.campaign);
        if (c.wonItems == 1)
            args.AddBool(c.won);
        else if (c.wonItems == 2)
            args.AddInt(c.won ? 1 : 0);
        auto* area = dynamic_cast<CSceneScenarioArea*>(m_kernel->OpenScene("SceneScenarioArea", args));
        Frame();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->GetSelectedStage(), nullptr);
        EXPECT_EQ(GetStoreReviewRequest().GetCalls() - calls, c.requests)
            << "campaign " << c.campaign << ", items " << c.wonItems << ", won " << c.won;
        m_kernel->CloseSceneInstance(area);
        Frame();
    }
}

// The chosen row's stage button steps aside and its enter button settles at the row's right end;
// the row given up slides home and its enter button goes away, hidden.
TEST_F(ScenarioScreensTest, TheChosenRowsEnterButtonSlidesInAndTheRowGivenUpSendsItsOwnAway)
{
    LoadProgress({1, 2}, {{1, 3}, {2, 0}});
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
    ASSERT_NE(area, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
    ASSERT_NE(rows, nullptr);
    // Ninety frames, longer than the slides take.
    const auto settle = [this] {
        for (int frame = 0; frame < 90; ++frame)
            Frame();
    };
    const auto expectChosen = [rows](int index, bool chosen) {
        CElement* select = rows->GetItem(index)->FindChild("btn_selectStage");
        CElement* enter = rows->GetItem(index)->FindChild("btn_enterStage");
        // The places depend on the row's width. The chosen row's stage button rests 62 to the
        // left, and its enter button at the width less 114; a row not chosen keeps its enter
        // button three widths to the right, far outside the row.
        const float width = select->GetArrangedSize().w;
        EXPECT_FLOAT_EQ(select->GetX(), chosen ? -62 : 0) << "row " << index;
        EXPECT_FLOAT_EQ(enter->GetX(), chosen ? width - 110 - 4 : 3 * width) << "row " << index;
        EXPECT_EQ(enter->IsVisible(), chosen) << "row " << index;
    };
    settle();
    // Row 1 is chosen when the screen opens, as it holds the last unlocked stage.
    expectChosen(1, true);
    expectChosen(0, false);
    expectChosen(2, false);

    ASSERT_TRUE(area->SelectStage(0));
    Frame();
    // One frame after the change the button given up must still be visible; hiding it at once
    // would cut its slide short.
    EXPECT_TRUE(rows->GetItem(1)->FindChild("btn_enterStage")->IsVisible()) << "still sliding away";
    settle();
    expectChosen(0, true);
    expectChosen(1, false);

    // Choosing the chosen row again succeeds and must not send its own button away.
    ASSERT_TRUE(area->SelectStage(0));
    settle();
    expectChosen(0, true);
}

// The first choice shows its overview at once; a later one washes the shown overview out, glides
// to the new one and washes it in, and the stage buttons wait for it.
TEST_F(ScenarioScreensTest, ALaterChoiceWashesTheOverviewOutAndInWhileTheStageButtonsWait)
{
    LoadProgress({1, 2}, {{1, 3}, {2, 0}});
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetTacticalMap(), nullptr);
    auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
    ASSERT_NE(rows, nullptr);
    const CEntityCamera& camera = *area->GetFeatureMap()->GetCamera();
    // Copies, because `camera` refers to the live camera, which will move.
    const float shownX = camera.GetCenterX();
    const float shownY = camera.GetCenterY();

    ASSERT_TRUE(area->SelectStage(0));
    EXPECT_EQ(area->GetTacticalMap()->GetFadeDirection(), -1) << "the shown overview washes out";
    // All three are off, the open rows too, so no further choice can be made through them before
    // the new overview is shown.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rows->GetItem(i)->FindChild("btn_selectStage")->IsEnabled()) << "row " << i;
    Frame();
    EXPECT_FLOAT_EQ(camera.GetCenterX(), shownX) << "the map stays while the overview washes out";
    EXPECT_FLOAT_EQ(camera.GetCenterY(), shownY);

    // Two seconds of frames, enough for the fade out, the glide and the fade in.
    for (int frame = 0; frame < 120; ++frame)
        Frame();
    EXPECT_TRUE(rows->GetItem(0)->FindChild("btn_selectStage")->IsEnabled());
    EXPECT_TRUE(rows->GetItem(1)->FindChild("btn_selectStage")->IsEnabled());
    EXPECT_FALSE(rows->GetItem(2)->FindChild("btn_selectStage")->IsEnabled()) << "a locked stage stays off";
    // Two overviews may share one coordinate, so a change in either counts as movement.
    EXPECT_FALSE(camera.GetCenterX() == shownX && camera.GetCenterY() == shownY)
        << "the map glided to the first stage's overview";
    EXPECT_EQ(area->GetSelectedStage()->id, 1);
}

TEST_F(ScenarioScreensTest, EnteringAStageStartsItsBattleAndBackReturnsToTheMapWithTheCampaignSelected)
{
    LoadProgress({1, 2}, {{1, 3}, {2, 0}});
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->SelectStage(0));
    auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
    ASSERT_NE(rows, nullptr);
    // The click goes straight to the control, without a touch position, so it does not matter that
    // the button may still be sliding in.
    rows->GetItem(0)->FindChild("btn_enterStage")->Notify(GUI_NOTIFY_CLICK, 0);
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    // The screen hands the battle over through values in the kernel: the mode, the stage's id and
    // the mark for a new game.
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), 1);
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 1);
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);

    // The battle's result goes back to the stage's campaign.
    ASSERT_TRUE(ShowScenarioAreaOfStage(m_kernel.get(), 2, true));
    area = ShownAfterLoading<CSceneScenarioArea>("SceneScenarioArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetCampaign()->id, 1);
    // Refused with false, and the open campaign screen stays usable, as the step back below shows.
    EXPECT_FALSE(ShowScenarioAreaOfStage(m_kernel.get(), 201, true)) << "a two-player stage has no campaign";

    ASSERT_TRUE(area->OnBack(m_kernel.get()));
    auto* map = ShownAfterLoading<CSceneScenarioMap>("SceneScenarioMap");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetFeatureMap()->GetSelected(), nullptr);
    // The campaign goes back along with the player, so the map selects it. Its own default would
    // be the same one here; the stage screen's test covers campaign 2.
    EXPECT_EQ(map->GetFeatureMap()->GetSelected()->id, 1);
}

TEST_F(ScenarioScreensTest, AMapAskedForAMissingCampaignFallsBackAndAScreenWithoutOneShowsNothing)
{
    LoadProgress({1, 2}, {});
    // The argument asks for campaign 3, which the record does not unlock.
    auto* map = OpenWith<CSceneScenarioMap>("SceneScenarioMap", {3});
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetFeatureMap()->GetSelected(), nullptr);
    EXPECT_EQ(map->GetFeatureMap()->GetSelected()->id, 1) << "campaign 3 is locked: the default";
    m_kernel->CloseSceneInstance(map);
    Frame();
    // Only the second campaign open: the default, the one before it, is not on the map.
    LoadProgress({2}, {});
    map = OpenWith<CSceneScenarioMap>("SceneScenarioMap", {});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(AreaIds(*map), (std::vector<int>{2}));
    // With the default not on the map, nothing is selected; code that uses the selection has to
    // allow for null.
    EXPECT_EQ(map->GetFeatureMap()->GetSelected(), nullptr);
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {99});
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetCampaign(), nullptr);
    EXPECT_TRUE(area->GetStages().empty());
    EXPECT_TRUE(m_logCapture.Reported("no campaign 99"));
    // With no campaign there is no chosen stage, so entering must do nothing, not even start
    // loading.
    area->EnterStage();
    Frame();
    EXPECT_FALSE(m_kernel->IsLoading());
}

// Two map screens open at once: neither reaches the other's map, and closing them frees each map
// once and nothing after it was freed (the sanitizer build checks).
TEST_F(ScenarioScreensTest, TwoMapScreensOpenAtOnceEachOwnTheirMap)
{
    LoadProgress({1, 2}, {{1, 0}});
    // Both orders of closing: the upper screen first and the lower one later, or the lower one
    // with the other still over it. The second round also shows that the first left no map behind,
    // since the names begin again.
    for (bool closeTopFirst : {true, false}) {
        auto* first = OpenWith<CSceneScenarioMap>("SceneScenarioMap", {});
        auto* second = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        Frame();
        CEntityFeatureMap* firstMap = first->GetFeatureMap();
        ASSERT_NE(firstMap, nullptr);
        ASSERT_NE(second->GetFeatureMap(), nullptr);
        EXPECT_NE(firstMap, second->GetFeatureMap());
        EXPECT_EQ(first->GetFeatureMapName(), "FeatureMap");
        // The kernel finds entities by name, so the second map gets a suffix. Under one shared
        // name a screen could reach or release the other's map.
        EXPECT_EQ(second->GetFeatureMapName(), "FeatureMap#2");
        // Each map reports its selections to the screen that made it.
        EXPECT_EQ(firstMap->GetHandler(), first);
        EXPECT_EQ(second->GetFeatureMap()->GetHandler(), second);

        if (closeTopFirst) {
            m_kernel->CloseSceneInstance(second);
            Frame();
            ASSERT_EQ(first->GetFeatureMap(), firstMap);
            EXPECT_EQ(firstMap->GetHandler(), first);
            // A tap on the map that is left goes to its own screen.
            const auto [x, y] = AreaMiddle(*first, 1);
            TapMapPoint(*first, x, y);
            ASSERT_NE(firstMap->GetSelected(), nullptr);
            EXPECT_EQ(firstMap->GetSelected()->id, 2);
            Frame();
        }
        // Closing the lower screen closes the one over it too.
        m_kernel->CloseSceneInstance(first);
        Frame();
        EXPECT_TRUE(OpenNames().empty());
        // Looked up by name, because firstMap points to a freed map by now.
        EXPECT_EQ(m_kernel->GetEntity("FeatureMap"), nullptr);
        EXPECT_EQ(m_kernel->GetEntity("FeatureMap#2"), nullptr);
    }
}

TEST_F(ScenarioScreensTest, TheMainMenusCampaignBannerOpensTheWorldMap)
{
    LoadProgress({1, 2}, {});
    m_kernel->OpenScene("SceneMain", CVarSet());
    Frame();
    Click("btn_campaign");
    auto* map = ShownAfterLoading<CSceneScenarioMap>("SceneScenarioMap");
    ASSERT_NE(map, nullptr);
    // The main menu is closed by the change, so going back has to open it again rather than
    // uncover it.
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneScenarioMap"}));
    ASSERT_TRUE(map->OnBack(m_kernel.get()));
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneMain"}));
}

TEST_F(ScenarioScreensTest, AFinishedAchievementIsMarkedOnTheCampaignAndClaimedOnceFromItsList)
{
    LoadProgress({1, 2}, {{1, 3}});
    auto* achievements = dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"));
    ASSERT_NE(achievements, nullptr);
    // Brings achievement 1 to a value of 3, which finishes it and leaves it to be claimed.
    ASSERT_TRUE(achievements->HandleAchievement(1, 3));
    auto* area = OpenWith<CSceneScenarioArea>("SceneScenarioArea", {1});
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->GetForm()->FindChild("btn_reward")->IsVisible());
    EXPECT_TRUE(area->GetForm()->FindChild("img_achieve")->IsVisible());
    auto* glow = dynamic_cast<CAnimation*>(area->GetForm()->FindChild("anim_achieve"));
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsVisible());
    ASSERT_NE(glow->GetInstance(), nullptr) << "the glow's animation is in the bundle";

    // The list opens on top of the campaign screen, which stays open, so `area` and `glow` can
    // still be used below.
    Click("btn_reward");
    Frame();
    auto* list = dynamic_cast<CSceneScenarioAchievement*>(m_kernel->GetTopScene());
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->GetRows().empty());
    EXPECT_EQ(list->GetRows()[0]->id, 1);
    auto* rows = dynamic_cast<CRepeater*>(list->GetForm()->FindChild("rpt_rewards"));
    ASSERT_NE(rows, nullptr);
    CElement* claim = rows->GetItem(0)->FindChild("btn_get");
    EXPECT_TRUE(claim->IsEnabled());
    // Fetched before the claim, so that the checks depend on the amount paid and not on what a new
    // corps starts with.
    const int gold = m_progress.Corps().GetGold();
    claim->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(m_progress.Corps().GetGold(), gold + 500);
    EXPECT_TRUE(claim->IsVisible()) << "claimed: the button stays, as the cup";
    EXPECT_FALSE(claim->IsEnabled());
    EXPECT_FALSE(rows->GetItem(0)->FindChild("img_ok")->IsVisible());
    // Calls the claim directly, past the disabled button, so the refusal has to come from the
    // claim itself.
    EXPECT_FALSE(list->Claim(0)) << "a claimed achievement is not paid twice";
    EXPECT_EQ(m_progress.Corps().GetGold(), gold + 500);
    // The campaign screen under the list is brought up to date while the list is still open.
    EXPECT_FALSE(area->GetForm()->FindChild("img_achieve")->IsVisible()) << "nothing left to claim";
    EXPECT_FALSE(glow->IsVisible()) << "and the glow goes out";
}

TEST_F(ScenarioScreensTest, TheStageScreenShowsOneStageStillAndStartsItsBattle)
{
    // Stage 4 is in campaign 2, so going back must select campaign 2, not the map's default of
    // campaign 1.
    LoadProgress({1, 2}, {{1, 3}, {4, 0}});
    auto* stage = OpenWith<CSceneScenarioStage>("SceneScenarioStage", {4});
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->GetStage(), nullptr);
    EXPECT_FALSE(stage->GetFeatureMap()->IsTouchEnabled());
    EXPECT_NEAR(stage->GetFeatureMap()->GetCamera()->GetCenterX(), 2000, 1) << "on stage 4's overview";
    Click("btn_start");
    Frame();
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 4);

    // Opened anew, since the first stage screen went away when the battle loaded and its pointer
    // is no longer valid.
    stage = OpenWith<CSceneScenarioStage>("SceneScenarioStage", {4});
    ASSERT_TRUE(stage->OnBack(m_kernel.get()));
    auto* map = ShownAfterLoading<CSceneScenarioMap>("SceneScenarioMap");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetFeatureMap()->GetSelected(), nullptr);
    EXPECT_EQ(map->GetFeatureMap()->GetSelected()->id, 2) << "the stage's campaign";
}

// Every campaign the world map offers can be played: each stage its settings name has a battle
// file that passes its check and sets up as a battle.
TEST_F(ScenarioScreensTest, EveryStageOfEveryCampaignLoadsAsABattle)
{
    CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
    ASSERT_NE(data, nullptr);
    // The battles get a context of their own over the same kernel and data.
    CKernelGameContext context(*m_kernel, *data);
    int stages = 0;
    for (const CampaignSetting* campaign : data->GetCampaignList()) {
        for (int stageId : campaign->stageId) {
            EXPECT_TRUE(data->CheckBattleFile(CEntityBattle::MODE_STAGE, stageId)) << "stage " << stageId;
            // A new battle for each stage, so nothing is carried over from the one before.
            std::unique_ptr<CEntityBattle> battle = NewGameBattle(context);
            battle->NewBattle(CEntityBattle::MODE_STAGE, stageId);
            // On failure the captured log is printed, which says why the setup was refused.
            EXPECT_TRUE(battle->InitBattle()) << "stage " << stageId << " of campaign " << campaign->id << ": "
                                              << testing::PrintToString(m_logCapture.Lines());
            ++stages;
        }
    }
    // With an empty campaign list the loops would check nothing; the count keeps such a run from
    // passing.
    EXPECT_GE(stages, 9) << "three campaigns of three stages";
}

// A battle's cities start within their places: no more facilities than their city hall has
// places for, no more buildings around them than it allows. The city screen shows these counts,
// and a battle that breaks them shows "4/2" and refuses every build it offers.
TEST_F(ScenarioScreensTest, EveryBattleStartsWithItsCitiesWithinTheirPlaces)
{
    CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
    ASSERT_NE(data, nullptr);
    CKernelGameContext context(*m_kernel, *data);
    std::vector<std::pair<int, int>> battles;
    for (const CampaignSetting* campaign : data->GetCampaignList()) {
        for (int stageId : campaign->stageId)
            battles.emplace_back(CEntityBattle::MODE_STAGE, stageId);
    }
    // Conquests have no list, so the ids are tried from 1 until the first without a valid file. A
    // gap in the numbers would end the search early, which the count below guards against.
    for (int conquest = 1; data->CheckBattleFile(CEntityBattle::MODE_CONQUEST, conquest); ++conquest)
        battles.emplace_back(CEntityBattle::MODE_CONQUEST, conquest);
    ASSERT_GE(battles.size(), 12u) << "nine stages and three conquests";
    for (const auto& [mode, id] : battles) {
        // The kernel's own value is set as well as the mode passed to NewBattle, so that the two
        // agree while the battle is set up.
        m_kernel->SetInt("BattleMode", mode);
        std::unique_ptr<CEntityBattle> battle = NewGameBattle(context);
        battle->NewBattle(mode, id);
        ASSERT_TRUE(battle->InitBattle()) << "battle " << mode << "/" << id;
        const CEntityArea& areas = battle->GetWorld().areas;
        for (int area = 0; area < areas.GetAreaCount(); ++area) {
            const CUnitBuilding* city = areas.GetArea(area)->GetBuilding();
            // Areas without a building, or with one that is not a city, have no such limits to
            // check.
            if (!city || city->GetType() != CUnitBuilding::TYPE_CITY)
                continue;
            EXPECT_LE(city->GetFacilityCount(), city->GetMaxFacilityCount())
                << "battle " << mode << "/" << id << ", the city on area " << area;
            EXPECT_LE(city->GetOuterBuildingCount(), city->GetMaxOuterBuildingCount())
                << "battle " << mode << "/" << id << ", the city on area " << area;
        }
    }
}

// `half` is half the width of the thing placed, so that its middle, not its left edge, sits on the
// star mark.
struct TrackCase {
    int width = 0;
    int stars = 0;
    int last = 0;
    int half = 0;
    int left = 0;
};

TEST(RewardTrack, PlacesANodeByItsShareOfTheLastStarsInWholeUnits)
{
    // 740 * 3 / 9 is 246 in whole numbers, less 45 gives 201. Multiplying comes first: 3 / 9 alone
    // would be 0. No stars gives minus the half width, so the node sticks out to the left of the
    // track.
    const TrackCase cases[] = {
        {740, 3, 9, 45, 201}, {740, 9, 9, 45, 695}, {740, 6, 9, 25, 468}, {740, 0, 9, 25, -25},
        {100, 1, 3, 0, 33},   {740, 4, 0, 45, -45}, // a track of no stars puts everything at its start
    };
    for (const TrackCase& c : cases)
        EXPECT_EQ(RewardTrackLeft(c.width, c.stars, c.last, c.half), c.left)
            << c.width << " wide, " << c.stars << " of " << c.last;
}

TEST(RewardTrack, ShowsTheFirstFinishedThenTheFirstRunningThenTheFirst)
{
    constexpr int F = CEntityAchievement::STATUS_FINISHED;
    constexpr int R = CEntityAchievement::STATUS_RUNNING;
    constexpr int C = CEntityAchievement::STATUS_CLOSED;
    const struct {
        std::vector<int> statuses;
        int shown = 0;
    } cases[] = {{{C, R, F, F}, 2}, {{C, R, R}, 1}, {{F, R}, 0}, {{C, C}, 0}, {{}, -1}};
    // The answer is an index: with C, R, F, F the first finished one at 2 wins over the running
    // one before it. When all are closed it is 0, and for an empty list -1.
    for (const auto& c : cases) {
        // Created at its full size, because `shown` holds pointers to the elements and a growing
        // vector would move them.
        std::vector<CEntityAchievement::Record> records(c.statuses.size());
        std::vector<const CEntityAchievement::Record*> shown;
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].status = c.statuses[i];
            shown.push_back(&records[i]);
        }
        EXPECT_EQ(FirstRewardToShow(shown), c.shown) << testing::PrintToString(c.statuses);
    }
}

// Campaign 1 with six of its nine stars won: its rewards at 3 and 6 stars are finished, the one
// at 9 runs.
class ScenarioRewardTest : public ScenarioScreensTest {
protected:
    // Runs once the fixture is built, so the progress entity is already in the kernel. The stars
    // are reported to the achievements separately from the record that holds the stages.
    void SetUp() override
    {
        LoadProgress({1, 2}, {{1, 3}, {2, 3}, {3, 0}});
        Achievements().HandleAchievementType(1, 6, 0);
    }
    CEntityAchievement& Achievements()
    {
        return *dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"));
    }
    CSceneScenarioReward* OpenTrack(int campaign)
    {
        return OpenWith<CSceneScenarioReward>("SceneScenarioReward", {campaign});
    }
    CElement* Control(const CSceneScenarioReward& screen, const char* id) const
    {
        return screen.GetForm()->FindChild(id);
    }
    int Gold() { return m_progress.Corps().GetGold(); }
};

TEST_F(ScenarioRewardTest, TheTrackPlacesEachRewardAtItsStarsAndFillsTheBarWithTheStarsWon)
{
    CSceneScenarioReward* track = OpenTrack(1);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetCampaign(), nullptr);
    ASSERT_EQ(track->GetNodes().size(), 3u);
    const int width = int(Control(*track, "gbox_track")->GetArrangedSize().w);
    ASSERT_GT(width, 300);
    // The same whole-number arithmetic as the track's own. A width of 740 gives 201, 448 and 695;
    // the last node needs no division as it has all nine stars.
    const int lefts[] = {width * 3 / 9 - 45, width * 6 / 9 - 45, width - 45};
    for (int i = 0; i < 3; ++i) {
        const CElement& node = *track->GetNodes()[size_t(i)];
        EXPECT_FLOAT_EQ(node.GetMargin().left, float(lefts[i])) << "node " << i;
        // The three rewards need 3, 6 and 9 stars.
        EXPECT_EQ(dynamic_cast<CLabel*>(node.FindChild("lbl_star"))->GetString(), std::to_string(3 * (i + 1)));
        EXPECT_EQ(node.FindChild("gbox_selected")->IsVisible(), i == 0) << "the first finished is chosen";
    }
    auto* bar = dynamic_cast<CProgressBar*>(Control(*track, "pgb_achi"));
    ASSERT_NE(bar, nullptr);
    // The bar holds the number of stars, not a share of them.
    EXPECT_FLOAT_EQ(bar->GetValue(), 6);
    CElement* mark = Control(*track, "img_star");
    EXPECT_TRUE(mark->IsVisible());
    // The mark of the stars won has a half width of 25 instead of a node's 45.
    EXPECT_FLOAT_EQ(mark->GetMargin().left, float(width * 6 / 9 - 25));
    EXPECT_EQ(dynamic_cast<CLabel*>(mark->FindChild("lbl_star"))->GetString(), "6");

    // The first reward: gold, medals and two roses, to be claimed.
    EXPECT_EQ(dynamic_cast<CRepeater*>(Control(*track, "rpt_asset"))->GetItemCount(), 3);
    EXPECT_TRUE(Control(*track, "btn_open")->IsVisible());
    EXPECT_TRUE(Control(*track, "btn_open")->IsEnabled());
    EXPECT_FALSE(Control(*track, "img_closed")->IsVisible());
    EXPECT_FALSE(Control(*track, "img_equipment")->IsVisible());

    // The last one pays an equipment and waits for nine stars.
    track->GetNodes()[2]->FindChild("btn_icon")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(track->GetSelected(), 2);
    EXPECT_FALSE(track->GetNodes()[0]->FindChild("gbox_selected")->IsVisible());
    EXPECT_TRUE(track->GetNodes()[2]->FindChild("gbox_selected")->IsVisible());
    EXPECT_TRUE(Control(*track, "img_equipment")->IsVisible());
    EXPECT_TRUE(Control(*track, "btn_open")->IsVisible());
    // Not reached: the button is shown but disabled, whereas a reward already taken hides it.
    EXPECT_FALSE(Control(*track, "btn_open")->IsEnabled());
}

TEST_F(ScenarioRewardTest, ARewardIsPaidOnceAndOnlyWhenReached)
{
    CSceneScenarioReward* track = OpenTrack(1);
    ASSERT_NE(track, nullptr);
    const int gold = Gold();
    // The first finished reward is chosen on opening, so the button claims the one at 3 stars.
    Control(*track, "btn_open")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(Gold(), gold + 500);
    EXPECT_EQ(Achievements().GetAchievement(1)->status, CEntityAchievement::STATUS_CLOSED);
    EXPECT_EQ(track->GetSelected(), 1) << "rebuilt: the next finished one is chosen";
    // The second reward pays 1000, which makes 1500 with the first.
    ASSERT_TRUE(track->ClaimSelected());
    EXPECT_EQ(Gold(), gold + 1500);
    EXPECT_EQ(track->GetSelected(), 2) << "only the running one is left open";

    struct Case {
        int node = 0;
        bool claimButton = false;
        bool claimedMark = false;
    };
    // Taken ones show their mark; the one not reached keeps a button that does nothing.
    for (const Case& c : {Case{0, false, true}, Case{1, false, true}, Case{2, true, false}}) {
        track->SelectNode(c.node);
        EXPECT_EQ(Control(*track, "btn_open")->IsVisible(), c.claimButton) << "node " << c.node;
        EXPECT_EQ(Control(*track, "img_closed")->IsVisible(), c.claimedMark) << "node " << c.node;
        // Refused here by the method and below through the button, so neither way can pay a second
        // time.
        EXPECT_FALSE(track->ClaimSelected()) << "node " << c.node;
        Control(*track, "btn_open")->Notify(GUI_NOTIFY_CLICK, 0);
    }
    EXPECT_EQ(Gold(), gold + 1500);

    // Kept in the progress record: after a restart the taken rewards stay taken.
    Game::ProtoBuf::ProgressArgs record;
    dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"))->Save(record);
    // The screen is closed before the record is loaded, so the one opened next builds its nodes
    // from the loaded state alone.
    m_kernel->CloseSceneInstance(track);
    Frame();
    dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"))->Load(record);
    track = OpenTrack(1);
    ASSERT_NE(track, nullptr);
    // The two taken rewards are closed again after loading, so the running one at index 2 is
    // chosen as before.
    EXPECT_EQ(track->GetSelected(), 2);
    track->SelectNode(0);
    EXPECT_FALSE(track->ClaimSelected());
    EXPECT_EQ(Gold(), gold + 1500);
}

TEST_F(ScenarioRewardTest, ACampaignWithoutRewardsOrStarsShowsAnEmptyTrack)
{
    // No campaign has id 99. The screen still opens, with no nodes and a report in the log.
    CSceneScenarioReward* track = OpenTrack(99);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetCampaign(), nullptr);
    EXPECT_TRUE(track->GetNodes().empty());
    EXPECT_TRUE(m_logCapture.Reported("campaign 99 has no rewards"));
    EXPECT_FALSE(Control(*track, "btn_open")->IsVisible()) << "nothing to take";
    EXPECT_FALSE(track->ClaimSelected());
    m_kernel->CloseSceneInstance(track);
    Frame();
    // Campaign 2: nothing won yet, so no mark of the stars; its first reward runs.
    track = OpenTrack(2);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNodes().size(), 2u);
    EXPECT_FALSE(Control(*track, "img_star")->IsVisible());
    // Nothing is finished, so the first running reward is chosen; its button stays disabled until
    // the stars are there.
    EXPECT_EQ(track->GetSelected(), 0);
    EXPECT_FALSE(Control(*track, "btn_open")->IsEnabled());
}

TEST_F(ScenarioRewardTest, TheWorldMapOpensTheChosenCampaignsTrackAndGreysOutHeadquartersNotBuilt)
{
    auto* map = OpenWith<CSceneScenarioMap>("SceneScenarioMap", {1});
    ASSERT_NE(map, nullptr);
    const struct {
        const char* control = nullptr;
        const char* scene = nullptr;
    } headquarters[] = {{"btn_generals", "SceneGeneralBank"},
                        {"btn_princesses", "ScenePrincess"},
                        {"btn_tech", "SceneHQTechnique"},
                        {"btn_equipments", "SceneItemBank"}};
    for (const auto& button : headquarters) {
        CElement* control = map->GetForm()->FindChild(button.control);
        ASSERT_NE(control, nullptr) << button.control;
        // The expected state is taken from the scene factory, so this test need not change when
        // another of these screens is built.
        EXPECT_EQ(control->IsEnabled(), IsSceneBuilt(button.scene)) << button.control;
        if (!IsSceneBuilt(button.scene)) {
            EXPECT_TRUE(m_logCapture.Noted(button.scene)) << button.control;
        }
        // Sent to disabled buttons as well: the click must open nothing, and the map has to remain
        // the top scene.
        control->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        if (IsSceneBuilt(button.scene)) {
            CSceneBase* opened = m_kernel->GetTopScene();
            ASSERT_NE(opened, nullptr) << button.control;
            EXPECT_EQ(opened->GetName(), button.scene) << button.control;
            opened->OnBack(m_kernel.get());
            // A screen may take some frames to close, so the map is expected on top only after a
            // second's worth of them.
            for (int frame = 0; frame < 60; ++frame)
                Frame();
        }
        EXPECT_EQ(m_kernel->GetTopScene(), map) << button.control;
    }

    CElement* reward = map->GetForm()->FindChild("btn_reward");
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->IsVisible()) << "campaign 1 has rewards";
    reward->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    auto* track = dynamic_cast<CSceneScenarioReward*>(m_kernel->GetTopScene());
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetCampaign(), nullptr);
    // The track belongs to the campaign selected on the map, which was passed in as 1 at the
    // start.
    EXPECT_EQ(track->GetCampaign()->id, 1);
}

} // namespace
