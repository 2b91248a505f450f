// CEntityActionAssist: production and special actions of the deciding computer country.
#include "framework/ai/EntityActionAssist.h"

#include "framework/ai/AIRandom.h"
#include "framework/ai/ArmyAIModes.h"
#include "framework/ai/AreasAround.h"
#include "framework/ai/EntityActionAI.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleDefRecords.h"
#include "framework/data/SettingsTables.h"

#include <algorithm>
#include <array>

namespace {

// The facility that raises a city's population.
constexpr int kFacilityPopulation = 3;
// Facility types are numbered from 1, so weight arrays use type - 1, while m_facilityCities is
// indexed by the type itself.
constexpr int kFacilityTypes = 7;
// PlanBuilding gives each type one bit and keeps the masks of the cities as uint8_t, so eight
// types fill a mask completely; a ninth would need a wider element.
constexpr int kBuildingTypes = 8;
constexpr int kCardTypes = 6;
// Army feature that lets an army fortify its area.
constexpr int kFeatureFortify = 1;
// Card effects judged by the armies they hit alone.
constexpr int kCardEffectArmyOnly[] = {107, 108};
// A building type this far below a site's score is not worth a building.
constexpr int kLeastSiteScore = 12;

// An army family: its army type, the building type that recruits it, the strategy that weighs
// its army numbers and the range of those numbers.
struct ArmyFamily {
    // The number PlanRecruit passes on as the army type; 0 belongs to no family and stands for no
    // choice.
    int armyType = 0;
    int building = 0;
    const char* strategy = nullptr;
    // Both ends of the range are included: 31 to 36 is six armies. The strategy's first chance
    // belongs to firstArmy, the next to firstArmy + 1, and so on.
    int firstArmy = 0;
    int lastArmy = 0;
};
// The three land families must stay first and in this order: ChooseLandForce uses their index as
// the index of the "landforce" chance and returns that index plus one as the army type.
constexpr ArmyFamily kFamilies[] = {
    {CUnitArmy::INFANTRY, CUnitBuilding::TYPE_CITY, "infantry", 1, 12},
    {CUnitArmy::CAVALRY, 1, "cavalry", 13, 23},
    {CUnitArmy::ARTILLERY, 2, "artillery", 24, 30},
    {CUnitArmy::NAVY, CUnitBuilding::TYPE_SEA, "navy", 31, 36},
};
// The longest range above, infantry with 1 to 12. It sizes the weights in ChooseRecruitArmy, so it
// has to grow with any family that becomes longer.
constexpr int kMostArmiesInFamily = 12;

// Null for a type outside the table, which ChooseRecruitArea turns into -1, no area.
const ArmyFamily* FamilyOfArmyType(int armyType)
{
    for (const ArmyFamily& family : kFamilies) {
        if (family.armyType == armyType)
            return &family;
    }
    return nullptr;
}

// Null for a building type that recruits no family; ChooseRecruitArmy then gives up.
const ArmyFamily* FamilyOfBuilding(int buildingType)
{
    for (const ArmyFamily& family : kFamilies) {
        if (family.building == buildingType)
            return &family;
    }
    return nullptr;
}

// The fortification types and the hostile armies each one is raised against.
constexpr std::array<int, FORTIFICATION_NUMS> kFortificationAgainst = {
    CEntityActionAssist::QUERY_CAVALRY, CEntityActionAssist::QUERY_INFANTRY, CEntityActionAssist::QUERY_NAVY,
    CEntityActionAssist::QUERY_ARTILLERY};

// The strategy's chances as a fixed number of weights; missing ones are 0.
template <size_t N> std::array<int, N> WeightsOf(const StrategyDef* strategy)
{
    // Zero-filled first, so a null strategy or a short list leaves weights that cannot be drawn.
    // Chances beyond N are dropped: with N = 3, a list of five gives its first three.
    std::array<int, N> weights{};
    if (strategy)
        std::copy_n(strategy->chances.begin(), std::min(strategy->chances.size(), N), weights.begin());
    return weights;
}

// Plain, forest or hill ground without decoration: where a building stands well.
bool IsOpenGround(const CUnitArea& area)
{
    const int base = area.GetBaseTerrain();
    return (base == 0 || base == 2 || base == 3) &&
           area.GetCellRecord().decorationTerrain == MapCellRecord::EMPTY_TERRAIN;
}

} // namespace

