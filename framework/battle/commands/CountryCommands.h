#pragma once

#include "framework/battle/commands/BattleCommand.h"

// The battle flow's commands carried out by the countries themselves. Each frame it advances the
// acting country's map (rising, walking and dying armies, the move range's reveal) and command, so
// a battle without a screen plays its moves to the end as the game does. It keeps no state: one
// serves every battle.
class CCountryCommands : public IBattleCommands {
public:
    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) override;
    void Update(CUnitCountry& country, float dt) override;
    bool IsDone(const CUnitCountry& country) const override;
};
