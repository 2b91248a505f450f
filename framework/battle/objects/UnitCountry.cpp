/*
 * Keeps one country's state during a battle: resources, cards, technology, generals, cool-downs
 * and the list of areas it holds. Incomes, population and army figures are worked out on demand by
 * walking m_areas, so AddArea and RemoveArea decide what counts as the country's. Init comes
 * before any record is loaded, because it supplies the map on which the capital is looked up;
 * SaveRecord and SetCountryInfo handle the battle file's record, and the full-record pair adds the
 * save's fields behind it. BeginTurn takes in the income, starts the areas' turns and hands over
 * finished wonders, while EndTurn runs the countdowns and ends the areas' turns. Resources and the
 * wonder cool-down change through setters, which also pass the value to the game context for a
 * player-controlled country.
 */
#include "framework/battle/objects/UnitCountry.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace RecordBytes;

namespace {

// CountryRecord offsets (battle file, 312 bytes).
constexpr int kCountryId = 0;
constexpr int kCountrySettingId = 4;
constexpr int kMaterial = 8;
constexpr int kIndustry = 12;
constexpr int kKnowledge = 16;
constexpr int kAIControlled = 20;
constexpr int kSide = 24;
constexpr int kDefeatRule = 28;
constexpr int kHitPointFactor = 32;
constexpr int kIncomeFactor = 36;
constexpr int kColor = 40;
// The research block has 44 bytes at its disposal, as the card counts begin at 88.
constexpr int kCountryTech = 44;
// One 4-byte count per card type; the 40 bytes up to 128 have room for ten types.
constexpr int kCards = 88;
// One 4-byte level per technology type; the 168 bytes up to 296 have room for 42, so more types
// would run into the strategy group.
constexpr int kTechLevels = 128;
constexpr int kStrategyGroup = 296;
// Area id plus 1, so that 0 can mean no capital and area 0 can still be one.
constexpr int kCapital = 300;
constexpr int kPopulationBonus = 304;
constexpr int kPassive = 308;
// A single byte, unlike the 4-byte fields before it; a mode has to lie in 0..255 to survive
// saving.
constexpr int kRecruitAISeaMode = 309;
// The battle save's part (436 bytes).
constexpr int kAssignedGenerals = 312;
// The generals before this are 16-bit ids, 32 bytes for 16 slots; the cool-downs are 4-byte
// values, 28 bytes for seven recruit types.
constexpr int kRecruitCoolDowns = 344;
constexpr int kArmyStructuresBuilt = 372;
constexpr int kFortificationsBuilt = 376;
constexpr int kCardsPlayed = 380;
constexpr int kFacilitiesBuilt = 384;
constexpr int kFacilityCountdown = 388;
constexpr int kWonderUsed = 392;
constexpr int kWonderCoolDown = 396;
constexpr int kCardTargetCount = 400;
constexpr int kEnemyArmiesDestroyed = 404;
constexpr int kKeyArmiesDestroyed = 408;
constexpr int kCountryFlags = 412;
constexpr int kCamp = 416;
constexpr int kIncomeBonus = 420;
constexpr int kWarEntryRound = 424;
constexpr int kInfluenceCount = 428;
// The last four flags take one byte each and fill the record exactly to its 436 bytes.
constexpr int kAnnouncedDefeated = 432;
constexpr int kTurnInProgress = 433;
constexpr int kDefeated = 434;
constexpr int kInfluenced = 435;

// Area markers and army role codes that count as key units.
constexpr int kKeyUnit = 1;
} // namespace

CUnitCountry::CUnitCountry(IGameContext& context) : m_context(&context) {}

CUnitCountry::~CUnitCountry() = default;

void CUnitCountry::SetCamp(int camp)
{
    m_camp = camp;
    // The areas of a country that joins later are avoided by the other side's searches.
    CEntityMap::TouchPassages();
}

// Binds the country to its map and setting and empties its area list and stocks. On an unknown
// setting it returns false with the map, the id and the emptied list already in place, so such a
// country must not be used. A failing country technology also makes the result false, whereas a
// missing strategy does not.
bool CUnitCountry::Init(CEntityMap* map, int countrySettingId, int countryId)
{
    m_map = map;
    m_areas.clear();
    m_capital = nullptr;
    m_setting = m_context->GetSettings().GetCountrySetting(countrySettingId);
    m_countryId = countryId;
    if (!m_setting) {
        LogError("Country %d: no country setting %d", countryId, countrySettingId);
        return false;
    }
    m_technology.Init(m_context, nullptr);
    // Set through the setters rather than directly, so that the values in the game context start
    // at 0 as well when the country counts as player-controlled.
    SetMaterial(0);
    SetIndustry(0);
    SetKnowledge(0);
    // A country without strategies (reported) still plays; its computer player finds none.
    (void)m_strategy.Init(m_context->GetSettings(), countryId);
    return m_countryTech.Init(this);
}

int CUnitCountry::GetSettingId() const
{
    return m_setting ? m_setting->id : 0;
}

