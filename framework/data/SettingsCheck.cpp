/*
 * Tests the loaded settings tables against each other and adds a problem to the report for each
 * broken rule, without changing a table. CheckSettingsTables builds a short-lived checker over the
 * tables and the report and runs one pass per subject, from armies to the tables read from XML.
 * The passes look up ids through the tables object and hand their findings to a few small helpers,
 * which end in a single call that adds to the report. No finding stops the run or comes back as a
 * result, so the report is the sole outcome. The tables must be loaded beforehand, since rows of
 * one table are looked up in others.
 */
#include "framework/data/SettingsCheck.h"

#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"
#include "framework/online/protocol/StoreProducts.h"

#include <string>

namespace {

// Army types by army number: 1..12 infantry, 13..23 cavalry, 24..30 artillery, 31..37 navy (37 the
// sea transport), 38..41 defence (41 the city garrisons), 42 the stationary works.
bool ArmyNumberFitsType(int army, int type)
{
    // The bounds rise, and each test relies on the earlier ones to rule out lower numbers, so the
    // order must stay. Army 20 fails the first test, passes the second and so fits type 2 alone.
    if (army <= 12) {
        return type == 1;
    }
    if (army <= 23) {
        return type == 2;
    }
    if (army <= 30) {
        return type == 3;
    }
    if (army <= 37) {
        return type == 4;
    }
    if (army <= 41) {
        return type == 5;
    }
    // Numbers above 41 accept two types, so a wrong choice between 6 and 7 is not reported here.
    return type == 6 || type == 7;
}

// Card types run from 1, so with the base below they call for buff types 104 to 109.
constexpr int CARD_TYPE_LAST = 6;
// Card type t plays the buff type 103 + t.
constexpr int CARD_BUFF_TYPE_BASE = 103;
constexpr int BUILDING_TYPE_LAST = 9;
constexpr int BUILDING_TYPE_WONDER = 4;
constexpr int BUILDING_TYPE_CITY = 9;
// Building ids must lie in 1..255; zero is outside the range because other rows use a zero id for
// no reference.
constexpr int BUILDING_ID_LAST = 255;
constexpr int FACILITY_CITY_CENTRE = 7;
constexpr int STRATEGY_GROUP_FIRST = 1;
constexpr int EQUIPMENT_TYPE_LAST = 3;

// Keeps the tables and the report at hand so that the passes need no parameters. The passes share
// no other state and none depends on what another found.
class CCheck {
public:
    CCheck(const CSettingsTables& tables, CSettingsReport& report) : m_tables(tables), m_report(report) {}

    // The order of the calls decides just the order of the problems in the report. A new pass has
    // to be added here to take effect.
    void Run()
    {
        CheckMilitary();
        CheckCountries();
        CheckBuildings();
        CheckTechnologies();
        CheckCards();
        CheckCountryTechs();
        CheckGenerals();
        CheckItemsAndEquipment();
        CheckStages();
        CheckConquests();
        CheckRewards();
        CheckXmlTables();
    }

private:
    // The arguments go on unchanged to a printf-style format, so their types must match it: %zu
    // for a size_t, and c_str() for a std::string.
    template <class... Args> void Problem(const char* table, int id, const char* format, Args... args)
    {
        m_report.Add(table, id, format, args...);
    }

    // Reports a non-zero id that names no row of the other table.
    template <class Found>
    void Reference(const char* table, int id, const char* key, int value, Found* found, const char* what)
    {
        // Zero means that the row refers to nothing, so it passes whatever the lookup returned.
        // The caller does the lookup and passes the pointer; with value 12 and a null pointer the
        // problem reads "NeedTechId 12 names no country technology". Fields where zero is not
        // allowed need a test of their own beside this call.
        if (value != 0 && !found) {
            Problem(table, id, "%s %d names no %s", key, value, what);
        }
    }
    // Inherits the rule for zero from Reference, so a country field left at 0 is accepted.
    void Country(const char* table, int id, const char* key, int country)
    {
        Reference(table, id, key, country, m_tables.GetCountrySetting(country), "country");
    }
    // Each pair is an item id and a count, and the two are judged separately. A pair of an unknown
    // item and count 0 gives two problems, while item 0 with count 0 gives just the one about the
    // count. An empty list passes.
    void Items(const char* table, int id, const char* key, const IntPairList& items)
    {
        for (const auto& [item, count] : items) {
            Reference(table, id, key, item, m_tables.GetItemSetting(item), "item");
            if (count < 1) {
                Problem(table, id, "%s gives item %d a count of %d", key, item, count);
            }
        }
    }
    // Both bounds are allowed values. Callers pass 0 as the low bound where a field may be left
    // unset, and 1 where it must be filled in.
    void Range(const char* table, int id, const char* key, int value, int low, int high)
    {
        if (value < low || value > high) {
            Problem(table, id, "%s %d lies outside %d..%d", key, value, low, high);
        }
    }

