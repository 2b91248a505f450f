/*
 * Converts a trigger event between its 44 raw bytes and named fields. Ten 32-bit integers lie at
 * offsets 0 to 36, the fired flag at 40 and the padding at 41 to 43. Read and Write spell out the
 * same offsets separately, so a change to one must be made in the other.
 */
#include "framework/battle/file/TriggerEventRecord.h"

#include "framework/battle/file/RecordBytes.h"

using namespace RecordBytes;

TriggerEventRecord TriggerEventRecord::Read(const CBattleBody::TriggerEventRecord& bytes)
{
    const uint8_t* r = bytes.data();
    TriggerEventRecord record;
    record.id = GetI32(r, 0);
    record.next = GetI32(r, 4);
    record.condition = GetI32(r, 8);
    record.effect = GetI32(r, 12);
    record.subject = GetI32(r, 16);
    record.country = GetI32(r, 20);
    record.value = GetI32(r, 24);
    record.reserved = GetI32(r, 28);
    record.round = GetI32(r, 32);
    record.dialogue = GetI32(r, 36);
    record.fired = GetU8(r, 40);
    // The padding is carried along so that an unchanged record writes back byte for byte.
    for (int i = 0; i < 3; ++i)
        record.padding[size_t(i)] = GetU8(r, 41 + i);
    return record;
}

CBattleBody::TriggerEventRecord TriggerEventRecord::Write() const
{
    CBattleBody::TriggerEventRecord bytes{};
    uint8_t* r = bytes.data();
    PutI32(r, 0, id);
    PutI32(r, 4, next);
    PutI32(r, 8, condition);
    PutI32(r, 12, effect);
    PutI32(r, 16, subject);
    PutI32(r, 20, country);
    PutI32(r, 24, value);
    PutI32(r, 28, reserved);
    PutI32(r, 32, round);
    PutI32(r, 36, dialogue);
    PutU8(r, 40, fired);
    for (int i = 0; i < 3; ++i)
        PutU8(r, 41 + i, padding[size_t(i)]);
    return bytes;
}
