/*
 * Makes blank battle tables: entry 3, for example, starts FF FF 00 00 00 03.
 */
#include "framework/battle/file/BattleRecords.h"

BattleRecords::Table BattleRecords::ResetTable()
{
    Table table{};
    for (size_t i = 0; i < table.size(); ++i) {
        table[i][0] = 0xFF;
        table[i][1] = 0xFF;
        table[i][5] = uint8_t(i);
    }
    return table;
}
