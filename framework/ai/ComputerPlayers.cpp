/*
 * Ties the planner and the decision maker to one battle world. Each needs the other: actionAI
 * takes actionAssist at construction and the planner gets its pointer back afterwards, so
 * actionAssist must stay declared before actionAI.
 */
#include "framework/ai/ComputerPlayers.h"

#include "framework/battle/flow/BattleWorld.h"

CComputerPlayers::CComputerPlayers(CBattleWorld& world)
    : actionAssist(world.map, world.countries, world.fight), actionAI(world.map, world.countries, actionAssist)
{
    actionAssist.SetActionAI(&actionAI);
    actionAssist.SetTacticalCards(&world.tacticalCards);
    actionAssist.SetReinforcements(&world.reinforcements);
}

std::unique_ptr<IBattleActions> CComputerPlayers::Make(CBattleWorld& world)
{
    return std::make_unique<CComputerPlayers>(world);
}
