// Steady GUI work allocates nothing per frame: running actions (finished ones come back from the
// pool) and a slide list that is dragged, flung and slid. This program counts every allocation
// while counting is on; the counting allocator is included here only, once for the program.
#include "gui/layout/ControlFactory.h"
#include "gui/elements/Element.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/SlideList.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "tests/support/CountingAllocator.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Keeps a probe's block alive, so that its allocation cannot be left out.
std::vector<int>* volatile g_probe = nullptr;

// One element's animation: a pulse that is started again whenever it has finished.
void Pulse(CGUIActionManager& actions, CElement* element)
{
    actions.CreateSequence(actions.CreateEaseSineOut(actions.CreateScale(0.2f, 1, 1, 1.2f, 1.2f)),
                           actions.CreateFade(255, 128, false, 0.1f))
        ->Run(element);
}

TEST(ActionAllocations, ASteadySetOfRunningActionsAllocatesNothingPerFrame)
{
    g_counting = true;
    g_probe = new std::vector<int>(4);
    g_counting = false;
    ASSERT_GT(g_allocations, 0) << "the count sees the program's allocations";
    delete g_probe;

    CGUIActionManager actions;
    CElement root;
    std::vector<CElement*> elements;
    for (int i = 0; i < 100; ++i) {
        elements.push_back(new CElement());
        root.AddChild(elements.back(), false);
        actions.CreateRepeatForever(actions.CreateMoveX(0.5f, 0, 10))->Run(elements.back());
    }
    auto frame = [&] {
        // Every third element pulses again as soon as its pulse is over.
        for (size_t i = 0; i < elements.size(); i += 3) {
            CElement* child = elements[i]->GetFirstChild();
            if (!child) {
                child = new CElement();
                elements[i]->AddChild(child, false);
            }
            if (!actions.IsTargetActive(child))
                Pulse(actions, child);
        }
        actions.Update(1 / 60.0f);
    };
    for (int i = 0; i < 120; ++i)
        frame();
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 600; ++i)
        frame();
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
}

TEST(SlideListAllocations, ScrollingThirtyUnitsAllocatesNothingPerFrame)
{
    CGuiManager::SetResourceSize({1280, 800});
    CGuiManager::Instance()->SetFactory(&CControlFactory::Instance());
    const char layout[] = "<SlideList ShowAmount='5' GridWidth='200' GridHeight='120' TouchMove='true' "
                          "ItemFade='true' height='300'/>";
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
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_NE(list.GetCentre(), nullptr);
    CGuiManager::DestroyInstance();
}

} // namespace
