#pragma once

#include "framework/ai/AIAction.h"
#include "framework/ai/AICandidate.h"
#include "framework/ai/StrategicGoals.h"
#include "framework/kernel/IEntity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAreaPathFinder;
class CWalkMemory;
class CEntityActionAI;
class CEntityCountry;
class CEntityFight;
class CEntityMap;
class CEntityReinforcement;
class CEntityTacticalCard;
class CUnitArea;
class CUnitArmy;
class CUnitCountry;
struct ArmySetting;
struct CardSetting;

// The computer players' planner (kernel entity "ActionAssist"): it judges the map around an army
// or a city, lists what the acting army could do as scored candidates, plans production, and
// holds the one action the computer player chose. Its evaluations read the map and change
// nothing but the planner's own lists; the lists and the path finder are kept and reused, so a
// decision allocates nothing once they have grown to the map.
class CEntityActionAssist : public IEntity {
public:
    // Which areas CollectAreas keeps (every kept area is in play).
    enum AreaFilter {
        FILTER_SEA = 1,
        // Land whose move cost is not negative.
        FILTER_PASSABLE_LAND = 2,
        FILTER_PASSABLE = 3,
        // Areas holding an army whose area owner is an enemy of the centre's owner.
        FILTER_ENEMY_ARMY = 4,
        FILTER_ARMY = 6,
        FILTER_EMPTY_LAND = 8,
    };
    // How the owners of two areas relate; an area without owner (or no area) counts as side 4.
    enum Relation {
        RELATION_FRIEND = 1,
        RELATION_NOT_FRIEND = 2,
        RELATION_HOSTILE = 3,
        RELATION_SAME_OWNER = 4,
        RELATION_ANY = 5,
    };
    // What QueryArmies counts among the hostile armies within four cells.
    enum QueryCode {
        QUERY_THREAT = 2010,
        QUERY_INFANTRY = 2120,
        QUERY_CAVALRY = 2130,
        QUERY_ARTILLERY = 2140,
        QUERY_NAVY = 2160,
    };

    // The planner of a battle world, over its map, countries and fight; the path finder is made
    // here so that a world's planner works without a kernel.
    CEntityActionAssist(CEntityMap& map, CEntityCountry& countries, CEntityFight& fight);
    ~CEntityActionAssist() override;

    // Makes the path finder over the map (and the memory of its walks) when there is none.
    bool Init(CKernel* kernel) override;
    // Resets the action and deletes the path finder and its walks.
    bool Exit(CKernel* kernel) override;

    // Takes the room its lists, path finder and walks need on the world's map, so that the first
    // decision of a battle spends its time deciding.
    void PrepareForMap();
    // Forgets the tables and walks its searches share, so that the next searches take everything
    // afresh, as searches that share nothing do.
    void ForgetSharedSearches();

    // The computer player that decides with this planner; set once by the world.
    void SetActionAI(CEntityActionAI* ai) { m_pEntAI = ai; }
    // Asking before it was set is a programming error.
    CEntityActionAI& GetActionAI() const;

    AIAction& GetAction() { return m_action; }
    const AIAction& GetAction() const { return m_action; }
    const std::vector<AICandidate>& GetCandidates() const { return m_candidates; }
    void ClearCandidates() { m_candidates.clear(); }
    // The areas the last QueryArmies found.
    const std::vector<int>& GetQueryResult() const { return m_queryResult; }

    CEntityMap& GetMap() const { return *m_pEntMap; }
    CEntityCountry& GetCountries() const { return *m_pEntCountry; }

