// CEntityActionAssist: the reinforcements the battle grants and the tactical cards.
#include "framework/ai/EntityActionAssist.h"

#include "framework/ai/ArmyAIModes.h"
#include "framework/ai/EntityActionAI.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/combat/EntityTacticalCard.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"

namespace {

// Cards that march or promote are worth the armies they reach, not the places.
bool HitsArmiesOnly(const CardSetting& card)
{
    return card.buff && (card.buff->type == CEntityTacticalCard::EFFECT_MARCH ||
                         card.buff->type == CEntityTacticalCard::EFFECT_PROMOTE);
}

// The army a reinforcement record deploys for the country; null when it has none. The loader
// kept only records whose army number the tables hold.
const ArmySetting* ArmyOfRecord(const ReinforcementRecord& record, const CUnitCountry& country)
{
    return country.GetContext().GetSettings().GetArmySettingByCountry(record.army, country.GetSettingId());
}

} // namespace

bool CEntityActionAssist::ChooseCardTarget(const CardSetting& card, int& city, int& target)
{
    ReserveWorkingLists();
    city = -1;
    target = -1;
    const CUnitCountry* country = GetDecidingCountry();
    if (!country || !m_tacticalCards)
        return false;
    int best = -1;
    for (const CUnitArea* source : country->GetAreas()) {
        const CUnitBuilding* building = source->GetBuilding();
        if (!building || !building->GetFacilitySetting(CUnitBuilding::FACILITY_CARD))
            continue;
        m_pEntMap->GetCardTargetAreaList(source->GetID(), card.id, m_cardTargets);
        for (int candidate : m_cardTargets) {
            // The affected areas may be drawn from the game generator, in this order on every device.
            m_tacticalCards->ComputeTargets(card, candidate, *country, m_cardAreas);
            for (int id : m_cardAreas) {
                const CUnitArea* hit = m_pEntMap->GetArea(id);
                int value = hit->GetArmy() ? hit->GetArmy()->GetHP() : 0;
                if (!HitsArmiesOnly(card)) {
                    const CUnitArmy* garrison = hit->GetLiveCityGarrison();
                    value += (garrison ? garrison->GetHP() / 2 : 0) + GetAreaValue(hit);
                }
                if (value > best) {
                    best = value;
                    city = source->GetID();
                    target = candidate;
                }
            }
        }
    }
    return best > -1;
}

bool CEntityActionAssist::PlanReinforcementCard()
{
    CUnitCountry* country = GetDecidingCountry();
    if (!country || !country->IsAIControlled() || !m_reinforcements)
        return false;
    const int round = country->GetContext().GetRound();
    for (;;) {
        const CCountryReinforcementList* cards = m_reinforcements->FindCardList(country->GetCountryId());
        const ReinforcementEntry* entry = cards ? cards->GetEntry(0) : nullptr;
        if (!entry || entry->round > round)
            return false;
        const CardSetting* card = country->GetContext().GetSettings().GetCardSetting(entry->cardId);
        if (!card)
            return false;
        int city = -1;
        int target = -1;
        // A granted card the country could not play would stay first in the list for good and
        // hold back the ones behind it: it goes like one with no target.
        if (ChooseCardTarget(*card, city, target) && country->CanUseCard(card->id, city, target, true)) {
            SetAction(card->id, city, target, -1, AIAction::CARD, BattleCommand::CARD_FROM_REINFORCEMENT);
            return true;
        }
        // Nowhere to play it: the card is lost and the next one is tried.
        m_reinforcements->RemoveFirstCard(*country);
    }
}

bool CEntityActionAssist::PlanReinforcementArmy()
{
    CUnitCountry* country = GetDecidingCountry();
    if (!country || !country->IsAIControlled() || !m_reinforcements)
        return false;
    const int round = country->GetContext().GetRound();
    for (const auto& list : m_reinforcements->GetAreaLists()) {
        const ReinforcementRecord* record = list->GetRecord(0);
        CUnitArea* area = m_pEntMap->GetArea(list->GetKey());
        // The deploy takes only an own area in play, whose city is the country's too.
        if (!record || record->round > round || record->countryId != country->GetCountryId() || !area ||
            !area->IsInPlay() || area->GetOwner() != country || !area->GetCityLink() ||
            area->GetCityLink()->GetOwner() != country)
            continue;
        int freeArea = -1;
        const CUnitArmy* standing = area->GetArmy();
        if (standing) {
            if (!CanMove(*standing))
                continue;
            GenerateCandidates(area, false);
            freeArea = FindFreeCandidateArea(area);
            if (freeArea < 0)
                continue;
        }
        const ArmySetting* army = ArmyOfRecord(*record, *country);
        if (!army)
            continue;
        if (standing)
            SetAction(army->id, area->GetID(), freeArea, area->GetID(), AIAction::MOVE_RECRUIT,
                      BattleCommand::RECRUIT_AREA_LIST);
        else
            SetAction(army->id, area->GetID(), area->GetID(), area->GetID(), AIAction::RECRUIT,
                      BattleCommand::RECRUIT_AREA_LIST);
        return true;
    }

    const CReinforcementList* pool = m_reinforcements->FindCountryPool(country->GetCountryId());
    const ReinforcementRecord* record = pool ? pool->GetRecord(0) : nullptr;
    if (!record || record->round > round)
        return false;
    const ArmySetting* army = ArmyOfRecord(*record, *country);
    if (!army)
        return false;
    const int city = ChooseRecruitArea(army->type, true);
    if (city < 0)
        return false;
    const CUnitArea* area = m_pEntMap->GetArea(city);
    if (!area->IsInPlay())
        return false;
    const CUnitArmy* standing = area->GetArmy();
    if (standing && CanMove(*standing) && standing->GetAIMode() != kModeGuard) {
        GenerateCandidates(area, false);
        const int freeArea = FindFreeCandidateArea(area);
        if (freeArea >= 0) {
            SetAction(army->id, city, freeArea, city, AIAction::MOVE_RECRUIT, BattleCommand::RECRUIT_COUNTRY_POOL);
            return true;
        }
    }
    if (standing)
        return false;
    SetAction(army->id, city, city, city, AIAction::RECRUIT, BattleCommand::RECRUIT_COUNTRY_POOL);
    return true;
}
