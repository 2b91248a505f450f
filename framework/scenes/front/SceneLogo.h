#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CImage;

// The first screen of every run ("SceneLogo"): the logo fades in on white, the on-screen keyboard
// is installed, and once the logo has had its time and the save on the device is accepted as this
// player's ("CheckPassed" above 0) the common battle pictures load and the game moves on: to the
// test battle, to a mandatory tutorial's screen, or to the main menu.
class CSceneLogo : public CSceneFormBase {
public:
    // Seconds of the logo phase, counted down at kFadeRate per second (about 2.14 s).
    static constexpr float kFadeTime = 1.5f;
    static constexpr float kFadeRate = 0.7f;

    CSceneLogo() : CSceneFormBase("SceneLogo") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;
    // The white behind the form (screens draw before the GUI).
    void Render(CKernel* kernel) override;
    // The back action cannot close the logo.
    bool OnBack(CKernel*) override { return true; }

    float GetFadeTime() const { return m_fadeTime; }
    bool IsWaiting() const { return m_waiting; }

private:
    void Leave(CKernel* kernel);

    float m_fadeTime = 0;
    bool m_waiting = false;
    CImage* m_logo = nullptr;
};
