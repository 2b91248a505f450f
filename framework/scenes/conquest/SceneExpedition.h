#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

#include <vector>

class CRepeater;

// "SceneExpedition": the expedition battles, one row each with its picture and name. A row's
// "btn_ok" starts that battle with the player's country of the running battle, which the stage
// store keeps for it; without a running battle's country it goes back to the conquest selection,
// as "btn_back" and back do. The pop-up base's purchase buttons and counters are not used.
class CSceneExpedition : public CSceneTmpForm {
public:
    CSceneExpedition() : CSceneTmpForm("SceneExpedition") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnFormLoaded() override {}
    // To the conquest selection.
    bool OnBack(CKernel* kernel) override;

    // The expedition stage ids in the order of the rows.
    const std::vector<int>& GetStages() const { return m_stages; }
    // Starts the row's expedition; goes back when there is no country to carry into it.
    void StartExpedition(int row);

private:
    static void GuiEvent_OnBtnBack(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

    std::vector<int> m_stages;
};
