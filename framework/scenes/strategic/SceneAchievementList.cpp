/*
 * Fills a repeater with the achievements of one type and lets the player claim the finished ones.
 * Init fetches the achievements and binds the buttons; ShowList then loads the form, takes the
 * records and builds the rows, with ShowPrizes left to the derived list. Row i of the repeater
 * stands for m_rows[i], and taps, claims and tips all rely on that match. A claim closes the
 * record and redraws the rows from the same pointers. The tip is one shared panel that is moved to
 * the tapped row and faded.
 */
#include "framework/scenes/strategic/SceneAchievementList.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "framework/scenes/strategic/ListRow.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Button.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/elements/UITools.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <string>

namespace {

// A row whose layout lacks the label, or has another kind of control under that id, is left as it
// is.
void ShowNumber(CElement* row, const char* id, int value)
{
    if (auto* label = dynamic_cast<CLabel*>(row->FindChild(id)))
        label->SetString(std::to_string(value));
}

// The icons of the prize items that have their own; other items keep the layout's.
const char* PrizeItemIcon(int itemId)
{
    switch (itemId) {
    case 301:
        return "icon_res_medal_silver.png";
    case 302:
        return "icon_res_medal_gold.png";
    case 201:
        return "icon_flower.png";
    default:
        return nullptr;
    }
}

} // namespace

bool HasAchievementToClaim(const CEntityAchievement* achievements, int type)
{
    // Types count from 1; a smaller one has nothing to claim, just like missing achievements.
    if (!achievements || type < 1)
        return false;
    for (const CEntityAchievement::Record* record : achievements->GetAchievementsByType(type)) {
        if (record->status == CEntityAchievement::STATUS_FINISHED)
            return true;
    }
    return false;
}

bool CSceneAchievementList::Init(CKernel* kernel)
{
    // May be null: ShowList then shows an empty list, and with no rows Claim never reaches the
    // pointer.
    m_achievements = CGame(*kernel).GetAchievements();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    // One registration serves the buttons of all rows; the handler finds the row from the sender.
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_get", GuiEvent_OnBtnGet);
    AnnounceAchievementPrizes(*this);
    return true;
}

bool CSceneAchievementList::ShowList(int type)
{
    // The form has to be loaded first, because the controls below are looked up in it.
    if (!LoadForm(m_formName, true))
        return false;
    m_type = type;
    // Pointers to the records, not copies, so a status changed later is seen without asking for
    // the list again.
    m_rows = m_achievements ? m_achievements->GetAchievementsByType(m_type) : std::vector<const CEntityAchievement::Record*>();
    m_list = GetControl<CRepeater>("rpt_rewards");
    m_tip = GetControl<CElement>("img_list_tips");
    if (m_tip)
        m_tip->SetAlpha(0);
    // The item count must equal the number of records, as ShowRows indexes m_rows by the
    // repeater's items without a check of its own.
    if (m_list)
        m_list->SetItemCount(int(m_rows.size()));
    ShowRows();
    return true;
}

void CSceneAchievementList::ShowRows()
{
    // Safe to repeat: ShowState sets visibility and brightness anew on each pass, which is how a
    // claim updates its row.
    for (int i = 0; m_list && i < m_list->GetItemCount(); ++i) {
        const CEntityAchievement::Record& record = *m_rows[size_t(i)];
        CElement* row = m_list->GetItem(i);
        ShowAwards(row, *record.setting);
        ShowPrizes(row, *record.setting);
        ShowState(row, record.status);
    }
}

void CSceneAchievementList::ShowAwards(CElement* row, const AchievementSetting& setting)
{
    ShowNumber(row, "lbl_gold", setting.prizeGold);
    ShowNumber(row, "lbl_medal", setting.prizeMedals);
    CElement* award = row->FindChild("lbl_award");
    ShowElement(award, !setting.prizeItemId.empty());
    if (!setting.prizeItemId.empty()) {
        // Each entry is an item id with its count; only the first is shown, and a list without
        // items hides the whole group.
        const auto& [itemId, count] = setting.prizeItemId.front();
        SetLabelOf(FindIn(award, "lbl_asset_value"), std::to_string(count));
        if (const char* icon = PrizeItemIcon(itemId))
            SetImageOf(FindIn(award, "img_asset_type"), icon);
    }
}

void CSceneAchievementList::ShowState(CElement* row, int status)
{
    auto* claim = dynamic_cast<CButton*>(row->FindChild("btn_get"));
    CElement* mark = row->FindChild("img_ok");
    CElement* lock = row->FindChild("img_lock");
    if (claim) {
        // The states are drawn by the brightness and the cup, not by the grey of a disabled button.
        claim->SetGrayWhenDisabled(false);
        // The closed branch sets no brightness, so this reset is what clears the dimming of an
        // earlier pass.
        claim->SetBrightness(1);
    }
    // An image is darkened through its colour.
    SetBrightnessTree(mark, 1);
    if (status == CEntityAchievement::STATUS_CLOSED) {
        if (claim) {
            claim->SetVisible(true);
            // Disabled, so the claimed cup is only a picture and takes no second claim.
            claim->SetEnabled(false);
            claim->SetNormalImage(CLAIMED_IMAGE);
            claim->SetPressedImage(CLAIMED_IMAGE);
            claim->SetString("");
        }
        ShowElement(lock, false);
        ShowElement(mark, false);
        return;
    }
    // A status that is neither closed nor finished counts as running: lock shown, button disabled
    // at 0.7 and mark darkened to 0.1.
    const bool finished = status == CEntityAchievement::STATUS_FINISHED;
    ShowElement(lock, !finished);
    ShowElement(mark, true);
    if (claim) {
        claim->SetVisible(true);
        claim->SetEnabled(finished);
        claim->SetBrightness(finished ? 1 : kRunningBrightness);
    }
    if (!finished)
        SetBrightnessTree(mark, kRunningMarkBrightness);
}

