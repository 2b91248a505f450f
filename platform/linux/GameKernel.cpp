#include "platform/linux/GameKernel.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameProgress.h"
#include "framework/kernel/AdSystem.h"
#include "framework/kernel/AudioSystem.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TextSystem.h"
#include "framework/kernel/TimerSystem.h"
#include "framework/kernel/view/FontManagerHooks.h"
#include "framework/kernel/view/GUISystem.h"
#include "framework/kernel/view/MotionSystem.h"
#include "framework/kernel/view/RenderSystem.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/MotionalElement.h"
#include "platform/linux/DeviceIdentity.h"
#include "framework/scenes/SceneFactory.h"
#include "gui/ControlFactory.h"
#include "platform/linux/UserLocale.h"
#include "platform/linux/rkRewardedVideoBridgeLinux.h"
#include "utility/Log.h"

#include <cctype>

CKernelRegistration GameKernelRegistration(const std::string& countryCode, bool windowed)
{
    GameSystemHooks hooks;
    // Going to the background (minimised, the window closed, SIGINT or SIGTERM, the end of a
    // headless run) saves everything.
    hooks.saveAll = SaveAll;
    hooks.loadWarReports = [](CKernel& kernel) {
        if (auto* reports = dynamic_cast<CEntityWarReport*>(kernel.GetEntity("WarReport")))
            reports->LoadSummaries();
    };
    // Without a window the program plays battles headless: it registers no screen, so start-up
    // asks for none.
    hooks.withScreens = windowed;

    DataSystemHooks dataHooks;
    // The player's corps, its progress and the headquarters save live with the game system.
    CGameProgress::FillHooks(std::make_shared<CGameProgress>(), GetDeviceUUID, hooks, dataHooks);
    dataHooks.saveBattle = [](IEntity& battle, const char* saveName) {
        auto* running = dynamic_cast<CEntityBattle*>(&battle);
        if (running && !running->SaveGame(saveName))
            LogError("the running battle was not saved to %s: the last save of it stays", saveName);
    };

    CKernelRegistration registration;
    registration.AddSystem("AudioSystem", [] { return std::make_unique<CAudioSystem>(); })
        .AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); })
        .AddEntity("Camera", [] { return std::make_unique<CEntityCamera>(); })
        .AddEntity("WarReport", [] { return std::make_unique<CEntityWarReport>(); })
        .AddSystem("DataSystem", [dataHooks] { return std::make_unique<CDataSystem>(dataHooks); })
        .SetProperties({{"CountryCode", countryCode}});
    if (windowed)
        registration.AddSystem("RenderSystem", [] { return std::make_unique<CRenderSystem>(); });
    registration.AddSystem("TextSystem", [] { return std::make_unique<CTextSystem>(FontManagerHooks()); });
    if (windowed) {
        // The game's own element kinds join the toolkit's before any layout is read.
        RegisterMotionalElements(CControlFactory::Instance());
        registration.AddSystem("GUISystem", [] { return std::make_unique<CGUISystem>(); })
            .AddSystem("MotionSystem", [] { return std::make_unique<CMotionSystem>(); });
    }
    registration
        .AddSystem("SceneManager",
                   [windowed] {
                       return windowed ? std::make_unique<CSceneManager>(RegisterSceneCreators)
                                       : std::make_unique<CSceneManager>();
                   })
        .AddSystem("GameSystem", [hooks] { return std::make_unique<CGameSystem>(hooks); })
        .AddSystem("TimerSystem", [] { return std::make_unique<CTimerSystem>(); })
        // No item bank exists yet for the rewards to go to; the service is never offered here.
        .AddSystem("AdSystem", [] {
            return std::make_unique<CAdSystem>(std::make_unique<rkRewardedVideoBridgeLinux>(), CAdSystem::ItemHooks{});
        });
    return registration;
}

std::string DeviceCountryCode()
{
    // language[_territory][.codeset][@modifier]; the territory is two or three letters.
    const std::string name = UserLocaleName();
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return {};
    const size_t end = name.find_first_of(".@", underscore);
    const std::string territory = name.substr(underscore + 1, end == std::string::npos ? end : end - underscore - 1);
    if (territory.size() < 2 || territory.size() > 3)
        return {};
    for (char letter : territory) {
        if (!std::isalpha(static_cast<unsigned char>(letter)))
            return {};
    }
    return territory;
}
