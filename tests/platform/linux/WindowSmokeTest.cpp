// The real program in a real window: an X server of its own (Xvfb on a free display number), input
// through the XTEST extension, the window read back through the server, then closed the way a
// window manager closes it.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/Technology.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleSave.h"
#include "framework/data/CountryRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameBattle.h"
#include "framework/game/GameProgress.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/strategic/EntityFeatureMap.h"
#include "framework/scenes/strategic/MapFeature.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"
#include "framework/scenes/strategic/SceneScenarioMap.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "framework/scenes/domination/SceneDominationMap.h"
#include "tests/platform/linux/HeadlessStage.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <vector>

// Last: it brings Xlib's macros.
#include "tests/platform/linux/RealWindow.h"

namespace {

using namespace window_test;

TEST_F(WindowSmoke, PlaysInARealWindowWithInputAndSavesTheSettingsWhenClosed)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(Settle(100, std::chrono::seconds(240))) << m_counter->Frames() << " frames";
    const Frame start = ReadWindow(m_display, m_window);
    SaveFrame("window_start", start);
    EXPECT_GE(DistinctColours(start), 32) << "the first frames show more than a blank window";

    // A tap, a drag, wheel steps both ways, the right button and Escape (both the back action).
    MoveTo(m_display, m_window, 640, 400);
    Click(m_display, Button1);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    for (int step = 1; step <= 10; ++step)
        MoveTo(m_display, m_window, 640 + 20 * step, 400 + 10 * step);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    Click(m_display, Button4);
    Click(m_display, Button5);
    Click(m_display, Button3);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), True, CurrentTime);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), False, CurrentTime);
    // A smaller window: the kernel and the GUI follow, and the size is kept.
    ResizeWindow(m_display, m_window, 1000, 640);
    ASSERT_TRUE(Settle(200, std::chrono::seconds(240))) << m_counter->Frames() << " frames";
    ASSERT_TRUE(m_game->Running()) << Err();

    const Frame frame = ReadWindow(m_display, m_window);
    SaveFrame("window_smoke", frame);
    EXPECT_EQ(frame.width, 1000);
    EXPECT_EQ(frame.height, 640);
    EXPECT_GE(DistinctColours(frame), 32) << "the window shows more than a blank frame";

    AskToClose(m_display, m_window);
    ExpectCleanExit();
    EXPECT_GE(FramesDrawn(Out()), m_counter->Frames()) << Out();

    // The player's progress was saved on the way out too.
    for (const char* save : {"headquarter.sav", "headquarter.bak"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Documents() + "/" + save)) << save;

    // The settings were saved on the way out: a kernel over the same folder reads the size back.
    CheckSavedSettings([](CKernel& kernel) {
        EXPECT_EQ(kernel.QueryInt("WindowWidth"), 1000);
        EXPECT_EQ(kernel.QueryInt("WindowHeight"), 640);
    });
}

// Where the front door's controls stand, in the design's points of a first run's window (1280 x 800
// points, laid out 1440 x 900), from the layouts of the main menu, the options and the message box.
struct DesignPoint {
    float x = 0;
    float y = 0;
};
constexpr DesignPoint kOptionButton{540, 828};
constexpr float kMusicTrackLeft = 646;
constexpr float kMusicTrackWidth = 340;
constexpr float kMusicTrackY = 288;
constexpr DesignPoint kOptionOk{720, 666};
constexpr DesignPoint kLanguageButton{420, 828};
constexpr DesignPoint kLanguageClose{486, 234};
constexpr DesignPoint kExitConfirm{825, 548};

// A click at a point of the design.
void ClickAtDesign(Display* display, Window window, float x, float y)
{
    MoveTo(display, window, static_cast<int>(x * 1280 / 1440), static_cast<int>(y * 800 / 900));
    Click(display, Button1);
    XFlush(display);
}

TEST_F(WindowSmoke, GoesFromTheLogoToTheMenuSetsTheMusicAndQuitsFromTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(Settle(2, std::chrono::seconds(60)));
    const Frame menu = ReadWindow(m_display, m_window);
    SaveFrame("main_menu", menu);
    EXPECT_GE(DistinctColours(menu), 64) << "the main menu shows its pictures";

    // Options, then the music slider a quarter along its track, then OK.
    ClickAtDesign(m_display, m_window, kOptionButton.x, kOptionButton.y);
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));
    ClickAtDesign(m_display, m_window, kMusicTrackLeft + kMusicTrackWidth / 4, kMusicTrackY);
    ASSERT_TRUE(Settle(10, std::chrono::seconds(60)));
    SaveFrame("options", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kOptionOk.x, kOptionOk.y);
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));
    // The language list, looked at and closed.
    ClickAtDesign(m_display, m_window, kLanguageButton.x, kLanguageButton.y);
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));
    SaveFrame("language", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kLanguageClose.x, kLanguageClose.y);
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));

    // Back on the menu asks whether to leave; yes ends the program by itself.
    PressEscape();
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));
    SaveFrame("exit_box", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kExitConfirm.x, kExitConfirm.y);
    ExpectCleanExit();

    CheckSavedSettings([](CKernel& kernel) {
        const int music = kernel.QueryInt("MusicVol");
        EXPECT_GE(music, 20);
        EXPECT_LE(music, 30);
        EXPECT_EQ(kernel.QueryInt("WindowWidth"), 1280);
    });
}

// The battle save without its header's clock and save code, which every write renews.
std::string SaveState(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    constexpr size_t kClockStart = 56;
    constexpr size_t kClockEnd = 84;
    if (bytes.size() > kClockEnd)
        bytes.erase(kClockStart, kClockEnd - kClockStart);
    return bytes;
}


