// The loading screen: the switch under a full cover, the loading form's wait, and a second switch
// asked for while one runs.
#include "framework/scenes/base/SceneLoading.h"
#include "core/graphics/rkTexture.h"
#include "framework/kernel/SceneManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using testing::ElementsAre;

namespace {

class SceneLoadingTest : public ScreenTest {
protected:
    CGuiManager* Gui() const { return CGuiManager::Instance(); }
    CSceneLoading* Loading() const
    {
        return static_cast<CSceneLoading*>(m_kernel->GetSceneManager()->GetLoadingScene());
    }
    // Frames until the condition holds; false when it never does within ten seconds.
    template <class Condition> bool FramesUntil(Condition condition)
    {
        for (int frame = 0; frame < 600; ++frame) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
};

TEST_F(SceneLoadingTest, WithoutFormTheSwitchHappensUnderAFullCoverAndTheTargetHearsOfTheRevealOnce)
{
    OpenAll({"TestMenu", "TestPopupTwo"});
    m_log.clear();
    ASSERT_TRUE(m_kernel->ShowLoading("TestPopup", CVarSet(), false));
    EXPECT_EQ(Gui()->GetFadeState(), GUI_FADE_OUT);
    // The switch made and dropped the target once to see that it can be made.
    EXPECT_THAT(Seen("delete:"), ElementsAre("TestPopup"));
    m_log.clear();

    ASSERT_TRUE(FramesUntil([this] { return !Seen("delete:").empty(); }));
    // The old screens went at once, bottom first, while nothing of them could be seen.
    EXPECT_THAT(Seen("delete:"), ElementsAre("TestMenu", "TestPopupTwo"));
    EXPECT_FLOAT_EQ(Gui()->GetFadeAlpha(), 1.0f);
    EXPECT_THAT(Seen("return:"), testing::IsEmpty());
    EXPECT_THAT(Seen("loaded:"), testing::IsEmpty());

    FinishLoading();
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("TestPopup"));
    EXPECT_THAT(Seen("loaded:"), ElementsAre("TestPopup"));
    EXPECT_EQ(Gui()->GetFadeState(), GUI_FADE_NONE);
}

struct WaitCase {
    const char* name = nullptr;
    float tapAfter = 0; // seconds after the start; negative: no tap
    float revealFrom = 0;
    float revealBefore = 0;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadingFormWaitTest : public SceneLoadingTest, public testing::WithParamInterface<WaitCase> {};

// The reveal starts three seconds after the loading screen's first update, or at the frame after
// a tap while the form waits; a tap before the switch does nothing.
TEST_P(LoadingFormWaitTest, TheRevealStartsAtTheRightTime)
{
    const WaitCase& c = GetParam();
    OpenAll({"TestMenu"});
    ASSERT_TRUE(m_kernel->ShowLoading("TestPopup", CVarSet(), true));
    ASSERT_NE(Loading()->GetForm(), nullptr);
    EXPECT_EQ(Gui()->GetHeldElement(), Loading()->GetForm());

    const float dt = 0.05f;
    float time = 0;
    bool tapped = false;
    while (Gui()->GetFadeState() != GUI_FADE_IN && time < 10) {
        if (!tapped && c.tapAfter >= 0 && time >= c.tapAfter) {
            m_kernel->OnTouchEnded(1, 10, 10);
            tapped = true;
        }
        Frame(dt);
        time += dt;
    }
    EXPECT_GE(time, c.revealFrom - 1e-3f);
    EXPECT_LT(time, c.revealBefore);
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("TestPopup"));
    EXPECT_EQ(Gui()->GetHeldElement(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingFormWaitTest,
                         testing::Values(WaitCase{"NoTap", -1, 3.0f, 3.1f},
                                         WaitCase{"TapWhileWaiting", 1.0f, 1.0f, 1.1f},
                                         WaitCase{"TapDuringTheCoverDoesNothing", 0.1f, 3.0f, 3.1f}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

TEST_F(SceneLoadingTest, ASecondSwitchWhileOneRunsIsRefusedAndLeavesNoFadeBehind)
{
    OpenAll({"TestMenu"});
    ASSERT_TRUE(m_kernel->ShowLoading("TestPopup", CVarSet(), true));
    CSceneLoading* first = Loading();
    Frame();
    EXPECT_FALSE(m_kernel->ShowLoading("TestPopupTwo", CVarSet(), false));
    EXPECT_TRUE(m_logCapture.Reported("refused to switch to \"TestPopupTwo\""));
    EXPECT_EQ(Loading(), first);
    EXPECT_EQ(Gui()->GetHeldElement(), first->GetForm());

    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("TestPopup"));
    EXPECT_THAT(Seen("loaded:"), ElementsAre("TestPopup"));
    EXPECT_EQ(Gui()->GetFadeState(), GUI_FADE_NONE);
    EXPECT_EQ(Gui()->GetHeldElement(), nullptr);
    // A later switch runs as usual.
    EXPECT_TRUE(m_kernel->ShowLoading("TestMenu", CVarSet(), false));
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

TEST_F(SceneLoadingTest, ALoadingScreenGoneMidwayTakesItsVeilAndFormWithIt)
{
    OpenAll({"TestMenu"});
    ASSERT_TRUE(m_kernel->ShowLoading("TestPopup", CVarSet(), true));
    Frame();
    m_kernel->Shutdown();
    // The GUI is gone too; what matters is that nothing was freed twice or left running.
    EXPECT_FALSE(m_kernel->IsLoading());
}

TEST_F(SceneLoadingTest, TurkishShowsTheEnglishTitle)
{
    OpenAll({"TestMenu"});
    m_kernel->SetString("Language", "tr");
    ASSERT_TRUE(m_kernel->ShowLoading("TestPopup", CVarSet(), true));
    const auto* title = dynamic_cast<const CImage*>(Loading()->GetForm()->FindChild("img_title"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->GetTexture(), nullptr);
    EXPECT_NE(title->GetTexture()->GetName().find("image/tex_title_hd_en.png"), std::string::npos)
        << title->GetTexture()->GetName();
}

TEST(LoadingFormAlphaTest, TheFormShowsOverTheDarkerHalfOfTheVeil)
{
    EXPECT_FLOAT_EQ(LoadingFormAlpha(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(LoadingFormAlpha(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(LoadingFormAlpha(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(LoadingFormAlpha(1.0f), 1.0f);
}

} // namespace
