/*
 * Shows a wonder in two pop-ups, one to look at it and one to repair it, with ShowWonderOn filling
 * the shared controls. The repair scene takes an area pointer on entry, shows the cost and enables
 * its button when the owner can pay and RefusalOf finds no objection. Repair asks RefusalOf again
 * before it issues the command, since the battle may have changed since the form was opened.
 */
#include "framework/scenes/battlepopups/SceneRepairWonder.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Label.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <array>
#include <string>

namespace {

constexpr uint32_t kShortColour = 0xff0000ffu;

struct CostSlotFill {
    int amount = 0;
    int stock = 0;
    const char* icon = nullptr;
};

} // namespace

// The two forms name their description label differently, so the caller passes its id. An id of 0
// or less stands for no wonder; wonder 7 uses wonder_7, wonder_desc_7 and wonder_7.png.
void ShowWonderOn(CElement* form, int wonderId, const char* descriptionId)
{
    if (wonderId <= 0) {
        if (auto* name = dynamic_cast<CLabel*>(FindIn(form, "lbl_wonder")))
            name->SetText("unavailable");
        SetLabelOf(FindIn(form, descriptionId), "");
        SetImageOf(FindIn(form, "img_wonder"), "");
        return;
    }
    const std::string id = std::to_string(wonderId);
    if (auto* name = dynamic_cast<CLabel*>(FindIn(form, "lbl_wonder")))
        name->SetText("wonder_" + id);
    if (auto* description = dynamic_cast<CLabel*>(FindIn(form, descriptionId)))
        description->SetText("wonder_desc_" + id);
    SetImageOf(FindIn(form, "img_wonder"), "wonder_" + id + ".png");
}

// --- Looking at a wonder.

bool CSceneLookWonder::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    return true;
}

bool CSceneLookWonder::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_LookWonder", true))
        return true;
    // A missing argument or one that is not an integer becomes 0, which is logged and then shown
    // as an unavailable wonder.
    const int wonderId = args.Count() >= 1 && args.GetType(0) == VAR_TYPE_INT ? args.GetInt(0) : 0;
    if (wonderId <= 0)
        LogError("SceneLookWonder: opened without a wonder id");
    ShowWonderOn(GetForm(), wonderId, "lbl_prop");
    return true;
}

bool CSceneLookWonder::OnTouchOutsideForm(CKernel* kernel)
{
    kernel->CloseSceneInstance(this);
    return true;
}

// --- Repairing a wonder.

bool CSceneRepairWonder::Init(CKernel* kernel)
{
    m_player = FindPlayerCountry(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_repair", GuiEvent_OnBtnRepair);
    return true;
}

bool CSceneRepairWonder::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_RepairWonder", true))
        return true;
    RK_ASSERT(args.Count() == 1);
    // The scene borrows the area and does not own it. The argument has to be a CUnitArea pointer,
    // as the cast cannot check it.
    m_pUnitArea = static_cast<CUnitArea*>(args.GetPointer(0));
    RK_ASSERT(m_pUnitArea);
    const CUnitBuilding* building = m_pUnitArea->GetBuilding();
    const int wonderId = building ? building->GetWonderID() : 0;
    if (wonderId <= 0)
        LogError("SceneRepairWonder: area %d has no wonder building", m_pUnitArea->GetID());
    ShowWonderOn(GetForm(), wonderId, "lbl_desc");
    const CUnitCountry* owner = m_pUnitArea->GetOwner();
    // ShowCost dereferences the building, so the tests before it must stay first. Without an owner
    // or a building no cost is filled in and the button stays disabled.
    const bool affordable = owner && building && ShowCost(*owner);
    const char* refusal = RefusalOf();
    if (CElement* repair = GetControl<CElement>("btn_repair"))
        repair->SetEnabled(affordable && !refusal);
    if (refusal)
        ShowRefusal(refusal);
    return true;
}