    void CheckMilitary()
    {
        // The walk goes by id, so a row that a later row with the same id replaced is not visited.
        for (const auto& [id, army] : m_tables.GetArmySettings()) {
            Range("ArmySettings", id, "Type", army->type, ARMY_TYPE_FIRST, ARMY_TYPE_LAST);
            // Independent of the range test above: type 3 is in range, but with army number 20 it
            // is still reported, because 13..23 needs type 2.
            if (!ArmyNumberFitsType(army->army, army->type)) {
                Problem("ArmySettings", id, "Type %d does not fit army number %d", army->type, army->army);
            }
            for (const int country : army->countries) {
                if (country != 0) {
                    Country("ArmySettings", id, "Country", country);
                }
            }
            // The lookup runs even for a zero NeedTechId; Reference then ignores its result.
            Reference("ArmySettings", id, "NeedTechId", army->needTechId,
                      m_tables.GetCountryTechSetting(army->needTechId), "country technology");
            // Equal ranges are fine and describe an army that reaches a single distance.
            if (army->minRange > army->maxRange) {
                Problem("ArmySettings", id, "MinRange %d is above MaxRange %d", army->minRange, army->maxRange);
            }
            // The level lookup is made just for types in range. A bad type has already been
            // reported above and would otherwise bring a second, misleading problem about its
            // missing level 1.
            if (army->type >= ARMY_TYPE_FIRST && army->type <= ARMY_TYPE_LAST &&
                !m_tables.GetArmyLevelSetting(army->type, 1)) {
                Problem("ArmySettings", id, "army type %d has no level 1", army->type);
            }
        }
        // An empty army table is left out here, so that a table that failed to load does not also
        // complain about the transport. Country 0 asks for the setting that is not tied to a
        // listed country.
        if (!m_tables.GetArmySettings().empty() && !m_tables.GetArmySettingByCountry(ARMY_SEA_TRANSPORT, 0)) {
            Problem("ArmySettings", ARMY_SEA_TRANSPORT, "no sea transport (army %d) serves country 0",
                    ARMY_SEA_TRANSPORT);
        }
        for (const auto& [id, level] : m_tables.GetArmyLevelSettings()) {
            // Kept in a variable because it serves twice: Reference reports an id without a row,
            // and the next test needs the row itself.
            const ArmyLevelSetting* next = m_tables.GetArmyLevelSettingById(level->upgradeId);
            Reference("ArmyLevelSettings", id, "UpgradeId", level->upgradeId, next, "army level");
            // The upgrade chain must stay within one army type and climb by one. Level 3 of type 2
            // may point to level 4 of type 2, but not to level 5 or to level 4 of type 1. A null
            // next was dealt with by Reference, so it is skipped here.
            if (next && (next->armyType != level->armyType || next->level != level->level + 1)) {
                Problem("ArmyLevelSettings", id, "UpgradeId %d is not level %d of army type %d", level->upgradeId,
                        level->level + 1, level->armyType);
            }
            // UpgradeId 0 marks the last level, which needs no experience to go further. Below it,
            // an Exp of 0 or less is reported.
            if (level->upgradeId != 0 && level->exp < 1) {
                Problem("ArmyLevelSettings", id, "Exp must be positive below the last level");
            }
        }
        // Loading itself reports a fortification table that does not hold the four kinds.
        for (const auto& [id, fortification] : m_tables.GetFortificationSettings()) {
            // The row holds a pointer to its buff, so null means that no buff was attached while
            // loading.
            if (!fortification->buff) {
                Problem("FortificationSettings", id, "has no buff");
            }
        }
    }

