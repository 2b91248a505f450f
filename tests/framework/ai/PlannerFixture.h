#pragma once

#include "framework/ai/EntityActionAssist.h"
#include "framework/battle/combat/EntityFight.h"
#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>

// A small battle map of the battle fixture with a fight and a planner over it. Blue (side 1) is
// the player, red (side 2) a computer; more countries are added by side.
class PlannerFixture : public BattleFixture {
public:
    explicit PlannerFixture(const std::string& description) : BattleFixture(description) {}
    PlannerFixture(const std::string& description, const FixtureTables& tables) : BattleFixture(description, tables) {}

    // A new computer country of the side (country setting 3).
    CUnitCountry* AddCountry(int side)
    {
        CUnitCountry* country = countries.CreateCountry();
        EXPECT_TRUE(country->Init(&map, 3, 10 + countries.GetCountryCount()));
        country->SetSide(side);
        return country;
    }
    // The area passes to the country (listed with its areas).
    void Own(int column, int row, CUnitCountry* country)
    {
        CUnitArea& area = Area(column, row);
        if (area.GetOwner())
            area.GetOwner()->RemoveArea(&area);
        area.SetOwner(country);
        if (country)
            country->AddArea(&area);
    }
    // An army of the type whose area the country owns (listed), able to move and act.
    CUnitArmy& Army(int column, int row, int type, CUnitCountry* owner, int movement = 0)
    {
        CUnitArmy& army = AddArmy(column, row, type, owner, movement);
        Own(column, row, owner);
        army.SetActed(false);
        return army;
    }
    // A city of level 1 with its garrison, owned by the country.
    void City(int column, int row, CUnitCountry* owner)
    {
        Area(column, row).SetBuilding(MakeBuilding(1, column, row));
        Own(column, row, owner);
    }

    CEntityFight fight{map};
    CEntityActionAssist assist{map, countries, fight};
};
