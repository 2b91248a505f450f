#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CEditBox;

// The coupon screen ("SceneKey"): the player types a code of at most eight characters, the server
// judges it, and an accepted code's grant goes to the corps. The screen waits four seconds for the
// answer; an accepted code that is answered later is still given, because the server has spent it.
class CSceneKey : public CSceneFormBase {
public:
    static constexpr int kMaxCodeLength = 8;
    static constexpr float kWaitSeconds = 4.0f;

    CSceneKey() : CSceneFormBase("SceneKey") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void OnExit() override;
    void Update(CKernel* kernel, float dt) override;

    bool IsWaiting() const { return m_waiting; }

private:
    static void GuiEvent_OnBtnApply(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnEditKey(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnCouponReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    void Apply();
    void OnReply(const uint8_t* body, int length);

    CEditBox* m_editKey = nullptr;
    float m_waitTime = 0;
    bool m_waiting = false;
};