bool CSceneAchievementList::Claim(int row)
{
    // The range is tested before the record is read. The status test also turns away a second tap
    // on a row already claimed.
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)]->status != CEntityAchievement::STATUS_FINISHED)
        return false;
    // The redraw reads the status through the pointers in m_rows, so it relies on the record being
    // changed in place.
    m_achievements->CloseAchievement(m_rows[size_t(row)]->id);
    ShowRows();
    // Asks about the whole type, not just this row: with two finished achievements the first claim
    // stays silent and the second fires the event.
    if (!HasAchievementToClaim(m_achievements, m_type))
        GetKernel()->FireEvent(EVENT_CLOSED, 1);
    return true;
}

void CSceneAchievementList::GuiEvent_OnBtnGet(CKernel*, CElement* sender, CSceneBase* scene)
{
    // A sender outside a list row is ignored. The cast holds because the handler is bound by this
    // class for its own scene.
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneAchievementList*>(scene)->Claim(row->GetIndex());
}

const AchievementSetting* CSceneAchievementList::SettingOfRow(int row) const
{
    return row < 0 || size_t(row) >= m_rows.size() ? nullptr : m_rows[size_t(row)]->setting;
}

void CSceneAchievementList::FlashTip(int row)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!m_tip || !m_list || row < 0 || row >= m_list->GetItemCount())
        return;
    // Over the tapped row, in the window's units: the list scrolls and the window may be scaled.
    const CElement* parent = m_tip->GetParent();
    const GuiRect rowRect = m_list->GetItem(row)->GetScreenRect();
    const GuiRect parentRect = parent ? parent->GetScreenRect() : GuiRect{};
    // Screen pixels per unit of the parent. A parent 500 units wide drawn over 1000 pixels gives
    // 2, so a row 200 pixels to its right lies at 100 units and the tip at 642. Without a usable
    // width the scale is 1, which avoids dividing by zero.
    const float scale = parent && parent->GetWidth() > 0 && parentRect.w > 0 ? parentRect.w / parent->GetWidth() : 1.0f;
    m_tip->SetPosition((rowRect.x - parentRect.x) / scale + kTipOffsetX, (rowRect.y - parentRect.y) / scale + kTipOffsetY);
    // The tip starts hidden, and stays so when there is no action manager to fade it in.
    m_tip->SetAlpha(0);
    if (!actions)
        return;
    // Drops the sequence of an earlier tap, as two running at once would both drive the tip's
    // alpha.
    actions->RemoveActionsFromTarget(m_tip);
    // Nested pairs played in order: fade in for 0.1, hold for 2 and fade out for 0.3 seconds.
    actions
        ->CreateSequence(actions->CreateFade(0, 255, false, 0.1f),
                         actions->CreateSequence(actions->CreateDelay(kTipHoldSeconds),
                                                 actions->CreateFade(255, 0, false, 0.3f)))
        ->Run(m_tip);
}

void CSceneAchievementList::ShowEquipTip(int row)
{
    const AchievementSetting* setting = SettingOfRow(row);
    if (!setting)
        return;
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const int equipmentId = setting->prizeEquipmentId;
    // An id of 0 or less stands for no equipment prize and is not looked up.
    const EquipmentSetting* equipment = data && equipmentId > 0 ? data->GetEquipmentSetting(equipmentId) : nullptr;
    if (equipment && m_tip) {
        SetLabelOf(FindIn(m_tip, "lbl_list_name"), GetKernel()->GetText(FormatString("equip_%d", equipment->id)));
        SetEquipDescLabel(GetKernel(), FindIn(m_tip, "lbl_list_desc"), *equipment);
    }
    // Runs after the labels are filled, so the new text is in place when the panel fades in.
    FlashTip(row);
}

void CSceneAchievementList::OnTouchEnded(CKernel* kernel, int, float, float)
{
    if (!m_tip)
        return;
    // The running fade is removed before the alpha is set, or its next step would bring the tip
    // back.
    if (CGUIActionManager* actions = kernel->GetActionManager())
        actions->RemoveActionsFromTarget(m_tip);
    m_tip->SetAlpha(0);
}

// Init does not bind this handler; a derived list with a tip button has to register it.
void CSceneAchievementList::GuiEvent_OnBtnEquipTips(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneAchievementList*>(scene)->ShowEquipTip(row->GetIndex());
}