// Fills the cost slots from the resources that are really charged and returns whether the stock
// covers all of them.
bool CSceneRepairWonder::ShowCost(const CUnitCountry& owner)
{
    const CUnitBuilding& building = *m_pUnitArea->GetBuilding();
    const CUnitCountry::Cost cost = owner.GetBuildingCost(building.GetSetting()->id, m_pUnitArea->GetID());
    // A building's repair never costs knowledge; the slot order keeps it between the others.
    const std::array<CostSlotFill, 3> costs{{{cost.industry, owner.GetIndustry(), "icon_res_ind.png"},
                                             {0, owner.GetKnowledge(), "icon_res_knw.png"},
                                             {cost.material, owner.GetMaterial(), "icon_res_mat.png"}}};
    bool affordable = true;
    size_t next = 0;
    // Two slots are enough because the knowledge amount is fixed at 0. Industry 50 and material 30
    // fill slots 1 and 2, with knowledge skipped. With industry 0 the material moves up to slot 1,
    // the loop ends there, and slot 2 is left as the layout has it.
    for (int slot = 1; slot <= 2; ++slot) {
        while (next < costs.size() && costs[next].amount == 0)
            ++next;
        if (next == costs.size())
            break;
        const CostSlotFill& fill = costs[next++];
        CElement* panel = GetControl<CElement>("cost_res_" + std::to_string(slot));
        SetImageOf(FindIn(panel, "img_cost_res"), fill.icon);
        auto* label = dynamic_cast<CLabel*>(FindIn(panel, "lbl_cost"));
        if (label)
            label->SetString(std::to_string(fill.amount));
        // A stock equal to the amount is enough. One short resource makes the whole repair
        // unaffordable, but the loop goes on so that each short amount gets its colour.
        if (fill.stock < fill.amount) {
            affordable = false;
            if (label)
                label->SetTextColor(kShortColour);
        }
    }
    return affordable;
}

// Returns the text key of the first objection, or null when the repair may go ahead. The order
// matters: the player, area and building are tested before the later lines use them.
const char* CSceneRepairWonder::RefusalOf() const
{
    if (!m_player)
        return "refused_no_player";
    if (!m_pUnitArea || m_pUnitArea->GetOwner() != m_player)
        return "refused_not_yours";
    const CUnitBuilding* building = m_pUnitArea->GetBuilding();
    if (!building || !building->GetWonder())
        return "refused_rules";
    if (!building->IsDamaged())
        return "refused_not_damaged";
    // The last test is left to the country, and any refusal from it is reported as a lack of
    // resources.
    return m_player->CanRepairWonder(m_pUnitArea->GetID()) ? nullptr : "refused_resources";
}

void CSceneRepairWonder::ShowRefusal(const char* key)
{
    ShowTextKeyOn(GetControl<CElement>("lbl_refused"), key);
}

void CSceneRepairWonder::Repair()
{
    if (!GetForm() || !m_pUnitArea || !m_pUnitArea->GetOwner() || IsClosing())
        return;
    // This also guards the call below, because a missing player is one of the refusals and
    // m_player is therefore set after it.
    if (const char* refusal = RefusalOf()) {
        ShowRefusal(refusal);
        return;
    }
    const int area = m_pUnitArea->GetID();
    // The area is given as both the first and second area of the command. If the command is not
    // accepted, the form stays open with a message and the player can try again.
    if (!m_player->ExecuteCommand({BattleCommand::REPAIR_WONDER, area, area, 0, 0, 0}, false, false)) {
        ShowRefusal("refused_busy");
        return;
    }
    // Selecting the area again comes after the command, so listeners to the event see the area
    // once the repair has been accepted.
    GetKernel()->FireEvent("SelectArea", area);
    GetKernel()->CloseSceneInstance(this);
}

bool CSceneRepairWonder::OnTouchOutsideForm(CKernel* kernel)
{
    kernel->CloseSceneInstance(this);
    return true;
}

void CSceneRepairWonder::GuiEvent_OnBtnRepair(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneRepairWonder&>(*scene).Repair();
}