    void CheckCountries()
    {
        // Reported under id 0 because there is no row to name. The loop below then has nothing to
        // visit, so the empty table gives this one problem.
        if (m_tables.GetCountrySettings().empty()) {
            Problem("CountrySettings", 0, "holds no country");
        }
        for (const auto& [id, country] : m_tables.GetCountrySettings()) {
            // Starts from the countries and not from the groups, because a country without a group
            // has no row in the technology table that could be checked.
            if (!m_tables.GetCountryTechGroup(id)) {
                Problem("CountryTechSettings", id, "country %d has no technology group (and there is no group 0)", id);
            }
        }
        for (const auto& [id, wonder] : m_tables.GetWonderSettings()) {
            for (const int country : wonder->countries) {
                Country("WonderSettings", id, "Country", country);
            }
        }
    }

    void CheckBuildings()
    {
        for (const auto& [id, building] : m_tables.GetBuildingSettings()) {
            Range("BuildingSettings", id, "Id", id, 1, BUILDING_ID_LAST);
            Range("BuildingSettings", id, "Type", building->type, 1, BUILDING_TYPE_LAST);
            Range("BuildingSettings", id, "ArmyType", building->armyType, 0, ARMY_TYPE_LAST);
            // Accepts a zero ArmyId for any building; the test further down adds the requirement
            // for the types that cannot do without an army.
            Reference("BuildingSettings", id, "ArmyId", building->armyId, m_tables.GetArmySetting(building->armyId),
                      "army");
            const FacilitySetting* facility = m_tables.GetFacilitySettingById(building->facilityId);
            Reference("BuildingSettings", id, "FacilityId", building->facilityId, facility, "facility");
            // Types 6, 7 and 8 count as structures. Together with the wonder, type 4, and the
            // city, type 9, they must name an army, while types 1, 2, 3 and 5 may leave ArmyId at
            // 0.
            const bool structure = building->type >= 6 && building->type <= 8;
            if ((structure || building->type == BUILDING_TYPE_CITY || building->type == BUILDING_TYPE_WONDER) &&
                building->armyId == 0) {
                Problem("BuildingSettings", id, "a building of type %d needs an ArmyId", building->type);
            }
            // A city must point to the city centre of its own level: a city of level 4 needs a
            // facility of type 7 and level 4. Without the test for null, an id that names no
            // facility would be dereferenced here after Reference had reported it.
            if (building->type == BUILDING_TYPE_CITY && facility &&
                (facility->type != FACILITY_CITY_CENTRE || facility->level != building->level)) {
                Problem("BuildingSettings", id, "FacilityId %d is not the city centre of level %d",
                        building->facilityId, building->level);
            }
        }
        // Raising the city centre turns the city into the city building of the same level.
        for (const FacilitySetting* centre : Levels(FACILITY_CITY_CENTRE)) {
            // The reverse of the test above, which goes from city to centre. This one starts from
            // each level of the centre and finds levels that no city row covers; as the row is
            // absent, the problem carries id 0.
            if (!m_tables.GetBuildingSettingByType(BUILDING_TYPE_CITY, centre->level)) {
                Problem("BuildingSettings", 0, "no city (type 9) of level %d for city centre %d", centre->level,
                        centre->id);
            }
        }
        // Goes through Levels for each type, so a facility is checked under the type and level by
        // which it can be looked up.
        for (int type = FACILITY_FIRST; type <= FACILITY_LAST; ++type) {
            for (const FacilitySetting* facility : Levels(type)) {
                Reference("FacilitySettings", facility->id, "NeedStageId", facility->needStageId,
                          m_tables.GetStageSetting(facility->needStageId), "stage");
            }
        }
    }

    // Returns the facilities of a type in ascending level, without nulls, so callers can
    // dereference each entry. The result is a fresh vector of pointers that the tables still own.
    std::vector<const FacilitySetting*> Levels(int type) const
    {
        std::vector<const FacilitySetting*> levels;
        // Starts at 0 and includes the maximum level. A level without a row is left out, so with
        // rows for levels 1 and 3 the result has two entries and the position in it is not the
        // level.
        for (int level = 0; level <= m_tables.GetFacilityMaxLevel(type); ++level) {
            if (const FacilitySetting* facility = m_tables.GetFacilitySetting(type, level)) {
                levels.push_back(facility);
            }
        }
        return levels;
    }

