/*
 * Converts the battle header between its 136 stored bytes and the struct, one field at a time at
 * fixed offsets. Read and Write use the same offset for each field, so a change to one needs the
 * same change in the other. Neither checks a value or the buffer's length: the caller must supply
 * 136 bytes, and judging counts is left to the code that parses the body.
 */
#include "framework/battle/file/BattleHeader.h"

#include "framework/battle/file/RecordBytes.h"

using namespace RecordBytes;

BattleHeader BattleHeader::Read(const uint8_t* in)
{
    BattleHeader h;
    h.formatMarker = GetI32(in, 0);
    h.mapId = GetI32(in, 4);
    h.startColumn = GetI32(in, 8);
    h.startRow = GetI32(in, 12);
    h.columns = GetI32(in, 16);
    h.rows = GetI32(in, 20);
    h.countryCount = GetI32(in, 24);
    h.areaStateCount = GetI32(in, 28);
    h.buildingCount = GetI32(in, 32);
    h.armyCount = GetI32(in, 36);
    h.armyAICount = GetI32(in, 40);
    h.triggerEventCount = GetI32(in, 44);
    h.weatherCount = GetI32(in, 48);
    h.victoryType = GetI32(in, 52);
    h.roundLimit = GetI32(in, 56);
    h.targetValue = GetI32(in, 60);
    h.reinforcementCount = GetI32(in, 64);
    h.stationaryHitPointPercent = GetI32(in, 68);
    h.table1Count = GetI32(in, 72);
    h.table2Count = GetI32(in, 76);
    h.markedAreaCount = GetI32(in, 80);
    h.cardTargetCount = GetI32(in, 84);
    h.battleAge = GetI32(in, 88);
    // Bytes 92, 94 and 95 are passed over, so whatever they hold is lost on reading.
    h.noMapText = GetU8(in, 93);
    h.cellCount = GetI32(in, 96);
    // Each condition takes four bytes, type then target: condition 2 has its type at 108 and its
    // target at 110, ending where the next field starts at 112.
    for (int i = 0; i < STAR_CONDITIONS; ++i) {
        h.stars[i].type = GetI16(in, 100 + 4 * i);
        h.stars[i].target = GetI16(in, 102 + 4 * i);
    }
    h.placedPrincessCount = GetI32(in, 112);
    h.strategyOverrideCount = GetI32(in, 116);
    h.strategyScheduleCount = GetI32(in, 120);
    h.pendingTriggerId = GetI32(in, 124);
    h.pendingTriggerCountry = GetI32(in, 128);
    h.reinforcementEntryCount = GetI32(in, 132);
    return h;
}

void BattleHeader::Write(uint8_t* out) const
{
    PutI32(out, 0, formatMarker);
    PutI32(out, 4, mapId);
    PutI32(out, 8, startColumn);
    PutI32(out, 12, startRow);
    PutI32(out, 16, columns);
    PutI32(out, 20, rows);
    PutI32(out, 24, countryCount);
    PutI32(out, 28, areaStateCount);
    PutI32(out, 32, buildingCount);
    PutI32(out, 36, armyCount);
    PutI32(out, 40, armyAICount);
    PutI32(out, 44, triggerEventCount);
    PutI32(out, 48, weatherCount);
    PutI32(out, 52, victoryType);
    PutI32(out, 56, roundLimit);
    PutI32(out, 60, targetValue);
    PutI32(out, 64, reinforcementCount);
    PutI32(out, 68, stationaryHitPointPercent);
    PutI32(out, 72, table1Count);
    PutI32(out, 76, table2Count);
    PutI32(out, 80, markedAreaCount);
    PutI32(out, 84, cardTargetCount);
    PutI32(out, 88, battleAge);
    // These four bytes have to be written too: with them every byte from 0 to 135 is set, so the
    // output need not be cleared beforehand.
    PutU8(out, 92, 1);
    PutU8(out, 93, noMapText);
    PutU16(out, 94, 0);
    PutI32(out, 96, cellCount);
    for (int i = 0; i < STAR_CONDITIONS; ++i) {
        PutU16(out, 100 + 4 * i, uint16_t(stars[i].type));
        PutU16(out, 102 + 4 * i, uint16_t(stars[i].target));
    }
    PutI32(out, 112, placedPrincessCount);
    PutI32(out, 116, strategyOverrideCount);
    PutI32(out, 120, strategyScheduleCount);
    PutI32(out, 124, pendingTriggerId);
    PutI32(out, 128, pendingTriggerCountry);
    PutI32(out, 132, reinforcementEntryCount);
}
