/*
 * Shows one campaign's stages as a list beside a map and starts the battle of the chosen stage.
 * OnEntry collects the stages, fills the rows and selects the last open one. SelectStage then
 * drives the rest: it slides the rows, changes the tactical overview and rewrites the briefing.
 * Rows and m_stages share one index throughout, so a row's number is enough to find its stage.
 * Entering goes from EnterStage to the battle, either directly or through a message box that asks
 * about an existing save. ShowScenarioAreaOfStage opens the screen from a stage id alone.
 */
#include "framework/scenes/strategic/SceneScenarioArea.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/StoreReview.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/strategic/ListRow.h"
#include "framework/scenes/strategic/MapTacticalFeature.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Button.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "gui/elements/Form.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Identifies the box that asks about covering a save, so that GuiEvent_OnConfirmed can tell its
// answer from that of another box.
constexpr int kCoverSaveBox = 0;
// The index of the last open stage from which a won stage may ask for a rating.
constexpr int kReviewAfterStages = 3;
// A chosen row's stage button steps aside for its enter button, which slides in from the right past
// its place and settles back; a row given up slides home and sends its enter button away.
constexpr float kStageAside = -62;
constexpr float kStageAsideSeconds = 0.2f;
constexpr float kEnterGap = 4;
constexpr float kEnterOvershoot = 9;
constexpr float kEnterInSeconds = 0.3f;
constexpr float kEnterSettleSeconds = 0.1f;
constexpr float kStageBounce = -50;
constexpr float kStageHomeSeconds = 0.1f;
constexpr float kEnterNudge = 10;
constexpr float kEnterOutSeconds = 0.15f;
// Where an enter button waits: rows of stage buttons beyond the list's right edge.
constexpr float kEnterAwayRows = 3;
// A later choice washes the overview out, glides to the new one and washes it in; the stage
// buttons wait for it.
constexpr float kOverviewOutSeconds = 0.33f;
constexpr float kOverviewInSeconds = 0.25f;

// A row's name and stars start a little further in beside the stars than beside the lock, and the
// name keeps clear of the lock at the row's right end.
constexpr float kStarredLineIndent = 20;
constexpr float kStarredNameRight = 40;
constexpr float kLockedLineIndent = 15;
constexpr float kLockedNameRight = 46;

std::string Numbered(const char* prefix, int id)
{
    return prefix + std::to_string(id);
}

// The right margin keeps a long stage name from running under what stands at the row's end. Lines
// missing from the row are skipped.
void IndentRowLines(CElement* row, float lineIndent, float nameRight)
{
    for (const char* line : {"menu_line_1", "menu_line_2"}) {
        if (CElement* element = FindIn(row, line)) {
            element->SetMargin({lineIndent, 0, 0, 0});
            element->SetHAlign(GUI_ALIGN_LEFT);
        }
    }
    if (CElement* name = FindIn(row, "lbl_stageName"))
        name->SetMargin({0, 0, nameRight, 0});
}

} // namespace

void CSceneScenarioArea::InitScene(CKernel* kernel)
{
    m_domination = CGame(*kernel).GetDomination();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_selectStage", GuiEvent_OnBtnSelectStage);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_enterStage", GuiEvent_OnBtnEnterStage);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_reward", GuiEvent_OnBtnReward);
    RegisterEvent(CSceneScenarioAchievement::EVENT_CLOSED, Event_OnAchievementsClosed);
}

