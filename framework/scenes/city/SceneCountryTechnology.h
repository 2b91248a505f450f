#pragma once

#include "framework/scenes/city/CityScreenStates.h"
#include "framework/scenes/base/SceneFormBase.h"

class CUnitCountry;
struct CountryTechSetting;

// "SceneCountryTechnology": a country's research tree of five tiers with two options each: what
// is done, under research, open or locked, the chosen option's effect and cost, and the research
// command (13) through the country's check; a refused research changes nothing and tells why.
// Another country than the player's (or any in a battle without one) is shown read-only.
// Argument: the country.
class CSceneCountryTechnology : public CSceneFormBase {
public:
    CSceneCountryTechnology() : CSceneFormBase("SceneCountryTechnology") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    // The option's button of tier 1..5 on the line (0 left, 1 right).
    CElement* OptionItem(int tier, int line) const;
    // Selects the option's button: its mark, the description and the cost panel.
    void Select(CElement* item);
    const CountryTechSetting* GetSelected() const;
    // Starts the selected option's research when the check passes; otherwise shows why.
    void Research();
    bool IsReadOnly() const { return !m_player || m_pPlayerCountry != m_player; }

private:
    void FillTiers();
    void FillOption(CElement* item, const CountryTechSetting* option, TechState state);
    void SelectFirst();
    void ShowPanel(const CountryTechSetting& option);
    const char* Refusal(const CountryTechSetting& option) const;
    int DevelopTime(const CountryTechSetting& option) const;
    // The glow over the option's tier and, a moment later, the spark over the option.
    void PlayResearchStarted(CElement* item);

    static void GuiEvent_OnBtnTechItem(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnResearchClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CUnitCountry* m_pPlayerCountry = nullptr;
    // The battle's player's country, null in a battle without one.
    CUnitCountry* m_player = nullptr;
    CElement* m_tree = nullptr;
    CElement* m_info = nullptr;
    CElement* m_cost = nullptr;
    CElement* m_pLastSelectItem = nullptr;
};
