#pragma once

#include "framework/data/MilitaryRecords.h"
#include "framework/data/IntPairList.h"

#include <string>
#include <vector>

constexpr int SKILL_TYPE_FIRST = 1;
constexpr int SKILL_TYPE_NUMS = 35;
// Item ids with a meaning of their own in item lists and banks.
constexpr int ITEM_GOLD = 101;
constexpr int ITEM_MEDAL = 102;
constexpr int ITEM_ROSE = 201;

struct MilitaryRankSetting {
    int id = 0;
    std::string name;
    int level = 0;
    int costMedal = 0;
    int addHp = 0;
    int unlockEquipmentNum = 0;
    int score = 0;
};

struct NobilityRankSetting {
    int level = 0;
    int titleOfNobility = 0;
    int stars = 0;
    int exp = 0;
    int costGold = 0;
    // (item id, count)
    IntPairList costItem;
    int addBattleAbility = 0;
    int addDefense = 0;
    int maxSkillLv = 0;
    int score = 0;
};

struct SkillSetting {
    int id = 0;
    int upgradeId = 0;
    std::string name;
    int type = 0;
    int level = 0;
    int skillGroup = 0;
    std::vector<const BuffSetting*> buffSettingVec;
    int costMedals = 0;
    int score = 0;
    // The next level, when the row after this one is it.
    const SkillSetting* upgrade = nullptr;
};

struct GeneralSetting {
    int id = 0;
    std::string name;
    std::string eName;
    std::string photo;
    int country = 0;
    int armyType = 0;
    int quality = 0;
    int initTitleLv = 0;
    // TitleOfNobility of the nobility rank at MaxTitleLv.
    int maxTitle = 0;
    int maxTitleLv = 0;
    int initMilitary = 0;
    int battleAbility = 0;
    int extendBattleAbility = 0;
    std::vector<const SkillSetting*> skills;
    int unlockCampaignId = 0;
    int leader = 0;
    bool inShop = false;
    int costMedals = 0;
    int costRose = 0;
    // Set when an in-app product gives this general: it takes no seat in the general bank.
    bool noSeat = false;
};

struct PrincessSetting {
    int id = 0;
    int upgradeId = 0;
    std::string name;
    int type = 0;
    int country = 0;
    int level = 0;
    int skillId = 0;
    int exp = 0;
    std::string photo;
    // The key "Photo" read as an integer.
    int photoNumber = 0;
    int generalId = 0;
    int addInitTitleLv = 0;
    const SkillSetting* pSkillSetting = nullptr;
};

struct EquipmentSetting {
    int id = 0;
    std::string name;
    int type = 0;
    int addBattleAbility = 0;
    int extendType = 0;
    int addExtendBattleAbility = 0;
    int addDefense = 0;
    int addHp = 0;
    int extrasChance = 0;
    int recover = 0;
    int buffId = 0;
    int expAdd = 0;
    int effectSkillType = 0;
    int extras = 0;
    bool inShop = false;
    int only = 0;
    int recharge = 0;
    int costMedals = 0;
    int costGold = 0;
    int buyBackGold = 0;
    // (item id, count)
    IntPairList itemChange;
    int score = 0;
    std::string iconName;
    const BuffSetting* buff = nullptr;
};

struct ItemSetting {
    int id = 0;
    std::string name;
    int type = 0;
    int limit = 0;
    int value = 0;
    int princessExperience = 0;
    int unit = 0;
    int chance1 = 0;
    int chance2 = 0;
    int chance3 = 0;
    int gold = 0;
    int buyBackGold = 0;
    int buffId = 0;
    // Kept in the item bank (Type above 1).
    bool bankItem = false;
};
