/*
 * Fills the tables of countries, buildings, facilities, technologies, cards, country research,
 * population tax and wonders from JSON rows, and answers lookups on them. Each loader builds a
 * record per row, hands its ownership to a record table and, where needed, also files a bare
 * pointer in a level list, a research group or a per-country map. Rows that break a rule are
 * reported and left out, while a broken link to a buff or skill is reported but the row stays.
 * Buffs come from the military settings and wonder skills from the general settings, so those must
 * be loaded before the tables that refer to them. Release empties the tables and the pointer lists
 * together.
 */
#include "framework/data/CountrySettings.h"

#include "framework/data/GeneralSettings.h"
#include "framework/data/MilitarySettings.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsRow.h"
#include "utility/Assert.h"

#include <memory>

namespace {

// A card with this Friend value is played on the country's own side.
constexpr int CARD_FRIEND_OWN_SIDE = 2;
// The technology group that serves every country without one of its own.
constexpr int DEFAULT_TECH_COUNTRY = 0;

} // namespace

// Files countries by Id. A row outside the allowed range is dropped when its unique_ptr goes out
// of scope, before any table has seen it.
void CCountrySettings::LoadCountrySettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "CountrySettings", report, [&](CSettingsRow& row) {
        auto country = std::make_unique<CountrySetting>();
        country->id = row.Int("Id");
        country->name = row.Text("Name");
        country->style = row.Int("Style");
        country->infantryMod = row.Int("InfantryMod");
        country->cavalryMod = row.Int("CavalryMod");
        country->artilleryMod = row.Int("ArtilleryMod");
        country->logo = row.Int("Logo");
        if (country->id < 1 || country->id > COUNTRY_ID_LAST) {
            report.Add(row.Table(), row.Label(), "Id lies outside 1..%d; the row is left out", COUNTRY_ID_LAST);
            return true;
        }
        // The id is copied first because the order in which call arguments are evaluated is not
        // fixed: reading country->id inside the call could happen after the move had emptied the
        // pointer.
        const int id = country->id;
        m_countries.File(id, m_countries.Adopt(std::move(country)));
        return true;
    });
}

// Takes every building row without a range check; type and level are matched later by
// GetBuildingSettingByType, which scans the table instead of using a level list.
void CCountrySettings::LoadBuildingSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "BuildingSettings", report, [&](CSettingsRow& row) {
        auto building = std::make_unique<BuildingSetting>();
        building->id = row.Int("Id");
        building->type = row.Int("Type");
        building->name = row.Text("Name");
        building->level = row.Int("Level");
        building->armyId = row.Int("ArmyId");
        building->armyType = row.Int("ArmyType");
        building->stageCostMaterial = row.Int("StageCostMaterial");
        building->stageCostIndustry = row.Int("StageCostIndustry");
        building->conquerCostMaterial = row.Int("ConquerCostMaterial");
        building->conquerCostIndustry = row.Int("ConquerCostIndustry");
        building->countyOnly = row.Flag("CountyOnly");
        building->cityOnly = row.Flag("CityOnly");
        building->buildRound = row.Int("BuildRound");
        building->cityRecovery = row.Int("CityRecovery");
        building->armyRecovery = row.Int("ArmyRecovery");
        building->facilityId = row.Int("FacilityId");
        building->needCityLv = row.Int("NeedCityLv");
        building->land = building->type != BUILDING_TYPE_SEA;
        const int id = building->id;
        m_buildings.File(id, m_buildings.Adopt(std::move(building)));
        return true;
    });
}