TEST_F(WindowSmoke, OpensAStageMovesAnArmyEndsTheTurnAndResumesItsSave)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    // The player's army that opens the stage, and the first cell it may move to.
    std::pair<int, int> armyPoint;
    std::pair<int, int> targetPoint;
    int target = -1;
    {
        CStage stage(Documents(), kPlainStage);
        ASSERT_TRUE(stage.New());
        CUnitArea* army = stage.Player().FindAreaWithReadyArmy();
        ASSERT_NE(army, nullptr);
        stage.Map().SelectAreaByID(army->GetID());
        ASSERT_FALSE(stage.Map().GetMoveList().empty());
        target = stage.Map().GetMoveList().front();
        armyPoint = stage.WindowPoint(*army);
        targetPoint = stage.WindowPoint(*stage.Map().GetArea(target));
    }

    ASSERT_NO_FATAL_FAILURE(StartGame({"--battle", kPlainStageName}));
    // The stage has no opening words: the player's first turn is handed to the turn-start screen,
    // which the back key closes.
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    SaveFrame("battle_turn_start", ReadWindow(m_display, m_window));
    PressEscape();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    const Frame start = ReadWindow(m_display, m_window);
    SaveFrame("battle_start", start);
    EXPECT_GE(DistinctColours(start), 64) << "the battle map shows its ground, borders and armies";

    // A click selects the army, a click on the cell moves it there.
    MoveTo(m_display, m_window, armyPoint.first, armyPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(Settle(10, std::chrono::seconds(60)));
    SaveFrame("battle_selected", ReadWindow(m_display, m_window));
    MoveTo(m_display, m_window, targetPoint.first, targetPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(Settle(120, std::chrono::seconds(60)));
    const Frame moved = ReadWindow(m_display, m_window);
    SaveFrame("battle_moved", moved);
    EXPECT_GE(ChangedInTheMiddle(start, moved), 500) << "the army walked";

    // The end-turn button asks first while an army can still act; yes hands the turn to the
    // computer, which plays its round until the player's next turn.
    const int turnStarts = Mentions(Err(), kPlayersTurn);
    MoveTo(m_display, m_window, kEndTurnButton.first, kEndTurnButton.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));
    SaveFrame("battle_end_turn_box", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kExitConfirm.x, kExitConfirm.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return Mentions(Err(), kPlayersTurn) > turnStarts; }))
        << Err();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    SaveFrame("battle_next_turn", ReadWindow(m_display, m_window));
    PressEscape();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));

    // A drag that is no tap, then the wheel: the view moves and zooms without selecting.
    MoveTo(m_display, m_window, kWindowWidth / 2, kWindowHeight / 2);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    for (int step = 1; step <= 6; ++step)
        MoveTo(m_display, m_window, kWindowWidth / 2 - 10 * step, kWindowHeight / 2 - 5 * step);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    Click(m_display, Button4);
    XFlush(m_display);
    ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
    SaveFrame("battle_played", ReadWindow(m_display, m_window));

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    const std::string save = Documents() + "/campaign.sav";
    ASSERT_TRUE(std::filesystem::is_regular_file(save)) << "closing the window saves the battle\n" << Err();
    const std::string closed = SaveState(save);
    {
        CStage stage(Documents(), kPlainStage);
        ASSERT_TRUE(stage.Load("campaign.sav"));
        BattleSaveHeader header;
        ASSERT_TRUE(ReadBattleSaveHeader("campaign.sav", &header));
        EXPECT_EQ(header.gameRound, 2) << "the computer played its round and the player's next turn began";
        const CUnitArea* arrived = stage.Map().GetArea(target);
        ASSERT_NE(arrived->GetArmy(), nullptr) << "the saved army stands where it was moved to";
        EXPECT_EQ(arrived->GetOwner(), &stage.Player());
    }

    // The save continues where the battle was left; closing again writes the same battle.
    ASSERT_NO_FATAL_FAILURE(StartGame({"--save", "campaign.sav"}));
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(Settle(120, std::chrono::seconds(120)));
    const Frame resumed = ReadWindow(m_display, m_window);
    SaveFrame("battle_resumed", resumed);
    EXPECT_GE(DistinctColours(resumed), 64) << "the resumed battle shows its map";
    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("cannot be played"), std::string::npos) << Err();
    EXPECT_EQ(SaveState(save), closed) << "the resumed battle is the battle that was left";
}

// The shapes a player gives the window: narrow, upright, wide, and back to the first.
struct WindowShape {
    const char* name = nullptr;
    int width = 0;
    int height = 0;
};
constexpr WindowShape kShapes[] = {
    {"800x760", 800, 760}, {"700x800", 700, 800}, {"1280x480", 1280, 480}, {"1280x800", 1280, 800}};

// Pixels along the window's four edges that the game drew nothing on. A part of the window the
// game leaves undrawn is a band of black along the edge; a label the edge cuts (a city's name at
// the bottom of the map) leaves only short runs of its letters' black outlines there.
int UndrawnEdgePixels(const Frame& frame)
{
    constexpr int kShortestBand = 16;
    const auto black = [&frame](int x, int y) {
        const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
        return frame.rgba[i] < 8 && frame.rgba[i + 1] < 8 && frame.rgba[i + 2] < 8;
    };
    // The black pixels in runs of at least kShortestBand along one line of the edge.
    const auto bandPixels = [&black](int length, auto pointAt) {
        int count = 0;
        int run = 0;
        for (int step = 0; step <= length; ++step) {
            if (step < length && std::apply(black, pointAt(step))) {
                ++run;
                continue;
            }
            count += run >= kShortestBand ? run : 0;
            run = 0;
        }
        return count;
    };
    int count = 0;
    for (int line : {0, 1}) {
        const int bottom = frame.height - 1 - line;
        const int right = frame.width - 1 - line;
        count += bandPixels(frame.width, [line](int x) { return std::pair{x, line}; });
        count += bandPixels(frame.width, [bottom](int x) { return std::pair{x, bottom}; });
        count += bandPixels(frame.height, [line](int y) { return std::pair{line, y}; });
        count += bandPixels(frame.height, [right](int y) { return std::pair{right, y}; });
    }
    return count;
}

