/*
 * Moves the front of a round-ordered list back in one pass, leaving its order intact.
 */
#include "framework/battle/combat/ReinforcementList.h"

void CReinforcementList::PostponeDue()
{
    int last = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        ReinforcementRecord& record = m_items[i];
        if (i > 0 && record.round > last)
            continue;
        ++record.round;
        last = record.round;
    }
}
