/*
 * Runs a building on the battle map: its level, facilities, wonder, princess, garrison, card
 * production, recruiting and save record. Init picks the setting and resets the battle state;
 * LoadRecord then lays a saved state over it, and CreateFromRecord runs both in that order.
 * Changing the city-centre facility changes the building's level too, which swaps the setting and
 * makes a new garrison. Bonuses are reached through the area: its owner gives technology and
 * wonder effects, its linked city gives the level and princess that count for recruiting and
 * healing. Outputs and limits are worked out from the settings on each call, so nothing has to be
 * refreshed when a technology or facility changes.
 */
#include "framework/battle/objects/UnitBuilding.h"

#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

using namespace RecordBytes;

namespace {

// Country-technology effects on buildings (bound to no army type).
constexpr int kTechFacilitySlots = 32;
constexpr int kTechHeal = 39;
constexpr int kTechMaterial = 41;
constexpr int kTechIndustry = 42;
// Unlike the general healing effect, this one replaces the healing of a sea building instead of
// adding to it.
constexpr int kTechSeaHeal = 43;
constexpr int kTechCardRange = 46;
// Princess skill buffs.
constexpr int kPrincessHeal = 39;
constexpr int kPrincessKnowledge = 103;
constexpr int kPrincessInfantryDiscount = 95;
constexpr int kPrincessCavalryDiscount = 96;
constexpr int kPrincessArtilleryDiscount = 91;
// The wonder buff that widens the card range.
constexpr int kWonderCardRange = 46;
// Stage-resource kinds that are bonuses of the building itself, never "already taken".
constexpr int kResourceBonusFirst = 11;
// LoadRecord leaves kinds 11 to 13 alone, and TakeResourceBonus pays out these kinds only.
constexpr int kResourceBonusLast = 13;
// An area marker that the stage-resource check clears along with the resource.
constexpr int kObjectiveMarker = 2;
// Both limits fit the signed byte that holds the value in the record.
constexpr int kMinAIValue = -100;
constexpr int kMaxAIValue = 100;

// BuildingRecord offsets.
constexpr int kPrincessId = 2;
// Bytes 0 and 1 hold the area id. SaveRecord writes it, but LoadRecord does not read it: the area
// is handed in by the caller.
constexpr int kSettingId = 4;
constexpr int kStyle = 5;
constexpr int kWonderId = 6;
constexpr int kResourceKind = 8;
constexpr int kResourceAmount = 10;
constexpr int kRecruitTarget = 12;
constexpr int kRecruitMode = 14;
constexpr int kRecruitBits = 15;
constexpr int kAIValue = 16;
constexpr int kFacilityFlags = 17;
constexpr int kFacilityLevels = 18;
// Meaningful only while the rounds byte after it is not 0.
constexpr int kCardId = 24;
constexpr int kCardRounds = 26;
constexpr int kMaxCityCentre = 27;
// Bits of kRecruitBits and kFacilityFlags.
constexpr uint8_t kSeaModeMask = 0x0f;
// Bits 0..3 hold the sea mode, 4..6 the direction and 7 the valid mark. Sea mode 2 with direction
// 3 is stored as 0x02 | 0x30 | 0x80 = 0xb2.
constexpr int kDirectionShift = 4;
constexpr uint8_t kDirectionMask = 0x07;
// Tells a stored direction 0 from a byte that carries no direction at all.
constexpr uint8_t kDirectionValid = 0x80;
// Shares its byte with the upgrade marks of facility types 1..7, which take bits 0..6.
constexpr uint8_t kDamagedBit = 0x80;
// Facility types 1..6 are in the record; the city centre follows the building setting.
constexpr int kRecordedFacilities = 6;

} // namespace

CUnitBuilding::CUnitBuilding(IGameContext& context) : m_context(&context) {}

CUnitBuilding::~CUnitBuilding() = default;

