#pragma once

#include "core/gl2/rkGL2Graphics.h"
#include "tests/support/CountingAllocator.h"

#include <benchmark/benchmark.h>

// Times one frame per iteration, counting the allocations each makes, and reports the draw calls
// and texture changes of the last frame and the allocations per frame.
template <typename Frame> void MeasureFrames(benchmark::State& state, Frame&& frame)
{
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        frame();
        g_counting = false;
        allocations += g_allocations;
        ++frames;
    }
    const rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    state.counters["draw_calls"] = device.GetFrameDrawCalls();
    state.counters["texture_changes"] = device.GetFrameTextureChanges();
    state.counters["allocations"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

// Ends the frame; the GL driver's work then is left out of the timing when the frame is timed.
inline void EndFrameUntimed(benchmark::State& state, bool timed)
{
    if (timed)
        state.PauseTiming();
    rkGL2Graphics::GetInstance().EndFrame();
    if (timed)
        state.ResumeTiming();
}
