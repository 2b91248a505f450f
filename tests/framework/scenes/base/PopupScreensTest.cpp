// The message box and the tip: answers to the screen below, the one-button box, and where a tip
// lands on the screen.
#include "framework/scenes/base/SceneMessageBox.h"
#include "framework/scenes/base/SceneTip.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The box needs a screen below it to ask and to hear the answer, and a second one below that shows
// that only the asking screen hears it.
class MessageBoxTest : public ScreenTest {
protected:
    // The box over "TestPopup" (over "TestMenu"), opened and settled.
    CSceneMessageBox* ShowBox(int boxId, bool okOnly)
    {
        OpenAll({"TestMenu", "TestPopup"});
        auto* asking = static_cast<CSceneFormBase*>(m_kernel->GetTopScene());
        asking->ShowMessageBox(boxId, "remind", "tips_3", okOnly);
        Frame();
        // Drops the lines written while the screens opened, so that a test sees just what its own
        // action caused.
        m_log.clear();
        // Null when the top screen is not a message box, so callers assert the result before using
        // it.
        return dynamic_cast<CSceneMessageBox*>(m_kernel->GetTopScene());
    }
};

// The expected answers are written without the "answer:" prefix, as Seen returns them. An empty
// list means that the box closes without telling anyone.
struct AnswerCase {
    const char* name = nullptr;
    bool okOnly = false;
    const char* action = nullptr; // a control to click, or "back"
    std::vector<std::string> answers;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class MessageBoxAnswerTest : public MessageBoxTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswerTest, TheAnswerGoesToTheScreenBelowAndTheBoxCloses)
{
    const AnswerCase& c = GetParam();
    CSceneMessageBox* box = ShowBox(7, c.okOnly);
    ASSERT_NE(box, nullptr);
    // The back key goes straight to the box, since it has no control to click; any other action is
    // taken as a control id.
    if (std::string(c.action) == "back")
        box->OnBack(m_kernel.get());
    else
        Click(c.action);
    Frame();
    EXPECT_EQ(Seen("answer:"), c.answers);
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "TestPopup"));
}

