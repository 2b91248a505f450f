/*
 * Passes the map's referee calls on to the battle and to the trigger events of its world. The
 * world is fetched through the battle on each call, because loading a battle replaces the world
 * object.
 */
#include "framework/battle/flow/BattleReferee.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/IBattleScreen.h"

bool CBattleReferee::CheckGameOver()
{
    if (!m_battle.CheckGameOver())
        return false;
    // The battle answers true just once, on the call that ends it, so the result is shown a single
    // time.
    if (IBattleScreen* screen = m_battle.GetScreen())
        screen->ShowGameResult();
    return true;
}

void CBattleReferee::MarkTriggerMet(int triggerId, int conditionKind)
{
    m_battle.GetWorld().triggerEvents.MarkTriggerMet(triggerId, conditionKind);
}

bool CBattleReferee::TriggerAreaOccupied(int triggerId, CUnitCountry& previousOwner, CUnitCountry& newOwner)
{
    return m_battle.GetWorld().triggerEvents.TriggerAreaOccupied(triggerId, previousOwner, newOwner);
}

void CBattleReferee::TriggerAreaDestroyed(int triggerId, CUnitCountry* owner)
{
    m_battle.GetWorld().triggerEvents.TriggerAreaDestroyed(triggerId, owner);
}

bool CBattleReferee::TriggerCountryEvent(CUnitCountry& country)
{
    return m_battle.GetWorld().triggerEvents.TriggerCountryEvent(country);
}
