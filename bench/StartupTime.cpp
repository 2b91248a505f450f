// How fast the game shows itself: the real program started in a window, on the X server of the
// desktop or, without one, on an Xvfb of its own (Mesa's software renderer either way under Xvfb),
// over the bundle and the documents folder of a player past the first tutorial (a new player's logo
// leads into the tutorial's battle instead), copied anew for each run, until its main menu is fully
// shown; then it is asked to end (SIGTERM, which saves). The program measures itself from its
// process's start and says so on its output.
// - BM_StartToMainMenu: the time to the main menu fully shown (manual time). Counters:
//   first_frame_s (the first frame shown), main_menu_s, and menu_beyond_timings_s, the main menu's
//   time less the fixed timings it waits through (the logo's phase, the loading screen's cover and
//   reveal, the menu's entrance).
#include "bench/GameProcess.h"
#include "bench/PrivateDisplay.h"
#include "bench/SmokeRun.h"
#include "tests/platform/linux/ReturningPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Logo phase 1.5 / 0.7 s, the loading screen's cover and reveal 0.4 s each, the menu's entrance
// 0.5 s + 1.6 x 0.18 s + 0.18 s.
constexpr double kFixedTimings = 1.5 / 0.7 + 0.4 + 0.4 + 0.5 + 2.6 * 0.18;

struct StartRun {
    double firstFrame = -1;
    double mainMenu = -1;
};

StartRun RunOnce(const std::filesystem::path& folder, const std::filesystem::path& player)
{
    const CGameProcess game(folder, player);
    StartRun run;
    if (game.IsStarted() && game.WaitFor("main menu shown after ", std::chrono::seconds(60))) {
        run.firstFrame = game.SecondsAfter("first frame shown after ");
        run.mainMenu = game.SecondsAfter("main menu shown after ");
    }
    return run;
}

void BM_StartToMainMenu(benchmark::State& state)
{
    CPrivateDisplay display;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hexmarch-bench-start-" + std::to_string(::getpid()));
    const std::filesystem::path player = folder / "player";
    std::filesystem::create_directories(player);
    if (!PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, player)) {
        state.SkipWithError("no save of a player past the first tutorial could be made");
        std::filesystem::remove_all(folder);
        return;
    }
    double firstFrames = 0;
    double mainMenus = 0;
    for (auto _ : state) {
        const StartRun run = RunOnce(folder, player);
        if (run.mainMenu < 0 || run.firstFrame < 0) {
            state.SkipWithError("the game did not show its main menu within a minute");
            break;
        }
        state.SetIterationTime(run.mainMenu);
        firstFrames += run.firstFrame;
        mainMenus += run.mainMenu;
    }
    std::filesystem::remove_all(folder);
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0) {
        state.counters["first_frame_s"] = firstFrames / runs;
        state.counters["main_menu_s"] = mainMenus / runs;
        state.counters["menu_beyond_timings_s"] = mainMenus / runs - kFixedTimings;
    }
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Iterations(IterationsOutsideSmoke(3))->Unit(benchmark::kMillisecond);

} // namespace