// Takes over the battle file's part of a record. Everything that can refuse the record is checked
// before the first plain field is assigned, so a bad setting, factor or capital leaves the country
// as it was.
bool CUnitCountry::SetCountryInfo(const uint8_t* record)
{
    const int settingId = GetI32(record, kCountrySettingId);
    // The setting already held is reused when its id matches; only another id needs a lookup.
    const CountrySetting* setting =
        m_setting && m_setting->id == settingId ? m_setting : m_context->GetSettings().GetCountrySetting(settingId);
    if (!setting) {
        LogError("Country record %d: no country setting %d", GetI32(record, kCountryId), settingId);
        return false;
    }
    // The factors multiply hit points and incomes that are then truncated to integers: a factor
    // that is not a finite, non-negative number has no meaning and cannot be converted.
    const float hitPointFactor = GetF32(record, kHitPointFactor);
    const float incomeFactor = GetF32(record, kIncomeFactor);
    if (!std::isfinite(hitPointFactor) || hitPointFactor < 0.0f || !std::isfinite(incomeFactor) ||
        incomeFactor < 0.0f) {
        LogError("Country record %d: hit-point factor %g or income factor %g is not a number of 0 or more",
                 GetI32(record, kCountryId), double(hitPointFactor), double(incomeFactor));
        return false;
    }
    // Undoes the plus 1 of SaveRecord: a stored 6 is area 5, a stored 0 becomes -1 and means no
    // capital. Without a map the capital stays null and the record is still accepted.
    const int capitalId = GetI32(record, kCapital) - 1;
    CUnitArea* capital = capitalId >= 0 && m_map ? m_map->GetArea(capitalId) : nullptr;
    if (capitalId >= 0 && m_map && !capital) {
        LogError("Country record %d: capital area %d is not on the map", GetI32(record, kCountryId), capitalId);
        return false;
    }
    // Placed last among the checks because it writes into the country's own research object; once
    // it succeeds nothing below can refuse the record, so research and plain fields come from the
    // same record.
    if (!m_countryTech.Load(record + kCountryTech)) {
        LogError("Country record %d: the research block is damaged", GetI32(record, kCountryId));
        return false;
    }
    m_setting = setting;
    // Must precede the resources: their setters ask IsPlayerControlled, which goes by this flag
    // when there is no session player, to decide whether the game context gets the values.
    m_aiControlled = GetI32(record, kAIControlled) != 0;
    SetMaterial(GetI32(record, kMaterial));
    SetIndustry(GetI32(record, kIndustry));
    SetKnowledge(GetI32(record, kKnowledge));
    m_populationBonus = GetI32(record, kPopulationBonus);
    m_side = GetI32(record, kSide);
    m_defeatRule = GetI32(record, kDefeatRule);
    m_hitPointFactor = hitPointFactor;
    m_incomeFactor = incomeFactor;
    m_color = GetU32(record, kColor);
    // Counts from the file are forced into 0..MAX_CARDS, the range AddCard keeps: a stored -3
    // becomes 0.
    for (int type = 0; type < CARD_TYPE_LAST; ++type)
        m_cards[size_t(type)] = std::clamp(GetI32(record, kCards + 4 * type), 0, MAX_CARDS);
    for (int type = 0; type < CTechnology::TYPE_COUNT; ++type)
        m_technology.SetLevel(type, GetI32(record, kTechLevels + 4 * type));
    // Run once after the loop, when all levels are in place, so that the effects are built from
    // the complete set.
    m_technology.RebuildEffects();
    // A group of 0 or less leaves the strategy on the group it already has.
    const int group = GetI32(record, kStrategyGroup);
    if (group > 0)
        m_strategy.SetGroup(group);
    m_capital = capital;
    m_passive = GetU8(record, kPassive) != 0;
    m_recruitAISeaMode = GetU8(record, kRecruitAISeaMode);
    // The unlocked levels are not part of the record; they are worked out again from the settings
    // and the stages unlocked now.
    RefreshUnlockedFacilityLevels();
    return true;
}

// Writes the record that SetCountryInfo reads; the buffer must hold RECORD_SIZE bytes. It is
// zeroed first so that bytes without a field do not carry over old memory.
void CUnitCountry::SaveRecord(uint8_t* record) const
{
    std::fill(record, record + RECORD_SIZE, uint8_t(0));
    PutI32(record, kCountryId, m_countryId);
    PutI32(record, kCountrySettingId, GetSettingId());
    PutI32(record, kMaterial, m_material);
    PutI32(record, kIndustry, m_industry);
    PutI32(record, kKnowledge, m_knowledge);
    PutI32(record, kAIControlled, m_aiControlled ? 1 : 0);
    PutI32(record, kSide, m_side);
    PutI32(record, kDefeatRule, m_defeatRule);
    PutF32(record, kHitPointFactor, m_hitPointFactor);
    PutF32(record, kIncomeFactor, m_incomeFactor);
    PutU32(record, kColor, m_color);
    m_countryTech.Save(record + kCountryTech);
    for (int type = 0; type < CARD_TYPE_LAST; ++type)
        PutI32(record, kCards + 4 * type, m_cards[size_t(type)]);
    for (int type = 0; type < CTechnology::TYPE_COUNT; ++type)
        PutI32(record, kTechLevels + 4 * type, m_technology.GetLevel(type));
    PutI32(record, kStrategyGroup, m_strategy.GetGroupId());
    PutI32(record, kCapital, m_capital ? m_capital->GetID() + 1 : 0);
    PutI32(record, kPopulationBonus, m_populationBonus);
    PutU8(record, kPassive, m_passive ? 1 : 0);
    PutU8(record, kRecruitAISeaMode, uint8_t(m_recruitAISeaMode));
}

