// The two-player screens in a real window, by clicks: the main menu's banner, the map of
// two-player stages and the list of games on the network; then two games on one display, one
// hosting and one joining, into the battle, where a march in the host's window shows in the
// guest's. Sessions stay on loopback (HEXMARCH_LOOPBACK_PEERS).
#include "framework/battle/commands/BattleCommand.h"
#include "framework/data/DataSystem.h"
#include "tests/platform/linux/HeadlessStage.h"
#include "tests/platform/linux/RealWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
// The host list's first game's join button.
constexpr DesignSpot kFirstHostJoin{933, 358};
constexpr int kStage = 201;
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

// Two games side by side on one display: the host's window at the left, the guest's beside it.
class TwoWindows : public WindowSmoke {
protected:
    static constexpr int kGuestLeft = 1300;

    TwoWindows() { m_screen = "2600x1000x24"; }
    void TearDown() override
    {
        m_guest.reset();
        WindowSmoke::TearDown();
    }

    std::string GuestDocuments() const { return m_folder.File("guest_documents"); }
    std::string GuestErr() const { return ReadWholeFile(m_folder.File("guest.err")); }
    std::string GuestReport()
    {
        return ReadWholeFile(m_folder.File("guest.out")) + GuestErr() + "\nthe guest's game: " + m_guest->Describe() +
               "\n";
    }

    // A second player past the first tutorial starts the game; its window moves beside the host's.
    void StartGuest()
    {
        std::filesystem::create_directories(GuestDocuments());
        ASSERT_TRUE(PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, GuestDocuments()));
        m_guest.emplace(std::vector<std::string>{HEXMARCH_PROGRAM, "--bundle", HEXMARCH_BUNDLE_DIR, "--documents",
                                                 GuestDocuments()},
                        std::vector<std::string>{"DISPLAY=" + m_displayName, "HEXMARCH_LOOPBACK_PEERS=1"},
                        std::vector<std::string>{"EGL_PLATFORM", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                        m_folder.File("guest.out"), m_folder.File("guest.err"));
        ASSERT_TRUE(m_guest->Started());
        ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] {
            return !m_guest->Running() ||
                   (m_guestWindow = FindWindow(m_display, DefaultRootWindow(m_display), "Hexmarch", m_window));
        }) && m_guestWindow) << GuestReport();
        ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] {
            return OutputHas(ReadWholeFile(m_folder.File("guest.out")), "main menu shown after");
        })) << GuestReport();
        // Side by side, so that neither hides the other from clicks or when read back. Only now:
        // a window places itself when it is shown.
        XMoveWindow(m_display, m_window, 0, 0);
        XMoveWindow(m_display, m_guestWindow, kGuestLeft, 0);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor(std::chrono::seconds(10), [&] { return ScreenLeft(m_guestWindow) == kGuestLeft; }));
    }

    // Clicks the spot of that window until the game logs the line (a click on a screen still
    // coming in is lost); false when it never does.
    bool ClickUntil(Window window, DesignSpot spot, const std::function<std::string()>& log, const std::string& line)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            ClickDesign(m_display, window, spot);
            if (WaitFor(std::chrono::seconds(10), [&] { return OutputHas(log(), line.c_str()); }))
                return true;
        }
        return false;
    }
    int ScreenLeft(Window window) const
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return x;
    }
    void ClickPoint(Window window, std::pair<int, int> point)
    {
        MoveTo(m_display, window, point.first, point.second);
        Click(m_display, Button1);
        XFlush(m_display);
    }
    void SaveBoth(const std::string& name)
    {
        SaveFrame("twowindows_host_" + name, ReadWindow(m_display, m_window));
        SaveFrame("twowindows_guest_" + name, ReadWindow(m_display, m_guestWindow));
    }

    std::optional<CChildProcess> m_guest;
    Window m_guestWindow = 0;
};

