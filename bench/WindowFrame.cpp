// The game's frame in its window, on the X server of the desktop or, without one, on an Xvfb the
// program starts for itself (Mesa's software renderer either way under Xvfb):
// - BM_IdleWindowedFrame: one frame of the window's kernel showing the sample form over the screen
//   a new player's start leads to, once the logo's timed start-up is over and the frames have
//   settled: events, the kernel's update with the layout pass, the draw and the swap. Counters:
//   allocations per frame (0 once warm) and the frames the warm-up took.
// - BM_FrameLoopOverhead: what the loop costs around the kernel's work: events, the frame time and
//   an update and draw of a kernel with nothing registered.
#include "bench/WindowedKernel.h"
#include "framework/kernel/Kernel.h"
#include "gui/elements/GuiManager.h"
#include "platform/linux/window/ScreenMetrics.h"
#include "tests/support/CountingAllocator.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// The warm-up plays ten seconds of frames, past the logo's timed start-up (about 2.1 s, its frames
// allocate nothing while it waits) and the loading of the screen it leads to, then frames until
// this many in a row allocate nothing; at most kMostWarmUpFrames.
constexpr int kLeastWarmUpFrames = 600;
constexpr int kSettledFrames = 120;
constexpr int kMostWarmUpFrames = 3600;

// Frames played until the screen settled; the frames played.
int WarmUp(CWindowedKernel& windowed)
{
    int frames = 0;
    g_counting = true;
    for (int quiet = 0; (frames < kLeastWarmUpFrames || quiet < kSettledFrames) && frames < kMostWarmUpFrames;
         ++frames) {
        const long before = g_allocations.load();
        windowed.PollEvents();
        windowed.game->Frame(1.0f / 60);
        quiet = g_allocations.load() == before ? quiet + 1 : 0;
    }
    g_counting = false;
    return frames;
}

void BM_IdleWindowedFrame(benchmark::State& state)
{
    // The window lives as long as the benchmark: a kernel left to the exit handlers would shut
    // down after the libraries' own objects it still uses.
    CWindowedKernel windowed("Hexmarch benchmark");
    if (!windowed.game) {
        state.SkipWithError("no window can be opened");
        return;
    }
    if (!CGuiManager::Instance()->AddLayoutElement("frm_demo_controls", nullptr))
        LogError("the bundle has no form \"frm_demo_controls\": the window draws an empty screen");
    state.counters["warm_up_frames"] = WarmUp(windowed);
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        windowed.PollEvents();
        windowed.game->Frame(1.0f / 60);
    }
    g_counting = false;
    state.counters["allocations/frame"] =
        benchmark::Counter(double(g_allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleWindowedFrame)->Unit(benchmark::kMillisecond);

void BM_FrameLoopOverhead(benchmark::State& state)
{
    CWindowedKernel windowed("Hexmarch benchmark");
    if (!windowed.game) {
        state.SkipWithError("no window can be opened");
        return;
    }
    CKernel empty{CKernelRegistration()};
    empty.Init(1280, 800, 0, ScreenMetrics::kLayoutClass, nullptr, 1.0f);
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        windowed.PollEvents();
        const auto now = std::chrono::steady_clock::now();
        const float dt = CappedFrameTime(std::chrono::duration<double>(now - last).count());
        last = now;
        empty.Update(dt);
        empty.Render();
    }
}
BENCHMARK(BM_FrameLoopOverhead);

} // namespace
