// CUnitCountry: carrying out battle commands. A command is stored, perhaps waits for the camera,
// is applied and is finished; whatever happens, a stored command finishes, so the battle never
// waits on a country forever.
#include "framework/battle/objects/UnitCountry.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "utility/Log.h"

namespace {

// After the camera has come to the start of a turn, the turn waits this long (the first round
// shorter).
constexpr float kTurnStartWait = 1.0f;
constexpr float kFirstRoundTurnStartWait = 0.2f;

} // namespace

// Silence wins over force, so a silent command never waits for the camera here. Otherwise a forced
// command is shown, as is one of a country not under player control, while the player's own
// unforced commands are shown just in play mode 1. It reads m_silent, which ExecuteCommand
// therefore has to store before asking.
bool CUnitCountry::ShouldAnimateCommand(bool force) const
{
    if (m_silent)
        return false;
    return force || !IsPlayerControlled() || m_context->GetPlayMode() == 1;
}

// Arms the wait that UpdateCommand ends. The timer restarts here, so time counted for something
// earlier does not shorten this wait.
void CUnitCountry::WaitForCamera(float wait)
{
    m_waiting = true;
    m_commandWait = wait;
    m_commandTimer = 0.0f;
}

// Without animation the effect runs inside this call, and the command may already be finished on
// return. Otherwise the effect is left to a later UpdateCommand, even when there is no camera to
// move.
void CUnitCountry::ApplyAfterFocus(bool animate, int first, int second)
{
    IMapCamera* camera = m_map->GetHooks().camera;
    if (!animate) {
        ApplyCommand();
        return;
    }
    if (camera) {
        if (first == second)
            camera->FocusArea(first);
        else
            camera->FocusAreas(first, second);
    }
    // With a wait of 0 the timer test in UpdateCommand holds at once (0 >= 0), so the camera's
    // movement alone delays the effect.
    WaitForCamera(0.0f);
}

// Spends the army's turn where it stands: no movement left and marked as acted. An area without an
// army of this country is left untouched.
bool CUnitCountry::StayArmy(int areaId)
{
    CUnitArea* area = m_map->GetArea(areaId);
    CUnitArmy* army = area ? area->GetArmy() : nullptr;
    if (!army || army->GetOwner() != this)
        return false;
    army->SetMovement(0);
    army->SetActed(true);
    return true;
}

