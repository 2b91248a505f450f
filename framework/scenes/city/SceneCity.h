#pragma once

#include "framework/scenes/city/CityScreenStates.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

class CLabel;
class CUnitArea;
class CUnitBuilding;
class CUnitCountry;
class CSettingsTables;
struct FacilitySetting;

// "SceneCity": one city of the battle with its seven facilities (their state, the build or
// upgrade button and a tip), the facilities built against the city's slots, its level and
// garrison, the princess of its palace and the card its war college produces. It opens the
// facility pop-up, the card production, the princess choice and the country's technology, and
// stays open under them, refreshed by their scene events. A city the player does not command (or
// a battle without a player's country) is shown read-only. Argument: the city's area.
class CSceneCity : public CSceneFormBase {
public:
    static constexpr int kFacilityTypes = 7;

    CSceneCity() : CSceneFormBase("SceneCity") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;

    // The state shown for facility type 1..7.
    FacilityState GetShownState(int type) const { return m_states[size_t(type - 1)]; }
    // No command can be given from here: no player's country, or a city of another country.
    bool IsReadOnly() const;
    // The facilities' form group of type 1..7.
    CElement* FacilityGroup(int type) const;

private:
    void RefreshAll();
    void RefreshFacility(int type);
    void ShowCityCentre(CElement* group);
    void ShowPalace(CElement* group);
    void ShowAcademy(CElement* group);
    void ShowTechReminder();
    void ShowTip(CElement* button);
    void PlayUpgrade(const FacilitySetting& facility);
    const CSettingsTables& Settings() const;
    // Opens the screen with the pointers over this one, unless the city is read-only.
    void OpenOver(const char* sceneName, std::initializer_list<void*> pointers);

    static void GuiEvent_OnBtnFacilityActionClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSelectTactics(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSelectPrincess(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTipTrigger(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTech(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnEventFacilityUpgraded(CKernel* kernel, const char* name, intptr_t argument, void* userData);
    static void OnEventTacticResearchStarted(CKernel* kernel, const char* name, intptr_t argument, void* userData);
    static void OnEventSelectPrincess(CKernel* kernel, const char* name, intptr_t argument, void* userData);
    static void OnEventCountryTechViewed(CKernel* kernel, const char* name, intptr_t argument, void* userData);

    CUnitArea* m_pArea = nullptr;
    CUnitBuilding* m_building = nullptr;
    // The player's country (null in a battle without one) and the country shown: the player's,
    // else the city's owner.
    CUnitCountry* m_player = nullptr;
    CUnitCountry* m_pCountry = nullptr;
    CElement* m_facilities = nullptr;
    CLabel* m_count = nullptr;
    std::array<FacilityState, kFacilityTypes> m_states{};
};
