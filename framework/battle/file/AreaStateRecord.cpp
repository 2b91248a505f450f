/*
 * Packs an area's state into 12 bytes and unpacks it again, byte by byte, so the result does not
 * depend on the machine's byte order.
 */
#include "framework/battle/file/AreaStateRecord.h"

void AreaStateRecord::Write(uint8_t* out) const
{
    out[0] = uint8_t(areaId);
    out[1] = uint8_t(areaId >> 8);
    out[2] = uint8_t(uint16_t(cityNameIndex));
    out[3] = uint8_t(uint16_t(cityNameIndex) >> 8);
    out[4] = marker;
    out[5] = uint8_t(occupationTrigger);
    // The country has six bits, 0 to 63: country 5 with level 2 gives 20 | 2 = 22, and reading 22
    // gives 22 >> 2 = 5 and 22 & 3 = 2.
    out[6] = uint8_t((fireLevel & 0x03) | (fireCountry << 2));
    out[7] = fireTurns;
    out[8] = fortificationId;
    out[9] = uint8_t(buildingOffsetX);
    out[10] = uint8_t(seaSite);
    out[11] = uint8_t(buildingOffsetY);
}

AreaStateRecord AreaStateRecord::Read(const uint8_t* in)
{
    AreaStateRecord record;
    record.areaId = uint16_t(in[0] | in[1] << 8);
    record.cityNameIndex = int16_t(uint16_t(in[2] | in[3] << 8));
    record.marker = in[4];
    record.occupationTrigger = int8_t(in[5]);
    record.fireLevel = in[6] & 0x03;
    record.fireCountry = in[6] >> 2;
    record.fireTurns = in[7];
    record.fortificationId = in[8];
    record.buildingOffsetX = int8_t(in[9]);
    record.seaSite = int8_t(in[10]);
    record.buildingOffsetY = int8_t(in[11]);
    return record;
}
