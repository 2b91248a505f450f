#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CUnitArmy;
class CUnitCountry;

// "SceneUnitInfo": one army's name, picture, population cost, combat values, attack and defence
// types, feats and general; from it the owner opens or assigns the general and disbands the army
// (command 15) after a confirmation. An army of another country, or a battle without a player,
// shows everything read-only.
class CSceneUnitInfo : public CSceneFormBase {
public:
    static constexpr int BOX_DISBAND = 4;

    CSceneUnitInfo() : CSceneFormBase("SceneUnitInfo") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

private:
    static void GuiEvent_OnBtnDisband(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGeneral(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnEventSelectGeneral(CKernel* kernel, const char* name, intptr_t argument, void* userData);

    void FillStats();
    void FillGeneral();
    // The owner may act on the army: a player's country of its own.
    bool OwnerActs() const;
    void Disband();

    CUnitArmy* m_army = nullptr;
    CUnitCountry* m_pUnitCountry = nullptr;
    CElement* m_stats = nullptr;
    CElement* m_general = nullptr;
};
