#pragma once

#include "utility/Log.h"

#include <string>
#include <vector>

// Collects what the game logs while it lives, so a test can check that a failure was reported.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when an error or warning line contains the text.
    bool Reported(const std::string& text) const;
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    static void Collect(LogLevel level, const char* message, void* userData);
    std::vector<std::string> m_lines;
};
