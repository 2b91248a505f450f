// CEntityActionAssist: the candidates of the acting army (stay, attack, follow its path, move,
// move and attack, march on the enemy, approach, retreat) and the choice among them.
#include "framework/ai/EntityActionAssist.h"

#include "framework/ai/AIRandom.h"
#include "framework/ai/AreasAround.h"
#include "framework/ai/StrategicGoals.h"
#include "framework/ai/ArmyAIModes.h"
#include "framework/ai/WalkMemory.h"
#include "framework/battle/commands/BattleHooks.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// Searches that plan beyond this turn run with practically unlimited movement points; what a
// reached area cost is this budget minus what is left.
constexpr int kPlanBudget = 1000000;

// AI sea modes.
constexpr int kSeaModeSea = 1;
constexpr int kSeaModeLand = 2;

// The reinforcement lists asked about: the area's own.
constexpr int kAreaList = 1;
// A conquest map this wide or wider scales its strategic goals by the round.
constexpr int kLargeConquestColumns = 120;
// Buildings of this type on an ally's area do not keep the army out of it.
constexpr int kOpenAlliedBuilding = 10;
// What moving onto an ally's area costs: never worth it.
constexpr int kAllyPenalty = 10000;

bool CanAttack(const CUnitArmy& army)
{
    return army.GetConstructionRounds() < 1 && !army.HasActed();
}

// Hit points over their maximum; an army without maximum counts as unhurt.
float HealthRatio(const CUnitArmy& army)
{
    return army.GetMaxHP() > 0 ? float(army.GetHP()) / float(army.GetMaxHP()) : 1.0f;
}

int SideOfOwner(const CUnitCountry* owner)
{
    return owner ? owner->GetSide() : 4;
}

bool HoldsEnemy(const CUnitArea& area, const CUnitCountry& country)
{
    const CUnitArmy* army = area.GetArmy();
    const CUnitArmy* garrison = area.GetLiveCityGarrison();
    return (army && country.IsEnemy(army->GetOwner())) || (garrison && country.IsEnemy(garrison->GetOwner()));
}

} // namespace

void CEntityActionAssist::ReserveWorkingLists()
{
    // Each list holds at most one entry per area: grown to the map once, no decision grows them.
    const size_t cells = size_t(m_pEntMap->GetNumAreas());
    if (m_attackable.capacity() >= cells)
        return;
    for (std::vector<int>* list : {&m_queryResult, &m_nearAreas, &m_enemies, &m_reachable, &m_attackable, &m_steps,
                                   &m_path, &m_cityRanks, &m_cardTargets, &m_cardAreas})
        list->reserve(cells);
    m_grounds.reserve(cells);
    m_cityBuildable.reserve(cells);
    m_ownCities.reserve(cells);
    for (std::vector<int>& cities : m_facilityCities)
        cities.reserve(cells);
    // One candidate per area at most, whatever the armies' numbers grow to late in a war.
    m_candidates.reserve(cells);
    m_goals.Reserve(cells);
}

bool CEntityActionAssist::GenerateCandidates(const CUnitArea* area, bool full)
{
    // Nothing changes the map while the candidates are listed: the threat found first is kept.
    m_threatCentre = -1;
    m_reachableFrom = -1;
    m_threatKept = true;
    const bool listed = ListCandidates(area, full);
    m_threatKept = false;
    m_reachableFrom = -1;
    return listed;
}

const std::vector<int>& CEntityActionAssist::MovableAreas(int area)
{
    // While the candidates are listed nothing changes the map: the army's steps are searched once.
    if (!m_threatKept || m_reachableFrom != area)
        m_pEntMap->GetMovableAreaList(area, m_reachable, true);
    m_reachableFrom = m_threatKept ? area : -1;
    return m_reachable;
}

