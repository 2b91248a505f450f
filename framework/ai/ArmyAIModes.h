#pragma once

#include "framework/battle/objects/UnitArmy.h"

// AI modes a battle file or a schedule gives an army: hold and strike (0, and 2 with more
// damping), advance, guard, retreat.
constexpr int kModeHold = 0;
constexpr int kModeAdvance = 1;
constexpr int kModeHoldDamped = 2;
constexpr int kModeGuard = 3;
constexpr int kModeRetreat = 4;

// An army with movement left that is not confused can still move this turn.
inline bool CanMove(const CUnitArmy& army)
{
    return army.GetMovement() > 0 && !army.IsConfused();
}
