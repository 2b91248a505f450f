#include "core/text/SysFontText.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/game/Game.h"
#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/INetwork.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/scenes/battle/BattleMapInput.h"
#include "framework/scenes/base/KeyboardProvider.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneMain.h"
#include "gui/controls/EditBox.h"
#include "platform/linux/game/BattleRunner.h"
#include "platform/linux/game/CommandLine.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/game/ProgramStart.h"
#include "platform/linux/window/GameWindow.h"
#include "platform/linux/window/KeyboardImpl.h"
#include "platform/linux/window/SdlAlertPresenter.h"
#include "platform/linux/window/ScreenMetrics.h"
#include "platform/linux/window/StartupTimes.h"
#include "platform/linux/window/StillPictureLog.h"
#include "platform/linux/window/WindowedGame.h"
#include "platform/linux/audio/rkALContext.h"
#include "platform/linux/audio/rkOpenALSoundBridge.h"
#include "platform/linux/game/rkEffectManagerBridge.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "platform/linux/services/LocalGameCentre.h"
#include "platform/linux/services/PlayerProfile.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"
#include "platform/linux/window/rkTouchRegistry.h"
#include "platform/linux/services/rkUrlOpenerLinux.h"
#include "utility/Utility.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// Set by SIGINT and SIGTERM: the headless battle stops after its round, the window closes, and
// either saves and shuts down.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

// The main menu is on top, revealed, with its entrance over.
bool IsMainMenuShown(const CKernel& kernel)
{
    const auto* menu = dynamic_cast<const CSceneMain*>(kernel.GetTopScene());
    return menu && !kernel.IsLoading() && menu->IsFullyShown();
}

// The game plays on without the player, so its screens are not settled: a battle's computer turn
// or running command, a request awaiting its answer, the main menu's entrance.
bool IsPlayingOn(CKernel& kernel)
{
    if (const INetwork* network = kernel.GetNetwork(); network && network->IsSending() && !network->IsSilent())
        return true;
    if (const CEntityBattle* battle = CGame(kernel).GetBattle(); battle && !battle->IsGameOver()) {
        const CUnitCountry* current = battle->GetWorld().countries.GetCurrentCountry();
        if (current && (!current->IsPlayerControlled() || !battle->IsCommandDone()))
            return true;
    }
    const auto* menu = dynamic_cast<const CSceneMain*>(kernel.GetTopScene());
    return menu && !menu->IsFullyShown();
}

// The screen on top, as the still-picture lines name it.
std::string TopSceneName(const CKernel& kernel)
{
    if (kernel.IsLoading())
        return "loading";
    const CSceneBase* top = kernel.GetTopScene();
    return top ? top->GetName() : "no screen";
}

// The battle the command line asked for, through the loading screen onto the battle screen: a
// battle file anew, or a battle save continued.
void OpenAskedBattle(CKernel& kernel, const BattleRunOptions& options)
{
    if (options.seed) {
        SetGameSeed(*options.seed);
        SetRandSeed(unsigned(*options.seed));
    }
    kernel.SetInt("PlayerCountryID", options.playerCountryId);
    if (!options.saveName.empty()) {
        kernel.SetString("LoadFileName", options.saveName.c_str());
        StartBattle(&kernel, kernel.QueryInt("BattleMode"), kernel.QueryInt("BattleIdent"), 2, "");
        return;
    }
    StartBattle(&kernel, options.mode, options.battleId, 1, "");
}

} // namespace

