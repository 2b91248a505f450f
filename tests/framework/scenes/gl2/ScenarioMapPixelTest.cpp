// The campaigns' world map and a campaign's screen as the game draws them: the frames are checked
// for the map's colours and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/kernel/Kernel.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/strategic/SceneScenarioArea.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "framework/scenes/strategic/SceneScenarioMap.h"
#include "framework/scenes/strategic/SceneScenarioReward.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/strategic/ScenarioProgress.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The campaign screens over a progress record, drawn into a frame of the size given.
template <int Width, int Height> class CampaignScreensAt : public DrawingSuite<Width, Height> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(this->StartDrawing());
        m_progress = std::make_unique<CScenarioProgress>(*this->m_kernel);
        // Campaign 1 with its first stage won, the second stage open; campaign 2 open.
        m_progress->Load({1, 2}, {{1, 3}, {2, 0}});
    }

    void TearDown() override
    {
        this->m_kernel->ReleaseAllEntities();
        m_progress.reset();
        this->StopDrawing();
    }

    // The screen opened for campaign 1 and settled, its frame kept under the name.
    template <class Screen> std::pair<Screen*, std::vector<uint8_t>> OpenSettled(const char* scene, const char* name)
    {
        CVarSet args;
        args.AddInt(1);
        auto* screen = dynamic_cast<Screen*>(this->m_kernel->OpenScene(scene, args));
        return {screen, Settle(name)};
    }
    std::vector<uint8_t> Settle(const char* name) { return DrawingSuite<Width, Height>::Settle(name, 90); }
    // The frame's pixel over a world point of the map's camera (map units on a tablet).
    Pixel AtWorld(const std::vector<uint8_t>& frame, const CSceneFeatureMap& screen, float x, float y) const
    {
        screen.GetFeatureMap()->GetCamera()->ProjectToScreen(x, y);
        return PixelAt(frame, Width, int(x * this->Scale()), int(y * this->Scale()));
    }
    static bool IsNavy(Pixel p) { return p.b > p.r + 20 && p.r < 80; }
    static bool IsParchment(Pixel p) { return p.r > 200 && p.g > 180 && p.r > p.b + 20; }

    std::unique_ptr<CScenarioProgress> m_progress;
};

// A tablet's window.
constexpr int kTabletWidth = 1280;
using ScenarioMapPixels = CampaignScreensAt<kTabletWidth, 800>;
// A narrower window, where long texts wrap onto more lines.
using NarrowCampaignPixels = CampaignScreensAt<1000, 760>;

TEST_F(ScenarioMapPixels, TheWorldMapShowsSeaLandAndTheCampaignAreas)
{
    const auto [map, claimed] = OpenSettled<CSceneScenarioMap>("SceneScenarioMap", "scenario_map_version_reward");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(CloseVersionRewardClaim(*m_kernel)) << "a new player's first map pays the version reward";
    const std::vector<uint8_t> frame = Settle("scenario_map");
    // Open sea in the north-west corner, plain land west of the first area, and the first area's
    // gold wash under the selection.
    EXPECT_TRUE(IsNavy(AtWorld(frame, *map, 60, 60)));
    EXPECT_TRUE(IsParchment(AtWorld(frame, *map, 200, 520)));
    const Pixel area = AtWorld(frame, *map, 700, 420);
    EXPECT_FALSE(IsNavy(area));
    EXPECT_GT(area.r, area.b + 40) << "a warm gold over the parchment";
}