    // Map evaluation.
    // The areas at distance 1..radius of the centre that pass the filter and stand in the
    // relation to it, row by row; the list is emptied first.
    void CollectAreas(int centre, std::vector<int>& out, int filter, int radius, int relation) const;
    // Of the areas CollectAreas(centre, out, filter, radius, RELATION_ANY) lists for a filter of
    // the ground (sea, passable land, passable), the first of those nearest to the area "to"; -1
    // for none.
    int NearestAreaAround(const CUnitArea& centre, int filter, int radius, int to);
    bool CheckRelation(int a, int b, int relation) const;
    // The hostile armies within four cells of the centre, by the code; -1 for an unknown code.
    // Fills the query result list.
    int QueryArmies(int centre, int code);
    // The fighting weight of the area's army (or, when asked, its live city garrison); 0 when
    // there is none.
    int GetStrength(const CUnitArea* area, bool withGarrison) const;
    // What the area is worth holding; -1 for no area.
    int GetAreaValue(const CUnitArea* area) const;
    // What attacking the target from the attacker's area (or from the position, when not -1)
    // would gain.
    int GetAttackScore(int attacker, int target, int position) const;
    // Whether the target's army could strike back at the attacker from there.
    bool CanCounterAttack(int attacker, int target, int position) const;
    // How dangerous the area is for the side: enemy armies within six cells weigh in, the side's
    // own armies lower it; may be negative.
    int GetAreaDanger(int side, int area) const;

    // Army moves and attacks.
    // Lists the candidates of the army standing in the area; false when there is none or it can
    // neither move nor attack. Without full, no attack candidates (the production planning moves
    // an army out of a city this way).
    bool GenerateCandidates(const CUnitArea* area, bool full);
    void AddStayCandidate(int area);
    void AddAttackCandidates(int area);
    void AddPathCandidate(int area);
    void AddMoveCandidates(int area);
    void AddStrategicCandidate(int area);
    void AddApproachCandidate(int area);
    void AddRetreatCandidate(int area);
    // The first candidate with the highest score; 0 when none scores above -1.
    int PickBestCandidate() const;
    // The destination of the best candidate the army can make room by: free of armies, not the
    // area itself, and holding no garrison of another side; -1 when none.
    int FindFreeCandidateArea(const CUnitArea* area) const;

    // Production and special actions of the deciding country (the computer player's current
    // country): each plans one action and answers true, or changes nothing and answers false.
    bool PlanFacility();
    bool PlanWonder();
    bool PlanReinforcementCard();
    bool PlanReinforcementArmy();
    bool PlanRecruit(bool navy);
    bool PlanCard();
    bool PlanBuilding();
    bool BuildFortification();
    // The own building area of the army type's family (from the pool: a city, or a harbour for a
    // navy) where an army is needed most, -1 when none; the choice is random in part.
    int ChooseRecruitArea(int armyType, bool fromPool);
    // Army type 1..3 by the "landforce" strategy, 0 for none.
    int ChooseLandForce() const;
    // An army the area's building recruits, by its family's strategy; null when none.
    const ArmySetting* ChooseRecruitArmy(int areaId) const;
    // The card city and target area where the card does most; false when there is none.
    bool ChooseCardTarget(const CardSetting& card, int& city, int& target);
    // How many times over (at most 100) the country can pay for the fortification.
    int GetFortificationAffordability(int fortificationId) const;

private:
    // The parts of an attack's score that do not depend on where it is struck from.
    struct AttackScoreParts {
        // False when nothing attacks or nothing is there to strike.
        bool valid = false;
        int score = 0;
        // A city garrison attacked by a land army: whether it could strike back does not count.
        bool garrison = false;
        int bonus = 0;
        // Walls and towers are worth a quarter.
        bool quartered = false;
        int priority = 0;
    };
    AttackScoreParts GetAttackScoreParts(int attacker, int target) const;
    // Gives the working lists room for every area of the map; every planning that fills them
    // starts with it.
    void ReserveWorkingLists();
    // GenerateCandidates without keeping the threat.
    bool ListCandidates(const CUnitArea* area, bool full);
    static int FinishAttackScore(const AttackScoreParts& parts, bool counterAttack);
    // How moving from one area onto another of that relation weighs the gain in value.
    int RelationScore(int from, int to, int gain) const;
    // The first of the areas nearest (in cells) to the area; with reachedOnly, among those the
    // planner's last search reached. -1 when none.
    int NearestArea(const std::vector<int>& areas, int to, bool reachedOnly) const;
    // The free areas the army standing in the area can step on this turn, in m_reachable.
    const std::vector<int>& MovableAreas(int area);
    // Where the strategic march steps this turn; -1 when nowhere. Reads the planner's last search.
    int ChooseStrategicStep(int area, int goalArea, int approach);
    // The deciding country plays a conquest battle.
    bool IsConquest(const CUnitArmy& army) const;