bool CEntityActionAssist::ListCandidates(const CUnitArea* area, bool full)
{
    ReserveWorkingLists();
    m_candidates.clear();
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    if (!army)
        return false;
    const bool canMove = CanMove(*army);
    const bool canAttack = CanAttack(*army);
    if (!canMove && !canAttack)
        return false;
    const int id = area->GetID();

    // A neutral army never moves; it strikes from where it stands.
    if (SideOfOwner(army->GetOwner()) == 0) {
        if (!canAttack)
            return false;
        AddAttackCandidates(id);
        return true;
    }
    // An army with a goal follows its path as long as some area of this turn's path is free.
    if (army->GetAITargetArea() >= 0 && canMove) {
        AddPathCandidate(id);
        if (!m_candidates.empty())
            return true;
    }

    const int mode = army->GetAIMode();
    switch (mode) {
    case kModeHold:
    case kModeHoldDamped:
        AddStayCandidate(id);
        if (canMove) {
            AddMoveCandidates(id);
            AddStrategicCandidate(id);
        }
        break;
    case kModeAdvance:
        if (canMove) {
            AddMoveCandidates(id);
            AddStrategicCandidate(id);
        }
        break;
    case kModeGuard:
        AddStayCandidate(id);
        if (army->GetAIRange() < 1)
            break;
        if (full && canAttack)
            AddAttackCandidates(id);
        if (canMove && m_candidates.size() <= 1)
            AddApproachCandidate(id);
        return true;
    case kModeRetreat:
        if (canMove)
            AddRetreatCandidate(id);
        return true;
    default:
        break;
    }

    if (!full)
        return true;
    if ((mode == kModeHold || mode == kModeHoldDamped || mode == kModeGuard) && !m_candidates.empty()) {
        // An army that would rather stay than move keeps only its stay candidate. Unhurt, that
        // candidate scores 1 so that any worthwhile attack wins; badly hurt, it keeps its score.
        if (PickBestCandidate() == 0 && m_candidates[0].score > -1) {
            AICandidate stay = m_candidates[0];
            const int h = army->GetHPPercent();
            if (h >= 50)
                stay.score = 1;
            else if (h >= 20)
                stay.score = stay.score * (50 - h) / 100 + 1;
            m_candidates.assign(1, stay);
        }
    }
    if (canAttack)
        AddAttackCandidates(id);
    return true;
}

void CEntityActionAssist::AddStayCandidate(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy* army = here ? here->GetArmy() : nullptr;
    if (!army)
        return;
    const int value = GetAreaValue(here);
    const int strength = GetStrength(here, true);
    const int threat = QueryArmies(area, QUERY_THREAT);
    int score = value;
    if (threat == 0)
        score = value / 2;
    else if (threat > strength)
        score = 2 * value;
    score -= 25 * here->GetFireLevel();
    if (army->IsNavy())
        score -= 15;
    // A reinforcement due to be deployed here needs the room: the army should make way.
    const IReinforcements* reinforcements = m_pEntMap->GetHooks().reinforcements;
    if (reinforcements && army->GetOwner() && reinforcements->GetFirstLevel(kAreaList, area, *army->GetOwner()) > 0)
        score = 0;
    else
        score = std::max(score, 0);
    if (army->GetAIMode() == kModeGuard || army->IsDefenseType())
        score = 1;
    // A hurt army values staying more.
    score = int((2.0f - HealthRatio(*army)) * float(score));
    m_candidates.push_back({area, -1, score});
}

void CEntityActionAssist::AddAttackCandidates(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy* army = here ? here->GetArmy() : nullptr;
    if (!army)
        return;
    m_pEntMap->GetAttackableAreaList(area, m_attackable);
    for (int target : m_attackable) {
        const CUnitArea* there = m_pEntMap->GetArea(target);
        if (!there->IsInPlay())
            continue;
        int score = GetAttackScore(area, target, -1);
        // A garrison alone is the easier prey.
        if (!there->GetArmy())
            score += 50;
        if (CanCounterAttack(area, target, -1))
            score = int(HealthRatio(*army) * float(score));
        m_candidates.push_back({target, -1, score});
    }
}

