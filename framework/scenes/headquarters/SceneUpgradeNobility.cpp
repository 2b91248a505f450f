/*
 * Shows the ladder of nobility levels of one general and raises the general to the next level for
 * gold and items. OnEntry builds the rows once, then RefreshLadder matches them to the general's
 * level and ShowSelection describes the selected level. That order matters, as RefreshLadder sets
 * the m_selectedLevel that ShowSelection reads. A tap on a star goes through Select, while Upgrade
 * raises the general and repeats the last two steps. After an upgrade Update moves the list
 * towards the general's title, a little each frame.
 */
#include "framework/scenes/headquarters/SceneUpgradeNobility.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Button.h"
#include "gui/controls/GroupBox.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "gui/elements/UITools.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <cmath>
#include <string>

namespace {

// The star group's width by its number of stars.
float StarGroupWidth(int stars)
{
    return stars >= 3 ? 108 : stars == 2 ? 88 : 50;
}

constexpr float kStarGroupHeight = 60;



} // namespace

// Gives the element the picture of the level's title and a fresh group of stars. A level without
// stars gets an empty group.
void SetNobilityFrame(CElement* element, const NobilityRankSetting& level)
{
    if (!element)
        return;
    SetImageOf(element, FormatString("upgrade_nobility_%d.png", level.titleOfNobility));
    // The same element is framed again on each refresh or selection, so the old group has to go
    // first or the stars would pile up.
    if (CElement* old = element->GetChild("gb_star"))
        element->DestroyChild(old);
    auto* group = new CGroupBox();
    group->InitWithId("gb_star", {0, 0, 0, -20});
    group->SetHAlign(GUI_ALIGN_CENTER);
    group->SetVAlign(GUI_ALIGN_BOTTOM);
    element->AddChild(group, false);
    const int stars = level.stars;
    if (stars <= 0)
        return;
    group->SetSize(StarGroupWidth(stars), kStarGroupHeight);
    for (int k = 1; k <= stars; ++k) {
        auto* star = new CImage();
        star->InitWithImage("img_star", {}, GUI_DRAW_PLAIN, "icon_star.png");
        star->SetVAlign(GUI_ALIGN_BOTTOM);
        if (stars == 3) {
            // A crown of three: the outer two stand higher.
            star->SetHAlign(k == 1 ? GUI_ALIGN_LEFT : k == 2 ? GUI_ALIGN_CENTER : GUI_ALIGN_RIGHT);
            if (k != 2)
                star->SetVAlign(GUI_ALIGN_TOP);
        } else if (stars == 2 && k == 2) {
            // Of two stars only the second is moved to the right; the first keeps the alignment it
            // was created with.
            star->SetHAlign(GUI_ALIGN_RIGHT);
        }
        group->AddChild(star, false);
    }
}

bool CSceneUpgradeNobility::Init(CKernel* kernel)
{
    if (!CSceneTmpForm::Init(kernel))
        return false;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade", GuiEvent_OnBtnUpgrade);
    // BuildRows gives all its star buttons this one id, so a single handler serves them and tells
    // them apart by their user data.
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_select_rank", GuiEvent_OnBtnSelectRank);
    return true;
}

