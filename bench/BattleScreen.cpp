// The battle screen in the game's window at 1920 x 1080 over the sample conquest with its full
// armies, on the X server of the desktop or a private Xvfb (Mesa's software renderer under Xvfb):
// - BM_BattleFrame_PlayersTurn: one frame of the window while the player's turn waits for input:
//   the battle's step, the map view with every layer, the head-up display, the swap. Counters: draw
//   calls of the whole frame (map and display), allocations per frame once warm.
// - BM_BattleFrame_ComputersTurn: frames while the computer countries play their turns after the
//   player ended one (one decision per frame). Counters: the longest frame of the round in
//   milliseconds (the frame budget is 16.7 ms at 60 frames a second) and draw calls.
#include "bench/PrivateDisplay.h"
#include "core/SysFontText.h"
#include "core/rkGraphics.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/CommonRes.h"
#include "framework/scenes/PublicMethod.h"
#include "framework/scenes/SceneBattle.h"
#include "platform/linux/GameKernel.h"
#include "platform/linux/GameWindow.h"
#include "platform/linux/ScreenMetrics.h"
#include "platform/linux/WindowedGame.h"
#include "platform/linux/rkEffectManagerBridge.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "platform/linux/rkSysFontRasterizer.h"
#include "tests/support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrameTime = 1.0f / 60;

// The game in its window with the battle screen open on the sample conquest, at the player's turn.
struct CWindowedBattle {
    CWindowedBattle()
    {
        std::filesystem::create_directories(documents);
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
        SetSysFontRenderer(RenderSysFontText);
        std::string reason;
        window = CGameWindow::Open("Hexmarch battle benchmark", &reason);
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", reason.c_str());
            return;
        }
        window->SetSize(1920, 1080);
        kernel.emplace(GameKernelRegistration("", true));
        kernel->SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
        game.emplace(*kernel, *window);
        const ScreenMetrics metrics = game->Prepare();
        kernel->Init(metrics.screenWidth, metrics.screenHeight, 0, ScreenMetrics::kLayoutClass, nullptr,
                     metrics.contentScale);
        // What the logo screen loads before any battle.
        kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
        kernel->SetInt("PlayerCountryID", 1);
        StartBattle(&*kernel, 2, 1, 1, "");
        for (int frame = 0; frame < 3000 && !PlayersTurn(); ++frame) {
            // The turn-start screen, when there is one, is closed at once.
            if (kernel->GetTopScene() && kernel->GetTopScene() != Screen() && !kernel->IsLoading())
                kernel->CloseScene("");
            game->Frame(kFrameTime);
        }
    }
    ~CWindowedBattle()
    {
        game.reset();
        kernel.reset();
        window.reset();
        std::filesystem::remove_all(documents);
    }

    CSceneBattle* Screen() const { return dynamic_cast<CSceneBattle*>(kernel->FindScene("SceneBattle")); }
    bool PlayersTurn() const
    {
        return Screen() && kernel->GetTopScene() == Screen() && !kernel->IsLoading() && Screen()->CanPlayerAct();
    }

    void PollEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            game->HandleEvent(event);
    }

    CPrivateDisplay display;
    std::string documents =
        std::filesystem::temp_directory_path() / ("hexmarch-battle-bench-" + std::to_string(::getpid()));
    std::unique_ptr<CGameWindow> window;
    std::optional<CKernel> kernel;
    std::optional<CWindowedGame> game;
};

CWindowedBattle& Windowed()
{
    static CWindowedBattle windowed;
    return windowed;
}

bool Ready(benchmark::State& state, CWindowedBattle& windowed)
{
    if (!windowed.game || !windowed.PlayersTurn()) {
        state.SkipWithError("no window, or the battle did not reach the player's turn");
        return false;
    }
    return true;
}

void BM_BattleFrame_PlayersTurn(benchmark::State& state)
{
    CWindowedBattle& windowed = Windowed();
    if (!Ready(state, windowed))
        return;
    for (int frame = 0; frame < 30; ++frame)
        windowed.game->Frame(kFrameTime);
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        windowed.PollEvents();
        windowed.game->Frame(kFrameTime);
    }
    g_counting = false;
    state.counters["allocations/frame"] =
        benchmark::Counter(double(g_allocations), benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = rkGraphics::GetInstance().GetFrameDrawCalls();
}
BENCHMARK(BM_BattleFrame_PlayersTurn)->Unit(benchmark::kMillisecond);

void BM_BattleFrame_ComputersTurn(benchmark::State& state)
{
    CWindowedBattle& windowed = Windowed();
    if (!Ready(state, windowed))
        return;
    double longest = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        // The player's turn ends; the computer countries play until the player's next turn.
        windowed.Screen()->EndTurn();
        for (int frame = 0; frame < 20000 && !windowed.PlayersTurn(); ++frame) {
            if (windowed.kernel->GetTopScene() != windowed.Screen())
                windowed.kernel->CloseScene("");
            const auto start = std::chrono::steady_clock::now();
            windowed.game->Frame(kFrameTime);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start).count());
            mostDrawCalls = std::max(mostDrawCalls, rkGraphics::GetInstance().GetFrameDrawCalls());
        }
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["most_draw_calls"] = mostDrawCalls;
}
BENCHMARK(BM_BattleFrame_ComputersTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
