/*
 * Sets up the small battle on which the tests watch the computer player's planner at work. The
 * constructor hands the command tables, with a strategy table added, to the battle fixture and
 * then connects the planner, the tactical cards and the reinforcements through the assist object.
 * After that a test places cities and armies, names blue's strategies with Follow, and either asks
 * the planner for decisions or samples its production picks over many seeds.
 */
#include "tests/framework/ai/DecisionFixture.h"

#include "tests/framework/battle/CommandFixture.h"
#include "utility/Utility.h"

FixtureTables DecisionTables()
{
    FixtureTables tables = CommandTables();
    // In a produce strategy the place of a weight is the production index it stands for: 204 has
    // "0,0,100", so only index 2, cards, can be picked. A list may stop early, as 202 does with
    // its single weight.
    tables["config/def_strategy.xml"] = R"(<?xml version="1.0"?>
<strategies>
  <strategy id="1" group="1" name="group" type="produce" chance="0"/>
  <strategy id="201" name="none" type="produce" chance="0,0,0,0,0,0"/>
  <strategy id="202" name="land" type="produce" chance="100"/>
  <strategy id="203" name="navy" type="produce" chance="0,100"/>
  <strategy id="204" name="cards" type="produce" chance="0,0,100"/>
  <strategy id="205" name="buildings" type="produce" chance="0,0,0,100"/>
  <strategy id="206" name="fortifications" type="produce" chance="0,0,0,0,100"/>
  <strategy id="207" name="facilities" type="produce" chance="0,0,0,0,0,100"/>
  <strategy id="208" name="all" type="produce" chance="10,10,10,10,10,10"/>
  <strategy id="211" name="infantry" type="landforce" chance="100"/>
  <strategy id="212" name="cavalry" type="landforce" chance="0,100"/>
  <strategy id="213" name="artillery" type="landforce" chance="0,0,100"/>
  <strategy id="214" name="landforce" type="landforce" chance="10,10,10"/>
  <strategy id="221" name="pathfinders" type="infantry" chance="0,100"/>
  <strategy id="222" name="foot" type="infantry" chance="100,100"/>
  <strategy id="231" name="ships" type="navy" chance="100"/>
  <strategy id="241" name="structures" type="building" chance="0,100"/>
  <strategy id="251" name="by enemy" type="fortification" chance=""/>
  <strategy id="252" name="walls" type="fortification" chance="0,100"/>
  <strategy id="261" name="cards" type="card" chance="100"/>
  <strategy id="271" name="facilities" type="facility" chance="10,0,10"/>
</strategies>)";
    return tables;
}

DecisionWorld::DecisionWorld(const std::string& description) : DecisionWorld(description, DecisionTables())
{
}

DecisionWorld::DecisionWorld(const std::string& description, const FixtureTables& tables)
    : BattleFixture(description, tables)
{
    // The planner takes assist in its constructor, so assist can be told of the planner only here,
    // once both members exist.
    assist.SetActionAI(&ai);
    assist.SetTacticalCards(&cards);
    assist.SetReinforcements(&reinforcements);
    blue->SetAIControlled(true);
    countries.SetCurrentIndex(0);
    context.ints["GameRound"] = 1;
}

void DecisionWorld::Follow(const std::vector<int>& strategyIds)
{
    for (int id : strategyIds)
        blue->GetStrategy().AddOverride(id);
}

CUnitArea& DecisionWorld::Build(int column, int row, CUnitCountry* owner, int settingId)
{
    CUnitArea& area = Area(column, row);
    // The area names its owner and the owner lists the area; a test that takes a city away has to
    // undo both.
    area.SetBuilding(MakeBuilding(settingId, column, row));
    area.SetOwner(owner);
    owner->AddArea(&area);
    return area;
}

CUnitArmy& DecisionWorld::Station(int column, int row, int type, CUnitCountry* owner, int movement)
{
    CUnitArmy& army = AddArmy(column, row, type, owner, movement);
    owner->AddArea(&Area(column, row));
    return army;
}

std::set<int> DecisionWorld::ProductionChoices(int battleMode, int draws)
{
    std::set<int> seen;
    // Seeds 0 to draws - 1 make the result repeatable. An index of -1, nothing to produce, is
    // collected like the others.
    for (int i = 0; i < draws; ++i) {
        SetGameSeed(i);
        seen.insert(ai.ChooseProduction(*blue, battleMode));
    }
    return seen;
}