bool CSceneUpgradeNobility::OnEntry(const CVarSet& args)
{
    // Only the argument's kind can be tested, not what it points to: the opener must pass a
    // CGeneral as the first argument.
    m_general = args.Count() > 0 && args.GetType(0) == VAR_TYPE_POINTER ? static_cast<CGeneral*>(args.GetPointer(0))
                                                                         : nullptr;
    // CurrentLevel and TopLevel dereference the rank and the setting without a test, so a general
    // lacking either is refused here.
    if (!m_general || !m_general->GetNobilityRank() || !m_general->GetSetting()) {
        LogError("SceneUpgradeNobility: opened without a general");
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    if (!LoadForm("form_upgrade_nobility", true) || !GetForm())
        return true;
    CElement* body = GetBodyPart();
    m_scroller = dynamic_cast<CScrollViewer*>(FindIn(body, "sclv_items"));
    m_rows = dynamic_cast<CRepeater*>(FindIn(m_scroller, "rpt_items"));
    m_progress = FindIn(body, "bg_prog_exp");
    m_description = FindIn(body, "img_bg_desc");
    m_bar = dynamic_cast<CProgressBar*>(FindIn(body, "prog_nobility"));
    BuildRows();
    RefreshLadder();
    ShowSelection();
    ShowElement(GetControl<CElement>("btn_add_exp"), false);
    return true;
}

// Null stands for a level without a settings row. Callers count on that when they ask for the
// level before the first or walk up to the end.
const NobilityRankSetting* CSceneUpgradeNobility::Level(int level) const
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    return data ? data->GetNobilityRankSetting(level) : nullptr;
}

int CSceneUpgradeNobility::CurrentLevel() const
{
    return m_general->GetNobilityRank()->level;
}

int CSceneUpgradeNobility::TopLevel() const
{
    return m_general->GetSetting()->maxTitleLv;
}

CElement* CSceneUpgradeNobility::RowOf(const NobilityRankSetting& level) const
{
    // Titles count from 1 and rows from 0, so title 3 is row 2. Titles above the general's highest
    // have no row and give null.
    const int row = level.titleOfNobility - 1;
    return m_rows && row >= 0 && row < m_rows->GetItemCount() ? m_rows->GetItem(row) : nullptr;
}

// Finds the place by the level's star count, whereas BuildRows fills the places in order of level.
// The two agree as long as the levels of a title follow one another with 1, 2 and 3 stars.
CElement* CSceneUpgradeNobility::StarOf(const NobilityRankSetting& level) const
{
    return FindIn(RowOf(level), FormatString("nobility_star_%d", level.stars));
}

CElement* CSceneUpgradeNobility::MarkOf(const NobilityRankSetting& level) const
{
    return FindIn(RowOf(level), FormatString("img_selected_%d", level.stars));
}

void CSceneUpgradeNobility::BuildRows()
{
    const NobilityRankSetting* top = Level(TopLevel());
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    if (!m_rows || !top || !data) {
        LogError("SceneUpgradeNobility: no title list, or nobility level %d has no settings row", TopLevel());
        return;
    }
    // One row for each title up to that of the general's highest level, so the list ends where
    // this general's ladder does.
    m_rows->SetItemCount(top->titleOfNobility);
    for (int i = 0; i < m_rows->GetItemCount(); ++i) {
        CElement* row = m_rows->GetItem(i);
        const int title = i + 1;
        const int first = data->GetNobilityLevelByTitle(title);
        SetImageOf(FindIn(row, "img_nobility_flag"), FormatString("flag_nobility_%d.png", title));
        int levels = 0;
        for (int k = 1; k <= kStarsPerTitle; ++k) {
            // Levels of one title are consecutive. If a title starts at level 4, the places ask
            // for 4, 5 and 6.
            const NobilityRankSetting* level = first > 0 ? Level(first + k - 1) : nullptr;
            // The counting can run on into the next title: if level 6 already belongs to it, the
            // third place is hidden.
            const bool held = level && level->titleOfNobility == title;
            CElement* star = FindIn(row, FormatString("nobility_star_%d", k));
            ShowElement(star, held);
            ShowElement(FindIn(row, FormatString("img_selected_%d", k)), false);
            if (!held || !star)
                continue;
            ++levels;
            SetNobilityFrame(star, *level);
            auto* button = new CButton();
            // The button carries no picture of its own; it takes the star's size so that the whole
            // star reacts to a tap.
            button->InitWithImages("btn_select_rank", {}, "", "", false);
            button->SetSize(star->GetWidth(), star->GetHeight());
            // The button points at the settings row itself, not a copy, so the row must outlive
            // it. The const is cast away only to store the pointer; GuiEvent_OnBtnSelectRank reads
            // it back as const.
            button->SetUserData(const_cast<NobilityRankSetting*>(level));
            star->AddChild(button, true);
        }
        // A title of one level shows it in the middle place.
        if (levels == 1) {
            CElement* star = FindIn(row, "nobility_star_1");
            CElement* mark = FindIn(row, "img_selected_1");
            // Place 2 is hidden here, since only place 1 was filled, so star and mark can take
            // over its margins without covering anything.
            if (CElement* middle = FindIn(row, "nobility_star_2"); star && middle)
                star->SetMargin(middle->GetMargin());
            if (CElement* middle = FindIn(row, "img_selected_2"); mark && middle)
                mark->SetMargin(middle->GetMargin());
        }
    }
}

