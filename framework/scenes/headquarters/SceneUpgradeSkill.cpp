/*
 * Lists a general's skills and sells the next level of the selected one for medals. OnEntry needs
 * the general and a skill type; FillList and FillPanel then draw from m_selected and run again
 * after each Select and each successful Upgrade. Two views of a skill are kept apart: the counted
 * one, which equipment may raise, is what the screen shows, while the learned one decides the
 * price, the nobility needed and what is learned next.
 */
#include "framework/scenes/headquarters/SceneUpgradeSkill.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>
#include <string>

bool CSceneUpgradeSkill::Init(CKernel* kernel)
{
    if (!CSceneTmpForm::Init(kernel))
        return false;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade", GuiEvent_OnBtnUpgrade);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_skill", GuiEvent_OnBtnSkill);
    return true;
}

bool CSceneUpgradeSkill::OnEntry(const CVarSet& args)
{
    // Both arguments must be there with the right types; a general without a skill type is not
    // enough.
    const bool complete = args.Count() > 1 && args.GetType(0) == VAR_TYPE_POINTER && args.GetType(1) == VAR_TYPE_INT;
    m_general = complete ? static_cast<CGeneral*>(args.GetPointer(0)) : nullptr;
    // CountedSkillOfType reads the general without a test, so it is asked only when there is one.
    m_selected = m_general ? CountedSkillOfType(args.GetInt(1)) : nullptr;
    // One test covers missing arguments and a type the general does not have, since both leave the
    // selection null.
    if (!m_selected) {
        LogError("SceneUpgradeSkill: opened without a general and one of his skill types");
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    if (!LoadForm("form_upgradeskill", true) || !GetForm())
        return true;
    m_list = GetControl<CRepeater>("rpt_skills");
    m_panel = GetControl<CElement>("img_bg_upgrade");
    CElement* photo = GetControl<CElement>("gb_photo");
    UpdateGeneralPhoto(FindIn(photo, "img_general"), *m_general);
    SetGeneralNameCard(GetKernel(), FindIn(photo, "img_name"), m_general->GetSetting());
    FillList();
    FillPanel();
    return true;
}

// Walks the general's skill places in order, passing over empty ones, and returns the first of the
// type.
const SkillSetting* CSceneUpgradeSkill::CountedSkillOfType(int type) const
{
    for (int i = 0; i < m_general->GetSkillCount(); ++i) {
        const SkillSetting* skill = m_general->GetCountedSkill(i);
        if (skill && skill->type == type)
            return skill;
    }
    return nullptr;
}

void CSceneUpgradeSkill::FillList()
{
    if (!m_list)
        return;
    // Every skill has its row, however many the general's settings give him.
    m_list->SetItemCount(std::max(m_list->GetItemCount(), m_general->GetSkillCount()));
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        CElement* row = m_list->GetItem(i);
        SetImageOf(FindIn(row, "bg_gray"), i % 2 ? "group_gray2.png" : "group_gray.png");
        const SkillSetting* skill = m_general->GetCountedSkill(i);
        // A row without a skill keeps its striped background and hides the skill part.
        ShowElement(FindIn(row, "bg_skill"), skill != nullptr);
        if (!skill)
            continue;
        SetImageOf(FindIn(row, "img_skill"), FormatString("Skill_%d.png", skill->type));
        SetTextKeyOf(FindIn(row, "lbl_name"), FormatString("skill_%d", skill->type));
        SetLabelOf(FindIn(row, "lbl_level"), FormatString("LV %d", skill->level));
        SetSkillDescLabel(GetKernel(), FindIn(row, "lbl_desc"), *skill);
        // The setting travels with the button to GuiEvent_OnBtnSkill; Select uses only its type
        // and looks the skill up again.
        if (CElement* button = FindIn(row, "btn_skill"))
            button->SetUserData(const_cast<SkillSetting*>(skill));
        CElement* mark = FindIn(row, "img_selected");
        // Compared by type, not by pointer, so the row matches whatever level either setting has.
        const bool selected = m_selected && skill->type == m_selected->type;
        ShowElement(mark, selected);
        // The mark fades in only when the highlight moves to another row. The remembered row
        // starts at -1, so the first fill fades it in too, while a refill after an upgrade leaves
        // it still.
        if (selected && i != m_highlightedRow && mark && actions) {
            actions->RemoveActionsFromTarget(mark);
            actions->CreateFade(50, 255, false, 0.2f)->Run(mark);
        }
        if (selected)
            m_highlightedRow = i;
    }
}

