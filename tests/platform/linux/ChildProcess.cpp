/*
 * Polls a condition about every 100 milliseconds until it holds or the limit passes; a zero limit
 * never calls it.
 */
#include "tests/platform/linux/ChildProcess.h"

namespace window_test {

bool WaitFor(std::chrono::seconds limit, const std::function<bool()>& done)
{
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace window_test
