#pragma once

#include "framework/scenes/city/CountryPopup.h"

class CUnitCountry;

// "SceneCountryAgreement": the price, in material and industry, of envoys that move a country's
// entry into the war two rounds, its leader and what the envoys would bring about. The player
// agrees or refuses; the game offers it (the round's start, the war-entry notices) or the player
// asks from "SceneDiplomacy" (agree only). An agreement the battle refuses (short of resources,
// influenced this round or too often) tells why and changes nothing. Without a player's country
// it opens nothing.
class CSceneCountryAgreement : public CSceneCountryPopup {
public:
    // The rounds by which envoys move the entry.
    static constexpr int kRoundsMoved = 2;

    CSceneCountryAgreement() : CSceneCountryPopup("SceneCountryAgreement") {}

    bool Init(CKernel* kernel) override;
    // The other country and 1 when the game offers the agreement, 0 when the player asks.
    bool OnEntry(const CVarSet& args) override;

    void Agree();

private:
    void FillPrice();
    void FillLeader();
    void FillContent();

    static void GuiEvent_OnBtnAgree(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CUnitCountry* m_pPlayerCountry = nullptr;
    CUnitCountry* m_pCountry = nullptr;
};
