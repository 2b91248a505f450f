/*
 * Lists the princesses that may be placed and sends the placement command for the chosen one. Init
 * collects the candidates and OnEntry fills one row for each in the same order, so a row index is
 * also an index into m_candidates. A tap on a row goes to Select, which moves the mark and sets
 * the OK button. OK goes to Place, which runs RefusalOf once more before it sends the command. The
 * \"img_assigned\" mark of a row doubles as the record that its princess is placed.
 */
#include "framework/scenes/battlepopups/SceneSelectPrincess.h"

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/GeneralRecords.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/base/RefusalTexts.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
#include <string>

bool CSceneSelectPrincess::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_select_princess", GuiEvent_OnBtnSelect);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    CEntityBattle* battle = FindBattle(kernel);
    m_player = battle ? battle->GetWorld().countries.GetPlayerCountry() : nullptr;
    // An owner that is not a CCorps gives null here and is treated like a missing player: the
    // candidate list stays empty.
    auto* corps = m_player ? dynamic_cast<CCorps*>(m_player->GetOwnerCorps()) : nullptr;
    const CPrincessBank* princesses = corps ? corps->GetPrincessBank() : nullptr;
    if (!princesses) {
        LogInfo("SceneSelectPrincess: no player's corps in this battle, no princess to place");
        return true;
    }
    const CGeneralBank* generals = corps->GetGeneralBank();
    for (int i = 0; i < princesses->GetNumPrincesses(); ++i) {
        // Null settings are skipped too, so a candidate's index can differ from its index in the
        // bank. Without a general bank no princess is left out.
        const PrincessSetting* princess = princesses->GetPrincessSetting(i);
        // A princess whose general serves in the corps goes with him, not to a city.
        if (princess && !(generals && generals->GetGeneral(princess->generalId)))
            m_candidates.push_back(princess);
    }
    return true;
}

bool CSceneSelectPrincess::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_select_princess", true))
        return true;
    m_list = GetControl<CRepeater>("rpt_princess");
    m_ok = FindIn(GetControl<CElement>("gb_btn_ok"), "btn_ok");
    if (!m_list) {
        LogError("SceneSelectPrincess: the form has no list \"rpt_princess\"");
        return true;
    }
    // The list grows but never shrinks: with 5 rows in the form, 3 candidates leave 5 rows and 8
    // candidates make 8. Rows beyond the candidates are not filled, and Select ignores them.
    m_list->SetItemCount(std::max(int(m_candidates.size()), m_list->GetItemCount()));
    for (int i = 0; i < int(m_candidates.size()); ++i)
        FillRow(i, *m_candidates[size_t(i)]);
    // OK starts disabled and only Select can enable it, so it stays off when there are no
    // candidates.
    if (m_ok)
        m_ok->SetEnabled(false);
    if (!m_candidates.empty())
        Select(0);
    // Without a player there are no candidates either, so Select was not called and the reason has
    // to be shown from here.
    if (!m_player)
        ShowRefusal("refused_no_player");
    return true;
}

void CSceneSelectPrincess::FillRow(int index, const PrincessSetting& princess)
{
    CElement* row = m_list->GetItem(index);
    // The type picks both picture and name: type 3 uses \"Princess_3.png\" and the text key
    // \"princess_3\". The level follows the name as a Roman numeral.
    const std::string type = std::to_string(princess.type);
    CElement* picture = FindIn(row, "img_princess");
    SetTextureOf(picture, "image/princess/Princess_" + type + ".png");
    ShowElement(FindIn(picture, "bg_name"), true);
    const std::string name = GetKernel()->GetText(("princess_" + type).c_str());
    SetLabelOf(FindIn(row, "lbl_name"), name + " " + RomanNumeral(princess.level));
    SetPrincessDescLabel(GetKernel(), FindIn(row, "lbl_desc"), princess);
    // The lookup goes by type, while the placement check and the command use the princess's id.
    ShowElement(FindIn(row, "img_assigned"), m_player && m_player->IsPrincessAssigned(princess.type));
    ShowElement(FindIn(row, "btn_select_princess"), true);
}