// Needs a non-null area. The area and setting are stored before the checks, so after a false
// return the building is only partly set up and has to be dropped, as CreateFromRecord does.
bool CUnitBuilding::Init(int settingId, CUnitArea* area)
{
    const CSettingsTables& settings = m_context->GetSettings();
    m_area = area;
    m_setting = settings.GetBuildingSetting(settingId);
    if (!m_setting) {
        LogError("Building: no building setting %d", settingId);
        return false;
    }
    // Equal flags mean a mismatch: a land building on a sea area, or a sea building on a land
    // area.
    if (m_setting->land == area->IsSea()) {
        LogError("Building %d: a %s building cannot stand on area %d", settingId, m_setting->land ? "land" : "sea",
                 area->GetID());
        return false;
    }
    m_style = 1;
    m_wonder = nullptr;
    m_damaged = false;
    m_aiValue = 0;
    // Has to go before the facility below is set, or SetLevel would hand the old garrison's share
    // of hit points to the new one.
    m_garrison.reset();
    m_ownerMark = 0;
    m_facilities.fill(nullptr);
    m_upgraded.fill(false);
    m_maxCityCentreLevel = m_setting->type == TYPE_CITY ? MAX_CITY_CENTRE_LEVEL : 0;
    m_stageResourceKind = 0;
    m_stageResourceAmount = 0;
    m_cardInProduction = 0;
    m_cardRoundsLeft = 0;
    m_underConstruction = false;
    m_recruitAITargetArea = -1;
    m_recruitAIMode = 0;
    m_recruitAISeaMode = 0;
    m_recruitDirection = 1;
    // The facility that comes with the setting itself. For a city centre, setting it also runs
    // SetLevel, which gives a city its first garrison.
    if (m_setting->facilityId > 0) {
        const FacilitySetting* facility = settings.GetFacilitySettingById(m_setting->facilityId);
        if (!facility || facility->type < FACILITY_FIRST || facility->type > FACILITY_LAST) {
            LogError("Building %d: facility %d has no setting of a type 1..7", settingId, m_setting->facilityId);
            return false;
        }
        SetFacilityLevel(facility->type, facility->level);
        // SetFacilityLevel returns nothing, so a failed level change shows only in the building's
        // level differing from the facility's.
        if (facility->type == FACILITY_CITY_CENTRE && GetLevel() != facility->level)
            return false;
    }
    return true;
}

// Null when either step fails. Init must come first, because LoadRecord relies on the area, the
// building type and the defaults it sets.
std::unique_ptr<CUnitBuilding> CUnitBuilding::CreateFromRecord(IGameContext& context, const Record& record,
                                                               CUnitArea* area)
{
    auto building = std::make_unique<CUnitBuilding>(context);
    if (!building->Init(GetU8(record.data(), kSettingId), area) || !building->LoadRecord(record))
        return nullptr;
    return building;
}

int CUnitBuilding::GetType() const
{
    return m_setting ? m_setting->type : 0;
}

int CUnitBuilding::GetLevel() const
{
    return m_setting ? m_setting->level : 0;
}

// The flag is stored before the map is told, so that whatever reacts to the call sees the new
// value.
void CUnitBuilding::SetBlocking(bool blocking)
{
    m_blocking = blocking;
    CEntityMap::TouchPassages();
}

// Writes the table entry first and changes the building's level only for the city centre. The
// entry stays written even when that level change fails.
void CUnitBuilding::SetFacilityLevel(int facilityType, int level)
{
    RK_ASSERT(facilityType >= FACILITY_FIRST && facilityType <= FACILITY_LAST);
    m_facilities[size_t(facilityType - 1)] = m_context->GetSettings().GetFacilitySetting(facilityType, level);
    // A level without a setting is logged by SetLevel; the building keeps the level it had.
    if (facilityType == FACILITY_CITY_CENTRE)
        (void)SetLevel(level);
}

