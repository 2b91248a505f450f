#include "platform/linux/window/StillPictureLog.h"

void CStillPictureLog::OnFrame(Clock::time_point now, const Turn& turn)
{
    if (!m_started) {
        m_started = true;
        m_restingSince = now;
    }
    if (turn.tookInput)
        m_lastInput = now;
    if ((turn.newPicture || turn.screensChanging) && m_stillTold)
        std::fprintf(m_out, "picture moving at %.6f s\n", Seconds(now));
    // An input starts a new rest even when it changes nothing, so that its wait ends too.
    if (turn.newPicture || turn.tookInput || turn.screensChanging) {
        m_stillTold = false;
        m_restingTurns = 0;
        m_restingSince = now;
        return;
    }
    if (m_stillTold || ++m_restingTurns < kRestingTurns || now - m_restingSince < kRest)
        return;
    m_stillTold = true;
    std::fprintf(m_out, "picture still at %.6f s, input at %.6f s: %s on top\n", Seconds(now),
                 m_lastInput == Clock::time_point{} ? 0.0 : Seconds(m_lastInput), turn.top.c_str());
}

double CStillPictureLog::Seconds(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}
