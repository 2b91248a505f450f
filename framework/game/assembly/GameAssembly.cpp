#include "framework/game/assembly/GameAssembly.h"

#include "framework/battle/flow/EntityWarReport.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameProgress.h"
#include "framework/game/KernelPurchaseHost.h"
#include "framework/game/UserSystem.h"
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
#include "framework/mapview/figures/MotionalElement.h"
#include "framework/online/net/NetworkSystem.h"
#include "framework/online/net/ProtocolCodec.h"
#include "framework/online/net/ServerTransport.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/PurchaseRecordFile.h"
#include "framework/online/purchase/SandboxStoreSystem.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/online/CouponGrant.h"
#include "framework/scenes/online/SceneSandboxPayment.h"
#include "gui/layout/ControlFactory.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

#include <chrono>
#include <random>

namespace {

NetworkHooks GameNetworkHooks(const GamePlatformServices& platform)
{
    NetworkHooks hooks;
    hooks.makeTransport = MakeServerTransport;
    hooks.makeCodec = [] { return std::make_unique<CProtocolCodec>(); };
    hooks.deviceId = platform.deviceId;
    hooks.clockMs = [] {
        using namespace std::chrono;
        return static_cast<int64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    // A run's numbers start somewhere new, so the server never mistakes a request of this run
    // for a repeat of one of the last.
    hooks.firstSequence = [] {
        std::random_device device;
        return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(10000, 300000)(device));
    };
    hooks.orphanReply = [](CKernel& kernel, int32_t commandId, const std::vector<uint8_t>& body) {
        GiveLateCouponReply(kernel, commandId, body.data(), static_cast<int>(body.size()));
    };
    return hooks;
}

UserSystemHooks UserHooks(const GamePlatformServices& platform)
{
    UserSystemHooks hooks;
    hooks.deviceUuid = platform.deviceId;
    hooks.keepUuid = platform.keepDeviceId;
    hooks.newUuid = platform.newDeviceId;
    return hooks;
}

// The purchase system over the running game, its orders kept in the writable folder under this
// machine's identity (the device id is also the UUID the server knows the player by).
std::unique_ptr<CIAPSystem> MakePurchaseSystem(const std::function<std::string()>& deviceId)
{
    auto system = std::make_unique<CIAPSystem>(std::make_unique<CKernelPurchaseHost>());
    rkFileUtils* files = rkFileUtils::GetInstance();
    const std::string device = deviceId ? deviceId() : std::string();
    if (files && !device.empty())
        system->SetRecordFile(std::make_unique<CPurchaseRecordFile>(files->GetWritablePath(CPurchaseRecordFile::FILE_NAME),
                                                                    CPurchaseRecordFile::Machine{device, device}));
    else
        LogWarning("purchases: no writable folder or device identity, so orders are not kept across runs");
    return system;
}

// The game server's sandbox store, bought from under this machine's identity.
CSandboxStoreSystem::Hooks SandboxStoreHooks(const std::function<std::string()>& deviceId)
{
    CSandboxStoreSystem::Hooks hooks;
    hooks.makeTransport = MakeServerTransport;
    hooks.account = deviceId;
    hooks.writablePath = [](const std::string& name) {
        rkFileUtils* files = rkFileUtils::GetInstance();
        return files ? files->GetWritablePath(name) : std::string();
    };
    return hooks;
}

} // namespace

CKernelRegistration GameKernelRegistration(const GamePlatformServices& platform)
{
    const bool windowed = platform.windowed;
    GameSystemHooks hooks;
    // Going to the background (minimised, the window closed, SIGINT or SIGTERM, the end of a
    // headless run) saves everything.
    hooks.saveAll = SaveAll;
    hooks.loadWarReports = [](CKernel& kernel) {
        if (CEntityWarReport* reports = CGame(kernel).GetWarReport())
            reports->LoadSummaries();
    };
    // Without a window the program plays battles headless: it registers no screen, so start-up
    // asks for none.
    hooks.withScreens = windowed && platform.opensLogo;
    const bool drawsThroughGL = windowed && platform.drawsThroughGL;

    DataSystemHooks dataHooks;
    // The player's corps, its progress and the headquarters save live with the game system.
    CGameProgress::FillHooks(std::make_shared<CGameProgress>(platform.gameCentre, platform.peerLink), platform.deviceId,
                             {platform.secondServerUrl, platform.secondServerPin}, hooks, dataHooks);

    CKernelRegistration registration;
    registration.AddSystem("AudioSystem", [] { return std::make_unique<CAudioSystem>(); })
        .AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); })
        .AddEntity("Camera", [] { return std::make_unique<CEntityCamera>(); })
        .AddEntity("WarReport", [] { return std::make_unique<CEntityWarReport>(); })
        .AddSystem("DataSystem", [dataHooks] { return std::make_unique<CDataSystem>(dataHooks); })
        .SetProperties({{"CountryCode", platform.countryCode},
                        {"CURL", platform.server.url},
                        {"Salt", platform.server.salt},
                        {"FPrint", platform.server.pin},
                        {"CAFile", platform.server.caFile}});
    if (drawsThroughGL)
        registration.AddSystem("RenderSystem", [] { return std::make_unique<CRenderSystem>(); });
    registration.AddSystem("TextSystem", [] { return std::make_unique<CTextSystem>(FontManagerHooks()); });
    if (windowed) {
        // The game's own element kinds join the toolkit's before any layout is read.
        RegisterMotionalElements(CControlFactory::Instance());
        registration.AddSystem("GUISystem", [] { return std::make_unique<CGUISystem>(); });
        if (drawsThroughGL)
            registration.AddSystem("MotionSystem", [] { return std::make_unique<CMotionSystem>(); });
    }
    registration
        .AddSystem("SceneManager",
                   [windowed, more = platform.registerMoreScenes] {
                       if (!windowed)
                           return std::make_unique<CSceneManager>();
                       return std::make_unique<CSceneManager>([more](CSceneManager& manager) {
                           RegisterSceneCreators(manager);
                           // The sandbox store's own dialog, opened by the store for a payment.
                           manager.RegisterScene(CSandboxStoreSystem::PAYMENT_SCREEN, MakeScene<CSceneSandboxPayment>);
                           if (more)
                               more(manager);
                       });
                   })
        .AddSystem("GameSystem", [hooks] { return std::make_unique<CGameSystem>(hooks); })
        .AddSystem("Network", [network = GameNetworkHooks(platform)] { return std::make_unique<CNetworkSystem>(network); })
        .AddSystem("TimerSystem", [] { return std::make_unique<CTimerSystem>(); })
        .AddSystem("UserSystem", [hooks = UserHooks(platform)] { return std::make_unique<CUserSystem>(hooks); })
        .AddSystem(CIAPSystem::NAME, [deviceId = platform.deviceId] { return MakePurchaseSystem(deviceId); })
        .AddSystem(CSandboxStoreSystem::NAME, [deviceId = platform.deviceId] {
            return std::make_unique<CSandboxStoreSystem>(SandboxStoreHooks(deviceId));
        });
    // No item bank exists yet for the rewards to go to; the service is never offered here.
    if (platform.newRewardedVideo) {
        registration.AddSystem("AdSystem", [newBridge = platform.newRewardedVideo] {
            return std::make_unique<CAdSystem>(newBridge(), CAdSystem::ItemHooks{});
        });
    }
    return registration;
}