    void CheckTechnologies()
    {
        // A type without a first level has no row to name, so the type number stands in as the id
        // of the problem. Types count from 0 here, unlike the army and building types.
        for (int type = 0; type < TECH_TYPE_NUM; ++type) {
            if (!m_tables.GetFirstLevelTechSetting(type)) {
                Problem("TechnologySettings", type, "technology type %d has no level; the corps needs every type",
                        type);
            }
        }
        for (const auto& [id, tech] : m_tables.GetTechSettings()) {
            const TechSetting* next = m_tables.GetTechSetting(tech->upgradeId);
            Reference("TechnologySettings", id, "UpgradeID", tech->upgradeId, next, "technology");
            // Same rule as for army levels: the upgrade keeps the type and raises the level by
            // exactly one. It applies just when the row exists.
            if (next && (next->type != tech->type || next->level != tech->level + 1)) {
                Problem("TechnologySettings", id, "UpgradeID %d is not level %d of type %d", tech->upgradeId,
                        tech->level + 1, tech->type);
            }
            // Tested directly and not through Reference, because zero is no excuse here: unless a
            // campaign has the id 0, a technology with NeedScenarioId 0 is reported too.
            if (!m_tables.GetCampaignSetting(tech->needScenarioId)) {
                Problem("TechnologySettings", id, "NeedScenarioId %d names no campaign, so it never unlocks",
                        tech->needScenarioId);
            }
            Reference("TechnologySettings", id, "Buffid", tech->buffId, m_tables.GetBuffSetting(tech->buffId), "buff");
            // An amount to add has no meaning without the buff it is added to. The reverse, a
            // Buffid with BuffAdd 0, is accepted.
            if (tech->buffAdd != 0 && tech->buffId == 0) {
                Problem("TechnologySettings", id, "BuffAdd needs a Buffid");
            }
            for (const int army : tech->effectArmy) {
                Range("TechnologySettings", id, "EffectArmy", army, ARMY_FIRST, ARMY_LAST);
            }
            // The two values differ when the row has an effect on armies beyond its buff, and that
            // effect needs a list of armies. EffectValue 5 with BuffAdd 5 passes with an empty
            // list; EffectValue 5 with BuffAdd 0 does not.
            if (tech->effectValue != tech->buffAdd && tech->effectArmy.empty()) {
                Problem("TechnologySettings", id, "an army effect needs EffectArmy");
            }
        }
    }

    void CheckCards()
    {
        for (const auto& [id, card] : m_tables.GetCardSettings()) {
            Range("CardSettings", id, "Type", card->type, 1, CARD_TYPE_LAST);
            // The null test comes first because the branch after it reads the buff's type. A
            // BuffId of 0 gets no exception, as a card must have a buff.
            if (!card->buff) {
                Problem("CardSettings", id, "BuffId %d names no buff", card->buffId);
            } else if (card->buff->type != CARD_BUFF_TYPE_BASE + card->type) {
                // The message gives the required type first and the one found second: a card of
                // type 2 that holds a buff of type 110 reads "plays buff type 105, not 110".
                Problem("CardSettings", id, "a card of type %d plays buff type %d, not %d", card->type,
                        CARD_BUFF_TYPE_BASE + card->type, card->buff->type);
            }
            Reference("CardSettings", id, "UpgradeId", card->upgradeId, m_tables.GetCardSetting(card->upgradeId),
                      "card");
        }
    }

    void CheckCountryTechs()
    {
        for (const auto& [id, tech] : m_tables.GetCountryTechSettings()) {
            Range("CountryTechSettings", id, "Lv", tech->level, 1, COUNTRY_TECH_TIERS);
            // Zero is allowed here, while Lv above has to be at least 1.
            Range("CountryTechSettings", id, "Army", tech->army, 0, ARMY_TYPE_LAST);
            for (const int country : tech->countries) {
                Country("CountryTechSettings", id, "Country", country);
            }
            if (tech->buffs.empty()) {
                Problem("CountryTechSettings", id, "has no effect");
            }
        }
        for (const auto& [country, group] : m_tables.GetCountryTechGroups()) {
            // The options are compared by number of tiers alone; which technologies fill them is
            // not looked at. With 5 tiers in one and 4 in the other, the last tier would offer no
            // choice.
            if (group.techVec[0].size() != group.techVec[1].size()) {
                Problem("CountryTechSettings", country, "the two options of country %d's tree have %zu and %zu tiers",
                        country, group.techVec[0].size(), group.techVec[1].size());
            }
        }
    }

