#include "tests/fuzz/ElementLibraryExercise.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fuzz target runs only in fuzzing builds; its seeds (and any crash inputs saved beside them)
// go through the same code in every test run.
TEST(ElementLibraryFuzzCorpus, EverySeedLoadsOrIsRefusedCleanly)
{
    const std::filesystem::path folder = std::filesystem::path(HEXMARCH_SOURCE_DIR) / "tests/fuzz/corpus/element_library";
    int seeds = 0;
    LogCapture quiet;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadWholeFile(entry.path().string());
        ExerciseElementLibrary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

} // namespace
