#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CAnimation;

// The base of the victory and failure screens: their form plays the game-over animation
// "anim_gameover" in two parts; when the first has ended the second loops and the close button
// "btn_close" appears. While the computer plays the whole battle ("PlayMode" 2) the screen then
// closes by itself after a second. The back key never leaves it.
class CSceneGameOver : public CSceneFormBase {
public:
    static constexpr float kAutoCloseSeconds = 1.0f;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    void Update(CKernel* kernel, float dt) override;
    bool OnBack(CKernel*) override { return true; }

    // Whether the close button is out (the first part of the animation has ended).
    bool IsCloseShown() const { return m_closeTimer >= 0.0f; }

protected:
    explicit CSceneGameOver(std::string name) : CSceneFormBase(std::move(name)) {}

    // Loads the form centred with the close button hidden; false when it could not be loaded.
    [[nodiscard]] bool LoadGameOverForm(const char* layoutId);
    CAnimation* GetAnimation() const;
    // After the first part of the animation, once the close button is out.
    virtual void OnFirstPartEnded() {}

private:
    static void Event_OnAnimFinish(CKernel* kernel, CElement* sender, CSceneBase* scene);

    float m_closeTimer = -1.0f;
};
