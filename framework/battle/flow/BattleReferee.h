#pragma once

#include "framework/battle/commands/BattleHooks.h"

class CEntityBattle;

// The battle as the map's referee: an area changing hands or an army falling may end the game,
// and the battle screen then shows the result; occupations, deaths and defeats set off the
// trigger events of the battle's world.
class CBattleReferee : public IBattleReferee {
public:
    explicit CBattleReferee(CEntityBattle& battle) : m_battle(battle) {}

    bool CheckGameOver() override;
    void MarkTriggerMet(int triggerId, int conditionKind) override;
    bool TriggerAreaOccupied(int triggerId, CUnitCountry& previousOwner, CUnitCountry& newOwner) override;
    void TriggerAreaDestroyed(int triggerId, CUnitCountry* owner) override;
    bool TriggerCountryEvent(CUnitCountry& country) override;

private:
    CEntityBattle& m_battle;
};