    void CheckGenerals()
    {
        for (const auto& [id, skill] : m_tables.GetSkillSettings()) {
            // Type 0 is accepted for a skill as such. The loop over the generals below reports it
            // when a general holds such a skill.
            if (skill->type != 0) {
                Range("SkillSettings", id, "Type", skill->type, SKILL_TYPE_FIRST, SKILL_TYPE_NUMS);
            }
            const SkillSetting* next = m_tables.GetSkillSetting(skill->upgradeId);
            Reference("SkillSettings", id, "UpgradeId", skill->upgradeId, next, "skill");
            // The row carries both the id of its upgrade and a pointer to it, and the two must
            // agree. An id that names an existing skill is still reported when the pointer leads
            // elsewhere or is null.
            if (next && skill->upgrade != next) {
                Problem("SkillSettings", id, "UpgradeId %d must be the next row", skill->upgradeId);
            }
            if (next && (next->type != skill->type || next->level != skill->level + 1)) {
                Problem("SkillSettings", id, "UpgradeId %d is not level %d of skill type %d", skill->upgradeId,
                        skill->level + 1, skill->type);
            }
            if (skill->buffSettingVec.empty()) {
                Problem("SkillSettings", id, "has no buff");
            }
        }
        for (const GeneralSetting* general : m_tables.GetGeneralList()) {
            const int id = general->id;
            Country("GeneralSettings", id, "Country", general->country);
            // Generals are limited to army types 1 to 4, and 0 is not accepted.
            Range("GeneralSettings", id, "ArmyType", general->armyType, 1, 4);
            if (!m_tables.GetNobilityRankSetting(general->initTitleLv)) {
                Problem("GeneralSettings", id, "InitTitleLv %d names no nobility rank", general->initTitleLv);
            }
            // Two faults share one message: a top rank that does not exist, and one below the
            // starting rank. InitTitleLv 3 with MaxTitleLv 2 is reported even though rank 2
            // exists; equal ranks pass.
            if (!m_tables.GetNobilityRankSetting(general->maxTitleLv) || general->maxTitleLv < general->initTitleLv) {
                Problem("GeneralSettings", id, "MaxTitleLv %d names no nobility rank at or above InitTitleLv",
                        general->maxTitleLv);
            }
            if (!m_tables.GetMilitaryRankSetting(general->initMilitary)) {
                Problem("GeneralSettings", id, "InitMilitary %d names no military rank", general->initMilitary);
            }
            Reference("GeneralSettings", id, "UnlockCampaignId", general->unlockCampaignId,
                      m_tables.GetCampaignSetting(general->unlockCampaignId), "campaign");
            // Each entry is dereferenced without a test, so the list must hold no null pointers.
            for (const SkillSetting* skill : general->skills) {
                if (skill->type == 0) {
                    Problem("GeneralSettings", id, "skill %d has no skill type a general can hold", skill->id);
                }
            }
        }
        for (const PrincessSetting* princess : m_tables.GetPrincessList()) {
            const int id = princess->id;
            Country("PrincessSettings", id, "Country", princess->country);
            Reference("PrincessSettings", id, "GeneralId", princess->generalId,
                      m_tables.GetGeneralSetting(princess->generalId), "general");
            const PrincessSetting* next = m_tables.GetPrincessSetting(princess->upgradeId);
            Reference("PrincessSettings", id, "UpgradeId", princess->upgradeId, next, "princess");
            // Here the type tells one princess from another, so the upgrade must be the same
            // princess one level higher.
            if (next && (next->type != princess->type || next->level != princess->level + 1)) {
                Problem("PrincessSettings", id, "UpgradeId %d is not level %d of the same princess",
                        princess->upgradeId, princess->level + 1);
            }
        }
        for (const NobilityRankSetting* rank : m_tables.GetNobilityRankSettings()) {
            // The list of ranks can have empty places, which are skipped. The level serves as the
            // id of the problem.
            if (rank) {
                Items("NobilityRankSettings", rank->level, "CostItem", rank->costItem);
            }
        }
    }

