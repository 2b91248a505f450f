#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// "SceneMigration": a headquarters save made on another device was loaded. The player either
// deletes it (a fresh headquarters) or moves its server record to this device, after which the
// save counts as this player's own ("CheckPassed" 1). The back key cannot leave it: one of the
// two must be chosen.
class CSceneMigration : public CSceneFormBase {
public:
    static constexpr int kDeleteBox = 1;
    static constexpr int kMovedElsewhereBox = 2;

    CSceneMigration() : CSceneFormBase("SceneMigration") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    bool OnBack(CKernel*) override { return false; }

private:
    static void GuiEvent_OnBtnDelete(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnMigrate(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnShareRecordReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
};