int main(int argc, char** argv)
{
    // First of all: a SIGINT or SIGTERM that comes while the game starts (the bundle, the
    // settings tables, the window) must still end it the promised way, saved, not kill it. SDL
    // then leaves these signals to the program.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    // Lines reach a pipe as they are printed, in order with the log on standard error.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const GameCommandLine command = ParseCommandLine({argv + 1, argv + argc}, DefaultGameFolders());
    const BattleRunOptions& options = command.options;
    // A battle asked headless is played by the headless program, which does not load the window's,
    // sound and system-font libraries; this program plays it only when that one cannot start.
    if (command.headless)
        HandOverToHeadlessProgram(argv);
    if (const std::optional<int> exit = PrepareProgram(command))
        return *exit;
    // Without a sound device the bridge runs muted: the game never fails to start for want of sound.
    CAudioEngine::SetBridgeFactory([] { return std::make_unique<rkOpenALSoundBridge>(); });
    SetSysFontRenderer(RenderSysFontText);

    std::unique_ptr<CGameWindow> window;
    if (!command.headless) {
        std::string reason;
        window = CGameWindow::Open("Hexmarch", &reason);
        if (!window && !options.quiet)
            std::fprintf(stderr, "hexmarch: %s: playing the battle headless\n", reason.c_str());
        // The sound device opens while the kernel starts; the audio system takes it. Not sooner:
        // SDL's start may fork a helper (the session bus's launcher when there is no bus), and a
        // fork while another thread holds a lock can leave that helper, and SDL waiting on it,
        // stuck for good.
        rkALContext::StartOpening();
    }

    // The logo screen, opened while the kernel starts, installs the window's keyboard.
    if (window) {
        SetKeyboardFactory([] {
            return std::make_unique<CKeyboardImpl>(EditBoxAccess{
                [](CEditBox* box) { return box->GetText(); }, [](CEditBox* box) { return box->GetMaxLength(); },
                [](CEditBox* box, const std::string& text) { box->SetText(text); }});
        });
    }
    // The window's game signs its player in with the profile of the documents folder.
    std::shared_ptr<CLocalGameCentre> gameCentre;
    if (window) {
        gameCentre = std::make_shared<CLocalGameCentre>(CLocalGameCentre::DocumentsPath(PlayerProfile::kFileName),
                                                        CLocalGameCentre::DocumentsPath(CLocalLeaderboards::kFileName));
    }
    CKernel& kernel =
        CKernel::CreateInstance(GameKernelRegistration(DeviceCountryCode(), window != nullptr, gameCentre));
    if (const std::optional<int> exit = CheckKernelProperties(kernel, command))
        return *exit;
    kernel.SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
    kernel.SetLowMemory(IsLowMemory(PhysicalMemoryBytes()));
    std::optional<CWindowedGame> windowed;
    if (window) {
        windowed.emplace(kernel, *window);
        const ScreenMetrics metrics = windowed->Prepare();
        kernel.Init(metrics.screenWidth, metrics.screenHeight, 0, ScreenMetrics::kLayoutClass, nullptr,
                    metrics.contentScale);
    } else {
        kernel.Init(kHeadlessScreenWidth, kHeadlessScreenHeight, 0, 0, nullptr, 1.0f);
    }
    if (const std::optional<int> exit = CheckStartedKernel(kernel, command))
        return *exit;

    if (windowed) {
        // Only where a desktop shows the browser; the headless game logs that it cannot.
        kernel.SetUrlOpener(std::make_unique<rkUrlOpenerLinux>());
        CStartupTimes times(options.quiet ? nullptr : stdout);
        // The battle map's pinches count the fingers the shell has down.
        CBattleMapInput::SetTouchCounter([] { return rkTouchRegistry::Instance().GetCount(); });
        // An asked battle opens once the front door has started the game (the menu is in).
        bool battleOpened = !command.battleAsked;
        windowed->SetStopFlag(&g_interrupted);
        // The profile may have been edited or replaced while the player was in another window.
        windowed->SetFocusObserver([&gameCentre] { gameCentre->CheckProfile(); });
        // Whoever drives the window from outside may ask to be told when its picture comes to rest.
        std::optional<CStillPictureLog> stillPictures;
        if (const char* asked = std::getenv(kStillPicturesVariable); asked && std::string(asked) == "1")
            stillPictures.emplace(stdout);
        windowed->SetFrameObserver([&times, &kernel, &battleOpened, &options, &stillPictures](const auto& turn) {
            if (stillPictures)
                stillPictures->OnFrame(CStillPictureLog::Clock::now(),
                                       {turn.tookInput, turn.newPicture,
                                        kernel.IsLoading() || kernel.HasPendingSceneChange(), IsPlayingOn(kernel),
                                        turn.gameSeconds, TopSceneName(kernel)});
            const bool menuShown = IsMainMenuShown(kernel);
            times.OnFrame(menuShown);
            if (!battleOpened && menuShown) {
                battleOpened = true;
                OpenAskedBattle(kernel, options);
            }
        });
        // The shell's alerts show over the window while it is open.
        CSdlAlertPresenter alerts(window->GetWindow());
        const CAlertPresenterScope alertsOverTheWindow(alerts);
        const long frames = windowed->Run();
        CKernel::DestroyInstance();
        if (!options.quiet)
            std::printf("drew %ld frames in the window, saved and shut down\n", frames);
        return kExitOk;
    }

    return PlayHeadlessBattle(kernel, options, &g_interrupted);
}