void CEntityActionAssist::AddPathCandidate(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy* army = here ? here->GetArmy() : nullptr;
    if (!army)
        return;
    m_pathFinder->Search(area, true, kPlanBudget, -1, true);
    m_path.clear();
    m_pathFinder->GetPathThisTurn(army->GetAITargetArea(), m_path);
    // The farthest free area of this turn's stretch; the start itself is never a step.
    for (size_t i = m_path.size(); i-- > 1;) {
        if (!m_pEntMap->GetArea(m_path[i])->GetArmy()) {
            m_candidates.push_back({m_path[i], -1, 1});
            return;
        }
    }
}

int CEntityActionAssist::RelationScore(int from, int to, int gain) const
{
    if (CheckRelation(from, to, RELATION_HOSTILE))
        return 2 * gain + 50;
    if (CheckRelation(from, to, RELATION_NOT_FRIEND))
        return gain / 4 + 12;
    if (CheckRelation(from, to, RELATION_SAME_OWNER))
        return gain / 4;
    if (CheckRelation(from, to, RELATION_FRIEND))
        return -kAllyPenalty;
    return 0;
}

void CEntityActionAssist::AddMoveCandidates(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy* army = here ? here->GetArmy() : nullptr;
    if (!army || !army->GetOwner())
        return;
    const int homeValue = GetAreaValue(here);
    MovableAreas(area);
    const CHexGrid& grid = m_pEntMap->GetGrid();

    // Plain move. In a conquest battle the walk starts somewhere at random, so that equal goals
    // are not always settled the same way.
    const int count = int(m_reachable.size());
    const int start = IsConquest(*army) ? AIRandom::Rand(count) : 0;
    int farthest = -1;
    int bestMove = -1;
    int bestMoveScore = 0;
    for (int i = 0; i < count; ++i) {
        const int d = m_reachable[size_t((start + i) % count)];
        const CUnitArea* there = m_pEntMap->GetArea(d);
        if (there->GetArmy())
            continue;
        farthest = std::max(farthest, grid.GetAreaDistance(area, d));
        int score = RelationScore(area, d, std::max(GetAreaValue(there) - homeValue, 0));
        score -= 25 * there->GetFireLevel();
        if (there->GetOwner() && !there->GetOwner()->IsAIControlled())
            score += 40;
        if (score > bestMoveScore) {
            bestMoveScore = score;
            bestMove = d;
        }
    }
    if (bestMove >= 0)
        m_candidates.push_back({bestMove, -1, bestMoveScore});
    if (farthest < 0)
        return;

    // Move, then attack: every enemy within the farthest free step plus the army's reach, from
    // every free area it can strike it from.
    const float ratio = HealthRatio(*army);
    const float scale = ratio < 0.35f ? ratio : 1.0f;
    const int reach = farthest + army->GetMaxRange();
    AICandidate best{-1, -1, 0};
    ForEachAreaAround(*m_pEntMap, *here, reach, [&](int g, const CUnitArea& target, int) {
        if (!HoldsEnemy(target, *army->GetOwner()))
            return;
        // Only the strike back depends on the position: the rest of the score is worked out once
        // per target.
        const AttackScoreParts parts = GetAttackScoreParts(area, g);
        for (int k : m_reachable) {
            const CUnitArea* position = m_pEntMap->GetArea(k);
            if (position->GetArmy() || !m_pEntMap->IsInAttackRange(k, g, area))
                continue;
            const int gain = GetAreaValue(position) - homeValue;
            const int placeScore = RelationScore(area, k, std::max(gain, 0));
            int attackScore = FinishAttackScore(parts, CanCounterAttack(area, g, k));
            if (gain < 0)
                attackScore /= 2;
            const int score = int(scale * float(placeScore + attackScore));
            if (score > best.score)
                best = {k, g, score};
        }
    });
    if (best.destination >= 0)
        m_candidates.push_back(best);
}

