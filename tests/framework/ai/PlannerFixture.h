#pragma once

#include "framework/ai/EntityActionAssist.h"
#include "framework/battle/EntityFight.h"
#include "tests/framework/battle/BattleFixture.h"

#include <string>

// A small battle map of the battle fixture with a fight and a planner over it.
class PlannerFixture : public BattleFixture {
public:
    explicit PlannerFixture(const std::string& description) : BattleFixture(description) {}

    CEntityFight fight{map};
    CEntityActionAssist assist{map, countries, fight};
};