TEST_F(TwoWindows, OneHostsOneJoinsAndAMarchInTheHostsWindowShowsInTheGuests)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    const auto hostErr = [this] { return Err(); };
    const auto guestErr = [this] { return GuestErr(); };

    // The host: banner, the stage's name, the country choice's host button.
    ASSERT_TRUE(ClickUntil(m_window, kTwoPlayerBanner, hostErr, "two-player map: ")) << GameReport();
    std::optional<DesignSpot> stage;
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30), [&] { return (stage = StageSpot(Err(), kStage)).has_value(); }))
        << GameReport();
    ASSERT_TRUE(ClickUntil(m_window, {stage->x, stage->y + kNameBelowStage}, hostErr, "country choice: stage 201"))
        << GameReport();
    ASSERT_TRUE(ClickUntil(m_window, kHostButton, hostErr, "hosting the two-player session")) << GameReport();

    // The guest: banner, the map's join button, the host's game in the list.
    ASSERT_NO_FATAL_FAILURE(StartGuest());
    ASSERT_TRUE(ClickUntil(m_guestWindow, kTwoPlayerBanner, guestErr, "two-player map: ")) << GuestReport();
    ASSERT_TRUE(ClickUntil(m_guestWindow, kJoinButton, guestErr, "host list: open")) << GuestReport();
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30), [&] { return OutputHas(GuestErr(), "host list: 1 listed"); }))
        << GuestReport();
    SaveBoth("lobby");
    // The guest sends its corps once it has joined; both battles open, and the host's turn begins.
    ASSERT_TRUE(ClickUntil(m_guestWindow, kFirstHostJoin, guestErr, "packetID=5 ")) << GuestReport();
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(GuestErr(), "packetID=7 "); }))
        << GuestReport();
    SaveBoth("turn_start");

    // Where the host's window draws its country's strongest army and a cell it can march to.
    CStage where(m_folder.File("headless"), kStage);
    ASSERT_TRUE(where.New());
    const CDataSystem* data = CDataSystem::FromKernel(where.Kernel());
    const StageSetting* setting = data->GetStageSetting(kStage);
    ASSERT_TRUE(setting && setting->countries.size() == 2);
    where.PlayAs(setting->countries[0]);
    const CUnitArea& army = *where.Map().GetArea(where.Player().GetStrongestArmyArea());
    std::vector<int> moves;
    where.Map().GetMovableAreaList(army.GetID(), moves, false);
    std::erase(moves, army.GetID());
    ASSERT_FALSE(moves.empty());
    const CUnitArea& target = *where.Map().GetArea(moves.front());

    // The turn-start screen closes; the army is selected and marches.
    ClickPoint(m_window, kTurnStartOk);
    const std::pair<int, int> armyPoint = where.WindowPoint(army);
    const std::string selected = "area " + std::to_string(army.GetID()) + " (";
    for (int attempt = 0; attempt < 10 && !OutputHas(Err(), selected.c_str()); ++attempt) {
        ClickPoint(m_window, armyPoint);
        WaitFor(std::chrono::seconds(3), [&] { return OutputHas(Err(), selected.c_str()); });
    }
    SaveBoth("battle");
    ASSERT_TRUE(OutputHas(Err(), selected.c_str()))
        << "the click at " << armyPoint.first << "," << armyPoint.second << " over area " << army.GetID() << " (column "
        << army.GetColumn() << ", row " << army.GetRow() << ")\n"
        << GameReport();
    where.SettleAfterTap();
    SaveBoth("selected");
    ClickPoint(m_window, where.WindowPoint(target));
    const std::string carried = "the peer's command " + std::to_string(BattleCommand::MOVE) + " (areas " +
                                std::to_string(army.GetID()) + ", " + std::to_string(target.GetID()) + ") carried out";
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(GuestErr(), carried.c_str()); }))
        << GameReport() << GuestReport();
    // The guest's march plays out on its screen.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    SaveBoth("marched");

    AskToClose(m_display, m_guestWindow);
    EXPECT_EQ(m_guest->Wait(std::chrono::seconds(120)), 0) << GuestReport();
    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << GameReport();
    for (const std::string& log : {Err(), GuestErr()}) {
        EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    }
}

} // namespace
