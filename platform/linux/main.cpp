#include "core/SysFontText.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/BattleRunner.h"
#include "platform/linux/audio/rkOpenALSoundBridge.h"
#include "platform/linux/GameKernel.h"
#include "platform/linux/rkEffectManagerBridge.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "platform/linux/rkSysFontRasterizer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Without a window the kernel runs a phone-sized screen.
constexpr int kHeadlessScreenWidth = 1334;
constexpr int kHeadlessScreenHeight = 750;

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

void PrintUsage()
{
    std::printf(
        "Usage: hexmarch [--battle NAME | --save NAME] [--seed N] [--rounds N] [--quiet] [--bundle DIR]\n"
        "                [--documents DIR]\n"
        "Plays a battle headless, every country played by the computer, and prints each round and the result.\n"
        "  --battle NAME    the bundle's battle file: conquest<N>, stage<N> or fortest (default conquest1)\n"
        "  --save NAME      continue the battle save NAME of the documents folder instead\n"
        "  --seed N         seed of the dice and the computer players (default: from the clock; printed)\n"
        "  --rounds N       stop the battle after round N if it has not ended (default 200)\n"
        "  --quiet          print only the battle with its seed and the result\n"
        "  --bundle DIR     read the game data from DIR (default: the bundle beside the program)\n"
        "  --documents DIR  keep saves and settings in DIR (default: $XDG_DATA_HOME/hexmarch)\n");
}

// A whole decimal number that fits an int.
bool ParseNumber(const char* text, long low, long high, int& value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (!*text || *end || number < low || number > high)
        return false;
    value = int(number);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    GameFolders folders = DefaultGameFolders();
    BattleRunOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int number = 0;
        bool ok = true;
        if (std::strcmp(option, "--quiet") == 0) {
            options.quiet = true;
            continue;
        }
        if (!value || std::strcmp(option, "--help") == 0) {
            ok = false;
        } else if (std::strcmp(option, "--bundle") == 0) {
            folders.bundle = value;
        } else if (std::strcmp(option, "--documents") == 0) {
            folders.documents = value;
        } else if (std::strcmp(option, "--battle") == 0) {
            ok = ParseBattleName(value, options);
        } else if (std::strcmp(option, "--save") == 0) {
            options.saveName = value;
        } else if (std::strcmp(option, "--seed") == 0) {
            ok = ParseNumber(value, 0, 0x7fffffff, number);
            options.seed = number;
        } else if (std::strcmp(option, "--rounds") == 0) {
            ok = ParseNumber(value, 1, 100000, number);
            options.roundCap = number;
        } else {
            ok = false;
        }
        if (!ok) {
            if (std::strcmp(option, "--help") != 0)
                std::fprintf(stderr, "hexmarch: cannot use %s%s%s\n", option, value ? " " : "", value ? value : "");
            PrintUsage();
            return std::strcmp(option, "--help") == 0 ? 0 : 2;
        }
        ++i;
    }

    if (!options.quiet) {
        std::printf("Hexmarch %s\n", HEXMARCH_VERSION);
        std::printf("bundle:    %s\n", folders.bundle.c_str());
        std::printf("documents: %s\n", folders.documents.c_str());
    }
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(folders));
    // Without a sound device the bridge runs muted: the game never fails to start for want of sound.
    CAudioEngine::SetBridgeFactory([] { return std::make_unique<rkOpenALSoundBridge>(); });
    SetSysFontRenderer(RenderSysFontText);

    CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(DeviceCountryCode()));
    kernel.SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
    kernel.Init(kHeadlessScreenWidth, kHeadlessScreenHeight, 0, 0, nullptr, 1.0f);
    if (!options.quiet) {
        std::printf("kernel systems:  %s\n", JoinNames(kernel.GetSystemNames()).c_str());
        std::printf("kernel entities: %s\n", JoinNames(kernel.GetEntityNames()).c_str());
        std::printf("properties:      %d defined\n", kernel.GetProperties().Count());
        if (const CDataSystem* data = CDataSystem::FromKernel(kernel)) {
            const size_t problems = data->GetLoadReport().Problems().size();
            std::printf("settings tables: %zu loaded, %zu problems%s\n", CDataSystem::GetTableFiles().size(), problems,
                        problems ? " (logged above)" : "");
        }
    }

    const auto start = std::chrono::steady_clock::now();
    const CBattleRunner::Outcome outcome = CBattleRunner(kernel, stdout).Run(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CKernel::DestroyInstance();
    if (outcome.status == CBattleRunner::Status::Failed)
        return 1;
    if (!options.quiet)
        std::printf("played in %.2f s headless and shut down\n", seconds);
    return 0;
}
