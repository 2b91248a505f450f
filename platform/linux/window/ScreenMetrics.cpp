/*
 * Works out the sizes, frame timing and memory class the game runs with. All but the memory query
 * depend on their arguments alone.
 */
#include "platform/linux/window/ScreenMetrics.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr double kMaxFrameTime = 0.05;
constexpr double kFrameInterval = 1.0 / 60.0;
constexpr unsigned long long kLowMemoryBytes = 600ull * 1024 * 1024;

} // namespace

ScreenMetrics ComputeScreenMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight)
{
    ScreenMetrics metrics;
    // Any density above 1 counts as 2, as on a phone of scale 3.
    const bool dense = drawableWidth > windowWidth || drawableHeight > windowHeight;
    // A 1280x800 window gives 2560x1600 at scale 2 whether its drawable is 1920x1200 or 2560x1600.
    metrics.contentScale = dense ? 2.0f : 1.0f;
    // The window's own shape, upright too: the screen the game draws on is the window.
    const int width = std::max(windowWidth, ScreenMetrics::kMinWidth);
    // The minimum applies before scaling, so a 500x300 window counts as 640x400, or 1280x800 when
    // dense.
    const int height = std::max(windowHeight, ScreenMetrics::kMinHeight);
    metrics.screenWidth = static_cast<int>(static_cast<float>(width) * metrics.contentScale);
    metrics.screenHeight = static_cast<int>(static_cast<float>(height) * metrics.contentScale);
    return metrics;
}

float CappedFrameTime(double seconds)
{
    return static_cast<float>(std::clamp(seconds, 0.0, kMaxFrameTime));
}

double FrameWait(double busySeconds)
{
    // A frame busy for 10 ms waits about 6.7 ms; one busy for 20 ms does not wait.
    return std::max(0.0, kFrameInterval - busySeconds);
}

bool IsLowMemory(unsigned long long physicalBytes)
{
    return physicalBytes > 0 && physicalBytes < kLowMemoryBytes;
}

unsigned long long PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, since the product can exceed a 32-bit long.
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}