// Moves to the setting of the same building type at the new level. On failure nothing changes; on
// success a city's garrison is rebuilt from the new setting's army.
bool CUnitBuilding::SetLevel(int level)
{
    if (!m_setting)
        return false;
    const CSettingsTables& settings = m_context->GetSettings();
    const BuildingSetting* setting = settings.GetBuildingSettingByType(m_setting->type, level);
    if (!setting) {
        LogError("Building %d: building type %d has no level %d", m_setting->id, m_setting->type, level);
        return false;
    }
    m_setting = setting;
    const ArmySetting* garrisonSetting = settings.GetArmySetting(m_setting->armyId);
    if (m_setting->type == TYPE_CITY && garrisonSetting) {
        // The area is used unchecked here, so Init must have stored it before a city changes
        // level.
        CUnitCountry* owner = m_area->GetOwner();
        auto garrison = std::make_unique<CUnitArmy>(*m_context);
        // The garrison's army level is 1 at every city level; what the city's level can change is
        // the army setting. If this Init fails, the former garrison stays in place.
        if (garrison->Init(*garrisonSetting, owner, 1)) {
            garrison->SetArea(m_area);
            // A city that grows keeps its garrison's share of hit points.
            if (m_garrison) {
                garrison->SetHPPercent(m_garrison->GetHPPercent());
                garrison->RefreshMaxHP();
            }
            // Destroys the former garrison, so pointers to it do not survive a level change. Its
            // hit-point share has to be read before this.
            m_garrison = std::move(garrison);
        }
    }
    RefreshImages();
    return true;
}

// Keeps a copy of the owner's setting id, 0 for no owner. It does not follow the area by itself
// and must be refreshed when the area changes hands.
void CUnitBuilding::RefreshImages()
{
    const CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    m_ownerMark = owner ? owner->GetSettingId() : 0;
}

int CUnitBuilding::GetFacilityLevel(int facilityType) const
{
    const FacilitySetting* facility = GetFacilitySetting(facilityType);
    return facility ? facility->level : 0;
}

// Types count from 1 and the table from 0. Null means the building does not have that facility.
const FacilitySetting* CUnitBuilding::GetFacilitySetting(int facilityType) const
{
    RK_ASSERT(facilityType >= FACILITY_FIRST && facilityType <= FACILITY_LAST);
    return m_facilities[size_t(facilityType - 1)];
}

bool CUnitBuilding::IsFacilityUpgraded(int facilityType) const
{
    RK_ASSERT(facilityType >= FACILITY_FIRST && facilityType <= FACILITY_LAST);
    return m_upgraded[size_t(facilityType - 1)];
}

// The mark lasts until the owner's next turn, when BeginTurn clears all of them.
void CUnitBuilding::SetFacilityUpgraded(int facilityType, bool upgraded)
{
    RK_ASSERT(facilityType >= FACILITY_FIRST && facilityType <= FACILITY_LAST);
    m_upgraded[size_t(facilityType - 1)] = upgraded;
}

// Stops after the six recorded types, so the city centre, which provides the slots, does not use
// one up.
int CUnitBuilding::GetFacilityCount() const
{
    return int(std::count_if(m_facilities.begin(), m_facilities.begin() + kRecordedFacilities,
                             [](const FacilitySetting* facility) { return facility != nullptr; }));
}

// Effects on cities belong to no army type, so they are looked up as the general effects are.
int CUnitBuilding::OwnerTechValue(int effectType) const
{
    // Gives 0 without an area or owner, so callers can add the result or use it as a percentage
    // without a check.
    const CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    return owner ? owner->GetCountryTech().GetEffectValue(effectType, 0) : 0;
}

int CUnitBuilding::GetMaxFacilityCount() const
{
    // Technology only adds to a city centre's own number: without a centre the result is 0
    // whatever the owner has researched.
    const FacilitySetting* centre = GetFacilitySetting(FACILITY_CITY_CENTRE);
    return centre ? centre->innerCityNum + OwnerTechValue(kTechFacilitySlots) : 0;
}

int CUnitBuilding::GetMaxOuterBuildingCount() const
{
    // Uses the same technology effect as the inner limit, so an effect of 1 allows one more
    // facility and one more outer building.
    const FacilitySetting* centre = GetFacilitySetting(FACILITY_CITY_CENTRE);
    return centre ? centre->outerCityNum + OwnerTechValue(kTechFacilitySlots) : 0;
}

