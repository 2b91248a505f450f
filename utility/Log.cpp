/*
 * Formats each log line into a fixed buffer and hands it to the one installed sink, at first
 * standard error.
 */
#include "utility/Log.h"

#include <cstdarg>
#include <cstdio>

namespace {

void WriteToStandardError(LogLevel level, const char* message, void*)
{
    // Indexed by the LogLevel value, so the order must follow the enum; Debug has no entry and has
    // to return before the lookup.
    static const char* const kPrefixes[] = {"info", "warning", "error"};
    if (level == LogLevel::Debug)
        return;
    std::fprintf(stderr, "[%s] %s\n", kPrefixes[static_cast<int>(level)], message);
}

LogSink g_sink = WriteToStandardError;
void* g_sinkUserData = nullptr;

} // namespace

void Log(LogLevel level, const char* format, ...)
{
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 1023 characters. The buffer is on the stack, so a sink that keeps the
    // message must copy it.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    g_sink(level, message, g_sinkUserData);
}

void SetLogSink(LogSink sink, void* userData)
{
    g_sink = sink ? sink : WriteToStandardError;
    g_sinkUserData = sink ? userData : nullptr;
}
