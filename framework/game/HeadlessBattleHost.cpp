/*
 * Drives a battle in fixed frames while standing in as its screen: the battle calls back with
 * notices, which are recorded, and the run loops move it on. A loop pass does a new turn's duties,
 * closes open dialogues, tests whether to stop and then steps a frame. Start comes first, then the
 * run methods, and Stop settles a finished battle. The host registers itself with the battle when
 * built and withdraws when destroyed, so the battle must outlive it.
 */
#include "framework/game/HeadlessBattleHost.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleDefRecords.h"

namespace {

// The frame time of the game's 60 frames a second.
constexpr float kFrameSeconds = 1.0f / 60.0f;

} // namespace

CHeadlessBattleHost::CHeadlessBattleHost(CEntityBattle& battle) : m_battle(battle)
{
    m_battle.SetScreen(this);
}

CHeadlessBattleHost::~CHeadlessBattleHost()
{
    m_battle.SetScreen(nullptr);
}

bool CHeadlessBattleHost::Start()
{
    if (m_battle.GetContext().GetRound() != 0)
        return false;
    if (m_battle.GetMode() != CEntityBattle::MODE_TWO_PLAYER)
        m_battle.GetWorld().triggerEvents.TriggerBattleStartEvent();
    // The start event may have opened a dialogue; its waiting trigger is resumed before the first
    // round begins.
    CloseDialogues();
    m_battle.BeginFirstRound();
    return true;
}

bool CHeadlessBattleHost::IsOver() const
{
    return m_battle.IsGameOver();
}

bool CHeadlessBattleHost::IsPlayerTurn() const
{
    const CUnitCountry* country = m_battle.GetWorld().countries.GetCurrentCountry();
    return country && country->IsPlayerControlled();
}

bool CHeadlessBattleHost::RunToPlayerTurn()
{
    // One turn's allowance for each country and one more: 4 countries give 10000 * 5 = 50000
    // frames, about 833 seconds of battle time.
    const int limit = MAX_FRAMES_PER_TURN * (m_battle.GetWorld().countries.GetCountryCount() + 1);
    for (int frame = 0; frame < limit; ++frame) {
        OnTurnStart();
        CloseDialogues();
        if (IsOver())
            return false;
        // The player acts once the turn's start (its begin-turn command) has played out.
        if (IsPlayerTurn() && m_battle.GetContext().GetPlayMode() == 0 && m_battle.IsCommandDone())
            return true;
        StepFrame();
    }
    // Also reached when the frames run out; the answer then tells only whether the battle is over,
    // and IsPlayerTurn tells who is to act.
    return !IsOver();
}

bool CHeadlessBattleHost::RunToRound(int round)
{
    const int limit = MAX_FRAMES_PER_TURN * (m_battle.GetWorld().countries.GetCountryCount() + 1);
    for (int frame = 0; frame < limit; ++frame) {
        OnTurnStart();
        CloseDialogues();
        // Tested before the player's turn, so a round that has been reached counts even when the
        // player is the one to act in it.
        if (IsOver() || m_battle.GetContext().GetRound() >= round)
            return true;
        if (IsPlayerTurn() && m_battle.GetContext().GetPlayMode() == 0 && m_battle.IsCommandDone())
            return false;
        StepFrame();
    }
    return false;
}

void CHeadlessBattleHost::StepFrame()
{
    m_battle.UpdateTurn(kFrameSeconds);
    // The weather's timers run with the frames, as they would under the battle screen.
    m_battle.GetWorld().weather.Update(nullptr, kFrameSeconds);
    if (m_frameHook)
        m_frameHook(kFrameSeconds);
}

bool CHeadlessBattleHost::EndPlayerTurn()
{
    if (IsOver())
        return false;
    m_battle.NextTurn();
    return RunToPlayerTurn();
}

void CHeadlessBattleHost::RunToEnd(int lastRound)
{
    if (!RunToPlayerTurn())
        return;
    // The round is tested before a turn is ended: with lastRound 3 the player's turn in round 3 is
    // still ended, and the loop stops when round 4 waits for the player.
    while (m_battle.GetContext().GetRound() <= lastRound && EndPlayerTurn()) {
    }
}

int CHeadlessBattleHost::Stop()
{
    // The flag keeps FinishBattle to a single call; later calls return the stars kept from it, and
    // an unfinished battle gives 0.
    if (IsOver() && !m_settled) {
        m_stars = m_battle.FinishBattle();
        m_settled = true;
    }
    return m_stars;
}

void CHeadlessBattleHost::OnTurnStart()
{
    CEntityCountry& countries = m_battle.GetWorld().countries;
    const int cursor = countries.GetCurrentIndex();
    const int round = m_battle.GetContext().GetRound();
    // Cursor and round together identify a turn, since the same cursor comes back in a later
    // round. Both start at -1, so the first turn counts as new.
    if (cursor == m_lastCursor && round == m_lastRound)
        return;
    m_lastCursor = cursor;
    m_lastRound = round;
    // Several countries may join at one turn, so the question is asked again after each entry; the
    // loop relies on EnterWar making a country no longer due.
    while (CUnitCountry* country = countries.GetCountryDueToEnterWar()) {
        country->EnterWar();
        m_notices.push_back("entered war " + std::to_string(country->GetSettingId()));
    }
    if (const CUnitCountry* country = countries.GetCurrentCountry(); country && !country->IsAIControlled())
        m_battle.GetWorld().triggerEvents.TriggerRoundEvents();
}

void CHeadlessBattleHost::CloseDialogues()
{
    while (m_dialogueOpen) {
        // Cleared before resuming, because the resumed event may call ShowDialogue and set it
        // again; clearing it afterwards would lose that next dialogue.
        m_dialogueOpen = false;
        m_battle.GetWorld().triggerEvents.ResumePendingEvent();
    }
}

void CHeadlessBattleHost::ShowDialogue(const DialogueDef& dialogue)
{
    m_notices.push_back("dialogue " + std::to_string(dialogue.id));
    m_dialogueOpen = true;
}

void CHeadlessBattleHost::ShowCountryDefeated(CUnitCountry& country)
{
    m_notices.push_back("defeated " + std::to_string(country.GetSettingId()));
}

void CHeadlessBattleHost::ShowConquestEvent(CUnitCountry& country)
{
    m_notices.push_back("event " + std::to_string(country.GetSettingId()));
}

void CHeadlessBattleHost::EndTurn()
{
    m_battle.NextTurn();
}

void CHeadlessBattleHost::ShowGameResult()
{
    m_notices.push_back("result");
}