    void CheckItemsAndEquipment()
    {
        // The corps' currencies and the princesses' roses are items.
        for (const int item : {ITEM_GOLD, ITEM_MEDAL, ITEM_ROSE}) {
            // Looks for fixed ids that the code names itself, so no row of another table would
            // reveal their absence.
            if (!m_tables.GetItemSetting(item)) {
                Problem("ItemSettings", item, "item %d is required", item);
            }
        }
        for (const auto& [id, item] : m_tables.GetItemSettings()) {
            Reference("ItemSettings", id, "BuffId", item->buffId, m_tables.GetBuffSetting(item->buffId), "buff");
        }
        for (const EquipmentSetting* equipment : m_tables.GetEquipmentList()) {
            const int id = equipment->id;
            Range("EquipmentSettings", id, "Type", equipment->type, 1, EQUIPMENT_TYPE_LAST);
            // Zero is allowed for ExtendType and EffectSkillType, but Type above must be set.
            Range("EquipmentSettings", id, "ExtendType", equipment->extendType, 0, 4);
            Range("EquipmentSettings", id, "EffectSkillType", equipment->effectSkillType, 0, SKILL_TYPE_NUMS);
            Items("EquipmentSettings", id, "ItemChange", equipment->itemChange);
        }
    }

    void CheckStages()
    {
        for (const auto& [id, stage] : m_tables.GetStageSettings()) {
            // Worked out once because it decides two things below: whether the type is known, and
            // which table ParentId refers to.
            const bool domination =
                stage->type == STAGE_TYPE_DOMINATION_GENERAL || stage->type == STAGE_TYPE_DOMINATION_CHALLENGE;
            if (stage->type != STAGE_TYPE_CAMPAIGN && stage->type != STAGE_TYPE_EXPEDITION &&
                stage->type != STAGE_TYPE_TWO_PLAYER && !domination) {
                Problem("StageSettings", id, "Type %d is not 1 to 5", stage->type);
            }
            Reference("StageSettings", id, "FollowId", stage->followId, m_tables.GetStageSetting(stage->followId),
                      "stage");
            // A domination stage belongs to its city.
            if (domination) {
                // ParentId has two meanings: a city for domination stages and another stage for
                // the rest. Looking it up in the wrong table could accept an id that happens to
                // exist there.
                Reference("StageSettings", id, "ParentId", stage->parentId, m_tables.GetCitySetting(stage->parentId),
                          "city");
                // Reference lets zero pass, so the missing city has to be caught separately.
                if (stage->parentId == 0)
                    Problem("StageSettings", id, "a domination stage names no city");
            } else {
                Reference("StageSettings", id, "ParentId", stage->parentId, m_tables.GetStageSetting(stage->parentId),
                          "stage");
            }
            for (const int country : stage->countries) {
                Country("StageSettings", id, "Country", country);
            }
            for (const int campaign : stage->unlockCampaign) {
                Reference("StageSettings", id, "UnlockCampaign", campaign, m_tables.GetCampaignSetting(campaign),
                          "campaign");
            }
            General("StageSettings", id, "GeneralId", stage->generalId);
            General("StageSettings", id, "PrizeGeneralId", stage->prizeGeneralId);
            General("StageSettings", id, "UnlockedGeneralId", stage->unlockedGeneralId);
            Items("StageSettings", id, "PrizeItemId", stage->prizeItemId);
            // A negative campaign marks a stage that no campaign has claimed. Other stage types
            // may stay unclaimed.
            if (stage->type == STAGE_TYPE_CAMPAIGN && stage->campaign < 0) {
                Problem("StageSettings", id, "no campaign lists this campaign stage");
            }
        }
        for (const CampaignSetting* campaign : m_tables.GetCampaignList()) {
            const int id = campaign->id;
            // The lists belong together by position, one chance for each task, so a different
            // length leaves an entry without a partner. Two empty lists pass.
            if (campaign->randomTask.size() != campaign->chance.size()) {
                Problem("CampaignSettings", id, "RandomTask and Chance differ in length");
            }
            for (const int mission : campaign->randomTask) {
                Reference("CampaignSettings", id, "RandomTask", mission, m_tables.GetMissionLevelSetting(mission),
                          "mission level");
            }
            Reference("CampaignSettings", id, "UnlockCityId", campaign->unlockCityId,
                      m_tables.GetCitySetting(campaign->unlockCityId), "city");
        }
        for (const CitySetting* city : m_tables.GetCityList()) {
            const int id = city->id;
            Reference("CitySettings", id, "NextId", city->nextId, m_tables.GetCitySetting(city->nextId), "city");
            Reference("CitySettings", id, "WonderId", city->wonderId, m_tables.GetWonderSetting(city->wonderId),
                      "wonder");
            General("CitySettings", id, "GeneralId", city->generalId);
            Country("CitySettings", id, "CountryId", city->countryId);
            Country("CitySettings", id, "InvasionCountryId", city->invasionCountryId);
            for (const int map : city->invasionMaps) {
                Reference("CitySettings", id, "InvasionMaps", map, m_tables.GetMapDef(map), "map");
            }
        }
    }

