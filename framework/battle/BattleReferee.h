#pragma once

#include "framework/battle/BattleHooks.h"

class CEntityBattle;

// The battle as the map's referee: an area changing hands or an army falling may end the game,
// and the battle screen then shows the result.
class CBattleReferee : public IBattleReferee {
public:
    explicit CBattleReferee(CEntityBattle& battle) : m_battle(battle) {}

    bool CheckGameOver() override;
    // The battle's scripted events are not kept by the referee: none is marked or fires here.
    void MarkTriggerMet(int, int) override {}
    bool TriggerAreaOccupied(int, CUnitCountry&, CUnitCountry&) override { return false; }
    void TriggerAreaDestroyed(int, CUnitCountry*) override {}

private:
    CEntityBattle& m_battle;
};