// Takes the campaign's id and, optionally, a bool telling that a stage was just won. It returns
// true even when the form or the campaign is missing; the screen then stays without stages, and
// m_selected stays null, which the later handlers check.
bool CSceneScenarioArea::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_scenarioArea", true))
        return true;
    CEntityFeatureMap* map = GetFeatureMap();
    // Equal zoom limits pin the scale at 1, and with touch off as well the view moves only when a
    // stage is chosen.
    ShowFullWorldMap(1, 1);
    map->SetTouchEnabled(false);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    m_campaign = m_domination && args.Count() >= 1 ? m_domination->GetCampaign(args.GetInt(0)) : nullptr;
    if (!m_campaign || !data) {
        LogError("campaign area: no campaign %d to show", args.Count() >= 1 ? args.GetInt(0) : 0);
        return true;
    }
    // The refresh comes before the stages are read, because the rows, the selection and the rating
    // request below all rest on their unlocked flags and stars.
    m_domination->RefreshState();
    SetTitle(Numbered("campaign_name_", m_campaign->id));
    // An id without a domination stage is left out, so an index into m_stages can differ from the
    // place in the campaign's setting.
    for (int stageId : m_campaign->setting->stageId) {
        if (const CDominationStage* stage = m_domination->GetDominationStage(stageId))
            m_stages.push_back(stage);
    }
    m_rows = GetControl<CRepeater>("rpt_stages");
    // The height given by the form is noted before a briefing stretches the box; it serves as the
    // lower limit from then on.
    if (const CElement* info = GetControl<CElement>("gbox_stageInfo"))
        m_stageInfoHeight = info->GetHeight();
    FitStageListToItsRows();
    FillStageList();
    ShowAchievementMark();
    // This is the highest open index, not a count: with stages 0, 1 and 3 open it is 3. It stays
    // -1 when none is open, and then nothing is selected.
    int lastUnlocked = -1;
    for (size_t i = 0; i < m_stages.size(); ++i) {
        if (m_stages[i]->unlocked)
            lastUnlocked = int(i);
    }
    if (lastUnlocked >= 0) {
        auto* list = GetControl<CScrollViewer>("gbox_stages");
        // A stage among the first kVisibleStages rows needs no scrolling. The selection follows in
        // both cases.
        if (list && lastUnlocked >= kVisibleStages)
            list->ScrollBy(0, kStageRowHeight * float(lastUnlocked), true);
        SelectStage(lastUnlocked);
    }
    // A stage just won, well into a campaign: a good moment to ask for a rating.
    const bool afterAWin = args.Count() >= 2 && args.GetType(1) == VAR_TYPE_BOOL && args.GetBool(1);
    // The limit is an index, so the fourth stage of the campaign must be open before a win leads
    // to a request.
    if (afterAWin && lastUnlocked >= kReviewAfterStages && m_campaign->id >= 1)
        RequestStoreReview();
    return true;
}

void CSceneScenarioArea::FillStageList()
{
    if (!m_rows)
        return;
    m_rows->SetItemCount(int(m_stages.size()));
    for (size_t i = 0; i < m_stages.size(); ++i) {
        const CDominationStage& stage = *m_stages[i];
        CRepeaterItem* row = m_rows->GetItem(int(i));
        if (auto* name = dynamic_cast<CLabel*>(row->FindChild("lbl_stageName")))
            name->SetText(Numbered("stage_name_", stage.id));
        // The lock tells a closed stage; a grey row would also flash grey while the overview changes.
        if (auto* select = dynamic_cast<CButton*>(row->FindChild("btn_selectStage"))) {
            select->SetGrayWhenDisabled(false);
            select->SetEnabled(stage.unlocked);
        }
        SetImageOf(row->FindChild("img_areaIcon"), FormatString("area_icon_%dw.png", stage.setting->parentId));
        ShowElement(row->FindChild("img_lock"), !stage.unlocked);
        auto* stars = dynamic_cast<CRepeater*>(row->FindChild("rpt_stars"));
        // A closed stage counts as having no stars, whatever its record says, so a row does not
        // show lock and stars together.
        const int starsWon = stage.unlocked ? stage.stars : 0;
        if (stars) {
            ShowElement(stars->GetParent(), starsWon > 0);
            stars->SetItemCount(starsWon);
        }
        // An open stage without stars matches neither case and keeps the margins set in the form.
        if (!stage.unlocked)
            IndentRowLines(row, kLockedLineIndent, kLockedNameRight);
        else if (starsWon > 0)
            IndentRowLines(row, kStarredLineIndent, kStarredNameRight);
        if (CElement* enter = row->FindChild("btn_enterStage"))
            enter->SetVisible(false);
    }
    // Button widths are known only after a layout, and the waiting place of the enter buttons is
    // measured in them: a stage button 200 wide puts its enter button at x 600.
    CForm::UpdateLayout(GetForm());
    for (int i = 0; i < m_rows->GetItemCount(); ++i) {
        const CElement* select = m_rows->GetItem(i)->FindChild("btn_selectStage");
        if (CElement* enter = m_rows->GetItem(i)->FindChild("btn_enterStage"); select && enter)
            enter->SetX(kEnterAwayRows * select->GetArrangedSize().w);
    }
}

