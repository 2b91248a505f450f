// The two-player screens in a real window, by clicks: the main menu's banner, the map of
// two-player stages and the list of games on the network. Sessions stay on loopback
// (HEXMARCH_LOOPBACK_PEERS).
#include "tests/platform/linux/HeadlessStage.h"
#include "tests/platform/linux/RealWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using namespace window_test;

struct DesignSpot {
    float x = 0;
    float y = 0;
};

// Design points (1440 x 900 in the 1280 x 800 window): the menu's fourth banner, the map's join
// button and the country choice's button to host.
constexpr DesignSpot kTwoPlayerBanner{1300, 700};
constexpr DesignSpot kJoinButton{1286, 844};
constexpr DesignSpot kHostButton{720, 594};
// The stage's name stands this far below the middle of its marker.
constexpr float kNameBelowStage = 45;

// Where the map said a stage stands on the screen ("two-player map: stage 201 at 640,380").
std::optional<DesignSpot> StageSpot(const std::string& log, int stage)
{
    const std::string tag = "two-player map: stage " + std::to_string(stage) + " at ";
    const size_t at = log.find(tag);
    DesignSpot spot;
    if (at == std::string::npos || std::sscanf(log.c_str() + at + tag.size(), "%f,%f", &spot.x, &spot.y) != 2)
        return std::nullopt;
    return spot;
}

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
    // The banners slide in before they take clicks.
    ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
    ClickDesign(m_display, m_window, kTwoPlayerBanner);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "two-player map: "); }))
        << GameReport();
    Shown(90, "twoplayer_map");

    // A click on a stage opens the country choice; its button hosts the stage.
    const std::optional<DesignSpot> stage = StageSpot(Err(), 201);
    ASSERT_TRUE(stage.has_value()) << GameReport();
    // The click lands on the stage's name under its flag, where a player reads it.
    ClickDesign(m_display, m_window, {stage->x, stage->y + kNameBelowStage});
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "country choice: stage 201"); }))
        << GameReport();
    Shown(30, "twoplayer_country");
    ClickDesign(m_display, m_window, kHostButton);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "hosting the two-player session"); }))
        << GameReport();
    Shown(30, "twoplayer_waiting");
    // The back key ends the wait, and the session with it.
    PressEscape();

    ASSERT_TRUE(Settle(120, std::chrono::seconds(60)));
    ClickDesign(m_display, m_window, kJoinButton);
    Shown(30, "twoplayer_hosts");

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

} // namespace
