// CEntityActionAssist: the evaluation of the map that every score of the planner is built from.
#include "framework/ai/EntityActionAssist.h"

#include "framework/ai/AreasAround.h"

#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/MilitaryRecords.h"
#include "utility/Assert.h"

namespace {

// The radii of the army query and of the danger walk.
constexpr int kQueryRadius = 4;
constexpr int kDangerRadius = 6;

// An army with this feature (sea-aware) never strikes back at the planner's attacks; an attacker
// whose feature buff of the second type strikes unanswered with a chance of 100 or more is never
// struck back.
constexpr int kFeatureNoStrikeBack = 6;
constexpr int kBuffUnanswered = 5;
constexpr int kUnansweredValue = 99;

// Building types the value knows: 1 and 2 the resource buildings, 3 the port, 5 the fort.
constexpr int kBaseValueResource = 71;
constexpr int kBaseValuePort = 61;
constexpr int kBaseValueFort = 41;
constexpr int kBaseValueOther = 1;
constexpr int kCityBaseValue = 61;
constexpr int kCityValuePerLevel = 20;
constexpr int kKeyAreaValue = 260;
constexpr int kObjectiveValue = 200;
constexpr int kRoleValue = 200;

// What an attack on a friend costs: never worth it.
constexpr int kFriendPenalty = 10000;

int SideOf(const CUnitArea* area)
{
    const CUnitCountry* owner = area ? area->GetOwner() : nullptr;
    // An area without owner counts as everybody's enemy.
    return owner ? owner->GetSide() : CUnitCountry::SIDE_EVERYBODYS_ENEMY;
}

bool PassesFilter(const CUnitArea& area, int filter, const CUnitArea& centre)
{
    switch (filter) {
    case CEntityActionAssist::FILTER_SEA:
        return area.IsSea();
    case CEntityActionAssist::FILTER_PASSABLE_LAND:
        return !area.IsSea() && area.GetMoveCost() >= 0;
    case CEntityActionAssist::FILTER_PASSABLE:
        return area.GetMoveCost() >= 0;
    case CEntityActionAssist::FILTER_ENEMY_ARMY:
        return area.GetArmy() && centre.GetOwner() && centre.GetOwner()->IsEnemy(area.GetOwner());
    case CEntityActionAssist::FILTER_ARMY:
        return area.GetArmy() != nullptr;
    case CEntityActionAssist::FILTER_EMPTY_LAND:
        return !area.IsSea() && !area.GetArmy();
    default:
        return false;
    }
}

// What the ground filters ask of an area in play, one bit each: in play, sea, land, passable.
constexpr uint8_t kGroundInPlay = 1;
constexpr uint8_t kGroundSea = 2;
constexpr uint8_t kGroundLand = 4;
constexpr uint8_t kGroundPassable = 8;

uint8_t GroundBits(const CUnitArea& area)
{
    return uint8_t(kGroundInPlay | (area.IsSea() ? kGroundSea : kGroundLand) |
                   (area.GetMoveCost() >= 0 ? kGroundPassable : 0));
}

// The bits an area must have to pass a ground filter.
uint8_t GroundBits(int filter)
{
    switch (filter) {
    case CEntityActionAssist::FILTER_SEA:
        return kGroundInPlay | kGroundSea;
    case CEntityActionAssist::FILTER_PASSABLE_LAND:
        return kGroundInPlay | kGroundLand | kGroundPassable;
    default:
        return kGroundInPlay | kGroundPassable;
    }
}

// How much a friendly army standing near lowers the danger, by its AI mode 0..4.
int GuardWeight(int aiMode)
{
    constexpr int weights[] = {8, 1, 15, 20, 12};
    return aiMode >= 0 && aiMode < 5 ? weights[aiMode] : 0;
}

} // namespace

void CEntityActionAssist::CollectAreas(int centre, std::vector<int>& out, int filter, int radius, int relation) const
{
    out.clear();
    const CUnitArea* middle = m_pEntMap->GetArea(centre);
    if (!middle)
        return;
    ForEachAreaAround(*m_pEntMap, *middle, radius, [&](int id, const CUnitArea& area, int) {
        if (PassesFilter(area, filter, *middle) && CheckRelation(centre, id, relation))
            out.push_back(id);
    });
}