    // The counterpart of Country for generals; zero means no general and passes.
    void General(const char* table, int id, const char* key, int general)
    {
        Reference(table, id, key, general, m_tables.GetGeneralSetting(general), "general");
    }

    void CheckConquests()
    {
        for (const ConquerSetting* conquest : m_tables.GetConquerList()) {
            const int id = conquest->id;
            for (const int stage : conquest->unlockStage) {
                Reference("ConquerSettings", id, "UnlockStage", stage, m_tables.GetStageSetting(stage), "stage");
            }
            Reference("ConquerSettings", id, "PrizePrincessId", conquest->prizePrincessId,
                      m_tables.GetPrincessSetting(conquest->prizePrincessId), "princess");
            if (conquest->countries.empty()) {
                Problem("ConquerSettings", id, "has no country to play");
            }
            for (const auto& [countryId, country] : conquest->countries) {
                // Problems in this loop carry the id of the country's own row, not of the
                // conquest, since they name another table. The key of the map is the country and
                // is checked as such.
                Country("ConquerCountrySettings", country->id, "CountryId", countryId);
                General("ConquerCountrySettings", country->id, "LeaderId", country->leaderId);
                Items("ConquerCountrySettings", country->id, "PrizeItems", country->prizeItems);
                // Just the event is looked up; the round that keys it is not checked.
                for (const auto& [round, event] : country->events) {
                    Reference("ConquerCountrySettings", country->id, "Event", event,
                              m_tables.GetConquerEventSettingById(event), "conquest event");
                }
                // Zero stars need a score row as well, which is why this does not go through
                // Reference.
                if (!m_tables.GetConquerScoreSetting(country->star)) {
                    Problem("ConquerCountrySettings", country->id, "Star %d has no score row", country->star);
                }
            }
        }
        for (const ConquerPrizeSetting* prize : m_tables.GetConquerPrizeList()) {
            if (prize->min > prize->max) {
                Problem("ConquerPrizeSettings", prize->id, "Min %d is above Max %d", prize->min, prize->max);
            }
        }
    }

