#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CUnitCountry;

// "SceneRoundTurn": opens at the start of each of the player's turns with the victory
// conditions, the round, the free general slots, the production penalty and the incomes. Its OK
// starts what the round brings: the end of a hold-out battle, a country entering the war in a
// conquest, or the round's trigger events. While the computer plays the player's country it
// closes by itself after a while.
class CSceneRound : public CSceneFormBase {
public:
    // The seconds the screen stays open while the computer plays the player's country.
    static constexpr float kAutoCloseSeconds = 2.0f;

    CSceneRound() : CSceneFormBase("SceneRoundTurn") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One argument: the stage kind of the battle.
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnOKClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void FillRound();
    void FillIncomes(float penalty);
    void Proceed();

    CUnitCountry* m_country = nullptr;
    int m_stageKind = 7;
    float m_timer = 0.0f;
};