// Writes the battle save's record into a buffer of FULL_RECORD_SIZE bytes. The whole buffer is
// cleared here because SaveRecord clears only its own, shorter part; general slots that are not
// filled thus stay 0, which LoadFullRecord skips.
void CUnitCountry::SaveFullRecord(uint8_t* record) const
{
    std::fill(record, record + FULL_RECORD_SIZE, uint8_t(0));
    SaveRecord(record);
    // Stored in 16 bits and read back as signed, so ids have to lie in 1..32767 to be accepted on
    // loading.
    for (int slot = 0; slot < m_assignedGeneralCount; ++slot)
        PutU16(record, kAssignedGenerals + 2 * slot, uint16_t(m_assignedGenerals[size_t(slot)]));
    for (int type = 0; type < RECRUIT_TYPES; ++type)
        PutI32(record, kRecruitCoolDowns + 4 * type, m_recruitCoolDowns[size_t(type)]);
    PutI32(record, kArmyStructuresBuilt, m_armyStructuresBuilt);
    PutI32(record, kFortificationsBuilt, m_fortificationsBuilt);
    PutI32(record, kCardsPlayed, m_cardsPlayed);
    PutI32(record, kFacilitiesBuilt, m_facilitiesBuilt);
    PutI32(record, kFacilityCountdown, m_facilityCountdown);
    // The pointer cannot be saved, so the setting's id stands for it, with 0 for no wonder used.
    PutI32(record, kWonderUsed, m_wonderUsed ? m_wonderUsed->id : 0);
    PutI32(record, kWonderCoolDown, m_wonderCoolDown);
    PutI32(record, kCardTargetCount, int(m_cardTargets.size()));
    PutI32(record, kEnemyArmiesDestroyed, m_enemyArmiesDestroyed);
    PutI32(record, kKeyArmiesDestroyed, m_keyArmiesDestroyed);
    // The flags are written where they are read back: the star conditions need them after a
    // reload.
    PutU32(record, kCountryFlags, m_flags);
    PutI32(record, kCamp, m_camp);
    PutI32(record, kIncomeBonus, m_incomeBonus);
    PutI32(record, kWarEntryRound, m_warEntryRound);
    PutI32(record, kInfluenceCount, m_influenceCount);
    PutU8(record, kAnnouncedDefeated, m_announcedDefeated ? 1 : 0);
    PutU8(record, kTurnInProgress, m_turnInProgress ? 1 : 0);
    PutU8(record, kDefeated, m_defeated ? 1 : 0);
    PutU8(record, kInfluenced, m_influenced ? 1 : 0);
}

// Loads the shared part first and stops there if it is refused, before any of the save's own
// fields is touched. Later steps rely on that order: the wonder cool-down's setter needs to know
// who controls the country.
bool CUnitCountry::LoadFullRecord(const uint8_t* record)
{
    if (!SetCountryInfo(record))
        return false;
    m_assignedGenerals.fill(0);
    m_assignedGeneralCount = 0;
    // Empty slots are closed up while reading: stored ids 5, 0, 9 become 5, 9 with a count of 2.
    // The count then covers exactly the filled front of the array, which AddAssignedGeneral and
    // SaveFullRecord depend on.
    for (int slot = 0; slot < MAX_ASSIGN_GENERALS; ++slot) {
        const int id = GetI16(record, kAssignedGenerals + 2 * slot);
        if (id >= 1)
            m_assignedGenerals[size_t(m_assignedGeneralCount++)] = id;
    }
    for (int type = 0; type < RECRUIT_TYPES; ++type)
        m_recruitCoolDowns[size_t(type)] = GetI32(record, kRecruitCoolDowns + 4 * type);
    m_armyStructuresBuilt = GetI32(record, kArmyStructuresBuilt);
    m_fortificationsBuilt = GetI32(record, kFortificationsBuilt);
    m_cardsPlayed = GetI32(record, kCardsPlayed);
    m_facilitiesBuilt = GetI32(record, kFacilitiesBuilt);
    m_facilityCountdown = GetI32(record, kFacilityCountdown);
    m_enemyArmiesDestroyed = GetI32(record, kEnemyArmiesDestroyed);
    m_keyArmiesDestroyed = GetI32(record, kKeyArmiesDestroyed);
    m_flags = GetU32(record, kCountryFlags);
    // Goes through the setter because a changed camp also affects the map's passages.
    SetCamp(GetI32(record, kCamp));
    m_incomeBonus = GetI32(record, kIncomeBonus);
    m_warEntryRound = GetI32(record, kWarEntryRound);
    m_influenceCount = GetI32(record, kInfluenceCount);
    m_announcedDefeated = GetU8(record, kAnnouncedDefeated) != 0;
    m_turnInProgress = GetU8(record, kTurnInProgress) != 0;
    m_defeated = GetU8(record, kDefeated) != 0;
    m_influenced = GetU8(record, kInfluenced) != 0;
    m_wonderUsed = m_context->GetSettings().GetWonderSetting(GetI32(record, kWonderUsed));
    SetWonderCoolDown(GetI32(record, kWonderCoolDown));
    return true;
}

