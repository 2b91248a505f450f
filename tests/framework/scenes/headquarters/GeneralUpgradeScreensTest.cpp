// The screens that raise a general: military rank for medals, skills for medals within what his
// title of nobility allows, and nobility for gold and items once he has the experience. Each spends
// once, refuses when the price or the rules say no, and saves the headquarters.
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/headquarters/SceneUpgradeNobility.h"
#include "framework/scenes/headquarters/SceneUpgradeRank.h"
#include "framework/scenes/headquarters/SceneUpgradeSkill.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/headquarters/GeneralScreensFixture.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

namespace general_upgrades {

constexpr int kFootGeneral = 1; // nobility up to level 6; skills of types 10 and 11
constexpr int kBayonetDrill = 10;
// The price colours the screens are expected to use: white where the corps can pay, red where it
// falls short.
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kRed = 0xff0000ffu;

// Adds openers for the three upgrade screens to the shared fixture. Each screen reads its
// arguments by position, the general first, and works on that very general, so a test sees an
// upgrade on the object it hired.
class GeneralUpgradeScreensTest : public GeneralScreensTest {
protected:
    const CSettingsTables& Settings() const { return *CDataSystem::FromKernel(*m_kernel); }
    // The price belongs to the rank being reached: RankCost(2) is what going from rank 1 to rank 2
    // costs. The level must exist in the settings, as the result is used unchecked.
    int RankCost(int level) const { return Settings().GetMilitaryRankSetting(level)->costMedal; }

    CSceneUpgradeRank* OpenRank(CGeneral& general)
    {
        CVarSet args;
        args.AddPointer(&general);
        return OpenWith<CSceneUpgradeRank>("SceneUpgradeRank", args);
    }
    // The type follows the general and picks the skill that is selected when the screen opens.
    CSceneUpgradeSkill* OpenSkill(CGeneral& general, int type)
    {
        CVarSet args;
        args.AddPointer(&general);
        args.AddInt(type);
        return OpenWith<CSceneUpgradeSkill>("SceneUpgradeSkill", args);
    }
    CSceneUpgradeNobility* OpenNobility(CGeneral& general)
    {
        CVarSet args;
        args.AddPointer(&general);
        return OpenWith<CSceneUpgradeNobility>("SceneUpgradeNobility", args);
    }
    // Element ids are looked up below the screen's body, so the checks start from the part that
    // belongs to the screen.
    static CElement* Body(CSceneTmpForm* screen) { return screen->GetBodyPart(); }
};

TEST_F(GeneralUpgradeScreensTest, ARankUpgradeIsOfferedExactlyWhenTheMedalsCoverIt)
{
    struct Case {
        int medals = 0;
        bool enabled = false;
        uint32_t colour = 0;
    };
    const int cost = RankCost(2);
    // One medal short, the exact price and a surplus: the exact price must already be enough.
    const Case cases[] = {{cost - 1, false, kRed}, {cost, true, kWhite}, {cost + 100, true, kWhite}};
    // One general serves all cases, as no case upgrades him; only the medals change.
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medals);
        ASSERT_TRUE(m_corps.SetMedal(c.medals));
        CSceneUpgradeRank* screen = OpenRank(general);
        ASSERT_NE(screen, nullptr);
        // The screen opens on the rank after the general's own, so rank 1 gives 2.
        EXPECT_EQ(screen->GetSelectedRank(), 2);
        CElement* desc = Part(Body(screen), "img_bg_desc");
        EXPECT_TRUE(Shown(desc, "img_bg_cost"));
        EXPECT_FALSE(Shown(desc, "img_unlock_tips"));
        EXPECT_EQ(TextOf(desc, "lbl_need_medal"), std::to_string(cost));
        EXPECT_EQ(ColourOf(desc, "lbl_need_medal"), c.colour);
        EXPECT_EQ(Part(desc, "btn_upgrade")->IsEnabled(), c.enabled);
        // The next case changes the medals, so its screen is opened anew and builds its price and
        // button from them.
        m_kernel->CloseScene("SceneUpgradeRank");
        Frame();
    }
}

