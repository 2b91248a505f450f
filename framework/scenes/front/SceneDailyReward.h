#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// "SceneDailyReward": the daily medals of the players who own them. It waits for the server's
// time and has the purchase record pay the reward when it is due; without an answer it keeps
// waiting and pays nothing.
class CSceneDailyReward : public CSceneFormBase {
public:
    CSceneDailyReward() : CSceneFormBase("SceneDailyReward") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void OnServerTime(int64_t seconds) override;
};
