/*
 * Lists the pieces that fit one of a general's slots, the worn one first, and mounts, swaps or
 * removes a piece. OnEntry takes the general and the slot from its arguments, builds m_equipment
 * and fills the grid from it. A click on a cell runs Select, which moves the highlight and the
 * texts and leaves the general alone; Use then acts on the selected index. Index 0 is the worn
 * piece exactly when m_mountedId is above 0, and the list order, the button text and Use all rest
 * on that.
 */
#include "framework/scenes/headquarters/SceneMountEquip.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/controls/Button.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>

bool CSceneMountEquip::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_item", GuiEvent_OnBtnItem);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_use", GuiEvent_OnBtnUse);
    CCorps* corps = CGame(*kernel).GetPlayerCorps();
    m_bank = corps ? corps->GetEquipmentBank() : nullptr;
    return true;
}

bool CSceneMountEquip::OnEntry(const CVarSet& args)
{
    // The types are checked before the values are read, so missing or mistyped arguments become a
    // null general and slot -1, which the test below turns away. The cast itself checks nothing:
    // the pointer has to be a CGeneral.
    const bool complete = args.Count() > 1 && args.GetType(0) == VAR_TYPE_POINTER && args.GetType(1) == VAR_TYPE_INT;
    m_general = complete ? static_cast<CGeneral*>(args.GetPointer(0)) : nullptr;
    m_slot = complete ? args.GetInt(1) : -1;
    if (!m_general || m_slot < 0 || m_slot >= CGeneral::EQUIPMENT_SLOTS || !m_bank) {
        LogError("SceneMountEquip: opened without a general, a slot 0..2 or the corps' equipment");
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    if (!LoadForm("form_mountequip", true) || !GetForm())
        return true;
    m_description = GetForm()->GetChild("bg_item_desc");
    m_items = GetControl<CRepeater>("rpt_items");
    const EquipmentSetting* mounted = m_general->GetEquipment(m_slot);
    m_mountedId = mounted ? mounted->id : 0;
    m_equipment = FittingEquipment();
    // The worn piece has to stand at index 0. With piece 12 worn and 3 and 7 fitting, the list is
    // 12, 3, 7: cell 0 takes 12 off, cells 1 and 2 swap it for another.
    if (m_mountedId > 0)
        m_equipment.insert(m_equipment.begin(), m_mountedId);
    if (m_items) {
        // The grid grows for a long list but keeps the cells it already has: 2 pieces in a grid of
        // 12 leave 10 cells with frame and picture hidden, while 15 pieces make 15 cells.
        m_items->SetItemCount(std::max(m_items->GetItemCount(), int(m_equipment.size())));
        for (int i = 0; i < m_items->GetItemCount(); ++i) {
            CElement* item = m_items->GetItem(i);
            const bool filled = i < int(m_equipment.size());
            ShowElement(FindIn(item, "img_item_frame"), filled);
            CElement* picture = FindIn(item, "img_item");
            ShowElement(picture, filled);
            if (filled)
                SetImageOf(picture, FormatString("Equipment_%d.png", m_equipment[size_t(i)]));
            ShowElement(FindIn(item, "img_selected"), false);
        }
    }
    // With a piece to show, the first one is selected at once, so a worn piece opens the window
    // with its "unequip" button. The lines further down handle the empty list, where Select would
    // return without touching the panel.
    if (!m_equipment.empty()) {
        Select(0);
        return true;
    }
    if (CElement* use = FindIn(FindIn(m_description, "bg_use_item"), "btn_use"))
        use->SetEnabled(false);
    for (const char* id : {"lbl_item", "lbl_item_desc"})
        ShowElement(FindIn(m_description, id), false);
    ShowElement(FindIn(FindIn(m_description, "bg_item_info"), "lbl_item_info"), false);
    return true;
}

// Uses m_bank unchecked, so it runs after OnEntry has tested it. For slots 1 and 2 an id without a
// setting is passed over, and without the data system the list is empty.
std::vector<int> CSceneMountEquip::FittingEquipment() const
{
    if (m_slot == 0)
        return m_bank->GetEquipmentsByType(kMainType);
    // The other slots take every piece that is not a main one, whatever its own kind, as the
    // general puts them on.
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    std::vector<int> fitting;
    for (int i = 0; data && i < m_bank->GetNumEquipments(); ++i) {
        const EquipmentSetting* equipment = data->GetEquipmentSetting(m_bank->GetEquipmentId(i));
        if (equipment && equipment->type != kMainType)
            fitting.push_back(equipment->id);
    }
    return fitting;
}

// An index outside the list leaves the selection and the panel as they were.
void CSceneMountEquip::Select(int index)
{
    if (index < 0 || index >= int(m_equipment.size()))
        return;
    const int id = m_equipment[size_t(index)];
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const EquipmentSetting* equipment = data ? data->GetEquipmentSetting(id) : nullptr;
    SetImageOf(FindIn(m_description, "img_item"), FormatString("Equipment_%d.png", id));
    SetTextKeyOf(FindIn(m_description, "lbl_item"), FormatString("equip_%d", id));
    if (equipment)
        SetEquipDescLabel(GetKernel(), FindIn(m_description, "lbl_item_desc"), *equipment);
    SetTextKeyOf(FindIn(FindIn(m_description, "bg_item_info"), "lbl_item_info"), FormatString("equip_info_%d", id));
    SetTextKeyOf(FindIn(FindIn(m_description, "bg_use_item"), "btn_use"),
                 index == 0 && m_mountedId > 0 ? "unequip" : "equip");
    // The old highlight goes off before the new one comes on. In the other order, clicking the
    // selected cell again would leave it without its highlight.
    if (m_items && m_selected >= 0 && m_selected < m_items->GetItemCount())
        ShowElement(FindIn(m_items->GetItem(m_selected), "img_selected"), false);
    if (m_items && index < m_items->GetItemCount())
        ShowElement(FindIn(m_items->GetItem(index), "img_selected"), true);
    m_selected = index;
}

void CSceneMountEquip::Use()
{
    // IsClosing keeps a second click from changing the equipment again once the window is on its
    // way out.
    if (!m_general || m_selected < 0 || m_selected >= int(m_equipment.size()) || IsClosing())
        return;
    CKernel* kernel = GetKernel();
    // The worn piece comes off first, in a swap too. If that fails, nothing has changed and the
    // window stays open; m_selected of 0 means the worn piece itself was picked, so the work ends
    // there.
    if (m_mountedId > 0) {
        if (!m_general->UnmountEquipmentByID(m_mountedId)) {
            LogError("SceneMountEquip: equipment %d could not be taken off", m_mountedId);
            return;
        }
        kernel->PlaySound("sfx_click.wav");
        if (m_selected == 0) {
            SaveHeadquarters(kernel);
            kernel->CloseSceneInstance(this);
            return;
        }
    }
    // The event carries the slot and goes out only after a successful mount. The save below runs
    // after a failed mount as well, since a swap has already taken the old piece off by then.
    if (m_general->MountEquipment(m_equipment[size_t(m_selected)]))
        kernel->FireEvent("SceneEvent_MountEquip", m_slot);
    else
        LogError("SceneMountEquip: equipment %d could not be put on", m_equipment[size_t(m_selected)]);
    SaveHeadquarters(kernel);
    kernel->CloseSceneInstance(this);
}

void CSceneMountEquip::GuiEvent_OnBtnItem(CKernel*, CElement* sender, CSceneBase* scene)
{
    static_cast<CSceneMountEquip&>(*scene).Select(RowIndexOf(sender));
}

void CSceneMountEquip::GuiEvent_OnBtnUse(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneMountEquip&>(*scene).Use();
}
