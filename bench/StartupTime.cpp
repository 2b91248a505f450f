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
#include "bench/PrivateDisplay.h"
#include "bench/SmokeRun.h"
#include "tests/platform/linux/ReturningPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

// Logo phase 1.5 / 0.7 s, the loading screen's cover and reveal 0.4 s each, the menu's entrance
// 0.5 s + 1.6 x 0.18 s + 0.18 s.
constexpr double kFixedTimings = 1.5 / 0.7 + 0.4 + 0.4 + 0.5 + 2.6 * 0.18;

// The seconds printed after the marker, or negative when it is not in the output.
double SecondsAfter(const std::string& output, const std::string& marker)
{
    const size_t at = output.find(marker);
    return at == std::string::npos ? -1 : std::atof(output.c_str() + at + marker.size());
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

struct StartRun {
    double firstFrame = -1;
    double mainMenu = -1;
};

StartRun RunOnce(const std::filesystem::path& folder, const std::filesystem::path& player)
{
    const std::string documents = folder / "documents";
    const std::string out = folder / "out";
    std::filesystem::remove_all(documents);
    std::filesystem::copy(player, documents, std::filesystem::copy_options::recursive);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(HEXMARCH_PROGRAM), const_cast<char*>("--bundle"),
                    const_cast<char*>(HEXMARCH_BUNDLE_DIR), const_cast<char*>("--documents"),
                    const_cast<char*>(documents.c_str()), nullptr};
    pid_t game = -1;
    if (posix_spawn(&game, argv[0], &actions, nullptr, argv, environ) != 0)
        game = -1;
    posix_spawn_file_actions_destroy(&actions);
    StartRun run;
    if (game < 0)
        return run;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run.mainMenu < 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string output = ReadFile(out);
        run.firstFrame = SecondsAfter(output, "first frame shown after ");
        run.mainMenu = SecondsAfter(output, "main menu shown after ");
    }
    ::kill(game, SIGTERM);
    ::waitpid(game, nullptr, 0);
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
