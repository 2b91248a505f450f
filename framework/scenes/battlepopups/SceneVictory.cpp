/*
 * Presents a won battle and decides what comes after it. OnEntry stores the stars and the prize,
 * FillContent shows the groups that suit the battle mode and kind, and PlayStars runs the
 * animation with its sounds. In a conquest ShowGrade also sets m_grade, which Share passes on and
 * Close reads to decide about the story. Close either hands over to the story scene or closes this
 * one.
 */
#include "framework/scenes/battlepopups/SceneVictory.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/DataSystem.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Animation.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionSpawn.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>

namespace {

// Gold and medals are plain amounts in the prize. These ids turn them into items like the others,
// and both have a row in kRewardIcons.
constexpr int kGoldItem = 101;
constexpr int kMedalItem = 102;
constexpr int kCityBuilding = 9;
// Grades run from 0 to 6, so the top grade is always one less than the count below.
constexpr int kTopGrade = 6;
constexpr int kGradeCount = 7;
// Conquests with an id up to this one open a story when won with the top grade.
constexpr int kLastEarlyConquest = 3;
// The stage that ends its campaign without closing the story.
constexpr int kOpenEndedStage = 10004;
// The star sounds of the animation: the first after this long, the others apart by the step.
constexpr float kFirstStarSeconds = 1.3f;
// Three stars sound at 1.3, 1.675 and 2.05 seconds.
constexpr float kStarStepSeconds = 0.375f;
constexpr float kStarsEndSeconds = 1.775f;

struct RewardIcon {
    int item = 0;
    const char* icon = nullptr;
};

// An item id without a row here gets an empty icon name from VictoryRewardIcon.
constexpr RewardIcon kRewardIcons[] = {{101, "icon_gold.png"},           {102, "icon_res_medal.png"},
                                       {201, "icon_flower.png"},         {301, "icon_res_medal_silver.png"},
                                       {302, "icon_res_medal_gold.png"}, {401, "icon_res_crown.png"},
                                       {402, "icon_res_eagle.png"}};

CSceneVictory* TheVictory(CSceneBase* scene)
{
    return static_cast<CSceneVictory*>(scene);
}

const CDataSystem* Data(CKernel* kernel)
{
    return CDataSystem::FromKernel(*kernel);
}

} // namespace

// Puts gold first, medals second and then the items in the prize's own order. Gold or medals of
// zero are left out: 500 gold, no medals and three of item 201 give (101, 500) and (201, 3). The
// counts of the items are not tested.
std::vector<std::pair<int, int>> VictoryRewards(const BattlePrize& prize)
{
    std::vector<std::pair<int, int>> rewards;
    if (prize.gold > 0)
        rewards.emplace_back(kGoldItem, prize.gold);
    if (prize.medals > 0)
        rewards.emplace_back(kMedalItem, prize.medals);
    rewards.insert(rewards.end(), prize.items.begin(), prize.items.end());
    return rewards;
}

// The result is never null, so it can be passed on as a string without a test.
const char* VictoryRewardIcon(int itemId)
{
    for (const RewardIcon& entry : kRewardIcons) {
        if (entry.item == itemId)
            return entry.icon;
    }
    return "";
}

bool CSceneVictory::Init(CKernel* kernel)
{
    CSceneGameOver::Init(kernel);
    // Zero is also what remains when no grade is found, and Share then sends it as the grade.
    m_grade = 0;
    m_prize = nullptr;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_close", GuiEvent_OnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_share", GuiEvent_OnBtnShare);
    return true;
}

bool CSceneVictory::OnEntry(const CVarSet& args)
{
    // A form that is already there means the screen was entered before, and filling it and playing
    // the sounds again is skipped.
    if (GetForm() || !LoadGameOverForm("form_victory"))
        return true;
    RK_ASSERT(args.Count() == 2);
    m_stars = args.GetInt(0);
    // The prize is not copied. OnFirstPartEnded reads it again later, so it has to outlive this
    // call.
    m_prize = static_cast<const BattlePrize*>(args.GetPointer(1));
    if (CEntityBattle* battle = FindBattle(GetKernel()))
        FillContent(*battle);
    else
        LogError("the victory screen opened without a battle: it shows the stars only");
    // Needs only the star count, so it runs with or without a battle.
    PlayStars();
    GetKernel()->PlaySound("victory.wav");
    return true;
}

