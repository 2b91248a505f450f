#pragma once

#include "framework/battle/flow/IBattleScreen.h"

#include <functional>
#include <string>
#include <vector>

class CEntityBattle;

// Runs a battle without a screen, doing for the battle flow what the battle screen does: it starts
// the battle, lets the computer countries act frame by frame, does the duties of a turn's start
// (countries whose war-entry round has come join the war), closes every notice at once (noting
// it), ends the player's turns when asked and shows the result by settling the battle. Tests and
// the game's headless run use it.
class CHeadlessBattleHost : public IBattleScreen {
public:
    // Frames a step runs at most before giving up on a turn that never ends.
    static constexpr int MAX_FRAMES_PER_TURN = 10000;

    explicit CHeadlessBattleHost(CEntityBattle& battle);
    ~CHeadlessBattleHost() override;

    // Round 1 and the first turn; false when the battle had begun already.
    bool Start();
    // Frames until the player is to act (the turn's start has played out) or the battle is over;
    // false when it is over.
    bool RunToPlayerTurn();
    // The player ends the turn; then the other countries act until the player's next turn.
    // False when the battle is over.
    bool EndPlayerTurn();
    // Ends the player's turns until the battle is over or the round passes the limit given.
    void RunToEnd(int lastRound);
    // Frames until the round given has begun or the battle is over; false when the battle waits
    // for the player ("PlayMode" 0) or no round passes within the frames a round may take.
    bool RunToRound(int round);
    // Settles a finished battle (once); the stars.
    int Stop();
    // Called after every frame of the battle with its fixed frame time: the game's program runs
    // its kernel's frame there.
    void SetFrameHook(std::function<void(float)> hook) { m_frameHook = std::move(hook); }

    bool IsOver() const;
    bool IsPlayerTurn() const;
    // What the battle showed, in order ("defeated <setting id>", "event <setting id>",
    // "entered war <setting id>", "dialogue <dialogue id>", "result").
    const std::vector<std::string>& GetNotices() const { return m_notices; }

    // IBattleScreen.
    bool IsBattleOnTop() const override { return true; }
    void ShowCountryDefeated(CUnitCountry& country) override;
    void ShowConquestEvent(CUnitCountry& country) override;
    void SetAIActionFlag(int) override {}
    void EndTurn() override;
    void ShowGameResult() override;
    void ShowDialogue(const DialogueDef& dialogue) override;

private:
    // A new turn's duties: war entries that have come, and the round's trigger events at the
    // player's turn.
    void OnTurnStart();
    // As the talk screen does when its last line is read: the trigger waiting for the dialogue
    // fires, which may open the next.
    void CloseDialogues();
    // One frame of the battle screen: the turn and the weather move on.
    void StepFrame();

    CEntityBattle& m_battle;
    std::vector<std::string> m_notices;
    int m_lastCursor = -1;
    int m_lastRound = -1;
    bool m_settled = false;
    bool m_dialogueOpen = false;
    int m_stars = 0;
    std::function<void(float)> m_frameHook;
};