// Brings the badges, the experience bar, the greying and the selection in line with the general's
// level, then sets where the list should scroll.
void CSceneUpgradeNobility::RefreshLadder()
{
    const int current = CurrentLevel();
    const int top = TopLevel();
    // The two badges show a step of the ladder. With a top level of 10, a general at 4 sees 4 and
    // 5; at 10 there is no step left, so 9 and 10 are shown.
    const int next = current < top ? current + 1 : current;
    CElement* ladder = FindIn(GetBodyPart(), "img_bg_rank");
    if (const NobilityRankSetting* shown = Level(next))
        SetNobilityFrame(FindIn(ladder, "next_nobility"), *shown);
    CElement* expText = FindIn(m_progress, "lbl_exp");
    const NobilityRankSetting* goal = Level(current < top ? next : current);
    const NobilityRankSetting* badge = Level(current < top ? current : current - 1);
    if (badge)
        SetNobilityFrame(FindIn(ladder, "cur_nobility"), *badge);
    if (goal && m_bar) {
        m_bar->SetMaximum(float(goal->exp));
        // At the top level the value equals the maximum, so the bar is full whatever experience
        // the general has.
        m_bar->SetValue(current < top ? float(m_general->GetExp()) : float(goal->exp));
    }
    ShowElement(expText, current < top);
    if (current < top && goal)
        SetLabelOf(expText, FormatString("%d/%d", m_general->GetExp(), goal->exp));

    const int title = m_general->GetNobilityRank()->titleOfNobility;
    const int highlighted = current < top ? current + 1 : top;
    for (int i = 0; m_rows && i < m_rows->GetItemCount(); ++i) {
        CElement* row = m_rows->GetItem(i);
        // Row i holds title i + 1, so it is grey when that title is above the general's. With
        // title 2, rows 0 and 1 are in colour and the rest are grey.
        SetGrayTree(row, title <= i, true);
    }
    // Runs after the rows because a row in colour can still hold stars the general has not
    // reached; these are greyed one by one.
    for (int v = 1; m_rows && Level(v) && v <= top; ++v) {
        const NobilityRankSetting& level = *Level(v);
        if (CElement* star = StarOf(level))
            SetGrayTree(star, current < v, true);
        CElement* mark = MarkOf(level);
        // Leaves one mark visible, on the next level or, at the top, on the top level, and clears
        // a mark the player had set elsewhere.
        ShowElement(mark, v == highlighted);
        if (v != highlighted || !mark)
            continue;
        SetGrayTree(mark, false, true);
        // The fade plays only when the selection really moves to this level, not on a refresh that
        // leaves it in place.
        if (m_selectedLevel != v)
            Highlight(mark);
        m_selectedLevel = v;
    }

    // The general's row is to stand at the top of the view: title 3 means two row heights down.
    // The first refresh jumps there from the beginning of the list; later ones leave the signed
    // distance to Update.
    const float target = float(title - 1) * kRowHeight;
    if (m_firstRefresh && m_scroller) {
        m_scroller->ScrollToBegin(1, true);
        m_scroller->ScrollBy(0, target, true);
    } else if (m_scroller) {
        m_pendingScroll = target - m_scroller->GetScrollOffsetY();
    }
    m_firstRefresh = false;
}