int CUnitBuilding::CountOuterBuildingsOfType(int buildingType) const
{
    const CEntityMap* map = m_area ? m_area->GetMap() : nullptr;
    if (!map)
        return 0;
    // The list holds area ids, not buildings. Each is looked up anew, so an area whose building is
    // gone or of another type simply does not count.
    return int(std::count_if(m_outerBuildings.begin(), m_outerBuildings.end(), [&](int areaId) {
        const CUnitArea* area = map->GetArea(areaId);
        return area && area->GetBuildingType() == buildingType;
    }));
}

int CUnitBuilding::GetWonderID() const
{
    return m_wonder ? m_wonder->id : 0;
}

// A null wonder or a building of another type leaves everything as it was. A wonder already
// standing here is not taken off the map's list, so call RemoveWonder before setting another.
void CUnitBuilding::SetWonder(const WonderSetting* wonder)
{
    if (!wonder || GetType() != TYPE_WONDER)
        return;
    m_wonder = wonder;
    if (m_area && m_area->GetMap())
        m_area->GetMap()->GetAreas().AddWonder(wonder->id);
}

void CUnitBuilding::SetWonderById(int id)
{
    SetWonder(m_context->GetSettings().GetWonderSetting(id));
}

void CUnitBuilding::RemoveWonder()
{
    // The map's list is updated first, while the wonder's id is still known.
    if (m_wonder && m_area && m_area->GetMap())
        m_area->GetMap()->GetAreas().RemoveWonder(m_wonder->id);
    m_wonder = nullptr;
}

void CUnitBuilding::DamageWonder()
{
    if (m_wonder)
        m_damaged = true;
}

// Tells whether there was a damaged wonder to repair. The flag is cleared in either case, so a
// second call returns false.
bool CUnitBuilding::RepairWonder()
{
    const bool wasDamaged = m_wonder && m_damaged;
    m_damaged = false;
    return wasDamaged;
}

void CUnitBuilding::SetPrincess(int princessId)
{
    m_princess = m_context->GetSettings().GetPrincessSetting(princessId);
}

// Returns the first buff of the type only. Healing and recruiting costs go through the list
// themselves because there every matching buff counts.
const BuffSetting* CUnitBuilding::FindPrincessBuff(int buffType) const
{
    if (!m_princess || !m_princess->pSkillSetting)
        return nullptr;
    for (const BuffSetting* buff : m_princess->pSkillSetting->buffSettingVec) {
        if (buff && buff->type == buffType)
            return buff;
    }
    return nullptr;
}

bool CUnitBuilding::IsCapital() const
{
    const CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    return owner && owner->GetCapitalArea() == m_area;
}

// The caller names one field for stage battles and one for conquest, and the mode picks between
// them. All seven facility slots are summed, the city centre included.
int CUnitBuilding::SumFacilities(int FacilitySetting::*stage, int FacilitySetting::*conquer) const
{
    const bool conquest = m_context->IsConquest();
    int sum = 0;
    for (const FacilitySetting* facility : m_facilities) {
        if (facility)
            sum += facility->*(conquest ? conquer : stage);
    }
    return sum;
}

int CUnitBuilding::GetMaterialOutput() const
{
    const int output = SumFacilities(&FacilitySetting::produceStageMaterial, &FacilitySetting::produceConquerMaterial);
    // Multiplying before dividing keeps small bonuses from vanishing; the fraction is cut off. An
    // output of 50 with 15 percent gives 50 + 750 / 100 = 57.
    return output + output * OwnerTechValue(kTechMaterial) / 100;
}

int CUnitBuilding::GetIndustryOutput() const
{
    const int output = SumFacilities(&FacilitySetting::produceStageIndustry, &FacilitySetting::produceConquerIndustry);
    return output + output * OwnerTechValue(kTechIndustry) / 100;
}

