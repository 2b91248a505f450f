/*
 * Chooses one action per call for a computer country: urgent plans first, then a randomly weighted
 * kind of production, then the first army that can still do something. Think repeats Decide until
 * the proposal is new for this turn, comparing snapshots of action and country state to notice
 * orders that had no effect. The chosen action and the candidates live in the planner, so a
 * returned pointer shows the next decision's contents once Think runs again. FollowTurn drops the
 * turn's memory when the country or the round changes.
 */
#include "framework/ai/EntityActionAI.h"

#include "framework/ai/AIRandom.h"
#include "framework/ai/EntityActionAssist.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleDefRecords.h"

#include <algorithm>

namespace {

constexpr int kModeConquest = 2;
// Building types that recruit land armies (city, and the two army structures) and navies.
constexpr int kLandRecruiters[] = {CUnitBuilding::TYPE_CITY, 1, 2};
constexpr int kHarbour = CUnitBuilding::TYPE_SEA;
// The facility that makes tactical cards.
constexpr int kCardFacility = 6;

} // namespace

CEntityActionAI::CEntityActionAI(CEntityMap& map, CEntityCountry& countries, CEntityActionAssist& assist)
    : m_pEntMap(&map), m_pEntCountry(&countries), m_pEntAssist(&assist)
{
    // A turn rarely takes more decisions than this; the lists grow once if it does.
    m_issued.reserve(64);
    m_skippedArmies.reserve(16);
}

bool CEntityActionAI::Init(CKernel*)
{
    Reset();
    return true;
}

void CEntityActionAI::Reset()
{
    m_pEntAssist->GetAction().Reset();
    m_pCurrentCountry = nullptr;
    m_hasAction = false;
    m_conquest = false;
    m_largeConquestMap = false;
    // No valid country index equals -1, so the next Think for a real country counts as a new turn.
    m_turnCountry = -1;
    m_turnRound = -1;
    // Grown here for the map the battle has loaded, so that its first decision does not.
    ReserveIssued();
    m_issued.clear();
    m_skippedArmies.clear();
    m_productionBlocked = false;
}

void CEntityActionAI::ReserveIssued()
{
    // A turn issues about one action per army and per area built in, and a late war fields armies
    // in many of the map's areas: the list is grown to the map once, no decision grows it.
    m_issued.reserve(size_t(2 * m_pEntMap->GetNumAreas()));
}

// Copies the planner's action by position, so the order here must match BattleAction's fields.
// When nothing was chosen, the caller's action is left untouched.
bool CEntityActionAI::Think(int turnCursor, int mode, BattleAction& action)
{
    const AIAction* chosen = Think(turnCursor, mode);
    if (!chosen)
        return false;
    action = {chosen->id, chosen->area, chosen->target, chosen->second, chosen->code, chosen->reserved, chosen->mode};
    return true;
}

// Suppose army 7 is told to move and the battle refuses. The next call proposes the same move with
// the same progress values, finds it in m_issued, adds 7 to the skipped armies and decides again,
// which brings up the next army or none.
const AIAction* CEntityActionAI::Think(int countryIndex, int battleMode)
{
    FollowTurn(countryIndex);
    for (;;) {
        Decide(countryIndex, battleMode);
        if (!m_hasAction)
            return nullptr;
        const IssuedAction issued = Describe();
        // The comparison includes the progress values, so the same order is allowed again once
        // something has changed, such as a second recruitment in one city after the first used up
        // material.
        if (std::find(m_issued.begin(), m_issued.end(), issued) == m_issued.end()) {
            m_issued.push_back(issued);
            return &m_pEntAssist->GetAction();
        }
        // Issued before and nothing came of it: the country refused it. Whatever proposed it
        // rests for the rest of the turn; each pass rests one more, so this ends.
        if (m_armyDecision) {
            // Serial 0 stands for no army. Neither that nor an army already skipped would change
            // the next pass, so the loop stops here instead of running forever.
            if (issued.army == 0 || IsSkipped(issued.army))
                break;
            m_skippedArmies.push_back(issued.army);
        } else {
            // Production can be blocked only once; with it blocked, later passes go straight to
            // the armies.
            if (m_productionBlocked)
                break;
            m_productionBlocked = true;
        }
    }
    // The proposal just rejected is still in the planner, so it is wiped before reporting that
    // there is none.
    m_hasAction = false;
    m_pEntAssist->GetAction().Reset();
    return nullptr;
}

