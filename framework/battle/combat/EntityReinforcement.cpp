/*
 * Keeps the armies and cards that are to join a battle later, and hands them out. AddRecord files
 * each record under an area, a country or a trigger, and the container it lands in decides how it
 * leaves. SpawnTrigger puts a trigger's armies on the map by itself, while GetFirstLevel and
 * TakeFirst serve a deployment carried out by the caller: ask first, place the army, then take the
 * record. ApplyRecord gives the army its recorded values in both cases. Lists emptied by TakeFirst
 * or RemoveFirstCard stay until EndOfTurn sweeps them out, so readers must cope with empty ones.
 */
#include "framework/battle/combat/EntityReinforcement.h"

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

// Both references are kept, so the context and the map must outlive this object.
CEntityReinforcement::CEntityReinforcement(IGameContext& context, CEntityMap& map) : m_context(context), m_map(map)
{
}

CEntityReinforcement::~CEntityReinforcement() = default;

bool CEntityReinforcement::Exit(CKernel*)
{
    Clear();
    return true;
}

void CEntityReinforcement::Clear()
{
    m_areaLists.clear();
    m_pools.clear();
    m_triggerLists.clear();
    m_cardLists.clear();
}

void CEntityReinforcement::AddRecord(const ReinforcementRecord& record)
{
    // Tested first, so a record with a negative area goes to the pool even if it names a trigger.
    if (record.areaId < 0) {
        CReinforcementList& pool = m_pools[record.countryId];
        // Pools are found by the country id in the map; the list's own key of -1 says that it
        // belongs to no area.
        pool.SetKey(-1);
        pool.AddRecord(record);
    } else if (record.triggerId < 1 || record.round != 0) {
        // A trigger id alone is not enough to wait for a trigger: trigger 7 with round 3 lands
        // here, trigger 7 with round 0 in the trigger's list.
        if (CReinforcementList* list = GetAreaList(record.areaId))
            list->AddRecord(record);
        else
            LogWarning("Reinforcement of country %d: area %d is no area of the map", record.countryId, record.areaId);
    } else {
        CReinforcementList& list = m_triggerLists[record.triggerId];
        list.SetKey(-1);
        list.AddRecord(record);
    }
}

void CEntityReinforcement::AddCardEntry(const ReinforcementEntry& entry)
{
    GetCardList(entry.countryId).AddEntry(entry);
}

// Adds an empty list when the area has none, so a mere lookup should use FindAreaList. The lists
// are held by pointer, so one returned earlier stays valid when the vector grows.
CReinforcementList* CEntityReinforcement::GetAreaList(int areaId)
{
    if (!m_map.GetArea(areaId))
        return nullptr;
    for (const std::unique_ptr<CReinforcementList>& list : m_areaLists) {
        if (list->GetKey() == areaId)
            return list.get();
    }
    // New lists go to the end, which also fixes their place in the save order.
    m_areaLists.push_back(std::make_unique<CReinforcementList>());
    m_areaLists.back()->SetKey(areaId);
    return m_areaLists.back().get();
}

const CReinforcementList* CEntityReinforcement::FindAreaList(int areaId) const
{
    for (const std::unique_ptr<CReinforcementList>& list : m_areaLists) {
        if (list->GetKey() == areaId)
            return list.get();
    }
    return nullptr;
}

// The pointer leads into the map and holds until that country's entry is erased, which EndOfTurn
// does once the pool is empty.
const CReinforcementList* CEntityReinforcement::FindCountryPool(int countryId) const
{
    const auto it = m_pools.find(countryId);
    return it == m_pools.end() ? nullptr : &it->second;
}

const CReinforcementList* CEntityReinforcement::FindTriggerList(int triggerId) const
{
    const auto it = m_triggerLists.find(triggerId);
    return it == m_triggerLists.end() ? nullptr : &it->second;
}

const CCountryReinforcementList* CEntityReinforcement::FindCardList(int countryId) const
{
    const auto it = m_cardLists.find(countryId);
    return it == m_cardLists.end() ? nullptr : &it->second;
}

// The key is set on every call because the lookup may just have created the list; for an existing
// one this changes nothing.
CCountryReinforcementList& CEntityReinforcement::GetCardList(int countryId)
{
    CCountryReinforcementList& list = m_cardLists[countryId];
    list.SetKey(countryId);
    return list;
}

