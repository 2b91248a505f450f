/*
 * Runs the scripted events of a battle over one list of trigger records. Rounds, occupied areas,
 * destroyed armies and defeated countries each look for a record that has not fired and hand it to
 * FireTrigger, which shows its dialogue, marks it fired, applies its effect and follows its chain.
 * The fired mark is shared by firing and cancelling, so either one takes a record out of all later
 * searches. A chain stops behind a dialogue with its next record kept as pending, and goes on when
 * ResumePendingEvent is called after the dialogue closes.
 */
#include "framework/battle/flow/EntityTriggerEvent.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/flow/IBattleScreen.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

namespace {

// Sides with no relation to anyone: neutral and bystanders.
constexpr int kSideBystander = CUnitCountry::SIDE_EVERYBODYS_ENEMY;

} // namespace

CEntityTriggerEvent::CEntityTriggerEvent(IGameContext& context, CEntityMap& map, CEntityReinforcement& reinforcements)
    : m_context(context), m_map(map), m_reinforcements(reinforcements)
{
}

CEntityTriggerEvent::~CEntityTriggerEvent() = default;

// Only the pending trigger goes; records already added stay.
bool CEntityTriggerEvent::Init(CKernel*)
{
    ClearPending();
    return true;
}

bool CEntityTriggerEvent::Exit(CKernel*)
{
    m_records.clear();
    return true;
}

// A replaced record keeps its place in the list. Order matters, since the searches below take the
// first record that matches.
void CEntityTriggerEvent::AddRecord(const TriggerEventRecord& record)
{
    if (TriggerEventRecord* same = FindTrigger(record.id))
        *same = record;
    else
        m_records.push_back(record);
}

const TriggerEventRecord& CEntityTriggerEvent::GetTriggerEventByIndex(int i) const
{
    RK_ASSERT(i >= 0 && i < GetTriggerEventCount());
    return m_records[size_t(i)];
}

// The pointer leads into the vector, so it holds only until AddRecord appends or Exit clears the
// list.
TriggerEventRecord* CEntityTriggerEvent::FindTrigger(int id)
{
    const auto it = std::find_if(m_records.begin(), m_records.end(), [id](const auto& r) { return r.id == id; });
    return it == m_records.end() ? nullptr : &*it;
}

const TriggerEventRecord* CEntityTriggerEvent::FindTrigger(int id) const
{
    return const_cast<CEntityTriggerEvent*>(this)->FindTrigger(id);
}

void CEntityTriggerEvent::SetPendingTrigger(int id, int countryId)
{
    m_pendingId = id;
    m_pendingCountry = countryId;
}

void CEntityTriggerEvent::ClearPending()
{
    m_pendingId = 0;
    m_pendingCountry = 0;
}

CUnitCountry* CEntityTriggerEvent::FindCountry(int countryId) const
{
    const CEntityCountry* countries = m_map.GetCountries();
    return countries ? countries->FindCountry(countryId) : nullptr;
}

// Null in a two-player battle, which has no single player country. A side change then yields
// relation 2 for any related side, and a surrender does nothing.
CUnitCountry* CEntityTriggerEvent::GetPlayerCountry() const
{
    CEntityCountry* countries = m_map.GetCountries();
    if (!countries || m_context.GetBattleMode() == CEntityBattle::MODE_TWO_PLAYER)
        return nullptr;
    return countries->GetPlayerCountry();
}

bool CEntityTriggerEvent::TriggerRoundEvents()
{
    const CEntityCountry* countries = m_map.GetCountries();
    const CUnitCountry* current = countries ? countries->GetCurrentCountry() : nullptr;
    if (!current)
        return false;
    const int round = m_context.GetRound();
    // Each firing marks its record, so the search moves on.
    for (;;) {
        // Past round 0 the round number alone makes a record due, whatever its condition. An
        // AREA_HELD_AT_ROUND record for round 5 therefore fires in round 5, unless
        // TriggerAreaOccupied cancelled it when the area fell in round 4. A record with an effect
        // waits for its subject's turn; one without an effect fires in the first turn that asks.
        const auto due = std::find_if(m_records.begin(), m_records.end(), [&](const TriggerEventRecord& r) {
            return !r.IsFired() && r.round == round && (r.condition == TriggerEventRecord::ROUND || r.round > 0) &&
                   (r.effect == TriggerEventRecord::EFFECT_NONE || r.subject == current->GetCountryId());
        });
        if (due == m_records.end())
            return false;
        // The subject only picks the turn; the effect goes to the record's country, which may be a
        // different one. Silent records run one after another here, and the first dialogue ends
        // the call.
        if (FireTrigger(*due, FindCountry(due->country)))
            return true;
    }
}

