/*
 * Runs the shared course of the list-based build pop-ups, while derived classes supply the rows,
 * panels, check, price and command. OnEntry finds the panels, has FillList fill the list and
 * selects the first row; Select then refreshes the mark, the entry, the cost and the build button.
 * Build repeats the check before Carry and closes the pop-up only when the command was taken. All
 * steps share m_selected, which stays -1 while nothing is chosen.
 */
#include "framework/scenes/city/SceneBuildList.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/city/CityScreenStates.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/RefusalTexts.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

void AddTitleCounter(CElement* form, const char* id, const std::string& text)
{
    // Looked up before the label is created, so a form without a title strip leaves no label
    // behind without a parent.
    CElement* title = FindIn(form, "inner_win_title");
    if (!title)
        return;
    auto* label = new CLabel();
    label->InitWithText(id, {0, 0, 40, 0}, "font_text_4", text, false);
    label->SetSize(80, 40);
    label->SetHAlign(GUI_ALIGN_RIGHT);
    label->SetVAlign(GUI_ALIGN_CENTER);
    label->SetHTextAlign(GUI_ALIGN_RIGHT);
    title->AddChild(label, true);
}

bool CSceneBuildList::Init(CKernel* kernel)
{
    // A null player does not stop the pop-up: rows and prices still show, for the area's owner.
    m_player = FindPlayerCountry(kernel);
    if (!m_player)
        LogInfo("%s: no player's country in this battle, the pop-up is read-only", GetName().c_str());
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_item", GuiEvent_OnBtnItem);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_build", GuiEvent_OnBtnBuild);
    return true;
}

// Kept apart from Init, so a derived class whose form has the unit values' panel calls it from its
// own Init.
void CSceneBuildList::RegisterUnitTips()
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_feat_tip_trigger", ShowFeatTip);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_basic_tip_trigger", ShowUnitAttributeTip);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_atk_tip_trigger", ShowCombatTypeTip);
}

bool CSceneBuildList::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_area = static_cast<CUnitArea*>(args.GetPointer(0));
    RK_ASSERT(m_area);
    if (!LoadForm(m_formId, true))
        return true;
    // The panels must be found before FillList, since the overrides reach them through List() and
    // Desc().
    m_desc = FindIn(GetForm(), "group_desc");
    m_cost = FindIn(GetForm(), "group_cost");
    m_list = dynamic_cast<CRepeater*>(GetForm()->FindChild(m_listId));
    m_build = FindIn(m_cost, "btn_build");
    if (!m_list) {
        LogError("%s: the form has no list \"%s\"", GetName().c_str(), m_listId.c_str());
        return true;
    }
    FillList();
    // An empty list leaves m_selected at -1, and Build then does nothing.
    if (m_list->GetItemCount() > 0)
        Select(0);
    return true;
}

const CUnitCountry* CSceneBuildList::Shown() const
{
    return m_player ? m_player : m_area->GetOwner();
}

CElement* CSceneBuildList::RowPart(int index, const char* id) const
{
    // Select relies on this range test: on the first selection it asks for a part of row -1 and
    // gets null.
    if (!m_list || index < 0 || index >= m_list->GetItemCount())
        return nullptr;
    return FindIn(m_list->GetItem(index), id);
}

void CSceneBuildList::ShowCityLevelLock(CElement* row, int cityLevel) const
{
    const FacilitySetting* hall = Shown() ? Shown()->GetContext().GetSettings().GetFacilitySetting(CUnitBuilding::FACILITY_CITY_CENTRE, cityLevel)
                                          : nullptr;
    if (!hall) {
        LogError("%s: no town hall of level %d in the facility settings", GetName().c_str(), cityLevel);
        SetLabelOf(FindIn(row, "lbl_lock"), "-");
        return;
    }
    // The level asked for, not the hall's bare name.
    SetLabelOf(FindIn(row, "lbl_lock"), FacilityName(GetKernel(), *hall, true));
}

void CSceneBuildList::Select(int index)
{
    if (!m_list || index < 0 || index >= m_list->GetItemCount())
        return;
    // Hiding the old mark before showing the new one keeps the mark on when the selected row is
    // tapped again.
    ShowElement(RowPart(m_selected, "img_selected"), false);
    ShowElement(RowPart(index, "img_selected"), true);
    // Set before UpdateBuildButton, which reads the selection from here and not from a parameter.
    m_selected = index;
    ShowEntry(index);
    if (ShowsCost()) {
        // This also runs without a player's country, so an override of CostOf must not depend on
        // Player().
        const BuildCost cost = CostOf(index);
        SetResourceCost(GetKernel(), m_cost, cost.material, cost.industry, cost.knowledge);
    }
    UpdateBuildButton();
}

void CSceneBuildList::UpdateBuildButton()
{
    // The order matters: CanBuild calls Check, whose overrides use Player() without testing it.
    const bool allowed = m_selected >= 0 && m_player && CanBuild(m_selected);
    if (m_build)
        m_build->SetEnabled(allowed);
    ShowElement(FindIn(m_cost, "lbl_refused"), false);
    if (!allowed && m_selected >= 0)
        ShowRefusal(RefusalOf(m_selected));
}

void ShowRefusalIn(CElement* panel, const char* key)
{
    ShowTextKeyOn(FindIn(panel, "lbl_refused"), key);
}

void CSceneBuildList::ShowRefusal(const char* key)
{
    ShowRefusalIn(m_cost, key);
}

const char* CSceneBuildList::RefusalOf(int index) const
{
    return m_player ? RefusalTextKey(Check(index)) : "refused_no_player";
}

bool CSceneBuildList::Issue(int type, int id)
{
    BattleCommand command;
    command.type = type;
    // Both area fields name the same area, because the command works on a single place. The caller
    // must have made sure of a player's country, as Build does before Carry.
    command.a = command.b = m_area->GetID();
    command.c = id;
    return m_player->ExecuteCommand(command, false, false);
}

void CSceneBuildList::FireSelectArea()
{
    GetKernel()->FireEvent("SelectArea", m_area->GetID());
}

void CSceneBuildList::Build()
{
    // IsClosing stops a second click from issuing the command again after the first one succeeded.
    if (!m_area || m_selected < 0 || IsClosing())
        return;
    if (!m_player || !CanBuild(m_selected)) {
        // A click that arrives past the disabled button: checked again, refused, nothing changes.
        ShowRefusal(RefusalOf(m_selected));
        return;
    }
    if (!Carry(m_selected)) {
        // The battle did not take it (another command still runs): nothing was spent.
        ShowRefusal("refused_busy");
        return;
    }
    GetKernel()->CloseSceneInstance(this);
}

void CSceneBuildList::GuiEvent_OnBtnItem(CKernel*, CElement* sender, CSceneBase* scene)
{
    // A row index outside the list is ignored by Select.
    static_cast<CSceneBuildList&>(*scene).Select(RowIndexOf(sender));
}

void CSceneBuildList::GuiEvent_OnBtnBuild(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneBuildList&>(*scene).Build();
}
