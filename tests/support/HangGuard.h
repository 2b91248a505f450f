#pragma once

#include <unistd.h>

// Ends the test program with SIGALRM when the scope is not left within the time: a call that
// hangs (a blocking open of a FIFO, a read that waits for a writer) fails the run instead of
// holding it up.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