int CEntityActionAssist::NearestArea(const std::vector<int>& areas, int to, bool reachedOnly) const
{
    CNearestArea nearest(m_pEntMap->GetGrid(), to);
    for (int id : areas) {
        if (!reachedOnly || m_pathFinder->GetNode(id))
            nearest.Offer(id);
    }
    return nearest.Get();
}

void CEntityActionAssist::AddStrategicCandidate(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy* army = here ? here->GetArmy() : nullptr;
    if (!army)
        return;
    const CHexGrid& grid = m_pEntMap->GetGrid();
    const IGameContext& context = army->GetContext();
    const bool conquest = IsConquest(*army);
    const bool largeMap = conquest && m_pEntMap->GetPlayableRegion().columnCount >= kLargeConquestColumns;
    const int side = SideOfOwner(army->GetOwner());
    const int maxRange = army->GetMaxRange();
    const bool bySea = army->IsNavy() || (here->IsSea() && army->GetAISeaMode() == kSeaModeSea);

    int bonus = army->GetHP() < 120 ? 10 : 30;
    if (army->GetHP() == army->GetMaxHP())
        bonus += 10;
    if (army->IsNavy())
        bonus += 20;
    if (army->GetGeneral())
        bonus += 20;
    const int round = context.GetRound();
    const int roundTerm = round > 28 ? 5 * round - 120 : 30;
    m_walks->Search(area, kPlanBudget, -1, true);

    m_goals.Clear();
    for (int index = 0; index < m_pEntCountry->GetCountryCount(); ++index) {
        const CUnitCountry* country = m_pEntCountry->GetCountry(index);
        const int countrySide = country->GetSide();
        if (countrySide == 0 || countrySide == 4 || countrySide == side)
            continue;
        for (const CUnitArea* goal : country->GetAreas()) {
            const int c = goal->GetID();
            if (c == area ||
                (!goal->GetArmy() && !goal->GetCityGarrison() && goal->GetMarker() == 0 && !goal->GetBuilding()))
                continue;
            const bool occupied = goal->GetArmy() || goal->GetLiveCityGarrison();
            const int goalValue = GetAreaValue(goal);
            if (!bySea && goalValue <= 44 && !occupied)
                continue;
            // The nearest area from which the army could strike the goal; what reaching it costs
            // decides with the rest.
            int position = -1;
            if (maxRange >= 1) {
                const int filter = bySea                                                      ? FILTER_SEA
                                   : (!here->IsSea() && army->GetAISeaMode() == kSeaModeLand) ? FILTER_PASSABLE_LAND
                                                                                              : FILTER_PASSABLE;
                position = NearestAreaAround(*goal, filter, maxRange, area);
            }
            const bool cityInConquest = conquest && goal->GetBuildingType() == CUnitBuilding::TYPE_CITY;
            int base = goalValue / 2 + (cityInConquest ? 0 : GetStrength(goal, true));
            CStrategicGoals::Kind kind = CStrategicGoals::Kind::Land;
            if (bySea) {
                kind = occupied ? CStrategicGoals::Kind::SeaOccupied : CStrategicGoals::Kind::SeaEmpty;
            } else {
                const CUnitArmy* goalArmy = goal->GetArmy();
                if (here->IsSea())
                    base += goalArmy && goalArmy->IsNavy() ? -30 : goal->IsSea() ? 30 : 60;
                else if (goal->IsSea() && goalArmy)
                    base += army->GetAISeaMode() == kSeaModeLand && !goal->IsCoastalSea() ? 1
                            : goalArmy->IsNavy()                                          ? 7
                                                                                          : 15;
                else
                    base += 30;
            }
            m_goals.Add({c, position, base, kind});
        }
    }
    int bestScore = 0;
    const int best = m_goals.Choose(*m_walks, {conquest, largeMap ? roundTerm : 30}, bestScore);
    if (best < 0)
        return;
    const int bestArea = m_goals.Get(best).area;
    const int bestPosition = m_goals.Get(best).position;
    int remaining = 0;
    const bool reached = bySea && bestPosition >= 0 && m_walks->GetRemaining(bestPosition, remaining);
    const int bestApproach = reached && !m_pEntMap->GetArea(bestArea)->IsSea() ? bestPosition : -1;

    bonus += bestScore;
    const int threat = QueryArmies(area, QUERY_THREAT);
    const int strength = GetStrength(here, true);
    if (threat != 0) {
        if (strength >= threat)
            bonus /= 2;
        else if (2 * strength > threat)
            bonus /= 3;
        else
            bonus /= 4;
    }
    if (army->GetAIMode() != kModeAdvance)
        bonus = int(HealthRatio(*army) * float(bonus));
    const int distance = grid.GetAreaDistance(bestArea, area);
    if (distance == 0)
        return;
    const int half = army->GetMovement() / 2;
    const int steps = (half == 0 ? 0 : distance / half) + 1;
    int score = bonus / steps;

    const int destination = ChooseStrategicStep(area, bestArea, bestApproach);
    if (destination < 0)
        return;
    switch (army->GetAIMode()) {
    case kModeGuard:
    case kModeRetreat:
        score = 0;
        break;
    case kModeHold:
        score = score / 2 + AIRandom::Rand(score / 2);
        break;
    case kModeHoldDamped:
        score = score / 4 + AIRandom::Rand(score - score / 4);
        break;
    default:
        break;
    }
    m_candidates.push_back({destination, -1, score});
}