CUnitCountry* CEntityActionAssist::GetDecidingCountry() const
{
    return GetActionAI().GetCurrentCountry();
}

// Overwrites every field, so nothing of an earlier plan survives. The planners call it as their
// last step before returning true; a plan that fails leaves m_action as it was.
void CEntityActionAssist::SetAction(int id, int area, int target, int second, int code, int mode)
{
    m_action.id = id;
    m_action.area = area;
    m_action.target = target;
    m_action.second = second;
    m_action.code = code;
    m_action.reserved = 0;
    m_action.mode = mode;
}

// A facility grows one level at a time: a city at level 2 is tested against the setting of level
// 3. No setting for that level means there is nothing left to build.
bool CEntityActionAssist::CanUpgradeFacility(const CUnitCountry& country, const CUnitArea& city, int type) const
{
    const CUnitBuilding* building = city.GetBuilding();
    if (!building || building->IsFacilityUpgraded(type))
        return false;
    const FacilitySetting* next =
        country.GetContext().GetSettings().GetFacilitySetting(type, building->GetFacilityLevel(type) + 1);
    return next && country.CanBuildFacility(next->id, city.GetID());
}

void CEntityActionAssist::CollectFacilityCities(const CUnitCountry& country, int type)
{
    // Reads m_ownCities, which PlanFacility must fill first. The list is emptied on each call, so
    // it holds the result for the current country only.
    std::vector<int>& cities = m_facilityCities[size_t(type)];
    cities.clear();
    for (const CUnitArea* city : m_ownCities) {
        if (CanUpgradeFacility(country, *city, type))
            cities.push_back(city->GetID());
    }
}

bool CEntityActionAssist::PlanFacilityIn(const CUnitCountry& country, int type, int city)
{
    // The city must come from m_facilityCities[type] as just collected. That is what guarantees
    // the building and the next level's setting, which are used here without a null test.
    const CUnitArea* area = m_pEntMap->GetArea(city);
    const FacilitySetting* next = country.GetContext().GetSettings().GetFacilitySetting(
        type, area->GetBuilding()->GetFacilityLevel(type) + 1);
    SetAction(next->id, city, city, -1, AIAction::FACILITY, 0);
    return true;
}

bool CEntityActionAssist::PlanFacility()
{
    const CUnitCountry* country = GetDecidingCountry();
    // A count above 0 ends the plan before any random draw is made.
    if (!country || country->GetFacilitiesBuilt() > 0)
        return false;
    // The country's cities in its list's order, looked up once for every type.
    ReserveWorkingLists();
    m_ownCities.clear();
    for (const CUnitArea* area : country->GetAreas()) {
        if (area->GetBuildingType() == CUnitBuilding::TYPE_CITY)
            m_ownCities.push_back(area);
    }
    const int population = country->GetPopulation();
    // Both limits must leave room. With 80 people, a limit of 100 and an army population of 90 the
    // country looks for growth first; with 100 people it has reached the limit and goes straight
    // to the strategy's weights.
    if (population < country->GetPopulationLimit() && population < country->GetArmyPopulation()) {
        // Short of people: more people first, else a larger city centre.
        for (int type : {kFacilityPopulation, int(CUnitBuilding::FACILITY_CITY_CENTRE)}) {
            // The types are tried in order, so a city centre is considered only when no city can
            // take the population facility. If neither fits, the plan goes on with the weights
            // below.
            CollectFacilityCities(*country, type);
            if (!m_facilityCities[size_t(type)].empty())
                return PlanFacilityIn(*country, type, AIRandom::Element(m_facilityCities[size_t(type)]));
        }
    }
    const StrategyDef* strategy = country->GetStrategy().GetStrategy("facility");
    if (!strategy)
        return false;
    std::array<int, kFacilityTypes> weights = WeightsOf<kFacilityTypes>(strategy);
    bool any = false;
    for (int type = 1; type <= kFacilityTypes; ++type) {
        int& weight = weights[size_t(type - 1)];
        // Locked types lose their weight before any city is looked at, so a strategy that wants
        // only locked types ends early, without collecting cities for all types.
        if (country->GetUnlockedFacilityLevel(type) == 0)
            weight = 0;
        any = any || weight > 0;
    }
    if (!any)
        return false;
    for (int type = 1; type <= kFacilityTypes; ++type) {
        CollectFacilityCities(*country, type);
        // A type without a city must not be drawn, since the last line picks an element from its
        // list and needs that list to hold one.
        if (m_facilityCities[size_t(type)].empty())
            weights[size_t(type - 1)] = 0;
    }
    // A negative result means that no weight was left to draw from.
    const int picked = AIRandom::Weighted(weights.data(), kFacilityTypes);
    if (picked < 0)
        return false;
    const int type = picked + 1;
    return PlanFacilityIn(*country, type, AIRandom::Element(m_facilityCities[size_t(type)]));
}

