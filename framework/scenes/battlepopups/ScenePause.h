#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CImage;
class CLabel;

// "ScenePause": the battle stands still while it is open. It shows the victory conditions and
// the round, and offers to leave the battle for the map of its mode, the options, a restart (a
// surrender in a two-player battle) and the switch that lets the computer play the player's
// country.
class CScenePause : public CSceneFormBase {
public:
    // The seconds the auto switch's knob takes to slide across.
    static constexpr float kKnobSeconds = 0.1f;

    CScenePause() : CSceneFormBase("ScenePause") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void OnExit() override;
    void OnReturn(const std::string& poppedName) override;

    bool IsAuto() const { return m_auto; }

private:
    static void GuiEvent_OnBtnAbort(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnConfig(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRestart(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAuto(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void InitTwoPlayer();
    void ShowKnob();
    void ToggleAuto();
    void Restart();
    void Confirmed();
    void RestartNow();
    void Leave();
    void Surrender();

    bool m_auto = false;
    CElement* m_autoButton = nullptr;
    CImage* m_knob = nullptr;
    CLabel* m_knobText = nullptr;
};
