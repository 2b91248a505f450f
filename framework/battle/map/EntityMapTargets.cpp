// CEntityMap: the player's selection, the move, attack and card target lists, and the move range's
// reveal.
#include "framework/battle/map/EntityMap.h"

#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"

#include <algorithm>

namespace {

constexpr int kMarkMovable = 1;
constexpr int kMarkAttackable = 2;

// Each ring of the move range appears 1/24 second after the one before; the whole range has been
// shown this long after its deepest ring started.
constexpr float kRevealSecondsPerStep = 1.0f / 24.0f;
constexpr float kRevealHold = 0.2222f;

// Buff types of the cards, by what they aim at.
constexpr int kCardSiegeA = 104;
constexpr int kCardSiegeB = 105;
constexpr int kCardBuildingArmy = 106;
constexpr int kCardMovement = 107;
constexpr int kCardLevelUp = 108;
constexpr int kCardEnemyArmy = 109;

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Shared by the attackable-area walk, the range test and the click test, so all three agree on
// when an army may strike: not under construction, not yet acted and not confused.
bool CanAttackNow(const CUnitArmy& army)
{
    return army.GetConstructionRounds() == 0 && !army.HasActed() && !army.IsConfused();
}

// Whether the area is a card's target for a country, by the card's buff type.
bool IsCardTarget(int buffType, const CUnitArea& area, const CUnitCountry& country,
                  const CSettingsTables& settings)
{
    const CUnitArmy* army = area.GetArmy();
    switch (buffType) {
    case kCardSiegeA:
    case kCardSiegeB: {
        const CUnitArmy* garrison = area.GetLiveCityGarrison();
        // A city with a live enemy garrison is a target even when no army stands there. Failing
        // that, the siege types still accept an enemy defence army on the area.
        if (garrison && area.GetBuildingType() == CUnitBuilding::TYPE_CITY && country.IsEnemy(garrison->GetOwner()))
            return true;
        return army && army->IsDefenseType() && country.IsEnemy(army->GetOwner());
    }
    case kCardBuildingArmy:
        return army && area.GetBuilding() && country.IsEnemy(army->GetOwner());
    case kCardMovement:
        return army && army->GetMovement() >= 1 && army->GetOwner() == &country;
    case kCardLevelUp:
        // The level must be strictly below the maximum of the army's type: with a maximum of 3,
        // level 2 qualifies and level 3 does not.
        return army && !army->IsDefenseType() && army->GetLevel() < settings.GetArmyMaxLevel(army->GetType()) &&
               army->GetOwner() == &country;
    case kCardEnemyArmy:
        return army && !army->IsDefenseType() && country.IsEnemy(army->GetOwner());
    // A buff type without a case has no targets, so its list stays empty although ShowCardTargets
    // still returns the card.
    default:
        return false;
    }
}

} // namespace

void CEntityMap::SelectArea(CUnitArea* area)
{
    // The old selection goes first, while its id is still stored; a null area therefore just
    // leaves nothing selected.
    UnselectArea();
    if (!area)
        return;
    m_selectedArea = area->GetID();
    area->SetSelected(true);
    if (CUnitArmy* army = area->GetArmy())
        army->SetSelected(true);
    UpdateTargetLists(area);
}

void CEntityMap::SelectAreaByID(int id)
{
    SelectArea(GetArea(id));
}

void CEntityMap::UnselectArea()
{
    // The army flag is taken from whichever army stands in the area now, because only the area's
    // id is remembered.
    if (CUnitArea* area = GetSelectedArea()) {
        if (CUnitArmy* army = area->GetArmy())
            army->SetSelected(false);
        area->SetSelected(false);
    }
    m_selectedArea = -1;
    ClearMarks();
}

void CEntityMap::ClearMarks()
{
    for (int id = 0; id < GetNumAreas(); ++id)
        GetArea(id)->SetMark(0);
    m_moveList.clear();
    m_attackList.clear();
    m_cardTargetList.clear();
    // The reveal timer is not reset here; UpdateTargetLists zeroes it before it starts the next
    // reveal.
    m_revealState = 0;
    m_cardId = 0;
    m_cardMarkKind = -1;
}

CUnitArea* CEntityMap::GetSelectedArea() const
{
    return GetArea(m_selectedArea);
}