int CEntityActionAssist::ChooseStrategicStep(int area, int goalArea, int approach)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy& army = *here->GetArmy();
    const CUnitArea* goal = m_pEntMap->GetArea(goalArea);
    const CUnitArmy* enemy = goal->GetArmy();
    const CHexGrid& grid = m_pEntMap->GetGrid();
    const CUnitCountry* owner = army.GetOwner();
    const int side = SideOfOwner(owner);

    // The free areas it could step on this turn: no fire, no ally's area unless next door and
    // open, and only next door for the most cautious mode.
    MovableAreas(area);
    m_steps.clear();
    for (int d : m_reachable) {
        const CUnitArea* there = m_pEntMap->GetArea(d);
        if (there->GetArmy() || there->GetFireLevel() != 0)
            continue;
        const bool adjacent = grid.CheckAdjacent(area, d);
        const CUnitCountry* thereOwner = there->GetOwner();
        if (thereOwner && thereOwner != owner && thereOwner->GetSide() == side &&
            !(adjacent && (!there->GetBuilding() || there->GetBuildingType() == kOpenAlliedBuilding)))
            continue;
        if (army.GetAIMode() == kModeHoldDamped && !adjacent)
            continue;
        m_steps.push_back(d);
    }
    const int nearest = NearestArea(m_steps, goalArea, false);

    // The step farthest along the path to the goal, kept out of the enemy's reach where the
    // army outranges it.
    const int target = approach >= 0 ? approach : goalArea;
    m_path.clear();
    m_walks->GetPath(target, m_path);
    int onPath = -1;
    int walked = 0;
    for (size_t i = m_path.size(); i-- > 0;) {
        ++walked;
        const int id = m_path[i];
        if (std::find(m_steps.begin(), m_steps.end(), id) == m_steps.end())
            continue;
        if (enemy) {
            const int distance = grid.GetAreaDistance(id, goalArea);
            if (army.GetMaxRange() > enemy->GetMaxRange() && distance < army.GetMaxRange())
                continue;
            if (army.GetMinRange() >= 2 && distance < army.GetMinRange())
                continue;
        }
        onPath = id;
        break;
    }

    if (nearest < 0 || onPath < 0 || nearest == onPath)
        return nearest >= 0 ? nearest : onPath;
    // Both differ: the nearest area wins when its own path to the goal is shorter (counted in
    // areas, the goal included) than the stretch walked back to the path's area. A path steps
    // from neighbour to neighbour, so it counts at least the distance and one more: when that is
    // already too many, no walk can make the nearest area win.
    if (grid.GetAreaDistance(nearest, target) + 1 >= walked)
        return onPath;
    m_walks->Search(area, kPlanBudget, nearest, false);
    m_path.clear();
    m_walks->GetPath(target, m_path);
    return !m_path.empty() && int(m_path.size()) < walked ? nearest : onPath;
}

