#include "framework/game/GameProgress.h"

#include "framework/data/DataSystem.h"
#include "framework/data/DataSystemHooks.h"
#include "framework/game/Game.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/online/IGameCentre.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityStage.h"
#include "utility/Log.h"

CGameProgress::CGameProgress(std::shared_ptr<IGameCentre> gameCentre, std::shared_ptr<IPeerLink> peerLink)
    : m_gameCentre(std::move(gameCentre)), m_peerLink(std::move(peerLink))
{
}

CGameProgress::~CGameProgress() = default;

CCorps* CGameProgress::GetCorps() const
{
    return m_corps;
}

void CGameProgress::InitCorps(CKernel& kernel)
{
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    if (!data) {
        LogError("start-up: no data system, so no corps");
        return;
    }
    m_context = std::make_unique<CKernelGameContext>(kernel, *data);
    auto* session = dynamic_cast<CEntityMultiplayer*>(kernel.AddEntity(
        "Multiplayer", std::make_unique<CEntityMultiplayer>(*m_context, m_peerLink.get(), m_gameCentre.get())));
    CMultiplayerPlayer* local = session ? session->GetLocalPlayer() : nullptr;
    if (!local) {
        LogError("start-up: the kernel holds an entity \"Multiplayer\" of another kind, so no corps");
        return;
    }
    local->InitCorps();
    m_corps = local->GetCorps();
    m_context->SetCorps(m_corps);
}

void CGameProgress::FillHooks(const std::shared_ptr<CGameProgress>& progress, std::function<std::string()> thisDevice,
                              const CEntityHeadquarters::ServerEndpoint& secondServer, GameSystemHooks& game,
                              DataSystemHooks& data)
{
    game.initLocalCorps = [progress](CKernel& kernel) { progress->InitCorps(kernel); };
    game.createProgress = [progress]() -> std::unique_ptr<IEntity> {
        if (!progress->m_context)
            return nullptr;
        return std::make_unique<CEntityProgress>(*progress->m_context);
    };
    game.createHeadquarters = [progress, thisDevice, secondServer]() -> std::unique_ptr<IEntity> {
        if (!progress->m_context)
            return nullptr;
        auto headquarters = std::make_unique<CEntityHeadquarters>(*progress->m_context, thisDevice);
        headquarters->SetSecondServer(secondServer);
        return headquarters;
    };
    // Another device's save waits for the game centre's sign-in to accept it or start afresh; the
    // wait is bounded, as the logo screen waits for "CheckPassed". Without a game centre no sign-in
    // ever comes, and the check settles at once.
    game.loadHeadquarters = [progress](IEntity& headquarters) {
        if (auto* loaded = dynamic_cast<CEntityHeadquarters*>(&headquarters)) {
            loaded->Load();
            loaded->AwaitSignIn(progress->m_gameCentre ? kSignInWaitSeconds : 0.0f);
        }
    };
    data.checkSaveCode = CheckStageSaveCode;
    data.saveHeadquarters = [](IEntity& headquarters) {
        // Save logs as an error what it could not write; the data system has no one else to tell.
        auto* saved = dynamic_cast<CEntityHeadquarters*>(&headquarters);
        if (!saved || !saved->Save())
            return;
        // The orders follow the goods they paid for (see CKernelPurchaseHost::SaveHeadquarters).
        CKernel* kernel = saved->GetKernel();
        if (const auto* purchases = kernel ? dynamic_cast<const CIAPSystem*>(kernel->GetSystem(CIAPSystem::NAME)) : nullptr)
            (void)purchases->SaveOrders();
    };
}

bool CheckStageSaveCode(IEntity& stage, int saveCode, int mode, int id)
{
    const auto* stages = dynamic_cast<const CEntityStage*>(&stage);
    return stages && stages->CheckSaveCode(saveCode, mode, id);
}

void SaveAll(CKernel& kernel)
{
    if (CDataSystem* data = CDataSystem::FromKernel(kernel)) {
        data->SaveAll();
        // A battle left in the middle goes on from its save; the failure is logged, and the shell
        // is on its way out with no screen to say it on.
        if (kernel.FindScene("SceneBattle") && !CGame(kernel).SaveBattle())
            LogError("going to the background: the running battle is not saved");
    }
    // The data system keeps the settings with the screens; a game without one still keeps them.
    if (!kernel.GetTopScene()) {
        // A failed write is logged, and the settings stay pending for the next save.
        if (CEntityProperty* properties = kernel.GetPropertyEntity())
            (void)properties->SaveSettings();
    }
}
