#pragma once

#include "framework/ai/EntityActionAI.h"
#include "framework/ai/EntityActionAssist.h"
#include "framework/battle/commands/BattleCommand.h"

#include <memory>

class CBattleWorld;

// The computer players of one battle world: the planner over its map, countries, fight, tactical
// cards and reinforcements, and the decisions made with it. The battle asks them for the computer
// countries' actions.
class CComputerPlayers : public IBattleActions {
public:
    explicit CComputerPlayers(CBattleWorld& world);
    CComputerPlayers(const CComputerPlayers&) = delete;
    CComputerPlayers& operator=(const CComputerPlayers&) = delete;

    // For the battle's maker of computer players.
    static std::unique_ptr<IBattleActions> Make(CBattleWorld& world);

    bool Think(int turnCursor, int mode, BattleAction& action) override
    {
        return actionAI.Think(turnCursor, mode, action);
    }
    void Reset() override
    {
        actionAI.Reset();
        actionAssist.PrepareForMap();
    }

    CEntityActionAssist actionAssist;
    CEntityActionAI actionAI;
};