// Files each facility twice: by Id in the owning table and by level in the list of its type. A row
// must pass both the type check and the level list before the table takes ownership, so a refused
// row appears in neither.
void CCountrySettings::LoadFacilitySettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "FacilitySettings", report, [&](CSettingsRow& row) {
        auto facility = std::make_unique<FacilitySetting>();
        facility->id = row.Int("Id");
        facility->type = row.Int("Type");
        facility->level = row.Int("Level");
        facility->name = row.Text("Name");
        facility->cardsLv = row.Int("CardsLv");
        facility->cardsRange = row.Int("CardsRange");
        facility->stageCostMaterial = row.Int("StageCostMaterial");
        facility->stageCostIndustry = row.Int("StageCostIndustry");
        facility->conquerCostMaterial = row.Int("ConquerCostMaterial");
        facility->conquerCostIndustry = row.Int("ConquerCostIndustry");
        facility->produceStageMaterial = row.Int("ProduceStageMaterial");
        facility->produceStageIndustry = row.Int("ProduceStageIndustry");
        facility->produceStageKnowledge = row.Int("ProduceStageKnowledge");
        facility->produceConquerMaterial = row.Int("ProduceConquerMaterial");
        facility->produceConquerIndustry = row.Int("ProduceConquerIndustry");
        facility->produceConquerKnowledge = row.Int("ProduceConquerKnowledge");
        facility->population = row.Int("Population");
        facility->maxPopLimit = row.Int("MaxPopLimit");
        facility->innerCityNum = row.Int("InnerCityNum");
        facility->outerCityNum = row.Int("OuterCityNum");
        facility->needCityLv = row.Int("NeedCityLv");
        facility->model = row.Int("Model");
        facility->needStageId = row.Int("NeedStageId");
        // This check has to come before the level list is touched, since the type is used as an
        // array index: types 1 to 7 map to slots 0 to 6, and type 0 would give -1.
        if (facility->type < FACILITY_FIRST || facility->type > FACILITY_LAST) {
            report.Add(row.Table(), row.Label(), "Type %d lies outside %d..%d; the row is left out", facility->type,
                       FACILITY_FIRST, FACILITY_LAST);
            return true;
        }
        // The list gets the bare pointer while the unique_ptr still owns the record. Adopting it
        // afterwards moves ownership and not the object, so the pointer stays good; if Place
        // refuses, the record is simply freed on return.
        if (!m_facilitySettingVec[facility->type - FACILITY_FIRST].Place(facility->level, facility.get())) {
            report.Add(row.Table(), row.Label(),
                       "Level %d of facility type %d is out of order or above %d; the row is left out", facility->level,
                       facility->type, kHighestSettingsLevel);
            return true;
        }
        FacilitySetting* filed = m_facilities.Adopt(std::move(facility));
        m_facilities.File(filed->id, filed);
        return true;
    });
}

// Works like the facility loader, but technology types count from 0 and index the level lists
// directly. A row must also set exactly one effect, as effectValue is meaningful only then.
void CCountrySettings::LoadTechSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "TechnologySettings", report, [&](CSettingsRow& row) {
        auto tech = std::make_unique<TechSetting>();
        tech->id = row.Int("Id");
        // Keys are spelled as this table has them: UpgradeID and Buffid here, against UpgradeId
        // and BuffId in the card table.
        tech->upgradeId = row.Int("UpgradeID");
        tech->level = row.Int("Level");
        tech->type = row.Int("Type");
        tech->categorys = row.Int("Categorys");
        tech->needScenarioId = row.Int("NeedScenarioId");
        tech->preset = row.Int("Preset");
        tech->effectArmy = row.IntList("EffectArmy");
        tech->addAttack = row.Int("AddAttack");
        tech->addDefense = row.Int("AddDefence");
        tech->addHP = row.Int("AddHP");
        tech->addMobility = row.Int("AddMobility");
        tech->easePopulation = row.Int("EasePopulation");
        tech->easeBuildRound = row.Int("EaseBuildRound");
        tech->buffId = row.Int("Buffid");
        tech->buffAdd = row.Int("BuffAdd");
        tech->costGold = row.Int("CostGold");
        tech->icon = row.Int("Icon");

        // A level raises exactly one of these; the build-round ease and the buff id go with any.
        const int effects[] = {tech->addAttack,   tech->addDefense,     tech->addHP,
                               tech->addMobility, tech->easePopulation, tech->buffAdd};
        // Counting and adding go together: with one non-zero effect the sum is that effect.
        // AddAttack 5 alone gives a count of 1 and effectValue 5; AddAttack 5 with AddHP 3 gives a
        // count of 2 and a meaningless 8, and the row is refused below.
        int effectsSet = 0;
        for (const int effect : effects) {
            effectsSet += effect != 0 ? 1 : 0;
            tech->effectValue += effect;
        }
        // Must precede the Place call, which indexes the array by type.
        if (tech->type < 0 || tech->type >= TECH_TYPE_NUM) {
            report.Add(row.Table(), row.Label(), "Type %d lies outside 0..%d; the row is left out", tech->type,
                       TECH_TYPE_NUM - 1);
            return true;
        }
        if (effectsSet != 1) {
            report.Add(row.Table(), row.Label(), "sets %d of the six effects instead of one; the row is left out",
                       effectsSet);
            return true;
        }
        if (!m_techSettingVec[tech->type].Place(tech->level, tech.get())) {
            report.Add(row.Table(), row.Label(),
                       "Level %d of technology type %d is out of order or above %d; the row is left out", tech->level,
                       tech->type, kHighestSettingsLevel);
            return true;
        }
        TechSetting* filed = m_techs.Adopt(std::move(tech));
        m_techs.File(filed->id, filed);
        return true;
    });
}