// Checks a command, stores it and starts it. True means it was accepted, not that its effect
// worked: ApplyCommand may still refuse it later. A false from the first two checks leaves the
// state as it was, while a false from a later check comes after the command was stored and
// finished, with its ActionFinish event.
bool CUnitCountry::ExecuteCommand(const BattleCommand& command, bool silent, bool forceAnimation)
{
    if (!IsCommandDone()) {
        // One command at a time: the running one's effect would finish the new one.
        LogError("Country %d: command %d while command %d runs", GetSettingId(), command.type, m_command.type);
        return false;
    }
    if (!m_map) {
        LogError("Country %d: a command without a map", GetSettingId());
        return false;
    }
    // The peer gets the command before the checks below, so it also receives one that is then
    // refused here. BEGIN_TURN is not passed on.
    if (m_peer && command.type != BattleCommand::BEGIN_TURN)
        m_peer->SendCommand(command);
    // Stored before the checks, because FinishCommand does nothing when no command is stored: a
    // refusal would then fire no ActionFinish and its listeners would keep waiting.
    m_command = command;
    m_silent = silent;
    m_waiting = false;
    m_moving = false;
    m_fightPlaying = false;
    m_commandTimer = 0.0f;
    m_commandWait = 0.0f;
    const auto refuse = [this]() {
        FinishCommand();
        return false;
    };

    // Either area may be null. The cases that need one test it here or leave the test to the
    // effect.
    const CUnitArea* a = m_map->GetArea(command.a);
    const CUnitArea* b = m_map->GetArea(command.b);
    const bool animate = ShouldAnimateCommand(forceAnimation);
    switch (command.type) {
    case BattleCommand::MOVE: {
        // Only the country's own army moves.
        const CUnitArmy* army = a ? a->GetArmy() : nullptr;
        if (!a || !b || !a->IsInPlay() || !b->IsInPlay() || !army || army->GetOwner() != this)
            return refuse();
        // A move onto its own area becomes a stay and is done within this call; MoveArmy is not
        // asked.
        if (command.a == command.b) {
            StayArmy(command.a);
            FinishCommand();
            return true;
        }
        m_moving = !silent;
        if (silent)
            ApplyCommand();
        else
            ApplyAfterFocus(animate, command.a, command.b);
        return true;
    }
    case BattleCommand::STAY:
        if (!b || !b->IsInPlay())
            return refuse();
        StayArmy(command.b);
        FinishCommand();
        return true;
    case BattleCommand::ATTACK: {
        // The attacker is an own army; the target an enemy army or garrison in another area.
        const CUnitArmy* attacker = a ? a->GetArmy() : nullptr;
        const CUnitArmy* defender = b ? b->GetArmy() : nullptr;
        const CUnitArmy* garrison = b ? b->GetLiveCityGarrison() : nullptr;
        // IsEnemy takes a null owner and answers false, so an army or garrison that belongs to
        // nobody is no target.
        const bool enemyThere = (defender && IsEnemy(defender->GetOwner())) || (garrison && IsEnemy(garrison->GetOwner()));
        if (!a || !b || command.a == command.b || !a->IsInPlay() || !b->IsInPlay() || !attacker ||
            attacker->GetOwner() != this || !enemyThere)
            return refuse();
        // An attack by the player throws away the stored undo, so the move that led up to it
        // cannot be taken back once the fight has begun.
        if (IsPlayedByPlayer())
            m_map->ClearUndo();
        // The pair stays set while the attack runs; FinishCommand resets it to -1, -1.
        m_map->SetLastAttack(command.a, command.b);
        ApplyAfterFocus(animate, command.a, command.b);
        return true;
    }
    case BattleCommand::BEGIN_TURN:
        if (silent) {
            ApplyCommand();
            return true;
        }
        if (b && m_map->GetHooks().camera)
            m_map->GetHooks().camera->FocusArea(command.b);
        // The wait is armed with or without a camera. Round 1 waits 0.2, round 2 and later 1.0.
        WaitForCamera(m_context->GetRound() <= 1 ? kFirstRoundTurnStartWait : kTurnStartWait);
        return true;
    case BattleCommand::MAKE_CARD:
    case BattleCommand::RESEARCH:
    case BattleCommand::USE_WONDER:
    case BattleCommand::USE_ITEM:
        // These commands take no camera. Each is applied and finished before this call returns,
        // and the answer is true even when the effect was refused.
        ApplyCommand();
        return true;
    case BattleCommand::END_ARMY_ACTION:
    case BattleCommand::FACILITY:
    case BattleCommand::BUILDING:
    case BattleCommand::DESTROY_BUILDING:
    case BattleCommand::FORTIFICATION:
    case BattleCommand::RECRUIT:
    case BattleCommand::ASSIGN_GENERAL:
    case BattleCommand::PLACE_PRINCESS:
    case BattleCommand::REPAIR_WONDER:
    case BattleCommand::DISBAND_ARMY:
    case BattleCommand::USE_CARD:
        // Without an area b there is nothing to focus on, so the command is applied at once; the
        // effect does its own checks on the area.
        ApplyAfterFocus(animate && b, command.b, command.b);
        return true;
    case BattleCommand::END_TURN:
        // The battle flow ends turns; a country has nothing to do for it.
        FinishCommand();
        return true;
    case BattleCommand::UNDO_MOVE: {
        // Only the country's own last move is taken back.
        const CUnitArmy* army = a ? a->GetArmy() : nullptr;
        if (!army || army->GetOwner() != this || !m_map->CanUndo())
            return refuse();
        ApplyCommand();
        return true;
    }
    default:
        LogError("Country %d: unknown command type %d", GetSettingId(), command.type);
        return refuse();
    }
}

// Drives a stored command on: first the wait, then the running card or fight. A move under way is
// not ended here.
void CUnitCountry::UpdateCommand(float dt)
{
    if (IsCommandDone())
        return;
    if (m_waiting) {
        const IMapCamera* camera = m_map->GetHooks().camera;
        const bool cameraMoving = camera && camera->IsCameraMoving();
        // The timer also counts while the camera still moves, so the two run side by side. With a
        // wait of 1.0 and a camera that rests after 1.5, the command is applied at about 1.5, not
        // 2.5.
        if (m_commandWait > 0.0f)
            m_commandTimer += dt;
        if (!cameraMoving && m_commandTimer >= m_commandWait) {
            // Cleared before the effect runs. ApplyCommand may finish the command, and a listener
            // may then start a new one with its own wait, which clearing afterwards would wipe
            // out.
            m_waiting = false;
            ApplyCommand();
        }
        return;
    }
    m_commandTimer += dt;
    if (m_command.type == BattleCommand::USE_CARD) {
        if (ITacticalCards* cards = m_map->GetHooks().cards)
            cards->UpdateCard(dt);
        return;
    }
    IBattleFight* fight = m_map->GetHooks().fight;
    // UpdateFight is called just for an attack whose fight is playing. If the fight hook is gone,
    // the fight counts as over, so the command still ends.
    if (m_command.type == BattleCommand::ATTACK && m_fightPlaying && (!fight || fight->UpdateFight(dt))) {
        m_fightPlaying = false;
        FinishCommand();
    }
}