int CEntityActionAssist::NearestAreaAround(const CUnitArea& centre, int filter, int radius, int to)
{
    RK_ASSERT(filter == FILTER_SEA || filter == FILTER_PASSABLE_LAND || filter == FILTER_PASSABLE);
    // The ground of an area changes only with what the searches see of it.
    const size_t cells = size_t(m_pEntMap->GetNumAreas());
    const uint64_t revision = CEntityMap::GetPassageRevision();
    if (m_grounds.size() != cells || m_groundsRevision != revision) {
        m_grounds.resize(cells);
        for (size_t id = 0; id < cells; ++id) {
            const CUnitArea* area = m_pEntMap->GetArea(int(id));
            m_grounds[id] = area && area->IsInPlay() ? GroundBits(*area) : 0;
        }
        m_groundsRevision = revision;
    }
    const uint8_t wanted = GroundBits(filter);
    CNearestArea nearest(m_pEntMap->GetGrid(), to);
    ForEachCellAround(m_pEntMap->GetGrid(), centre.GetColumn(), centre.GetRow(), radius,
                      [&](int id, int, int column, int row) {
                          if ((m_grounds[size_t(id)] & wanted) == wanted)
                              nearest.Offer(id, column, row);
                      });
    return nearest.Get();
}

bool CEntityActionAssist::CheckRelation(int a, int b, int relation) const
{
    if (relation == RELATION_ANY)
        return true;
    const CUnitArea* first = m_pEntMap->GetArea(a);
    const CUnitArea* second = m_pEntMap->GetArea(b);
    const int sa = SideOf(first);
    const int sb = SideOf(second);
    switch (relation) {
    case RELATION_FRIEND:
        return sa == sb && sa != CUnitCountry::SIDE_EVERYBODYS_ENEMY;
    case RELATION_NOT_FRIEND:
        return sa != sb || sa == CUnitCountry::SIDE_EVERYBODYS_ENEMY;
    case RELATION_HOSTILE:
        return (sa == CUnitCountry::SIDE_EVERYBODYS_ENEMY || sa != sb) && sb != CUnitCountry::SIDE_NEUTRAL && sb != CUnitCountry::SIDE_EVERYBODYS_ENEMY && sa != CUnitCountry::SIDE_NEUTRAL;
    case RELATION_SAME_OWNER:
        // Two areas without owner have no owner in common.
        return first && second && first->GetOwner() && first->GetOwner() == second->GetOwner();
    default:
        return false;
    }
}

int CEntityActionAssist::QueryArmies(int centre, int code)
{
    // While one army's candidates are listed the map stays as it is: the threat around its area is
    // asked by more than one candidate kind.
    if (m_threatKept && code == QUERY_THREAT && centre == m_threatCentre)
        return m_threat;
    m_threatCentre = -1;
    m_queryResult.clear();
    if (code != QUERY_THREAT && code != QUERY_INFANTRY && code != QUERY_CAVALRY && code != QUERY_ARTILLERY &&
        code != QUERY_NAVY)
        return -1;
    CollectAreas(centre, m_nearAreas, FILTER_ARMY, kQueryRadius, RELATION_ANY);
    int threat = 0;
    for (int id : m_nearAreas) {
        if (!CheckRelation(centre, id, RELATION_HOSTILE))
            continue;
        const CUnitArea* area = m_pEntMap->GetArea(id);
        const CUnitArmy& army = *area->GetArmy();
        bool counted = false;
        switch (code) {
        case QUERY_THREAT:
            counted = true;
            // Collected areas lie at distance 1 or more.
            threat += GetStrength(area, true) / m_pEntMap->GetGrid().GetAreaDistance(centre, id);
            break;
        case QUERY_INFANTRY:
            counted = army.GetType() == CUnitArmy::INFANTRY;
            break;
        case QUERY_CAVALRY:
            counted = army.GetType() == CUnitArmy::CAVALRY;
            break;
        case QUERY_ARTILLERY:
            counted = army.GetType() == CUnitArmy::ARTILLERY;
            break;
        default:
            counted = army.IsNavy();
            break;
        }
        if (counted)
            m_queryResult.push_back(id);
    }
    if (code != QUERY_THREAT)
        return int(m_queryResult.size());
    m_threatCentre = centre;
    m_threat = threat;
    return threat;
}