void CSceneVictory::FillContent(CEntityBattle& battle)
{
    CKernel* kernel = GetKernel();
    CElement* animation = GetControl<CElement>("group_animation");
    CElement* rounds = GetControl<CElement>("group_rounds");
    CElement* challenge = GetControl<CElement>("group_challenge");
    CElement* extra = GetForm()->GetChild("group_extra");
    // A conquest fills its own groups and returns here. The code after this block is for the other
    // modes and hides the conquest's groups instead.
    if (kernel->QueryInt("BattleMode") == CEntityBattle::MODE_CONQUEST) {
        ShowElement(rounds, false);
        ShowElement(challenge, false);
        FillConquest(battle);
        if (auto* kills = dynamic_cast<CLabel*>(extra ? extra->GetChild("lbl_ko") : nullptr))
            kills->SetString(kernel->FormatText("kills_count", EnemyArmiesDestroyed()));
        FillRewards();
        // Only a conquest changes the size: the group becomes 380 high and the animation is drawn
        // at 0.8 of its scale.
        if (animation)
            animation->SetHeight(380.0f);
        if (CAnimation* gameOver = GetAnimation())
            gameOver->SetAnimScale(0.8f);
        return;
    }
    const int kind = battle.GetBattleKind();
    if (kind == STAGE_KIND_CHALLENGE) {
        FillChallenge(battle);
        FillRewards();
    } else {
        ShowElement(challenge, false);
        // A two-player battle hides the rewards even if a prize was passed. Elsewhere FillRewards
        // decides by whether there are any.
        if (kind == STAGE_KIND_TWO_PLAYER)
            ShowElement(GetControl<CElement>("group_rewards"), false);
        else
            FillRewards();
    }
    SetLabelOf(FindIn(rounds, "lbl_total_rounds"), std::to_string(kernel->QueryInt("GameRound")));
    ShowElement(GetControl<CElement>("group_conquest"), false);
    ShowElement(extra, false);
}

// Gives 0 when the battle or the player's country is missing, so the label and the shared data
// still get a number.
int CSceneVictory::EnemyArmiesDestroyed() const
{
    CEntityBattle* battle = FindBattle(GetKernel());
    const CUnitCountry* player = battle ? battle->GetWorld().countries.GetPlayerCountry() : nullptr;
    return player ? player->GetEnemyArmiesDestroyed() : 0;
}

void CSceneVictory::FillRewards()
{
    CElement* group = GetControl<CElement>("group_rewards");
    const auto rewards = m_prize ? VictoryRewards(*m_prize) : std::vector<std::pair<int, int>>{};
    // Set before the early return, so that an empty prize hides the group as well.
    ShowElement(group, !rewards.empty());
    auto* repeater = dynamic_cast<CRepeater*>(group ? group->FindChild("repeater_rewards") : nullptr);
    if (rewards.empty() || !repeater)
        return;
    // Drops the rows the form came with, since one is added for each reward.
    repeater->SetItemCount(0);
    for (const auto& [item, count] : rewards) {
        CRepeaterItem* cell = repeater->AddItems(1);
        SetImageOf(cell->FindChild("img_item_icon"), VictoryRewardIcon(item));
        SetLabelOf(FindIn(cell, "lbl_item_value"), std::to_string(count));
    }
}

void CSceneVictory::FillChallenge(CEntityBattle& battle)
{
    CElement* group = GetControl<CElement>("group_challenge");
    auto* list = dynamic_cast<CRepeater*>(group ? group->FindChild("rpt_requirements") : nullptr);
    if (!list) {
        LogError("the victory form has no list of star conditions");
        return;
    }
    for (int i = 0; i < BattleHeader::STAR_CONDITIONS; ++i) {
        // Rows already in the form are used first and only missing ones are added, so row i
        // belongs to condition i.
        CRepeaterItem* item = list->GetItem(i);
        if (!item)
            item = list->AddItems(1);
        SetLabelOf(FindIn(item, "lbl_desc"), StarConditionText(GetKernel(), battle.GetHeader().stars[i]));
        ShowElement(item->FindChild("img_checked"), battle.IsStarConditionMet(i));
        // The line separates a row from the one above it, so the first row has none.
        ShowElement(item->FindChild("img_line"), i > 0);
    }
}

