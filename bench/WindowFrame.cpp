// The game's frame in its window, on the X server of the desktop or, without one, on an Xvfb the
// program starts for itself (Mesa's software renderer either way under Xvfb):
// - BM_IdleWindowedFrame: one frame of the window's kernel showing the sample form over the logo
//   screen (which waits, since nothing settles the start-up check here): events, the kernel's
//   update with the layout pass, the draw and the swap. Counter: allocations per frame (0 once
//   warm).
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

CWindowedKernel& Windowed()
{
    static CWindowedKernel windowed("Hexmarch benchmark");
    static bool formShown = false;
    if (!formShown && windowed.kernel) {
        if (!CGuiManager::Instance()->AddLayoutElement("frm_demo_controls", nullptr))
            LogError("the bundle has no form \"frm_demo_controls\": the window draws an empty screen");
        formShown = true;
    }
    return windowed;
}

void BM_IdleWindowedFrame(benchmark::State& state)
{
    CWindowedKernel& windowed = Windowed();
    if (!windowed.game) {
        state.SkipWithError("no window can be opened");
        return;
    }
    for (int frame = 0; frame < 30; ++frame)
        windowed.game->Frame(1.0f / 60);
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
    CWindowedKernel& windowed = Windowed();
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