int CEntityActionAssist::GetStrength(const CUnitArea* area, bool withGarrison) const
{
    if (!area)
        return 0;
    const CUnitArmy* unit = area->GetArmy();
    if (!unit && withGarrison)
        unit = area->GetLiveCityGarrison();
    if (!unit)
        return 0;
    // Ships, walls and towers hold ground less well than field armies; a land army on its
    // transport at sea is weakened too. In integers: hp x 0.5, 0.4 and 0.6, truncated.
    const int hp = unit->GetHP();
    if (unit->IsNavy())
        return hp / 2;
    if (unit->IsDefenseType() || unit->IsTypeSix())
        return hp * 2 / 5;
    if (area->IsSea())
        return hp * 3 / 5;
    return hp;
}

int CEntityActionAssist::GetAreaValue(const CUnitArea* area) const
{
    if (!area)
        return -1;
    int value = 1;
    if (const CUnitBuilding* building = area->GetBuilding()) {
        if (building->GetType() == CUnitBuilding::TYPE_CITY) {
            value =
                kCityValuePerLevel * building->GetFacilityLevel(CUnitBuilding::FACILITY_CITY_CENTRE) + kCityBaseValue;
            // A city is the easier to take the weaker its garrison; without one it is wide open.
            if (const CUnitArmy* garrison = area->GetLiveCityGarrison())
                value += (100 - garrison->GetHPPercent()) * value / 400;
            else
                value = value * 3 / 2;
        } else {
            const int type = building->GetType();
            int base = kBaseValueOther;
            if (type == 1 || type == 2)
                base = kBaseValueResource;
            else if (type == CUnitBuilding::TYPE_SEA)
                base = kBaseValuePort;
            else if (type == 5)
                base = kBaseValueFort;
            const CUnitArmy* garrison = building->GetGarrison();
            value = garrison ? (200 - garrison->GetHPPercent()) * base / 800 + base : base;
        }
        value += building->GetAIValue() * 10;
    }
    if (area->GetMarker() == CUnitArea::MARKER_KEY_AREA)
        value += kKeyAreaValue;
    else if (area->GetMarker() == CUnitArea::MARKER_OBJECTIVE)
        value += kObjectiveValue;
    if (const CUnitArmy* army = area->GetArmy()) {
        value += army->GetAIPriority() * 10;
        if (army->GetRoleCode() != 0)
            value += kRoleValue;
    }
    return value;
}

int CEntityActionAssist::GetAttackScore(int attacker, int target, int position) const
{
    const AttackScoreParts parts = GetAttackScoreParts(attacker, target);
    return FinishAttackScore(parts, parts.valid && !parts.garrison && CanCounterAttack(attacker, target, position));
}

CEntityActionAssist::AttackScoreParts CEntityActionAssist::GetAttackScoreParts(int attacker, int target) const
{
    AttackScoreParts parts;
    const CUnitArea* from = m_pEntMap->GetArea(attacker);
    const CUnitArea* to = m_pEntMap->GetArea(target);
    const CUnitArmy* a = from ? from->GetArmy() : nullptr;
    const CUnitArmy* t = to ? (to->GetArmy() ? to->GetArmy() : to->GetLiveCityGarrison()) : nullptr;
    if (!a || !t)
        return parts;
    parts.valid = true;

    int score = (a->GetLevel() - t->GetLevel()) * 15;
    if (CheckRelation(attacker, target, RELATION_FRIEND)) {
        score -= kFriendPenalty;
    } else if (CheckRelation(attacker, target, RELATION_NOT_FRIEND)) {
        // Half of the target's hit points exactly adds nothing.
        if (a->GetHP() >= t->GetHP())
            score += 100;
        else if (t->GetHP() < 2 * a->GetHP())
            score += 60;
        else if (t->GetHP() > 2 * a->GetHP())
            score += a->GetHP() == a->GetMaxHP() ? 40 : 20;
        score += GetAreaValue(to);
    }
    const float dealt = m_fight->GetExpectedAttackFactor(a, t);
    const float taken = m_fight->GetExpectedAttackFactor(t, a);
    score = int((dealt + 1.0f - taken) * 50.0f + float(score));
    if (a->IsNavy() && to->IsSea())
        score += t->IsNavy() ? 5 : 10;
    parts.score = score;
    parts.garrison = t->GetSetting() && t->GetSetting()->army == CUnitArmy::GARRISON_KIND && !a->IsNavy();
    if (a->GetGeneral())
        parts.bonus += 40;
    if (to->GetOwner() && !to->GetOwner()->IsAIControlled())
        parts.bonus += 40;
    parts.quartered = t->IsDefenseType();
    parts.priority = t->GetAIPriority();
    return parts;
}

