#pragma once

#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/data/MapDefRecords.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/TempDirectory.h"

#include <string>

// Terrain of the fixture maps: terrain number n is of type n. Descriptions use
//   . plain (1)   ~ sea (1)   f forest (2)   ^ mountain (3)   s swamp (type 5, 3)   X cliff (impassable)
// and a crossing costs 3.
CTerrainTable FixtureTerrain();
// The legend lines for the symbols above.
extern const char* const kFixtureLegend;
// Every table of the game's sample data (data/json and data/config), read from its sources.
FixtureTables SampleTables();
// A map setting naming the file and the map's size in pixels.
MapDef MapSetting(const std::string& file, int width, int height);

// A small battle map built from a description (the grid part: "size", "grid" ... "end" and the
// side lines; the fixture legend is added), loaded through a real map file with the whole grid in
// play, over the standard rules fixture. Two countries: "blue" (country setting 1, side 1, camp 1,
// player) whose turn it is, and "red" (setting 2, side 2, camp 3, computer).
class BattleFixture {
public:
    explicit BattleFixture(const std::string& description);
    BattleFixture(const std::string& description, const PlayableRegion& region);
    // Over other settings than the standard ones.
    BattleFixture(const std::string& description, const FixtureTables& tables);

    int Id(int column, int row) const { return map.GetGrid().GetAreaID(column, row); }
    CUnitArea& Area(int column, int row) const { return *map.GetAreaByCell(column, row); }
    // Stands a new army of the type and movement in the cell; its area takes the owner.
    CUnitArmy& AddArmy(int column, int row, int type, CUnitCountry* owner, int movement = 0);
    // The same with an army setting of the fixture ("Pathfinder", 2, prices land as plain).
    CUnitArmy& AddArmyOfSetting(int column, int row, int settingId, CUnitCountry* owner, int movement = 0);
    // A new army of the type that stands nowhere yet.
    std::unique_ptr<CUnitArmy> MakeArmy(int type, CUnitCountry* owner = nullptr);
    // A building of a fixture setting (1 a city of level 1, 6 a stable) made for the cell.
    std::unique_ptr<CUnitBuilding> MakeBuilding(int settingId, int column, int row);
    // Such a building put on the cell, owned and listed by the country (none for null).
    CUnitArea& AddBuilding(int settingId, int column, int row, CUnitCountry* owner);

    // The army setting of each army type in the fixture.
    static int ArmySettingOfType(int type);

    CTestGameContext context{StandardTables()};
    CTerrainTable terrain = FixtureTerrain();
    CEntityArea areas;
    CEntityCountry countries{context};
    CEntityMap map{areas, countries, terrain};
    CUnitCountry* blue = nullptr;
    CUnitCountry* red = nullptr;

private:
    void Build(const std::string& description, const PlayableRegion& region);

    TempDirectory m_folder;
};