// Finds the highest available level of each facility type by searching from the top down. Lower
// levels that are locked do not hold a higher one back. If levels 5 and 4 need locked stages and
// level 3 needs none, the result is 3; with no available level it is 0. Conquest ignores the stage
// requirement, so there the highest level that has a setting counts.
void CUnitCountry::RefreshUnlockedFacilityLevels()
{
    const CSettingsTables& settings = m_context->GetSettings();
    const bool conquest = m_context->IsConquest();
    for (int type = FACILITY_FIRST; type <= FACILITY_LAST; ++type) {
        int unlocked = 0;
        for (int level = settings.GetFacilityMaxLevel(type); level >= 1; --level) {
            const FacilitySetting* facility = settings.GetFacilitySetting(type, level);
            if (facility && (conquest || facility->needStageId == 0 || m_context->IsStageUnlocked(facility->needStageId))) {
                unlocked = level;
                break;
            }
        }
        m_unlockedFacilityLevels[size_t(type - 1)] = unlocked;
    }
}

// Answers from the table of the last refresh: a stage unlocked afterwards shows up only once
// RefreshUnlockedFacilityLevels has run again.
int CUnitCountry::GetUnlockedFacilityLevel(int facilityType) const
{
    RK_ASSERT(facilityType >= FACILITY_FIRST && facilityType <= FACILITY_LAST);
    return m_unlockedFacilityLevels[size_t(facilityType - 1)];
}

// A session player takes precedence over the AI flag: in a two-player session only the country of
// the local player counts as player-controlled, whatever m_aiControlled says.
bool CUnitCountry::IsPlayerControlled() const
{
    return m_sessionPlayer ? m_sessionPlayer->IsLocal() : !m_aiControlled;
}

ICorps* CUnitCountry::GetOwnerCorps() const
{
    // The local player's record holds the game's corps.
    if (m_sessionPlayer)
        return m_sessionPlayer->GetCorps();
    // Null for an AI country, so callers must be ready for a country without a corps.
    return m_aiControlled ? nullptr : m_context->GetCorps();
}

// The one place where a stock is written by the setters: it is held in 0..MAX_RESOURCE and the
// held value, not the requested one, goes to the game context. Countries that are not
// player-controlled must not overwrite the context's value, since the property name is the same
// for all of them.
void CUnitCountry::StoreResource(int& resource, int value, const char* property)
{
    resource = std::clamp(value, 0, MAX_RESOURCE);
    if (IsPlayerControlled())
        m_context->SetInt(property, resource);
}

void CUnitCountry::SetMaterial(int value)
{
    StoreResource(m_material, value, "BattleMaterial");
}

void CUnitCountry::SetIndustry(int value)
{
    StoreResource(m_industry, value, "BattleIndustry");
}

void CUnitCountry::SetKnowledge(int value)
{
    StoreResource(m_knowledge, value, "BattleKnowledge");
}

// The sum is formed in 64 bits and clamped before it becomes an int again, so a huge delta cannot
// overflow. A stock of 100 with a delta of -150 ends at 0; callers that must not overspend have to
// check beforehand.
void CUnitCountry::AddMaterial(int delta)
{
    SetMaterial(int(std::clamp<long long>(static_cast<long long>(m_material) + delta, 0, MAX_RESOURCE)));
}

void CUnitCountry::AddIndustry(int delta)
{
    SetIndustry(int(std::clamp<long long>(static_cast<long long>(m_industry) + delta, 0, MAX_RESOURCE)));
}

void CUnitCountry::AddKnowledge(int delta)
{
    SetKnowledge(int(std::clamp<long long>(static_cast<long long>(m_knowledge) + delta, 0, MAX_RESOURCE)));
}

int CUnitCountry::ApplyIncome(int output) const
{
    // In floating point, then truncated: factor 1, penalty 0.25 and an output of 10 give 7. Held
    // within the int range before the conversion, which a large factor would otherwise overrun.
    const double value = double(m_incomeFactor * (1.0f - m_incomePenalty) * float(output));
    const long long income = static_cast<long long>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
    // The percentage works on the income already truncated: 7 with a bonus of 50 gives 7 + 350 /
    // 100 = 10. A bonus of 0 or less changes nothing. Both factors lie in the int range, so their
    // product fits into 64 bits and only the final result needs clamping.
    const long long total = m_incomeBonus >= 1 ? income + income * m_incomeBonus / 100 : income;
    return int(std::clamp<long long>(total, INT32_MIN, INT32_MAX));
}

// The areas' outputs are added up before the factors are applied, so the fraction is cut once and
// not per area: two areas with an output of 1 each at factor 0.5 give 1, where rounding each would
// give 0.
int CUnitCountry::GetMaterialIncome() const
{
    int output = 0;
    for (const CUnitArea* area : m_areas)
        output += area->GetMaterialOutput();
    return ApplyIncome(output);
}

int CUnitCountry::GetIndustryIncome() const
{
    int output = 0;
    for (const CUnitArea* area : m_areas)
        output += area->GetIndustryOutput();
    return ApplyIncome(output);
}

int CUnitCountry::GetKnowledgeIncome() const
{
    int output = 0;
    for (const CUnitArea* area : m_areas)
        output += area->GetKnowledgeOutput();
    return ApplyIncome(output);
}