int CEntityReinforcement::CountRecords() const
{
    // Counts by building the full save list, so the number always matches what
    // GetRecordsInSaveOrder returns, at the price of copying every record.
    return int(GetRecordsInSaveOrder().size());
}

int CEntityReinforcement::CountCardEntries() const
{
    return int(GetCardEntriesInSaveOrder().size());
}

std::vector<ReinforcementRecord> CEntityReinforcement::GetRecordsInSaveOrder() const
{
    std::vector<ReinforcementRecord> records;
    const auto append = [&records](const CReinforcementList& list) {
        records.insert(records.end(), list.GetItems().begin(), list.GetItems().end());
    };
    for (const std::unique_ptr<CReinforcementList>& list : m_areaLists)
        append(*list);
    // The ascending order of the ids comes from std::map itself; an unordered container would make
    // the save order unpredictable.
    for (const auto& [countryId, pool] : m_pools)
        append(pool);
    for (const auto& [triggerId, list] : m_triggerLists)
        append(list);
    return records;
}

std::vector<ReinforcementEntry> CEntityReinforcement::GetCardEntriesInSaveOrder() const
{
    std::vector<ReinforcementEntry> entries;
    for (const auto& [countryId, list] : m_cardLists)
        entries.insert(entries.end(), list.GetItems().begin(), list.GetItems().end());
    return entries;
}

void CEntityReinforcement::EraseTriggerList(int triggerId)
{
    m_triggerLists.erase(triggerId);
}

CUnitArea* CEntityReinforcement::FindFreeArea(const CUnitArea& area, int placement,
                                               const std::set<int>& reserved) const
{
    std::vector<CUnitArea*> ring;
    for (int distance = 1; distance <= FREE_AREA_DISTANCE; ++distance) {
        // The vector is reused for each distance and emptied first, so no area of a nearer ring is
        // tested again.
        ring.clear();
        m_map.GetAreasAtDistance(&area, distance, ring);
        for (CUnitArea* candidate : ring) {
            // Any placement other than 1 or 2, such as 0, accepts land and sea alike.
            const bool fits = placement == PLACE_SEA ? candidate->IsSea() : placement == PLACE_LAND ? !candidate->IsSea() : true;
            if (candidate->IsInPlay() && fits && !candidate->GetArmy() && !candidate->GetBuilding() &&
                !reserved.count(candidate->GetID()))
                return candidate;
        }
    }
    return nullptr;
}

// True says that a list was waiting, not that an army appeared: it is returned even if every
// record was skipped.
bool CEntityReinforcement::SpawnTrigger(int triggerId)
{
    const auto it = m_triggerLists.find(triggerId);
    if (it == m_triggerLists.end())
        return false;
    // The list goes before its armies appear: what they set off cannot spawn it a second time.
    const CReinforcementList list = std::move(it->second);
    // This invalidates the iterator, so from here on just the local list may be used.
    EraseTriggerList(triggerId);
    // Holds the areas named by all records before the first army is placed. With records for areas
    // 4 and 5 and area 4 taken, the first army will not move to area 5, which the second one
    // needs.
    std::set<int> reserved;
    for (const ReinforcementRecord& record : list.GetItems())
        reserved.insert(record.areaId);
    CUnitCountry* last = nullptr;
    for (const ReinforcementRecord& record : list.GetItems()) {
        if (CUnitCountry* country = SpawnRecord(record, reserved))
            last = country;
    }
    if (last)
        last->RefreshAttackAllowed();
    return true;
}

