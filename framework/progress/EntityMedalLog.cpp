/*
 * Keeps the list of medal gains as pairs of a reason and a figure, restored from the progress
 * record and written back to it. New gains come in through AddLog, which pays the corps; Load
 * refills the list without paying anything. Both the payment and the recharge total take an
 * entry's worth from GetLogMedals, which looks a purchase up in the settings at each call, so a
 * changed product changes the total of old entries too.
 */
#include "framework/progress/EntityMedalLog.h"

#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/IProgressContext.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMedalLogVersion = 1;
// Medals enter through the log at this weight of the corps value.
constexpr int kLogWeight = 2;

} // namespace

// A reason added here also needs its branch in GetLogMedals: without one it is worth 0 and AddLog
// drops it.
bool CEntityMedalLog::IsKnownReason(int reason)
{
    return reason == REASON_GRANT || reason == REASON_PURCHASE || reason == REASON_RETRIEVE;
}

void CEntityMedalLog::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    Clear();
    for (const Game::ProtoBuf::MedalLogArgs& row : record.medallogs()) {
        // An unknown reason parses as an unset field (the value stays among the row's unknown
        // fields): read as a grant it would pay medals it never was.
        if (!row.has_reason()) {
            LogWarning("MedalLog: a log row of an unknown reason is kept but not counted");
            m_unknownRows.push_back(row.SerializeAsString());
            continue;
        }
        if (row.data() < 0) {
            LogError("MedalLog: a log row with reason %d and figure %d is dropped", int(row.reason()), row.data());
            continue;
        }
        m_entries.push_back(Entry{int(row.reason()), row.data()});
    }
}

void CEntityMedalLog::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    record.set_medallogversion(kMedalLogVersion);
    for (const Entry& entry : m_entries) {
        Game::ProtoBuf::MedalLogArgs* row = record.add_medallogs();
        row->set_reason(Game::ProtoBuf::MedalReason(entry.reason));
        row->set_data(entry.data);
    }
    // These rows go after the known ones, so only the order within each group survives a load and
    // a save.
    for (const std::string& unknown : m_unknownRows) {
        if (!record.add_medallogs()->ParseFromString(unknown))
            LogError("MedalLog: a kept log row of an unknown reason could not be written back");
    }
}

void CEntityMedalLog::AddLog(int reason, int data)
{
    if (!IsKnownReason(reason) || data < 0)
        return;
    // Packs count here: one with 100 medals and a general pays its 100, yet adds 0 to
    // GetRechargeMedals(true).
    const int medals = GetLogMedals(reason, data, false);
    if (medals <= 0)
        return;
    m_entries.push_back(Entry{reason, data});
    if (CCorps* corps = m_context.GetCorps())
        corps->AddMedal(medals, kLogWeight);
}

int CEntityMedalLog::GetLogMedals(int reason, int data, bool onlyMedalProducts) const
{
    if (reason == REASON_GRANT || reason == REASON_RETRIEVE)
        return data;
    if (reason != REASON_PURCHASE)
        return 0;
    const PaySetting* product = m_context.GetSettings().GetPaySetting(data);
    if (!product)
        return 0;
    if (onlyMedalProducts && (product->prizeGeneralId >= 1 || !product->prizeItems.empty()))
        return 0;
    return product->medals;
}

int CEntityMedalLog::GetRechargeMedals(bool onlyMedalProducts) const
{
    // Wider than int, so that two entries of 2,000,000,000 sum to 4,000,000,000 and are answered
    // as 2,147,483,647 instead of overflowing.
    long long sum = 0;
    for (const Entry& entry : m_entries) {
        if (entry.reason == REASON_PURCHASE || entry.reason == REASON_RETRIEVE)
            sum += GetLogMedals(entry.reason, entry.data, onlyMedalProducts);
    }
    return int(std::min<long long>(sum, INT_MAX));
}