// Uses the income penalty as it stands, so BeginTurn sets the penalty first.
void CUnitCountry::AddIncomes()
{
    AddMaterial(GetMaterialIncome());
    AddIndustry(GetIndustryIncome());
    AddKnowledge(GetKnowledgeIncome());
}

// The country's own bonus counts even when it holds no building at all.
int CUnitCountry::GetPopulationLimit() const
{
    int limit = m_populationBonus;
    for (const CUnitArea* area : m_areas) {
        if (const CUnitBuilding* building = area->GetBuilding())
            limit += building->GetPopulationLimit();
    }
    return limit;
}

// The buildings' sum is capped by the limit: 30 people with a limit of 25 count as 25.
int CUnitCountry::GetPopulation() const
{
    int population = 0;
    for (const CUnitArea* area : m_areas) {
        if (const CUnitBuilding* building = area->GetBuilding())
            population += building->GetPopulation();
    }
    return std::min(population, GetPopulationLimit());
}

// Calls f for each area that has an army, in list order. The loop runs over m_areas itself, so f
// must not add or remove areas of this country; SurrenderArmiesTo works on a copy for that reason.
template <class F> void CUnitCountry::ForEachArmy(F&& f) const
{
    for (CUnitArea* area : m_areas) {
        if (CUnitArmy* army = area->GetArmy())
            f(*army, *area);
    }
}

int CUnitCountry::GetArmyPopulation() const
{
    int population = 0;
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea&) { population += army.GetPopulationCost(); });
    return population;
}

// Null and areas already listed are ignored, so an area cannot be counted twice in the totals. The
// area's owner is not touched here; whoever moves an area sets it separately, as BeginTurn does.
void CUnitCountry::AddArea(CUnitArea* area)
{
    if (!area || std::find(m_areas.begin(), m_areas.end(), area) != m_areas.end())
        return;
    // Room for every area of the map once the map is known, so that taking areas never allocates;
    // the turn's copy of the list too, as a country may take its first turn late in the battle.
    if (area->GetMap() && m_areas.capacity() < size_t(area->GetMap()->GetNumAreas())) {
        m_areas.reserve(size_t(area->GetMap()->GetNumAreas()));
        m_turnAreas.reserve(m_areas.capacity());
    }
    m_areas.push_back(area);
}

// The remaining areas keep their order; an area that is not listed changes nothing.
void CUnitCountry::RemoveArea(CUnitArea* area)
{
    m_areas.erase(std::remove(m_areas.begin(), m_areas.end(), area), m_areas.end());
}

// RemoveArea leaves m_capital set, so the pointer alone does not prove possession. The owner and
// the building are checked on each call, and a capital that is retaken counts again by itself.
CUnitArea* CUnitCountry::GetOwnedCapital() const
{
    return m_capital && m_capital->GetBuilding() && m_capital->GetOwner() == this ? m_capital : nullptr;
}

int CUnitCountry::GetMainCityLevel() const
{
    const CUnitArea* capital = GetOwnedCapital();
    return capital ? capital->GetBuilding()->GetLevel() : 0;
}

// Card types count from 1 and the array from 0, hence the shift by one here and in the methods
// below.
int CUnitCountry::GetNumCards(int cardType) const
{
    RK_ASSERT(cardType >= CARD_TYPE_FIRST && cardType <= CARD_TYPE_LAST);
    return m_cards[size_t(cardType - 1)];
}

int CUnitCountry::GetCardsGained(int cardType) const
{
    RK_ASSERT(cardType >= CARD_TYPE_FIRST && cardType <= CARD_TYPE_LAST);
    return m_cardsGained[size_t(cardType - 1)];
}

// Cards beyond MAX_CARDS are lost, and the gain records only what found room: one below the
// maximum, a delta of 3 adds 1 card and 1 to the gain. Taking cards away does not lower the gain,
// which BeginTurn resets.
void CUnitCountry::AddCard(int cardType, int delta)
{
    RK_ASSERT(cardType >= CARD_TYPE_FIRST && cardType <= CARD_TYPE_LAST);
    int& held = m_cards[size_t(cardType - 1)];
    const int old = held;
    held = std::clamp(old + delta, 0, MAX_CARDS);
    if (delta > 0)
        m_cardsGained[size_t(cardType - 1)] += held - old;
}

void CUnitCountry::AddCardById(int cardSettingId, int delta)
{
    const CardSetting* card = m_context->GetSettings().GetCardSetting(cardSettingId);
    if (!card)
        return;
    // Checked here because AddCard uses the type as an array index; a wrong type in the settings
    // is reported and skipped.
    if (card->type < CARD_TYPE_FIRST || card->type > CARD_TYPE_LAST) {
        LogError("Card %d: type %d is outside %d..%d", cardSettingId, card->type, CARD_TYPE_FIRST, CARD_TYPE_LAST);
        return;
    }
    AddCard(card->type, delta);
}

int CUnitCountry::GetTotalCards() const
{
    int total = 0;
    for (int held : m_cards)
        total += held;
    return total;
}

// A building works on one card at a time, so counting buildings with rounds left gives the number
// of cards.
int CUnitCountry::GetCardsInProduction() const
{
    return int(std::count_if(m_areas.begin(), m_areas.end(), [](const CUnitArea* area) {
        return area->GetBuilding() && area->GetBuilding()->GetCardRoundsLeft() >= 1;
    }));
}