// The checks come before any change to the map: a record that is skipped leaves the area, its
// owner and the army counts as they were.
CUnitCountry* CEntityReinforcement::SpawnRecord(const ReinforcementRecord& record, std::set<int>& reserved)
{
    CUnitArea* area = m_map.GetArea(record.areaId);
    if (!area || !area->IsInPlay()) {
        LogWarning("Reinforcement of trigger %d: area %d is not in play", record.triggerId, record.areaId);
        return nullptr;
    }
    CEntityCountry* countries = m_map.GetCountries();
    CUnitCountry* country = countries ? countries->FindCountry(record.countryId) : nullptr;
    if (!country || country->IsAnnouncedDefeated())
        return nullptr;
    const ArmySetting* setting = m_context.GetSettings().GetArmySettingByCountry(record.army, country->GetSettingId());
    if (!setting)
        return nullptr;
    const bool navy = setting->type == CUnitArmy::NAVY;
    if (area->GetArmy()) {
        // A ship looks for sea whatever its record says; other armies follow the record's sea
        // mode.
        area = FindFreeArea(*area, navy ? PLACE_SEA : record.aiSeaMode, reserved);
        if (!area) {
            LogWarning("Reinforcement of trigger %d: no free area within %d of area %d, the army is dropped",
                       record.triggerId, FREE_AREA_DISTANCE, record.areaId);
            return nullptr;
        }
        // Keeps the substitute area from being chosen again for a later record of the same
        // trigger.
        reserved.insert(area->GetID());
    }
    // Reached by a ship whose own area is free but on land: it is skipped, with no search for
    // water nearby.
    if (navy && !area->IsSea())
        return nullptr;
    auto army = std::make_unique<CUnitArmy>(m_context);
    // Levels start at 1, so a record of level 0 gives an army of level 1.
    if (!army->Init(*setting, country, std::max<int>(record.level, 1))) {
        LogError("Reinforcement of trigger %d: army %d has no level %d", record.triggerId, setting->id, record.level);
        return nullptr;
    }
    // The area's owner and the area lists of both countries have to change together, or the old
    // owner would go on counting an area it has lost. An area without owner has no list to leave.
    if (area->GetOwner() != country) {
        if (CUnitCountry* old = area->GetOwner())
            old->RemoveArea(area);
        area->SetOwner(country);
        country->AddArea(area);
    }
    // An army that has just appeared can neither move nor act until its state is renewed.
    army->SetMovement(0);
    army->SetActed(true);
    country->IncArmy(setting->army, 1);
    // Taken before PlaceArmy, which receives the owning pointer; afterwards the army is reached
    // through this reference.
    CUnitArmy& placed = *army;
    // The area is free: an occupied one was traded for a free one above.
    const bool stands = area->PlaceArmy(army);
    // The placing is done outside the assertion, so it does not depend on the macro evaluating its
    // argument.
    RK_ASSERT(stands);
    m_map.RefreshArmyStates(area->GetID());
    ApplyRecord(placed, record);
    return country;
}

// Shared by triggered armies and by deployed ones in TakeFirst. The army's own values come first,
// because a record without a general ends the work early.
void CEntityReinforcement::ApplyRecord(CUnitArmy& army, const ReinforcementRecord& record) const
{
    army.SetDeathTrigger(record.deathTrigger);
    army.SetDirection(record.GetDirection());
    army.SetStrengthPercent(record.strength);
    army.SetRoleCode(record.role);
    army.SetAIMode(record.aiMode);
    army.SetAISeaMode(record.aiSeaMode);
    army.SetAIConfig(record.aiConfig);
    if (record.generalId < 1)
        return;
    army.AssignNewGeneral(record.generalId, record.militaryRank, record.nobilityRank);
    CGeneral* general = army.GetGeneral();
    // An unknown general is reported, but the army stays in play with the values set above.
    if (!general) {
        LogError("Reinforcement of country %d: general %d with military rank %d and nobility %d is unknown",
                 record.countryId, record.generalId, record.militaryRank, record.nobilityRank);
        return;
    }
    const CSettingsTables& settings = m_context.GetSettings();
    for (int index = 0; index < ReinforcementRecord::SKILLS; ++index) {
        const SkillSetting* skill = general->GetSkillByIndex(index, false);
        if (!skill)
            continue;
        // A recorded level of 0 is raised to 1. The level is then set only if the settings know it
        // for this skill; otherwise the general keeps the level he has.
        const int level = std::max(record.skillLevels[size_t(index)], 1);
        if (settings.GetSkillSettingByLevel(skill->type, level))
            general->SetSkillLevel(index, level);
        else
            LogError("Reinforcement of country %d: skill %d of general %d has no level %d", record.countryId, index,
                     record.generalId, level);
    }
    for (int slot = 0; slot < ReinforcementRecord::EQUIPMENT; ++slot) {
        const int id = record.equipment[size_t(slot)];
        // An id of 0 leaves the slot untouched. An unknown id is reported and the remaining slots
        // are still filled.
        if (id != 0 && !general->SetEquipmentById(slot, id))
            LogError("Reinforcement of country %d: general %d leaves equipment %d without setting", record.countryId,
                     record.generalId, id);
    }
    // Comes last so that the maximum is worked out with the general, his skills and his equipment
    // in place.
    army.RefreshMaxHP();
}