TEST_F(GeneralUpgradeScreensTest, ARankUpgradeSpendsItsMedalsOnceAndIsSaved)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    const int cost = RankCost(2);
    // The five extra medals make the sum telling: after one payment exactly 5 remain.
    ASSERT_TRUE(m_corps.SetMedal(cost + 5));
    CSceneUpgradeRank* screen = OpenRank(general);
    ASSERT_NE(screen, nullptr);
    Click("btn_upgrade");
    EXPECT_EQ(general.GetMilitaryRank()->level, 2);
    EXPECT_EQ(m_corps.GetMedal(), 5);
    // The general keeps his own count of medals spent on him, and it has to be saved along with
    // the rank.
    EXPECT_EQ(general.GetConsumeMedal(), cost);
    // The selection stays on the rank just reached: no price until the next is chosen.
    EXPECT_EQ(screen->GetSelectedRank(), 2);
    EXPECT_FALSE(Shown(Part(Body(screen), "img_bg_desc"), "img_bg_cost"));
    // A second click with too few medals for rank 3 changes nothing.
    screen->Select(3);
    Click("btn_upgrade");
    EXPECT_EQ(general.GetMilitaryRank()->level, 2);
    EXPECT_EQ(m_corps.GetMedal(), 5);
    // The test never asks for a save, so a rank found on disk proves that the upgrade itself wrote
    // it.
    auto restarted = CorpsFromSave();
    const CGeneral* saved = restarted->GetGeneralBank()->GetGeneral(kFootGeneral);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetMilitaryRank()->level, 2);
    EXPECT_EQ(saved->GetConsumeMedal(), cost);
}

TEST_F(GeneralUpgradeScreensTest, TheRankTreeAnimatesOnlyAfterAnUpgradeNotOnEntry)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    ASSERT_TRUE(m_corps.SetMedal(1000));
    CSceneUpgradeRank* screen = OpenRank(general);
    ASSERT_NE(screen, nullptr);
    // Each rank in the tree has its own link picture. At rank 1 the link of rank 1 is lit (picture
    // 1) and that of rank 2 is not (picture 0).
    CElement* tree = Part(Body(screen), "img_bg_rank");
    CElement* link2 = Part(Part(tree, "tpl_general_rank_2"), "upgrade_rank_progress");
    CElement* link1 = Part(Part(tree, "tpl_general_rank_1"), "upgrade_rank_progress");
    CGUIActionManager* actions = m_kernel->GetActionManager();
    EXPECT_FALSE(actions->IsTargetActive(link1));
    EXPECT_FALSE(actions->IsTargetActive(link2));
    EXPECT_EQ(PictureOf(Part(tree, "tpl_general_rank_1"), "upgrade_rank_progress"), "upgrade_rank_progress_1.png");
    EXPECT_EQ(PictureOf(Part(tree, "tpl_general_rank_2"), "upgrade_rank_progress"), "upgrade_rank_progress_0.png");
    // No frame runs between the upgrade and the checks, so the actions are seen as started, before
    // time could finish them.
    screen->Upgrade();
    // The new rank's link pulses; the one before it fades in.
    EXPECT_TRUE(actions->IsTargetActive(link2));
    EXPECT_TRUE(actions->IsTargetActive(link1));
    EXPECT_EQ(PictureOf(Part(tree, "tpl_general_rank_2"), "upgrade_rank_progress"), "upgrade_rank_progress_1.png");
}

