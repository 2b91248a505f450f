#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

#include <cstdint>
#include <vector>

class CCorps;
class CRepeater;
struct EquipmentSetting;

// "SceneCountryMedal": the country medals, the equipment the shop never sells and makes from
// crowns and eagles. Each row shows the medal, its effect and either what it costs (a count in red
// while the corps holds fewer) or the cup once made; its exchange button takes the items and gives
// the medal, announced by "SceneHintNewHead". The bar counts crowns and eagles instead of gold and
// medals, so the pop-up base's counters and purchase buttons are not used.
class CSceneCountryMedal : public CSceneTmpForm {
public:
    static constexpr int kCrownItem = 401;
    static constexpr int kEagleItem = 402;
    // Colours are kept with red in the low byte: white, and red for a count the corps lacks.
    static constexpr uint32_t kEnoughColour = 0xFFFFFFFF;
    static constexpr uint32_t kShortColour = 0xFF0000FF;

    CSceneCountryMedal() : CSceneTmpForm("SceneCountryMedal") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    // The counters show crowns and eagles, set by Refresh.
    void OnFormLoaded() override {}

    // The medals in the order of the rows.
    const std::vector<int>& GetMedals() const { return m_medals; }
    // Exchanges the row's recipe for its medal; false, changing nothing, when the shop refuses.
    bool Convert(int row);

private:
    static void GuiEvent_OnBtnBack(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnConvert(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_Nothing(CKernel*, CElement*, CSceneBase*) {}

    void Refresh();
    void ShowRow(CElement* row, const EquipmentSetting& medal);
    // Shows the cost part of the item and whether the corps holds enough of it.
    bool ShowCost(CElement* cost, int itemId, int count);

    CCorps* m_corps = nullptr;
    CRepeater* m_list = nullptr;
    std::vector<int> m_medals;
};
