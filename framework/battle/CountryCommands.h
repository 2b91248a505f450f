#pragma once

#include "framework/battle/BattleCommand.h"

class CEntityMap;

// The battle flow's commands carried out by the countries themselves. Each frame it advances the
// map (rising, walking and dying armies, the move range's reveal) and the acting country's
// command, so a battle without a screen plays its moves to the end as the game does.
class CCountryCommands : public IBattleCommands {
public:
    explicit CCountryCommands(CEntityMap& map) : m_map(map) {}

    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) override;
    void Update(CUnitCountry& country, float dt) override;
    bool IsDone(const CUnitCountry& country) const override;

private:
    CEntityMap& m_map;
};
