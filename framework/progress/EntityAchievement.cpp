/*
 * Tracks progress towards achievements and pays their prizes. A running record finishes in
 * HandleAchievement once its step reaches the target; CloseAchievement then pays it, stamps the
 * time and brings its successor into view. The "FinishedAchievements" property is adjusted step by
 * step along the way and set afresh by Load, so new code that changes the status or visibility of
 * a finished record must adjust it too.
 */
#include "framework/progress/EntityAchievement.h"

#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/IProgressContext.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <algorithm>

namespace {

constexpr const char* kFinishedProperty = "FinishedAchievements";
constexpr int kFirstBestValueType = 6;
constexpr int kLastBestValueType = 9;

} // namespace

bool CEntityAchievement::Init(CKernel*)
{
    m_records.clear();
    for (const AchievementSetting* setting : m_context.GetSettings().GetAchievementSettings())
        m_records[setting->id] = {setting, setting->id, STATUS_RUNNING, 0, 0, setting->initVisible != 0, 0};
    return true;
}

void CEntityAchievement::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    // Back to the start first, so that an achievement without a row in the record begins as
    // running with step 0.
    for (auto& [id, achievement] : m_records) {
        achievement.status = STATUS_RUNNING;
        achievement.step = 0;
        achievement.visible = achievement.setting->initVisible != 0;
    }
    int finished = 0;
    for (const Game::ProtoBuf::AchievementArgs& row : record.achievementlist()) {
        const AchievementSetting* setting = m_context.GetSettings().GetAchievementSetting(row.id());
        if (!setting)
            continue;
        Record& achievement = m_records[row.id()];
        achievement = {setting, row.id(), row.status(), row.step(), row.bitflag(), row.visible(), row.closetime()};
        // One finished while hidden is left out; it is counted when its predecessor is closed and
        // it comes into view.
        if (row.status() == STATUS_FINISHED && row.visible())
            ++finished;
    }
    // Set outright, not added, so the count from before the load does not linger.
    m_context.SetInt(kFinishedProperty, finished);
}

void CEntityAchievement::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    for (const auto& [id, achievement] : m_records) {
        Game::ProtoBuf::AchievementArgs* row = record.add_achievementlist();
        row->set_id(id);
        row->set_status(achievement.status);
        row->set_step(achievement.step);
        row->set_visible(achievement.visible);
        row->set_closetime(achievement.closeTime);
        row->set_bitflag(achievement.bitflag);
    }
}

// The pointers lead into the map and stay valid until Init clears it; later progress shows through
// them.
std::vector<const CEntityAchievement::Record*> CEntityAchievement::GetAchievementsByType(int type) const
{
    std::vector<const Record*> found;
    for (const auto& [id, achievement] : m_records) {
        if (achievement.setting->type == type)
            found.push_back(&achievement);
    }
    return found;
}

const CEntityAchievement::Record* CEntityAchievement::GetAchievement(int id) const
{
    const auto found = m_records.find(id);
    return found == m_records.end() ? nullptr : &found->second;
}

bool CEntityAchievement::KeepsBestValue(int type)
{
    return type >= kFirstBestValueType && type <= kLastBestValueType;
}

void CEntityAchievement::HandleAchievementType(int type, int data, int parameter)
{
    for (auto& [id, achievement] : m_records) {
        // HandleAchievement changes records but neither adds nor removes them, so calling it
        // inside this loop keeps the iteration valid.
        if (achievement.setting->type == type && (parameter < 1 || achievement.setting->parameter == parameter))
            HandleAchievement(id, data);
    }
}

bool CEntityAchievement::HandleAchievement(int id, int data)
{
    const auto found = m_records.find(id);
    if (data < 0 || found == m_records.end()) {
        LogError("Achievement: progress %d for achievement %d refused", data, id);
        return false;
    }
    Record& achievement = found->second;
    // With step 5 and data 3, types 6 to 9 stay at 5, their best, while other types add up to 8.
    achievement.step = KeepsBestValue(achievement.setting->type) ? std::max(achievement.step, data) : achievement.step + data;
    // The step still moves after the finish, but only a running record can finish, so true is
    // returned once per run.
    if (achievement.status != STATUS_RUNNING || achievement.step < achievement.setting->num)
        return false;
    achievement.status = STATUS_FINISHED;
    if (achievement.visible)
        AddFinished(1);
    return true;
}

int CEntityAchievement::CloseAchievement(int id)
{
    const auto found = m_records.find(id);
    // A closed record fails this test too, so a second call pays nothing.
    if (found == m_records.end() || found->second.status != STATUS_FINISHED) {
        LogError("Achievement: achievement %d is not finished and cannot be closed", id);
        return 0;
    }
    Record& achievement = found->second;
    Pay(*achievement.setting);
    achievement.status = STATUS_CLOSED;
    achievement.closeTime = m_context.GetServerTime();
    AddFinished(-1);
    const auto successor = m_records.find(achievement.setting->unlockId);
    // Without a successor the closed achievement stays visible; otherwise the successor takes its
    // place below.
    if (successor == m_records.end())
        return 0;
    achievement.visible = false;
    successor->second.visible = true;
    // The successor may have reached its target while hidden. It is counted now, so a count of 3
    // drops to 2 above and returns to 3.
    if (successor->second.status == STATUS_FINISHED)
        AddFinished(1);
    return successor->first;
}

void CEntityAchievement::Pay(const AchievementSetting& setting)
{
    CCorps* corps = m_context.GetCorps();
    if (!corps)
        return;
    // A prize below 1 means none. Weight 1 also raises the corps' value, so 10 medals add 10 to
    // it.
    if (setting.prizeMedals >= 1)
        corps->AddMedal(setting.prizeMedals, 1);
    if (setting.prizeGold >= 1)
        corps->AddGold(setting.prizeGold);
    if (corps->GetItemBank()) {
        for (const auto& [itemId, count] : setting.prizeItemId)
            corps->GetItemBank()->AddItem(itemId, count);
    }
    if (setting.prizeEquipmentId >= 1 && corps->GetEquipmentBank()) {
        corps->GetEquipmentBank()->AddEquipment(setting.prizeEquipmentId);
        // Fired after the bank has been given the equipment, so a listener that looks there comes
        // after the addition.
        m_context.FireEvent(EVENT_NEW_EQUIPMENT, setting.prizeEquipmentId);
    }
    if (setting.prizePrincessId >= 1 && corps->GetPrincessBank()) {
        corps->GetPrincessBank()->AddPrincess(setting.prizePrincessId);
        const PrincessSetting* princess = m_context.GetSettings().GetPrincessSetting(setting.prizePrincessId);
        // Carries the princess's type, not her id, and 0 when she has no setting.
        m_context.FireEvent(EVENT_NEW_PRINCESS, princess ? princess->type : 0);
    }
}

void CEntityAchievement::AddFinished(int delta)
{
    m_context.SetInt(kFinishedProperty, m_context.QueryInt(kFinishedProperty) + delta);
}