TEST_F(ScenarioMapPixels, ACampaignShowsItsStagesBesideTheChosenStagesOverview)
{
    const auto [area, frame] = OpenSettled<CSceneScenarioArea>("SceneScenarioArea", "scenario_area");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetSelectedStage(), nullptr);
    EXPECT_EQ(area->GetSelectedStage()->id, 2);
    // The overview's goal ring is gold; the map under the list still shows.
    EXPECT_TRUE(IsParchment(AtWorld(frame, *area, 1150 + 300, 1000 + 300)));
    EXPECT_EQ(TextFitFaults(*area->GetForm()), std::vector<std::string>{});
    // The won row and the locked row wear their campaign's navy badge, and the locked row's face is
    // the won row's own colour, not greyed: its lock says it is closed.
    auto* rows = dynamic_cast<CRepeater*>(area->GetForm()->FindChild("rpt_stages"));
    ASSERT_NE(rows, nullptr);
    const CElement* won = rows->GetItem(0);
    const CElement* locked = rows->GetItem(2);
    for (const CElement* row : {won, locked})
        EXPECT_TRUE(IsNavy(At(frame, *row->FindChild("img_areaIcon"), 0.3f, 0.6f))) << "a badge on the row";
    const Pixel wonFace = At(frame, *won->FindChild("btn_selectStage"), 0.9f, 0.12f);
    const Pixel lockedFace = At(frame, *locked->FindChild("btn_selectStage"), 0.9f, 0.12f);
    EXPECT_LT(std::abs(int(wonFace.r) - int(lockedFace.r)) + std::abs(int(wonFace.g) - int(lockedFace.g)) +
                  std::abs(int(wonFace.b) - int(lockedFace.b)),
              8);
}

// In a narrow window briefings wrap onto more lines than the box's own height holds: the box grows
// over the map to hold each, and shrinks again for a shorter one, never below its own height.
TEST_F(NarrowCampaignPixels, TheBriefingsBoxHoldsEachOpenStagesBriefing)
{
    const auto [area, opened] = OpenSettled<CSceneScenarioArea>("SceneScenarioArea", "scenario_area_narrow");
    ASSERT_NE(area, nullptr);
    const CElement* info = area->GetForm()->FindChild("gbox_stageInfo");
    ASSERT_NE(info, nullptr);
    float heights[2] = {};
    for (const int index : {0, 1}) {
        ASSERT_TRUE(area->SelectStage(index));
        Settle(index == 0 ? "scenario_area_narrow_long_briefing" : "scenario_area_narrow_short_briefing");
        EXPECT_EQ(TextFitFaults(*area->GetForm()), std::vector<std::string>{}) << "stage " << index + 1;
        const GuiRect box = info->GetAbsoluteRect();
        EXPECT_LE(box.y + box.h, float(m_kernel->GetDesignSize().height)) << "stage " << index + 1;
        heights[index] = box.h;
    }
    EXPECT_GT(heights[0], heights[1]) << "the box shrinks again for the shorter briefing";
    EXPECT_GE(heights[1], 170.0f) << "and never below its own height";
}

// The window narrowed under a chosen stage: its briefing wraps further and the box grows to hold it.
TEST_F(ScenarioMapPixels, ANarrowedWindowRefitsTheChosenStagesBriefing)
{
    const auto [area, opened] = OpenSettled<CSceneScenarioArea>("SceneScenarioArea", "scenario_area_before_narrowing");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->SelectStage(0));
    Settle("scenario_area_before_narrowing_long_briefing");
    m_kernel->Resize(1000, 760);
    m_kernel->Update(0);
    EXPECT_EQ(TextFitFaults(*area->GetForm()), std::vector<std::string>{});
    const GuiRect box = area->GetForm()->FindChild("gbox_stageInfo")->GetAbsoluteRect();
    EXPECT_LE(box.y + box.h, float(m_kernel->GetDesignSize().height));
}

// Six of campaign 1's nine stars: the rewards at three and six stars are reached, the last not.
TEST_F(ScenarioMapPixels, TheStarTrackFillsToTheStarsWonUnderItsRewards)
{
    m_progress->Load({1, 2}, {{1, 3}, {2, 3}, {3, 0}});
    dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"))->HandleAchievementType(1, 6, 0);
    const auto [track, frame] = OpenSettled<CSceneScenarioReward>("SceneScenarioReward", "scenario_reward");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNodes().size(), 3u);
    const GuiRect bar = track->GetForm()->FindChild("pgb_achi")->GetAbsoluteRect();
    const int y = int((bar.y + bar.h / 2) * Scale());
    const Pixel filled = PixelAt(frame, kTabletWidth, int((bar.x + bar.w / 3) * Scale()), y);
    const Pixel empty = PixelAt(frame, kTabletWidth, int((bar.x + bar.w * 8 / 9) * Scale()), y);
    EXPECT_GT(filled.g, filled.r + 20) << "the bar is green up to the stars won";
    EXPECT_LT(empty.g, 60) << "and dark beyond them";

    // Both reached rewards taken: the first shows it was taken, the last its equipment, not reached.
    ASSERT_TRUE(track->ClaimSelected());
    ASSERT_TRUE(track->ClaimSelected());
    track->SelectNode(0);
    Settle("scenario_reward_taken");
    track->SelectNode(2);
    Settle("scenario_reward_equipment");
}

