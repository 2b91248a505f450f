#pragma once

#include "framework/battle/commands/BattleCommand.h"

// The battle flow's commands carried out by the countries themselves. Each frame it advances the
// acting country's command and, unless a view of the map does that every frame itself, its map
// (rising, walking and dying armies, the move range's reveal), so a battle without a screen plays
// its moves to the end as the game does; the map never advances twice in a frame.
class CCountryCommands : public IBattleCommands {
public:
    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) override;
    void Update(CUnitCountry& country, float dt) override;
    bool IsDone(const CUnitCountry& country) const override;

    void SetAdvancesMap(bool advances) { m_advancesMap = advances; }

private:
    bool m_advancesMap = true;
};