// Rebuilds the lists and sets marks, but does not remove marks set earlier. SelectArea gets rid of
// those through UnselectArea before calling this; another caller has to do the same with
// ClearMarks.
void CEntityMap::UpdateTargetLists(CUnitArea* area)
{
    m_moveList.clear();
    m_attackList.clear();
    m_cardTargetList.clear();
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    // Only an army that can still act and belongs to a player-controlled country gets lists; for
    // anything else they stay empty and no reveal starts.
    if (!army || !area->HasArmyToAct() || !army->GetOwner() || !army->GetOwner()->IsPlayerControlled())
        return;
    if (army->GetMovement() >= 1 && !army->IsConfused()) {
        // ComputePath searches with this same finder and replaces its results, so the node depths
        // for the reveal are read below, before another search can run.
        m_pathFinder->Search(area->GetID(), true, 0);
        m_pathFinder->GetReachableAreas(m_moveList);
    }
    // Independent of movement: an army with no movement left can still list targets. Confusion is
    // not tested here because the walk behind GetAttackableAreaList rejects confused armies.
    if (army->GetConstructionRounds() == 0 && !army->HasActed())
        GetAttackableAreaList(area->GetID(), m_attackList);
    for (int id : m_moveList)
        GetArea(id)->SetMark(kMarkMovable);
    // Set after the move marks, so an area found in both lists ends up marked attackable.
    for (int id : m_attackList)
        GetArea(id)->SetMark(kMarkAttackable);
    if (m_moveList.empty())
        return;
    m_revealTimer = 0.0f;
    m_deepestStep = 0;
    m_revealState = 1;
    // The deepest step sets how long the reveal runs, as UpdateReveal computes its end from it.
    for (int id : m_moveList) {
        if (const PathNode* node = m_pathFinder->GetNode(id))
            m_deepestStep = std::max(m_deepestStep, node->depth);
    }
}

namespace {

// Hands the areas the army in the area could strike now to visit, row by row, until visit answers
// false; false when it did.
template <typename Visit> bool VisitAttackableAreas(const CEntityMap& map, int id, Visit&& visit)
{
    const CUnitArea* area = map.GetArea(id);
    const CUnitArmy* attacker = area ? area->GetArmy() : nullptr;
    // True means that the walk was not stopped, so an army that cannot strike reads as having no
    // targets in HasAttackTargets.
    if (!attacker || !CanAttackNow(*attacker))
        return true;
    const CUnitCountry* owner = attacker->GetOwner();
    if (!owner)
        return true;
    // The cells within range, row by row, walked in place: the computer players ask this for
    // every army they weigh, and every army's arrival asks whether there is anything to strike.
    const CHexGrid& grid = map.GetGrid();
    const int minRange = attacker->GetMinRange();
    return grid.VisitCellsWithin(grid.GetColumn(id), grid.GetRow(id), attacker->GetMaxRange(),
                                 [&](int cell, int distance, int, int) {
                                     // Cells nearer than the minimum range are passed over without
                                     // ending the walk: with a minimum of 2, neighbours at
                                     // distance 1 are skipped.
                                     if (distance < minRange)
                                         return true;
                                     const CUnitArea* target = map.GetArea(cell);
                                     const CUnitArmy* army = target->GetArmy();
                                     const CUnitArmy* garrison = target->GetLiveCityGarrison();
                                     // A cell without an enemy army or enemy live garrison yields
                                     // true and the walk goes on; only for a real target does the
                                     // visitor's answer decide.
                                     return !((army && owner->IsEnemy(army->GetOwner())) ||
                                              (garrison && owner->IsEnemy(garrison->GetOwner()))) ||
                                            visit(cell);
                                 });
}

} // namespace

void CEntityMap::GetAttackableAreaList(int id, std::vector<int>& areas) const
{
    areas.clear();
    VisitAttackableAreas(*this, id, [&areas](int cell) {
        areas.push_back(cell);
        return true;
    });
}

bool CEntityMap::HasAttackTargets(int id) const
{
    // The visitor answers false at the first target, which ends the walk early; the negation turns
    // that stop into true.
    return !VisitAttackableAreas(*this, id, [](int) { return false; });
}

const CardSetting* CEntityMap::ShowCardTargets(int sourceId, int cardId)
{
    // Marks and lists are cleared even if the card turns out to be unknown, but the selection
    // stays.
    ClearMarks();
    const CUnitArea* source = GetArea(sourceId);
    // The settings are reached through the source's owner, so a source without an owner finds no
    // card.
    const CardSetting* card = source && source->GetOwner()
                                  ? source->GetOwner()->GetContext().GetSettings().GetCardSetting(cardId)
                                  : nullptr;
    if (!card)
        return nullptr;
    m_cardId = cardId;
    GetCardTargetAreaList(sourceId, cardId, m_cardTargetList);
    m_cardMarkKind = card->friendly ? 1 : 0;
    return card;
}

