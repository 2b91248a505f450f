/*
 * Carries a program from its parsed arguments to a played battle. PrepareProgram comes before the
 * kernel, as it installs the file lookup; CheckKernelProperties and CheckStartedKernel then
 * examine a kernel, and PlayHeadlessBattle runs the battle and takes the kernel down. The steps
 * that return an optional give an exit status when the program must end and nullopt when it goes
 * on. Refuse supplies the message and status wherever the game cannot be played, and the kernel is
 * destroyed before it is called.
 */
#include "platform/linux/game/ProgramStart.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/GameProperties.h"
#include "framework/kernel/IGuiSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/GeneralBank.h"
#include "platform/linux/game/ConsoleText.h"
#include "utility/Log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Unlike JoinAsList this uses commas throughout and gives "none" for an empty list.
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
    // Opening the folder is the real test of read permission, which status does not show.
    std::filesystem::directory_iterator entries(bundle, error);
    if (error)
        return "the bundle folder " + bundle + " cannot be read: " + error.message();
    return {};
}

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
        // The comparison adds 1 for a stage with at least one star and 0 otherwise. Stages with 3,
        // 0 and 1 stars give 2 won and 4 stars.
        won += stage.stars >= 1;
        stars += stage.stars;
    }
    std::string text = CountOf(won, "stage", "stages") + " won (" + CountOf(stars, "star", "stars") + ") of " +
                       std::to_string(stages->GetStages().size()) + " unlocked, campaigns";
    for (int id : campaigns->GetUnlocked())
        text += " " + std::to_string(id);
    return text;
}

// "corps: level 1, 1000 gold, 500 medals, 0 generals, 0 pieces of equipment, value 0".
std::string DescribeCorps(const CCorps& corps)
{
    return "level " + std::to_string(corps.GetLevel()) + ", " + std::to_string(corps.GetGold()) + " gold, " +
           std::to_string(corps.GetMedal()) + " medals, " +
           CountOf(corps.GetGeneralBank()->GetGeneralCount(), "general", "generals") + ", " +
           CountOf(corps.GetEquipmentBank()->GetNumEquipments(), "piece", "pieces") + " of equipment, value " +
           std::to_string(corps.GetValue());
}

// One set serves both the blocking before the hand-over and the unblocking after it, so the two
// cannot drift apart.
sigset_t StopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    return stops;
}

// Quiet runs show errors only.
void ErrorsOnly(LogLevel level, const char* message, void*)
{
    if (level == LogLevel::Error)
        std::fprintf(stderr, "[error] %s\n", message);
}

} // namespace

void HandOverToHeadlessProgram(char** argv)
{
    // The signal mask and pending signals survive execv, while handlers fall back to their
    // defaults. Without the block, a Ctrl+C between the start of the new program and its own
    // handler would kill it.
    const sigset_t stops = StopSignals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stops, &before);
    const std::string program = ExecutableFolder() + "/" + kHeadlessProgramName;
    execv(program.c_str(), argv);
    // execv returns only on failure. The saved mask is put back, rather than the two signals
    // simply unblocked, so a signal that was blocked before the call stays blocked.
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void ReceiveStopSignals(void (*handler)(int))
{
    // The handlers must be in place before the unblocking below: a pending signal is delivered at
    // once, and with the default action it would end the process.
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
    const sigset_t stops = StopSignals();
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

int Refuse(const std::string& reason)
{
    std::fprintf(stderr, "hexmarch: %s\n", reason.c_str());
    return kExitNotPlayed;
}

std::optional<int> PrepareProgram(const GameCommandLine& command)
{
    const GameFolders& folders = command.folders;
    // Faults go before help, so "--help --seed x" prints the usage on standard error and returns
    // 2, while a plain --help prints it on standard output and returns 0.
    if (!command.error.empty()) {
        std::fprintf(stderr, "hexmarch: %s\n", command.error.c_str());
        PrintUsage(stderr, folders.bundle);
        return kExitBadArguments;
    }
    if (command.help) {
        PrintUsage(stdout, folders.bundle);
        return kExitOk;
    }
    if (command.options.quiet)
        SetLogSink(ErrorsOnly, nullptr);

    if (!command.options.quiet) {
        std::printf("Hexmarch %s\n", HEXMARCH_VERSION);
        std::printf("bundle:    %s\n", folders.bundle.c_str());
        std::printf("documents: %s\n", folders.documents.c_str());
    }
    // The folder is checked before the file lookup is installed, so a wrong path is reported as
    // such and not as missing files later on.
    if (const std::string fault = BundleFolderFault(folders.bundle); !fault.empty())
        return Refuse(fault);
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(folders));
    return std::nullopt;
}

std::optional<int> CheckKernelProperties(CKernel& kernel, const GameCommandLine& command)
{
    const std::vector<std::string> missing = FindMissingGameProperties(kernel.GetProperties());
    if (missing.empty())
        return std::nullopt;
    // The reference kernel is dead after this line. The message below uses only the list of names
    // and the command line, which do not belong to it.
    CKernel::DestroyInstance();
    return Refuse(command.folders.bundle + "/global_data.xml is missing or damaged: it does not define " +
                  CountOf(int(missing.size()), "property", "properties") + " the game needs (" + JoinAsList(missing) +
                  ")");
}

std::optional<int> CheckStartedKernel(CKernel& kernel, const GameCommandLine& command)
{
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    // The count is taken now because the data system is reached through the kernel, which may be
    // destroyed before the message is built. A kernel without a data system counts as having no
    // problems.
    const size_t problems = data ? data->GetLoadReport().Problems().size() : 0;
    if (!command.options.quiet) {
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
        // The text is copied because the GUI system it comes from belongs to the kernel destroyed
        // next.
        const std::string fault = gui->GetLayoutFault();
        CKernel::DestroyInstance();
        return Refuse(fault + "; the game does not start on a damaged bundle");
    }
    // A battle on refused tables would play by rules the data does not hold: the game does not start.
    if (problems) {
        CKernel::DestroyInstance();
        return Refuse("the settings tables of " + command.folders.bundle + " have " +
                      CountOf(int(problems), "problem", "problems") +
                      " (logged above); the game does not start on damaged data");
    }
    return std::nullopt;
}

int PlayHeadlessBattle(CKernel& kernel, const BattleRunOptions& options, const volatile std::sig_atomic_t* interrupted)
{
    // The caller's options are const, so the stop flag goes into a copy.
    BattleRunOptions headless = options;
    headless.interrupted = interrupted;
    // The steady clock is not moved by changes of the system time, and the measured span covers
    // the battle alone, not the shutdown.
    const auto start = std::chrono::steady_clock::now();
    const CBattleRunner::Outcome outcome = CBattleRunner(kernel, stdout).Run(headless);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Pause has to come while the kernel still exists. The outcome is held by value, so it can be
    // read after the kernel is gone.
    kernel.Pause();
    CKernel::DestroyInstance();
    // Only Failed counts as not played: a battle that was lost, stalled, capped or interrupted
    // still returns 0.
    if (outcome.status == CBattleRunner::Status::Failed)
        return Refuse("no battle was played");
    if (!options.quiet)
        std::printf("played in %.2f s headless, saved and shut down\n", seconds);
    return kExitOk;
}