void CEntityActionAssist::AddApproachCandidate(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    const CUnitArmy* army = here ? here->GetArmy() : nullptr;
    if (!army)
        return;
    const int range = army->GetAIRange();
    CollectAreas(area, m_enemies, FILTER_ENEMY_ARMY, range, RELATION_ANY);
    if (m_enemies.empty())
        return;
    m_pathFinder->Search(area, false, 6 * range, -1, false);

    const int maxRange = army->GetMaxRange();
    int filter = FILTER_PASSABLE;
    if (here->IsSea() && army->GetAISeaMode() == kSeaModeSea)
        filter = FILTER_SEA;
    else if (!here->IsSea() && army->GetAISeaMode() == kSeaModeLand)
        filter = FILTER_PASSABLE_LAND;
    int best = -10000;
    int position = -1;
    int enemy = -1;
    for (int e : m_enemies) {
        const int score = GetAttackScore(area, e, -1);
        if (score < best || maxRange < 1)
            continue;
        CollectAreas(e, m_nearAreas, filter, maxRange, RELATION_ANY);
        const int p = NearestArea(m_nearAreas, area, true);
        if (p < 0)
            continue;
        position = p;
        best = score;
        enemy = e;
    }
    if (position < 0)
        return;
    MovableAreas(area);
    m_steps.clear();
    for (int k : m_reachable) {
        if (!m_pEntMap->GetArea(k)->GetArmy())
            m_steps.push_back(k);
    }
    const int step = NearestArea(m_steps, position, false);
    if (step < 0)
        return;
    m_candidates.push_back({step, m_pEntMap->IsInAttackRange(step, enemy, area) ? enemy : -1, 100});
}

void CEntityActionAssist::AddRetreatCandidate(int area)
{
    const CUnitArea* here = m_pEntMap->GetArea(area);
    if (!here || !here->GetArmy())
        return;
    const int side = SideOfOwner(here->GetOwner());
    MovableAreas(area);
    AICandidate best{area, -1, 0};
    for (int d : m_reachable) {
        if (m_pEntMap->GetArea(d)->GetArmy())
            continue;
        const int score = std::max(10000 - GetAreaDanger(side, d), 0);
        if (score > best.score)
            best = {d, -1, score};
    }
    if (best.score <= 0)
        best = {area, -1, 1};
    m_candidates.push_back(best);
}

int CEntityActionAssist::PickBestCandidate() const
{
    int best = 0;
    int bestScore = -1;
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates[i].score > bestScore) {
            bestScore = m_candidates[i].score;
            best = int(i);
        }
    }
    return best;
}

int CEntityActionAssist::FindFreeCandidateArea(const CUnitArea* area) const
{
    if (!area)
        return -1;
    const CUnitCountry* owner = area->GetOwner();
    int found = -1;
    int bestScore = -1;
    for (const AICandidate& candidate : m_candidates) {
        const CUnitArea* there = m_pEntMap->GetArea(candidate.destination);
        if (candidate.score <= bestScore || !there || there == area || there->GetArmy())
            continue;
        const CUnitArmy* garrison = there->GetLiveCityGarrison();
        if (garrison && owner && SideOfOwner(garrison->GetOwner()) != owner->GetSide())
            continue;
        found = candidate.destination;
        bestScore = candidate.score;
    }
    return found;
}

bool CEntityActionAssist::IsConquest(const CUnitArmy& army) const
{
    return army.GetContext().IsConquest();
}
