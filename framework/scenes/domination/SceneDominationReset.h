#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// "SceneDominationReset": asks whether the domination state is to be started anew; on yes the
// cities, missions and offers are rebuilt from the settings and saved, and in either case the
// domination map opens. It has no form of its own.
class CSceneDominationReset : public CSceneFormBase {
public:
    static constexpr int kAskBox = 0;

    CSceneDominationReset() : CSceneFormBase("SceneDominationReset") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

private:
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnCancelled(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OpenMap(CKernel* kernel);
};
