/*
 * Hands each fuzz input to the element library exercise, with logging silenced before the first
 * one runs.
 */
#include "tests/fuzz/ElementLibraryExercise.h"
#include "utility/Log.h"

namespace {

void Quiet(LogLevel, const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (SetLogSink(Quiet, nullptr), true);
    (void)quiet;
    ExerciseElementLibrary(data, size);
    return 0;
}
