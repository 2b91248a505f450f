/*
 * Turns the rank table into a lookup from equipment count to rank level; until Build has run,
 * every slot counts as locked.
 */
#include "framework/scenes/headquarters/EquipSlotRanks.h"

#include "framework/data/GeneralSettings.h"
#include "utility/Log.h"

void CEquipSlotRanks::Build(const CGeneralSettings& settings)
{
    m_needRanks.clear();
    for (int level = 1; level <= settings.GetMaxMilitaryRank(); ++level) {
        const MilitaryRankSetting* rank = settings.GetMilitaryRankSetting(level);
        if (!rank) {
            LogError("military rank %d has no settings row; the equipment slots ignore it", level);
            continue;
        }
        // emplace leaves an existing key alone, and levels rise, so the lowest rank wins: if ranks
        // 2 and 3 both have count 1, key 1 keeps 2.
        m_needRanks.emplace(rank->unlockEquipmentNum, level);
    }
}

int CEquipSlotRanks::NeedRank(int slot) const
{
    const auto found = m_needRanks.find(slot + 1);
    return found == m_needRanks.end() ? 0 : found->second;
}

bool CEquipSlotRanks::IsUnlocked(int slot, int rankLevel) const
{
    const auto found = m_needRanks.find(slot + 1);
    return found != m_needRanks.end() && rankLevel >= found->second;
}