// The window at the shape, once the game has drawn it there; the frame is kept under the name.
Frame ResizeAndRead(Display* display, Window window, const std::function<bool()>& settle, const WindowShape& shape,
                    const std::string& name)
{
    ResizeWindow(display, window, shape.width, shape.height);
    EXPECT_TRUE(settle()) << shape.name;
    const Frame frame = ReadWindow(display, window);
    SaveFrame(name + "_" + shape.name, frame);
    EXPECT_EQ(frame.width, shape.width);
    EXPECT_EQ(frame.height, shape.height);
    return frame;
}

TEST_F(WindowSmoke, TheMainMenuFillsTheWindowAtEveryShape)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
    const auto settle = [this] { return Settle(60, std::chrono::seconds(60)); };
    for (const WindowShape& shape : kShapes) {
        const Frame frame = ResizeAndRead(m_display, m_window, settle, shape, "menu");
        // The background covers the window to its edges; nothing is left undrawn.
        EXPECT_EQ(UndrawnEdgePixels(frame), 0) << shape.name;
        EXPECT_GE(DistinctColours(frame), 64) << shape.name;
    }
    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// A battle in a resized window: the map fills every shape, and a click selects the army drawn
// under the cursor and moves it to the cell clicked next, as the save shows.
TEST_F(WindowSmoke, AResizedBattleFillsTheWindowAndItsClicksLandOnTheCellsUnderThem)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    const WindowShape narrow = kShapes[0];
    std::pair<int, int> armyPoint;
    std::pair<int, int> targetPoint;
    int target = -1;
    {
        CStage stage(Documents(), kPlainStage);
        ASSERT_TRUE(stage.New());
        CUnitArea* army = stage.Player().FindAreaWithReadyArmy();
        ASSERT_NE(army, nullptr);
        stage.Map().SelectAreaByID(army->GetID());
        ASSERT_FALSE(stage.Map().GetMoveList().empty());
        target = stage.Map().GetMoveList().back();
        stage.ResizeWindow(narrow.width, narrow.height);
        armyPoint = stage.WindowPoint(*army);
        targetPoint = stage.WindowPoint(*stage.Map().GetArea(target));
    }
    for (const auto& [x, y] : {armyPoint, targetPoint}) {
        ASSERT_TRUE(x > 0 && x < narrow.width && y > 0 && y < narrow.height) << x << "," << y;
    }
    ASSERT_NO_FATAL_FAILURE(StartGame({"--battle", kPlainStageName}));
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    PressEscape();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    SaveFrame("battle_resize_start", ReadWindow(m_display, m_window));
    const auto settle = [this] { return Settle(60, std::chrono::seconds(60)); };

    const Frame resized = ResizeAndRead(m_display, m_window, settle, narrow, "battle_resize");
    EXPECT_EQ(UndrawnEdgePixels(resized), 0);
    MoveTo(m_display, m_window, armyPoint.first, armyPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(Settle(10, std::chrono::seconds(60)));
    SaveFrame("battle_resize_selected", ReadWindow(m_display, m_window));
    MoveTo(m_display, m_window, targetPoint.first, targetPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(Settle(120, std::chrono::seconds(60)));
    for (const WindowShape& shape : kShapes)
        EXPECT_EQ(UndrawnEdgePixels(ResizeAndRead(m_display, m_window, settle, shape, "battle_resize")), 0)
            << shape.name;

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    EXPECT_EQ(Err().find("[error]"), std::string::npos) << Err();
    CStage stage(Documents(), kPlainStage);
    ASSERT_TRUE(stage.Load("campaign.sav"));
    const CUnitArea* arrived = stage.Map().GetArea(target);
    ASSERT_NE(arrived->GetArmy(), nullptr) << "the army clicked in the resized window went to the cell clicked";
    EXPECT_EQ(arrived->GetOwner(), &stage.Player());
}

// The window point over a point of a strategic map (map units) whose camera stands centred on
// another, as a screen of that map size and smallest zoom sets it up.
std::pair<int, int> MapPointInWindow(CHeadlessGame& game, float mapWidth, float mapHeight, float minZoom,
                                     std::pair<float, float> centre, std::pair<float, float> point)
{
    CEntityFeatureMap map(nullptr);
    map.Init(&game.Kernel());
    map.SetupCamera(mapWidth, mapHeight, minZoom, 1.0f, 100, 0, 0);
    map.SetCameraPosition(centre.first, centre.second);
    const float v = MapPixelRatio(&game.Kernel());
    float x = v * point.first;
    float y = v * point.second;
    map.GetCamera()->ProjectToScreen(x, y);
    map.Exit(&game.Kernel());
    return {static_cast<int>(x / kDesignPerPoint), static_cast<int>(y / kDesignPerPoint)};
}

// The window point over the middle of the first campaign's area as the world map opens: the map
// is centred on the area it selects first, which for a new player is the first campaign's.
std::pair<int, int> FirstCampaignOnTheWorldMap(const std::string& documents)
{
    CHeadlessGame game(documents);
    const CScenarioAreaTable areas;
    const CScenarioAreaTable::Rect* rect = areas.GetRect(0, false);
    if (!rect)
        return {-1, -1};
    const std::pair<float, float> middle{float(rect->x) + float(rect->width) / 2,
                                         float(rect->y) + float(rect->height) / 2};
    return MapPointInWindow(game, CSceneScenarioMap::kMapWidth, CSceneScenarioMap::kMapHeight, 0.4f, middle, middle);
}

// Design points of the campaign's way in and out: the main menu's campaign banner, the third
// stage's enter button on the campaign screen (the last stage open is chosen, and the list's rows
// are 110 points apart), the battle's pause button and the pause's leave button.
constexpr DesignPoint kCampaignBanner{1150, 352};
constexpr DesignPoint kThirdStageEnter{345, 139 + 2 * 110};
constexpr DesignPoint kPauseButton{1387, 45};
constexpr DesignPoint kPauseLeave{960, 318};
// A point of the campaign screen's stage list right of its rows, parchment there and open map elsewhere.
constexpr DesignPoint kStageListPaper{414, 100};

bool IsPaper(const Frame& frame, DesignPoint at)
{
    return IsPaperAt(frame, static_cast<int>(at.x / kDesignPerPoint), static_cast<int>(at.y / kDesignPerPoint));
}

// Opens the first campaign's third stage, which has no tutorial, to a player's saved progress.
void UnlockThirdStage(const std::string& documents)
{
    CHeadlessGame game(documents);
    auto* stages = dynamic_cast<CEntityStage*>(game.Kernel().GetEntity("Stage"));
    ASSERT_NE(stages, nullptr);
    ASSERT_TRUE(stages->UnlockStage(3));
    SaveAll(game.Kernel());
}

TEST_F(WindowSmoke, PlaysACampaignStageFromTheMenuAndLeavesItForTheCampaign)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(UnlockThirdStage(Documents()));
    const std::pair<int, int> area = FirstCampaignOnTheWorldMap(Documents());
    ASSERT_GE(area.first, 0);
    ASSERT_GE(area.second, 0);
    // The window after that many more frames, kept under the name.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    // The banners slide in before they take clicks.
    Shown(90, "campaign_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    const Frame worldMap = Shown(120, "campaign_world_map");
    EXPECT_FALSE(IsPaper(worldMap, kStageListPaper)) << "the world map, not yet a campaign";

    // A tap on the chosen area opens its campaign, with its first stage chosen.
    MoveTo(m_display, m_window, area.first, area.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(IsPaper(Shown(120, "campaign_area"), kStageListPaper)) << "the campaign's stage list\n" << Err();

    // Its battle opens with the general's words, read on with the back key up to the player's turn.
    ClickAtDesign(m_display, m_window, kThirdStageEnter.x, kThirdStageEnter.y);
    for (int line = 0; line < 20 && !OutputHas(Err(), kPlayersTurn); ++line) {
        ASSERT_TRUE(Settle(60, std::chrono::seconds(120)));
        if (OutputHas(Err(), kPlayersTurn))
            break;
        PressEscape();
    }
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    // The back key closes the turn's screen; the pause button, which the stage's tutorial lets
    // through, opens the pause, whose leave button goes back to the campaign.
    PressEscape();
    EXPECT_FALSE(IsPaper(Shown(30, "campaign_battle"), kStageListPaper)) << "the battle's map over the campaign screen";
    ClickAtDesign(m_display, m_window, kPauseButton.x, kPauseButton.y);
    Shown(45, "campaign_pause");
    ClickAtDesign(m_display, m_window, kPauseLeave.x, kPauseLeave.y);
    EXPECT_TRUE(IsPaper(Shown(150, "campaign_back"), kStageListPaper)) << "back on the campaign's screen\n" << Err();

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// The domination mode's way in and out, in design points: the main menu's domination banner and
// the challenge screen's start button at the foot of the chosen stage's briefing.
constexpr DesignPoint kDominationBanner{1150, 584};
constexpr DesignPoint kChallengeStart{1299, 838};
// Corran Mills, open with the second campaign from the start, and its first stage.
constexpr int kMillsCity = 12;
constexpr int kMillsFirstStage = 114;
// A mission city shown from the start.
constexpr int kMarrowCity = 15;

TEST_F(WindowSmoke, TakesADominationCitysStageFromTheMenuComesBackToTheCityAndFindsItKeptAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    std::pair<int, int> mills{-1, -1};
    std::pair<int, int> marrow{-1, -1};
    {
        CHeadlessGame game(Documents());
        const CDataSystem* data = CDataSystem::FromKernel(game.Kernel());
        const CitySetting* city = data->GetCitySetting(kMillsCity);
        const CitySetting* mission = data->GetCitySetting(kMarrowCity);
        ASSERT_NE(city, nullptr);
        ASSERT_NE(mission, nullptr);
        // The map opens centred on its middle, and on the battle's city when the battle is left; a
        // city stands at half its setting's place.
        const std::pair<float, float> millsPlace{float(city->x) * 0.5f, float(city->y) * 0.5f};
        mills = MapPointInWindow(game, CSceneDominationMap::kMapWidth, CSceneDominationMap::kMapHeight, 0.8f,
                                 {CSceneDominationMap::kMapWidth / 2, CSceneDominationMap::kMapHeight / 2}, millsPlace);
        marrow = MapPointInWindow(game, CSceneDominationMap::kMapWidth, CSceneDominationMap::kMapHeight, 0.8f,
                                  millsPlace, {float(mission->x) * 0.5f, float(mission->y) * 0.5f});
    }
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "domination_menu");
    ClickAtDesign(m_display, m_window, kDominationBanner.x, kDominationBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "domination map: "); }))
        << GameReport();
    Shown(120, "domination_map");

    MoveTo(m_display, m_window, mills.first, mills.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "challenge: city 12"); }))
        << GameReport();
    Shown(90, "domination_challenge");

    ClickAtDesign(m_display, m_window, kChallengeStart.x, kChallengeStart.y);
    for (int line = 0; line < 20 && !OutputHas(Err(), kPlayersTurn); ++line) {
        ASSERT_TRUE(Settle(60, std::chrono::seconds(120)));
        if (OutputHas(Err(), kPlayersTurn))
            break;
        PressEscape();
    }
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    PressEscape();
    Shown(30, "domination_battle");
    ClickAtDesign(m_display, m_window, kPauseButton.x, kPauseButton.y);
    Shown(45, "domination_pause");
    const int mapsShown = Mentions(Err(), "domination map: ");
    ClickAtDesign(m_display, m_window, kPauseLeave.x, kPauseLeave.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return Mentions(Err(), "domination map: ") > mapsShown; }))
        << "back on the domination map\n" << GameReport();
    Shown(90, "domination_back");

    // A mission city beside it opens its mission.
    MoveTo(m_display, m_window, marrow.first, marrow.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "mission: city 15"); }))
        << GameReport();
    Shown(60, "domination_mission");
    AskToClose(m_display, m_window);
    ExpectCleanExit();

    // The next run finds the city as it was left: shown, its first stage open, its missions drawn.
    CHeadlessGame restarted(Documents());
    CEntityDomination* domination = CGame(restarted.Kernel()).GetDomination();
    ASSERT_NE(domination, nullptr);
    ASSERT_NE(domination->GetCity(kMillsCity), nullptr);
    EXPECT_TRUE(domination->GetCity(kMillsCity)->visible);
    const CDominationStage* first = domination->GetDominationStage(kMillsFirstStage);
    ASSERT_NE(first, nullptr);
    domination->RefreshState();
    EXPECT_TRUE(first->unlocked);
    std::vector<CDominationCity*> cities;
    domination->GetMissionCities(&cities);
    int drawn = 0;
    for (const CDominationCity* city : cities)
        drawn += city->lastRefreshedTime > 0;
    EXPECT_EQ(drawn, int(cities.size())) << "the missions drawn in the window were saved";
}

