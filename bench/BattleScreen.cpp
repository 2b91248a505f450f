// The battle screen in the game's window at 1920 x 1080 over the sample conquest with its full
// armies, on the X server of the desktop or a private Xvfb (Mesa's software renderer under Xvfb):
// - BM_BattleFrame_PlayersTurn: one frame of the window while the player's turn waits for input:
//   the battle's step, the map view with every layer, the head-up display, the swap. Counters: draw
//   calls of the whole frame (map and display), allocations per frame once warm.
// - BM_BattleFrame_ComputersTurn: frames while the computer countries play their turns after the
//   player ended one (one decision per frame). Counters: the longest frame of the round in
//   milliseconds of the game thread's CPU time (the frame budget is 16.7 ms at 60 frames a second)
//   and the most draw calls of a frame.
#include "bench/SmokeRun.h"
#include "bench/WindowedKernel.h"
#include "core/graphics/rkGraphics.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/CommonRes.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/battle/SceneBattle.h"
#include "tests/support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

constexpr float kFrameTime = 1.0f / 60;

// The game in its window with the battle screen open on the sample conquest, at the player's turn.
struct CWindowedBattle {
    CWindowedBattle()
    {
        if (!windowed.kernel)
            return;
        CKernel& kernel = *windowed.kernel;
        // What the logo screen loads before any battle.
        kernel.AddEntity("Resource", std::make_unique<CCommonRes>());
        kernel.SetInt("PlayerCountryID", 1);
        StartBattle(&kernel, 2, 1, 1, "");
        for (int frame = 0; frame < 3000 && !PlayersTurn(); ++frame) {
            // The turn-start screen, when there is one, is closed at once.
            if (kernel.GetTopScene() && kernel.GetTopScene() != Screen() && !kernel.IsLoading())
                kernel.CloseScene("");
            windowed.game->Frame(kFrameTime);
        }
    }

    CSceneBattle* Screen() const
    {
        return dynamic_cast<CSceneBattle*>(windowed.kernel->FindScene("SceneBattle"));
    }
    bool PlayersTurn() const
    {
        const CKernel& kernel = *windowed.kernel;
        return Screen() && kernel.GetTopScene() == Screen() && !kernel.IsLoading() && Screen()->CanPlayerAct();
    }

    CWindowedKernel windowed{"Hexmarch battle benchmark", 1920, 1080};
};

CWindowedBattle& Windowed()
{
    static CWindowedBattle battle;
    return battle;
}

// The CPU time of this thread: the game's own work, without the software renderer's threads.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool Ready(benchmark::State& state, CWindowedBattle& battle)
{
    if (!battle.windowed.game || !battle.PlayersTurn()) {
        state.SkipWithError("no window, or the battle did not reach the player's turn");
        return false;
    }
    return true;
}

void BM_BattleFrame_PlayersTurn(benchmark::State& state)
{
    CWindowedBattle& battle = Windowed();
    if (!Ready(state, battle))
        return;
    for (int frame = 0; frame < 30; ++frame)
        battle.windowed.game->Frame(kFrameTime);
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        battle.windowed.PollEvents();
        battle.windowed.game->Frame(kFrameTime);
    }
    g_counting = false;
    state.counters["allocations/frame"] =
        benchmark::Counter(double(g_allocations), benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = rkGraphics::GetInstance().GetFrameDrawCalls();
}
BENCHMARK(BM_BattleFrame_PlayersTurn)->Unit(benchmark::kMillisecond);

// The computer countries' frames drawn at most; a smoke run draws the start of their turn only.
const int kMostComputerFrames = IsSmokeRun() ? 120 : 20000;

void BM_BattleFrame_ComputersTurn(benchmark::State& state)
{
    CWindowedBattle& battle = Windowed();
    if (!Ready(state, battle))
        return;
    double longest = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        // The player's turn ends; the computer countries play until the player's next turn.
        battle.Screen()->EndTurn();
        for (int frame = 0; frame < kMostComputerFrames && !battle.PlayersTurn(); ++frame) {
            if (battle.windowed.kernel->GetTopScene() != battle.Screen())
                battle.windowed.kernel->CloseScene("");
            const double start = ThreadMilliseconds();
            battle.windowed.game->Frame(kFrameTime);
            longest = std::max(longest, ThreadMilliseconds() - start);
            mostDrawCalls = std::max(mostDrawCalls, rkGraphics::GetInstance().GetFrameDrawCalls());
        }
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["most_draw_calls"] = mostDrawCalls;
}
BENCHMARK(BM_BattleFrame_ComputersTurn)->Unit(benchmark::kMillisecond)->Iterations(IterationsOutsideSmoke(3));

} // namespace