void CEntityReinforcement::EndOfTurn(int countryId)
{
    const int round = m_context.GetRound();
    // Must run before the loop, which uses the first record of each list without testing for null.
    std::erase_if(m_areaLists, [](const std::unique_ptr<CReinforcementList>& list) { return list->IsEmpty(); });
    for (const std::unique_ptr<CReinforcementList>& list : m_areaLists) {
        const ReinforcementRecord* first = list->GetRecord(0);
        // The first record speaks for the whole list: if it belongs to another country or a later
        // round, the list is left alone this time.
        if (first->countryId == countryId && first->round <= round)
            list->PostponeDue();
    }
    if (const auto it = m_pools.find(countryId); it != m_pools.end() && !it->second.IsEmpty() &&
                                                 it->second.GetRecord(0)->round <= round)
        it->second.PostponeDue();
    // Empty pools and card lists of every country go here, not just those of the country whose
    // turn ends.
    std::erase_if(m_pools, [](const auto& entry) { return entry.second.IsEmpty(); });
    std::erase_if(m_cardLists, [](const auto& entry) { return entry.second.IsEmpty(); });
}

// The area id matters in area mode alone and the country id in pool mode alone; any other mode
// yields null.
const CReinforcementList* CEntityReinforcement::FindDeployList(int mode, int areaId, int countryId) const
{
    if (mode == BattleCommand::RECRUIT_AREA_LIST)
        return FindAreaList(areaId);
    return mode == BattleCommand::RECRUIT_COUNTRY_POOL ? FindCountryPool(countryId) : nullptr;
}

const ReinforcementRecord* CEntityReinforcement::FirstDeployable(int mode, int areaId,
                                                                 const CUnitCountry& country) const
{
    const CReinforcementList* list = FindDeployList(mode, areaId, country.GetCountryId());
    const ReinforcementRecord* first = list ? list->GetRecord(0) : nullptr;
    // The records behind the first are not looked at. In round 4, a first record for round 5 gives
    // null even if the second one is due.
    if (!first || first->countryId != country.GetCountryId() || first->round > m_context.GetRound())
        return nullptr;
    return first;
}

// 0 means that there is nothing to deploy, which is why a recorded level of 0 must not be passed
// on as it is.
int CEntityReinforcement::GetFirstLevel(int mode, int areaId, const CUnitCountry& country) const
{
    // A record of level 0 deploys at level 1 and, like every other, is used up.
    const ReinforcementRecord* first = FirstDeployable(mode, areaId, country);
    return first ? std::max<int>(first->level, 1) : 0;
}

// Call it once the army is placed or drafted, as the record's values go to the army found in the
// area. If there is none, the record is used up all the same.
void CEntityReinforcement::TakeFirst(int mode, int areaId, CUnitCountry& country)
{
    const ReinforcementRecord* first = FirstDeployable(mode, areaId, country);
    if (!first)
        return;
    const CUnitArea* area = m_map.GetArea(areaId);
    // A drafted army rises into the area before it stands there.
    CUnitArmy* army = !area ? nullptr : area->GetArmy() ? area->GetArmy() : area->GetDraftedArmy();
    // The record still lies in its list, so it has to be applied before the removal below makes
    // the pointer invalid.
    if (army)
        ApplyRecord(*army, *first);
    // GetAreaList cannot return null or create a list here, because FirstDeployable has just found
    // a record in this one.
    if (mode == BattleCommand::RECRUIT_AREA_LIST)
        GetAreaList(areaId)->RemoveRecord(0);
    else
        m_pools[country.GetCountryId()].RemoveRecord(0);
}

void CEntityReinforcement::RemoveFirstCard(CUnitCountry& country)
{
    // A lookup with find, so a country without cards does not gain an empty list.
    if (const auto it = m_cardLists.find(country.GetCountryId()); it != m_cardLists.end())
        it->second.RemoveEntry(0);
}
