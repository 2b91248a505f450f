// The two-player screens in a real window, by clicks: the main menu's banner, the map of
// two-player stages and the list of games on the network. Sessions stay on loopback
// (HEXMARCH_LOOPBACK_PEERS).
#include "tests/platform/linux/HeadlessStage.h"
#include "tests/platform/linux/RealWindow.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace window_test;

struct DesignSpot {
    float x = 0;
    float y = 0;
};

// Design points (1440 x 900 in the 1280 x 800 window): the menu's fourth banner and the map's join
// button.
constexpr DesignSpot kTwoPlayerBanner{1300, 700};
constexpr DesignSpot kJoinButton{1286, 844};

void ClickDesign(Display* display, Window window, DesignSpot spot)
{
    MoveTo(display, window, static_cast<int>(spot.x / kDesignPerPoint), static_cast<int>(spot.y / kDesignPerPoint));
    Click(display, Button1);
    XFlush(display);
}

TEST_F(WindowSmoke, TheTwoPlayerBannerLeadsToTheMapAndToTheListOfGames)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    const auto shown = [&](int frames, const char* name) {
        EXPECT_TRUE(m_counter->WaitFrames(frames, std::chrono::seconds(120))) << name;
        SaveFrame(name, ReadWindow(m_display, m_window));
    };
    // The banners slide in before they take clicks.
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    ClickDesign(m_display, m_window, kTwoPlayerBanner);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "two-player map: "); }))
        << GameReport();
    shown(90, "twoplayer_map");

    ASSERT_TRUE(m_counter->WaitFrames(120, std::chrono::seconds(60)));
    ClickDesign(m_display, m_window, kJoinButton);
    shown(30, "twoplayer_hosts");

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

} // namespace