// Makes the list as tall as its rows but no taller than the screen allows. With 540 left below the
// background's top margin, rows needing 700 get a list of 540 and the rest is reached by
// scrolling; rows needing 300 get 300. It uses just the number of stages, so it can run before the
// rows are filled and again on a resize.
void CSceneScenarioArea::FitStageListToItsRows()
{
    CElement* list = GetControl<CElement>("gbox_stages");
    CElement* back = GetControl<CElement>("gbox_stages_bg");
    if (!list || !back)
        return;
    const int rows = int(float(m_stages.size()) * kStageListRowHeight);
    const int room = int(float(GetKernel()->GetResourceSize().height) - back->GetMargin().top);
    const float height = float(std::min(rows, room));
    list->SetHeight(height);
    back->SetHeight(height + kStageListFrame);
}

void CSceneScenarioArea::OnScreenResized(CKernel*)
{
    FitStageListToItsRows();
    // Before a first selection there is no briefing to measure, so the box keeps its height.
    if (const auto* intro = m_selected ? GetControl<CLabel>("lbl_desc") : nullptr)
        FitStageInfoToItsBriefing(*intro);
}

void CSceneScenarioArea::FitStageInfoToItsBriefing(const CLabel& intro)
{
    CElement* info = GetControl<CElement>("gbox_stageInfo");
    if (!info)
        return;
    // The briefing wraps at the width the box is laid out to.
    CForm::UpdateLayout(GetForm());
    const GuiThickness& margin = intro.GetMargin();
    // The height is rounded up so that the last line is not cut. A text of 131.4 with margins of
    // 10 above and below gives 152, unless the form's own height is larger. The second layout then
    // applies it.
    info->SetHeight(std::max(m_stageInfoHeight, std::ceil(intro.GetTextHeight() + margin.top + margin.bottom)));
    CForm::UpdateLayout(GetForm());
}

// A stage button's x tells the state of its row: 0 is at home, below 0 is stepped aside. Rows
// already where they belong match neither branch, so calling this again for the same row starts no
// new slide.
void CSceneScenarioArea::SlideRows(int selectedIndex)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!m_rows || !actions)
        return;
    // Shown before the layout: a hidden button is laid out with no width.
    if (CElement* chosen = FindIn(m_rows->GetItem(selectedIndex), "btn_enterStage"))
        chosen->SetVisible(true);
    CForm::UpdateLayout(GetForm());
    for (int i = 0; i < m_rows->GetItemCount(); ++i) {
        CElement* select = m_rows->GetItem(i)->FindChild("btn_selectStage");
        CElement* enter = m_rows->GetItem(i)->FindChild("btn_enterStage");
        if (!select || !enter)
            continue;
        const float stageWidth = select->GetArrangedSize().w;
        // Slides start from where the enter button is now, so one sent away in mid-slide does not
        // jump.
        const float enterX = enter->GetX();
        if (i == selectedIndex && select->GetX() == 0) {
            // The enter button ends flush with the stage button's right edge, less the gap. For
            // widths of 300 and 80 that is 300 - 80 - 4 = 216; it slides on to 207 first and then
            // settles back to 216.
            const float settled = stageWidth - enter->GetArrangedSize().w - kEnterGap;
            // Actions still running on either button are dropped first; otherwise two slides would
            // set the same x in turn.
            actions->RemoveActionsFromTarget(select);
            actions->RemoveActionsFromTarget(enter);
            actions->CreateMoveX(kStageAsideSeconds, 0, kStageAside)->Run(select);
            // The delay equals the time the stage button takes to step aside, so the enter button
            // starts once the place is free. It settles 0.6 seconds after the choice.
            actions
                ->CreateSequence(actions->CreateDelay(kStageAsideSeconds),
                                 actions->CreateSequence(
                                     actions->CreateMoveX(kEnterInSeconds, enterX, settled - kEnterOvershoot),
                                     actions->CreateMoveX(kEnterSettleSeconds, settled - kEnterOvershoot, settled)))
                ->Run(enter);
        } else if (i != selectedIndex && select->GetX() < 0) {
            actions->RemoveActionsFromTarget(select);
            actions->RemoveActionsFromTarget(enter);
            // From its full step aside the button moves from -62 to -50, then home to 0, each in
            // 0.1 seconds. It has to end at exactly 0, since that value is what lets the row be
            // chosen again.
            actions
                ->CreateSequence(actions->CreateMoveX(kStageHomeSeconds, select->GetX(), kStageBounce),
                                 actions->CreateMoveX(kStageHomeSeconds, kStageBounce, 0))
                ->Run(select);
            // Hidden once away, so a row not chosen offers no way into its stage.
            actions
                ->CreateSequence(actions->CreateMoveX(kEnterOutSeconds, enterX, enterX + kEnterNudge),
                                 actions->CreateSequence(actions->CreateMoveX(kEnterOutSeconds, enterX + kEnterNudge,
                                                                              kEnterAwayRows * stageWidth),
                                                         actions->CreateVisible(false)))
                ->Run(enter);
        }
    }
}

