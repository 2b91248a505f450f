/*
 * Prints the failed expression and its place to stderr, flushing before abort, which need not
 * flush streams.
 */
#include "utility/Assert.h"

#include <cstdio>
#include <cstdlib>

void rkAssertFailed(const char* function, const char* file, int line, const char* expression)
{
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", expression, function, file,
                 line);
    std::fflush(stderr);
    std::abort();
}
