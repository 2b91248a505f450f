#pragma once

class CEntityArmyAIConfig;
class CUnitCountry;

// Combat between two areas, carried out for an attack command. The fight code implements it.
class IBattleFight {
public:
    virtual ~IBattleFight() = default;
    // Resolves the attack of the army in the attacker area on the target area and starts its
    // playback; true when the result was applied at once and nothing plays.
    virtual bool Attack(int attackerArea, int targetArea, bool silent) = 0;
    // Advances a playing fight; true once its playback has ended and its result is applied.
    virtual bool UpdateFight(float dt) = 0;
};

// Tactical cards: plays a card whose checks have passed. When its effect is over the player calls
// the country's OnCardPlayed, which finishes the command.
class ITacticalCards {
public:
    virtual ~ITacticalCards() = default;
    virtual void Play(CUnitCountry& country, int cardId, int sourceArea, int targetArea, bool silent) = 0;
    // Advances the playing card; the country's command runs it every frame until it ends.
    virtual void UpdateCard(float dt) = 0;
};

// The map camera as the commands see it.
class IMapCamera {
public:
    virtual ~IMapCamera() = default;
    virtual void FocusArea(int areaId) = 0;
    virtual void FocusAreas(int firstAreaId, int secondAreaId) = 0;
    virtual bool IsCameraMoving() const = 0;
};

// The reinforcement lists: the area's list and the country's pool of recruits, the country's
// list of reinforcement cards. A record gives a level and values for the army it becomes.
class IReinforcements {
public:
    virtual ~IReinforcements() = default;
    // The level of the first record (mode 1: the area's list, 2: the country's pool); 0 when
    // there is none.
    virtual int GetFirstLevel(int mode, int areaId, const CUnitCountry& country) const = 0;
    // Gives the first record's values to the army standing in the area and removes the record.
    virtual void TakeFirst(int mode, int areaId, CUnitCountry& country) = 0;
    // Removes the first entry of the country's reinforcement card list.
    virtual void RemoveFirstCard(CUnitCountry& country) = 0;
};

// What the battle as a whole decides when armies move and fall: the end of the game and the
// scripted trigger events.
class IBattleReferee {
public:
    virtual ~IBattleReferee() = default;
    // True when the battle has just ended; the referee then shows the result.
    virtual bool CheckGameOver() = 0;
    // The trigger event of that id is met when its condition is of that kind.
    virtual void MarkTriggerMet(int triggerId, int conditionKind) = 0;
    // An area holding an occupation trigger passed from one owner to another; true when a
    // trigger event fired.
    virtual bool TriggerAreaOccupied(int triggerId, CUnitCountry& previousOwner, CUnitCountry& newOwner) = 0;
    // An army carrying a death trigger was destroyed.
    virtual void TriggerAreaDestroyed(int triggerId, CUnitCountry* owner) = 0;
    // The country has just been defeated; true when its defeat trigger fired.
    virtual bool TriggerCountryEvent(CUnitCountry& country) = 0;
};

// The parts of the battle that commands and moves call beyond the map; each may be missing (a
// headless test battle): no fight changes nothing, no card player ends a card's play at once, no
// camera never moves, no lists hold no record, no referee never ends the game, no schedules leave
// the armies' computer-player parameters as they are.
struct BattleHooks {
    IBattleFight* fight = nullptr;
    ITacticalCards* cards = nullptr;
    IMapCamera* camera = nullptr;
    IReinforcements* reinforcements = nullptr;
    IBattleReferee* referee = nullptr;
    CEntityArmyAIConfig* armyAI = nullptr;
};
