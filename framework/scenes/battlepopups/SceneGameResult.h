#pragma once

#include "framework/scenes/base/SceneFormBase.h"

struct StageSetting;

// "SceneGameResult": opened by the battle screen when the battle is over, with the star result.
// It has no form: after a moment it opens the victory or the failure screen, and when that one
// closes it takes the player out of the battle to the map of the battle's mode.
class CSceneGameResult : public CSceneFormBase {
public:
    // The seconds between the end of the battle and its result.
    static constexpr float kDelaySeconds = 1.0f;

    CSceneGameResult() : CSceneFormBase("SceneGameResult") {}

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    // One argument: the star result (0 lost).
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;
    void OnReturn(const std::string& poppedName) override;
    // The result cannot be skipped.
    bool OnBack(CKernel*) override { return true; }

private:
    void ShowResult();
    void LeaveBattle();

    int m_stars = 0;
    bool m_won = false;
    float m_delay = 0.0f;
};

// The stars the victory screen shows for a star result in a battle mode: none in a conquest, an
// expedition or a two-player battle, none for a stage of type 2 or without a stage row (the test
// battle keeps them), at most three.
int ShownStars(int stars, int battleMode, const StageSetting* stage);
