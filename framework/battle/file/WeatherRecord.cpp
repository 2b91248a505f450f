/*
 * Converts a weather period between its 16 raw bytes and four 32-bit integers; the offsets in Read
 * and Write must stay the same. Kinds and rounds are not checked here.
 */
#include "framework/battle/file/WeatherRecord.h"

#include "framework/battle/file/RecordBytes.h"

using namespace RecordBytes;

WeatherRecord WeatherRecord::Read(const CBattleBody::WeatherRecord& bytes)
{
    const uint8_t* r = bytes.data();
    return {GetI32(r, 0), GetI32(r, 4), GetI32(r, 8), GetI32(r, 12)};
}

CBattleBody::WeatherRecord WeatherRecord::Write() const
{
    CBattleBody::WeatherRecord bytes{};
    uint8_t* r = bytes.data();
    PutI32(r, 0, kind);
    PutI32(r, 4, value);
    PutI32(r, 8, firstRound);
    PutI32(r, 12, rounds);
    return bytes;
}
