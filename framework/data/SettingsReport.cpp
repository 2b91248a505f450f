/*
 * Formats each reported fault, logs it at once and keeps it in a list that can be turned into text
 * in the order of reporting.
 */
#include "framework/data/SettingsReport.h"

#include "utility/Log.h"

#include <cstdarg>
#include <cstdio>

void CSettingsReport::Add(const char* table, int id, const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a message at 511 characters and still ends it with a zero byte.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    LogError("settings %s %d: %s", table, id, message);
    m_problems.push_back({table, id, message});
}

std::string CSettingsReport::Text() const
{
    std::string text;
    for (const Problem& problem : m_problems) {
        text += problem.table + " " + std::to_string(problem.id) + ": " + problem.message + "\n";
    }
    return text;
}
