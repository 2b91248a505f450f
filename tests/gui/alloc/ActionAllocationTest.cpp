// A steady set of running actions allocates nothing per frame: finished actions come back from
// the pool. This program counts every allocation while counting is on.
#include "gui/Element.h"
#include "gui/GUIActionManager.h"
#include "gui/UIActionEase.h"
#include "gui/UIActionRepeatForever.h"
#include "gui/UIActionSequence.h"
#include "gui/UIActionTween.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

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

} // namespace
