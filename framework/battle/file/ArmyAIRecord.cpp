/*
 * Converts a schedule entry to and from four consecutive int32 values; an unknown kind passes
 * through without a check.
 */
#include "framework/battle/file/ArmyAIRecord.h"

#include "framework/battle/file/RecordBytes.h"

using namespace RecordBytes;

ArmyAIRecord ArmyAIRecord::Read(const uint8_t* in)
{
    return {GetI32(in, 0), GetI32(in, 4), GetI32(in, 8), GetI32(in, 12)};
}

void ArmyAIRecord::Write(uint8_t* out) const
{
    PutI32(out, 0, configId);
    PutI32(out, 4, kind);
    PutI32(out, 8, round);
    PutI32(out, 12, value);
}
