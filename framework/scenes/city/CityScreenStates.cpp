/*
 * Derives what the city and technology screens show from the city, the country's technology and
 * the settings tables, without changing any of them. The facility functions compare the current
 * level with the settings row of the next one, while the technology functions compare a tier with
 * the number of tiers completed. Results are computed afresh on each call, so they hold only until
 * the battle's state changes.
 */
#include "framework/scenes/city/CityScreenStates.h"

#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "utility/Log.h"

FacilityState GetFacilityState(const CUnitBuilding& city, const CUnitCountry* owner, const CSettingsTables& settings,
                               int type)
{
    const int level = city.GetFacilityLevel(type);
    const FacilitySetting* next = settings.GetFacilitySetting(type, level + 1);
    const int cityLevel = city.GetLevel();
    if (level < 1) {
        if (!next) {
            LogError("SceneCity: facility type %d has no level 1 in the settings", type);
            return FacilityState::Unbuilt;
        }
        // Both conditions count: with 3 of 3 places taken the facility stays Unbuilt, however high
        // the city's level.
        const bool open = next->needCityLv <= cityLevel && city.GetFacilityCount() < city.GetMaxFacilityCount();
        return open ? FacilityState::Buildable : FacilityState::Unbuilt;
    }
    if (!next)
        return FacilityState::TopLevel;
    // The unlocked level is inclusive: a facility at level 2 may rise when 3 is unlocked, but not
    // when 2 is. Without an owner nothing is unlocked, so the result is Built.
    const bool unlocked = owner && level < owner->GetUnlockedFacilityLevel(type);
    // Only the city centre has a cap of its own; other types pass this test.
    const bool belowCap = type != CUnitBuilding::FACILITY_CITY_CENTRE || next->level <= city.GetMaxCityCentreLevel();
    const bool open = unlocked && !city.IsFacilityUpgraded(type) && next->needCityLv <= cityLevel && belowCap;
    return open ? FacilityState::Upgradable : FacilityState::Built;
}

const FacilitySetting* GetFacilityTipSetting(const CUnitBuilding& city, const CSettingsTables& settings, int type)
{
    const FacilitySetting* setting =
        city.GetFacilityLevel(type) < 1 ? settings.GetFacilitySetting(type, 1) : city.GetFacilitySetting(type);
    if (!setting)
        LogError("SceneCity: no settings row for facility type %d of the city", type);
    return setting;
}

const char* GetUnbuiltFacilityTipKey(const CUnitBuilding& city, const FacilitySetting& first)
{
    // The level is tested first, so it is the reason given when the places are full as well. Null
    // means that neither obstacle holds.
    if (first.needCityLv > city.GetLevel())
        return "facility_tip_city_level";
    if (city.GetFacilityCount() >= city.GetMaxFacilityCount())
        return "facility_tip_no_slot";
    return nullptr;
}

int GetFacilityKeyValue(const FacilitySetting& facility, bool conquest)
{
    switch (facility.type) {
    case 1:
        return conquest ? facility.produceConquerMaterial : facility.produceStageMaterial;
    case 2:
        return conquest ? facility.produceConquerIndustry : facility.produceStageIndustry;
    case 3:
        return facility.population;
    case 4:
        return conquest ? facility.produceConquerKnowledge : facility.produceStageKnowledge;
    case CUnitBuilding::FACILITY_CARD:
        return facility.cardsRange;
    default:
        return 0;
    }
}

std::array<TechState, 2> GetTechTierStates(const CCountryTech& tech, int mainCityLevel, int tier)
{
    // With 2 tiers completed, tiers 1 and 2 show the choice made, tier 3 is the one to research or
    // start, and tier 4 onwards is locked.
    const int completed = tech.GetTiersCompleted();
    if (tier <= completed) {
        const int choice = tech.GetTierChoice(tier);
        return {choice == 1 ? TechState::Done : TechState::Locked, choice == 2 ? TechState::Done : TechState::Locked};
    }
    if (tier > completed + 1)
        return {TechState::Locked, TechState::Locked};
    if (tech.GetRoundsLeft() > 0) {
        const int choice = tech.GetTierChoice(tier);
        return {choice == 1 ? TechState::Researching : TechState::Locked,
                choice == 2 ? TechState::Researching : TechState::Locked};
    }
    // Both options open together, by the capital level that the left one asks for; if there is no
    // left option, both stay locked.
    const CountryTechSetting* first = GetTechOption(tech, 0, tier);
    const TechState open = first && mainCityLevel >= first->mainCityLv ? TechState::Open : TechState::Locked;
    return {open, open};
}

const CountryTechSetting* GetTechOption(const CCountryTech& tech, int line, int tier)
{
    const CountryTechGroup* group = tech.GetGroup();
    if (!group || line < 0 || line > 1 || tier < 1)
        return nullptr;
    const auto& options = group->techVec[size_t(line)];
    // Tiers count from 1 and the vector from 0, so tier 3 reads element 2. A tier past the end
    // gives null.
    return size_t(tier) <= options.size() ? options[size_t(tier - 1)] : nullptr;
}

TechState GetTechPanelState(const CCountryTech& tech, int mainCityLevel, const CountryTechSetting& option)
{
    const int completed = tech.GetTiersCompleted();
    if (option.level <= completed)
        return TechState::Done;
    if (option.level != completed + 1)
        return TechState::Locked;
    // While tier 3 is under research, its other option is Done here, whereas GetTechTierStates
    // reports it as Locked.
    if (tech.GetRoundsLeft() > 0)
        return tech.GetResearchId() == option.id ? TechState::Researching : TechState::Done;
    return mainCityLevel >= option.mainCityLv ? TechState::Open : TechState::Locked;
}

std::string FacilityName(CKernel* kernel, const FacilitySetting& facility, bool withLevel)
{
    std::string name = kernel->GetText(facility.name.c_str());
    return withLevel ? name + " " + DescribeText(kernel, "facility_level", {facility.level}) : name;
}

// Both pointers must be non-null; "wonder_", 3 and ".png" give "wonder_3.png".
std::string NumberedName(const char* prefix, int number, const char* suffix)
{
    return prefix + std::to_string(number) + suffix;
}