void CSceneVictory::FillConquest(CEntityBattle& battle)
{
    CKernel* kernel = GetKernel();
    CElement* conquest = GetControl<CElement>("group_conquest");
    CUnitCountry* player = battle.GetWorld().countries.GetPlayerCountry();
    if (!conquest || !player)
        return;
    ShowElement(conquest->GetChild("group_nation"), true);
    const int conquestId = kernel->QueryInt("BattleIdent");
    // The row is found by the conquest and the player's country together. If it is missing, only
    // stars and flag are left out and the scores below are still filled.
    const ConquerCountrySetting* country =
        Data(kernel) ? Data(kernel)->GetConquerCountrySetting(conquestId, player->GetSettingId()) : nullptr;
    if (country) {
        // A value of 1 shows star_1 alone, 2 shows star_2 and star_3 without star_1, and 3 shows
        // all of them.
        const int star = country->star;
        ShowElement(conquest->FindChild("star_1"), star != 2);
        ShowElement(conquest->FindChild("star_2"), star != 1);
        ShowElement(conquest->FindChild("star_3"), star != 1);
        SetImageOf(conquest->FindChild("img_flag"), FormatString("flag_%d.png", country->countryId));
    } else {
        LogError("the conquest %d has no row for the country %d: its stars and flag are not shown", conquestId,
                 player->GetSettingId());
    }
    CElement* scoring = conquest->FindChild("hgroup_scoring");
    SetLabelOf(FindIn(scoring, "lbl_player_generals"), kernel->FormatText("mul", player->GetAssignedGeneralCount()));
    SetLabelOf(FindIn(scoring, "lbl_player_cities"),
               kernel->FormatText("mul", player->CountBuildingsOfType(kCityBuilding)));
    SetLabelOf(FindIn(scoring, "lbl_player_rounds"), kernel->FormatText("mul", kernel->QueryInt("GameRound")));
    // The scores are only read here, not computed from the counts above, so they must be in the
    // kernel before the screen opens.
    SetLabelOf(FindIn(scoring, "lbl_general_score"), std::to_string(kernel->QueryInt("GeneralScore")));
    SetLabelOf(FindIn(scoring, "lbl_city_score"), std::to_string(kernel->QueryInt("CityScore")));
    SetLabelOf(FindIn(scoring, "lbl_round_score"), std::to_string(kernel->QueryInt("RoundScore")));
    SetLabelOf(FindIn(conquest, "lbl_total_score"), std::to_string(kernel->QueryInt("ConquestScore")));
    ShowGrade(conquest);
}

void CSceneVictory::ShowGrade(CElement* conquest)
{
    CKernel* kernel = GetKernel();
    const int score = kernel->QueryInt("ConquestScore");
    const ConquerPrizeSetting* prize = Data(kernel) ? Data(kernel)->GetConquerPrizeSetting(score) : nullptr;
    // Keeps the id within 0 to 6, since it becomes part of an image name and is compared with the
    // top grade.
    if (!prize || prize->id < 0 || prize->id >= kGradeCount) {
        LogError("no conquest grade for the score %d in the prize settings: the grade is not shown", score);
        return;
    }
    // Stored before the image is looked up, so that Close and Share know the grade even if it
    // cannot be drawn.
    m_grade = prize->id;
    auto* grade = dynamic_cast<CImage*>(conquest->GetChild("img_grade"));
    CGUIActionManager* actions = kernel->GetActionManager();
    if (!grade || !actions)
        return;
    grade->SetImage(FormatString("icon_grade_%db.png", m_grade));
    // Hidden so that it does not stand there during the delay of 1.5 seconds. Then the fade from 0
    // to 255 and the scaling from 1.5 to 1.0 run together for 0.3 seconds.
    grade->Hide();
    actions
        ->CreateSequence(actions->CreateDelay(1.5f),
                         actions->CreateSpawn(actions->CreateFade(0, 255, true, 0.3f),
                                              actions->CreateScale(0.3f, 1.5f, 1.5f, 1.0f, 1.0f)))
        ->Run(grade);
}

void CSceneVictory::PlayStars()
{
    if (CAnimation* animation = GetAnimation()) {
        // Two stars give \"victory_2a,victory_2b\"; with none the names carry no number.
        const std::string names =
            m_stars >= 1 ? FormatString("victory_%da,victory_%db", m_stars, m_stars) : "victory_a,victory_b";
        animation->SetAnimList(names.c_str());
        animation->SetAnimIndex(0);
        animation->Play();
    }
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!actions)
        return;
    CVarSet steps;
    // A victory without stars still plays one sound.
    const int sounds = std::max(1, m_stars);
    for (int i = 0; i < sounds; ++i) {
        steps.AddPointer(actions->CreateDelay(i == 0 ? kFirstStarSeconds : kStarStepSeconds));
        steps.AddPointer(actions->CreatePlaySound("sfx_knife.wav"));
    }
    // Fills up the time so that the sequence lasts 2.7 seconds for any number of sounds: one
    // leaves 1.4 seconds here and three leave 0.65. The rest is above zero for up to four sounds.
    steps.AddPointer(actions->CreateDelay(kStarsEndSeconds - kStarStepSeconds * static_cast<float>(sounds)));
    actions->CreateSequenceList(steps)->Run(GetForm());
}

