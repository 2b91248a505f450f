// CEntityBattle: turns, rounds and the computer players' actions.
#include "framework/battle/flow/EntityBattle.h"

#include "framework/battle/flow/IBattleScreen.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"

namespace {

// The computer players' action codes.
enum ActionCode : int32_t {
    // BattleAction::code is compared with these exact values, so a change here must be matched
    // wherever actions are produced.
    ACTION_MOVE = 0x10010,
    ACTION_ATTACK = 0x10020,
    ACTION_MOVE_ATTACK = 0x10030,
    ACTION_BUILDING = 0x10040,
    ACTION_FORTIFICATION = 0x10050,
    ACTION_RECRUIT = 0x10060,
    ACTION_MOVE_RECRUIT = 0x10070,
    ACTION_CARD = 0x10080,
    ACTION_FACILITY = 0x10090,
    ACTION_END_ARMY = 0x10100,
    ACTION_WONDER = 0x10120,
};

// The command of an action that is carried out at once; NONE for the move-then-act codes and the
// codes that do nothing.
BattleCommand CommandOf(const BattleAction& action)
{
    BattleCommand command;
    // Set before the switch because the cases share them; a case adds what else it needs, such as
    // an id in c or a mode in e.
    command.a = action.area;
    command.b = action.target;
    switch (action.code) {
    case ACTION_MOVE:
        command.type = BattleCommand::MOVE;
        break;
    case ACTION_ATTACK:
        command.type = BattleCommand::ATTACK;
        break;
    case ACTION_BUILDING:
        command.type = BattleCommand::BUILDING;
        command.c = action.id;
        break;
    case ACTION_FORTIFICATION:
        command.type = BattleCommand::FORTIFICATION;
        command.c = action.id;
        break;
    case ACTION_RECRUIT:
        command.type = BattleCommand::RECRUIT;
        command.c = action.id;
        command.e = action.mode;
        break;
    case ACTION_CARD:
        command.type = BattleCommand::USE_CARD;
        command.c = action.id;
        command.d = action.reserved;
        command.e = action.mode;
        break;
    case ACTION_FACILITY:
        command.type = BattleCommand::FACILITY;
        command.c = action.id;
        break;
    case ACTION_END_ARMY:
        command.type = BattleCommand::END_ARMY_ACTION;
        break;
    case ACTION_WONDER:
        command.type = BattleCommand::USE_WONDER;
        command.c = action.id;
        break;
    default:
        // A fresh command, so that the areas copied above do not leave with it.
        return BattleCommand();
    }
    return command;
}

} // namespace

void CEntityBattle::Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations)
{
    Commands().Execute(country, command, skipAnimations);
}

// Having no current country counts as done, so that a caller waiting for the command is not held
// up.
bool CEntityBattle::IsCommandDone() const
{
    const CUnitCountry* country = GetCurrentCountry();
    return !country || Commands().IsDone(*country);
}

// Runs one step of the turn: the command in progress advances first, and a new action is
// dispatched only once it is done, so that actions do not overlap. True means that a dispatch was
// made, not that it achieved anything, since the result of DispatchAction is dropped.
bool CEntityBattle::UpdateTurn(float dt)
{
    CUnitCountry* country = GetCurrentCountry();
    // Round 0 is the state before BeginFirstRound, when no turn has started.
    if (m_context.GetRound() <= 0 || !country || m_gameOver)
        return false;
    // A player's country waits until that player's battle screen has opened.
    if (m_mode == MODE_TWO_PLAYER && country->GetSessionPlayer() && !country->GetSessionPlayer()->IsReady())
        return false;
    IBattleCommands& commands = Commands();
    commands.Update(*country, dt);
    if (!commands.IsDone(*country))
        return false;
    if (m_mode == MODE_CONQUEST || m_mode == MODE_TWO_PLAYER) {
        // The country is taken even when there is no screen to show it.
        if (CUnitCountry* defeated = m_world->countries.TakeNewlyDefeatedCountry(); defeated && m_screen)
            m_screen->ShowCountryDefeated(*defeated);
    }
    // Asked after the defeat notice, so a notice that covers the battle holds back the next
    // action.
    if (m_screen && !m_screen->IsBattleOnTop())
        return false;
    if (m_mode == MODE_TWO_PLAYER) {
        // The local player acts through the battle screen; every other country acts here.
        if (country->IsPlayerControlled() && !country->IsAnnouncedDefeated())
            return false;
        DispatchAction(m_skipAnimations);
        return true;
    }
    if (country->IsAIControlled()) {
        DispatchAction(m_skipAnimations);
        return true;
    }
    // A player's country can be played automatically: play mode 2 skips the animations and 1 shows
    // them. In other modes the turn waits for the player.
    switch (m_context.GetPlayMode()) {
    case 2:
        DispatchAction(true);
        return true;
    case 1:
        DispatchAction(false);
        return true;
    default:
        return false;
    }
}