bool CEntityActionAssist::PlanWonder()
{
    const CUnitCountry* country = GetDecidingCountry();
    // Unlike the facility and recruit plans, this one also requires that the computer controls the
    // country.
    if (!country || !country->IsAIControlled() || country->GetWonderUsed() || country->GetWonderCoolDown() > 0)
        return false;
    m_wonders.clear();
    if (country->GetUsableWonders(m_wonders) == 0)
        return false;
    // A wonder has no place on the map, so its area, target and second are all -1.
    SetAction(AIRandom::Element(m_wonders), -1, -1, -1, AIAction::WONDER, 0);
    return true;
}

// Picks the army type, then the area, then the army number, and at last asks the country whether
// it can pay and recruit. A failure at one stage ends the plan; no second area or army is tried.
bool CEntityActionAssist::PlanRecruit(bool navy)
{
    CUnitCountry* country = GetDecidingCountry();
    if (!country)
        return false;
    const int armyType = navy ? CUnitArmy::NAVY : ChooseLandForce();
    if (armyType == 0)
        return false;
    const int city = ChooseRecruitArea(armyType, false);
    if (city < 0)
        return false;
    const CUnitArea* area = m_pEntMap->GetArea(city);
    const CUnitArmy* standing = area->GetArmy();
    int freeArea = -1;
    // An army already in the chosen area has to step aside first. The conditions repeat those of
    // ChooseRecruitArea, and freeArea stays -1 when there is nowhere to go.
    if (standing && CanMove(*standing) && standing->GetAIMode() != kModeGuard) {
        GenerateCandidates(area, false);
        freeArea = FindFreeCandidateArea(area);
    }
    const ArmySetting* army = ChooseRecruitArmy(city);
    // The random choices look only at weights and at what the building can recruit; cost and the
    // country's own rules are tested here, once the army is known.
    if (!army || !country->CanAffordRecruit(army->id, city) || !country->CanRecruitArmy(army->id, city, false))
        return false;
    if (standing) {
        if (freeArea < 0)
            return false;
        // The standing army goes to freeArea and the new one appears in the city, so target and
        // second differ. In the plain recruit below all three areas are the city.
        SetAction(army->id, city, freeArea, city, AIAction::MOVE_RECRUIT, BattleCommand::RECRUIT_NORMAL);
    } else {
        SetAction(army->id, city, city, city, AIAction::RECRUIT, BattleCommand::RECRUIT_NORMAL);
    }
    return true;
}

int CEntityActionAssist::ChooseLandForce() const
{
    const CUnitCountry* country = GetDecidingCountry();
    if (!country)
        return 0;
    std::array<int, 3> weights = WeightsOf<3>(country->GetStrategy().GetStrategy("landforce"));
    for (int i = 0; i < 3; ++i) {
        // A land family without a building that recruits it cannot be fielded, so its chance is
        // removed before the draw.
        if (country->CountBuildingsOfType(kFamilies[i].building) == 0)
            weights[size_t(i)] = 0;
    }
    // Index 2 is artillery, which is drawn only in conquest.
    if (!GetActionAI().IsConquest())
        weights[2] = 0;
    // Index 0 to 2 becomes army type 1 to 3, and -1 for no choice becomes 0, the value PlanRecruit
    // tests for.
    return AIRandom::Weighted(weights.data(), 3) + 1;
}

