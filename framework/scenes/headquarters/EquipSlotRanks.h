#pragma once

#include <map>

class CGeneralSettings;

// Which military rank opens each of a general's three equipment slots: slot i opens at the lowest
// rank whose UnlockEquipmentNum is i + 1. A count that no rank names leaves its slot locked for
// every rank.
class CEquipSlotRanks {
public:
    // Reads the ranks 1 up to the highest; a missing rank row is logged and skipped.
    void Build(const CGeneralSettings& settings);
    // The rank level that opens the slot; 0 when none does.
    int NeedRank(int slot) const;
    bool IsUnlocked(int slot, int rankLevel) const;

private:
    // Equipment count -> the lowest rank level with it.
    std::map<int, int> m_needRanks;
};