// Keeps the memory while the same country is deciding in the same round. The round is compared
// too, since a country's index comes back every round and its old refusals would otherwise carry
// over.
void CEntityActionAI::FollowTurn(int countryIndex)
{
    const CUnitCountry* country = m_pEntCountry->GetCountry(countryIndex);
    const int round = country ? country->GetContext().GetRound() : -1;
    if (countryIndex == m_turnCountry && round == m_turnRound)
        return;
    m_turnCountry = countryIndex;
    m_turnRound = round;
    ReserveIssued();
    // Clearing a vector keeps its capacity, so the space reserved above remains available.
    m_issued.clear();
    m_skippedArmies.clear();
    m_productionBlocked = false;
}

// Wipes what the previous decision left in the planner and in the flags, since later steps only
// set what they choose. For a missing or defeated country the action's code becomes NOTHING, but
// m_hasAction stays false, so Think still returns null.
CUnitCountry* CEntityActionAI::BeginDecision(int countryIndex, int battleMode)
{
    m_hasAction = false;
    m_armyDecision = false;
    m_pEntAssist->GetAction().Reset();
    m_pEntAssist->ClearCandidates();
    m_conquest = battleMode == kModeConquest;
    m_largeConquestMap = m_conquest && m_pEntMap->GetPlayableRegion().columnCount >= LARGE_CONQUEST_COLUMNS;
    CUnitCountry* country = m_pEntCountry->GetCountry(countryIndex);
    m_pCurrentCountry = country;
    if (!country || country->IsDefeated()) {
        m_pEntAssist->GetAction().code = AIAction::NOTHING;
        return nullptr;
    }
    return country;
}

void CEntityActionAI::Decide(int countryIndex, int battleMode)
{
    if (!BeginDecision(countryIndex, battleMode))
        return;
    // The block covers urgent plans as well as ordinary production. PlanArmyAction runs in either
    // case and returns at once if an action has been found.
    if (!m_productionBlocked && !PlanUrgent())
        PlanProduction(battleMode);
    PlanArmyAction();
}

bool CEntityActionAI::PlanUrgent()
{
    CEntityActionAssist& assist = *m_pEntAssist;
    // The order is the priority: evaluation stops at the first plan that succeeds, so later
    // planners are not even called. A facility is considered here only while the country's
    // facility is free.
    m_hasAction = (m_pCurrentCountry->IsFacilityFree() && assist.PlanFacility()) || assist.PlanWonder() ||
                  assist.PlanReinforcementCard() || assist.PlanReinforcementArmy();
    return m_hasAction;
}