// Carries out the second half of a move-then-act action. The pending command is copied and cleared
// before Execute, so it is not run twice. False sends DispatchAction on to ask for a new action.
bool CEntityBattle::RunPendingCommand(CUnitCountry& country, bool skipAnimations)
{
    const BattleCommand pending = m_pendingCommand;
    if (pending.type == BattleCommand::RECRUIT) {
        m_pendingCommand = BattleCommand();
        Execute(country, pending, skipAnimations);
        return true;
    }
    if (pending.type != BattleCommand::ATTACK)
        return false;
    const CUnitArea* target = pending.b < 0 ? nullptr : m_world->map.GetArea(pending.b);
    // The target's army may be gone by the time the move has ended; the attack is then dropped.
    if (!target || !target->GetArmy()) {
        m_pendingCommand = BattleCommand();
        return false;
    }
    if (m_pendingArmy == 0)
        return false;
    // The army that moved may be gone, and another army may stand where it was to arrive.
    const CUnitArea* attacker = m_world->map.GetArea(pending.a);
    // Serials are compared because an army being there is not enough: if army 7 set out and army 9
    // now stands on the area, the attack is dropped.
    const bool arrived = attacker && attacker->GetArmy() && attacker->GetArmy()->GetSerial() == m_pendingArmy;
    m_pendingCommand = BattleCommand();
    m_pendingArmy = 0;
    if (!arrived)
        return false;
    Execute(country, pending, skipAnimations);
    return true;
}

// Takes one step of the current country's turn: a pending second half comes first, then a new
// action from the planner, and without either the turn ends. True follows a planned action, even
// one that maps to no command, or a turn that has passed to a computer country.
bool CEntityBattle::DispatchAction(bool skipAnimations)
{
    CUnitCountry* country = GetCurrentCountry();
    if (m_gameOver || !country)
        return false;
    if (m_mode == MODE_TWO_PLAYER && !country->IsAIControlled()) {
        // The peer's country plays the commands the peer sent, one per step.
        if (!country->IsPlayerControlled() && m_session)
            m_session->ExecuteQueuedCommand();
        return false;
    }
    // A country without areas or on side 0 passes its turn on without the planner being asked.
    if (country->GetAreas().empty() || country->GetSide() == 0) {
        NextTurn();
        const CUnitCountry* next = GetCurrentCountry();
        return next && next->IsAIControlled();
    }
    if (m_pendingCommand.type != BattleCommand::NONE && RunPendingCommand(*country, skipAnimations))
        return true;

    BattleAction action;
    const int cursor = m_world->countries.GetCurrentIndex();
    IBattleActions* actions = Actions();
    // No planner, or no further action from it, ends the turn. A player's country on automatic
    // play ends it through the screen, while a computer country moves on directly.
    if (!actions || !actions->Think(cursor, m_mode, action)) {
        if (!country->IsAIControlled()) {
            if (m_screen)
                m_screen->EndTurn();
            return false;
        }
        NextTurn();
        const CUnitCountry* next = GetCurrentCountry();
        return next && next->IsAIControlled();
    }

    if (action.code == ACTION_MOVE_ATTACK || action.code == ACTION_MOVE_RECRUIT) {
        const CUnitArea* from = m_world->map.GetArea(action.area);
        if (action.area != action.target) {
            // Read before the move is executed, since the army may then leave this area. 0 stands
            // for no army.
            m_pendingArmy = from && from->GetArmy() ? from->GetArmy()->GetSerial() : 0;
            Execute(*country, {BattleCommand::MOVE, action.area, action.target, 0, 0, 0}, skipAnimations);
        }
        // The second half waits for a later dispatch, when the move is done. With area 12, target
        // 15 and second 16, the army moves from 12 to 15 now and attacks 16 from 15 later. A
        // recruit names the second area in both fields.
        if (action.code == ACTION_MOVE_ATTACK)
            m_pendingCommand = {BattleCommand::ATTACK, action.target, action.second, 0, 0, 0};
        else
            m_pendingCommand = {BattleCommand::RECRUIT, action.second, action.second, action.id, 0, action.mode};
        return true;
    }
    const BattleCommand command = CommandOf(action);
    if (command.type != BattleCommand::NONE)
        Execute(*country, command, skipAnimations);
    return true;
}

// Must run before the turn cursor moves, since it closes the turn of whichever country is current.
void CEntityBattle::EndCountryTurn()
{
    if (CUnitCountry* country = GetCurrentCountry()) {
        m_world->reinforcements.EndOfTurn(country->GetCountryId());
        country->EndTurn();
    }
    // A move is taken back only in the turn it was made.
    m_world->map.ClearUndo();
}

