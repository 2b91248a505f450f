#include "tests/support/LogCapture.h"

LogCapture::LogCapture()
{
    SetLogSink(&LogCapture::Collect, this);
}

LogCapture::~LogCapture()
{
    SetLogSink(nullptr, nullptr);
}

bool LogCapture::Reported(const std::string& text) const
{
    for (const std::string& line : m_lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void LogCapture::Collect(LogLevel level, const char* message, void* userData)
{
    if (level != LogLevel::Info)
        static_cast<LogCapture*>(userData)->m_lines.push_back(message);
}
