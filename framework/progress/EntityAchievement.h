#pragma once

#include "framework/progress/IStore.h"

#include <cstdint>
#include <map>
#include <vector>

class IProgressContext;
struct AchievementSetting;

// The store "Achievement": one record per achievement setting. Won stages and conquests advance
// the achievements of their type; an achievement finishes when its step reaches the target and
// pays its reward when the player closes it, which shows its successor. "FinishedAchievements"
// counts the visible ones finished and not yet closed.
class CEntityAchievement : public CStoreEntity {
public:
    static constexpr int STATUS_RUNNING = 0;
    static constexpr int STATUS_FINISHED = 1;
    static constexpr int STATUS_CLOSED = -1;
    // Raised when a closed achievement gave equipment (its id) or a princess (her type): the
    // screens show the newcomer.
    static constexpr const char* EVENT_NEW_EQUIPMENT = "EventAchievementEquipment";
    static constexpr const char* EVENT_NEW_PRINCESS = "EventAchievementPrincess";

    struct Record {
        const AchievementSetting* setting = nullptr;
        int id = 0;
        int status = STATUS_RUNNING;
        int step = 0;
        // Kept with the record; nothing here reads them.
        int bitflag = 0;
        bool visible = false;
        // Seconds since the epoch, server time; 0 before it was closed.
        int64_t closeTime = 0;
    };

    explicit CEntityAchievement(IProgressContext& context) : m_context(context) {}

    // One running record per setting, visible as the setting says.
    bool Init(CKernel* kernel) override;

    // Rows of unknown achievements are dropped.
    void Load(const Game::ProtoBuf::ProgressArgs& record) override;
    void Save(Game::ProtoBuf::ProgressArgs& record) const override;

    std::vector<const Record*> GetAchievementsByType(int type) const;
    const Record* GetAchievement(int id) const;
    // Every achievement of the type whose parameter matches (any, when parameter is below 1).
    void HandleAchievementType(int type, int data, int parameter);
    // True when this made the achievement finish; false for negative data or an unknown id.
    bool HandleAchievement(int id, int data);
    // Pays a finished achievement's reward and closes it; the id of the successor shown, or 0 (also
    // when the achievement is not finished: nothing is paid then).
    int CloseAchievement(int id);

private:
    static bool KeepsBestValue(int type);
    void Pay(const AchievementSetting& setting);
    void AddFinished(int delta);

    IProgressContext& m_context;
    std::map<int, Record> m_records;
};
