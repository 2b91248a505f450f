#pragma once

#include "framework/battle/IGameContext.h"
#include "framework/progress/Corps.h"

// The game context as the progression reaches it: the local player's corps is the progression's
// own, whose banks the stage store pays into.
class IProgressContext : public IGameContext {
public:
    // Null while there is none.
    CCorps* GetCorps() override = 0;
};