// Runs the effect of the stored command. Cases that break are finished at the bottom; cases that
// return have finished already or end later, when the move, fight, card or recruit is done.
void CUnitCountry::ApplyCommand()
{
    m_commandTimer = 0.0f;
    // A copy, because some effects finish the command themselves. That clears m_command, and
    // NoteRefusedEffect still needs the old values.
    const BattleCommand command = m_command;
    // The effect checks again: the battle may have changed while the command waited its turn.
    bool refused = false;
    switch (command.type) {
    case BattleCommand::MOVE: {
        CUnitArea* from = m_map->GetArea(command.a);
        // A move the area refuses (no movement left, confused, no way there) ends here.
        if (!from || !from->MoveArmy(command.b, m_silent))
            FinishCommand();
        return;
    }
    case BattleCommand::ATTACK: {
        IBattleFight* fight = m_map->GetHooks().fight;
        // A true from Attack means nothing is left to play, so the command ends here. Otherwise
        // UpdateCommand runs the fight until it reports its end.
        if (!fight || fight->Attack(command.a, command.b, m_silent))
            FinishCommand();
        else
            m_fightPlaying = true;
        return;
    }
    case BattleCommand::FACILITY:
        refused = !BuildFacility(command.c, command.b);
        break;
    case BattleCommand::BUILDING:
        refused = !BuildBuilding(command.c, command.b);
        break;
    case BattleCommand::DESTROY_BUILDING:
        refused = !DestroyBuilding(command.b);
        break;
    case BattleCommand::FORTIFICATION:
        refused = !BuildFortification(command.c, command.b);
        break;
    case BattleCommand::RECRUIT:
        // A successful recruit finishes once the new army has entered its area.
        if (RecruitArmy(command.c, command.b, command.e))
            return;
        break;
    case BattleCommand::MAKE_CARD:
        refused = !MakeCard(command.c, command.a);
        break;
    case BattleCommand::ASSIGN_GENERAL: {
        CUnitArea* area = m_map->GetArea(command.b);
        CUnitArmy* army = area ? area->GetArmy() : nullptr;
        // Generals of the corps lead only the country's own armies.
        if (army && army->GetOwner() == this) {
            army->AssignCorpsGeneral(command.c);
            AddAssignedGeneral(command.c);
            if (!m_silent)
                m_context->PlaySound("sfx_general.wav");
        }
        break;
    }
    case BattleCommand::PLACE_PRINCESS:
        refused = !AssignPrincess(command.c, command.b);
        break;
    case BattleCommand::RESEARCH:
        refused = !ResearchCountryTech(command.c);
        break;
    case BattleCommand::REPAIR_WONDER:
        refused = !RepairDamagedWonder(command.b);
        break;
    case BattleCommand::DISBAND_ARMY:
        refused = !DisbandArmy(command.b);
        break;
    case BattleCommand::USE_WONDER:
        refused = !UseWonder(command.c);
        break;
    case BattleCommand::USE_CARD:
        // The card finishes the command itself, refused or played.
        if (!UseCard(command.c, command.a, command.b, command.e == BattleCommand::CARD_FROM_REINFORCEMENT))
            NoteRefusedEffect(command);
        return;
    // UseItem has finished the command either way, hence the return. Going on to the FinishCommand
    // below could end a new command that a listener has started in the meantime.
    case BattleCommand::USE_ITEM:
        if (!UseItem(command.c, command.b))
            NoteRefusedEffect(command);
        return;
    case BattleCommand::BEGIN_TURN:
        m_context->FireEvent("EventPlayerTurnReady", 0);
        break;
    case BattleCommand::UNDO_MOVE:
        // UndoMove takes no arguments, so the area is handed to the map before the call.
        m_map->SetUndoDestArea(command.a);
        refused = !m_map->UndoMove();
        break;
    default:
        break;
    }
    if (refused)
        NoteRefusedEffect(command);
    FinishCommand();
}

void CUnitCountry::NoteRefusedEffect(const BattleCommand& command) const
{
    LogWarning("Country %d: command %d (areas %d, %d) was refused when its effect came; nothing changed",
               GetSettingId(), command.type, command.a, command.b);
}

// Does nothing when no command is stored, so a repeated call fires no second event.
void CUnitCountry::FinishCommand()
{
    if (IsCommandDone())
        return;
    // Has to come before m_command is cleared, since it reads the command's type.
    if (m_command.type == BattleCommand::ATTACK && m_map)
        m_map->SetLastAttack(-1, -1);
    // Cleared before the event: a listener may hand the country its next command at once.
    m_command = BattleCommand();
    m_waiting = false;
    m_moving = false;
    m_fightPlaying = false;
    m_context->FireEvent("ActionFinish", GetSettingId());
}