int CUnitBuilding::GetKnowledgeOutput() const
{
    const int output =
        SumFacilities(&FacilitySetting::produceStageKnowledge, &FacilitySetting::produceConquerKnowledge);
    // Knowledge has no technology bonus here. Its percentage comes from the princess living in
    // this very building, not from a linked city.
    const BuffSetting* princess = FindPrincessBuff(kPrincessKnowledge);
    return princess ? output + output * princess->damageNum / 100 : output;
}

int CUnitBuilding::GetPopulation() const
{
    int population = 0;
    for (const FacilitySetting* facility : m_facilities) {
        if (facility)
            population += facility->population;
    }
    return population;
}

int CUnitBuilding::GetPopulationLimit() const
{
    int limit = 0;
    for (const FacilitySetting* facility : m_facilities) {
        if (facility)
            limit += facility->maxPopLimit;
    }
    return limit;
}

const CUnitBuilding* CUnitBuilding::GetLinkedCityBuilding() const
{
    const CUnitArea* city = m_area ? m_area->GetCityLink() : nullptr;
    return city ? city->GetBuilding() : nullptr;
}

// The percentage of hit points healed here: the setting's recovery raised by technology and by the
// linked city's princess. With a recovery of 10, technology 20 and a princess buff of 30, the
// result is 10 * 150 / 100 = 15.
int CUnitBuilding::GetHealPercent() const
{
    const CUnitArea* city = m_area ? m_area->GetCityLink() : nullptr;
    // A building cut off from its city, or held by another country than the city, heals nothing.
    if (!m_area || !city || m_area->GetOwner() != city->GetOwner())
        return 0;
    const int recovery = m_setting->armyRecovery;
    int percent = 100 + OwnerTechValue(kTechHeal);
    if (const CUnitBuilding* cityBuilding = city->GetBuilding()) {
        if (cityBuilding->m_princess && cityBuilding->m_princess->pSkillSetting) {
            for (const BuffSetting* buff : cityBuilding->m_princess->pSkillSetting->buffSettingVec) {
                if (buff && buff->type == kPrincessHeal)
                    percent += buff->damageNum;
            }
        }
    }
    const CUnitCountry* owner = m_area->GetOwner();
    // The owner is tested again because two areas without an owner pass the comparison above. With
    // the technology, its value is the whole result and the sum so far is dropped.
    if (GetType() == TYPE_SEA && owner) {
        if (const BuffSetting* seaHeal = owner->GetCountryTech().FindEffect(kTechSeaHeal, 0))
            return seaHeal->damageNum;
    }
    // Zero or a negative recovery is passed on as it is, without the bonuses.
    return recovery < 1 ? recovery : recovery * percent / 100;
}

int CUnitBuilding::GetCardLevel() const
{
    const FacilitySetting* academy = GetFacilitySetting(FACILITY_CARD);
    return academy ? academy->cardsLv : 0;
}

int CUnitBuilding::GetCardRange() const
{
    const FacilitySetting* academy = GetFacilitySetting(FACILITY_CARD);
    if (!academy)
        return 0;
    // Technology and wonder only widen an existing range; without the card facility the function
    // has already returned 0. A range of 3 with technology 1 and a wonder of 2 gives 6.
    int range = academy->cardsRange + OwnerTechValue(kTechCardRange);
    const CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    const BuffSetting* wonder = owner ? owner->GetActiveWonderEffect() : nullptr;
    if (wonder && wonder->type == kWonderCardRange)
        range += wonder->damageNum;
    return range;
}

// Replaces a card already in production. With 0 rounds nothing is counted down, delivered or
// saved.
void CUnitBuilding::SetCardProduction(int cardId, int rounds)
{
    m_cardInProduction = cardId;
    m_cardRoundsLeft = rounds;
}

bool CUnitBuilding::TakeResourceBonus(int& kind, int& amount)
{
    // On false the two output values are left untouched.
    if (m_stageResourceKind < kResourceBonusFirst || m_stageResourceKind > kResourceBonusLast ||
        m_stageResourceAmount <= 0)
        return false;
    kind = m_stageResourceKind;
    amount = m_stageResourceAmount;
    // Clearing the kind is what marks the bonus as taken: the amount stays, but kind 0 fails the
    // range test on the next call.
    m_stageResourceKind = 0;
    return true;
}

