/*
 * Creates the progress stores from one table, hands them to the kernel and keeps plain pointers to
 * them by name. Loading, saving, the task timer and a corps level change each walk that map and
 * pass the call on, so a store joins them all by being in the table. The ad system's counters
 * travel in the same record although that system is no store. A load ends with a repair of the
 * campaigns, and a reset replaces the stores themselves. The tutorial methods judge a task by its
 * settings, the won stages and the corps' generals.
 */
#include "framework/progress/EntityProgress.h"

#include "framework/data/SettingsTables.h"
#include "framework/kernel/AdSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/progress/EntityResult.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/IProgressContext.h"
#include "framework/progress/IStore.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int kTaskTick = 1;

// The pointer comes back as void*, so it must have gone in as CEntityProgress*, as Init passes it:
// the class has two bases, and the address of one of them need not be that of the whole object.
void RunTaskTimer(CKernel*, const char*, void* userData)
{
    static_cast<CEntityProgress*>(userData)->OnTaskTimer();
}

// The branch is chosen at compile time, so a store may do without the context in its constructor.
template <typename Store> std::unique_ptr<CStoreEntity> MakeStore(IProgressContext& context)
{
    if constexpr (std::is_constructible_v<Store, IProgressContext&>)
        return std::make_unique<Store>(context);
    else
        return std::make_unique<Store>();
}

CAdSystem* FindAdSystem(CKernel* kernel)
{
    return kernel ? dynamic_cast<CAdSystem*>(kernel->GetSystem("AdSystem")) : nullptr;
}

} // namespace

CEntityProgress::CEntityProgress(IProgressContext& context) : m_context(context)
{
}

CEntityProgress::~CEntityProgress() = default;

// Stores are also looked up by these names (RepairCampaigns asks for "Campaign" and "Stage", the
// purchase store for "MedalLog"); a renamed one is not found there and the step is skipped without
// a message.
const std::vector<CEntityProgress::StoreKind>& CEntityProgress::StoreKinds()
{
    static const std::vector<StoreKind> kinds = {
        {"Achievement", &MakeStore<CEntityAchievement>}, {"Stage", &MakeStore<CEntityStage>},
        {"Campaign", &MakeStore<CEntityCampaign>},       {"MedalLog", &MakeStore<CEntityMedalLog>},
        {"Purchase", &MakeStore<CEntityPurchase>},       {"Result", &MakeStore<CEntityResult>},
        {"Domination", &MakeStore<CEntityDomination>},
    };
    return kinds;
}

bool CEntityProgress::Init(CKernel* kernel)
{
    CreateStores();
    if (!kernel->AddTimer(TASK_TIMER, TASK_INTERVAL_MS, RunTaskTimer, this, -1, true))
        LogError("Progress: the task timer could not be set: timed rewards and missions wait");
    return true;
}

bool CEntityProgress::Exit(CKernel* kernel)
{
    kernel->RemoveTimer(TASK_TIMER);
    // A progression made after this one must start with stores of its own, not inherit these.
    ReleaseStores();
    return true;
}

void CEntityProgress::CreateStores()
{
    CKernel* kernel = GetKernel();
    for (const StoreKind& kind : StoreKinds()) {
        // A name already taken hands back the registered entity and deletes the one passed in.
        IEntity* registered = kernel->AddEntity(kind.name, kind.make(m_context));
        auto* store = dynamic_cast<IStore*>(registered);
        if (store == nullptr) {
            LogError("Progress: the name of the store \"%s\" is held by another entity", kind.name);
            kernel->ReleaseEntity(kind.name);
            continue;
        }
        m_stores[kind.name] = store;
    }
}

void CEntityProgress::ReleaseStores()
{
    // Newest first, as the kernel releases entities: a store may reach those made before it.
    const std::vector<StoreKind>& kinds = StoreKinds();
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
        // Erasing first leaves no pointer to a released store in the map, and a name that
        // CreateStores passed over is not released here.
        if (m_stores.erase(kind->name) > 0)
            GetKernel()->ReleaseEntity(kind->name);
    }
}

IStore* CEntityProgress::GetStore(const std::string& name) const
{
    const auto found = m_stores.find(name);
    return found == m_stores.end() ? nullptr : found->second;
}

