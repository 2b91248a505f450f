/*
 * Registers a static callback as the log sink for the object's life and sorts what arrives into
 * two lists, one for warnings and errors and one for info notes, which the queries search for a
 * substring.
 */
#include "tests/support/LogCapture.h"

LogCapture::LogCapture()
{
    SetLogSink(&LogCapture::Collect, this);
}

LogCapture::~LogCapture()
{
    // The sink was given a pointer to this object, so it has to be cleared before the object goes.
    SetLogSink(nullptr, nullptr);
}

bool LogCapture::Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::Reported(const std::string& text) const
{
    return Contains(m_lines, text);
}

bool LogCapture::Noted(const std::string& text) const
{
    return Reported(text) || Contains(m_notes, text);
}

void LogCapture::Collect(LogLevel level, const char* message, void* userData)
{
    auto* capture = static_cast<LogCapture*>(userData);
    if (level == LogLevel::Warning || level == LogLevel::Error)
        capture->m_lines.push_back(message);
    else if (level == LogLevel::Info)
        capture->m_notes.push_back(message);
}
