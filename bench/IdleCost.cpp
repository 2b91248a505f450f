// What the game costs while the player does nothing, on the X server of the desktop or, without
// one, on an Xvfb of its own (Mesa's software renderer, whose threads do the drawing):
// - BM_IdleMainMenu: the real program started in a window over the documents of a player past the
//   first tutorial (as BM_StartToMainMenu starts it), left on its main menu once the menu is fully
//   shown and has settled. Counter: idle_cpu_percent, the CPU time of the whole program (every
//   thread, user and system) over the measured seconds, as a share of one core.
// - BM_MinimisedWindow: the game's window loop in this program, minimised (the window's own event,
//   as a desktop sends it). Counter: idle_cpu_percent, this program's CPU time as a share of one core.
#include "bench/GameProcess.h"
#include "bench/PrivateDisplay.h"
#include "bench/SmokeRun.h"
#include "bench/WindowedKernel.h"
#include "tests/platform/linux/ReturningPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Seconds measured, and seconds left for the screen to settle before (the menu's last entrance
// ends when it is reported shown; its idle animations, if any, are part of what is measured).
const double kMeasuredSeconds = IsSmokeRun() ? 1.0 : 5.0;
constexpr double kSettleSeconds = 1.0;

// One X server for the whole program: the window benchmarks here and the program they start.
void UseOneDisplay()
{
    static CPrivateDisplay display;
}

void Sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void BM_IdleMainMenu(benchmark::State& state)
{
    UseOneDisplay();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hexmarch-bench-idle-" + std::to_string(::getpid()));
    const std::filesystem::path player = folder / "player";
    std::filesystem::create_directories(player);
    if (!PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, player)) {
        state.SkipWithError("no save of a player past the first tutorial could be made");
        std::filesystem::remove_all(folder);
        return;
    }
    double busy = 0;
    double measured = 0;
    for (auto _ : state) {
        const CGameProcess game(folder, player);
        if (!game.IsStarted() || !game.WaitFor("main menu shown after ", std::chrono::seconds(60))) {
            state.SkipWithError("the game did not show its main menu within a minute");
            break;
        }
        Sleep(kSettleSeconds);
        const double before = game.CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        Sleep(kMeasuredSeconds);
        const double after = game.CpuSeconds();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (before < 0 || after < 0) {
            state.SkipWithError("the game ended while it was measured");
            break;
        }
        state.SetIterationTime(seconds);
        busy += after - before;
        measured += seconds;
    }
    std::filesystem::remove_all(folder);
    if (measured > 0)
        state.counters["idle_cpu_percent"] = 100.0 * busy / measured;
}
BENCHMARK(BM_IdleMainMenu)->UseManualTime()->Iterations(IterationsOutsideSmoke(3))->Unit(benchmark::kSecond);

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void PushWindowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

void BM_MinimisedWindow(benchmark::State& state)
{
    UseOneDisplay();
    CWindowedKernel windowed("Hexmarch benchmark");
    if (!windowed.game) {
        state.SkipWithError("no window can be opened");
        return;
    }
    double busy = 0;
    double measured = 0;
    for (auto _ : state) {
        // The window's loop runs here; another thread minimises it, measures, then closes it.
        std::thread desktop([&] {
            Sleep(kSettleSeconds);
            PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            Sleep(kSettleSeconds);
            const double before = ProcessCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            Sleep(kMeasuredSeconds);
            busy += ProcessCpuSeconds() - before;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            measured += seconds;
            state.SetIterationTime(seconds);
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        windowed.game->Run();
        desktop.join();
    }
    if (measured > 0)
        state.counters["idle_cpu_percent"] = 100.0 * busy / measured;
}
BENCHMARK(BM_MinimisedWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