void CSceneUpgradeNobility::Highlight(CElement* mark)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!mark || !actions)
        return;
    // A fade still running on the mark is dropped first, so two of them never work on it at once.
    actions->RemoveActionsFromTarget(mark);
    actions->CreateFade(50, 255, false, 0.2f)->Run(mark);
}

void CSceneUpgradeNobility::Update(CKernel* kernel, float dt)
{
    CSceneTmpForm::Update(kernel, dt);
    if (!m_scroller)
        return;
    // The list moves at a fixed pace, whatever the frame rate: the time not yet spent on a step is
    // kept for the next frame.
    if (m_pendingScroll == 0) {
        // Emptied while idle, so that the next scroll starts with no saved-up time and does not
        // leap.
        m_scrollBudget = 0;
        return;
    }
    m_scrollBudget += dt * kScrollPerSecond;
    // A budget of two and a half steps makes two moves now and carries half a step into the next
    // frame.
    for (; m_scrollBudget >= kScrollStep && m_pendingScroll != 0; m_scrollBudget -= kScrollStep) {
        if (m_pendingScroll > kScrollStep) {
            m_scroller->ScrollBy(0, kScrollStep, true);
            m_pendingScroll -= kScrollStep;
        } else if (m_pendingScroll < -kScrollStep) {
            m_scroller->ScrollBy(0, -kScrollStep, true);
            m_pendingScroll += kScrollStep;
        } else {
            // A remainder of one step or less ends the scroll, which keeps the list from swinging
            // to and fro around its target.
            m_pendingScroll = 0;
        }
    }
}

void CSceneUpgradeNobility::ShowSelection()
{
    const NobilityRankSetting* chosen = Level(m_selectedLevel);
    if (!m_description || !chosen || !m_general)
        return;
    CKernel* kernel = GetKernel();
    const NobilityRankSetting* before = Level(m_selectedLevel - 1);
    const int current = CurrentLevel();
    SetNobilityFrame(m_description->FindChild("sel_nobility"), *chosen);
    SetTextKeyOf(m_description->FindChild("lbl_sel_nobility"), FormatString("nobility_%d", chosen->titleOfNobility));
    // The settings hold running totals, so the level's own gain is the difference from the level
    // before: 12 after 9 shows 3. Without a level before, the full value is shown.
    const int ability = chosen->addBattleAbility - (before ? before->addBattleAbility : 0);
    CElement* abilityText = m_description->FindChild("lbl_sel_nobility_ability");
    ShowElement(abilityText, ability != 0);
    SetLabelOf(abilityText, kernel->FormatText("nobility_ability", ability));
    const int defense = chosen->addDefense - (before ? before->addDefense : 0);
    CElement* defenseText = m_description->FindChild("lbl_sel_nobility_defense");
    ShowElement(defenseText, defense != 0);
    SetLabelOf(defenseText, kernel->FormatText("nobility_defense", defense));

    CElement* cost = m_description->FindChild("gb_cost");
    // Only the level directly above the general's shows its cost. For a general at 4 that is 5,
    // while 6 and up show the unlock tip, and levels already held show neither.
    const bool next = m_selectedLevel == current + 1;
    ShowElement(cost, next);
    ShowElement(m_description->FindChild("gb_unlock_tips"), m_selectedLevel > current + 1);
    if (!next)
        return;
    const bool canRise = m_general->CanUpgradeNobility();
    // The arrow is left out for the first star of a title. When it plays, m_arrow remembers it so
    // that Upgrade can stop it.
    if (canRise && chosen->stars != 1) {
        auto* arrow = dynamic_cast<CAnimation*>(FindIn(RowOf(*chosen), "anim_arrow"));
        PlaceAtMarginOf(arrow, StarOf(*chosen), -36, 60);
        PlayOnce(arrow);
        m_arrow = arrow;
    }
    const CCorps* corps = CGame(*kernel).GetPlayerCorps();
    const bool goldCovered = corps && corps->GetGold() >= chosen->costGold;
    ShowPrice(FindIn(cost, "lbl_need_gold"), chosen->costGold, goldCovered);
    const CItemBank* items = corps ? corps->GetItemBank() : nullptr;
    // A level that asks for no items counts as covered. One that does needs an item bank, so
    // without a corps it is not covered.
    const bool itemsHeld = chosen->costItem.empty() || (items && items->HasItems(chosen->costItem));
    CElement* item = FindIn(cost, "img_cost_item");
    ShowElement(item, !chosen->costItem.empty());
    if (!chosen->costItem.empty()) {
        SetImageOf(FindIn(item, "img_icon"), FormatString("Equipment_%d.png", chosen->costItem.front().first));
        // The picture and number come from the first entry of the list, while the colour follows
        // itemsHeld, which was asked for the whole list.
        ShowPrice(FindIn(item, "lbl_item_num"), chosen->costItem.front().second, itemsHeld);
    }
    if (CElement* upgrade = FindIn(cost, "btn_upgrade"))
        upgrade->SetEnabled(itemsHeld && goldCovered && canRise);
}