const ArmySetting* CUnitBuilding::CanRecruit(int armyKind) const
{
    if (CheckRecruit(armyKind) != CommandRefusal::None)
        return nullptr;
    // The owner needs no check: CheckRecruit has already refused a building without one.
    return m_context->GetSettings().GetArmySettingByCountry(armyKind, m_area->GetOwner()->GetSettingId());
}

// The order of the tests decides which reason is reported: an army that lacks both its technology
// and the city level is refused for the technology.
CommandRefusal CUnitBuilding::CheckRecruit(int armyKind) const
{
    const CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    const CUnitBuilding* city = GetLinkedCityBuilding();
    if (!owner || !city)
        return CommandRefusal::Unknown;
    const ArmySetting* army = m_context->GetSettings().GetArmySettingByCountry(armyKind, owner->GetSettingId());
    if (!army || army->type != m_setting->armyType)
        return CommandRefusal::Unknown;
    // A technology id of 0 or below means that the army needs none.
    if (army->needTechId > 0 && !owner->GetCountryTech().HasTech(army->needTechId))
        return CommandRefusal::Technology;
    return city->GetLevel() < army->needCityLv ? CommandRefusal::CityLevel : CommandRefusal::None;
}

// Fills the list with army kinds, not setting ids, and returns their number. Without
// checkRequirements it also lists armies still locked by technology or city level. The tests
// mirror CheckRecruit and must be changed together with it.
int CUnitBuilding::GetRecruitableArmies(std::vector<int>& list, bool checkRequirements) const
{
    list.clear();
    const CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    const CUnitBuilding* city = GetLinkedCityBuilding();
    // Army type 0 marks a building that recruits nothing.
    if (!owner || !city || m_setting->armyType == 0)
        return 0;
    const CSettingsTables& settings = m_context->GetSettings();
    std::vector<int> kinds;
    settings.GetArmyIdsOfType(m_setting->armyType, kinds);
    for (int kind : kinds) {
        const ArmySetting* army = settings.GetArmySettingByCountry(kind, owner->GetSettingId());
        if (!army)
            continue;
        if (checkRequirements && (city->GetLevel() < army->needCityLv ||
                                  (army->needTechId > 0 && !owner->GetCountryTech().HasTech(army->needTechId))))
            continue;
        list.push_back(kind);
    }
    return int(list.size());
}

// Takes the id of an army setting, not the kind that CheckRecruit expects. An unknown id is logged
// and gives an empty cost.
CUnitBuilding::Cost CUnitBuilding::GetRecruitArmyCostRes(int armySettingId) const
{
    const ArmySetting* army = m_context->GetSettings().GetArmySetting(armySettingId);
    if (!army) {
        LogError("Building: no army setting %d to recruit", armySettingId);
        return {};
    }
    Cost cost = m_context->IsConquest() ? Cost{army->conquerCostMaterial, army->conquerCostIndustry}
                                        : Cost{army->stageCostMaterial, army->stageCostIndustry};
    const CUnitBuilding* city = GetLinkedCityBuilding();
    if (!city || !city->m_princess || !city->m_princess->pSkillSetting)
        return cost;
    for (const BuffSetting* buff : city->m_princess->pSkillSetting->buffSettingVec) {
        if (!buff)
            continue;
        if ((buff->type == kPrincessInfantryDiscount && army->type == CUnitArmy::INFANTRY) ||
            (buff->type == kPrincessCavalryDiscount && army->type == CUnitArmy::CAVALRY) ||
            (buff->type == kPrincessArtilleryDiscount && army->type == CUnitArmy::ARTILLERY)) {
            // Each matching buff cuts the price already reduced, so discounts multiply instead of
            // adding up: 100 with 10 and 20 percent becomes 90, then 72. Fractions are cut off at
            // each step.
            cost.material = cost.material * (100 - buff->damageNum) / 100;
            cost.industry = cost.industry * (100 - buff->damageNum) / 100;
        }
    }
    return cost;
}

