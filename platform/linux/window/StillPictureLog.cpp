#include "platform/linux/window/StillPictureLog.h"

void CStillPictureLog::OnFrame(Clock::time_point now, const Turn& turn)
{
    if (!m_started) {
        m_started = true;
        m_restingSince = now;
    }
    if (turn.tookInput)
        m_lastInput = now;
    const bool stillEnded = FollowPicture(now, turn);
    const bool settledEnded = FollowScreens(turn);
    // A still picture that starts moving by itself (a pop-up of its own) settles only after a
    // whole settling, as after an input.
    if (stillEnded) {
        m_quietTurns = 0;
        m_quietGameSeconds = 0;
    }
    if (stillEnded || settledEnded)
        std::fprintf(m_out, "picture moving at %.6f s\n", Seconds(now));
    if (m_stillTold || m_settledTold || m_quietTurns < kSettledTurns || m_quietGameSeconds < kSettledGameSeconds)
        return;
    m_settledTold = true;
    TellRest("screens settled", now, turn.top);
}

bool CStillPictureLog::FollowPicture(Clock::time_point now, const Turn& turn)
{
    // An input starts a new rest even when it changes nothing, so that its wait ends too.
    if (turn.newPicture || turn.tookInput || turn.screensChanging) {
        const bool ended = m_stillTold && (turn.newPicture || turn.screensChanging);
        m_stillTold = false;
        m_restingTurns = 0;
        m_restingSince = now;
        return ended;
    }
    if (m_stillTold || ++m_restingTurns < kRestingTurns || now - m_restingSince < kRest)
        return false;
    m_stillTold = true;
    // A picture told still is settled too; the settling starts again once it moves.
    m_settledTold = false;
    TellRest("picture still", now, turn.top);
    return false;
}

bool CStillPictureLog::FollowScreens(const Turn& turn)
{
    if (turn.tookInput || turn.screensChanging || turn.playingOn) {
        // As for the still line, an input starts a new settling without a line of its own.
        const bool ended = m_settledTold && !turn.tookInput;
        m_settledTold = false;
        m_quietTurns = 0;
        m_quietGameSeconds = 0;
        return ended;
    }
    ++m_quietTurns;
    m_quietGameSeconds += turn.gameSeconds;
    return false;
}

void CStillPictureLog::TellRest(const char* what, Clock::time_point now, const std::string& top)
{
    std::fprintf(m_out, "%s at %.6f s, input at %.6f s: %s on top\n", what, Seconds(now),
                 m_lastInput == Clock::time_point{} ? 0.0 : Seconds(m_lastInput), top.c_str());
}

double CStillPictureLog::Seconds(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}
