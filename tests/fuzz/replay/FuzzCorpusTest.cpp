#include "tests/fuzz/ElementLibraryExercise.h"
#include "tests/fuzz/GameExercises.h"
#include "tests/fuzz/OnlineExercises.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace {

struct FuzzTarget {
    const char* corpus = nullptr;
    void (*exercise)(const uint8_t*, size_t) = nullptr;
};

void PrintTo(const FuzzTarget& target, std::ostream* out)
{
    *out << target.corpus;
}

class FuzzCorpus : public testing::TestWithParam<FuzzTarget> {};

// The fuzz targets run only in fuzzing builds; their seeds (and any crash inputs saved beside
// them) go through the same code in every test run.
TEST_P(FuzzCorpus, EverySeedLoadsOrIsRefusedCleanly)
{
    const std::filesystem::path folder = std::filesystem::path(HEXMARCH_SOURCE_DIR) / "tests/fuzz/corpus" / GetParam().corpus;
    int seeds = 0;
    LogCapture quiet;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadWholeFile(entry.path().string());
        GetParam().exercise(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 3);
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus,
                         testing::Values(FuzzTarget{"element_library", ExerciseElementLibrary},
                                         FuzzTarget{"map_file", ExerciseMapFile},
                                         FuzzTarget{"battle_file", ExerciseBattleFile},
                                         FuzzTarget{"battle_save", ExerciseBattleSave},
                                         FuzzTarget{"settings_cfg", ExerciseSettingsCfg},
                                         FuzzTarget{"settings_tables", ExerciseSettingsTables},
                                         FuzzTarget{"battle_digests", ExerciseBattleDigests},
                                         FuzzTarget{"war_reports", ExerciseWarReports},
                                         FuzzTarget{"corps_record", ExerciseCorpsRecord},
                                         FuzzTarget{"headquarters_save", ExerciseHeadquartersSave},
                                         FuzzTarget{"layout_file", ExerciseLayoutFile},
                                         FuzzTarget{"server_request", ExerciseServerRequest},
                                         FuzzTarget{"game_reply", ExerciseGameReply},
                                         FuzzTarget{"session_packets", ExerciseSessionPackets},
                                         FuzzTarget{"purchase_record", ExercisePurchaseRecord}),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.corpus); });

} // namespace
