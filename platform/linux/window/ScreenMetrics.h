#pragma once

// What the window hands the kernel. Sizes in pixels are the window's points times the content
// scale (not the screen's own pixels), in the window's own shape; the layout class is the tablet
// one.
struct ScreenMetrics {
    static constexpr int kLayoutClass = 2;
    // Smaller windows are laid out as if they had this size (and are cut off).
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 400;

    float contentScale = 1;
    int screenWidth = 0;
    int screenHeight = 0;
};

// From the window's size in points and its drawable's size in pixels: content scale 2 on a
// high-density screen, else 1.
ScreenMetrics ComputeScreenMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

// The time a frame hands the kernel: never negative, never above 0.05 s, so that after a stall the
// game moves on by at most 50 ms.
float CappedFrameTime(double seconds);

// How long to wait after a frame that took busySeconds so that frames come at most 60 a second.
double FrameWait(double busySeconds);

// Machines with less physical memory than 600 MiB load the lighter pictures; 0 (unknown) is not low.
bool IsLowMemory(unsigned long long physicalBytes);
unsigned long long PhysicalMemoryBytes();