    void CheckRewards()
    {
        for (const PaySetting* pay : m_tables.GetPayList()) {
            Items("PaySettings", pay->id, "PrizeItems", pay->prizeItems);
            // A product sold for money goes through the store, which sells only the ids it knows.
            if (pay->costGold < 1 && OnlineProtocol::StoreProductSuffix(pay->id).empty()) {
                Problem("PaySettings", pay->id, "Id %d is no product the store sells", pay->id);
            }
        }
        for (const AchievementSetting* achievement : m_tables.GetAchievementSettings()) {
            const int id = achievement->id;
            Reference("AchievementSettings", id, "UnlockId", achievement->unlockId,
                      m_tables.GetAchievementSetting(achievement->unlockId), "achievement");
            Reference("AchievementSettings", id, "PrizeEquipmentId", achievement->prizeEquipmentId,
                      m_tables.GetEquipmentSetting(achievement->prizeEquipmentId), "equipment");
            Reference("AchievementSettings", id, "PrizePrincessId", achievement->prizePrincessId,
                      m_tables.GetPrincessSetting(achievement->prizePrincessId), "princess");
            Items("AchievementSettings", id, "PrizeItemId", achievement->prizeItemId);
        }
        for (const auto& [id, mission] : m_tables.GetMissionLevelSettings()) {
            Reference("MissionLevelSettings", id, "PrizeItemNum", mission->prizeItem,
                      m_tables.GetItemSetting(mission->prizeItem), "item");
            // The four lists follow one rule, so a loop over their addresses checks them without
            // copying. The message does not tell which list failed, and a row can bring it up to
            // four times.
            for (const std::vector<int>* range :
                 {&mission->seat, &mission->extendBattleAbility, &mission->generalLv, &mission->skillLv}) {
                // The size is tested first, so that the two elements are read just when both
                // exist. A range of 3 to 3 passes, 5 to 2 does not, and an empty list is reported.
                if (range->size() != 2 || (*range)[0] > (*range)[1]) {
                    Problem("MissionLevelSettings", id, "a range must be two numbers, the lower first");
                }
            }
        }
        for (const MissionTypeSetting* mission : m_tables.GetMissionTypeList()) {
            // A mission's skill types must be real ones, so 0 is reported here, unlike in the
            // skill table itself.
            for (const int type : mission->skillType) {
                Range("MissionTypeSettings", mission->id, "SkillType", type, SKILL_TYPE_FIRST, SKILL_TYPE_NUMS);
            }
        }
        for (const auto& [id, campaign] : m_tables.GetShareAppCampaigns()) {
            Country("ShareAPPCampaign", id, "country", campaign.country);
            Country("ShareAPPCampaign", id, "enemy", campaign.enemy);
        }
    }

    void CheckXmlTables()
    {
        if (!m_tables.GetStrategyGroupDef(STRATEGY_GROUP_FIRST)) {
            Problem("def_strategy", STRATEGY_GROUP_FIRST, "strategy group %d, every country's first, is missing",
                    STRATEGY_GROUP_FIRST);
        }
        // An army without a motion, formation or strength of its own falls back to these.
        if (!m_tables.GetMotionDef("Soldier")) {
            // Motions, formations and strengths are looked up by name, so the problem carries id 0
            // and puts the name in the text.
            Problem("def_motion", 0, "the motion \"Soldier\" is required");
        }
        if (!m_tables.GetArrayDef("Default")) {
            Problem("def_array", 0, "the formation \"Default\" is required");
        }
        if (!m_tables.GetStrengthDef("Default")) {
            Problem("def_strength", 0, "the strength steps \"Default\" are required");
        }
        for (const auto& [id, tutorial] : m_tables.GetTutorialDefs()) {
            Reference("def_tutorials", id, "next", tutorial.next, m_tables.GetTutorialDef(tutorial.next), "tutorial");
            Reference("def_tutorials", id, "stageid", tutorial.stageId, m_tables.GetStageSetting(tutorial.stageId),
                      "stage");
        }
        for (const auto& [name, formation] : m_tables.GetArrayDefs()) {
            // Counts soldiers from 1 while the vector counts from 0: the variant for n soldiers is
            // at n - 1 and must hold n points. The third variant, at index 2, is reported if it
            // has 2 or 4 points. A formation without variants passes.
            for (size_t soldiers = 1; soldiers <= formation.variants.size(); ++soldiers) {
                if (formation.variants[soldiers - 1].points.size() != soldiers) {
                    Problem("def_array", 0, "formation \"%s\" places %zu soldiers where %zu are asked", name.c_str(),
                            formation.variants[soldiers - 1].points.size(), soldiers);
                }
            }
        }
    }

    // Neither object is owned, so both must outlive the checker. The tables are const, which keeps
    // the passes to reading.
    const CSettingsTables& m_tables;
    CSettingsReport& m_report;
};

} // namespace

// Call it once the tables are loaded, with a report that may already hold problems from loading;
// the new ones are added to it.
void CheckSettingsTables(const CSettingsTables& tables, CSettingsReport& report)
{
    CCheck(tables, report).Run();
}