// How far apart two colours' luminances are, as the ratio the eye reads text by (1 to 21; 4.5 is
// the least for reading text comfortably).
float Contrast(uint32_t colour, Pixel background)
{
    const auto linear = [](int channel) {
        const float c = float(channel) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const auto luminance = [&](int r, int g, int b) {
        return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
    };
    const float text = luminance(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff));
    const float back = luminance(background.r, background.g, background.b);
    return (std::max(text, back) + 0.05f) / (std::min(text, back) + 0.05f);
}

// Campaign 1's achievements, first with two of its stars (the first one not reached: its claim
// locked), then with six (reached). The numbers read on their rows and a locked claim is the gold
// of a reached one, dimmed.
TEST_F(ScenarioMapPixels, TheAchievementsReadOnTheirRowsAndALockedClaimLooksLocked)
{
    auto* achievements = dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"));
    ASSERT_NE(achievements, nullptr);
    achievements->HandleAchievementType(1, 2, 0);
    const auto [locked, lockedFrame] = OpenSettled<CSceneFormBase>("SceneScenarioAchievement", "scenario_achievements_locked");
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(locked->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*locked->GetForm()), std::vector<std::string>{});
    auto* rows = locked->GetControl<CRepeater>("rpt_rewards");
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->GetItemCount(), 1);
    CElement* row = rows->GetItem(0);
    const Pixel back = At(lockedFrame, *row->FindChild("bg_reward_row"), 0.5f, 0.1f);
    for (const char* id : {"lbl_star", "lbl_gold", "lbl_medal"}) {
        const auto* label = dynamic_cast<const CLabel*>(row->FindChild(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_GE(Contrast(label->GetColor(), back), 4.5f)
            << id << " (colour " << std::hex << label->GetColor() << std::dec << ") on its row (" << back.r << ", "
            << back.g << ", " << back.b << ")";
    }
    const Pixel dimmed = At(lockedFrame, *row->FindChild("btn_get"), 0.5f, 0.2f);
    m_kernel->CloseSceneInstance(locked);
    Settle("scenario_achievements_closing");

    achievements->HandleAchievementType(1, 6, 0);
    const auto [reached, reachedFrame] = OpenSettled<CSceneFormBase>("SceneScenarioAchievement", "scenario_achievements");
    ASSERT_NE(reached, nullptr);
    const Pixel gold = At(reachedFrame, *reached->GetControl<CRepeater>("rpt_rewards")->GetItem(0)->FindChild("btn_get"),
                          0.5f, 0.2f);
    EXPECT_GT(gold.r, gold.b + 60) << "a reached claim is gold";
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (gold.r + gold.g + gold.b) * 0.85f) << "a locked claim is dimmed";
    EXPECT_GT(dimmed.r, dimmed.b) << "dimmed, not greyed";

    // Claimed: the button turns into the dark plate with its cup.
    auto* list = dynamic_cast<CSceneScenarioAchievement*>(reached);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Claim(0));
    const std::vector<uint8_t> claimedFrame = Settle("scenario_achievements_claimed");
    const Pixel plate = At(claimedFrame, *list->GetControl<CRepeater>("rpt_rewards")->GetItem(0)->FindChild("btn_get"),
                           0.1f, 0.5f);
    EXPECT_LT(plate.r + plate.g + plate.b, (gold.r + gold.g + gold.b) / 2) << "the claimed plate, not the gold claim";
}

} // namespace