// Reads the mark that FillRow set instead of asking the country again. A row without the mark
// element counts as not placed.
bool CSceneSelectPrincess::IsPlaced(int index) const
{
    const CElement* assigned = FindIn(m_list->GetItem(index), "img_assigned");
    return assigned && assigned->IsVisible();
}

void CSceneSelectPrincess::Select(int index)
{
    // Choosing the same row again changes nothing, and an index without a candidate is dropped
    // before it can reach m_candidates.
    if (!m_list || index == m_selected || index < 0 || index >= int(m_candidates.size()))
        return;
    // On the first selection m_selected is still -1 and there is no old mark to remove.
    if (m_selected >= 0)
        ShowElement(FindIn(m_list->GetItem(m_selected), "img_selected"), false);
    ShowElement(FindIn(m_list->GetItem(index), "img_selected"), true);
    m_selected = index;
    const char* refusal = RefusalOf();
    if (m_ok)
        m_ok->SetEnabled(!IsPlaced(index) && !refusal);
    // The old reason is hidden first, so that it does not stay on screen for a princess who can be
    // placed.
    ShowElement(GetControl<CElement>("lbl_refused"), false);
    if (refusal)
        ShowRefusal(refusal);
}

// The order of the tests matters, because each one guards the next: the player before the map, the
// area before its id, the selection before the index into m_candidates. The country's own check
// comes last, when all its arguments exist.
const char* CSceneSelectPrincess::RefusalOf() const
{
    if (!m_player)
        return "refused_no_player";
    const CUnitArea* area = m_player->GetMap() ? m_player->GetMap()->GetSelectedArea() : nullptr;
    if (!area)
        return "refused_select_city";
    if (m_selected < 0)
        return "refused_rules";
    if (IsPlaced(m_selected))
        return "refused_princess_placed";
    const CommandRefusal refusal = m_player->CheckAssignPrincess(m_candidates[size_t(m_selected)]->id, area->GetID());
    return refusal == CommandRefusal::None ? nullptr : RefusalTextKey(refusal);
}

void CSceneSelectPrincess::ShowRefusal(const char* key)
{
    ShowTextKeyOn(GetControl<CElement>("lbl_refused"), key);
}

void CSceneSelectPrincess::Place()
{
    if (!GetForm() || m_selected < 0 || IsClosing())
        return;
    // The check is repeated because the battle may have changed since Select enabled the button.
    // When it returns null, the player, the map and the selected area exist, so the lines below
    // use them without tests.
    if (const char* refusal = RefusalOf()) {
        ShowRefusal(refusal);
        return;
    }
    const PrincessSetting& princess = *m_candidates[size_t(m_selected)];
    const int area = m_player->GetMap()->GetSelectedArea()->GetID();
    // The area id fills both place fields of the command and the princess's id the one after them.
    // If the command is not accepted, the pop-up stays open and the player can try again.
    if (!m_player->ExecuteCommand({BattleCommand::PLACE_PRINCESS, area, area, princess.id, 0, 0}, false, false)) {
        ShowRefusal("refused_busy");
        return;
    }
    // The event carries the address of the setting as an integer, so a listener has to cast it
    // back to a PrincessSetting pointer.
    GetKernel()->FireEvent("EventSelectPrincess", reinterpret_cast<intptr_t>(&princess));
    GetKernel()->CloseSceneInstance(this);
}

void CSceneSelectPrincess::GuiEvent_OnBtnSelect(CKernel*, CElement* sender, CSceneBase* scene)
{
    static_cast<CSceneSelectPrincess&>(*scene).Select(RowIndexOf(sender));
}

void CSceneSelectPrincess::GuiEvent_OnBtnOk(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneSelectPrincess&>(*scene).Place();
}
