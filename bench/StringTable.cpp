/*
 * Times loading a string table, looking single keys up in it, and formatting a text with and
 * without the check. Both table benchmarks first call InstallBundle, which on its first call
 * writes the table file and makes its folder a search path, so that the bare file name given to
 * Load is found. Loading builds a new table each round, while the lookup loads one before its
 * timed loop. The two formatting benchmarks need no files.
 */
#include "utility/CheckedFormat.h"
#include "utility/StringTable.h"
#include "utility/rkFileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A string table the size of a full game's, written once into a temporary folder.
class BenchBundle : public rkFileUtils {
public:
    // Must stay a multiple of 50, the number of sections: 5000 / 50 gives keys 0 to 99 in each.
    static constexpr int kKeys = 5000;

    BenchBundle() : m_folder(std::filesystem::temp_directory_path() / ("hexmarch-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        std::ofstream file(m_folder / "stringtable_en.ini");
        for (int section = 0; section < 50; ++section) {
            file << "[Section" << section << "]\n";
            for (int i = 0; i < kKeys / 50; ++i)
                file << "key_" << section << "_" << i << "=The text of entry " << i << " in round %d of %d\n";
        }
    }
    ~BenchBundle() override { std::filesystem::remove_all(m_folder); }

    std::string GetWritablePath(const std::string& name) override { return name; }
    bool IsFileExist(const std::string& path) override { return access(path.c_str(), R_OK) == 0; }
    std::string Folder() const { return m_folder.string(); }

private:
    std::filesystem::path m_folder;
};

BenchBundle* InstallBundle()
{
    static BenchBundle* bundle = [] {
        auto owned = std::make_unique<BenchBundle>();
        // Taken before the move, because SetInstance receives the ownership and owned is empty
        // afterwards.
        BenchBundle* raw = owned.get();
        rkFileUtils::SetInstance(std::move(owned));
        raw->AddSearchPath(raw->Folder());
        return raw;
    }();
    return bundle;
}

// Loading happens at start-up and on every language change.
void BM_StringTableLoad(benchmark::State& state)
{
    InstallBundle();
    for (auto _ : state) {
        CStringTable table;
        benchmark::DoNotOptimize(table.Load("stringtable_en.ini", true));
        // Timed as well, so any work left to the first lookup counts as loading.
        benchmark::DoNotOptimize(table.GetString("key_0_0"));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BenchBundle::kKeys);
}
BENCHMARK(BM_StringTableLoad)->Unit(benchmark::kMillisecond);

// Every label of every screen looks its text up.
void BM_StringTableLookup(benchmark::State& state)
{
    InstallBundle();
    CStringTable table;
    if (!table.Load("stringtable_en.ini", true)) {
        state.SkipWithError("the bench bundle has no string table");
        return;
    }
    // Taken in turn, so the time reported averages two keys that exist, the second being the
    // file's last, and one that does not.
    const std::string keys[] = {"key_7_42", "key_49_99", "missing_key"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GetString(keys[i++ % 3].c_str()));
}
BENCHMARK(BM_StringTableLookup);

// The check in front of printf, against printf alone.
void BM_FormatChecked(benchmark::State& state)
{
    char buffer[256];
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatChecked(buffer, sizeof(buffer), "The text of entry %s in round %d of %d", "x", 3, 10));
}
BENCHMARK(BM_FormatChecked);

// Format, arguments and buffer must match those of BM_FormatChecked, or the difference no longer
// shows the check alone.
void BM_FormatUnchecked(benchmark::State& state)
{
    char buffer[256];
    for (auto _ : state)
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), "The text of entry %s in round %d of %d", "x", 3, 10));
}
BENCHMARK(BM_FormatUnchecked);

} // namespace