// Returns the accepted area whose need exceeds its strength the most, or -1. Acceptance is random,
// so a call can return -1 although suitable areas exist, and two calls can differ.
int CEntityActionAssist::ChooseRecruitArea(int armyType, bool fromPool)
{
    const CUnitCountry* country = GetDecidingCountry();
    const ArmyFamily* family = FamilyOfArmyType(armyType);
    if (!country || !family)
        return -1;
    // The country pool deploys navies in harbours and every other army in a city.
    const int required = fromPool ? (armyType == CUnitArmy::NAVY ? int(CUnitBuilding::TYPE_SEA) : CUnitBuilding::TYPE_CITY)
                                  : family->building;
    int best = -1;
    // Low enough that an area stronger than its need, with a negative pressure, can still be
    // chosen when nothing presses harder.
    int bestPressure = -1000;
    for (const CUnitArea* area : country->GetAreas()) {
        const CUnitBuilding* building = area->GetBuilding();
        if (!building || building->IsUnderConstruction() || building->GetType() != required)
            continue;
        // An area linked to a city of another owner is passed over; one with no link at all is
        // not.
        if (area->GetCityLink() && area->GetCityLink()->GetOwner() != area->GetOwner())
            continue;
        // An occupied area stays in the running only if its army could make room, which
        // PlanRecruit then tries to arrange.
        if (const CUnitArmy* army = area->GetArmy(); army && (!CanMove(*army) || army->GetAIMode() == kModeGuard))
            continue;
        const int value = GetAreaValue(area);
        const int threat = QueryArmies(area->GetID(), QUERY_THREAT);
        int strength = GetStrength(area, false);
        // Fire without a threat halves the strength, rounded down, so a burning area looks weaker
        // and draws recruits sooner.
        if (threat == 0 && area->GetFireLevel() > 0)
            strength /= 2;
        // With threat 30, value 50 and strength 30 the need is 80 and the pressure 50. Strength
        // covers a quarter of the need (20) but not half (40), so the level is 2 and the draw must
        // exceed 20.
        const int need = threat + value;
        const int pressure = need - strength;
        // How well the area holds already: the better, the less often it recruits.
        const double f = need;
        const int level = strength >= need           ? 5
                          : 0.75 * f <= strength    ? 4
                          : 0.5 * f <= strength     ? 3
                          : 0.25 * f <= strength    ? 2
                                                     : 1;
        // Indexed by level; entry 0 is not reached. At level 1 the -1 lets every draw pass, while
        // at level 5 the draw must exceed 70.
        constexpr int kAcceptAbove[] = {-1, -1, 20, 40, 55, 70};
        bool accepted = AIRandom::Rand(100) > kAcceptAbove[level];
        // A second draw thins out quiet areas of little value that already have some strength. A
        // value of 49 still counts as little, 50 does not; an area with no strength skips this
        // draw.
        if (accepted && value <= 49 && threat == 0 && strength != 0)
            accepted = AIRandom::Rand(100) > 49;
        // A strict comparison, so of equal pressures the area listed first is kept.
        if (accepted && pressure > bestPressure) {
            best = area->GetID();
            bestPressure = pressure;
        }
    }
    return best;
}

const ArmySetting* CEntityActionAssist::ChooseRecruitArmy(int areaId) const
{
    const CUnitArea* area = m_pEntMap->GetArea(areaId);
    const CUnitBuilding* building = area ? area->GetBuilding() : nullptr;
    const CUnitCountry* owner = area ? area->GetOwner() : nullptr;
    // The family follows from the building in the area, not from the army type chosen before, so
    // the area must have the building that recruits the wanted type.
    const ArmyFamily* family = building ? FamilyOfBuilding(building->GetType()) : nullptr;
    if (!family || !owner)
        return nullptr;
    std::array<int, kMostArmiesInFamily> weights =
        WeightsOf<kMostArmiesInFamily>(owner->GetStrategy().GetStrategy(family->strategy));
    const int count = family->lastArmy - family->firstArmy + 1;
    for (int i = 0; i < count; ++i) {
        // Armies this particular building cannot recruit are ruled out before the draw.
        if (!building->CanRecruit(family->firstArmy + i))
            weights[size_t(i)] = 0;
    }
    // Only the family's own entries take part: for navy 6 of the 12, even if the strategy lists
    // more chances.
    const int picked = AIRandom::Weighted(weights.data(), count);
    if (picked < 0)
        return nullptr;
    // Index 2 in the artillery family is army 24 + 2 = 26, looked up in the version of the owner's
    // setting id.
    return owner->GetContext().GetSettings().GetArmySettingByCountry(family->firstArmy + picked,
                                                                     owner->GetSettingId());
}

