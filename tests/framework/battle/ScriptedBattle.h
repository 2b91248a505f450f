#pragma once

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/flow/EntityBattle.h"
#include "tests/framework/fixture/TestGameContext.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Scripted computer players and a small command set, for battles whose rules of commands are not
// there yet: a move carries the army into the target area and takes it, an attack destroys the
// defending army (an emptied area without building loses its owner). After each command the
// countries that lost are defeated and the battle checks whether it is over.
class CScriptedBattle : public IBattleActions, public IBattleCommands {
public:
    explicit CScriptedBattle(CEntityBattle& battle);

    // The actions of the country of that id for its next turn, in order; later calls plan later
    // turns. A turn without plan passes.
    void Plan(int countryId, const std::vector<BattleAction>& turn);
    // The same command set for the player's turn.
    void PlayerCommand(const BattleCommand& command);

    bool Think(int turnCursor, int mode, BattleAction& action) override;
    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) override;
    void Update(CUnitCountry&, float) override {}
    bool IsDone(const CUnitCountry&) const override { return true; }

    // Every command carried out, in order.
    std::vector<BattleCommand> executed;
    // Called after a move has carried its army over, before the battle is checked.
    std::function<void(const BattleCommand&)> afterMove;

private:
    void Move(CUnitCountry& country, CUnitArea& from, CUnitArea& to);
    void Attack(CUnitCountry& country, CUnitArea& target);
    void Settle(CUnitCountry& conqueror);

    CEntityBattle& m_battle;
    // Per country id: the planned turns, and whether the front turn has been started.
    std::map<int, std::vector<std::vector<BattleAction>>> m_plans;
};

// A move or attack action of a computer country between two cells of the battle's map.
BattleAction ActionBetween(const CEntityBattle& battle, int code, int fromColumn, int fromRow, int toColumn,
                           int toRow);
