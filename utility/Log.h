#pragma once

// The game's log. Everything that fails because of a file, a server or a peer is reported here
// with what failed and where, then the caller returns false, null or a result code.

// Debug lines are for a sink that asks for them: standard error leaves them out.
enum class LogLevel { Info, Warning, Error, Debug };

void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#define LogInfo(...) Log(LogLevel::Info, __VA_ARGS__)
#define LogWarning(...) Log(LogLevel::Warning, __VA_ARGS__)
#define LogError(...) Log(LogLevel::Error, __VA_ARGS__)
#define LogDebug(...) Log(LogLevel::Debug, __VA_ARGS__)

// Where log lines go; standard error by default. Tests install a sink to read what was reported.
using LogSink = void (*)(LogLevel level, const char* message, void* userData);
void SetLogSink(LogSink sink, void* userData);
