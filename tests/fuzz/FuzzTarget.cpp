// One libFuzzer target: the build names the exercise it feeds (HEXMARCH_FUZZ_EXERCISE).
#include "tests/fuzz/ElementLibraryExercise.h"
#include "tests/fuzz/GameExercises.h"
#include "tests/fuzz/OnlineExercises.h"
#include "utility/Log.h"

namespace {

void Quiet(LogLevel, const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (SetLogSink(Quiet, nullptr), true);
    (void)quiet;
    HEXMARCH_FUZZ_EXERCISE(data, size);
    return 0;
}
