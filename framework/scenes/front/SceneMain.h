#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <string>

class CGUIActionManager;
class CUIAction;

// The main menu ("SceneMain"), the hub every road of the game comes back to through the loading
// screen: four mode banners (campaign, conquest, domination, two players) that slide in from the
// right, and seven round buttons that rise from below (language, options, tips, homepage, cloud
// save, leaderboard, daily reward). A mode whose screens are not built yet keeps its banner greyed
// out; the back action asks whether to leave the game.
class CSceneMain : public CSceneFormBase {
public:
    // The background picture's aspect, kept whatever the screen's.
    static constexpr float kBackgroundWidth = 2048;
    static constexpr float kBackgroundHeight = 1422;
    // The sky animation is drawn for a screen this wide.
    static constexpr float kAnimationWidth = 1500;
    // Where the homepage button leads.
    static constexpr const char* kHomepage = "https://hexmarch.org/";
    static constexpr const char* kFirstLeaderboard = "flint_conquest1_high_scores";
    // The text the menu shows when a battle it was asked to open cannot be played.
    static constexpr const char* kUnplayableBattleNotice = "battle_unplayable";

    CSceneMain() : CSceneFormBase("SceneMain") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // A text key as the first argument is a notice for the player, shown once the menu is in.
    bool OnEntry(const CVarSet& args) override;
    // The entrance: banners and buttons come in, and the notice, if any, shows over them.
    void OnLoadingFinished() override;
    // Asks whether to leave the game; the menu stays.
    bool OnBack(CKernel* kernel) override;
    // The background, the sky and the banners' width follow the new screen.
    void OnScreenResized(CKernel* kernel) override;

    // True once the entrance has ended with everything in place.
    bool IsFullyShown() const { return m_fullyShown; }

    // The account label and the cloud save's reminder.
    void RefreshAccount();
    // The daily reward's button and its reminder.
    void RefreshDailyReward();

private:
    void FitToScreen();
    // Covers the screen, keeping the picture's aspect.
    void FitBackground();
    void ShowLanguage();
    void EnableModes();
    // The action that brings a banner in from the right, or a round button up from below.
    CUIAction* ModeEntrance(const char* id, float duration);
    CUIAction* BottomEntrance(const char* id, float duration);

    CGUIActionManager* m_actions = nullptr;
    // The banners' width as the layout gives it.
    float m_modeWidth = 0;
    bool m_fullyShown = false;
    std::string m_notice;
};