void CUnitBuilding::BeginTurn()
{
    m_upgraded.fill(false);
    CUnitCountry* owner = m_area ? m_area->GetOwner() : nullptr;
    // Testing for at least 1 first keeps the count from going below 0 and a card from being handed
    // out when none is in production. A card set for 2 rounds arrives at the second turn start;
    // without an owner it is lost.
    if (m_cardRoundsLeft >= 1 && --m_cardRoundsLeft == 0) {
        if (owner)
            owner->AddCardById(m_cardInProduction, 1);
        m_cardInProduction = 0;
    }
    // Only computer-controlled owners get this repair; otherwise the damage stays until
    // RepairWonder is called.
    if (m_damaged && owner && owner->IsAIControlled())
        RepairWonder();
}

void CUnitBuilding::EndTurn()
{
    if (!m_garrison)
        return;
    if (m_area && m_area->GetArmy())
        m_garrison->HealPercent(m_setting->cityRecovery);
    // The garrison is held by the building, so the end of the turn is passed on to it from here.
    m_garrison->EndTurn();
}

// Expects a building fresh from Init: fields the record leaves out, such as the card, the recruit
// target or the direction, keep the values set there. Unusable values are replaced or logged, and
// the result is always true.
bool CUnitBuilding::LoadRecord(const Record& record)
{
    const uint8_t* r = record.data();
    const int style = GetU8(r, kStyle);
    // Sea buildings keep any style; for the others a style of 4 or more falls back to 1.
    m_style = GetType() == TYPE_SEA || style < 4 ? style : 1;
    m_aiValue = std::clamp<int>(GetI8(r, kAIValue), kMinAIValue, kMaxAIValue);
    // Takes a wonder set earlier off the map's list, so that loading does not leave it registered
    // beside the new one.
    RemoveWonder();
    const int wonderId = GetI16(r, kWonderId);
    SetWonderById(wonderId);
    // Id 0 stands for no wonder and is not worth a warning. SetWonderById reports nothing, so a
    // failure shows only in the wonder still being null.
    if (wonderId != 0 && !m_wonder)
        LogWarning("Building on area %d: wonder %d is unknown or not a wonder building", m_area->GetID(), wonderId);
    m_stageResourceKind = GetU16(r, kResourceKind);
    m_stageResourceAmount = GetU16(r, kResourceAmount);
    m_maxCityCentreLevel = GetType() == TYPE_CITY ? GetI8(r, kMaxCityCentre) : 0;

    SetPrincess(GetI16(r, kPrincessId));
    CUnitCountry* owner = m_area->GetOwner();
    if (m_princess && owner && owner->IsPlayerControlled()) {
        // The princess has joined the player's corps with her general: she is no longer here.
        const ICorps* corps = owner->GetOwnerCorps();
        if (corps && corps->FindGeneral(m_princess->generalId))
            m_princess = nullptr;
    }

    // A stage resource already taken for this battle and area must not be offered again, so it is
    // dropped on loading. The building's own bonuses skip this test.
    if (m_stageResourceAmount != 0 &&
        (m_stageResourceKind < kResourceBonusFirst || m_stageResourceKind > kResourceBonusLast) &&
        m_context->IsStageAreaResFinished(m_context->GetBattleId(), m_area->GetID())) {
        m_stageResourceKind = 0;
        m_stageResourceAmount = 0;
        if (m_area->GetMarker() == kObjectiveMarker)
            m_area->SetMarker(0);
    }

    // The city centre is left as Init set it. Level 0 means no facility, and a level without a
    // setting is logged and also leaves the slot empty.
    for (int type = 1; type <= kRecordedFacilities; ++type) {
        const int level = GetU8(r, kFacilityLevels + type - 1);
        m_facilities[size_t(type - 1)] = level == 0 ? nullptr : m_context->GetSettings().GetFacilitySetting(type, level);
        if (level != 0 && !m_facilities[size_t(type - 1)])
            LogWarning("Building on area %d: facility type %d has no level %d", m_area->GetID(), type, level);
    }
    if (GetU8(r, kCardRounds) != 0)
        SetCardProduction(GetU16(r, kCardId), GetU8(r, kCardRounds));

    // For example 0x85 means that facility types 1 and 3 were upgraded this turn and the wonder is
    // damaged.
    const uint8_t facilityFlags = GetU8(r, kFacilityFlags);
    for (int type = 1; type <= FACILITY_LAST; ++type)
        m_upgraded[size_t(type - 1)] = facilityFlags & (1 << (type - 1));
    m_damaged = facilityFlags & kDamagedBit;

    // Stored as the area id plus 1, so that 0 can mean no target while area 0 remains a valid one:
    // 8 in the record is area 7.
    if (GetI16(r, kRecruitTarget) > 0)
        m_recruitAITargetArea = GetI16(r, kRecruitTarget) - 1;
    m_recruitAIMode = GetU8(r, kRecruitMode);
    const uint8_t recruitBits = GetU8(r, kRecruitBits);
    m_recruitAISeaMode = recruitBits & kSeaModeMask;
    // Without the valid mark the direction stays at the default of 1.
    if (recruitBits & kDirectionValid)
        m_recruitDirection = (recruitBits >> kDirectionShift) & kDirectionMask;
    RefreshImages();
    return true;
}