bool CEntityTriggerEvent::TriggerBattleStartEvent()
{
    const auto start = std::find_if(m_records.begin(), m_records.end(), [](const TriggerEventRecord& r) {
        return !r.IsFired() && r.condition == TriggerEventRecord::ROUND && r.round == 0 &&
               r.effect == TriggerEventRecord::EFFECT_NONE;
    });
    // These records have no effect, so no country is needed; chained records look up their own.
    return start != m_records.end() && FireTrigger(*start, nullptr);
}

bool CEntityTriggerEvent::TriggerAreaOccupied(int id, CUnitCountry& previousOwner, CUnitCountry& newOwner)
{
    TriggerEventRecord* record = id < 1 ? nullptr : FindTrigger(id);
    if (!record || record->IsFired())
        return false;
    // The area was to be held until the round, so its fall cancels the record without dialogue,
    // effect or chain.
    if (record->condition == TriggerEventRecord::AREA_HELD_AT_ROUND) {
        record->fired = 1;
        return true;
    }
    // A handover within one side does not meet the enemy condition and leaves the record armed for
    // a later one.
    const bool fires =
        (record->condition == TriggerEventRecord::OCCUPIED_BY_ENEMY && previousOwner.GetSide() != newOwner.GetSide()) ||
        (record->condition == TriggerEventRecord::OCCUPIED_BY_PLAYER && !newOwner.IsAIControlled());
    if (!fires)
        return false;
    CUnitCountry* country = FindCountry(record->country);
    // When the record's country is not found, lowered morale falls on the loser of the area and
    // raised morale on the taker. Other effects get no country, so of those only the fire still
    // works.
    if (!country) {
        if (record->effect > TriggerEventRecord::EFFECT_MORALE_UP && record->effect <= TriggerEventRecord::EFFECT_MORALE_DOWN_3)
            country = &previousOwner;
        else if (record->effect == TriggerEventRecord::EFFECT_MORALE_UP)
            country = &newOwner;
    }
    FireTrigger(*record, country);
    return true;
}

bool CEntityTriggerEvent::TriggerAreaDestroyed(int id, CUnitCountry* owner)
{
    TriggerEventRecord* record = id < 1 ? nullptr : FindTrigger(id);
    if (!record || record->IsFired())
        return false;
    // The army had to live until the round, so its death cancels the record. Any other condition
    // fires here without a further check.
    if (record->condition == TriggerEventRecord::ARMY_ALIVE_AT_ROUND) {
        record->fired = 1;
        return true;
    }
    CUnitCountry* country = FindCountry(record->country);
    FireTrigger(*record, country ? country : owner);
    return true;
}

// Only the first matching record fires per call. When the country it names is not found, the
// defeated country takes the effect.
bool CEntityTriggerEvent::TriggerCountryEvent(CUnitCountry& country)
{
    const auto defeat = std::find_if(m_records.begin(), m_records.end(), [&](const TriggerEventRecord& r) {
        return !r.IsFired() && r.condition == TriggerEventRecord::COUNTRY_DEFEATED &&
               r.subject == country.GetCountryId();
    });
    if (defeat == m_records.end())
        return false;
    CUnitCountry* target = FindCountry(defeat->country);
    FireTrigger(*defeat, target ? target : &country);
    return true;
}

void CEntityTriggerEvent::MarkTriggerMet(int id, int conditionKind)
{
    TriggerEventRecord* record = id < 1 ? nullptr : FindTrigger(id);
    if (record && record->condition == conditionKind)
        record->fired = 1;
}

bool CEntityTriggerEvent::ResumePendingEvent()
{
    if (m_pendingId == 0)
        return false;
    TriggerEventRecord* record = FindTrigger(m_pendingId);
    // The pending record may have been fired or cancelled while its dialogue was open; the rest of
    // its chain is then dropped.
    if (!record || record->IsFired()) {
        ClearPending();
        return false;
    }
    CUnitCountry* country = FindCountry(record->country);
    return FireTrigger(*record, country ? country : FindCountry(m_pendingCountry));
}

// Walks the chain in a loop. With 5 leading to 6 and 6 to 7, where only 6 has a dialogue, one call
// applies the effects of 5 and 6, leaves 7 pending and returns true. The given country serves the
// first record only.
bool CEntityTriggerEvent::FireTrigger(TriggerEventRecord& record, CUnitCountry* country)
{
    TriggerEventRecord* current = &record;
    for (;;) {
        const bool shown = ShowDialogue(*current);
        // Marked before its effect: what the effect sets off (a defeat, an occupation) cannot
        // fire this record a second time.
        current->fired = 1;
        ClearPending();
        ApplyEffect(*current, country);
        // A fired record ends the chain, so records that name each other in a circle cannot loop
        // forever.
        TriggerEventRecord* next = current->next < 1 ? nullptr : FindTrigger(current->next);
        if (!next || next->IsFired())
            return shown;
        if (shown) {
            m_pendingId = next->id;
            return true;
        }
        current = next;
        country = FindCountry(next->country);
    }
}