    CEntityMap* m_pEntMap = nullptr;
    CEntityCountry* m_pEntCountry = nullptr;
    CEntityFight* m_fight = nullptr;
    CEntityActionAI* m_pEntAI = nullptr;
    std::unique_ptr<CAreaPathFinder> m_pathFinder;
    // The strategic march's walks over the whole map, made by the path finder or remembered.
    std::unique_ptr<CWalkMemory> m_walks;
    // The strategic march's goals, weighed against the walk.
    CStrategicGoals m_goals;
    AIAction m_action;
    std::vector<AICandidate> m_candidates;
    std::vector<int> m_queryResult;
    // What the last QueryArmies found for QUERY_THREAT (and left in the query result) around
    // m_threatCentre, -1 for none; kept as the answer while m_threatKept.
    int m_threatCentre = -1;
    int m_threat = 0;
    bool m_threatKept = false;
    // Working lists of the evaluations and candidate kinds, kept so that their room is reused.
    std::vector<int> m_nearAreas;
    // By area id, what the ground filters ask of it (GroundBits), taken again when the map's
    // passages change, so that looking around a goal reads one byte an area.
    std::vector<uint8_t> m_grounds;
    uint64_t m_groundsRevision = 0;
    std::vector<int> m_enemies;
    std::vector<int> m_reachable;
    // The area whose army's steps m_reachable holds while the candidates are listed, -1 for none.
    int m_reachableFrom = -1;
    std::vector<int> m_attackable;
    std::vector<int> m_steps;
    std::vector<int> m_path;

    // Production planning.
    CUnitCountry* GetDecidingCountry() const;
    void SetAction(int id, int area, int target, int second, int code, int mode);
    bool CanUpgradeFacility(const CUnitCountry& country, const CUnitArea& city, int type) const;
    // The country's cities (m_ownCities) where the facility type can be built one level higher.
    void CollectFacilityCities(const CUnitCountry& country, int type);
    bool PlanFacilityIn(const CUnitCountry& country, int type, int city);
    bool IsBuildingSite(const CUnitArea& site) const;
    // Support of own open land around the site less the hostile armies near it.
    int ScoreBuildingSite(const CUnitCountry& country, const CUnitArea& site) const;
    // Cities by facility type 1..7.
    std::array<std::vector<int>, 8> m_facilityCities;
    // The deciding country's cities, in its list's order.
    std::vector<const CUnitArea*> m_ownCities;
    // By area id: the place of a city with room among the deciding country's cities, -1 for others.
    std::vector<int> m_cityRanks;
    // By city place: the building types (bit type - 1) its sites could take as far as the country
    // and the city decide.
    std::vector<uint8_t> m_cityBuildable;
    std::vector<int> m_wonders;
    std::vector<int> m_cardTargets;
    std::vector<int> m_cardAreas;

public:
    // The battle's tactical cards (which areas a card affects) and reinforcements (what the battle
    // grants the countries), set once by the world; without them there is no card target and
    // nothing to deploy.
    void SetTacticalCards(const CEntityTacticalCard* cards) { m_tacticalCards = cards; }
    void SetReinforcements(CEntityReinforcement* reinforcements) { m_reinforcements = reinforcements; }
    const CEntityReinforcement* GetReinforcements() const { return m_reinforcements; }

private:
    const CEntityTacticalCard* m_tacticalCards = nullptr;
    CEntityReinforcement* m_reinforcements = nullptr;
};