bool CEntityActionAssist::PlanCard()
{
    const CUnitCountry* country = GetDecidingCountry();
    if (!country)
        return false;
    const StrategyDef* strategy = country->GetStrategy().GetStrategy("card");
    if (!strategy)
        return false;
    std::array<int, kCardTypes> weights = WeightsOf<kCardTypes>(strategy);
    for (int type = 1; type <= kCardTypes; ++type) {
        // Types the country holds no card of are not drawn. The type is drawn before a target is
        // sought, and no other type is tried if it has none.
        if (country->GetNumCards(type) == 0)
            weights[size_t(type - 1)] = 0;
    }
    const int picked = AIRandom::Weighted(weights.data(), kCardTypes);
    if (picked < 0)
        return false;
    const CardSetting* card = country->GetContext().GetSettings().GetCardSettingByType(picked + 1);
    int city = -1;
    int target = -1;
    // The order matters: ChooseCardTarget fills city and target, which CanUseCard then checks. The
    // final false marks a card from the country's own hand; PlanReinforcementCard passes true.
    if (!card || !ChooseCardTarget(*card, city, target) || !country->CanUseCard(card->id, city, target, false))
        return false;
    SetAction(card->id, city, target, -1, AIAction::CARD, 0);
    return true;
}

// Finds the best site for each building type in one pass over the map, then draws a type by weight
// among those with a good enough site. The site itself is therefore not random.
bool CEntityActionAssist::PlanBuilding()
{
    ReserveWorkingLists();
    const CUnitCountry* country = GetDecidingCountry();
    if (!country || country->GetArmyStructuresBuilt() > 0)
        return false;
    const StrategyDef* strategy = country->GetStrategy().GetStrategy("building");
    if (!strategy)
        return false;
    const CSettingsTables& settings = country->GetContext().GetSettings();
    std::array<int, kBuildingTypes> weights = WeightsOf<kBuildingTypes>(strategy);
    std::array<int, kBuildingTypes> bestScore;
    std::array<int, kBuildingTypes> bestSite;
    // Starting at -1 means a site with a negative score is not recorded for any type.
    bestScore.fill(-1);
    bestSite.fill(-1);
    std::array<const BuildingSetting*, kBuildingTypes> firstLevel{};
    for (int type = 1; type <= kBuildingTypes; ++type)
        firstLevel[size_t(type - 1)] = settings.GetBuildingSettingByType(type, 1);

    // Types built on sea sites.
    unsigned seaTypes = 0;
    // Bit t stands for type t + 1 in this mask and in all the masks below.
    for (size_t t = 0; t < firstLevel.size(); ++t)
        seaTypes |= firstLevel[t] && firstLevel[t]->type == CUnitBuilding::TYPE_SEA ? 1u << t : 0u;

    // The cities with room for another building, by their place in the country's list; a site
    // belongs to the city it is linked to. Per city, the types its sites could take as far as the
    // country and the city decide: a site that could take none is not scored.
    m_cityRanks.assign(size_t(m_pEntMap->GetNumAreas()), -1);
    m_cityBuildable.clear();
    unsigned anyBuildable = 0;
    for (const CUnitArea* city : country->GetAreas()) {
        const CUnitBuilding* cityBuilding = city->GetBuilding();
        if (city->GetCityLink() != city || !cityBuilding ||
            cityBuilding->GetOuterBuildingCount() >= cityBuilding->GetMaxOuterBuildingCount())
            continue;
        // The rank is the index the mask gets in m_cityBuildable, so it must be read before the
        // push_back. Areas that are not cities with room keep -1.
        m_cityRanks[size_t(city->GetID())] = int(m_cityBuildable.size());
        unsigned buildable = 0;
        for (size_t t = 0; t < firstLevel.size(); ++t) {
            if (firstLevel[t] && country->CanBuildBuildingInCity(firstLevel[t]->id, *city))
                buildable |= 1u << t;
        }
        m_cityBuildable.push_back(uint8_t(buildable));
        anyBuildable |= buildable;
    }
    // One pass over the map; of equal scores the site of the city listed first wins, then the
    // lowest id, as if the sites were visited city by city.
    std::array<long, kBuildingTypes> bestOrder{};
    const long areaCount = m_pEntMap->GetNumAreas();
    // If no city can take any type, the map is not scanned at all.
    for (int id = 0; anyBuildable != 0 && id < m_pEntMap->GetNumAreas(); ++id) {
        const CUnitArea* site = m_pEntMap->GetArea(id);
        const CUnitArea* city = site->GetCityLink();
        const int cityRank = city ? m_cityRanks[size_t(city->GetID())] : -1;
        // The cheap lookups come first, so the neighbour test of IsBuildingSite runs only for
        // sites whose city could use them.
        if (cityRank < 0 || m_cityBuildable[size_t(cityRank)] == 0 || !IsBuildingSite(*site))
            continue;
        // What the site's own ground allows, land or sea, completes CanBuildBuilding.
        unsigned buildable = m_cityBuildable[size_t(cityRank)];
        // Land permission keeps the bits outside seaTypes and sea permission those inside it; a
        // site that allows neither ends up with 0.
        const unsigned landAllowed = site->CanBuildOnLinkedCity(false) ? ~seaTypes : 0u;
        buildable &= landAllowed | (site->CanBuildOnLinkedCity(true) ? seaTypes : 0u);
        if (buildable == 0)
            continue;
        const int score = ScoreBuildingSite(*country, *site);
        // City rank dominates, area id breaks ties within a city. On a map of 200 areas, site 199
        // of rank 1 gives 399 and beats site 15 of rank 2 with 415.
        const long order = cityRank * areaCount + id;
        for (int type = 1; type <= kBuildingTypes; ++type) {
            const size_t t = size_t(type - 1);
            // bestOrder means nothing until a site is stored, hence the test of bestSite before
            // the orders are compared.
            const bool better = score > bestScore[t] || (score == bestScore[t] && bestSite[t] >= 0 && order < bestOrder[t]);
            if (((buildable >> t) & 1) != 0 && better) {
                bestScore[t] = score;
                bestSite[t] = id;
                bestOrder[t] = order;
            }
        }
    }
    for (size_t t = 0; t < weights.size(); ++t) {
        // Also removes types without any site, whose score is still -1. A score of exactly 12 is
        // enough.
        if (bestScore[t] < kLeastSiteScore)
            weights[t] = 0;
    }
    const int picked = AIRandom::Weighted(weights.data(), kBuildingTypes);
    if (picked < 0)
        return false;
    const BuildingSetting* building = firstLevel[size_t(picked)];
    const int site = bestSite[size_t(picked)];
    // The masks split the rules between city and ground to save work; the country's full check has
    // the last word on the chosen pair.
    if (!building || site < 0 || !country->CanBuildBuilding(building->id, site))
        return false;
    SetAction(building->id, site, site, -1, AIAction::BUILD, 0);
    return true;
}

