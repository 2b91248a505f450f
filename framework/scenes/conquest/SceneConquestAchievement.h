#pragma once

#include "framework/scenes/strategic/SceneAchievementList.h"

struct ConquerSetting;

// "SceneConquestAchievement": a conquest's achievements; each row names the feat that finishes it
// and shows its equipment prize, whose tip button tells what it does. Argument: exactly one
// pointer, the conquest's ConquerSetting, whose achievement type is listed.
class CSceneConquestAchievement : public CSceneAchievementList {
public:
    CSceneConquestAchievement() : CSceneAchievementList("SceneConquestAchievement", "form_conquestachievement") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;

private:
    void ShowPrizes(CElement* row, const AchievementSetting& setting) override;
};

// Opens the achievements of the conquest over the screens; nothing without a conquest.
void OpenConquestAchievements(CKernel* kernel, const ConquerSetting* conquest);
// The conquest screens' mark on their achievement button: shown and running while one of the
// conquest's achievements waits to be claimed, stopped and hidden otherwise.
void ShowConquestAchievementMark(CKernel* kernel, CElement* mark, const ConquerSetting* conquest);
