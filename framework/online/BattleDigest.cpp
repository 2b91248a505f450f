#include "framework/online/BattleDigest.h"

#include "framework/battle/file/BattleBody.h"
#include "framework/battle/flow/EntityBattle.h"
#include "utility/Utility.h"

#include <vector>

namespace {

constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

uint32_t Mix(uint32_t hash, uint8_t byte)
{
    return (hash ^ byte) * kFnvPrime;
}

} // namespace

int32_t BattleDigest(const CEntityBattle& battle)
{
    const std::vector<uint8_t> body = battle.SerializeBattleData().Serialize(CBattleBody::Form::Save);
    uint32_t hash = kFnvOffset;
    for (uint8_t byte : body)
        hash = Mix(hash, byte);
    // The save leaves the generator out; a device that drew a number more would part ways later.
    const uint32_t seed = uint32_t(GetGameSeed());
    for (int shift = 0; shift < 32; shift += 8)
        hash = Mix(hash, uint8_t(seed >> shift));
    return int32_t(hash);
}
