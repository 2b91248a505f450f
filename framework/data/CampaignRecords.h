#pragma once

#include "framework/data/IntPairList.h"

#include <map>
#include <string>
#include <vector>

// Stage types that have a list of their own.
constexpr int STAGE_TYPE_CAMPAIGN = 1;
// The stages of a domination city: one that offers a general, one that is won by stars.
constexpr int STAGE_TYPE_DOMINATION_GENERAL = 2;
constexpr int STAGE_TYPE_DOMINATION_CHALLENGE = 3;
constexpr int STAGE_TYPE_EXPEDITION = 4;
constexpr int STAGE_TYPE_TWO_PLAYER = 5;
// The general slots of the player's country in a conquest battle.
constexpr int CONQUER_GENERAL_SLOTS = 8;

struct StageSetting {
    int id = 0;
    int followId = 0;
    int seat = 0;
    std::vector<int> countries;
    int generalId = 0;
    int type = 0;
    int armyExp = 0;
    std::vector<int> unlockCampaign;
    int achievementType = 0;
    int prizeGold = 0;
    int prizeMedals = 0;
    // (item id, count)
    IntPairList prizeItemId;
    int prizeGeneralId = 0;
    int sellOff = 0;
    int unlockedGeneralId = 0;
    int parentId = 0;
    int x = 0;
    int y = 0;
    // The campaign whose stage list holds the stage; -1 when none.
    int campaign = -1;
    // The city whose stage is this one; 0 when none.
    int city = 0;
};

struct CampaignSetting {
    int id = 0;
    int time = 0;
    std::vector<int> stageId;
    std::vector<int> randomTask;
    std::vector<int> chance;
    int unlockTaskNum = 0;
    int unlockCityId = 0;
    int achievementType = 0;
    int x = 0;
    int y = 0;
    bool open = false;
};

struct CitySetting {
    int id = 0;
    int visible = 0;
    int nextId = 0;
    int type = 0;
    int functionType = 0;
    int wonderId = 0;
    int stageId = 0;
    int generalId = 0;
    int countryId = 0;
    int invasionCountryId = 0;
    std::vector<int> invasionMaps;
    int x = 0;
    int y = 0;
};

struct ConquerCountrySetting {
    int id = 0;
    int conquestId = 0;
    int countryId = 0;
    int star = 0;
    int camp = 0;
    int warRound = 0;
    int prizeGold = 0;
    int prizeMedals = 0;
    // (item id, count)
    IntPairList prizeItems;
    // Round -> conquest event id.
    std::map<int, int> events;
    int leaderId = 0;
    int generalSlots = CONQUER_GENERAL_SLOTS;
};

struct ConquerSetting {
    int id = 0;
    std::string name;
    int armyExp = 0;
    std::vector<int> unlockStage;
    int roundScore = 0;
    int achievementType = 0;
    int prizePrincessId = 0;
    int time = 0;
    bool open = false;
    // Country setting id -> the conquest's row for it.
    std::map<int, const ConquerCountrySetting*> countries;
};

// A score grade of a won conquest.
struct ConquerPrizeSetting {
    int id = 0;
    int min = 0;
    int max = 0;
    float override = 0.0f;
};

struct ConquerScoreSetting {
    int id = 0;
    int num = 0;
    float override = 0.0f;
};

struct ConquerEventSetting {
    int id = 0;
    int type = 0;
    int num = 0;
    int event = 0;
};

// An in-app product.
struct PaySetting {
    int id = 0;
    // Prices written with two decimals.
    std::string dollars;
    std::string rmb;
    int costGold = 0;
    int gold = 0;
    int medals = 0;
    int prizeGeneralId = 0;
    int seat = 0;
    std::string icon;
    // (item id, count)
    IntPairList prizeItems;
    int dailyMedals = 0;
};

struct AchievementSetting {
    int id = 0;
    int unlockId = 0;
    int initVisible = 0;
    int type = 0;
    int parameter = 0;
    int num = 0;
    int prizeGold = 0;
    int prizeMedals = 0;
    // (item id, count)
    IntPairList prizeItemId;
    int prizeEquipmentId = 0;
    int prizePrincessId = 0;
    std::string icon;
};

struct MissionLevelSetting {
    int id = 0;
    int time = 0;
    // Ranges (first, second).
    std::vector<int> seat;
    std::vector<int> extendBattleAbility;
    std::vector<int> generalLv;
    std::vector<int> skillLv;
    int prizeGold = 0;
    int prizeMedals = 0;
    int prizeArmyExp = 0;
    int prizeItem = 0;
    int prizeCount = 0;
};

struct MissionTypeSetting {
    int id = 0;
    std::vector<int> skillType;
};

struct ShareAppCampaign {
    int id = 0;
    int year = 0;
    int country = 0;
    int enemy = 0;
};
