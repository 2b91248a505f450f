#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <string>
#include <vector>

class CUnitArea;
class CUnitCountry;
class CSettingsTables;
struct FacilitySetting;

// "SceneBuildFacility": a facility of a city built or raised one level. It sets the current level
// beside the next (pictures and names), lists what grows, shows the cost and issues the facility
// command (5) through the country's check; a refused build changes nothing and tells why.
// Arguments: the setting of the level to reach and the city's area.
class CSceneBuildFacility : public CSceneFormBase {
public:
    CSceneBuildFacility() : CSceneFormBase("SceneBuildFacility") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    // The rows describing what grows, as (text key, value).
    const std::vector<std::pair<std::string, int>>& GetRows() const { return m_rows; }
    // Builds when the country's check passes; otherwise shows why.
    void Build();

private:
    // The level the target raises, null when it builds the first.
    const FacilitySetting* LevelBelow(const CSettingsTables& settings) const;
    void ShowPictures(const CSettingsTables& settings);
    void ShowPicture(CElement* picture, const FacilitySetting& setting, bool grey);
    void ListGrowth(const CSettingsTables& settings);
    void FitRows();
    void ShowCost();
    const char* Refusal() const;
    static void GuiEvent_OnBtnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const FacilitySetting* m_pFacilitySetting = nullptr;
    CUnitArea* m_pUnitArea = nullptr;
    // The player's country, null in a battle without one.
    CUnitCountry* m_player = nullptr;
    std::vector<std::pair<std::string, int>> m_rows;
};

// The garrison's hit points and its first feat's strength at the city level, 0 (logged) where the
// settings lack a row.
int GetCityStrengthValue(const CSettingsTables& settings, int cityLevel);
int GetCityFeatValue(const CSettingsTables& settings, int cityLevel);