void CSceneUpgradeNobility::Select(int level)
{
    const NobilityRankSetting* chosen = Level(level);
    if (!chosen || level == m_selectedLevel)
        return;
    // The old mark is looked up through m_selectedLevel, so it must be hidden before that field
    // changes.
    if (const NobilityRankSetting* previous = Level(m_selectedLevel))
        ShowElement(MarkOf(*previous), false);
    m_selectedLevel = level;
    if (CElement* mark = MarkOf(*chosen)) {
        mark->SetVisible(true);
        Highlight(mark);
        // Marks of levels not yet reached may have been greyed along with their row, so the chosen
        // one gets its colour back.
        SetGrayTree(mark, false, true);
    }
    ShowSelection();
}

void CSceneUpgradeNobility::Upgrade()
{
    if (!m_general)
        return;
    CKernel* kernel = GetKernel();
    kernel->PlaySound("sfx_lvup2.wav");
    // Kept before the refresh, because RefreshLadder moves m_selectedLevel on to the following
    // level, and the flourish belongs on the star just gained. The upgrade button shows only for
    // the level after the current one, so the selection is that level.
    const int risen = m_selectedLevel;
    // The general decides whether the rise happens; on a refusal nothing is saved or redrawn.
    if (!m_general->UpgradeNobility())
        return;
    SaveHeadquarters(kernel);
    RefreshLadder();
    ShowSelection();
    if (const NobilityRankSetting* level = Level(risen)) {
        auto* flourish = dynamic_cast<CAnimation*>(FindIn(RowOf(*level), "anim_upgrade"));
        PlaceAtMarginOf(flourish, StarOf(*level), 0, 0);
        PlayOnce(flourish);
    }
    if (m_arrow) {
        m_arrow->Stop();
        m_arrow->SetVisible(false);
        m_arrow = nullptr;
    }
}

void CSceneUpgradeNobility::GuiEvent_OnBtnUpgrade(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneUpgradeNobility&>(*scene).Upgrade();
}

void CSceneUpgradeNobility::GuiEvent_OnBtnSelectRank(CKernel*, CElement* sender, CSceneBase* scene)
{
    // The pointer was stored by BuildRows. The level number is read from the settings row, so no
    // place in the list has to be worked out.
    const auto* level = sender ? static_cast<const NobilityRankSetting*>(sender->GetUserData()) : nullptr;
    if (level)
        static_cast<CSceneUpgradeNobility&>(*scene).Select(level->level);
}
