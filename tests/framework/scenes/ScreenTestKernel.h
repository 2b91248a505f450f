#pragma once

#include "framework/game/assembly/GameAssembly.h"
#include "framework/kernel/Kernel.h"

#include <memory>

// The game's own kernel as the screens' tests run it: windowed, without the logo, started at the
// size given. The player's state (the two-player session with its corps, the progression and the
// headquarters, which settles the start-up check) is left out: each test puts in its own.
inline std::unique_ptr<CKernel> StartScreenTestKernel(GamePlatformServices platform, int width, int height)
{
    platform.windowed = true;
    platform.opensLogo = false;
    auto kernel = std::make_unique<CKernel>(GameKernelRegistration(platform));
    kernel->Init(width, height, 0, 2, nullptr, 1.0f);
    for (const char* name : {"Headquarters", "Progress", "Multiplayer"})
        kernel->ReleaseEntity(name);
    kernel->SetInt("CheckPassed", 0);
    return kernel;
}
