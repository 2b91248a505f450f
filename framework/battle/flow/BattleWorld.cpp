/*
 * Builds the map over the world's own areas and countries, then gives it pointers to sibling
 * entities, which therefore must stay in place while the map lives.
 */
#include "framework/battle/flow/BattleWorld.h"

CBattleWorld::CBattleWorld(IGameContext& context, const CTerrainTable& terrain, IBattleReferee* referee)
    : countries(context), map(areas, countries, terrain), fight(map), reinforcements(context, map),
      triggerEvents(context, map, reinforcements), weather(context)
{
    BattleHooks hooks;
    hooks.fight = &fight;
    hooks.reinforcements = &reinforcements;
    hooks.referee = referee;
    hooks.cards = &tacticalCards;
    hooks.armyAI = &armyAIConfig;
    map.SetHooks(hooks);
}