bool CEntityTriggerEvent::ShowDialogue(const TriggerEventRecord& record)
{
    const DialogueDef* dialogue = m_context.GetSettings().GetDialogueDef(record.dialogue);
    if (!dialogue || !m_screen)
        return false;
    // A dialogue whose speaker is no general cannot be shown, and would hold its chain forever.
    if (!m_context.GetSettings().GetGeneralSetting(dialogue->commander)) {
        LogError("Trigger %d: dialogue %d is spoken by general %d, who has no setting", record.id, dialogue->id,
                 dialogue->commander);
        return false;
    }
    const CEntityCountry* countries = m_map.GetCountries();
    for (int i = 0; countries && i < countries->GetCountryCount(); ++i) {
        const CUnitArea* area = countries->GetCountry(i)->FindAreaByGeneral(dialogue->commander, true);
        if (!area)
            continue;
        // Moves the camera to the speaker's area before the dialogue appears; a speaker found in
        // no country still speaks.
        if (IMapCamera* camera = m_map.GetHooks().camera)
            camera->FocusArea(area->GetID());
        break;
    }
    m_screen->ShowDialogue(*dialogue);
    return true;
}

void CEntityTriggerEvent::ApplyEffect(const TriggerEventRecord& record, CUnitCountry* country)
{
    // Fire strikes an area rather than a country, so it comes before the country check.
    if (record.effect == TriggerEventRecord::EFFECT_FIRE) {
        if (m_map.GetArea(record.value))
            m_map.MarkAreaAndNeighbours(record.value);
        else
            LogError("Trigger %d: fire on area %d, which is none", record.id, record.value);
        return;
    }
    if (!country)
        return;
    switch (record.effect) {
    case TriggerEventRecord::EFFECT_MORALE_UP:
        country->SetArmiesMorale(1);
        break;
    // The effect number is also the size of the loss: effect 2 sets morale to -2.
    case 1:
    case 2:
    case TriggerEventRecord::EFFECT_MORALE_DOWN_3:
        country->SetArmiesMorale(-record.effect);
        break;
    case TriggerEventRecord::EFFECT_AI_PRIORITY:
        country->SetArmiesAIPriority(record.value);
        break;
    case TriggerEventRecord::EFFECT_SIDE: {
        country->SetSide(record.value);
        const CUnitCountry* player = GetPlayerCountry();
        const bool unrelated = record.value == CUnitCountry::SIDE_NEUTRAL || record.value == kSideBystander;
        // Relation 0 is for the neutral and bystander sides, 1 for the player's side and 2 for
        // everyone else. The side is set first, so a change to the player's own country compares
        // with its new side.
        country->SetRelation(unrelated ? 0 : player && record.value == player->GetSide() ? 1 : 2);
        m_map.RefreshAllArmyStates();
        break;
    }
    case TriggerEventRecord::EFFECT_AI_SEA_MODE:
        country->SetArmiesAISeaMode(record.value);
        break;
    case TriggerEventRecord::EFFECT_AI_MODE:
        country->SetArmiesAIMode(record.value);
        break;
    case TriggerEventRecord::EFFECT_MATERIAL:
    case TriggerEventRecord::EFFECT_INDUSTRY:
    case TriggerEventRecord::EFFECT_KNOWLEDGE:
        // A conquest's player earns only by playing.
        if (m_context.GetBattleMode() == CEntityBattle::MODE_CONQUEST && !country->IsAIControlled())
            break;
        if (record.effect == TriggerEventRecord::EFFECT_MATERIAL)
            country->AddMaterial(record.value);
        else if (record.effect == TriggerEventRecord::EFFECT_INDUSTRY)
            country->AddIndustry(record.value);
        else
            country->AddKnowledge(record.value);
        break;
    // The reinforcements are found by the record's id, not its value; the country only has to
    // exist for this case to be reached.
    case TriggerEventRecord::EFFECT_REINFORCEMENTS:
        m_reinforcements.SpawnTrigger(record.id);
        break;
    case TriggerEventRecord::EFFECT_SURRENDER:
        // Without a player country (a two-player battle, or the player's country gone) nobody takes
        // the surrender.
        if (CUnitCountry* player = GetPlayerCountry())
            country->SurrenderArmiesTo(*player);
        break;
    default:
        break;
    }
}