// The headquarters' generals from the world map, in design points: the generals button at the foot
// of the map, and the recruit button of the bank's second seat, which is free.
constexpr DesignPoint kGeneralsButton{62, 834};
constexpr DesignPoint kSecondSeatRecruit{595, 254};

TEST_F(WindowSmoke, OpensTheGeneralBankFromTheWorldMapAndItsShopFromAFreeSeat)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(RecruitFirstGeneral(Documents()));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "generals_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    Shown(120, "generals_world_map");
    ClickAtDesign(m_display, m_window, kGeneralsButton.x, kGeneralsButton.y);
    Shown(60, "generals_bank");
    EXPECT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return OutputHas(Err(), "general bank: 1 generals"); }))
        << "the bank shows the corps' general\n" << Err();
    ClickAtDesign(m_display, m_window, kSecondSeatRecruit.x, kSecondSeatRecruit.y);
    Shown(60, "generals_shop");
    EXPECT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return OutputHas(Err(), "general shop: tab 1 offers"); }))
        << "a free seat leads to the shop\n" << Err();
    // The back key closes the shop, then the bank, back to the world map.
    PressEscape();
    Shown(40, "generals_bank_again");
    PressEscape();
    Shown(40, "generals_world_map_again");

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// The bank's first seat, which holds the corps' general.
constexpr DesignPoint kFirstSeat{344, 202};
// The general's page: the arrow beside his military rank.
constexpr DesignPoint kRankUpgrade{1147, 238};
// The rank screen's upgrade button, under the next rank's price.
constexpr DesignPoint kRankUpgradeBuy{1080, 498};

