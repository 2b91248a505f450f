/*
 * Converts reserve armies and free card grants between their fixed-size byte records and plain
 * structs. Read and Write of each type use the same offsets, so a change to one needs the same
 * change in the other. Nothing is range-checked here: a value is carried over as it stands,
 * whether or not the battle can use it.
 */
#include "framework/battle/combat/ReinforcementRecord.h"

#include "framework/battle/file/RecordBytes.h"

using namespace RecordBytes;

namespace {

// The two arrays lie back to back: five skill levels from 40 end at 60, three equipment values end
// at 72, where countryId starts.
constexpr int kReinforcementSkillLevels = 40;
constexpr int kReinforcementEquipment = 60;

} // namespace

ReinforcementRecord ReinforcementRecord::Read(const CBattleBody::ReinforcementRecord& bytes)
{
    const uint8_t* r = bytes.data();
    ReinforcementRecord record;
    record.areaId = GetI32(r, 0);
    record.army = GetI32(r, 4);
    record.level = GetI16(r, 8);
    // Kept in stored form, since GetDirection undoes the exclusive-or on demand; converting here
    // would turn the direction round twice.
    record.storedDirection = GetU8(r, 10);
    record.role = GetU8(r, 11);
    record.triggerId = GetI16(r, 12);
    record.deathTrigger = GetI16(r, 14);
    record.aiMode = GetI16(r, 16);
    record.strength = GetI16(r, 18);
    record.aiSeaMode = GetI32(r, 20);
    record.aiConfig = GetI32(r, 24);
    record.generalId = GetI32(r, 28);
    record.militaryRank = GetI32(r, 32);
    record.nobilityRank = GetI32(r, 36);
    for (int i = 0; i < SKILLS; ++i)
        record.skillLevels[size_t(i)] = GetI32(r, kReinforcementSkillLevels + 4 * i);
    for (int i = 0; i < EQUIPMENT; ++i)
        record.equipment[size_t(i)] = GetI32(r, kReinforcementEquipment + 4 * i);
    record.countryId = GetI32(r, 72);
    record.round = GetI32(r, 76);
    return record;
}

CBattleBody::ReinforcementRecord ReinforcementRecord::Write() const
{
    CBattleBody::ReinforcementRecord bytes{};
    uint8_t* r = bytes.data();
    PutI32(r, 0, areaId);
    PutI32(r, 4, army);
    // The cast keeps the bit pattern, so a level of -1 goes out as 65535 and GetI16 reads it back
    // as -1.
    PutU16(r, 8, uint16_t(level));
    PutU8(r, 10, storedDirection);
    PutU8(r, 11, role);
    PutU16(r, 12, uint16_t(triggerId));
    PutU16(r, 14, uint16_t(deathTrigger));
    PutU16(r, 16, uint16_t(aiMode));
    PutU16(r, 18, uint16_t(strength));
    PutI32(r, 20, aiSeaMode);
    PutI32(r, 24, aiConfig);
    PutI32(r, 28, generalId);
    PutI32(r, 32, militaryRank);
    PutI32(r, 36, nobilityRank);
    for (int i = 0; i < SKILLS; ++i)
        PutI32(r, kReinforcementSkillLevels + 4 * i, skillLevels[size_t(i)]);
    for (int i = 0; i < EQUIPMENT; ++i)
        PutI32(r, kReinforcementEquipment + 4 * i, equipment[size_t(i)]);
    PutI32(r, 72, countryId);
    PutI32(r, 76, round);
    return bytes;
}

ReinforcementEntry ReinforcementEntry::Read(const CBattleBody::ReinforcementEntry& bytes)
{
    // The braces fill the members in declaration order, so reordering the struct would silently
    // swap the values.
    return {GetI32(bytes.data(), 0), GetI32(bytes.data(), 4), GetI32(bytes.data(), 8)};
}

CBattleBody::ReinforcementEntry ReinforcementEntry::Write() const
{
    CBattleBody::ReinforcementEntry bytes{};
    PutI32(bytes.data(), 0, cardId);
    PutI32(bytes.data(), 4, countryId);
    PutI32(bytes.data(), 8, round);
    return bytes;
}