// Needs a building whose Init succeeded, as the setting is used unchecked. The garrison's hit
// points and other state are not part of this record.
void CUnitBuilding::SaveRecord(Record& record) const
{
    uint8_t* r = record.data();
    // Fields skipped below, such as those of an idle card production, must read as 0 when loaded.
    record.fill(0);
    PutU16(r, 0, uint16_t(m_area ? m_area->GetID() : 0));
    PutU16(r, kPrincessId, uint16_t(m_princess ? m_princess->id : 0));
    // The setting id also carries the building's level, and through it the city centre, which has
    // no level byte of its own. Only ids up to 255 fit.
    PutU8(r, kSettingId, uint8_t(m_setting->id));
    PutU8(r, kStyle, uint8_t(m_style));
    PutU16(r, kWonderId, uint16_t(GetWonderID()));
    PutU16(r, kResourceKind, uint16_t(m_stageResourceKind));
    PutU16(r, kResourceAmount, uint16_t(m_stageResourceAmount));
    PutU16(r, kRecruitTarget, uint16_t(m_recruitAITargetArea >= 0 ? m_recruitAITargetArea + 1 : 0));
    PutU8(r, kRecruitMode, uint8_t(m_recruitAIMode));
    // Both values are masked before they are joined, so neither can spill into the other's bits or
    // into the valid mark.
    PutU8(r, kRecruitBits,
          uint8_t((m_recruitAISeaMode & kSeaModeMask) | (m_recruitDirection & kDirectionMask) << kDirectionShift |
                  kDirectionValid));
    // A negative value wraps into the byte and is read back as signed: -5 is stored as 251.
    PutU8(r, kAIValue, uint8_t(m_aiValue));
    uint8_t facilityFlags = m_damaged ? kDamagedBit : 0;
    for (int type = 1; type <= FACILITY_LAST; ++type) {
        if (m_upgraded[size_t(type - 1)])
            facilityFlags |= uint8_t(1 << (type - 1));
    }
    PutU8(r, kFacilityFlags, facilityFlags);
    for (int type = 1; type <= kRecordedFacilities; ++type)
        PutU8(r, kFacilityLevels + type - 1, uint8_t(GetFacilityLevel(type)));
    // The rounds byte decides on loading whether there is a card at all, so id and rounds are
    // written together or not at all.
    if (m_cardRoundsLeft >= 1) {
        PutU16(r, kCardId, uint16_t(m_cardInProduction));
        PutU8(r, kCardRounds, uint8_t(m_cardRoundsLeft));
    }
    PutU8(r, kMaxCityCentre, uint8_t(m_maxCityCentreLevel));
}