TEST_F(WindowSmoke, UpgradesAGeneralsRankFromHisPageInTheBank)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(RecruitFirstGeneral(Documents()));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "rank_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    Shown(120, "rank_world_map");
    ClickAtDesign(m_display, m_window, kGeneralsButton.x, kGeneralsButton.y);
    Shown(60, "rank_bank");
    ClickAtDesign(m_display, m_window, kFirstSeat.x, kFirstSeat.y);
    Shown(60, "rank_general_page");
    ClickAtDesign(m_display, m_window, kRankUpgrade.x, kRankUpgrade.y);
    Shown(60, "rank_upgrade");
    ClickAtDesign(m_display, m_window, kRankUpgradeBuy.x, kRankUpgradeBuy.y);
    Shown(60, "rank_upgraded");
    // The back key closes the rank screen, the general's page and the bank.
    for (const char* frame : {"rank_page_again", "rank_bank_again", "rank_world_map_again"}) {
        PressEscape();
        Shown(40, frame);
    }
    AskToClose(m_display, m_window);
    ExpectCleanExit();

    // The headquarters was saved with the new rank and the medals it cost.
    CHeadlessGame restarted(Documents());
    const CCorps* corps = CGame(restarted.Kernel()).GetPlayerCorps();
    ASSERT_NE(corps, nullptr);
    const CGeneral* general = corps->GetGeneralBank()->GetGeneral(1);
    ASSERT_NE(general, nullptr);
    ASSERT_NE(general->GetMilitaryRank(), nullptr);
    EXPECT_EQ(general->GetMilitaryRank()->level, 1) << "a lieutenant after a restart";
    EXPECT_EQ(corps->GetMedal(), 490);
}

// The other headquarters buttons at the foot of the world map, beside the generals' button.
constexpr DesignPoint kPrincessesButton{175, 834};
constexpr DesignPoint kTechnologyButton{287, 834};
constexpr DesignPoint kStoresButton{400, 834};

