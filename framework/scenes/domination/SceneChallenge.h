#pragma once

#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/domination/DominationSupport.h"

#include <cstdint>
#include <vector>

struct CDominationStage;

// "SceneChallenge": the stages of one domination city as nodes on the city's picture. General
// stages offer a general at a discount once won; challenge stages are won by up to three stars.
// The selected stage's briefing shows below; "btn_start" plays an unlocked stage, "btn_recruit"
// shows the offered general. A stage battle replaces the stage save only once the player agrees
// when that save is running or damaged. Argument: the city id.
class CSceneChallenge : public CSceneTmpForm, public CSceneDominationSupport {
public:
    static constexpr int kCoverSaveBox = 0;
    static constexpr int kDamagedSaveBox = 1;
    static constexpr const char* kEventAddGeneral = "SceneEvent_AddGeneral";

    CSceneChallenge() : CSceneTmpForm("SceneChallenge") {}

    bool Init(CKernel* kernel) override;
    // The form owns the nodes.
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;

    // Null shows no briefing.
    void SelectStage(const CDominationStage* stage);
    // The battle of the selected stage when it is unlocked, unless a save would be lost first.
    void StartSelected();

    const CDominationStage* GetSelectedStage() const { return m_selected; }
    const std::vector<const CDominationStage*>& GetStages() const { return m_stages; }
    const std::vector<CElement*>& GetNodes() const { return m_nodes; }

private:
    static void GuiEvent_OnBtnStage(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnStart(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRecruit(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnAddGeneral(CKernel* kernel, const char* name, intptr_t argument, void* scene);
    void BuildNodes();
    // The arrows along the city's roads, scaled as the stages' places are.
    void ShowArrows(float scale);
    void ShowNodeImages();
    void ShowStageInfo();
    int NodeIndexOf(const CElement* control) const;

    std::vector<const CDominationStage*> m_stages;
    std::vector<CElement*> m_nodes;
    const CDominationStage* m_selected = nullptr;
};
