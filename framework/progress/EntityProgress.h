#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/progress/IScreenProgress.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IProgressContext;
class IStore;
class CStoreEntity;
namespace Game::ProtoBuf {
class ProgressArgs;
}

// The entity "Progress": creates the progress stores and registers each with the kernel under its
// name, keeps the tutorial index, copies a progress record into every store and fills one from
// them, ticks the stores once a second and passes the corps level on to them. Whole records (the
// headquarters save, cloud saves) go through Load and Save. It answers the screens' questions of
// the progression.
class CEntityProgress : public IEntity, public IScreenProgress {
public:
    static constexpr const char* TASK_TIMER = "TaskTimer";
    static constexpr int TASK_INTERVAL_MS = 1000;

    // Makes one store over the progression's context.
    using StoreMaker = std::unique_ptr<CStoreEntity> (*)(IProgressContext& context);
    struct StoreKind {
        const char* name = nullptr;
        StoreMaker make = nullptr;
    };

    explicit CEntityProgress(IProgressContext& context);
    ~CEntityProgress() override;

    // Creates the stores and starts the task timer.
    bool Init(CKernel* kernel) override;
    // Stops the timer, which calls this entity, and releases the stores, so that a progression
    // made later in the same kernel starts with fresh ones.
    bool Exit(CKernel* kernel) override;

    // The stores in their creation order: a store may reach those made before it in its Init.
    static const std::vector<StoreKind>& StoreKinds();

    void Load(const Game::ProtoBuf::ProgressArgs& record);
    void Save(Game::ProtoBuf::ProgressArgs& record) const;
    // Fresh stores and tutorial index 1; the task timer goes on.
    void Reset();
    void NotifyCorpsLevel(int level);
    void OnTaskTimer();

    // Whether the condition of the tutorial task holds; fallback answers a condition this game
    // does not check. Task 0 always holds.
    bool CheckTutorialCondition(int taskId, bool fallback) const;
    // Moves the tutorial index to the task's next one when its condition holds.
    bool AdvanceTutorial(int taskId);
    int GetTutorialIndex() const { return m_tutorialIndex; }
    // The tutorial the player is at: the next task's id, 0 once every one is done. A new player
    // is at the first, so the logo's route sends him to a mandatory tutorial until it is done.
    int GetCurrentTutorialId() const override { return m_tutorialIndex; }
    // The corps' reward of this version, once: the corps keeps which version it was paid for in
    // its record. False without a corps.
    bool GiveVersionReward(std::vector<std::pair<int, int>>& rewards) override;

    // The store registered under that name; null when there is none.
    IStore* GetStore(const std::string& name) const;

private:
    void CreateStores();
    // The campaigns that the won stages imply are unlocked, with the highest one's first stage.
    void RepairCampaigns();
    void ReleaseStores();

    IProgressContext& m_context;
    int m_tutorialIndex = 1;
    // Ordered by name: every walk visits the stores in that order.
    std::map<std::string, IStore*> m_stores;
};
