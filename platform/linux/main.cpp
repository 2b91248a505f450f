#include "core/SysFontText.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/audio/rkOpenALSoundBridge.h"
#include "platform/linux/GameKernel.h"
#include "platform/linux/rkEffectManagerBridge.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "platform/linux/rkSysFontRasterizer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Without a window the kernel runs a phone-sized screen for a second of frames.
constexpr int kHeadlessScreenWidth = 1334;
constexpr int kHeadlessScreenHeight = 750;
constexpr int kHeadlessFrames = 60;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

void PrintUsage()
{
    std::printf("Usage: hexmarch [--bundle DIR] [--documents DIR]\n"
                "  --bundle DIR     read the game data from DIR (default: the bundle beside the program)\n"
                "  --documents DIR  keep saves and settings in DIR (default: $XDG_DATA_HOME/hexmarch)\n");
}

} // namespace

int main(int argc, char** argv)
{
    GameFolders folders = DefaultGameFolders();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bundle") == 0 && i + 1 < argc) {
            folders.bundle = argv[++i];
        } else if (std::strcmp(argv[i], "--documents") == 0 && i + 1 < argc) {
            folders.documents = argv[++i];
        } else {
            PrintUsage();
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }

    std::printf("Hexmarch %s\n", HEXMARCH_VERSION);
    std::printf("bundle:    %s\n", folders.bundle.c_str());
    std::printf("documents: %s\n", folders.documents.c_str());
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(folders));
    // Without a sound device the bridge runs muted: the game never fails to start for want of sound.
    CAudioEngine::SetBridgeFactory([] { return std::make_unique<rkOpenALSoundBridge>(); });
    SetSysFontRenderer(RenderSysFontText);

    CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(DeviceCountryCode()));
    kernel.SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
    kernel.Init(kHeadlessScreenWidth, kHeadlessScreenHeight, 0, 0, nullptr, 1.0f);
    std::printf("kernel systems:  %s\n", JoinNames(kernel.GetSystemNames()).c_str());
    std::printf("kernel entities: %s\n", JoinNames(kernel.GetEntityNames()).c_str());
    std::printf("properties:      %d defined\n", kernel.GetProperties().Count());
    if (const CDataSystem* data = CDataSystem::FromKernel(kernel)) {
        const size_t problems = data->GetLoadReport().Problems().size();
        std::printf("settings tables: %zu loaded, %zu problems%s\n", CDataSystem::GetTableFiles().size(), problems,
                    problems ? " (logged above)" : "");
    }
    for (int frame = 0; frame < kHeadlessFrames; ++frame) {
        kernel.Update(kFrameSeconds);
        kernel.Render();
    }
    CKernel::DestroyInstance();
    std::printf("Ran %d frames headless and shut down. The window, the battle, the GUI and the screens do not run "
                "in the game yet.\n",
                kHeadlessFrames);
    return 0;
}