// Confirming box 7 makes "TestPopup" log "answer:TestPopup box 7 10000", which Seen cuts to the
// text expected here. The back key depends on the buttons: with two it cancels (10001), with one
// it confirms (10000). The names become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxAnswerTest,
    testing::Values(AnswerCase{"Confirm", false, "btn_confirm", {"TestPopup box 7 10000"}},
                    AnswerCase{"Cancel", false, "btn_cancel", {"TestPopup box 7 10001"}},
                    AnswerCase{"BackWithTwoButtonsCancels", false, "back", {"TestPopup box 7 10001"}},
                    AnswerCase{"BackWithOneButtonConfirms", true, "back", {"TestPopup box 7 10000"}},
                    AnswerCase{"CloseButtonAnswersNothing", false, "inner_winbtn_close", {}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(MessageBoxTest, ShowsItsTextAndWithOneButtonCentresIt)
{
    CSceneMessageBox* box = ShowBox(3, true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), 3);
    EXPECT_EQ(box->GetControl<CLabel>("lbl_info")->GetText(), CGuiManager::LookupText("tips_3"));
    EXPECT_FALSE(box->GetControl<CElement>("btn_cancel")->IsVisible());
    const CElement* confirm = box->GetControl<CElement>("btn_confirm");
    EXPECT_EQ(confirm->GetHAlign(), GUI_ALIGN_CENTER);
    // The left margin has to be zero as well, since an offset left from the two-button layout
    // would push the centred button aside.
    EXPECT_EQ(confirm->GetMargin().left, 0);

    // The first box is still open and on top, so the asking screen is fetched from below it. The
    // second box then proves that the one-button form does not carry over: its cancel button is
    // visible.
    auto* asking = static_cast<CSceneFormBase*>(m_kernel->GetSceneBelow(box));
    asking->ShowMessageBoxString(1001, "remind", "Sell 3 swords?", false);
    auto* second = dynamic_cast<CSceneMessageBox*>(m_kernel->GetTopScene());
    ASSERT_NE(second, nullptr);
    // This text was given as a plain string, so it is compared through GetString. The first box
    // was given a key, and its looked-up text is compared through GetText.
    EXPECT_EQ(second->GetControl<CLabel>("lbl_info")->GetString(), "Sell 3 swords?");
    EXPECT_TRUE(second->GetControl<CElement>("btn_cancel")->IsVisible());
}

TEST_F(MessageBoxTest, AnAnswerWithNoScreenBelowGoesNowhere)
{
    // Opened directly and not through ShowMessageBox, so there is no asking screen. The box must
    // still close on its button without relying on one.
    ASSERT_NE(Open("SceneMessageBox"), nullptr);
    Frame();
    Click("btn_confirm");
    Frame();
    EXPECT_THAT(OpenNames(), IsEmpty());
    EXPECT_THAT(Seen("answer:"), IsEmpty());
}

// A place of kFlush ends the tip flush with the right or bottom edge of the resource space.
constexpr float kFlush = -1;

// Position and size are what the test asks for, placedX and placedY what it expects. The value -1
// is free to serve as kFlush because a placed tip never expects a negative coordinate here.
struct TipCase {
    const char* name = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float placedX = 0, placedY = 0;
};

void PrintTo(const TipCase& c, std::ostream* os)
{
    *os << c.name;
}

class TipPlacementTest : public ScreenTest, public testing::WithParamInterface<TipCase> {};

TEST_P(TipPlacementTest, KeepsTheTipOnTheScreen)
{
    const TipCase& c = GetParam();
    OpenAll({"TestMenu"});
    CSceneBase* tip = Open("SceneTip");
    ASSERT_NE(tip, nullptr);
    CSceneTip::ShowTip2(tip, "remind", "tips_1", c.x, c.y, true, true, c.width, c.height);
    Frame();
    const CElement* form = static_cast<CSceneTip*>(tip)->GetForm();
    ASSERT_NE(form, nullptr);
    const GuiSize space = CGuiManager::GetResourceSize();
    // The flush position is worked out here because the resource size is known only once the
    // kernel runs. With a width of 260 the tip has to start at space.w - 260.
    EXPECT_FLOAT_EQ(form->GetX(), c.placedX == kFlush ? space.w - static_cast<float>(c.width) : c.placedX);
    EXPECT_FLOAT_EQ(form->GetY(), c.placedY == kFlush ? space.h - static_cast<float>(c.height) : c.placedY);
    // The width must come out as asked: a tip that does not fit is moved, not shrunk.
    EXPECT_FLOAT_EQ(form->GetArrangedSize().w, static_cast<float>(c.width));
}

// Asking for x = 10000 with a width of 260 pulls the tip back to the right edge, and -40 is raised
// to 0. The 2000-wide tip cannot satisfy both edges, and then the left one wins: it starts at 0
// and runs out on the right.
INSTANTIATE_TEST_SUITE_P(Cases, TipPlacementTest,
                         testing::Values(TipCase{"Inside", 100, 200, 260, 160, 100, 200},
                                         TipCase{"PastTheRightEdgeEndsFlushWithIt", 10000, 200, 260, 160, kFlush, 200},
                                         TipCase{"PastTheBottomEndsFlushWithIt", 100, 10000, 260, 160, 100, kFlush},
                                         TipCase{"LeftOfTheScreenStartsAtZero", -40, -5, 260, 160, 0, 0},
                                         TipCase{"WiderThanTheScreenStartsAtZero", 500, 10, 2000, 40, 0, 10}),
                         [](const testing::TestParamInfo<TipCase>& info) { return info.param.name; });

TEST_F(ScreenTest, ATipClosesOnATapOnItOrOutsideIt)
{
    OpenAll({"TestMenu"});
    CSceneBase* tip = Open("SceneTip");
    CSceneTip::ShowTip1(tip, "tips_2", 100, 100, true, 200, 40);
    Frame();
    // With the flag true the words are a key to look up; with false, as in the second half, they
    // are shown as they stand.
    EXPECT_EQ(static_cast<CSceneTip*>(tip)->GetControl<CLabel>("lbl_name")->GetText(), CGuiManager::LookupText("tips_2"));
    Click("btn_tip");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));

    // The first tip has closed, so its pointer must not be used again and a new one is opened for
    // the outside tap.
    tip = Open("SceneTip");
    CSceneTip::ShowTip1(tip, "plain words", 100, 100, false, 200, 40);
    Frame();
    EXPECT_EQ(static_cast<CSceneTip*>(tip)->GetControl<CLabel>("lbl_name")->GetString(), "plain words");
    // Far from the tip, where the screen below has nothing either.
    m_kernel->OnTouchBegan(1, 1000, 600);
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

} // namespace
