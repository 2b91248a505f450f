#pragma once

// Clicks on the window at points of the design area, where the layouts place their controls.
#include "tests/platform/linux/HeadlessStage.h"
// Last: it brings Xlib's macros.
#include "tests/platform/linux/RealWindow.h"

namespace window_test {

struct DesignSpot {
    float x = 0;
    float y = 0;
};

inline void ClickDesign(Display* display, Window window, DesignSpot spot)
{
    MoveTo(display, window, static_cast<int>(spot.x / kDesignPerPoint), static_cast<int>(spot.y / kDesignPerPoint));
    Click(display, Button1);
    XFlush(display);
}

} // namespace window_test
