#pragma once

#include "framework/battle/file/BattleBody.h"
#include "framework/battle/map/MapFile.h"

#include <functional>
#include <optional>
#include <string>

// Reads a battle file's body from its readable description (JSON), so that battles and test
// fixtures are kept as text. The description names its map twice: "map", the map id the game
// looks up, and "mapSource", the map's description, from which come the grid, the checks of every
// cell named and the city links of the region.
//
//   {
//     "map": 1,                         map id (a map setting of the game)
//     "mapSource": "riverbend",         the map, as the caller's map source finds it
//     "region": [col, row, cols, rows], the playable region; the whole map when left out
//     "victory": 1, "roundLimit": 30, "target": 10,
//     "stars": [[type, target], ...],   up to three star conditions
//     "battleAge": 0, "noMapText": false, "stationaryHitPointPercent": 100,
//     "countries": [{...}], "buildings": [{...}], "armies": [{...}], "areas": [{...}],
//     "armyAI": [...], "weather": [...], "triggers": [...], "reinforcements": [...],
//     "reinforcementCards": [...], "marked": [[col, row], ...], "princesses": [...],
//     "strategyOverrides": [...], "strategySchedule": [...],
//     "divideLand": false                divide the region's land among the countries
//   }
//
// Records are objects whose keys name the record's fields (the tables in BattleDescription.cpp);
// a field left out is 0 unless it has a default. Cells are given as [column, row]. Armies name
// their owner by country id ("owner"), and so may buildings; the owner of their cell follows. An army of
// kind 41 restores the garrison of the building on its cell and takes the building's owner.
// With "divideLand" every land cell of the region that no building or army claims goes to a
// country: the cells of an owned city's land (the map's city links) to the city's owner, the rest
// to the owner of the nearest claimed cell in steps over land (the first claimed on a tie), and
// land that no step over land reaches to the owner of the nearest claimed cell. Sea stays unowned.
// An army that leaves out "maxHp" starts at its full strength by the settings (its army setting
// for its owner's country, or its city's garrison, at its level and strength); one that leaves
// out "hp" starts with its maximum. An army that starts outside 0 < hp <= max hp is refused, and
// so is one whose kind or level the settings lack.
// Unknown keys, values of the wrong kind or out of the field's range, cells off the map or outside
// the region, unknown owners and two armies or buildings on one cell are refused.
class CSettingsTables;

class CBattleDescription {
public:
    // The map of a "mapSource" name; nothing when there is none.
    using MapSource = std::function<std::optional<CMapFile>(const std::string& mapSource)>;

    // The body, or nothing with the first fault logged as "name: where: what".
    [[nodiscard]] static std::optional<CBattleBody> Parse(const std::string& json, const std::string& name,
                                                         const MapSource& maps, const CSettingsTables& settings);
};
