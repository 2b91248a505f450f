#pragma once

#include <set>
#include <string>
#include <vector>

// Army numbers (the unit kinds) and army types of the army settings.
constexpr int ARMY_FIRST = 1;
constexpr int ARMY_LAST = 42;
constexpr int ARMY_TYPE_FIRST = 1;
constexpr int ARMY_TYPE_LAST = 7;
// The army number of the sea transport that land armies use at sea.
constexpr int ARMY_SEA_TRANSPORT = 37;
// The battle rules pick fortifications by position in a list of exactly this many.
constexpr int FORTIFICATION_NUMS = 4;

// An effect that features, skills, cards, technologies, fortifications and wonders carry; the
// rules that apply it read the fields that its Type needs.
struct BuffSetting {
    int id = 0;
    int upgradeId = 0;
    int type = 0;
    int level = 0;
    int count = 0;
    int chance = 0;
    int damageType = 0;
    int damageNum = 0;
    int attackNum = 0;
    int range = 0;
    int round = 0;
    int friendly = 0;
};

// A named bundle of buffs that armies carry.
struct ArmyFeatureSetting {
    int id = 0;
    std::vector<const BuffSetting*> buffSettingVec;
};

struct ArmySetting {
    int id = 0;
    std::string name;
    // Motions, formations and strength steps are looked up under this name.
    std::string modelName;
    int quality = 0;
    // Empty for a setting that serves every country.
    std::set<int> countries;
    int army = 0;
    int model = 0;
    int type = 0;
    int attackMode = 0;
    int defenseMode = 0;
    std::vector<int> features;
    int attack = 0;
    int damageInterval = 0;
    int defense = 0;
    int minRange = 0;
    int maxRange = 0;
    int hp = 0;
    int mobility = 0;
    int population = 0;
    int needTechId = 0;
    int needCityLv = 0;
    int stageCostMaterial = 0;
    int stageCostIndustry = 0;
    int conquerCostMaterial = 0;
    int conquerCostIndustry = 0;
    // The buffs of every feature, in feature order.
    std::vector<const BuffSetting*> featureBuffs;
};

struct ArmyLevelSetting {
    int id = 0;
    int upgradeId = 0;
    int level = 0;
    int armyType = 0;
    int hp = 0;
    int attack = 0;
    int defense = 0;
    int exp = 0;
};

struct FortificationSetting {
    int id = 0;
    std::string name;
    // Null when the row names no loaded buff.
    const BuffSetting* buff = nullptr;
    int stageCostMaterial = 0;
    int stageCostIndustry = 0;
    int conquerCostMaterial = 0;
    int conquerCostIndustry = 0;
};