bool CEntityActionAssist::IsBuildingSite(const CUnitArea& site) const
{
    if (site.GetBuilding() || site.GetArmy() || site.GetFireLevel() > 0 || site.GetMoveCost() < 0)
        return false;
    // A sea area needs only a sea site number; open ground and the neighbour rule below apply to
    // land.
    if (site.IsSea())
        return site.GetSeaSite() != 0;
    if (!IsOpenGround(site))
        return false;
    for (int direction = 0; direction < NUM_ADJACENT_AREAS; ++direction) {
        const CUnitArea* next = site.GetNeighbour(direction);
        // Keeps a gap around buildings and defence armies: one of either on an adjacent area rules
        // the site out.
        if (next && (next->GetBuilding() || (next->GetArmy() && next->GetArmy()->IsDefenseType())))
            return false;
    }
    return true;
}

int CEntityActionAssist::ScoreBuildingSite(const CUnitCountry& country, const CUnitArea& site) const
{
    // One pass over the areas within six cells: every hostile army counts against the site, and
    // open, empty own land within four supports it, the more so near grown cities.
    const int centre = site.GetID();
    int enemies = 0;
    int support = 0;
    ForEachAreaAround(*m_pEntMap, site, 6, [&](int id, const CUnitArea& area, int distance) {
        // Counted before the distance test, so hostile armies at five or six cells still weigh,
        // while support stops at four.
        if (area.GetArmy() && CheckRelation(centre, id, RELATION_HOSTILE))
            ++enemies;
        if (distance > 4 || area.IsSea() || area.GetArmy())
            return;
        if (!area.GetCityLink() || area.GetCityLink()->GetOwner() != &country)
            return;
        if (const CUnitBuilding* building = area.GetBuilding()) {
            const int level = building->GetFacilityLevel(CUnitBuilding::FACILITY_CITY_CENTRE);
            // This adds to the ground's own support below: a level 2 centre on open ground gives 6
            // + 9 = 15, a building with level 0 there 3 + 9 = 12.
            support += level == 0 ? 3 : 3 * level;
        }
        support += IsOpenGround(area) ? 9 : 3;
    });
    // Two open own areas and three hostile armies give 18 - 9 = 9, below kLeastSiteScore, so such
    // a site is dropped.
    return support - 3 * enemies;
}