// Starts from the strategy's chances, sets the kinds that are ruled out to 0 and draws among the
// rest. If only a land army at 30 and a navy at 10 remain, the land army comes up three times in
// four. With no strategy or no weight left the result is -1, which PlanProduction treats as no
// production.
int CEntityActionAI::ChooseProduction(const CUnitCountry& country, int battleMode) const
{
    const StrategyDef* strategy = country.GetStrategy().GetStrategy("produce");
    if (!strategy)
        return -1;
    std::array<int, PRODUCTION_KINDS> weights{};
    // The copy is bounded on both sides: missing chances stay 0 and surplus ones are ignored.
    std::copy_n(strategy->chances.begin(), std::min<size_t>(strategy->chances.size(), weights.size()),
                weights.begin());
    int landRecruiters = 0;
    for (int type : kLandRecruiters)
        landRecruiters += country.CountBuildingsOfType(type);
    if (landRecruiters == 0)
        weights[PRODUCE_LAND_ARMY] = 0;
    if (country.CountBuildingsOfType(kHarbour) == 0)
        weights[PRODUCE_NAVY] = 0;
    if (country.CountFacilitiesOfType(kCardFacility) == 0)
        weights[PRODUCE_CARD] = 0;
    if (country.GetFortificationsBuilt() > 0 || country.CountFortifyCandidates() == 0)
        weights[PRODUCE_FORTIFICATION] = 0;
    if (battleMode != kModeConquest || country.GetFacilitiesBuilt() > 0)
        weights[PRODUCE_FACILITY] = 0;
    if (country.GetSide() == 0) {
        // Neutral countries keep to themselves: no construction, one card a turn at most.
        weights[PRODUCE_BUILDING] = weights[PRODUCE_FORTIFICATION] = weights[PRODUCE_FACILITY] = 0;
        if (country.GetCardsPlayed() > 0)
            weights[PRODUCE_CARD] = 0;
    }
    // A population equal to the limit already stops recruiting. The weights are tested first, so
    // the population is not asked for when neither kind of army could be chosen anyway.
    if (battleMode == kModeConquest && (weights[PRODUCE_LAND_ARMY] > 0 || weights[PRODUCE_NAVY] > 0) &&
        country.GetArmyPopulation() >= country.GetPopulationLimit())
        weights[PRODUCE_LAND_ARMY] = weights[PRODUCE_NAVY] = 0;
    return AIRandom::Weighted(weights.data(), int(weights.size()));
}

// Tries only the kind that was drawn. If its planner finds nothing, no other kind is drawn, and
// the decision passes on to the armies.
bool CEntityActionAI::PlanProduction(int battleMode)
{
    CEntityActionAssist& assist = *m_pEntAssist;
    switch (ChooseProduction(*m_pCurrentCountry, battleMode)) {
    case PRODUCE_LAND_ARMY:
        m_hasAction = assist.PlanRecruit(false);
        break;
    case PRODUCE_NAVY:
        m_hasAction = assist.PlanRecruit(true);
        break;
    case PRODUCE_CARD:
        m_hasAction = assist.PlanCard();
        break;
    case PRODUCE_BUILDING:
        m_hasAction = assist.PlanBuilding();
        break;
    case PRODUCE_FORTIFICATION:
        m_hasAction = assist.BuildFortification();
        break;
    case PRODUCE_FACILITY:
        m_hasAction = assist.PlanFacility();
        break;
    default:
        break;
    }
    return m_hasAction;
}

// Turns the best candidate into a command. For an army in area 12 with best destination 15: an
// empty 15 gives MOVE, an occupied 15 gives ATTACK, and an empty 15 with an occupied follow-up 16
// gives MOVE_ATTACK.
void CEntityActionAI::PlanArmyAction()
{
    if (m_hasAction)
        return;
    const int areaId = ChooseArmy();
    if (areaId < 0)
        return;
    CEntityActionAssist& assist = *m_pEntAssist;
    const CUnitArea* area = m_pEntMap->GetArea(areaId);
    assist.GenerateCandidates(area, true);
    AIAction& action = assist.GetAction();
    // Staying in place is filled in first, so an army without candidates still yields a valid
    // action.
    action.id = -1;
    action.area = areaId;
    action.code = AIAction::MOVE;
    action.target = areaId;
    action.second = -1;
    m_hasAction = true;
    m_armyDecision = true;
    const std::vector<AICandidate>& candidates = assist.GetCandidates();
    if (candidates.empty())
        return;

    // The picked index is used unchecked, which is why the empty list was handled above.
    const AICandidate& best = candidates[size_t(assist.PickBestCandidate())];
    const CUnitCountry* owner = area->GetOwner();
    const int side = owner ? owner->GetSide() : -1;
    // Any army counts as occupying, whatever its side, while a city garrison counts only if its
    // owner is on another side. The attack codes below therefore rely on the candidates for areas
    // held by friendly armies not being offered, apart from the army's own. An id of -1 is
    // unoccupied.
    const auto occupied = [&](int id) {
        const CUnitArea* place = id < 0 ? nullptr : m_pEntMap->GetArea(id);
        if (!place)
            return false;
        if (place->GetArmy())
            return true;
        const CUnitArmy* garrison = place->GetLiveCityGarrison();
        return garrison && garrison->GetOwner() && garrison->GetOwner()->GetSide() != side;
    };
    action.target = best.destination;
    action.second = best.followUp;
    // The army's own area is occupied by the army itself, so without this comparison staying would
    // be turned into an attack on itself.
    if (occupied(best.destination))
        action.code = best.destination == areaId ? AIAction::MOVE : AIAction::ATTACK;
    else if (occupied(best.followUp))
        action.code = AIAction::MOVE_ATTACK;
}