// Returns false for an index out of range or a closed stage and changes nothing then. The test for
// a negative index comes first, as -1 cast to size_t would become a huge number.
bool CSceneScenarioArea::SelectStage(int index)
{
    if (index < 0 || size_t(index) >= m_stages.size() || !m_stages[size_t(index)]->unlocked)
        return false;
    const CDominationStage* stage = m_stages[size_t(index)];
    SlideRows(index);
    // Choosing the selected stage again counts as success but leaves out the overview, the texts
    // and the sound.
    if (stage == m_selected)
        return true;
    m_selected = stage;
    // The first choice has no overview to wash out, so it is shown at once with the camera set
    // directly. Later choices go through the timed change, while the name and briefing below
    // switch immediately.
    if (m_tactical)
        ChangeOverview(stage->id);
    else
        m_tactical = ShowTacticalOverview(nullptr, stage->id, false);
    if (auto* name = GetControl<CLabel>("lbl_name"))
        name->SetText(Numbered("stage_name_", stage->id));
    if (auto* intro = GetControl<CLabel>("lbl_desc")) {
        intro->SetText(Numbered("stage_intro_", stage->id));
        FitStageInfoToItsBriefing(*intro);
    }
    GetKernel()->PlaySound("sfx_flip.wav");
    return true;
}

// Needs an overview on show already, as the fade out works on m_tactical. Without an action
// manager there is no timing, so the new stage is put in directly and the buttons are never
// locked.
void CSceneScenarioArea::ChangeOverview(int stageId)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!actions) {
        m_tactical = ShowTacticalOverview(m_tactical, stageId, true);
        return;
    }
    // Locked until the sequence ends, so that a second choice cannot start another change over
    // this one.
    EnableStageButtons(false);
    m_tactical->StartFadeFrom(-1, 1);
    // The form owns the sequence: a screen closed meanwhile takes it along.
    CUIAction* load = actions->CreateCallFunc([this, stageId] {
        m_tactical = ShowTacticalOverview(m_tactical, stageId, true);
    });
    CUIAction* release = actions->CreateCallFunc([this] { EnableStageButtons(true); });
    // The order is wait 0.33 seconds, swap the stage while the old one is washed out, wait 0.25
    // seconds, then release the buttons: 0.58 seconds of locked buttons in all.
    actions
        ->CreateSequence(actions->CreateDelay(kOverviewOutSeconds),
                         actions->CreateSequence(load, actions->CreateSequence(
                                                           actions->CreateDelay(kOverviewInSeconds), release)))
        ->Run(GetForm());
}

// Enabling does not open closed stages: a button comes back only if its own stage is unlocked.
void CSceneScenarioArea::EnableStageButtons(bool enabled)
{
    for (int i = 0; m_rows && i < m_rows->GetItemCount(); ++i) {
        if (CElement* select = m_rows->GetItem(i)->FindChild("btn_selectStage"))
            select->SetEnabled(enabled && size_t(i) < m_stages.size() && m_stages[size_t(i)]->unlocked);
    }
}

