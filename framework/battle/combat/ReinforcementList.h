#pragma once

#include "framework/battle/combat/ReinforcementRecord.h"
#include "framework/battle/combat/RoundOrderedList.h"

// The reinforcement armies waiting in one place: an area's list (keyed by the area id), a
// country's pool or a trigger's list (key -1).
class CReinforcementList : public CRoundOrderedList<ReinforcementRecord> {
public:
    const ReinforcementRecord* GetRecord(int index) const { return Get(index); }
    void AddRecord(const ReinforcementRecord& record) { Add(record); }
    void RemoveRecord(int index) { Remove(index); }
    // The records that are due move to the next round: the first always, each later one only as
    // far as it must to stay behind the one before it (rounds 3, 3, 6 become 4, 4, 6; rounds 3, 4,
    // 6 become 4, 5, 6), so the order holds.
    void PostponeDue();
};