TEST_F(WindowSmoke, OpensTheTechnologiesThePrincessesAndTheStoresFromTheWorldMap)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "headquarters_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    Shown(120, "headquarters_world_map");
    const struct {
        DesignPoint button;
        const char* frame = nullptr;
        const char* opened = nullptr;
    } screens[] = {{kTechnologyButton, "headquarters_technology", "technology screen: "},
                   {kPrincessesButton, "headquarters_princesses", "princess screen: "},
                   {kStoresButton, "headquarters_stores", "item bank: "}};
    for (const auto& screen : screens) {
        ClickAtDesign(m_display, m_window, screen.button.x, screen.button.y);
        Shown(60, screen.frame);
        EXPECT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return OutputHas(Err(), screen.opened); }))
            << screen.frame << "\n" << Err();
        // The back key closes it, back to the world map.
        PressEscape();
        Shown(40, "headquarters_world_map_again");
    }
    EXPECT_EQ(Err().find("[error]"), std::string::npos) << Err();

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// What the corps of the documents folder holds: its gold, each technology's level, and what the
// current level of each cost.
struct Research {
    int gold = -1;
    std::vector<int> levels;
    std::vector<int> prices;
};
Research CorpsResearch(const std::string& documents)
{
    CHeadlessGame game(documents);
    const CCorps* corps = CGame(game.Kernel()).GetPlayerCorps();
    Research research;
    if (!corps || !corps->GetTechnology())
        return research;
    research.gold = corps->GetGold();
    for (int type = 0; type < CTechnology::TYPE_COUNT; ++type) {
        research.levels.push_back(corps->GetTechnology()->GetLevel(type));
        const TechSetting* setting = corps->GetTechnology()->GetTechSetting(type);
        research.prices.push_back(setting ? setting->costGold : 0);
    }
    return research;
}

// The technology screen's research button, under the selected technology's price.
constexpr DesignPoint kResearchButton{1004, 837};

TEST_F(WindowSmoke, ResearchesATechnologyFromTheWorldMapAndTheRestartedGameHasIt)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    const Research before = CorpsResearch(Documents());
    ASSERT_GE(before.gold, 0);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "research_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    Shown(120, "research_world_map");
    ClickAtDesign(m_display, m_window, kTechnologyButton.x, kTechnologyButton.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "technology screen: "); }))
        << GameReport();
    Shown(60, "research_technology");
    // The first technology is selected as the screen opens; its price is paid at once.
    ClickAtDesign(m_display, m_window, kResearchButton.x, kResearchButton.y);
    Shown(60, "research_researched");
    PressEscape();
    Shown(40, "research_world_map_again");
    AskToClose(m_display, m_window);
    ExpectCleanExit();

    // After a restart: one technology a level up, and its price paid once.
    const Research after = CorpsResearch(Documents());
    ASSERT_EQ(after.levels.size(), before.levels.size());
    int raised = 0;
    int paid = 0;
    for (size_t type = 0; type < after.levels.size(); ++type) {
        EXPECT_LE(after.levels[type] - before.levels[type], 1) << "type " << type;
        if (after.levels[type] == before.levels[type] + 1) {
            ++raised;
            paid += after.prices[type];
        }
    }
    EXPECT_EQ(raised, 1) << "one technology researched";
    EXPECT_GT(paid, 0);
    EXPECT_EQ(after.gold, before.gold - paid);
}

// The front door's way into a conquest, in the design's points of a first run's window: the menu's
// conquest banner, the first conquest's enter button in the list, and the country pop-up's button.
constexpr DesignPoint kConquestBanner{1200, 468};
constexpr DesignPoint kFirstConquestEnter{496, 150};
constexpr DesignPoint kLeadCountry{720, 572};

// The conquest choice's crown (country medals) and star (the chosen conquest's achievements)
// buttons at its top right.
constexpr DesignPoint kConquestMedals{1050, 114};
constexpr DesignPoint kConquestStar{1142, 114};

TEST_F(WindowSmoke, TheConquestChoiceOpensTheCountryMedalsAndTheConquestsAchievements)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ClickAtDesign(m_display, m_window, kConquestBanner.x, kConquestBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "conquest choice: "); }))
        << GameReport();
    Shown(60, "conquest_choice");
    ClickAtDesign(m_display, m_window, kConquestMedals.x, kConquestMedals.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "country medals: 3 offered"); }))
        << GameReport();
    Shown(30, "conquest_country_medals");
    PressEscape();
    ASSERT_TRUE(m_counter->WaitFrames(8, std::chrono::seconds(60)));
    ClickAtDesign(m_display, m_window, kConquestStar.x, kConquestStar.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60),
                        [&] { return OutputHas(Err(), "conquest achievements: conquest 1, 1 listed"); }))
        << GameReport();
    Shown(30, "conquest_achievements");
    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// The version reward as the save holds it: whether it was paid, and the items it pays.
struct VersionReward {
    int version = -1;
    int firstItem = -1;
    int secondItem = -1;
};

VersionReward SavedVersionReward(const std::string& documents)
{
    CHeadlessGame game(documents);
    const CCorps* corps = CGame(game.Kernel()).GetPlayerCorps();
    if (!corps || !corps->GetItemBank())
        return {};
    return {corps->GetRewardVersion(), corps->GetItemBank()->GetItemCount(601), corps->GetItemBank()->GetItemCount(602)};
}

