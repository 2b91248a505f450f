#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

#include <array>

class CRepeater;
class CTechnology;
struct TechSetting;

// "SceneHQTechnique": the corps' technologies, researched for gold. Five category tabs, up to nine
// technology types per category, and a panel with the selected type's level, effect, the cost of
// its next level and the campaign that opens it.
class CSceneTechnique : public CSceneTmpForm {
public:
    static constexpr int CATEGORY_COUNT = 5;
    static constexpr int SLOT_COUNT = 9;
    static constexpr float RESEARCH_SOUND_DELAY = 0.8f;

    CSceneTechnique() : CSceneTmpForm("SceneHQTechnique") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;

    int GetCurrentCategory() const { return m_currentCategory; }
    int GetSelectedSlot() const { return m_selectedSlot; }
    // The setting shown by the slot; null for an empty slot.
    const TechSetting* GetSlotSetting(int slot) const;
    // The lowest and highest type of the category; the lowest is above the highest for a category
    // without types.
    std::pair<int, int> GetCategoryRange(int category) const;
    void SelectCategory(int category);
    void SelectTech(const TechSetting* setting);
    // Researches the next level of the selected type; false when the corps could not.
    bool Research();

private:
    struct Slot {
        const TechSetting* setting = nullptr;
        int nextLevel = -1;
    };

    static void GuiEvent_OnTab(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnTech(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void UpdatePanelData(int slotToSelect);
    void FillTechItem(int slot);
    void FillDetail(const TechSetting& setting, int slot);
    void PlayUpgrade(int slot);
    CElement* SlotItem(int slot) const;

    std::array<std::pair<int, int>, CATEGORY_COUNT> m_categoryRanges{};
    int m_currentCategory = -1;
    int m_selectedSlot = -1;
    std::array<Slot, SLOT_COUNT> m_slots{};
    CTechnology* m_technology = nullptr;
    CElement* m_leftPanel = nullptr;
    CElement* m_rightPanel = nullptr;
    CRepeater* m_tabs = nullptr;
    CRepeater* m_levels = nullptr;
};
