/*
 * Counts named timers down by the clock time between updates. Update reads the clock once, takes
 * the same elapsed time from each enabled timer and runs those that reach 0. Callbacks may add or
 * remove timers during the walk: additions go to the end, and removals only mark the record, which
 * DeleteMarked erases after the walk.
 */
#include "framework/kernel/TimerSystem.h"

#include "utility/Utility.h"

#include <algorithm>
#include <cstring>

CTimerSystem::CTimerSystem() : CTimerSystem(GetTickCountMs)
{
}

CTimerSystem::CTimerSystem(Clock clock) : m_clock(std::move(clock))
{
}

bool CTimerSystem::Init(CKernel*)
{
    return true;
}

bool CTimerSystem::Exit(CKernel*)
{
    m_timers.clear();
    return true;
}

void CTimerSystem::Update(CKernel* kernel, float)
{
    if (m_paused)
        return;
    m_inUpdate = true;
    const int64_t now = m_clock();
    const int64_t elapsed = now - m_lastTick;
    m_lastTick = now;

    // By index: callbacks may append timers, which are visited in this same pass.
    for (size_t i = 0; i < m_timers.size();) {
        // The records are held by pointer, so this reference survives the vector's growth when the
        // callback adds a timer.
        Timer& timer = *m_timers[i];
        if (!timer.enabled) {
            ++i;
            continue;
        }
        timer.remaining -= elapsed;
        if (timer.remaining > 0) {
            ++i;
            continue;
        }
        timer.callback(kernel, timer.name.c_str(), timer.userData);
        // Adding the interval keeps the lateness: a 100 ms timer that stands at -220 goes to -120
        // and runs again on the next update.
        timer.remaining += timer.interval;
        if (timer.repeatCount > 0 && --timer.repeatCount == 0) {
            // The next timer moves into slot i, so i stays as it is.
            m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    if (m_removalPending)
        DeleteMarked();
    m_inUpdate = false;
}

bool CTimerSystem::AddTimer(const char* name, int32_t intervalMs, TimerCallback callback, void* userData,
                            int32_t repeatCount, bool enabled)
{
    const auto found = std::find_if(m_timers.begin(), m_timers.end(),
                                    [name](const std::unique_ptr<Timer>& timer) { return timer->name == name; });
    if (found != m_timers.end())
        return false;
    m_timers.push_back(
        std::make_unique<Timer>(Timer{name, callback, userData, intervalMs, intervalMs, enabled, repeatCount}));
    return true;
}

bool CTimerSystem::RemoveTimer(const char* name)
{
    for (size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i]->name == name) {
            Remove(i);
            return true;
        }
    }
    return false;
}

void CTimerSystem::RemoveTimersOf(const void* userData)
{
    // Backwards, since erasing a timer shifts only those already visited.
    for (size_t i = m_timers.size(); i-- > 0;) {
        if (m_timers[i]->userData == userData)
            Remove(i);
    }
}

void CTimerSystem::Pause(CKernel*)
{
    m_paused = true;
}

void CTimerSystem::Resume(CKernel*)
{
    m_paused = false;
    // Update leaves m_lastTick alone while paused, so without this the whole pause would count as
    // elapsed time.
    m_lastTick = m_clock();
}

void CTimerSystem::Remove(size_t index)
{
    if (!m_inUpdate) {
        m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    m_timers[index]->repeatCount = 0;
    m_removalPending = true;
}

void CTimerSystem::DeleteMarked()
{
    std::erase_if(m_timers, [](const std::unique_ptr<Timer>& timer) { return timer->repeatCount == 0; });
    m_removalPending = false;
}
