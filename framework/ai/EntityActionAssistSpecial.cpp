// CEntityActionAssist: the reinforcements the battle grants and the tactical cards.
#include "framework/ai/EntityActionAssist.h"

// Interim: the battle's reinforcement lists and card effects are not reachable from the planner
// yet, so there is nothing to deploy and no card target.
bool CEntityActionAssist::PlanReinforcementCard()
{
    return false;
}

bool CEntityActionAssist::PlanReinforcementArmy()
{
    return false;
}

bool CEntityActionAssist::ChooseCardTarget(const CardSetting&, int& city, int& target)
{
    city = -1;
    target = -1;
    return false;
}
