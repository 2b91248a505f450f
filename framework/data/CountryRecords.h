#pragma once

#include "framework/data/MilitaryRecords.h"

#include <array>
#include <string>
#include <vector>

constexpr int COUNTRY_ID_LAST = 99;
constexpr int FACILITY_FIRST = 1;
constexpr int FACILITY_LAST = 7;
constexpr int FACILITY_NUMS = 7;
constexpr int TECH_TYPE_NUM = 39;
constexpr int COUNTRY_TECH_TIERS = 5;
// Building types with a rule of their own.
constexpr int BUILDING_TYPE_SEA = 3;

struct CountrySetting {
    int id = 0;
    std::string name;
    int style = 0;
    int infantryMod = 0;
    int cavalryMod = 0;
    int artilleryMod = 0;
    int logo = 0;
};

struct BuildingSetting {
    int id = 0;
    int type = 0;
    std::string name;
    int level = 0;
    int armyId = 0;
    int armyType = 0;
    int stageCostMaterial = 0;
    int stageCostIndustry = 0;
    int conquerCostMaterial = 0;
    int conquerCostIndustry = 0;
    bool countyOnly = false;
    bool cityOnly = false;
    int buildRound = 0;
    int cityRecovery = 0;
    int armyRecovery = 0;
    int facilityId = 0;
    int needCityLv = 0;
    // Every type but the sea building stands on land.
    bool land = false;
};

struct FacilitySetting {
    int id = 0;
    int type = 0;
    int level = 0;
    std::string name;
    int cardsLv = 0;
    int cardsRange = 0;
    int stageCostMaterial = 0;
    int stageCostIndustry = 0;
    int conquerCostMaterial = 0;
    int conquerCostIndustry = 0;
    int produceStageMaterial = 0;
    int produceStageIndustry = 0;
    int produceStageKnowledge = 0;
    int produceConquerMaterial = 0;
    int produceConquerIndustry = 0;
    int produceConquerKnowledge = 0;
    int population = 0;
    int maxPopLimit = 0;
    int innerCityNum = 0;
    int outerCityNum = 0;
    int needCityLv = 0;
    int model = 0;
    int needStageId = 0;
};

// A headquarters technology level.
struct TechSetting {
    int id = 0;
    int upgradeId = 0;
    int level = 0;
    int type = 0;
    int categorys = 0;
    int needScenarioId = 0;
    int preset = 0;
    std::vector<int> effectArmy;
    int addAttack = 0;
    int addDefense = 0;
    int addHP = 0;
    int addMobility = 0;
    int easePopulation = 0;
    int easeBuildRound = 0;
    int buffId = 0;
    int buffAdd = 0;
    int costGold = 0;
    int icon = 0;
    // The one effect among the six that a level sets.
    int effectValue = 0;
};

struct CardSetting {
    int id = 0;
    int upgradeId = 0;
    std::string name;
    int level = 0;
    int type = 0;
    int buffId = 0;
    int developTime = 0;
    int stageCostKnowledge = 0;
    int conquerCostKnowledge = 0;
    std::string photo;
    // Played on the country's own side.
    bool friendly = false;
    const BuffSetting* buff = nullptr;
};

// One option of a tier of a country's research tree.
struct CountryTechSetting {
    int id = 0;
    int level = 0;
    std::string name;
    std::vector<int> countries;
    std::vector<const BuffSetting*> buffs;
    int mainCityLv = 0;
    int army = 0;
    int stageDevelopTime = 0;
    int conquerDevelopTime = 0;
    int stageCostMaterial = 0;
    int stageCostIndustry = 0;
    int conquerCostMaterial = 0;
    int conquerCostIndustry = 0;
    // The army setting whose NeedTechId names this technology; 0 when none.
    int unlockedArmy = 0;
};

// A country's research tree: two lines, entry i of a line being the option of tier i + 1.
struct CountryTechGroup {
    std::array<std::vector<const CountryTechSetting*>, 2> techVec;
};

struct WonderSetting {
    int id = 0;
    std::string name;
    int type = 0;
    int level = 0;
    std::vector<int> countries;
    int skillId = 0;
    std::string photo;
    int coolDown = 0;
    // The single buff of the skill SkillId.
    const BuffSetting* buff = nullptr;
};

struct PopulationTaxSetting {
    int id = 0;
    int population = 0;
    int lowerProduce = 0;
    int aiLowerProduce = 0;
};
