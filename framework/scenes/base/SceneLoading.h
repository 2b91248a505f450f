#pragma once

#include "framework/kernel/SceneLoadingBase.h"
#include "framework/scenes/base/SceneForm.h"
#include "framework/scenes/base/SceneGuiTable.h"

// The loading screen: covers the screen with a fade, closes every open screen, opens the target
// and reveals it. With its form it shows the game's title, a tip and a general meanwhile, and
// waits for a tap or three seconds before the reveal.
class CSceneLoading : public CSceneLoadingBase {
public:
    // The values the GUI's fade ends come back with.
    static constexpr int kCovered = 10002;
    static constexpr int kRevealed = 10003;
    // How long the loading form waits, counted from the first update (the cover included).
    static constexpr float kWaitSeconds = 3.0f;

    CSceneLoading() = default;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // Leaves no fade behind: the held form and the veil go with the screen.
    void OnExit() override;
    void Update(CKernel* kernel, float dt) override;
    // A tap while the form waits starts the reveal at the next update.
    void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;
    // Going back is ignored while loading.
    bool OnBack(CKernel*) override { return true; }
    bool OnGuiEvent(const CGuiEvent& event) override;

    bool IsWaiting() const { return m_waiting; }
    CElement* GetForm() const { return m_form.Get(); }

private:
    // Fills the loading form and hands it to the fade, to be drawn over the veil.
    void ShowLoadingForm();
    void OnCovered();

    static void GuiEvent_OnCovered(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnRevealed(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CSceneForm m_form;
    CSceneGuiTable m_guiTable;
    bool m_waiting = false;
    float m_elapsed = 0;
};

// The loading form's alpha at the overlay's alpha: it appears over the second half of the cover
// and goes over the first half of the reveal.
float LoadingFormAlpha(float overlayAlpha);