// A player's first strategic map pays the version reward in a claim pop-up over it; once closed,
// the map is the player's. A restart keeps it paid: another map opens without it.
TEST_F(WindowSmoke, TheFirstStrategicMapPaysTheVersionRewardOnceAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    const VersionReward before = SavedVersionReward(Documents());
    ASSERT_EQ(before.version, 1) << "not yet paid";
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "version_reward_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), kVersionRewardPaid); }))
        << GameReport();
    Shown(60, "version_reward_claim");
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    Shown(8, "version_reward_closed");
    // The map takes clicks again: its generals button opens the bank.
    ClickAtDesign(m_display, m_window, kGeneralsButton.x, kGeneralsButton.y);
    EXPECT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), "general bank: "); })) << Err();
    Shown(30, "version_reward_bank");
    AskToClose(m_display, m_window);
    ExpectCleanExit();
    const VersionReward paid = SavedVersionReward(Documents());
    EXPECT_EQ(paid.version, 2);
    EXPECT_EQ(paid.firstItem, before.firstItem + 2);
    EXPECT_EQ(paid.secondItem, before.secondItem + 2);

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(90, "version_reward_menu_again");
    ClickAtDesign(m_display, m_window, kConquestBanner.x, kConquestBanner.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "conquest choice: "); }))
        << GameReport();
    Shown(60, "version_reward_not_again");
    EXPECT_FALSE(OutputHas(Err(), kVersionRewardPaid)) << Err();
    AskToClose(m_display, m_window);
    ExpectCleanExit();
    const VersionReward after = SavedVersionReward(Documents());
    EXPECT_EQ(after.firstItem, paid.firstItem);
    EXPECT_EQ(after.secondItem, paid.secondItem);
}

// A city of a country the first conquest lets the player lead, where the conquest's map shows it
// in the window (points), clear of the title band and the edges.
std::pair<int, int> PlayableCityOfFirstConquest(const std::string& documents)
{
    std::pair<int, int> point{-1, -1};
    {
        CHeadlessGame game(documents);
        CKernel& kernel = game.Kernel();
        const CDataSystem& data = *CDataSystem::FromKernel(kernel);
        CKernelGameContext context(kernel, data);
        std::unique_ptr<CEntityBattle> battle = NewGameBattle(context);
        battle->NewBattle(CEntityBattle::MODE_CONQUEST, 1);
        EXPECT_TRUE(battle->LoadBattleFile(GetResourceFullPath("stage/conquest1.btl"), true));
        CEntityCamera camera;
        CCommonRes resources;
        CBattleMapView view(battle->GetWorld().map, camera, resources, nullptr);
        FrameWholeConquest(view, kernel.GetDesignSize(), true);
        const CEntityMap& map = battle->GetWorld().map;
        for (int id = 0; id < map.GetNumAreas() && point.first < 0; ++id) {
            const CUnitArea* area = map.GetArea(id);
            const CUnitCountry* owner = area && area->IsInPlay() && area->GetCityLink() == area ? area->GetOwner() : nullptr;
            const ConquerCountrySetting* setting = owner ? data.GetConquerCountrySetting(1, owner->GetSettingId()) : nullptr;
            if (!setting || setting->camp == 0 || setting->camp == -1)
                continue;
            float x = float(area->GetCenterX());
            float y = float(area->GetCenterY());
            camera.ProjectToScreen(x, y);
            const int px = int(x / kDesignPerPoint);
            const int py = int(y / kDesignPerPoint);
            if (px > 100 && px < kWindowWidth - 100 && py > 120 && py < kWindowHeight - 100)
                point = {px, py};
        }
    }
    return point;
}

