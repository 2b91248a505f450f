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
    // True when a line of any level but debug contains the text (an info note included).
    bool Noted(const std::string& text) const;
    // The error and warning lines.
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    static void Collect(LogLevel level, const char* message, void* userData);
    static bool Contains(const std::vector<std::string>& lines, const std::string& text);
    std::vector<std::string> m_lines;
    std::vector<std::string> m_notes;
};
