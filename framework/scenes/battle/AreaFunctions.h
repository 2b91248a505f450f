#pragma once

#include <array>
#include <bitset>
#include <string>

class CEntityMap;
class CUnitArea;
class CUnitCountry;
class CSettingsTables;

// The functions the battle screen offers for a selected area, in the order of their buttons.
enum AreaFunc {
    FUNC_CITY,
    FUNC_RECRUIT_ARMY,
    FUNC_DEFENSE,
    FUNC_BUILD,
    FUNC_DESTROY,
    FUNC_REPAIR,
    FUNC_TACTICS,
    FUNC_USEITEM,
    FUNC_GENERAL,
    FUNC_UNITINFO,
    FUNC_UNDO,
    NUM_AREA_FUNCS
};

// What the country whose turn it is may do with an area, and the picture of the recruit button
// (by the kind of army the building raises; null when recruiting is not offered).
struct AreaFunctions {
    std::bitset<NUM_AREA_FUNCS> shown;
    const char* recruitImage = nullptr;
};

// Who asks: the country whose turn it is, the player's country (its general slots), whether
// the map can take the last move back and whether the battle is a two-player one (no undo, no
// items).
struct AreaFuncAsker {
    const CUnitCountry* current = nullptr;
    const CUnitCountry* player = nullptr;
    bool canUndo = false;
    bool twoPlayer = false;
};

AreaFunctions ChooseAreaFunctions(const CUnitArea& area, const AreaFuncAsker& asker);

// The rows of the area box, in their order; a row shows only when its value is not 0.
enum AreaInfoRow {
    ROW_CITY_STRENGTH,
    ROW_POPULATION,
    ROW_MATERIAL,
    ROW_INDUSTRY,
    ROW_KNOWLEDGE,
    ROW_RECOVERY,
    ROW_HIT_CAVALRY,
    ROW_HIT_ARTILLERY,
    ROW_HIT_NAVY,
    ROW_ATTACK_NAVY,
    ROW_DEFENSE_INFANTRY,
    ROW_DEFENSE_CAVALRY,
    ROW_DEFENSE_ARTILLERY,
    NUM_AREA_INFO_ROWS
};

// The area box's content: the big picture (empty: keep the one shown), the icon over it (empty:
// hidden) and the row values.
struct AreaInfo {
    std::string terrainPicture;
    std::string iconPicture;
    std::array<int, NUM_AREA_INFO_ROWS> rows{};
};

// The settings give an unowned area's fortification its value; a fortification without a row
// shows its icon with no value (logged).
AreaInfo DescribeArea(const CUnitArea& area, const CSettingsTables& settings);

// A row's icon and its value as the box prints it: counts plain, outputs signed, the rest signed
// percentages.
const char* AreaInfoRowIcon(int row);
std::string FormatAreaInfoValue(int row, int value);
