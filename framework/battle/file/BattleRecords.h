#pragma once

#include "framework/battle/file/BattleBody.h"

#include <array>

// What a battle keeps of its body besides the world: the header (victory, stars, counts) and the
// two battle tables, kept as read so that the battle's save writes them back.
struct BattleRecords {
    using Table = std::array<CBattleBody::TableEntry, CBattleBody::TABLE_ENTRIES>;

    // A table entry with no id (-1) and its index in byte 5.
    static Table ResetTable();

    BattleHeader header;
    Table table1 = ResetTable();
    Table table2 = ResetTable();
};
