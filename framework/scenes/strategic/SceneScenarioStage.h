#pragma once

#include "framework/scenes/strategic/SceneFeatureMap.h"

struct CDominationStage;

// "SceneScenarioStage": one stage on the full-scale world map, its overview shown and the map held
// still, with its briefing and "btn_start", which starts its battle. Back returns to the world map
// with the stage's campaign selected. Argument: the stage id.
class CSceneScenarioStage : public CSceneFeatureMap {
public:
    CSceneScenarioStage() : CSceneFeatureMap("SceneScenarioStage") {}

    bool OnEntry(const CVarSet& args) override;
    bool OnBack(CKernel* kernel) override;

    const CDominationStage* GetStage() const { return m_stage; }

protected:
    void InitScene(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnStart(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const CDominationStage* m_stage = nullptr;
};
