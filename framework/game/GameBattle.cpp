/*
 * Builds a battle and hands it the source of its computer players before the caller receives it.
 */
#include "framework/game/GameBattle.h"

#include "framework/ai/ComputerPlayers.h"
#include "framework/battle/flow/EntityBattle.h"

std::unique_ptr<CEntityBattle> NewGameBattle(IGameContext& context)
{
    auto battle = std::make_unique<CEntityBattle>(context);
    battle->SetComputerPlayers(&CComputerPlayers::Make);
    return battle;
}
