#include "core/text/SysFontText.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/GameProperties.h"
#include "framework/kernel/IGuiSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/battle/BattleMapInput.h"
#include "framework/scenes/base/KeyboardProvider.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneMain.h"
#include "gui/controls/EditBox.h"
#include "platform/linux/game/BattleRunner.h"
#include "platform/linux/game/CommandLine.h"
#include "platform/linux/game/ConsoleText.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/window/GameWindow.h"
#include "platform/linux/window/KeyboardImpl.h"
#include "platform/linux/services/SdlAlertPresenter.h"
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
#include "utility/Log.h"
#include "utility/Utility.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Without a window the kernel runs a phone-sized screen.
constexpr int kHeadlessScreenWidth = 1334;
constexpr int kHeadlessScreenHeight = 750;

// Exit statuses (listed in the usage text).
constexpr int kExitOk = 0;
constexpr int kExitNotPlayed = 1;
constexpr int kExitBadArguments = 2;

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

// Why the bundle folder cannot be read at all; empty when it can.
std::string BundleFolderFault(const std::string& bundle)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(bundle, error);
    if (!std::filesystem::exists(status))
        return "the bundle folder " + bundle + " does not exist";
    if (!std::filesystem::is_directory(status))
        return "the bundle " + bundle + " is not a folder";
    std::filesystem::directory_iterator entries(bundle, error);
    if (error)
        return "the bundle folder " + bundle + " cannot be read: " + error.message();
    return {};
}

// Set by SIGINT and SIGTERM: the headless battle stops after its round, the window closes, and
// either saves and shuts down.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

// "corps: level 1, 1000 gold, 500 medals, 0 generals, 0 pieces of equipment, value 0".
// "progress: 1 stage won (3 stars) of 3 unlocked, campaigns 1 2 3".
std::string DescribeProgress(CKernel& kernel)
{
    const CGame game(kernel);
    const CEntityStage* stages = game.GetStages();
    const CEntityCampaign* campaigns = game.GetCampaigns();
    if (!stages || !campaigns)
        return "none";
    int won = 0;
    int stars = 0;
    for (const auto& [id, stage] : stages->GetStages()) {
        won += stage.stars >= 1;
        stars += stage.stars;
    }
    std::string text = CountOf(won, "stage", "stages") + " won (" + CountOf(stars, "star", "stars") + ") of " +
                       std::to_string(stages->GetStages().size()) + " unlocked, campaigns";
    for (int id : campaigns->GetUnlocked())
        text += " " + std::to_string(id);
    return text;
}

std::string DescribeCorps(const CCorps& corps)
{
    return "level " + std::to_string(corps.GetLevel()) + ", " + std::to_string(corps.GetGold()) + " gold, " +
           std::to_string(corps.GetMedal()) + " medals, " +
           CountOf(corps.GetGeneralBank()->GetGeneralCount(), "general", "generals") + ", " +
           CountOf(corps.GetEquipmentBank()->GetNumEquipments(), "piece", "pieces") + " of equipment, value " +
           std::to_string(corps.GetValue());
}

// Quiet runs show errors only.
void ErrorsOnly(LogLevel level, const char* message, void*)
{
    if (level == LogLevel::Error)
        std::fprintf(stderr, "[error] %s\n", message);
}

int Refuse(const std::string& reason)
{
    std::fprintf(stderr, "hexmarch: %s\n", reason.c_str());
    return kExitNotPlayed;
}

// What keeps the kernel's start-up from running on this bundle; empty when nothing does.
std::string StartUpFault(const CProperty& properties, const std::string& bundle)
{
    const std::vector<std::string> missing = FindMissingGameProperties(properties);
    if (!missing.empty())
        return bundle + "/global_data.xml is missing or damaged: it does not define " +
               CountOf(int(missing.size()), "property", "properties") + " the game needs (" + JoinAsList(missing) +
               ")";
    return {};
}

// The main menu is on top, revealed, with its entrance over.
bool IsMainMenuShown(const CKernel& kernel)
{
    const auto* menu = dynamic_cast<const CSceneMain*>(kernel.GetTopScene());
    return menu && !kernel.IsLoading() && menu->IsFullyShown();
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
    const GameFolders& folders = command.folders;
    const BattleRunOptions& options = command.options;
    if (!command.error.empty()) {
        std::fprintf(stderr, "hexmarch: %s\n", command.error.c_str());
        PrintUsage(stderr, folders.bundle);
        return kExitBadArguments;
    }
    if (command.help) {
        PrintUsage(stdout, folders.bundle);
        return kExitOk;
    }
    if (options.quiet)
        SetLogSink(ErrorsOnly, nullptr);

    if (!options.quiet) {
        std::printf("Hexmarch %s\n", HEXMARCH_VERSION);
        std::printf("bundle:    %s\n", folders.bundle.c_str());
        std::printf("documents: %s\n", folders.documents.c_str());
    }
    if (const std::string fault = BundleFolderFault(folders.bundle); !fault.empty())
        return Refuse(fault);
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(folders));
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
    if (const std::string fault = StartUpFault(kernel.GetProperties(), folders.bundle); !fault.empty()) {
        CKernel::DestroyInstance();
        return Refuse(fault);
    }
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
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    const size_t problems = data ? data->GetLoadReport().Problems().size() : 0;
    if (!options.quiet) {
        std::printf("kernel systems:  %s\n", JoinNames(kernel.GetSystemNames()).c_str());
        std::printf("kernel entities: %s\n", JoinNames(kernel.GetEntityNames()).c_str());
        std::printf("properties:      %d defined\n", kernel.GetProperties().Count());
        std::printf("settings tables: %zu read\n", CDataSystem::GetTableFiles().size());
        if (const CCorps* corps = CGame(kernel).GetPlayerCorps())
            std::printf("corps:           %s\n", DescribeCorps(*corps).c_str());
        std::printf("progress:        %s\n", DescribeProgress(kernel).c_str());
    }
    // Every screen is a form of the layout file: without it the window would show nothing to play.
    if (const IGuiSystem* gui = kernel.GetGuiSystem(); gui && !gui->GetLayoutFault().empty()) {
        const std::string fault = gui->GetLayoutFault();
        CKernel::DestroyInstance();
        return Refuse(fault + "; the game does not start on a damaged bundle");
    }
    // A battle on refused tables would play by rules the data does not hold: the game does not start.
    if (problems) {
        CKernel::DestroyInstance();
        return Refuse("the settings tables of " + folders.bundle + " have " +
                      CountOf(int(problems), "problem", "problems") + " (logged above); the game does not start on damaged data");
    }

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
                                        kernel.IsLoading() || kernel.HasPendingSceneChange(), TopSceneName(kernel)});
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

    BattleRunOptions headless = options;
    headless.interrupted = &g_interrupted;
    const auto start = std::chrono::steady_clock::now();
    const CBattleRunner::Outcome outcome = CBattleRunner(kernel, stdout).Run(headless);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kernel.Pause();
    CKernel::DestroyInstance();
    if (outcome.status == CBattleRunner::Status::Failed)
        return Refuse("no battle was played");
    if (!options.quiet)
        std::printf("played in %.2f s headless, saved and shut down\n", seconds);
    return kExitOk;
}