TEST_F(GeneralUpgradeScreensTest, TheRankSelectionStartsAtTheNextRankAndExplainsLockedOnes)
{
    const int top = Settings().GetMaxMilitaryRank();
    struct Case {
        int rank = 0;
        int selected = 0;
        bool cost = false;
    };
    // An upgrade selects the next rank, but at the top there is none: the selection stays on the
    // top rank and no price is shown.
    const Case cases[] = {{1, 2, true}, {top - 1, top, true}, {top, top, false}};
    // With no medals at all the price must still appear, since showing it depends on the rank and
    // not on the purse.
    ASSERT_TRUE(m_corps.SetMedal(0));
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // Init puts the same general back to the wanted rank, so the reference stays good through
        // all cases.
        ASSERT_TRUE(general.Init(kFootGeneral, c.rank, 1));
        CSceneUpgradeRank* screen = OpenRank(general);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetSelectedRank(), c.selected);
        EXPECT_EQ(Shown(Part(Body(screen), "img_bg_desc"), "img_bg_cost"), c.cost);
        m_kernel->CloseScene("SceneUpgradeRank");
        Frame();
    }
    ASSERT_TRUE(general.Init(kFootGeneral, 1, 1));
    CSceneUpgradeRank* screen = OpenRank(general);
    ASSERT_NE(screen, nullptr);
    // Rank 3 is two above the general's rank 1. It can be looked at but not bought, and the tip
    // names rank 2, the one he has to reach first.
    Part(Part(Part(Body(screen), "img_bg_rank"), "tpl_general_rank_3"), "btn_sel_rank")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(screen->GetSelectedRank(), 3);
    CElement* desc = Part(Body(screen), "img_bg_desc");
    EXPECT_FALSE(Shown(desc, "img_bg_cost"));
    ASSERT_TRUE(Shown(desc, "img_unlock_tips"));
    const std::string between = m_kernel->GetText("general_rank_2");
    EXPECT_EQ(TextOf(desc, "lbl_unlock"), m_kernel->FormatText("unlock_rank", between.c_str()));
}

TEST_F(GeneralUpgradeScreensTest, ASkillLevelPastWhatTheTitleAllowsShowsTheTitleItNeeds)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    // Medals are plentiful, so only the title can be what stops the upgrade.
    ASSERT_TRUE(m_corps.SetMedal(1000));
    CSceneUpgradeSkill* screen = OpenSkill(general, kBayonetDrill);
    ASSERT_NE(screen, nullptr);
    CElement* upgrade = Part(Body(screen), "gb_upgrade");
    ASSERT_TRUE(upgrade->IsVisible());
    ASSERT_TRUE(Shown(upgrade, "img_lock"));
    EXPECT_FALSE(Shown(upgrade, "btn_upgrade"));
    // The skill stands at level 1, so the lock names the title that level 2 requires.
    const std::string title = m_kernel->GetText(("nobility_" + std::to_string(Settings().GetNobilityTitleForSkillLevel(2))).c_str());
    EXPECT_EQ(TextOf(upgrade, "lbl_lock"), m_kernel->FormatText("need_nobility", title.c_str()));
    // The button is hidden, so the screen's method is called directly: it has to refuse by itself
    // and leave both the skill and the medals alone.
    screen->Upgrade();
    EXPECT_EQ(general.GetSkillLevel(kBayonetDrill, false), 1);
    EXPECT_EQ(m_corps.GetMedal(), 1000);
}

TEST_F(GeneralUpgradeScreensTest, ASkillUpgradeSpendsItsMedalsOnceWithinTheTitlesLimit)
{
    CGeneral& general = Hire(kFootGeneral, 1, 5);
    // The test needs a title that allows level 2 but not level 3: the first makes the upgrade
    // possible, the second brings the lock back afterwards.
    ASSERT_GE(general.GetNobilityRank()->maxSkillLv, 2);
    // Read before the upgrade, as GetSkill gives the setting of the level the general has at that
    // moment.
    const int cost = general.GetSkill(kBayonetDrill, false)->upgrade->costMedals;
    ASSERT_TRUE(m_corps.SetMedal(cost));
    CSceneUpgradeSkill* screen = OpenSkill(general, kBayonetDrill);
    ASSERT_NE(screen, nullptr);
    CElement* upgrade = Part(Body(screen), "gb_upgrade");
    EXPECT_FALSE(Shown(upgrade, "img_lock"));
    EXPECT_TRUE(Part(upgrade, "btn_upgrade")->IsEnabled());
    EXPECT_EQ(TextOf(upgrade, "lbl_medal"), std::to_string(cost));
    Click("btn_upgrade");
    EXPECT_EQ(general.GetSkillLevel(kBayonetDrill, false), 2);
    EXPECT_EQ(m_corps.GetMedal(), 0);
    // The selection follows the skill to its new level, so the panel already speaks of the step
    // from 2 to 3.
    EXPECT_EQ(screen->GetSelected()->level, 2);
    // Level 3 needs a higher title: the lock now shows and a second click does nothing.
    EXPECT_TRUE(Shown(upgrade, "img_lock"));
    screen->Upgrade();
    EXPECT_EQ(general.GetSkillLevel(kBayonetDrill, false), 2);
    auto restarted = CorpsFromSave();
    const CGeneral* saved = restarted->GetGeneralBank()->GetGeneral(kFootGeneral);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetSkillLevel(kBayonetDrill, false), 2);
}

