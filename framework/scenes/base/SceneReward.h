#pragma once

#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/SceneFormBase.h"

class CRepeater;
struct CRewardInfo;

// The reward list of a finished mission: gold and medals as values, then the items.
RewardList RewardListOf(const CRewardInfo& reward);

// "SceneReward": a star animation over the list of what a mission paid. Paying is the opener's
// business; this pop-up only shows it, so closing and reopening it pays nothing. It stays until
// the star has struck: until then its button, back and taps outside do nothing.
class CSceneReward : public CSceneFormBase {
public:
    CSceneReward() : CSceneFormBase("SceneReward") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    bool OnTouchOutsideForm(CKernel* kernel) override;
    bool OnBack(CKernel* kernel) override;

    // Lists the reward (replacing any list shown before).
    void SetReward(const CRewardInfo& reward);
    bool IsStarFinished() const { return m_starFinished; }

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnStarEnd(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void CloseWhenStarFinished();

    CRepeater* m_assets = nullptr;
    bool m_starFinished = false;
};

// "SceneHintResource": the resource bonus the player's army has just collected (added to the
// country before it opens): two ints, the resource kind (11 material, 12 industry, 13 knowledge)
// and the amount. Any other kind shows an empty pop-up whose button closes it silently. While the
// computer plays or the battle runs by itself ("PlayMode" not 0) it closes after two seconds.
class CSceneHintResource : public CSceneFormBase {
public:
    static constexpr int kMaterial = 11;
    static constexpr int kIndustry = 12;
    static constexpr int kKnowledge = 13;
    static constexpr float kAutoCloseSeconds = 2.0f;

    CSceneHintResource() : CSceneFormBase("SceneHintResource") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;

    int GetResourceType() const { return m_type; }

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

    float m_timer = 0.0f;
    int m_type = 0;
};
