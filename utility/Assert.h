#pragma once

// Programming errors stop the program with the function, the source file, the line and the
// failed expression. Bad files and bad input never come here: they are logged and reported
// through return values (see utility/Log.h).

[[noreturn]] void rkAssertFailed(const char* function, const char* file, int line, const char* expression);

#define RK_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : rkAssertFailed(__func__, __FILE__, __LINE__, #expression))