// Stores a direct pointer to each card's buff, so the military settings must be loaded already and
// must outlive the cards' use of it.
void CCountrySettings::LoadCardSettings(const rapidjson::Value& rows, const CMilitarySettings& military,
                                        CSettingsReport& report)
{
    ForEachSettingsRow(rows, "CardSettings", report, [&](CSettingsRow& row) {
        auto card = std::make_unique<CardSetting>();
        card->id = row.Int("Id");
        card->upgradeId = row.Int("UpgradeId");
        card->name = row.Text("Name");
        card->level = row.Int("Lv");
        card->type = row.Int("Type");
        card->buffId = row.Int("BuffId");
        card->developTime = row.Int("DevelopTime");
        card->stageCostKnowledge = row.Int("StageCostKnowledge");
        card->conquerCostKnowledge = row.Int("ConquerCostKnowledge");
        card->photo = row.Text("Photo");
        card->friendly = row.Int("Friend") == CARD_FRIEND_OWN_SIDE;
        // A BuffId of 0 or less means no buff and is not reported. An unknown positive id is
        // reported, yet the card is still filed, so users of a card must expect a null buff in
        // both cases.
        if (card->buffId > 0) {
            card->buff = military.GetBuffSetting(card->buffId);
            if (!card->buff) {
                report.Add(row.Table(), row.Label(), "BuffId %d names no buff", card->buffId);
            }
        }
        const int id = card->id;
        m_cards.File(id, m_cards.Adopt(std::move(card)));
        return true;
    });
}

// Builds the research tree of each country from the order of the rows: the line a row belongs to
// follows from its position, and its tier from how many entries that line already has. Moving,
// adding or removing a single row therefore shifts the line of the rows after it.
void CCountrySettings::LoadCountryTechSettings(const rapidjson::Value& rows, const CMilitarySettings& military,
                                               CSettingsReport& report)
{
    // Rows alternate between the two options of each tier through the whole file.
    int line = 0;
    ForEachSettingsRow(rows, "CountryTechSettings", report, [&](CSettingsRow& row) {
        auto tech = std::make_unique<CountryTechSetting>();
        tech->id = row.Int("Id");
        tech->level = row.Int("Lv");
        tech->name = row.Text("name");
        tech->countries = row.IntList("Country");
        tech->buffs = military.ResolveBuffList(row, "BuffId");
        tech->mainCityLv = row.Int("MainCityLv");
        tech->army = row.Int("Army");
        tech->stageDevelopTime = row.Int("StageDevelopTime");
        tech->conquerDevelopTime = row.Int("ConquerDevelopTime");
        tech->stageCostMaterial = row.Int("StageCostMaterial");
        tech->stageCostIndustry = row.Int("StageCostIndustry");
        tech->conquerCostMaterial = row.Int("ConquerCostMaterial");
        tech->conquerCostIndustry = row.Int("ConquerCostIndustry");
        // The record is adopted and filed by Id before the groups are tried, so a technology that
        // a group refuses can still be found by its id.
        CountryTechSetting* filed = m_countryTechs.Adopt(std::move(tech));
        m_countryTechs.File(filed->id, filed);

        // A copy, so that the default country can be added for the grouping while the record's own
        // list stays empty.
        std::vector<int> countries = filed->countries;
        if (countries.empty()) {
            countries.push_back(DEFAULT_TECH_COUNTRY);
        }
        for (const int country : countries) {
            // Indexing creates the group on first mention. From then on GetCountryTechGroup
            // returns that group for the country and no longer the default one.
            std::vector<const CountryTechSetting*>& techs = m_countryTechGroups[country].techVec[line];
            if (static_cast<int>(techs.size()) + 1 != filed->level) {
                report.Add(row.Table(), row.Label(),
                           "Lv %d does not follow tier %zu of option %d of country %d; left out of that group",
                           filed->level, techs.size(), line + 1, country);
                continue;
            }
            techs.push_back(filed);
        }
        // Switches even when groups refused the row, so one bad level does not swap the options of
        // the rows that follow.
        line = 1 - line;
        return true;
    });
}

