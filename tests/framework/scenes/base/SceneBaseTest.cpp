// The screen base: GUI dispatch by control id, the hold of clicks while the network is busy, the
// class check of controls, touches outside a form, and what a screen leaves behind.
#include "framework/kernel/SceneManager.h"
#include "framework/scenes/base/SceneGuiTable.h"
#include "gui/controls/Button.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "tests/framework/scenes/ScreenTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using testing::ElementsAre;

namespace {

// One registration and one notification, with whether they should meet. The registered key is
// text, while the notification brings a sender, a value or both.
struct DispatchCase {
    const char* name = nullptr;
    int registeredCode = 0;
    const char* registeredKey = nullptr;
    int code = 0;
    const char* senderId = nullptr; // null: no sender
    int value = 0;
    bool handled = false;
};

void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// The handlers are plain functions that cannot carry state, so they record into this global. It
// outlives each case, which is why the test clears it first.
std::vector<std::string> g_handled;

void RecordFirst(CKernel*, CElement*, CSceneBase*)
{
    g_handled.emplace_back("first");
}

void RecordSecond(CKernel*, CElement*, CSceneBase*)
{
    g_handled.emplace_back("second");
}

class GuiDispatchTest : public testing::TestWithParam<DispatchCase> {};

TEST_P(GuiDispatchTest, FindsTheHandlerByCodeAndKey)
{
    const DispatchCase& c = GetParam();
    g_handled.clear();
    CSceneGuiTable table;
    table.Register(c.registeredCode, c.registeredKey, RecordFirst);
    // The same code and key again with another handler: if this replaced the first one, "second"
    // would show up in the list.
    table.Register(c.registeredCode, c.registeredKey, RecordSecond);
    CButton sender;
    if (c.senderId)
        sender.SetId(c.senderId);

    // The kernel and the scene may be null here only because the two recording handlers ignore
    // their arguments.
    EXPECT_EQ(table.Dispatch(nullptr, nullptr, c.code, c.senderId ? &sender : nullptr, c.value), c.handled);
    // A second registration under a key keeps the first handler.
    EXPECT_EQ(g_handled, c.handled ? std::vector<std::string>{"first"} : std::vector<std::string>{});
}

// With a sender "btn_ok" the value 5 plays no part. Without a sender the value is turned into
// text: 10000 finds the key "10000" and -3 finds "-3". The code has to match as well, so the same
// 10000 under code 0 finds nothing. Code 10 takes no registration, and a negative code must be
// turned down without a match.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuiDispatchTest,
    testing::Values(DispatchCase{"ClickById", 0, "btn_ok", 0, "btn_ok", 5, true},
                    DispatchCase{"OtherControl", 0, "btn_ok", 0, "btn_cancel", 5, false},
                    DispatchCase{"ControlWithoutIdByValue", 0, "7", 0, "", 7, true},
                    DispatchCase{"AnswerWithoutSender", 9, "10000", 9, nullptr, 10000, true},
                    DispatchCase{"SameValueOtherCode", 9, "10000", 0, nullptr, 10000, false},
                    DispatchCase{"NegativeValue", 9, "-3", 9, nullptr, -3, true},
                    DispatchCase{"CodeTenIsNeverRegistered", 10, "btn_ok", 10, "btn_ok", 0, false},
                    DispatchCase{"NegativeCode", 0, "btn_ok", -1, "btn_ok", 0, false}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

class SceneBaseTest : public ScreenTest {};

TEST_F(SceneBaseTest, AClickReachesTheTopScreensHandlerForThatControl)
{
    OpenAll({"TestMenu", "TestPopup"});
    Click("btn_a");
    EXPECT_THAT(Seen("click:"), ElementsAre("TestPopup"));
}

// topBlocks is what the top screen answers when asked whether it holds input during network
// traffic; the screen below keeps its default of true.
struct BusyCase {
    const char* name = nullptr;
    bool busy = false;
    bool topBlocks = false;
    int code = 0;
    std::vector<std::string> seen;
};

void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BusyHoldTest : public ScreenTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(BusyHoldTest, ClicksWaitForTheNetworkUnlessTheScreenSaysOtherwise)
{
    const BusyCase& c = GetParam();
    OpenAll({"TestMenu", "TestPopup"});
    static_cast<CRecordingScreen*>(m_kernel->GetTopScene())->blockWhileBusy = c.topBlocks;
    m_kernel->GetSceneManager()->SetBusyCheck([busy = c.busy] { return busy; });
    CElement* control = Control(m_kernel->GetTopScene(), "btn_a");
    if (c.code == GUI_NOTIFY_ANIMATION_END)
        control->SetId("anim_test");
    m_log.clear();
    // Raised on the control itself with no frame run afterwards, so the log holds just what the
    // dispatch did at once.
    control->Notify(c.code, 0);
    EXPECT_EQ(m_log, c.seen);
}

// A click is dropped only when the network is busy and the top screen blocks: busy with topBlocks
// false still gives "click:TestPopup".
INSTANTIATE_TEST_SUITE_P(
    Cases, BusyHoldTest,
    testing::Values(BusyCase{"IdleClick", false, true, GUI_NOTIFY_CLICK, {"click:TestPopup"}},
                    BusyCase{"BusyClickHeld", true, true, GUI_NOTIFY_CLICK, {}},
                    BusyCase{"BusyClickOnAScreenThatWaitsForNothing", true, false, GUI_NOTIFY_CLICK,
                             {"click:TestPopup"}},
                    // An animation end reaches every open screen, busy or not, top first.
                    BusyCase{"BusyAnimationEnd", true, true, GUI_NOTIFY_ANIMATION_END,
                             {"animend:TestPopup", "animend:TestMenu"}}),
    [](const testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

TEST_F(SceneBaseTest, FadeEndsReachTheLoadingScreenWhileTheNetworkIsBusy)
{
    OpenAll({"TestMenu"});
    // The loading screen moves on by the ends of its fades. If the busy hold caught those too,
    // FinishLoading would run out of frames and "TestPopup" would not be the one screen left.
    m_kernel->GetSceneManager()->SetBusyCheck([] { return true; });
    ASSERT_TRUE(m_kernel->ShowLoading("TestPopup", CVarSet(), false));
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("TestPopup"));
}

TEST_F(SceneBaseTest, AControlOfAnotherClassIsReportedNotHandedOut)
{
    OpenAll({"TestMenu"});
    auto* screen = static_cast<CRecordingScreen*>(m_kernel->GetTopScene());
    EXPECT_NE(screen->GetControl<CLabel>("lbl_a"), nullptr);
    // The matching lookup must report nothing, otherwise the report checked below could come from
    // it and not from the wrong class.
    EXPECT_FALSE(m_logCapture.Reported("lbl_a"));

    EXPECT_EQ(screen->GetControl<CButton>("lbl_a"), nullptr);
    EXPECT_TRUE(m_logCapture.Reported("the layout \"frm_test_popup\" has a Label under \"lbl_a\""));
    EXPECT_EQ(screen->GetControl<CButton>("no_such_control"), nullptr);
}

TEST_F(SceneBaseTest, AFormIsLoadedOnceAndAnUnknownLayoutLeavesNone)
{
    OpenAll({"TestMenu"});
    auto* screen = static_cast<CRecordingScreen*>(m_kernel->GetTopScene());
    CElement* form = screen->GetForm();
    ASSERT_NE(form, nullptr);
    // False means that a form was already there, and it stays: the pointer is compared to show
    // that it was not rebuilt.
    EXPECT_FALSE(screen->LoadForm("frm_test_plain", true));
    EXPECT_EQ(screen->GetForm(), form);

    screen->UnloadForm();
    EXPECT_EQ(screen->GetForm(), nullptr);
    // True does not promise a form, since an unknown layout also gives true. Whoever needs the
    // form has to check GetForm.
    EXPECT_TRUE(screen->LoadForm("frm_no_such_layout", true));
    EXPECT_EQ(screen->GetForm(), nullptr);
}

TEST_F(SceneBaseTest, AClosedScreenLeavesNoFormAndNoPropertyCallbackBehind)
{
    OpenAll({"TestMenu", "TestPopup"});
    // Counted with both screens open, so that closing one must lower the number of the GUI's root
    // elements by exactly one.
    const int roots = CGuiManager::Instance()->GetChildCount();
    m_kernel->CloseScene("TestPopup");
    Frame();
    Frame();
    EXPECT_EQ(CGuiManager::Instance()->GetChildCount(), roots - 1);
    // The pop-up base listened to the gold: a callback left behind would run on a deleted screen.
    m_kernel->SetInt("Gold", 250);
    // Getting here after the gold has changed is part of the check, because the change runs the
    // callbacks still registered for it. The menu is a pop-up too and stays open, so its own
    // callback is still valid.
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

} // namespace