int CUnitCountry::GetAssignedGeneral(int idx) const
{
    RK_ASSERT(idx >= 0 && idx < MAX_ASSIGN_GENERALS);
    return m_assignedGenerals[size_t(idx)];
}

// Does nothing when the country's slots or the array are full, and gives no sign of it. An id
// already in the list is added again.
void CUnitCountry::AddAssignedGeneral(int id)
{
    if (m_assignedGeneralCount < m_generalSlots && m_assignedGeneralCount < MAX_ASSIGN_GENERALS)
        m_assignedGenerals[size_t(m_assignedGeneralCount++)] = id;
}

// Drops generals the corps no longer has and closes the gaps: 4, 7, 9 without 7 becomes 4, 9.
// While there is no corps, or it is not set up yet, the list is left alone, since every general
// would seem to be missing.
void CUnitCountry::ValidateAssignedGenerals()
{
    const ICorps* corps = GetOwnerCorps();
    if (!corps || !corps->IsSetUp())
        return;
    // The ids are copied out first because the list is cleared and refilled. Unused entries of the
    // copy are 0 and fail the check for ids of 1 or more.
    std::array<int, MAX_ASSIGN_GENERALS> slots{};
    std::copy_n(m_assignedGenerals.begin(), m_assignedGeneralCount, slots.begin());
    m_assignedGenerals.fill(0);
    m_assignedGeneralCount = 0;
    for (int id : slots) {
        if (id >= 1 && corps->FindGeneral(id))
            m_assignedGenerals[size_t(m_assignedGeneralCount++)] = id;
    }
}

// Returns the first area whose army is led by this general. With battleGeneralsOnly set, generals
// that belong to a corps are passed over even if the id matches.
CUnitArea* CUnitCountry::FindAreaByGeneral(int generalId, bool battleGeneralsOnly) const
{
    for (CUnitArea* area : m_areas) {
        const CUnitArmy* army = area->GetArmy();
        const CGeneral* general = army ? army->GetGeneral() : nullptr;
        if (general && general->GetId() == generalId && !(battleGeneralsOnly && general->GetCorps()))
            return area;
    }
    return nullptr;
}

// Appends to the list and returns its whole length, so the result is the number of princesses only
// if the list came in empty.
int CUnitCountry::GetPlacedPrincesses(std::vector<int>& out) const
{
    out.insert(out.end(), m_placedPrincesses.begin(), m_placedPrincesses.end());
    return int(out.size());
}

void CUnitCountry::ValidatePlacedPrincesses()
{
    const ICorps* corps = GetOwnerCorps();
    if (!corps || !corps->IsSetUp())
        return;
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward itself only when the entry stays.
    for (auto it = m_placedPrincesses.begin(); it != m_placedPrincesses.end();) {
        const int generalId = corps->FindPrincessGeneral(*it);
        if (generalId != 0 && corps->FindGeneral(generalId))
            it = m_placedPrincesses.erase(it);
        else
            ++it;
    }
}

// A wonder is usable once it is built and while it is undamaged. The ids are appended and the
// whole length is returned, so pass an empty list to get a count.
int CUnitCountry::GetUsableWonders(std::vector<int>& out) const
{
    for (const CUnitArea* area : m_areas) {
        const CUnitBuilding* building = area->GetBuilding();
        if (building && building->GetWonder() && !building->IsUnderConstruction() && !building->IsDamaged())
            out.push_back(building->GetWonderID());
    }
    return int(out.size());
}

// Null when no wonder was used since the country's last turn began, or when the used one has no
// buff.
const BuffSetting* CUnitCountry::GetActiveWonderEffect() const
{
    return m_wonderUsed ? m_wonderUsed->buff : nullptr;
}

void CUnitCountry::SetWonderCoolDown(int rounds)
{
    m_wonderCoolDown = rounds;
    if (IsPlayerControlled())
        m_context->SetInt("WonderCD", rounds);
}

CUnitArea* CUnitCountry::FindAreaWithReadyArmy() const
{
    const auto found =
        std::find_if(m_areas.begin(), m_areas.end(), [](const CUnitArea* area) { return area->HasArmyReadyToAct(); });
    return found == m_areas.end() ? nullptr : *found;
}

// Compares attack, counted double for armies that are neither navy nor defence: a field army with
// 30 counts 60 and beats a defence army with 50. The test for best below 0 lets an army with
// attack 0 win when it is alone, so -1 means that there is no army. On a tie the earlier area
// stays.
int CUnitCountry::GetStrongestArmyArea() const
{
    int best = -1;
    int bestValue = 0;
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea& area) {
        int value = army.GetAttack();
        if (!army.IsNavy() && !army.IsDefenseType())
            value *= 2;
        if (best < 0 || value > bestValue) {
            best = area.GetID();
            bestValue = value;
        }
    });
    return best;
}

// Here the measure is the mobility value of armies that can still act, not attack. An army with a
// value of 0 is never chosen, so -1 with a strength of 0 can also mean that armies are there but
// none scores above 0.
int CUnitCountry::GetStrongestReadyArmyArea(int& strength) const
{
    strength = 0;
    int best = -1;
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea& area) {
        if (!area.HasArmyToAct())
            return;
        const int value = army.GetMobility(false);
        if (value > strength) {
            strength = value;
            best = area.GetID();
        }
    });
    return best;
}

