/*
 * Plays the computer players and applies the commands of a battle: Think hands out planned actions
 * one at a time, and Execute carries a command out on the map. Planned turns sit in m_plans by
 * country id and are consumed as they are played, so a plan is good for one turn. Execute changes
 * the map first and then calls Settle, which marks the losers before the battle checks for its
 * end.
 */
#include "tests/framework/battle/ScriptedBattle.h"

#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"

#include <gtest/gtest.h>

CScriptedBattle::CScriptedBattle(CEntityBattle& battle) : m_battle(battle)
{
    m_battle.SetActions(this);
    m_battle.SetCommands(this);
}

void CScriptedBattle::Plan(int countryId, const std::vector<BattleAction>& turn)
{
    m_plans[countryId].push_back(turn);
}

void CScriptedBattle::PlayerCommand(const BattleCommand& command)
{
    CUnitCountry* player = m_battle.GetWorld().countries.GetCurrentCountry();
    if (player)
        Execute(*player, command, true);
}

// A plan of two actions answers true twice; the third call finds it empty, drops it and ends the
// turn with false.
bool CScriptedBattle::Think(int turnCursor, int, BattleAction& action)
{
    CUnitCountry* country = m_battle.GetWorld().countries.GetCountry(turnCursor);
    if (!country)
        return false;
    std::vector<std::vector<BattleAction>>& turns = m_plans[country->GetCountryId()];
    if (turns.empty())
        return false;
    std::vector<BattleAction>& turn = turns.front();
    if (turn.empty()) {
        // The turn's plan is spent: the next turn takes the next plan.
        turns.erase(turns.begin());
        return false;
    }
    action = turn.front();
    turn.erase(turn.begin());
    return true;
}

void CScriptedBattle::Execute(CUnitCountry& country, const BattleCommand& command, bool)
{
    executed.push_back(command);
    CEntityMap& map = m_battle.GetWorld().map;
    CUnitArea* from = map.GetArea(command.a);
    CUnitArea* to = map.GetArea(command.b);
    if (command.type == BattleCommand::MOVE && from && to) {
        Move(country, *from, *to);
        // Runs before Settle, so a test can still change the map before defeats are decided.
        if (afterMove)
            afterMove(command);
        Settle(country);
    } else if (command.type == BattleCommand::ATTACK && to) {
        Attack(country, *to);
        Settle(country);
    }
}

void CScriptedBattle::Move(CUnitCountry& country, CUnitArea& from, CUnitArea& to)
{
    if (!from.GetArmy() || to.GetArmy())
        return;
    // The army leaves first; an area without a building then loses its owner, while one with a
    // building stays with the country.
    std::unique_ptr<CUnitArmy> army = from.ClearArmy();
    if (!from.GetBuilding()) {
        from.SetOwner(nullptr);
        country.RemoveArea(&from);
    }
    // An area the country already owns is skipped, so it isn't added to the country a second time.
    if (CUnitCountry* previous = to.GetOwner(); previous != &country) {
        if (previous)
            previous->RemoveArea(&to);
        to.SetOwner(&country);
        country.AddArea(&to);
    }
    EXPECT_TRUE(to.PlaceArmy(army));
}

void CScriptedBattle::Attack(CUnitCountry&, CUnitArea& target)
{
    target.RemoveArmy();
    if (!target.GetBuilding() && target.GetOwner()) {
        target.GetOwner()->RemoveArea(&target);
        target.SetOwner(nullptr);
    }
}

void CScriptedBattle::Settle(CUnitCountry& conqueror)
{
    CEntityCountry& countries = m_battle.GetWorld().countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        CUnitCountry* country = countries.GetCountry(i);
        // The flag check keeps an already defeated country from being defeated again.
        if (!country->HasDefeatedFlag() && country->IsDefeated())
            country->SetDefeated(&conqueror, true);
    }
    m_battle.CheckGameOver();
}

BattleAction ActionBetween(const CEntityBattle& battle, int code, int fromColumn, int fromRow, int toColumn,
                           int toRow)
{
    const CHexGrid& grid = battle.GetWorld().map.GetGrid();
    BattleAction action;
    action.code = code;
    action.area = grid.GetAreaID(fromColumn, fromRow);
    action.target = grid.GetAreaID(toColumn, toRow);
    return action;
}