TEST_F(GeneralUpgradeScreensTest, ASkillShortOfMedalsOrAtItsTopLevelCannotBeUpgraded)
{
    // A high title takes the nobility limit out of play, so the single missing medal is the only
    // obstacle.
    CGeneral& general = Hire(kFootGeneral, 1, 9);
    const int cost = general.GetSkill(kBayonetDrill, false)->upgrade->costMedals;
    ASSERT_TRUE(m_corps.SetMedal(cost - 1));
    CSceneUpgradeSkill* screen = OpenSkill(general, kBayonetDrill);
    ASSERT_NE(screen, nullptr);
    CElement* upgrade = Part(Body(screen), "gb_upgrade");
    EXPECT_FALSE(Part(upgrade, "btn_upgrade")->IsEnabled());
    EXPECT_EQ(ColourOf(upgrade, "lbl_medal"), kRed);
    // The disabled button is bypassed here, so the price check inside Upgrade is tested too.
    screen->Upgrade();
    EXPECT_EQ(general.GetSkillLevel(kBayonetDrill, false), 1);
    m_kernel->CloseScene("SceneUpgradeSkill");
    Frame();

    const int top = Settings().GetMaxSkillLevel(kBayonetDrill);
    // Giving the general the top level's skill brings him to the end without paying for each step.
    // No next level exists then, so the whole upgrade panel is gone and not merely its button.
    general.AddSkill(Settings().GetSkillSettingByLevel(kBayonetDrill, top)->id, -1);
    screen = OpenSkill(general, kBayonetDrill);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown(Body(screen), "gb_upgrade"));
}

TEST_F(GeneralUpgradeScreensTest, EverySkillOfTheGeneralHasARow)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    // The general starts with two skills of his own, types 10 and 11, so these three make five
    // rows, 0 to 4. The last one added is of type 14, the type the screen is opened with, so row 4
    // is highlighted.
    for (int id : {101, 1201, 1401})
        general.AddSkill(id, -1);
    CSceneUpgradeSkill* screen = OpenSkill(general, 14);
    ASSERT_NE(screen, nullptr);
    for (int i = 0; i < general.GetSkillCount(); ++i) {
        CElement* row = Row(Body(screen), "rpt_skills", i);
        EXPECT_TRUE(Shown(row, "bg_skill")) << i;
        EXPECT_EQ(Shown(row, "img_selected"), i == 4) << i;
    }
    // Choosing another row moves the highlight and the panel.
    Part(Row(Body(screen), "rpt_skills", 0), "btn_skill")->Notify(GUI_NOTIFY_CLICK, 0);
    EXPECT_EQ(screen->GetSelected()->type, kBayonetDrill);
    EXPECT_TRUE(Shown(Row(Body(screen), "rpt_skills", 0), "img_selected"));
    EXPECT_FALSE(Shown(Row(Body(screen), "rpt_skills", 4), "img_selected"));
}