// Rows are owned by the table but listed only in file order, with no filing by Id.
// GetPopulationTaxRate relies on that order, so the file must list populations ascending.
void CCountrySettings::LoadPopulationTaxSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "PopulationTaxSettings", report, [&](CSettingsRow& row) {
        auto tax = std::make_unique<PopulationTaxSetting>();
        tax->id = row.Int("Id");
        tax->population = row.Int("Population");
        tax->lowerProduce = row.Int("LowerProduce");
        tax->aiLowerProduce = row.Int("AiLowerProduce");
        m_populationTaxList.push_back(m_populationTax.Adopt(std::move(tax)));
        return true;
    });
}

// Reaches a wonder's buff through its skill, so the general settings must have their skills loaded
// first. The wonder is filed even when the skill is unknown or does not carry exactly one buff;
// its buff pointer then stays null.
void CCountrySettings::LoadWonderSettings(const rapidjson::Value& rows, const CGeneralSettings& generals,
                                          CSettingsReport& report)
{
    ForEachSettingsRow(rows, "WonderSettings", report, [&](CSettingsRow& row) {
        auto wonder = std::make_unique<WonderSetting>();
        wonder->id = row.Int("Id");
        wonder->name = row.Text("Name");
        wonder->type = row.Int("Type");
        wonder->level = row.Int("Lv");
        wonder->countries = row.IntList("Country");
        wonder->skillId = row.Int("SkillId");
        wonder->photo = row.Text("Photo");
        wonder->coolDown = row.Int("CoolDown");
        const SkillSetting* skill = generals.GetSkillSetting(wonder->skillId);
        if (!skill) {
            report.Add(row.Table(), row.Label(), "SkillId %d names no skill", wonder->skillId);
        } else if (skill->buffSettingVec.size() != 1) {
            report.Add(row.Table(), row.Label(), "skill %d carries %zu buffs instead of one", wonder->skillId,
                       skill->buffSettingVec.size());
        } else {
            wonder->buff = skill->buffSettingVec.front();
        }
        WonderSetting* filed = m_wonders.Adopt(std::move(wonder));
        m_wonders.File(filed->id, filed);
        for (const int country : filed->countries) {
            // One wonder per country: a later row naming the same country replaces the earlier one
            // here, though both were handed to the table. A wonder with an empty country list gets
            // no entry in this map.
            m_wondersByCountry[country] = filed;
        }
        return true;
    });
}

// The level lists, research groups, country map and tax list hold bare pointers to records the
// tables own, so they are emptied along with them. Pointers handed out earlier must not be used
// afterwards. Call this before loading again: a leftover research group would already hold tier 1
// and refuse the new Lv 1 rows.
void CCountrySettings::Release()
{
    m_countries.Clear();
    m_buildings.Clear();
    m_facilities.Clear();
    for (auto& levels : m_facilitySettingVec) {
        levels.Clear();
    }
    m_techs.Clear();
    for (auto& levels : m_techSettingVec) {
        levels.Clear();
    }
    m_cards.Clear();
    m_countryTechs.Clear();
    m_countryTechGroups.clear();
    m_wonders.Clear();
    m_wondersByCountry.clear();
    m_populationTax.Clear();
    m_populationTaxList.clear();
}

