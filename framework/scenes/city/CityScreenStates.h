#pragma once

#include <array>
#include <string>

class CCountryTech;
class CKernel;
class CSettingsTables;
class CUnitBuilding;
class CUnitCountry;
struct CountryTechSetting;
struct FacilitySetting;

// What the city and technology screens show of the battle's rules, kept free of drawing so the
// states can be checked headless.

// A facility slot of a city as the city screen shows it.
enum class FacilityState {
    Unbuilt = 0,    // not built, and the city may not build it now
    Buildable = 1,  // not built, and the city's level and free slots allow it
    Built = 2,      // built, not upgradable now
    Upgradable = 3, // built, and the next level is open to the city
    TopLevel = 4,   // built at its highest level
};

// The state of facility type 1..7 of the city; the owner's unlocked levels count (none without
// an owner). A next level missing from the settings counts as the top level.
FacilityState GetFacilityState(const CUnitBuilding& city, const CUnitCountry* owner, const CSettingsTables& settings,
                               int type);
// The setting the facility's tip describes: the current level, or level 1 while not built; null
// (logged) when the settings lack it.
const FacilitySetting* GetFacilityTipSetting(const CUnitBuilding& city, const CSettingsTables& settings, int type);

// The text key of the tip of a facility the city has not built: why the city may not build it
// (its city hall's level, or no free place), else the invitation to build it.
const char* GetUnbuiltFacilityTipKey(const CUnitBuilding& city, const FacilitySetting& first);

// The value a facility's tip and its upgrade row quote: production for the market, workshop and
// academy (the conquest columns in a conquest), population for housing, the card range for the
// war college; 0 for the palace and the city hall.
int GetFacilityKeyValue(const FacilitySetting& facility, bool conquest);

// A research option of the country's technology tree.
enum class TechState {
    Locked = 0,      // a later tier, the capital too small, or the tier's other option was taken
    Open = 1,        // can be started now
    Researching = 2, // under research
    Done = 3,        // researched; on the cost panel also the other option of the tier under research
};

// The states of the left and right options of tier 1..5 in the tree.
std::array<TechState, 2> GetTechTierStates(const CCountryTech& tech, int mainCityLevel, int tier);
// The option of the line (0 left, 1 right) for tier 1..5; null when the tree has none.
const CountryTechSetting* GetTechOption(const CCountryTech& tech, int line, int tier);
// The state of the option on the cost panel.
TechState GetTechPanelState(const CCountryTech& tech, int mainCityLevel, const CountryTechSetting& option);

// The facility's name, with its level when asked ("Farm Lv 2").
std::string FacilityName(CKernel* kernel, const FacilitySetting& facility, bool withLevel);

// "<prefix><number><suffix>": a key or picture name made without a shared buffer.
std::string NumberedName(const char* prefix, int number, const char* suffix = "");