TEST_F(GeneralUpgradeScreensTest, NobilityRisesOnlyWithTheExperienceTheGoldAndTheItems)
{
    struct Case {
        const char* what = nullptr;
        int level = 0;
        bool experienced = false;
        int gold = 0;
        int items = 0; // of the level's cost item
        bool rises = false;
    };
    const NobilityRankSetting& second = *Settings().GetNobilityRankSetting(2);
    const NobilityRankSetting& fourth = *Settings().GetNobilityRankSetting(4);
    ASSERT_FALSE(fourth.costItem.empty());
    // Each refusal lacks one thing and has the rest, so it shows which rule said no. The cost item
    // is tested on the step from 3 to 4 because that level asks for one; the step from 1 to 2 must
    // succeed with none.
    const Case cases[] = {
        {"without the experience", 1, false, second.costGold, 0, false},
        {"short of gold", 1, true, second.costGold - 1, 0, false},
        {"with gold and experience", 1, true, second.costGold, 0, true},
        {"without the cost item", 3, true, fourth.costGold, 0, false},
        {"with the cost item", 3, true, fourth.costGold, fourth.costItem.front().second, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that rose leaves its general at a higher level, so he is released and hired anew;
        // references from the previous case must not be used after this.
        m_corps.GetGeneralBank()->ReleaseGeneral(kFootGeneral);
        CGeneral& general = Hire(kFootGeneral, 1, c.level);
        const NobilityRankSetting& next = *Settings().GetNobilityRankSetting(c.level + 1);
        // The requirement is that of the level to be reached, and having exactly that much is
        // enough; one point less is not.
        general.SetExp(c.experienced ? next.exp : next.exp - 1);
        ASSERT_TRUE(m_corps.SetGold(c.gold));
        CItemBank& items = *m_corps.GetItemBank();
        if (!next.costItem.empty()) {
            const auto [item, count] = next.costItem.front();
            // The item bank outlives the cases, so leftovers are cleared first. RemoveItem is
            // called only when there is something to remove, because its result is asserted.
            ASSERT_TRUE(items.GetItemCount(item) == 0 || items.RemoveItem(item, items.GetItemCount(item)));
            if (c.items > 0)
                items.AddItem(item, c.items);
        }
        CSceneUpgradeNobility* screen = OpenNobility(general);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetSelectedLevel(), c.level + 1);
        CElement* cost = Part(Body(screen), "gb_cost");
        ASSERT_TRUE(cost->IsVisible());
        EXPECT_EQ(Part(cost, "btn_upgrade")->IsEnabled(), c.rises);
        // The gold's colour depends on the gold alone: without the experience the button is
        // disabled, yet the price stays white.
        EXPECT_EQ(ColourOf(cost, "lbl_need_gold"), c.gold >= next.costGold ? kWhite : kRed);
        // The click is made in the refused cases too, where it must change neither the level, the
        // gold nor the items.
        Click("btn_upgrade");
        EXPECT_EQ(general.GetNobilityRank()->level, c.rises ? c.level + 1 : c.level);
        EXPECT_EQ(m_corps.GetGold(), c.rises ? c.gold - next.costGold : c.gold);
        if (!next.costItem.empty()) {
            // The bank held just the items the step costs, so a rise leaves 0, while a refusal
            // leaves the number the case began with.
            EXPECT_EQ(items.GetItemCount(next.costItem.front().first), c.rises ? 0 : c.items);
        }
        if (c.rises) {
            // He had exactly the experience the level asked for, so none is left after the rise.
            EXPECT_EQ(general.GetExp(), 0);
            auto restarted = CorpsFromSave();
            const CGeneral* saved = restarted->GetGeneralBank()->GetGeneral(kFootGeneral);
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->GetNobilityRank()->level, c.level + 1);
        }
        m_kernel->CloseScene("SceneUpgradeNobility");
        Frame();
    }
}