// Fills in the link from a technology back to the army it unlocks, which the technology's own row
// does not carry. It has to run after LoadCountryTechSettings; an unknown id is ignored without a
// report, and a second call for the same technology overwrites the first.
void CCountrySettings::SetUnlockedArmy(int countryTechId, int armySettingId)
{
    if (CountryTechSetting* tech = m_countryTechs.FindMutable(countryTechId)) {
        tech->unlockedArmy = armySettingId;
    }
}

// Walks the whole table and returns the first match in the table's order, or null when no building
// has both the type and the level.
const BuildingSetting* CCountrySettings::GetBuildingSettingByType(int type, int level) const
{
    for (const auto& [id, building] : m_buildings.ById()) {
        if (building->type == type && building->level == level) {
            return building;
        }
    }
    return nullptr;
}

// Types start at 1, so the slot is type - 1. The caller must pass a type from 1 to 7; the
// assertion guards the array index.
const FacilitySetting* CCountrySettings::GetFacilitySetting(int type, int level) const
{
    const int typeidx = type - FACILITY_FIRST;
    RK_ASSERT(typeidx >= 0 && typeidx < FACILITY_NUMS);
    return m_facilitySettingVec[typeidx].Get(level);
}

// Takes the level of the last entry in the type's list, so a type without rows gives 0.
int CCountrySettings::GetFacilityMaxLevel(int type) const
{
    const int typeidx = type - FACILITY_FIRST;
    RK_ASSERT(typeidx >= 0 && typeidx < FACILITY_NUMS);
    const FacilitySetting* last = m_facilitySettingVec[typeidx].Last();
    return last ? last->level : 0;
}

// Unlike facility types, technology types start at 0 and need no shift; valid values are 0 to
// TECH_TYPE_NUM - 1.
const TechSetting* CCountrySettings::GetTechSettingByLevel(int type, int level) const
{
    RK_ASSERT(type >= 0 && type < TECH_TYPE_NUM);
    return m_techSettingVec[type].Get(level);
}

const TechSetting* CCountrySettings::GetFirstLevelTechSetting(int type) const
{
    RK_ASSERT(type >= 0 && type < TECH_TYPE_NUM);
    return m_techSettingVec[type].First();
}

// Matches on type alone, so when several levels share a type, the one that comes first in the
// table's order is returned.
const CardSetting* CCountrySettings::GetCardSettingByType(int type) const
{
    for (const auto& [id, card] : m_cards.ById()) {
        if (card->type == type) {
            return card;
        }
    }
    return nullptr;
}

// A country without a group falls back to the group of country 0, which collects the rows with an
// empty Country list. Null is returned only when that group does not exist either.
const CountryTechGroup* CCountrySettings::GetCountryTechGroup(int country) const
{
    auto found = m_countryTechGroups.find(country);
    if (found == m_countryTechGroups.end()) {
        found = m_countryTechGroups.find(DEFAULT_TECH_COUNTRY);
    }
    return found == m_countryTechGroups.end() ? nullptr : &found->second;
}

const WonderSetting* CCountrySettings::GetWonderSettingByCountry(int country) const
{
    const auto found = m_wondersByCountry.find(country);
    return found == m_wondersByCountry.end() ? nullptr : found->second;
}

// Gives the production loss as a fraction, choosing the computer player's column when asked. With
// rows at population 0, 50 and 100, a use of 70 skips 100 and stops at 50; a LowerProduce of 15
// there returns 0.15. A use below the first row, or an empty table, gives 0.
float CCountrySettings::GetPopulationTaxRate(int populationUse, bool computer) const
{
    // Rows ascend by population; the last row the use has reached applies.
    for (auto it = m_populationTaxList.rbegin(); it != m_populationTaxList.rend(); ++it) {
        if ((*it)->population <= populationUse) {
            return static_cast<float>(computer ? (*it)->aiLowerProduce : (*it)->lowerProduce) / 100.0f;
        }
    }
    return 0.0f;
}