void CEntityProgress::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    m_tutorialIndex = record.tutorialindex();
    for (const auto& [name, store] : m_stores)
        store->Load(record);
    if (CAdSystem* ads = FindAdSystem(GetKernel())) {
        if (record.has_adsystem()) {
            const Game::ProtoBuf::AdSystemArgs& saved = record.adsystem();
            ads->LoadState({saved.refreshtime(), saved.videolimit(), saved.videotimes()});
        } else {
            // Otherwise the counters of the state held before the load would live on beside the
            // new record.
            ads->ResetState();
        }
    }
    // Only now are both stores filled: the walk above goes by name, so "Campaign" is loaded before
    // "Stage".
    RepairCampaigns();
}

void CEntityProgress::RepairCampaigns()
{
    CKernel* kernel = GetKernel();
    auto* campaigns = dynamic_cast<CEntityCampaign*>(kernel->GetEntity("Campaign"));
    const auto* stages = dynamic_cast<const CEntityStage*>(kernel->GetEntity("Stage"));
    if (!campaigns || !stages)
        return;
    std::vector<int> implied;
    stages->GetUnlockedCampaignIds(implied);
    for (int id : implied) {
        if (!campaigns->IsCampaignUnlocked(id))
            campaigns->UnlockCampaign(id);
    }
    // Asked after the loop, so a campaign just unlocked can be the highest.
    campaigns->UnlockFirstStageOfCampaign(campaigns->GetHighest());
}

void CEntityProgress::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    record.set_tutorialindex(m_tutorialIndex);
    for (const auto& [name, store] : m_stores)
        store->Save(record);
    // mutable_adsystem creates the part, so without an ad system this adds none, and a Load of a
    // record that lacks it resets the counters.
    if (const CAdSystem* ads = FindAdSystem(GetKernel())) {
        const CAdSystem::SavedState state = ads->SaveState();
        Game::ProtoBuf::AdSystemArgs* saved = record.mutable_adsystem();
        saved->set_refreshtime(state.refreshTime);
        saved->set_videolimit(state.videoLimit);
        saved->set_videotimes(state.videoTimes);
    }
}

// The old stores are released, so a pointer taken earlier from GetStore must be fetched again. The
// ad system keeps its counters.
void CEntityProgress::Reset()
{
    ReleaseStores();
    CreateStores();
    m_tutorialIndex = 1;
}

void CEntityProgress::NotifyCorpsLevel(int level)
{
    for (const auto& [name, store] : m_stores)
        store->OnCorpsLevel(level);
}

void CEntityProgress::OnTaskTimer()
{
    for (const auto& [name, store] : m_stores)
        store->OnTaskTimer(kTaskTick);
}

bool CEntityProgress::CheckTutorialCondition(int taskId, bool fallback) const
{
    if (taskId == 0)
        return true;
    const TutorialDef* task = m_context.GetSettings().GetTutorialDef(taskId);
    if (!task)
        return false;
    if (task->pass == "stage passed") {
        const auto* stages = dynamic_cast<const CEntityStage*>(GetKernel() ? GetKernel()->GetEntity("Stage") : nullptr);
        return stages && stages->IsStagePassed(task->stageId);
    }
    if (task->pass == "bought general") {
        const CCorps* corps = m_context.GetCorps();
        return corps && corps->GetGeneralBank() && corps->GetGeneralBank()->GetGeneral(task->checkId);
    }
    if (task->pass == "city unlocked" || task->pass == "age upgraded")
        return true;
    return fallback;
}

bool CEntityProgress::GiveVersionReward(std::vector<std::pair<int, int>>& rewards)
{
    CCorps* corps = m_context.GetCorps();
    return corps && corps->GiveVersionReward(rewards);
}

bool CEntityProgress::AdvanceTutorial(int taskId)
{
    if (!CheckTutorialCondition(taskId, true))
        return false;
    const TutorialDef* task = m_context.GetSettings().GetTutorialDef(taskId);
    // The index follows the task given, not the current one: a task 3 whose next is 4 sets 4
    // whatever the index was. An id other than 0 without settings has failed the check above, so
    // the fallback 0 is reached only by task 0.
    m_tutorialIndex = task ? task->next : 0;
    return true;
}
