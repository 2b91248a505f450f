#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CEquipmentBank;
class CGeneral;
class CRepeater;

// "SceneMountEquip": a small window over the general's page that lists the corps' equipment
// fitting one slot, describes the selected piece and mounts, swaps or takes it off.
class CSceneMountEquip : public CSceneFormBase {
public:
    // Slot 0 takes the main pieces; slots 1 and 2 every other kind.
    static constexpr int kMainType = 1;

    CSceneMountEquip() : CSceneFormBase("SceneMountEquip") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    const std::vector<int>& GetEquipmentList() const { return m_equipment; }
    int GetSelected() const { return m_selected; }
    void Select(int index);
    // Takes the mounted piece off and puts the selected one on (a swap), or only takes it off
    // when the mounted piece itself is selected; then closes.
    void Use();

private:
    static void GuiEvent_OnBtnItem(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUse(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // The bank's pieces that fit the slot, in the bank's order.
    std::vector<int> FittingEquipment() const;

    CGeneral* m_general = nullptr;
    int m_slot = 0;
    CEquipmentBank* m_bank = nullptr;
    std::vector<int> m_equipment;
    int m_selected = -1;
    int m_mountedId = 0;
    CElement* m_description = nullptr;
    CRepeater* m_items = nullptr;
};