TEST_F(GeneralUpgradeScreensTest, TheLadderShowsTheWayToTheNextLevelOrAFullBarAtTheTop)
{
    CGeneral& general = Hire(kFootGeneral, 1, 2);
    general.SetExp(30);
    CSceneUpgradeNobility* screen = OpenNobility(general);
    ASSERT_NE(screen, nullptr);
    // The label sets what he has against what the next level asks for: at level 2 that is level
    // 3's requirement.
    EXPECT_EQ(TextOf(Body(screen), "lbl_exp"), "30/" + std::to_string(Settings().GetNobilityRankSetting(3)->exp));
    // Rows up to the general's highest title; the ones above his own title are grey.
    auto* rows = dynamic_cast<CRepeater*>(Part(Body(screen), "rpt_items"));
    ASSERT_NE(rows, nullptr);
    // Rows stand for titles, not for levels, so the count is the title number of the highest level
    // this general can reach.
    EXPECT_EQ(rows->GetItemCount(), Settings().GetNobilityRankSetting(general.GetSetting()->maxTitleLv)->titleOfNobility);
    m_kernel->CloseScene("SceneUpgradeNobility");
    Frame();

    const int top = general.GetSetting()->maxTitleLv;
    // At his personal limit there is no next level, so the selection stays on his own and both the
    // experience text and the price are hidden.
    ASSERT_TRUE(general.Init(kFootGeneral, 1, top));
    screen = OpenNobility(general);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown(Body(screen), "lbl_exp"));
    EXPECT_EQ(screen->GetSelectedLevel(), top);
    EXPECT_FALSE(Shown(Body(screen), "gb_cost"));
}

TEST_F(GeneralUpgradeScreensTest, ALevelTwoAboveShowsTheUnlockTipsAndNoPrice)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    CSceneUpgradeNobility* screen = OpenNobility(general);
    ASSERT_NE(screen, nullptr);
    // From level 1, level 3 can be looked at but not bought. Going back to level 2 must swap the
    // tips for the price again, so the two panels never show together.
    screen->Select(3);
    EXPECT_EQ(screen->GetSelectedLevel(), 3);
    EXPECT_TRUE(Shown(Body(screen), "gb_unlock_tips"));
    EXPECT_FALSE(Shown(Body(screen), "gb_cost"));
    screen->Select(2);
    EXPECT_FALSE(Shown(Body(screen), "gb_unlock_tips"));
    EXPECT_TRUE(Shown(Body(screen), "gb_cost"));
}

// The list scrolls to the general's new title at one pace whatever the frame rate.
TEST_F(GeneralUpgradeScreensTest, TheLadderScrollsByElapsedTime)
{
    // The same 0.05 seconds pass at both rates: 40 / 20 = 2 frames of 1/40 second, and 120 / 20 =
    // 6 frames of 1/120. A scroll counted in frames would move three times as far at the higher
    // rate.
    for (const int framesPerSecond : {40, 120}) {
        SCOPED_TRACE(framesPerSecond);
        m_corps.GetGeneralBank()->ReleaseGeneral(kFootGeneral);
        CGeneral& general = Hire(kFootGeneral, 1, 2);
        // Experience and gold are set to just what level 3 asks for, so that the upgrade succeeds
        // and sets the scroll going.
        general.SetExp(Settings().GetNobilityRankSetting(3)->exp);
        ASSERT_TRUE(m_corps.SetGold(Settings().GetNobilityRankSetting(3)->costGold));
        CSceneUpgradeNobility* screen = OpenNobility(general);
        ASSERT_NE(screen, nullptr);
        screen->Upgrade();
        ASSERT_EQ(general.GetNobilityRank()->level, 3);
        // Taken before any frame runs, as the starting point of the measurement. Enough distance
        // has to be left, or the scroll could reach its end within the measured time and seem
        // slower than it is.
        const float pending = screen->GetPendingScroll();
        ASSERT_GE(pending, 100);
        for (int frame = 0; frame < framesPerSecond / 20; ++frame)
            Frame(1.0f / float(framesPerSecond));
        // A twentieth of a second moves a twentieth of the pace.
        EXPECT_NEAR(pending - screen->GetPendingScroll(), CSceneUpgradeNobility::kScrollPerSecond / 20,
                    CSceneUpgradeNobility::kScrollStep);
        m_kernel->CloseScene("SceneUpgradeNobility");
        Frame();
    }
}

} // namespace general_upgrades