// Area and army are counted separately: a marked area holding a key army adds 2.
int CUnitCountry::CountKeyUnits() const
{
    int count = int(std::count_if(m_areas.begin(), m_areas.end(),
                                  [](const CUnitArea* area) { return area->GetMarker() == kKeyUnit; }));
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea&) { count += army.GetRoleCode() == kKeyUnit ? 1 : 0; });
    return count;
}

int CUnitCountry::CountFieldArmies() const
{
    int count = 0;
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea&) { count += army.IsDefenseType() ? 0 : 1; });
    return count;
}

int CUnitCountry::CountBuildingsOfType(int type) const
{
    return int(std::count_if(m_areas.begin(), m_areas.end(),
                             [type](const CUnitArea* area) { return area->GetBuilding() && area->GetBuildingType() == type; }));
}

// Counts buildings that have the facility, whatever its level.
int CUnitCountry::CountFacilitiesOfType(int facilityType) const
{
    return int(std::count_if(m_areas.begin(), m_areas.end(), [facilityType](const CUnitArea* area) {
        return area->GetBuilding() && area->GetBuilding()->GetFacilitySetting(facilityType);
    }));
}

// An army qualifies only where nothing stands yet: no building and no fortification on its area.
int CUnitCountry::CountFortifyCandidates() const
{
    int count = 0;
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea& area) {
        if (!area.GetBuilding() && area.GetFortificationId() == 0 && army.HasFeature(CUnitArmy::FEATURE_FORTIFY, true))
            ++count;
    });
    return count;
}

// Goes over the whole map instead of m_areas, because the other country's armies stand on areas
// that need not be on this list. An area counts as territory when the city it is linked to belongs
// to this country and still has its building.
int CUnitCountry::CountArmiesInTerritory(const CUnitCountry& other) const
{
    if (!m_map)
        return 0;
    int count = 0;
    for (int id = 0; id < m_map->GetNumAreas(); ++id) {
        const CUnitArea* area = m_map->GetArea(id);
        const CUnitArmy* army = area ? area->GetArmy() : nullptr;
        const CUnitArea* city = area ? area->GetCityLink() : nullptr;
        if (army && army->GetOwner() == &other && city && city->GetOwner() == this && city->GetBuilding())
            ++count;
    }
    return count;
}

// Living armies are a running tally, unlike the counts above, so each army gained or lost has to
// be reported here. The tally does not fall below 0.
void CUnitCountry::IncArmy(int armyKind, int delta)
{
    RK_ASSERT(armyKind >= ARMY_FIRST && armyKind <= ARMY_LAST);
    int& living = m_livingArmies[size_t(armyKind - 1)];
    living = std::max(living + delta, 0);
}

int CUnitCountry::GetLivingArmies(int armyKind) const
{
    RK_ASSERT(armyKind >= ARMY_FIRST && armyKind <= ARMY_LAST);
    return m_livingArmies[size_t(armyKind - 1)];
}

// Adds to the tallies without clearing them, so it belongs at a point where they are still 0; a
// second call would count each army twice.
void CUnitCountry::CountArmiesByKind()
{
    ForEachArmy([&](const CUnitArmy& army, const CUnitArea&) {
        const int kind = army.GetSetting()->army;
        if (kind >= ARMY_FIRST && kind <= ARMY_LAST)
            IncArmy(kind, 1);
    });
}

// Reaches all armies, defence types included, whereas the AI setters below leave those out.
void CUnitCountry::SetArmiesMorale(int morale)
{
    ForEachArmy([&](CUnitArmy& army, const CUnitArea&) { army.SetMorale(morale, CUnitArmy::MORALE_EFFECT_ROUNDS); });
}

void CUnitCountry::SetArmiesAIPriority(int value)
{
    ForEachArmy([&](CUnitArmy& army, const CUnitArea&) {
        if (!army.IsDefenseType())
            army.SetAIPriority(value);
    });
}

void CUnitCountry::SetArmiesAIMode(int value)
{
    ForEachArmy([&](CUnitArmy& army, const CUnitArea&) {
        if (!army.IsDefenseType())
            army.SetAIMode(value);
    });
}

void CUnitCountry::SetArmiesAISeaMode(int value)
{
    ForEachArmy([&](CUnitArmy& army, const CUnitArea&) {
        if (!army.IsDefenseType())
            army.SetAISeaMode(value);
    });
}

void CUnitCountry::SurrenderArmiesTo(CUnitCountry& other)
{
    if (&other == this)
        return;
    // Handing an area over takes it off this list.
    const std::vector<CUnitArea*> areas = m_areas;
    for (CUnitArea* area : areas)
        area->ReassignArmyOwner(&other);
}

int CUnitCountry::GetArmyMaxRange(const ArmySetting& army) const
{
    return army.maxRange;
}

int CUnitCountry::GetArmyMinRange(const ArmySetting& army) const
{
    return army.minRange;
}

// Armies costing 45 out of a population of 60 give 75; the value may exceed 100. Without
// population the largest int is returned, which avoids the division by zero and still ranks above
// any real usage.
int CUnitCountry::GetPopulationUsePercent() const
{
    const int population = GetPopulation();
    if (population < 1)
        return std::numeric_limits<int>::max();
    const long long percent = static_cast<long long>(GetArmyPopulation()) * 100 / population;
    return int(std::min<long long>(percent, std::numeric_limits<int>::max()));
}

