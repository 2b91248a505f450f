// The headless game alone: the battle played by the computer in the console, without the window,
// sound and HTTPS libraries the window's program loads at start, so that a battle on a server or in
// a script costs only the game's own memory. It takes the same arguments as the window's program.
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/CommandLine.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/game/ProgramStart.h"
#include "platform/linux/game/rkEffectManagerBridge.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Set by SIGINT and SIGTERM: the battle stops after its round, saves and shuts down.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

int main(int argc, char** argv)
{
    // First of all, so that a signal while the game starts (or while the window's program handed
    // the run over) still ends it saved.
    ReceiveStopSignals(OnInterrupt);
    // Lines reach a pipe as they are printed, in order with the log on standard error.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const GameCommandLine command = ParseCommandLine({argv + 1, argv + argc}, DefaultGameFolders());
    if (const std::optional<int> exit = PrepareProgram(command))
        return *exit;
    CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(DeviceCountryCode()));
    if (const std::optional<int> exit = CheckKernelProperties(kernel, command))
        return *exit;
    kernel.SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
    kernel.Init(kHeadlessScreenWidth, kHeadlessScreenHeight, 0, 0, nullptr, 1.0f);
    if (const std::optional<int> exit = CheckStartedKernel(kernel, command))
        return *exit;
    return PlayHeadlessBattle(kernel, command.options, &g_interrupted);
}
