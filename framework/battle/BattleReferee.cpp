/*
 * Asks the battle for the verdict; a screen only displays it, and without one it still stands.
 */
#include "framework/battle/BattleReferee.h"

#include "framework/battle/EntityBattle.h"
#include "framework/battle/IBattleScreen.h"

bool CBattleReferee::CheckGameOver()
{
    if (!m_battle.CheckGameOver())
        return false;
    if (IBattleScreen* screen = m_battle.GetScreen())
        screen->ShowGameResult();
    return true;
}