void CSceneScenarioArea::EnterStage()
{
    CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    if (!m_selected || !data)
        return;
    // The file is checked before the question about the save, so the player is not asked to give
    // up a save for a battle that cannot start.
    if (!data->CheckBattleFile(1, m_selected->id)) {
        LogError("campaign area: the battle file of stage %d does not pass its check", m_selected->id);
        return;
    }
    // With a save present the battle does not start here; it waits for GuiEvent_OnConfirmed.
    if (data->HasSave(1, 0)) {
        ShowMessageBox(kCoverSaveBox, "warning", "cover_desc", false);
        return;
    }
    StartBattle(GetKernel(), 1, m_selected->id, 1, "");
}

// Runs on entry and again after the achievement screen closes, so it must be able to clear the
// mark as well as set it. Without a campaign the type is 0, which hides the reward button.
void CSceneScenarioArea::ShowAchievementMark()
{
    const int type = m_campaign ? m_campaign->setting->achievementType : 0;
    if (CElement* reward = GetControl<CElement>("btn_reward"))
        reward->SetVisible(type > 0);
    const bool waiting = HasAchievementToClaim(CGame(*GetKernel()).GetAchievements(), type);
    if (CElement* mark = GetControl<CElement>("img_achieve"))
        mark->SetVisible(waiting);
    auto* glow = dynamic_cast<CAnimation*>(GetControl<CElement>("anim_achieve"));
    if (waiting) {
        PlayOnce(glow);
    } else if (glow) {
        glow->Stop();
        glow->SetVisible(false);
    }
}

bool CSceneScenarioArea::OnBack(CKernel* kernel)
{
    CVarSet campaign;
    // The id tells the map screen which campaign the player comes from; without a campaign it is
    // opened with no argument.
    if (m_campaign)
        campaign.AddInt(m_campaign->id);
    return kernel->ShowLoading("SceneScenarioMap", campaign, false);
}

void CSceneScenarioArea::GuiEvent_OnBtnSelectStage(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneScenarioArea*>(scene)->SelectStage(row->GetIndex());
}

void CSceneScenarioArea::GuiEvent_OnBtnEnterStage(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneScenarioArea*>(scene)->EnterStage();
}

void CSceneScenarioArea::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const auto* area = static_cast<CSceneScenarioArea*>(scene);
    // The selection is read again when the answer comes, as the box carries only its own id and
    // not the stage.
    if (kernel->QueryInt("MsgBoxId") == kCoverSaveBox && area->m_selected)
        StartBattle(kernel, 1, area->m_selected->id, 1, "");
}

void CSceneScenarioArea::GuiEvent_OnBtnReward(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const auto* area = static_cast<CSceneScenarioArea*>(scene);
    if (!area->m_campaign)
        return;
    CVarSet type;
    // The achievement screen accepts exactly one argument, so nothing else may be added to this
    // set.
    type.AddInt(area->m_campaign->setting->achievementType);
    CSceneTmpForm::OpenSceneAnimated(kernel, "SceneScenarioAchievement", scene, type);
}

void CSceneScenarioArea::Event_OnAchievementsClosed(CKernel*, const char*, intptr_t argument, void* scene)
{
    // An argument of 0 leaves the mark as it is. The pointer goes through CSceneBase first for the
    // same reason as in the base class's event handler.
    if (argument != 0)
        static_cast<CSceneScenarioArea*>(static_cast<CSceneBase*>(scene))->ShowAchievementMark();
}

// Goes from the stage to its campaign and passes on the two arguments in the order OnEntry reads
// them. Returns false without opening anything when the stage or its campaign is unknown, so the
// caller can go elsewhere.
bool ShowScenarioAreaOfStage(CKernel* kernel, int stageId, bool won)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const StageSetting* stage = data ? data->GetStageSetting(stageId) : nullptr;
    const CampaignSetting* campaign = stage ? data->GetCampaignSetting(stage->campaign) : nullptr;
    if (!campaign)
        return false;
    CVarSet args;
    args.AddInt(campaign->id);
    args.AddBool(won);
    return kernel->ShowLoading("SceneScenarioArea", args, false);
}
