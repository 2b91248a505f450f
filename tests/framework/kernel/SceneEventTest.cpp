/*
 * Checks how named events travel from the kernel to the screens that registered for them, and what
 * is left of a screen's listeners and timers once it closes. Callbacks are plain functions that
 * add a line to one shared list, so the order of calls can be read from it. Two fake screens are
 * opened and put on the list by a first update, and a clock moved by hand drives the timers.
 */
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneEventRegistry.h"

#include "tests/framework/kernel/KernelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Global because the callbacks are plain functions without access to the fixture. It outlives each
// test, so the fixture's constructor empties it.
std::vector<std::string> g_heard;

// The user data is taken to be the screen that registered, so this fits only registrations made
// through a screen's RegisterEvent.
void Hear(CKernel*, const char* eventName, intptr_t argument, void* userData)
{
    g_heard.push_back(static_cast<CSceneBase*>(userData)->GetName() + " " + eventName + " " + std::to_string(argument));
}

class SceneEventTest : public testing::Test {
protected:
    SceneEventTest() : m_kernel(Registration())
    {
        g_heard.clear();
        m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        m_main = m_kernel.OpenScene("SceneMain", CVarSet());
        m_tip = m_kernel.OpenScene("SceneTip", CVarSet());
        m_kernel.Update(0.016f);
    }

    CKernelRegistration Registration()
    {
        CKernelRegistration registration;
        registration
            .AddSystem("SceneManager",
                       [this] {
                           return std::make_unique<CSceneManager>(FakeScreens({"SceneMain", "SceneTip"}, m_log));
                       })
            .AddSystem("TimerSystem", [this] { return std::make_unique<CTimerSystem>([this] { return m_clock; }); });
        return registration;
    }

    int64_t m_clock = 0;
    CallLog m_log;
    CKernel m_kernel;
    CSceneBase* m_main = nullptr;
    CSceneBase* m_tip = nullptr;
};

// SceneTip is heard first because it registered first. The second, equal registration of SceneMain
// adds no second call, and firing an event nobody listens to does nothing.
TEST_F(SceneEventTest, AFiredEventReachesItsListenersInRegistrationOrder)
{
    m_tip->RegisterEvent("LanguageChanged", Hear);
    m_main->RegisterEvent("LanguageChanged", Hear);
    m_main->RegisterEvent("LanguageChanged", Hear);
    m_main->RegisterEvent("UseWonder", Hear);
    m_kernel.FireEvent("LanguageChanged", 3);
    m_kernel.FireEvent("Nobody", 1);
    EXPECT_THAT(g_heard, ElementsAre("SceneTip LanguageChanged 3", "SceneMain LanguageChanged 3"));
}

TEST_F(SceneEventTest, AClosedScreenLeavesNoListenerAndNoTimerBehind)
{
    m_tip->RegisterEvent("LanguageChanged", Hear);
    int runs = 0;
    ASSERT_TRUE(m_kernel.AddTimer("TipTimer", 100, CountRun, m_tip, -1, true));
    ASSERT_TRUE(m_kernel.AddTimer("GameTimer", 100, CountRun, &runs, -1, true));
    m_kernel.CloseScene("SceneTip");
    m_kernel.Update(0.016f);
    m_kernel.FireEvent("LanguageChanged", 0);
    // Moves the clock from 0 to the interval of 100, so a timer still alive is due in the next
    // update. GameTimer runs once; TipTimer went with its screen, and its name can be taken again
    // below.
    m_clock = 100;
    m_kernel.Update(0.016f);
    EXPECT_THAT(g_heard, IsEmpty());
    EXPECT_EQ(runs, 1) << "only the screen's own timers go";
    EXPECT_TRUE(m_kernel.AddTimer("TipTimer", 100, CountRun, &runs, -1, true));
}

// Registers the main screen for the event it hears, while the fire is under way.
void RegisterLate(CKernel* kernel, const char* eventName, intptr_t, void* userData)
{
    g_heard.push_back("late");
    static_cast<CSceneBase*>(userData)->RegisterEvent(eventName, Hear);
    // Fires from inside a fire: the listeners of "Nested" run before this call returns.
    kernel->FireEvent("Nested", 9);
}

// The first fire gives no "Refresh 1", as Hear joined while it was running. In the second,
// RegisterLate registers Hear again without doubling it, and Hear then runs after it with the
// argument 2.
TEST_F(SceneEventTest, AListenerAddedDuringAFireWaitsForTheNextOneAndNestedFiresRunAtOnce)
{
    m_tip->RegisterEvent("Refresh", RegisterLate);
    m_tip->RegisterEvent("Nested", Hear);
    m_kernel.FireEvent("Refresh", 1);
    EXPECT_THAT(g_heard, ElementsAre("late", "SceneTip Nested 9"));
    g_heard.clear();
    m_kernel.FireEvent("Refresh", 2);
    EXPECT_THAT(g_heard, ElementsAre("late", "SceneTip Nested 9", "SceneTip Refresh 2"));
}

} // namespace