TEST_F(WindowSmoke, PlaysAConquestChosenFromTheMainMenu)
{
    const std::pair<int, int> city = PlayableCityOfFirstConquest(Documents());
    ASSERT_GE(city.first, 0) << "the first conquest shows a country the player may lead";
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
    ClickAtDesign(m_display, m_window, kConquestBanner.x, kConquestBanner.y);
    ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
    ASSERT_TRUE(Settle(120, std::chrono::seconds(120)));
    const Frame choice = ReadWindow(m_display, m_window);
    SaveFrame("conquest_choice", choice);
    EXPECT_GE(DistinctColours(choice), 64) << "the conquests over the world map";

    ClickAtDesign(m_display, m_window, kFirstConquestEnter.x, kFirstConquestEnter.y);
    ASSERT_TRUE(Settle(180, std::chrono::seconds(180)));
    SaveFrame("conquest_map", ReadWindow(m_display, m_window));
    MoveTo(m_display, m_window, city.first, city.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    SaveFrame("conquest_country", ReadWindow(m_display, m_window));

    ClickAtDesign(m_display, m_window, kLeadCountry.x, kLeadCountry.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(300), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(Settle(30, std::chrono::seconds(60)));
    const Frame battle = ReadWindow(m_display, m_window);
    SaveFrame("conquest_battle", battle);
    EXPECT_GE(DistinctColours(battle), 64) << "the conquest's battle map";

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    EXPECT_TRUE(std::filesystem::is_regular_file(Documents() + "/conquest1.sav")) << "the conquest is kept to continue";
}

// A new player's first start: the logo leads into the first tutorial's battle. Its gate holds every
// click but the one it asks for: a click reads on its talk, a click on another area is held, then
// the army it points at is selected and marched to the ford it marks.
TEST_F(WindowSmoke, ANewPlayerLandsInTheTutorialBattleAndSelectsAndMovesByClicks)
{
    std::pair<int, int> armyPoint;
    std::pair<int, int> fordPoint;
    std::pair<int, int> capitalPoint;
    {
        CStage stage(Documents(), 1);
        ASSERT_TRUE(stage.New());
        const CUnitArea* army = stage.Map().GetAreaByCell(4, 3);
        const CUnitArea* ford = stage.Map().GetAreaByCell(5, 4);
        const CUnitArea* capital = stage.Map().GetAreaByCell(3, 2);
        ASSERT_TRUE(army && ford && capital);
        ASSERT_NE(army->GetArmy(), nullptr);
        // The tutorial brings the army's area into view first.
        armyPoint = stage.WindowPoint(*army, army);
        fordPoint = stage.WindowPoint(*ford, army);
        capitalPoint = stage.WindowPoint(*capital, army);
    }
    const auto clickAt = [&](std::pair<int, int> point) {
        MoveTo(m_display, m_window, point.first, point.second);
        Click(m_display, Button1);
        XFlush(m_display);
    };

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    EXPECT_FALSE(OutputHas(Out(), "main menu shown after")) << "the tutorial comes before the menu";
    ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
    SaveFrame("tutorial_turn_start", ReadWindow(m_display, m_window));
    clickAt(kTurnStartOk);
    ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
    SaveFrame("tutorial_talk", ReadWindow(m_display, m_window));
    clickAt({kWindowWidth / 2, kWindowHeight / 3});
    ASSERT_TRUE(Settle(45, std::chrono::seconds(60)));
    const Frame pointed = ReadWindow(m_display, m_window);
    SaveFrame("tutorial_points_at_the_army", pointed);

    clickAt(capitalPoint);
    ASSERT_TRUE(Settle(20, std::chrono::seconds(60)));
    clickAt(armyPoint);
    ASSERT_TRUE(Settle(45, std::chrono::seconds(60)));
    const Frame selected = ReadWindow(m_display, m_window);
    SaveFrame("tutorial_selected", selected);
    clickAt(fordPoint);
    ASSERT_TRUE(Settle(120, std::chrono::seconds(60)));
    const Frame moved = ReadWindow(m_display, m_window);
    SaveFrame("tutorial_moved", moved);
    EXPECT_GE(ChangedInTheMiddle(selected, moved), 500) << "the army marched";

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    EXPECT_FALSE(OutputHas(Err(), "ends at step")) << "the tutorial went on\n" << Err();
}

// The battle saves of the documents folder, each with its bytes or what stands there instead.
std::map<std::string, std::string> BattleSaves(const std::string& documents)
{
    std::map<std::string, std::string> saves;
    for (const auto& entry : std::filesystem::directory_iterator(documents)) {
        const std::string name = entry.path().filename().string();
        if (name.find("campaign.sav") != 0 && name.find("conquest") != 0 && name.find("expedition.sav") != 0)
            continue;
        const std::filesystem::file_status status = entry.symlink_status();
        saves[name] = std::filesystem::is_regular_file(status) ? ReadWholeFile(entry.path().string())
                      : std::filesystem::is_directory(status)  ? "a folder"
                                                               : "a special file";
    }
    return saves;
}

// "--save" on a battle save that cannot be continued: the window goes back to the main menu and
// says why, and closing it then saves no empty battle over the save, nor any other battle save.
// The window used to stay on an empty battle screen ("a loading screen is already shown") and
// wrote that empty battle over the damaged save when closed.
TEST_F(WindowSmoke, ASaveThatCannotBeContinuedLeavesTheWindowOnTheMenuAndTheSaveAsItWas)
{
    const struct {
        const char* what = nullptr;
        const char* frame = nullptr;
        void (*place)(const std::string& path) = nullptr;
    } cases[] = {
        {"a save cut in its header", "cut", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "QORV\4\0\0"; }},
        {"a FIFO", "fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Documents() + "/campaign.sav");
        c.place(Documents() + "/campaign.sav");
        const std::map<std::string, std::string> before = BattleSaves(Documents());
        ASSERT_NO_FATAL_FAILURE(StartGame({"--save", "campaign.sav"}));
        ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] {
            return OutputHas(Err(), "cannot be played: back to the main menu");
        })) << GameReport();
        ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "the main menu tells the player"); }))
            << GameReport();
        ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
        SaveFrame(std::string("unplayable_save_") + c.frame, ReadWindow(m_display, m_window));
        AskToClose(m_display, m_window);
        EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
        EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
        EXPECT_EQ(Err().find("Assert"), std::string::npos) << Err();
        EXPECT_FALSE(OutputHas(Err(), "a loading screen is already shown")) << Err();
        EXPECT_EQ(BattleSaves(Documents()), before);
    }
}

// A bundle whose layout file does not load: the windowed game ends its start with status 1 and the
// file's name, never with an assertion or a crash (a truncated file once stopped it with an
// assertion; one nested fifty thousand levels deep overflowed the reader's stack).
TEST_F(WindowSmoke, ALayoutFileThatDoesNotLoadEndsTheStartNamingTheFile)
{
    std::string deep = "<Layouts>";
    for (int i = 0; i < 50000; ++i)
        deep += "<Form>";
    std::string garbage;
    for (int i = 0; i < 20000; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    const std::string layout = ReadWholeFile(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml");
    const struct {
        const char* what = nullptr;
        std::string text;
        const char* reason = nullptr;
    } cases[] = {
        {"truncated", layout.substr(0, layout.size() / 2), "cannot parse XML"},
        {"nested fifty thousand levels", deep, "nest deeper than 256 levels at line 1"},
        {"binary garbage", garbage, "cannot parse XML"},
    };
    const std::string bundle = m_folder.File("bundle");
    std::filesystem::copy(HEXMARCH_BUNDLE_DIR, bundle, std::filesystem::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(bundle + "/layout.xml", std::ios::binary | std::ios::trunc) << c.text;
        CChildProcess game({HEXMARCH_PROGRAM, "--bundle", bundle, "--documents", Documents()},
                           {"DISPLAY=" + m_displayName}, {"EGL_PLATFORM", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                           m_folder.File("out"), m_folder.File("err"));
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(240)), 1) << game.Describe() << "\n" << Err();
        EXPECT_NE(Err().find(bundle + "/layout.xml"), std::string::npos) << Err();
        EXPECT_NE(Err().find(c.reason), std::string::npos) << Err();
        EXPECT_EQ(Err().find("Assert"), std::string::npos) << Err();
        EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    }
}

} // namespace
