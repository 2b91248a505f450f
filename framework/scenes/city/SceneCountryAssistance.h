#pragma once

#include "framework/scenes/city/CountryPopup.h"

class CUnitCountry;

// "SceneCountryAssistance": the player chooses an amount of material and industry, in steps of
// 100 up to the stock, and gives it to an allied country. A gift the battle refuses (a country on
// another side, a stock spent meanwhile) tells why and changes nothing. Without a player's
// country it opens nothing.
class CSceneCountryAssistance : public CSceneCountryPopup {
public:
    static constexpr int kStep = 100;

    CSceneCountryAssistance() : CSceneCountryPopup("SceneCountryAssistance") {}

    bool Init(CKernel* kernel) override;
    // The receiving country.
    bool OnEntry(const CVarSet& args) override;

    int GetMaterial() const { return m_material; }
    int GetIndustry() const { return m_industry; }
    // An amount one step up (at most the stock) or down (at least 0).
    static int StepUp(int amount, int stock);
    static int StepDown(int amount);
    void Give();

private:
    void ShowAmounts();

    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // The money (material) and gear (industry) buttons: "_add" steps up, "_sub" down.
    static void GuiEvent_OnBtnStep(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CUnitCountry* m_pPlayerCountry = nullptr;
    CUnitCountry* m_pCountry = nullptr;
    int m_material = 0;
    int m_industry = 0;
};
