/*
 * Turns a short text description into a playable battle map and puts units on it. The constructors
 * lead into Build, which adds the terrain legend, parses the text, saves it as a map file in a
 * temporary folder, loads the map from that file and then creates the two countries. The later
 * helpers take army and building settings from the context and put the objects on cells of that
 * map, so they need Build to have finished. Hard preconditions stop the program through RK_ASSERT,
 * while other failures are recorded as test failures and let the run go on.
 */
#include "tests/framework/battle/BattleFixture.h"

#include "tools/maptool/MapDescription.h"

#include "utility/Assert.h"

#include <gtest/gtest.h>

#include <filesystem>

// Each base number is the terrain type that FixtureTerrain prices: f has base 2 and so costs 2,
// while X has base 6 and gets -1. No symbol draws type 3.
const char* const kFixtureLegend = "terrain . base=0\n"
                                   "terrain ~ base=1\n"
                                   "terrain f base=2\n"
                                   "terrain ^ base=4\n"
                                   "terrain s base=5\n"
                                   "terrain X base=6\n";

MapDef MapSetting(const std::string& file, int width, int height)
{
    MapDef setting;
    setting.file = file;
    setting.width = width;
    setting.height = height;
    return setting;
}

// Keys are the folder and file name joined by a slash, such as "json/ArmySettings.json", the form
// CommandTables uses too. Subfolders are not descended into, and a missing folder makes
// directory_iterator throw.
FixtureTables SampleTables()
{
    FixtureTables tables;
    const std::filesystem::path root(HEXMARCH_DATA_DIR);
    for (const char* folder : {"json", "config"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder))
            tables[std::string(folder) + "/" + entry.path().filename().string()] = ReadWholeFile(entry.path());
    }
    return tables;
}

CTerrainTable FixtureTerrain()
{
    CTerrainTable terrain;
    // Indexed by terrain type; the -1 of type 6 marks it impassable.
    const int costs[] = {1, 1, 2, 2, 3, 3, -1};
    for (int type = 0; type < 7; ++type) {
        terrain.SetMapTerrainType(type, type);
        CTerrainTable::TypeCosts typeCosts;
        typeCosts.movementCost = costs[type];
        // The penalties grow with the type so that terrains can be told apart: type 4 gives
        // cavalry 40 and artillery 20. A navy pays nothing on the sea, type 1, and 100 elsewhere.
        typeCosts.penaltyCavalry = 10 * type;
        typeCosts.penaltyArtillery = 5 * type;
        typeCosts.penaltyNavy = type == 1 ? 0 : 100;
        terrain.SetTypeCosts(type, typeCosts);
    }
    CTerrainTable::TypeCosts crossing;
    crossing.movementCost = 3;
    terrain.SetTypeCosts(CTerrainTable::CROSSING_TYPE, crossing);
    return terrain;
}

BattleFixture::BattleFixture(const std::string& description) : BattleFixture(description, PlayableRegion{})
{
}

BattleFixture::BattleFixture(const std::string& description, const PlayableRegion& region)
{
    Build(description, region);
}

// Initialising context here replaces its default of StandardTables, and it happens before
// countries is built over it.
BattleFixture::BattleFixture(const std::string& description, const FixtureTables& tables) : context(tables)
{
    Build(description, PlayableRegion{});
}

void BattleFixture::Build(const std::string& description, const PlayableRegion& region)
{
    std::string text = description;
    // The legend goes in just before the first "grid", so the symbols are declared above the rows
    // that use them; a text without that word gets it at the front.
    const size_t gridLine = text.find("grid");
    text.insert(gridLine == std::string::npos ? 0 : gridLine, kFixtureLegend);
    std::optional<CMapFile> file = CMapDescription::Parse(text, "fixture");
    // Every test builds on the map: a fixture that does not parse stops the program.
    RK_ASSERT(file);
    const std::string path = m_folder.File("fixture.map");
    EXPECT_TRUE(file->Save(path));
    const MapDef setting = MapSetting(path, file->columns * CHexGrid::COLUMN_STEP, file->rows * CHexGrid::ROW_STEP);
    // A region without a positive columnCount, as the other constructors pass, means the whole
    // grid.
    const PlayableRegion whole{0, 0, file->columns, file->rows};
    EXPECT_TRUE(map.Init(1, &setting, region.columnCount > 0 ? region : whole));

    blue = countries.CreateCountry();
    EXPECT_TRUE(blue->Init(&map, 1, 1));
    blue->SetSide(1);
    blue->SetCamp(1);
    blue->SetAIControlled(false);
    red = countries.CreateCountry();
    EXPECT_TRUE(red->Init(&map, 2, 2));
    red->SetSide(2);
    red->SetCamp(3);
    countries.SetCurrentIndex(0);
}

// Types run from 1 to 6, so the leading 0 only fills the unused index; type 3 gives setting 24.
int BattleFixture::ArmySettingOfType(int type)
{
    const int settings[] = {0, 1, 13, 24, 31, 38, 39};
    RK_ASSERT(type >= 1 && type <= 6);
    return settings[type];
}

// The caller owns the army, and no area knows of it yet. An unknown setting stops the program
// before Init could dereference null.
std::unique_ptr<CUnitArmy> BattleFixture::MakeArmy(int type, CUnitCountry* owner)
{
    auto army = std::make_unique<CUnitArmy>(context);
    const ArmySetting* setting = context.GetSettings().GetArmySetting(ArmySettingOfType(type));
    const bool ready = setting && army->Init(*setting, owner, 1);
    RK_ASSERT(ready);
    return army;
}

// The building is initialised for the cell's area but not put there; AddBuilding does that with
// SetBuilding.
std::unique_ptr<CUnitBuilding> BattleFixture::MakeBuilding(int settingId, int column, int row)
{
    auto building = std::make_unique<CUnitBuilding>(context);
    EXPECT_TRUE(building->Init(settingId, &Area(column, row)));
    return building;
}

// A former owner keeps the area in its list, so start from an unowned cell or use
// CommandWorld::Own.
CUnitArea& BattleFixture::AddBuilding(int settingId, int column, int row, CUnitCountry* owner)
{
    CUnitArea& area = Area(column, row);
    area.SetBuilding(MakeBuilding(settingId, column, row));
    area.SetOwner(owner);
    if (owner)
        owner->AddArea(&area);
    return area;
}

CUnitArmy& BattleFixture::AddArmy(int column, int row, int type, CUnitCountry* owner, int movement)
{
    return AddArmyOfSetting(column, row, ArmySettingOfType(type), owner, movement);
}

CUnitArmy& BattleFixture::AddArmyOfSetting(int column, int row, int settingId, CUnitCountry* owner, int movement)
{
    auto army = std::make_unique<CUnitArmy>(context);
    const ArmySetting* setting = context.GetSettings().GetArmySetting(settingId);
    const bool ready = setting && army->Init(*setting, owner, 1);
    RK_ASSERT(ready);
    army->SetMovement(movement);
    // Taken before PlaceArmy, which is handed the owning pointer itself and may leave it empty.
    CUnitArmy& placed = *army;
    CUnitArea& area = Area(column, row);
    EXPECT_TRUE(area.PlaceArmy(army));
    // Only the area's owner changes; the country does not list the area. ReadyArmy calls Own first
    // where the listing matters.
    area.SetOwner(owner);
    return placed;
}