// Takes the first suitable army in the order of the country's areas, without weighing one against
// another.
int CEntityActionAI::ChooseArmy() const
{
    if (!m_pCurrentCountry)
        return -1;
    for (const CUnitArea* area : m_pCurrentCountry->GetAreas()) {
        const CUnitArmy* army = area->GetArmy();
        // Skipping goes by serial, not by area, so it still applies after the army has moved.
        if (!army || IsSkipped(army->GetSerial()))
            continue;
        const bool canMove = army->GetMovement() > 0 && !army->IsConfused();
        const bool canAct = army->GetConstructionRounds() < 1 && !army->HasActed();
        // Either ability is enough: an army with no movement left is still chosen if it has not
        // acted and is not under construction.
        if (canMove || canAct)
            return area->GetID();
    }
    return -1;
}

bool CEntityActionAI::IsSkipped(uint64_t army) const
{
    return std::find(m_skippedArmies.begin(), m_skippedArmies.end(), army) != m_skippedArmies.end();
}

// Needs a current country, which holds because m_hasAction is set only after BeginDecision
// returned one.
CEntityActionAI::IssuedAction CEntityActionAI::Describe() const
{
    const CUnitCountry& country = *m_pCurrentCountry;
    IssuedAction issued;
    issued.action = m_pEntAssist->GetAction();
    const CUnitArea* area = m_pEntMap->GetArea(issued.action.area);
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    issued.army = army ? army->GetSerial() : 0;
    // Values that a carried-out order can change. If all of them match an earlier record of the
    // same action, that order is taken to have had no effect. A new kind of action needs a value
    // here that it changes, or its legitimate repeats will be taken for refusals.
    issued.progress = {army ? army->GetMovement() : 0,
                       army && army->HasActed() ? 1 : 0,
                       country.GetMaterial(),
                       country.GetIndustry(),
                       country.GetKnowledge(),
                       country.GetTotalCards(),
                       country.GetCardsPlayed(),
                       country.GetFacilitiesBuilt(),
                       country.GetFortificationsBuilt(),
                       country.GetArmyStructuresBuilt(),
                       int(country.GetAreas().size()),
                       GrantedCardsLeft(country)};
    return issued;
}

// Lets the use of a granted card show up as progress. Without reinforcements or a list for this
// country the count is 0.
int CEntityActionAI::GrantedCardsLeft(const CUnitCountry& country) const
{
    const CEntityReinforcement* reinforcements = m_pEntAssist->GetReinforcements();
    const CCountryReinforcementList* cards =
        reinforcements ? reinforcements->FindCardList(country.GetCountryId()) : nullptr;
    return cards ? cards->GetCount() : 0;
}

bool CEntityActionAI::IssuedAction::operator==(const IssuedAction& other) const
{
    // The reserved field is left out of the comparison, as it is always 0 and tells no two actions
    // apart.
    const AIAction& a = action;
    const AIAction& b = other.action;
    return a.id == b.id && a.area == b.area && a.target == b.target && a.second == b.second && a.code == b.code &&
           a.mode == b.mode && army == other.army && progress == other.progress;
}