int CEntityActionAssist::FinishAttackScore(const AttackScoreParts& parts, bool counterAttack)
{
    // Nothing attacks or nothing is there to strike: never an attack worth choosing.
    if (!parts.valid)
        return -kFriendPenalty;
    int score = parts.score;
    if (parts.garrison)
        score += 25;
    else if (!counterAttack)
        score += 50;
    score += parts.bonus;
    if (parts.quartered)
        score /= 4;
    return score + parts.priority * 10;
}

bool CEntityActionAssist::CanCounterAttack(int attacker, int target, int position) const
{
    const CUnitArea* from = m_pEntMap->GetArea(attacker);
    const CUnitArea* to = m_pEntMap->GetArea(target);
    // A garrison never strikes back at the planner's attacks.
    const CUnitArmy* a = from ? from->GetArmy() : nullptr;
    const CUnitArmy* t = to ? to->GetArmy() : nullptr;
    if (!a || !t)
        return false;
    if (t->HasFeature(kFeatureNoStrikeBack, true))
        return false;
    if (const BuffSetting* buff = a->FindFeatureBuff(kBuffUnanswered, true); buff && buff->chance > kUnansweredValue)
        return false;
    const int distance = m_pEntMap->GetGrid().GetAreaDistance(position >= 0 ? position : attacker, target);
    if (distance < t->GetMinRange() || distance > t->GetMaxRange())
        return false;
    if (t->GetChaosRounds() >= 1 || t->IsConfused())
        return false;
    return !t->IsDefenseType() || t->GetConstructionRounds() < 1;
}

int CEntityActionAssist::GetAreaDanger(int side, int area) const
{
    const CUnitArea* centre = m_pEntMap->GetArea(area);
    if (!centre)
        return 0;
    const CHexGrid& grid = m_pEntMap->GetGrid();
    const int column = centre->GetColumn();
    const int row = centre->GetRow();
    CellRange box{column - kDangerRadius, column + kDangerRadius, row - kDangerRadius, row + kDangerRadius};
    grid.ClampCellRange(box);
    int danger = 0;
    for (int r = box.firstRow; r <= box.lastRow; ++r) {
        for (int c = box.firstColumn; c <= box.lastColumn; ++c) {
            const int distance = CHexGrid::GetCellDistance(column, row, c, r);
            if (distance < 1 || distance > kDangerRadius)
                continue;
            const CUnitArea* near = m_pEntMap->GetArea(grid.GetAreaID(c, r));
            const CUnitArmy* army = near && near->IsInPlay() ? near->GetArmy() : nullptr;
            if (!army || !army->GetSetting() || army->GetSetting()->attack < 1 || !army->GetOwner())
                continue;
            const int armySide = army->GetOwner()->GetSide();
            if (armySide == CUnitCountry::SIDE_EVERYBODYS_ENEMY)
                continue;
            if (side == CUnitCountry::SIDE_EVERYBODYS_ENEMY || armySide != side)
                danger += GetStrength(near, false) * 40 / distance;
            else
                danger -= GetStrength(near, false) * GuardWeight(army->GetAIMode()) / distance;
        }
    }
    return danger;
}
