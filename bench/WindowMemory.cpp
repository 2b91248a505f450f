// The game's peak memory over the large sample conquest (the Continent), in its window and
// headless, both measured on the real program (HEXMARCH_PROGRAM) from outside, for a player past
// the first tutorial, on the X server of the desktop or an Xvfb of its own:
// - BM_LargeConquestInTheWindow: the program in a window asked to open the conquest once its menu
//   is in (--battle conquest1), left on the battle screen for a while. Counter: peak_MB, the
//   program's peak resident memory (VmHWM) then.
// - BM_LargeConquestHeadless: the program playing the conquest headless (--headless, seed 7) to its
//   end. Counter: peak_MB, its peak resident memory.
#include "bench/GameProcess.h"
#include "bench/PrivateDisplay.h"
#include "bench/SmokeRun.h"
#include "tests/platform/linux/ReturningPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Seconds the battle screen runs before its memory is read: the battle loads and the computer
// countries' map, figures and effects are all on screen well before.
const double kBattleSeconds = IsSmokeRun() ? 3.0 : 20.0;

// A returning player's documents for the whole program, made once.
const std::filesystem::path& Player()
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hexmarch-bench-memory-" + std::to_string(::getpid()));
    static const bool made = [] {
        std::filesystem::create_directories(folder / "player");
        return PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, folder / "player");
    }();
    static const std::filesystem::path player = made ? folder / "player" : std::filesystem::path();
    return player;
}

void RemoveFolder()
{
    if (!Player().empty())
        std::filesystem::remove_all(Player().parent_path());
}

void BM_LargeConquestInTheWindow(benchmark::State& state)
{
    const CPrivateDisplay display;
    if (Player().empty()) {
        state.SkipWithError("no save of a player past the first tutorial could be made");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const CGameProcess game(Player().parent_path() / "window", Player(), {"--battle", "conquest1"});
        if (!game.IsStarted() || !game.WaitFor("main menu shown after ", std::chrono::seconds(60))) {
            state.SkipWithError("the game did not show its main menu within a minute");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kBattleSeconds));
        peak = game.PeakMegabytes();
        if (peak < 0) {
            state.SkipWithError("the game ended on the battle screen");
            break;
        }
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LargeConquestInTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LargeConquestHeadless(benchmark::State& state)
{
    if (Player().empty()) {
        state.SkipWithError("no save of a player past the first tutorial could be made");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        std::vector<std::string> arguments = {"--headless", "--quiet", "--battle", "conquest1", "--seed", "7"};
        if (IsSmokeRun())
            arguments.insert(arguments.end(), {"--rounds", "3"});
        CGameProcess game(Player().parent_path() / "headless", Player(), arguments);
        peak = game.IsStarted() ? game.WaitForItsEnd() : -1;
        if (peak < 0) {
            state.SkipWithError("the headless conquest did not play to its end");
            break;
        }
    }
    state.counters["peak_MB"] = peak;
    RemoveFolder();
}
BENCHMARK(BM_LargeConquestHeadless)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
