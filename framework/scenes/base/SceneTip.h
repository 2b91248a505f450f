#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// The tip "SceneTip": a small text placed near a control, sized to its text, closed by any tap.
// A screen opens it with no arguments and then shows one of its two forms on it.
class CSceneTip : public CSceneFormBase {
public:
    CSceneTip() : CSceneFormBase("SceneTip") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // The form comes with ShowTip1 or ShowTip2.
    bool OnEntry(const CVarSet&) override { return true; }
    bool OnTouchOutsideForm(CKernel* kernel) override;

    // One line (form "form_tip1") or a title and a text ("form_tip2"), each a text key when its
    // flag says so. A width or height of 0 sizes the form to its text. The form is placed at
    // (x, y), kept inside the screen. Nothing happens for a scene that is not a tip.
    static void ShowTip1(CSceneBase* tip, const char* text, int x, int y, bool localise, int width, int height);
    static void ShowTip2(CSceneBase* tip, const char* title, const char* text, int x, int y, bool localiseTitle,
                         bool localiseText, int width, int height);

private:
    static void GuiEvent_OnBtnTip(CKernel* kernel, CElement* sender, CSceneBase* scene);
};

// The tip's place: (x, y) moved so that a tip of that size stays within the space, its left and
// top edges first.
int ClampTipCoordinate(int position, int size, int space);
