#pragma once
// The game's kernel in its window as scripts/run starts it, over the bundle and a documents folder
// of its own, on the desktop's X server or a private Xvfb.
#include "bench/PrivateDisplay.h"
#include "core/text/SysFontText.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/window/GameWindow.h"
#include "platform/linux/window/ScreenMetrics.h"
#include "platform/linux/window/WindowedGame.h"
#include "platform/linux/game/rkEffectManagerBridge.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

struct CWindowedKernel {
    // A window of the size given (0: the game's own first size).
    explicit CWindowedKernel(const char* title, int width = 0, int height = 0)
    {
        std::filesystem::create_directories(documents);
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
        SetSysFontRenderer(RenderSysFontText);
        std::string reason;
        window = CGameWindow::Open(title, &reason);
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", reason.c_str());
            return;
        }
        if (width > 0 && height > 0)
            window->SetSize(width, height);
        kernel.emplace(GameKernelRegistration("", true));
        kernel->SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
        game.emplace(*kernel, *window);
        const ScreenMetrics metrics = game->Prepare();
        kernel->Init(metrics.screenWidth, metrics.screenHeight, 0, ScreenMetrics::kLayoutClass, nullptr,
                     metrics.contentScale);
    }
    ~CWindowedKernel()
    {
        game.reset();
        kernel.reset();
        window.reset();
        std::filesystem::remove_all(documents);
    }
    CWindowedKernel(const CWindowedKernel&) = delete;
    CWindowedKernel& operator=(const CWindowedKernel&) = delete;

    // Events as the loop takes them.
    void PollEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            game->HandleEvent(event);
    }

    CPrivateDisplay display;
    std::string documents = std::filesystem::temp_directory_path() / ("hexmarch-bench-" + std::to_string(::getpid()));
    std::unique_ptr<CGameWindow> window;
    std::optional<CKernel> kernel;
    std::optional<CWindowedGame> game;
};
