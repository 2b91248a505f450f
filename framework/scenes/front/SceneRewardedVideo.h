#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CAdSystem;
class CRepeater;

// "SceneRewardedVideo": the rewards a video may bring, and the button that plays one. A reward is
// only ever granted by the ad service for a video watched to its end.
class CSceneRewardedVideo : public CSceneFormBase {
public:
    CSceneRewardedVideo() : CSceneFormBase("SceneRewardedVideo") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // Any tap puts the reward's tip away.
    void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnItem(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CRepeater* m_assets = nullptr;
    CElement* m_itemTips = nullptr;
};

// Wires a strategic-map screen's "btn_ad": a click opens "SceneRewardedVideo"; the ad service's
// refresh shows the button only while it offers videos and views are left (so never where it
// offers none), enabled while a video is ready; a reward granted for a watched video is shown in
// "SceneClaim". The button is put in that state at once.
void InitAdButton(CSceneFormBase* screen);

// The ad service of the kernel; null (logged) without one.
CAdSystem* FindAdSystem(CKernel* kernel);