void CEntityBattle::RefreshAreas()
{
    const int cursor = m_world->countries.GetCurrentIndex();
    const PlayableRegion& region = m_world->map.GetPlayableRegion();
    // Walks the region row by row: with 10 columns starting at column 4, row 2, index 23 is column
    // 7, row 4. Cells without an area are passed over.
    for (int i = 0; i < region.columnCount * region.rowCount; ++i) {
        CUnitArea* area = m_world->map.GetAreaByCell(region.startColumn + i % region.columnCount,
                                                     region.startRow + i / region.columnCount);
        if (area)
            area->CountDownFire(cursor);
    }
}

// Ends the current turn and moves the cursor to the next country that can act, passing over
// passive ones and those announced defeated. The loop is bounded by the country count, so it stops
// even when no country qualifies.
bool CEntityBattle::NextTurn()
{
    EndCountryTurn();
    CEntityCountry& countries = m_world->countries;
    for (int step = 0; step < countries.GetCountryCount(); ++step) {
        // A result of 1 opens a new round, which can happen while countries are still being passed
        // over.
        if (countries.AdvanceTurnCursor() == 1)
            NextRound();
        const CUnitCountry* country = GetCurrentCountry();
        if (!country || (!country->IsPassive() && !country->IsAnnouncedDefeated()))
            break;
        // A country passed over gets no StartTurn, so the fire countdown for its place in the
        // order happens here.
        RefreshAreas();
    }
    // The round change above can end the game, and then no further turn may start.
    if (m_gameOver)
        return false;
    CUnitCountry* country = GetCurrentCountry();
    if (country && !country->IsPlayerControlled() && country->GetSide() != 0 && m_screen)
        m_screen->SetAIActionFlag(country->GetSettingId());
    return StartTurn();
}

void CEntityBattle::NextRound()
{
    const int round = m_context.GetRound() + 1;
    m_context.SetRound(round);
    if (m_mode == MODE_CONQUEST) {
        // A country about to join the enemies enters sooner while the player's armies stand in
        // its territory.
        const CUnitCountry* player = GetPlayerCountry();
        CEntityCountry& countries = m_world->countries;
        for (int i = 0; player && i < countries.GetCountryCount(); ++i) {
            CUnitCountry* country = countries.GetCountry(i);
            const bool joinsEnemies = (country->GetCamp() == 4 && player->GetCamp() == 1) ||
                                      (country->GetCamp() == 2 && player->GetCamp() == 3);
            // With an entry round of 10 and the player's armies inside, round 6 brings it down to
            // 9. It falls by at most one per round, and no further once the entry round is
            // reached.
            if (joinsEnemies && round < country->GetWarEntryRound() && country->CountArmiesInTerritory(*player) > 0)
                country->SetWarEntryRound(country->GetWarEntryRound() - 1);
        }
    }
    if (CheckGameOver() && m_screen)
        m_screen->ShowGameResult();
}

// Opens the current country's turn. True means that a BEGIN_TURN command was issued here; false is
// also the normal result for a computer country or the peer's country, whose turn has begun all
// the same.
bool CEntityBattle::StartTurn()
{
    CUnitCountry* country = GetCurrentCountry();
    if (!country)
        return false;
    // Uses the cursor of the country now starting, so NextTurn must have moved it already.
    RefreshAreas();
    country->BeginTurn();
    if (country->IsAIControlled()) {
        m_world->triggerEvents.TriggerRoundEvents();
        if (m_mode == MODE_CONQUEST && country->GetConquestEvent() && m_screen)
            m_screen->ShowConquestEvent(*country);
        return false;
    }
    // A player's turn shows the round's weather, on whichever device it is played.
    m_world->weather.SelectWeather(m_context.GetRound());
    // The peer's country begins its turn on the peer's device, which sends what it does.
    if (m_mode == MODE_TWO_PLAYER && (!country->IsPlayerControlled() || country->IsAnnouncedDefeated()))
        return false;
    const bool skip = m_context.GetPlayMode() == 2;
    // A one-area command carries its area in both fields; the camera goes to the second.
    const int strongest = country->GetStrongestArmyArea();
    Execute(*country, {BattleCommand::BEGIN_TURN, strongest, strongest, 0, 0, 0}, skip);
    // Skipping does not carry over: a player's new turn starts with it switched off.
    m_skipAnimations = false;
    return true;
}

// Starts the battle once: any round other than 0 means it is already running, as in a resumed
// battle. The round is set before StartTurn, which reads it to choose the weather. As there, false
// does not mean that the start failed.
bool CEntityBattle::BeginFirstRound()
{
    if (m_context.GetRound() != 0)
        return false;
    m_context.SetRound(1);
    return StartTurn();
}
