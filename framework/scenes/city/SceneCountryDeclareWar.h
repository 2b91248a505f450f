#pragma once

#include "framework/scenes/city/CountryPopup.h"

class CUnitCountry;

// "SceneCountryDeclareWar": asks the player to confirm a declaration of war on one country and
// carries it out through the player's country. A country already at war with the player is
// refused with the reason and nothing changes. Without a player's country it opens nothing.
class CSceneCountryDeclareWar : public CSceneCountryPopup {
public:
    CSceneCountryDeclareWar() : CSceneCountryPopup("SceneCountryDeclareWar") {}

    bool Init(CKernel* kernel) override;
    // The country war is declared on.
    bool OnEntry(const CVarSet& args) override;

    void Agree();

private:
    static void GuiEvent_OnBtnAgree(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CUnitCountry* m_pPlayerCountry = nullptr;
    CUnitCountry* m_pCountry = nullptr;
};