// BeginTurn uses the rate as the share of income lost: 0.25 leaves three quarters.
float CUnitCountry::GetPopulationTaxRate() const
{
    return m_context->GetSettings().GetPopulationTaxRate(GetPopulationUsePercent(),
                                                         m_context->IsConquest() && m_aiControlled);
}

// The buff's base damage plus what the country's technology adds to that same buff; 0 for a
// fortification without one.
int CUnitCountry::GetBuffValue(const FortificationSetting& fortification) const
{
    if (!fortification.buff)
        return 0;
    return fortification.buff->damageNum + m_technology.GetBuffAdd(fortification.buff->id);
}

// Takes a bit number, not a mask: 3 changes the value 8. It has to lie in 0..31, as a larger shift
// is undefined.
void CUnitCountry::SetFlag(int bit, bool on)
{
    if (on)
        m_flags |= 1u << bit;
    else
        m_flags &= ~(1u << bit);
}

// Gives the turn loops a copy to walk, so that areas may join or leave m_areas while their turns
// start or end. The next call refills the same vector, so the returned reference must not be in
// use across another call.
const std::vector<CUnitArea*>& CUnitCountry::TakeTurnAreas()
{
    // The copy grows with the list, so that a country gaining areas seldom makes it grow.
    if (m_turnAreas.capacity() < m_areas.size())
        m_turnAreas.reserve(m_areas.capacity());
    m_turnAreas.assign(m_areas.begin(), m_areas.end());
    return m_turnAreas;
}

// The order matters: income is taken before the areas start their turns, so it rests on what they
// produce as the turn opens, and wonders change hands only after all areas have started.
void CUnitCountry::BeginTurn()
{
    m_turnInProgress = true;
    m_influenced = false;
    if (m_context->IsConquest())
        ApplyConquestEvent();
    // Cleared before the areas start their turns, so cards gained from there on count for this
    // turn.
    m_cardsGained.fill(0);
    const int round = m_context->GetRound();
    if (round > 1) {
        // There is no income in the first round. Afterwards the penalty must be set before
        // AddIncomes, which reads it; a country without population gets a penalty of 1 and so an
        // income of 0.
        m_incomePenalty = GetPopulation() < 1 ? 1.0f : GetPopulationTaxRate();
        AddIncomes();
    }
    m_armyStructuresBuilt = 0;
    m_fortificationsBuilt = 0;
    m_facilitiesBuilt = 0;
    m_cardsPlayed = 0;
    // A used wonder's effect therefore lasts through the other countries' turns until this
    // country's next turn.
    m_wonderUsed = nullptr;
    m_countryTech.UpdateResearch(round);
    m_strategy.ApplySchedule(round);

    // Wonders that finish this turn go to the country that holds their city.
    std::vector<CUnitArea*> finishingWonders;
    // Picked out before StartOfTurn runs, while the rounds left still read 1. They are only noted
    // here, since handing one over now would change the list being walked.
    for (CUnitArea* area : m_areas) {
        const CUnitArmy* army = area->GetArmy();
        if (area->GetBuildingType() == CUnitBuilding::TYPE_WONDER && army && army->GetConstructionRounds() == 1)
            finishingWonders.push_back(area);
    }
    for (CUnitArea* area : TakeTurnAreas())
        area->StartOfTurn();
    for (CUnitArea* area : finishingWonders) {
        const CUnitArea* city = area->GetCityLink();
        CUnitCountry* cityOwner = city ? city->GetOwner() : nullptr;
        // Without a linked city, or when its city has no owner or is this country's own, the
        // wonder stays where it is.
        if (!cityOwner || cityOwner == this)
            continue;
        // List, owner and new list are changed together, because neither RemoveArea nor AddArea
        // touches the owner. The images follow last, when the area already has its new owner.
        RemoveArea(area);
        area->SetOwner(cityOwner);
        cityOwner->AddArea(area);
        if (CUnitBuilding* building = area->GetBuilding())
            building->RefreshImages();
    }
    RefreshAttackAllowed();
}

// Runs the countdowns by one step each, none below 0, and then ends the areas' turns.
void CUnitCountry::EndTurn()
{
    m_cardTargets.clear();
    // The facility countdown runs only for a country that has an interval set.
    if (m_facilityInterval > 0 && m_facilityCountdown > 0)
        --m_facilityCountdown;
    for (int& coolDown : m_recruitCoolDowns) {
        if (coolDown > 0)
            --coolDown;
    }
    // Through the setter, so that the player's value in the game context counts down too.
    if (m_wonderCoolDown > 0)
        SetWonderCoolDown(m_wonderCoolDown - 1);
    // A fresh copy is taken, so areas won during the turn end it as well and areas lost do not.
    for (CUnitArea* area : TakeTurnAreas())
        area->EndOfTurn();
    // A bonus lasts until the end of the country's own turn. To raise the income taken in at the
    // start of a turn it must be set after the previous turn ended and before AddIncomes runs.
    m_incomeBonus = 0;
    // Cleared last, so the turn still counts as in progress while the areas end theirs.
    m_turnInProgress = false;
}
