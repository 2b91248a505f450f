#pragma once

#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/map/UnitArea.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/fixture/CombatTables.h"

#include <cstdint>

// Where the tests' attacker stands, at (2, 2), and the cell to its right it strikes.
constexpr int kAttackerColumn = 2;
constexpr int kTargetColumn = 3;
constexpr int kRow = 2;

// A plain battlefield of 8 x 5 cells whose two right columns are sea, over the combat settings,
// with a fight entity on its map. Blue (side 1) attacks, red (side 2) defends.
class FightFixture : public BattleFixture {
public:
    FightFixture();

    CUnitArmy& Army(int column, int row, int settingId, CUnitCountry* owner) const;
    // A general with that one skill at the head of the army.
    static void Lead(CUnitArmy& army, int generalId);
    // A city of the building setting on the cell, owned by the country.
    void City(int column, int row, int buildingSettingId, CUnitCountry* owner);
    // Seeds the game generator; DrawsTaken counts the draws since.
    void Seed(int32_t seed);
    int DrawsTaken() const;

    CEntityFight fight{map};

private:
    uint32_t m_seed = 0;
};
