#pragma once
// A digest of every decision of a battle, action by action: two builds that play the same seed
// made the same decisions when their digests agree.

#include "framework/battle/commands/BattleCommand.h"

#include <cstdint>

class CDecisionDigest {
public:
    void Add(bool decided, const BattleAction& action)
    {
        Mix(decided ? 1 : 0);
        for (int32_t field : {action.id, action.area, action.target, action.second, action.code, action.mode})
            Mix(uint32_t(field));
    }
    // 32 bits, so that a benchmark counter (a double) shows it whole.
    uint32_t Get() const { return uint32_t(m_hash ^ (m_hash >> 32)); }

private:
    // FNV-1a, word by word.
    void Mix(uint32_t word)
    {
        m_hash = (m_hash ^ word) * 0x100000001b3ull;
    }
    uint64_t m_hash = 0xcbf29ce484222325ull;
};
