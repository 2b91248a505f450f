#pragma once

#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/SceneFormBase.h"

class CRepeater;

// "SceneClaim": shows what the player has just been given (a video's or a new version's reward).
// The opener titles it.
class CSceneClaim : public CSceneFormBase {
public:
    CSceneClaim() : CSceneFormBase("SceneClaim") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    // Lists the rewards; the form widens with their number.
    void SetRewards(const RewardList& rewards);

private:
    CRepeater* m_assets = nullptr;
};

// The claim form's width for a number of rewards.
float ClaimFormWidth(int rewardCount);