void CEntityMap::GetCardTargetAreaList(int sourceId, int cardId, std::vector<int>& areas) const
{
    areas.clear();
    const CUnitArea* source = GetArea(sourceId);
    const CUnitCountry* owner = source ? source->GetOwner() : nullptr;
    const CUnitBuilding* building = source ? source->GetBuilding() : nullptr;
    if (!owner || !building || building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) <= 0)
        return;
    const CSettingsTables& settings = owner->GetContext().GetSettings();
    // The card id comes from the player or a peer: an unknown card has no targets.
    const CardSetting* card = settings.GetCardSetting(cardId);
    if (!card || !card->buff)
        return;
    // The cells within the card's range are narrowed down in the caller's list, which the
    // computer players keep, so that nothing is allocated for them.
    m_grid.GetAreasInRadius(sourceId, building->GetCardRange(), areas);
    const auto notTarget = [&](int cell) {
        const CUnitArea* area = GetArea(cell);
        if (!area->IsInPlay())
            return true;
        const CUnitArmy* army = area->GetArmy();
        // A friendly card skips areas where the owner already has a card effect; any other card
        // skips armies that are card-marked or carry a buff effect.
        if (card->friendly) {
            if (owner->HasCardEffectOn(cell))
                return true;
        } else if (army && (army->IsCardMarked() || army->GetBuffEffectId() > 0)) {
            return true;
        }
        return !IsCardTarget(card->buff->type, *area, *owner, settings);
    };
    // The removal keeps the remaining areas in the order the grid listed them.
    areas.erase(std::remove_if(areas.begin(), areas.end(), notTarget), areas.end());
}

bool CEntityMap::IsMovableArea(int id) const
{
    const CUnitArea* selected = GetSelectedArea();
    const CUnitArmy* army = selected ? selected->GetArmy() : nullptr;
    // The list dates from the selection, so the army's present state is tested too: once its
    // movement drops to 0, listed areas no longer count as movable.
    return Contains(m_moveList, id) && army && army->GetMovement() > 0 && !army->IsConfused();
}

bool CEntityMap::IsAttackableArea(int id) const
{
    const CUnitArea* selected = GetSelectedArea();
    const CUnitArmy* army = selected ? selected->GetArmy() : nullptr;
    return Contains(m_attackList, id) && army && CanAttackNow(*army);
}

bool CEntityMap::IsCardTargetArea(int id) const
{
    return Contains(m_cardTargetList, id);
}

void CEntityMap::ReserveSearches()
{
    // Both search with armies blocking the way, which no kept table answers.
    m_pathFinder->ReserveBlockedSearches();
    m_rangeFinder->ReserveBlockedSearches();
}

void CEntityMap::GetMovableAreaList(int id, std::vector<int>& areas, bool avoidLeaningCamps) const
{
    areas.clear();
    const CUnitArea* area = GetArea(id);
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    if (!army || army->GetMovement() < 1 || army->IsConfused())
        return;
    // Uses the range finder, so the results of the selection's search in the other finder survive.
    m_rangeFinder->Search(id, true, 0, -1, avoidLeaningCamps);
    m_rangeFinder->GetReachableAreas(areas);
}

// Tests a strike from a position the attacker need not occupy: attackerId names the area where it
// stands, positionId where it would fire from. Whether the target is an enemy is left to the
// caller.
bool CEntityMap::IsInAttackRange(int positionId, int targetId, int attackerId) const
{
    const CUnitArea* position = GetArea(positionId);
    const CUnitArea* target = GetArea(targetId);
    const CUnitArea* attackerArea = GetArea(attackerId);
    const CUnitArmy* attacker = attackerArea ? attackerArea->GetArmy() : nullptr;
    if (!position || !target || !attacker || (!target->GetArmy() && !target->GetLiveCityGarrison()) ||
        !CanAttackNow(*attacker))
        return false;
    const int distance = m_grid.GetAreaDistance(positionId, targetId);
    // From the sea a land army fights from its transport.
    const bool onTransport = position->IsSea() && !attackerArea->IsSea();
    const int minRange = onTransport ? attacker->GetSeaMinRange() : attacker->GetMinRange();
    const int maxRange = onTransport ? attacker->GetSeaMaxRange() : attacker->GetMaxRange();
    // Both ends count: with a range of 1 to 2, distances 1 and 2 pass while 0 and 3 fail.
    return minRange <= distance && distance <= maxRange;
}

void CEntityMap::UpdateReveal(float dt)
{
    if (m_revealState != 1)
        return;
    m_revealTimer += dt;
    // With a deepest step of 6 the reveal ends after 6/24 + 0.2222, about 0.472 seconds.
    if (m_revealTimer >= float(m_deepestStep) * kRevealSecondsPerStep + kRevealHold) {
        m_revealState = 2;
        m_revealTimer = 0.0f;
    }
}