void CSceneUpgradeSkill::FillPanel()
{
    if (!m_panel || !m_selected)
        return;
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const SkillSetting& shown = *m_selected;
    SetImageOf(m_panel->FindChild("img_skill"), FormatString("Skill_%d.png", shown.type));
    SetLabelOf(m_panel->FindChild("lbl_level"), FormatString("LV %d", shown.level));
    SetSkillDescLabel(kernel, m_panel->FindChild("lbl_desc"), shown);
    // The learned level, without the equipment's boost, is the base for the purchase. With level 3
    // learned and 4 counted, the panel shows LV 4 and LV 5, but price and nobility are those of
    // level 4, the one actually bought.
    const SkillSetting* learned = m_general->GetSkill(shown.type, false);
    const SkillSetting* next = learned ? learned->upgrade : nullptr;
    CElement* upgrade = m_panel->FindChild("gb_upgrade");
    // A skill at its type's highest level has nothing more to learn.
    ShowElement(upgrade, next != nullptr);
    if (!next || !data)
        return;
    // A boosted skill may already show its highest level while the learned one can still rise;
    // both labels then show the same level.
    const SkillSetting& after = shown.upgrade ? *shown.upgrade : shown;
    SetLabelOf(FindIn(upgrade, "lbl_cur_level"), FormatString("LV %d", shown.level));
    SetLabelOf(FindIn(upgrade, "lbl_next_level"), FormatString("LV %d", after.level));
    SetSkillDescLabel(kernel, FindIn(upgrade, "lbl_desc_next"), after);
    const NobilityRankSetting* nobility = m_general->GetNobilityRank();
    // The general's nobility caps the level he can learn: a cap of 3 locks level 4, a cap of 4
    // opens it. Without nobility each further level is locked.
    const bool locked = !nobility || nobility->maxSkillLv < next->level;
    CElement* lock = FindIn(upgrade, "img_lock");
    ShowElement(lock, locked);
    if (locked) {
        const std::string title =
            kernel->GetText(FormatString("nobility_%d", data->GetNobilityTitleForSkillLevel(next->level)));
        SetLabelOf(FindIn(lock, "lbl_lock"), kernel->FormatText("need_nobility", title.c_str()));
    }
    CElement* button = FindIn(upgrade, "btn_upgrade");
    // Lock and button exclude each other; medals matter only once the nobility suffices.
    ShowElement(button, !locked);
    if (locked || !button)
        return;
    const CCorps* corps = CGame(*kernel).GetPlayerCorps();
    const bool covered = corps && corps->GetMedal() >= next->costMedals;
    button->SetEnabled(covered);
    ShowPrice(FindIn(button, "lbl_medal"), next->costMedals, covered);
}

void CSceneUpgradeSkill::Select(const SkillSetting* skill)
{
    if (!skill || !m_general)
        return;
    // The selection is looked up again by type, so it is the skill as it counts now, not as it was
    // when the row was filled.
    m_selected = CountedSkillOfType(skill->type);
    FillList();
    FillPanel();
}

void CSceneUpgradeSkill::Upgrade()
{
    if (!m_general || !m_selected)
        return;
    CKernel* kernel = GetKernel();
    kernel->PlaySound("sfx_lvup3.wav");
    // The purchase starts from the learned skill, not from m_selected. With level 3 learned and 4
    // counted, going on from the counted one would name level 5 and skip 4.
    const SkillSetting* learned = m_general->GetSkill(m_selected->type, false);
    // A refused purchase ends here, with nothing saved or redrawn.
    if (!learned || !m_general->LearnSkill(learned->upgradeId, -1))
        return;
    SaveHeadquarters(kernel);
    // m_selected still points to the setting of the old level and must be fetched again before the
    // list and panel are drawn.
    m_selected = CountedSkillOfType(learned->type);
    FillList();
    FillPanel();
    PlayOnce(GetControl<CAnimation>("anim_upgrade"));
}

void CSceneUpgradeSkill::GuiEvent_OnBtnUpgrade(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneUpgradeSkill&>(*scene).Upgrade();
}

void CSceneUpgradeSkill::GuiEvent_OnBtnSkill(CKernel*, CElement* sender, CSceneBase* scene)
{
    // A button without a skill passes null, which Select ignores.
    if (sender)
        static_cast<CSceneUpgradeSkill&>(*scene).Select(static_cast<const SkillSetting*>(sender->GetUserData()));
}