int CEntityActionAssist::GetFortificationAffordability(int fortificationId) const
{
    const CUnitCountry* country = GetDecidingCountry();
    if (!country || !country->GetContext().GetSettings().GetFortificationSetting(fortificationId))
        return 0;
    const CUnitCountry::Cost cost = country->GetFortificationCost(fortificationId);
    // How many times the scarcer resource pays for it, at most 100. With 50 material at a cost of
    // 20 and 90 industry at 30 the result is min(2, 3) = 2. A cost below 1 sets no limit and
    // avoids a division by zero.
    int result = 100;
    if (cost.material >= 1)
        result = std::min(result, country->GetMaterial() / cost.material);
    if (cost.industry >= 1)
        result = std::min(result, country->GetIndustry() / cost.industry);
    return result;
}

bool CEntityActionAssist::BuildFortification()
{
    const CUnitCountry* country = GetDecidingCountry();
    if (!country || country->GetFortificationsBuilt() > 0)
        return false;
    const StrategyDef* strategy = country->GetStrategy().GetStrategy("fortification");
    if (!strategy)
        return false;
    // The settings hold the four kinds, ids 1 to 4, or none (reported when they were loaded).
    const auto& fortifications = country->GetContext().GetSettings().GetFortificationSettings();
    if (int(fortifications.size()) != FORTIFICATION_NUMS)
        return false;

    // 0 means no type is fixed; each area then finds its own type from the hostile armies near it.
    int chosen = 0;
    int chanceSum = 0;
    for (int chance : strategy->chances)
        chanceSum += chance;
    // With no chances given at all, the draw is skipped and the choice is left to the areas. With
    // chances, a draw that finds nothing affordable ends the plan instead.
    if (chanceSum >= 1) {
        std::array<int, FORTIFICATION_NUMS> weights = WeightsOf<FORTIFICATION_NUMS>(strategy);
        std::array<int, FORTIFICATION_NUMS> ids{};
        size_t i = 0;
        for (const auto& [id, setting] : fortifications) {
            // Position i ties together the strategy's chance, the weight and the id, so i must
            // advance for unaffordable types too.
            ids[i] = id;
            if (GetFortificationAffordability(id) <= 0)
                weights[i] = 0;
            ++i;
        }
        const int picked = AIRandom::Weighted(weights.data(), FORTIFICATION_NUMS);
        if (picked < 0)
            return false;
        chosen = ids[size_t(picked)];
    }

    int bestArea = -1;
    int bestScore = -1;
    int bestType = 0;
    for (const CUnitArea* area : country->GetAreas()) {
        const CUnitArmy* army = area->GetArmy();
        // Only land held by an army that can fortify, without a building or fortification and
        // under some threat, is considered.
        if (area->GetFortificationId() != 0 || area->IsSea() || area->GetBuilding() || !army ||
            !army->HasFeature(kFeatureFortify, true) || QueryArmies(area->GetID(), QUERY_THREAT) < 1)
            continue;
        int score = -1;
        int type = chosen;
        for (int t = 1; t <= FORTIFICATION_NUMS; ++t) {
            if (chosen != 0 && t != chosen)
                continue;
            int sum = 0;
            const int hostile = QueryArmies(area->GetID(), kFortificationAgainst[size_t(t - 1)]);
            // Each hostile army of the kind adds its own random draw, so more of them tend to
            // score higher but do not decide the matter.
            for (int k = 0; k < hostile; ++k)
                sum += AIRandom::Rand(3);
            // The score starts at -1, so even a sum of 0 sets a type; on equal sums the lower type
            // stays.
            if (sum > score) {
                score = sum;
                type = t;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            bestArea = area->GetID();
            bestType = type;
        }
    }
    if (bestArea < 0 || bestType == 0)
        return false;
    // A country that can pay for it many times over builds it; a poorer one now and then.
    const int affordability = GetFortificationAffordability(bestType);
    // An affordability of 3 needs a draw of at least 70. From 10 on the bound is 0 or less and the
    // plan goes ahead.
    if (AIRandom::Rand(100) < 100 - 10 * affordability)
        return false;
    if (!country->CanBuildFortification(bestType, bestArea))
        return false;
    SetAction(bestType, bestArea, bestArea, -1, AIAction::FORTIFY, 0);
    return true;
}
