#pragma once

#include "framework/scenes/battlepopups/SceneGameOver.h"

#include <utility>
#include <vector>

class CEntityBattle;
struct BattlePrize;

// "SceneVictory": the won battle's stars, the rounds it took or the conquest's scoring and grade,
// the star conditions of a challenge and the rewards; then the hint of a new general or princess.
// The last stage of a campaign and a top-graded early conquest lead on to their closing story.
class CSceneVictory : public CSceneGameOver {
public:
    CSceneVictory() : CSceneGameOver("SceneVictory") {}

    bool Init(CKernel* kernel) override;
    // Two arguments: the stars and the battle's prize (may be null).
    bool OnEntry(const CVarSet& args) override;

    int GetGrade() const { return m_grade; }

protected:
    void OnFirstPartEnded() override;

private:
    static void GuiEvent_OnClose(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnShare(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void FillContent(CEntityBattle& battle);
    void FillRewards();
    void FillChallenge(CEntityBattle& battle);
    void FillConquest(CEntityBattle& battle);
    void ShowGrade(CElement* conquest);
    void PlayStars();
    void Close();
    void Share();
    int EnemyArmiesDestroyed() const;
    // Opens the closing story over this screen; false when it did not open.
    [[nodiscard]] bool OpenStory(int story);

    int m_stars = 0;
    int m_grade = 0;
    const BattlePrize* m_prize = nullptr;
};

// What a victory pays as (item id, count): gold, medals, then the prize's items.
std::vector<std::pair<int, int>> VictoryRewards(const BattlePrize& prize);
// The icon of a reward item; empty for items shown without one.
const char* VictoryRewardIcon(int itemId);
