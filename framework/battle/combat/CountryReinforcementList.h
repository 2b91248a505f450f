#pragma once

#include "framework/battle/combat/ReinforcementRecord.h"
#include "framework/battle/combat/RoundOrderedList.h"

// The free tactical cards granted to one country (keyed by its country id).
class CCountryReinforcementList : public CRoundOrderedList<ReinforcementEntry> {
public:
    const ReinforcementEntry* GetEntry(int index) const { return Get(index); }
    void AddEntry(const ReinforcementEntry& entry) { Add(entry); }
    void RemoveEntry(int index) { Remove(index); }
};
