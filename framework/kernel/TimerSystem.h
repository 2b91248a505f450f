#pragma once

#include "framework/kernel/IEntity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TimerCallback = void (*)(CKernel* kernel, const char* timerName, void* userData);

// The kernel system "TimerSystem": named timers counted in whole milliseconds, each calling a
// plain function when it falls due. Timers stop while the application is in the background.
class CTimerSystem : public IEntity {
public:
    // Milliseconds of a monotonic clock; tests pass one they step by hand.
    using Clock = std::function<int64_t()>;

    // On the process clock.
    CTimerSystem();
    explicit CTimerSystem(Clock clock);

    bool Init(CKernel* kernel) override;
    // Deletes every timer.
    bool Exit(CKernel* kernel) override;
    // Runs every enabled timer that fell due since the previous update, at most once each; a
    // late timer catches up over the following updates. dt is not used: the clock is.
    void Update(CKernel* kernel, float dt) override;

    // False, changing nothing, when a timer of that name exists. A repeat count below 0 runs
    // until removed; n above 0 runs n times. A disabled timer never runs.
    [[nodiscard]] bool AddTimer(const char* name, int32_t intervalMs, TimerCallback callback, void* userData,
                                int32_t repeatCount, bool enabled);
    // False when no timer has that name. From inside a callback the timer is only marked and
    // deleted at the end of the update.
    bool RemoveTimer(const char* name);
    // Removes every timer whose user data is the pointer (a screen going away).
    void RemoveTimersOf(const void* userData);

    void Pause(CKernel* kernel);
    // The time spent paused never counts.
    void Resume(CKernel* kernel);

private:
    struct Timer {
        std::string name;
        TimerCallback callback = nullptr;
        void* userData = nullptr;
        int32_t interval = 0;
        int64_t remaining = 0;
        bool enabled = false;
        // 0 marks a timer for removal at the end of the update under way.
        int32_t repeatCount = 0;
    };

    // Deletes at once outside an update; inside one, marks for the end of it, so the walk never
    // loses its place.
    void Remove(size_t index);
    void DeleteMarked();

    Clock m_clock;
    std::vector<std::unique_ptr<Timer>> m_timers; // in the order they were added
    int64_t m_lastTick = 0;
    bool m_paused = false;
    bool m_inUpdate = false;
    bool m_removalPending = false;
};
