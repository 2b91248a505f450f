// A slide list of 30 units that is dragged, flung and slid to units allocates nothing per frame.
#include "gui/ControlFactory.h"
#include "gui/GuiManager.h"
#include "gui/SlideList.h"
#include "tests/support/CountingAllocator.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The frames repeat in cycles of 180. One whole cycle runs uncounted, so that whatever is
// allocated the first time a drag, a fling or a slide happens is already there, and then 900
// counted frames cover five more cycles.
TEST(SlideListAllocations, ScrollingThirtyUnitsAllocatesNothingPerFrame)
{
    CGuiManager::SetResourceSize({1280, 800});
    CGuiManager::Instance()->SetFactory(&CControlFactory::Instance());
    const char layout[] = "<SlideList ShowAmount='5' GridWidth='200' GridHeight='120' TouchMove='true' "
                          "ItemFade='true' height='300'/>";
    // The size of the array includes its closing zero, so the copy is a terminated string. Parse
    // takes over the buffer, which is why it is on the heap.
    auto text = std::make_unique<char[]>(sizeof layout);
    std::memcpy(text.get(), layout, sizeof layout);
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(std::move(text)));
    CSlideList list;
    list.Init(document.FirstChild("SlideList"));
    list.Measure({1280, 800});
    list.Arrange({1280, 800}, false);
    list.UpdateTransform(0, 0, true);
    int taps = 0;
    for (int i = 0; i < 30; ++i) {
        list.AddUnit(true);
        list.AddUnitButton(i, {0, 0, 200, 120}, nullptr, [&taps](void*, int, int) { ++taps; });
    }
    float x = 600;
    // The position is kept between frames: 59 moves of 9 take it from 600 to 69, where the touch
    // ends. Frames 61 to 149 of a cycle send no input, which leaves the list to move on its own.
    auto frame = [&](int i) {
        // A drag of a second, a fling, then a slide by code now and then.
        const int phase = i % 180;
        if (phase == 0)
            list.OnEvent(CGuiEvent::Touch(TOUCH_BEGAN, x = 600, 150, 1));
        else if (phase < 60)
            list.OnEvent(CGuiEvent::Touch(TOUCH_MOVED, x -= 9, 150, 1));
        else if (phase == 60)
            list.OnEvent(CGuiEvent::Touch(TOUCH_ENDED, x, 150, 1));
        else if (phase == 150)
            list.SlideTo(i % 30, false);
        list.OnUpdate(1 / 60.0f);
        list.BeginDraw();
        list.Draw();
    };
    for (int i = 0; i < 180; ++i)
        frame(i);
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 900; ++i)
        frame(i);
    // Counting stops before the checks, so that allocations made by the test framework stay out of
    // the result.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_NE(list.GetCentre(), nullptr);
    CGuiManager::DestroyInstance();
}

} // namespace