void CSceneVictory::OnFirstPartEnded()
{
    if (!m_prize)
        return;
    CVarSet args;
    // A general goes before a princess, so a prize with both opens only his hint. The first
    // argument tells the kinds apart: 0 is followed by the general's id, 1 by the princess's type
    // and not her id.
    if (m_prize->generalId > 0) {
        args.AddInt(0);
        args.AddInt(m_prize->generalId);
    } else if (m_prize->princessId > 0) {
        const CDataSystem* data = Data(GetKernel());
        const PrincessSetting* princess = data ? data->GetPrincessSetting(m_prize->princessId) : nullptr;
        if (!princess) {
            LogError("the prize's princess %d has no row in the princess settings: no hint", m_prize->princessId);
            return;
        }
        args.AddInt(1);
        args.AddInt(princess->type);
    } else {
        return;
    }
    GetKernel()->OpenScene("SceneHintNewHead", args);
}

// The form is hidden before the story opens and shown again if the story cannot open, so the
// player is not left without a screen. The result tells Close whether the story has taken over.
bool CSceneVictory::OpenStory(int story)
{
    CVarSet args;
    args.AddInt(story);
    ShowForm(false);
    if (GetKernel()->OpenScene("SceneConquestVictory", args))
        return true;
    ShowForm(true);
    return false;
}

void CSceneVictory::Close()
{
    CKernel* kernel = GetKernel();
    const int ident = kernel->QueryInt("BattleIdent");
    if (kernel->QueryInt("BattleMode") == CEntityBattle::MODE_CONQUEST) {
        // OpenStory has to stand last, because it already opens the scene. Conquest 2 with grade 6
        // opens story 2, while grade 5 just closes the screen.
        if (ident <= kLastEarlyConquest && m_grade == kTopGrade && OpenStory(ident))
            return;
    } else {
        const StageSetting* stage = Data(kernel) ? Data(kernel)->GetStageSetting(ident) : nullptr;
        // A campaign ends with a stage that has no following one. The campaign number must not be
        // negative, as it is passed on as the story.
        const bool endsCampaign = stage && stage->type == STAGE_TYPE_CAMPAIGN && stage->id != kOpenEndedStage &&
                                  stage->followId == 0 && stage->campaign >= 0;
        if (endsCampaign && OpenStory(stage->campaign))
            return;
    }
    // Reached when no story is due or the story did not open.
    kernel->CloseSceneInstance(this);
}

void CSceneVictory::Share()
{
    CKernel* kernel = GetKernel();
    CVarSet args;
    switch (kernel->QueryInt("BattleMode")) {
    case CEntityBattle::MODE_CONQUEST: {
        CEntityBattle* battle = FindBattle(kernel);
        const CUnitCountry* player = battle ? battle->GetWorld().countries.GetPlayerCountry() : nullptr;
        // The first value tells the receiver how to read the rest. For a conquest, 2 is followed
        // by its id, the armies destroyed, the country and the grade; for a stage, 1 is followed
        // by its id and the stars. The order must match on both sides.
        args.AddInt(2);
        args.AddInt(kernel->QueryInt("BattleIdent"));
        args.AddInt(EnemyArmiesDestroyed());
        args.AddInt(player ? player->GetSettingId() : 0);
        args.AddInt(m_grade);
        break;
    }
    case CEntityBattle::MODE_STAGE:
        args.AddInt(1);
        args.AddInt(kernel->QueryInt("BattleIdent"));
        args.AddInt(m_stars);
        break;
    // Any other mode has nothing to share, so no scene opens.
    default:
        return;
    }
    kernel->OpenScene("SceneShareApp", args);
}

void CSceneVictory::GuiEvent_OnClose(CKernel*, CElement*, CSceneBase* scene)
{
    TheVictory(scene)->Close();
}

void CSceneVictory::GuiEvent_OnBtnShare(CKernel*, CElement*, CSceneBase* scene)
{
    TheVictory(scene)->Share();
}
