/*
 * Sets up battle maps from a map setting, a map file and a playable region, and checks the areas
 * that result. Init takes its grid from the file if that can be read and otherwise works out an
 * empty one from the setting's pixel size; without a setting, or with one too small, it fails. The
 * areas belong to a separate area entity that the map only refers to, so that entity has to exist
 * before Init and outlives the map. The last test links areas to cities on a drawn battlefield.
 */
#include "framework/battle/map/EntityMap.h"

#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/MapFile.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "utility/rkFile.h"

#include <gtest/gtest.h>

namespace {

// The member order matters: members are built from top to bottom and destroyed in reverse, so the
// areas, countries and terrain handed to the map exist before it and are still there when it goes.
class EntityMapTest : public ::testing::Test {
protected:
    CTestGameContext context{StandardTables()};
    CTerrainTable terrain = FixtureTerrain();
    CEntityArea areas;
    CEntityCountry countries{context};
    CEntityMap map{areas, countries, terrain};
    TempDirectory folder;
};

TEST_F(EntityMapTest, ABattleNamingAMapWithoutSettingFails)
{
    LogCapture log;
    EXPECT_FALSE(map.Init(17, nullptr, PlayableRegion{0, 0, 4, 4}));
    EXPECT_TRUE(log.Reported("map id 17 has no map setting"));
    // A failed Init leaves the map as if none had been loaded: id 0, no areas, and a null pointer
    // for area 0.
    EXPECT_EQ(map.GetMapID(), 0);
    EXPECT_EQ(map.GetNumAreas(), 0);
    EXPECT_EQ(map.GetArea(0), nullptr);
}

TEST_F(EntityMapTest, AnUnreadableMapFileLeavesAnEmptyGridOfTheSettingsSize)
{
    std::vector<uint8_t> version3 = CMapFile::MakeEmpty(4, 4).Serialize();
    // Byte 4 is the low byte of the version number in the header. Setting it to 3 keeps the file
    // complete and its size right, so the version alone makes it unreadable.
    version3[4] = 3;
    const std::string old = folder.File("old.map");
    ASSERT_TRUE(WriteFileAtomically(old, version3.data(), version3.size()));

    for (const std::string& file : {folder.File("missing.map"), old}) {
        LogCapture log;
        // 600 / 54 = 11 columns, 500 / 64 + 2 = 9 rows.
        const MapDef setting = MapSetting(file, 600, 500);
        ASSERT_TRUE(map.Init(3, &setting, PlayableRegion{1, 1, 9, 7})) << file;
        EXPECT_EQ(map.GetGrid().GetColumns(), 11);
        EXPECT_EQ(map.GetGrid().GetRows(), 9);
        EXPECT_EQ(map.GetArea(20)->GetMoveCost(), CUnitArea::DEFAULT_MOVE_COST) << "no cell records";
        // The region starts at column 1, row 1. Area 0 is the corner cell outside it, while area
        // 12 is 1 * 11 + 1, the first cell inside.
        EXPECT_FALSE(map.GetArea(0)->IsInPlay());
        EXPECT_TRUE(map.GetArea(12)->IsInPlay());
        EXPECT_FALSE(log.Lines().empty()) << "the unreadable file is reported";
    }

    // 20 / 54 gives 0 columns, so not even the fallback grid can be made and Init fails instead of
    // going on with an empty map.
    const MapDef tiny = MapSetting(folder.File("missing.map"), 20, 20);
    LogCapture log;
    EXPECT_FALSE(map.Init(4, &tiny, PlayableRegion{}));
    EXPECT_TRUE(log.Reported("make no usable grid"));
}

TEST_F(EntityMapTest, LoadsAreasTheirCellsNeighboursAndCityLinks)
{
    // With six columns, id 8 is column 2 of row 1 and id 14 is column 2 of row 2. The links below
    // cover a valid target, a missing one, one past the last id (29), a source cell out of play
    // and a city that links to itself.
    CMapFile file = CMapFile::MakeEmpty(6, 5);
    file.cells[8].baseTerrain = 4;
    file.cityLinks[8] = 14;  // a city two rows down
    file.cityLinks[9] = -1;  // none
    file.cityLinks[10] = 30; // beyond the grid: none
    file.cityLinks[0] = 14;  // out of play: none
    file.cityLinks[14] = 14; // the city itself
    const std::string path = folder.File("links.map");
    ASSERT_TRUE(file.Save(path));
    // By its pixel size alone this setting would give 320 / 64 + 2 = 7 rows. The 30 areas expected
    // below show that the five rows of a readable file take precedence.
    const MapDef setting = MapSetting(path, 6 * 54, 5 * 64);
    ASSERT_TRUE(map.Init(2, &setting, PlayableRegion{1, 1, 4, 3}));

    EXPECT_EQ(map.GetMapID(), 2);
    EXPECT_EQ(map.GetNumAreas(), 30);
    // The cost comes from the terrain table through the cell's base terrain: terrain 4 costs 3
    // here, and the untouched cell beside it costs 1.
    EXPECT_EQ(map.GetArea(8)->GetMoveCost(), 3);
    EXPECT_EQ(map.GetArea(7)->GetMoveCost(), 1);
    EXPECT_EQ(map.GetArea(8)->GetCityLink(), map.GetArea(14));
    EXPECT_EQ(map.GetArea(14)->GetCityLink(), map.GetArea(14));
    EXPECT_EQ(map.GetArea(9)->GetCityLink(), nullptr);
    EXPECT_EQ(map.GetArea(10)->GetCityLink(), nullptr);
    EXPECT_EQ(map.GetArea(0)->GetCityLink(), nullptr);

    // Areas know their place and their neighbours; the map answers by cell and at its edges.
    const CUnitArea* area = map.GetAreaByCell(3, 2);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetID(), 15);
    EXPECT_EQ(area->GetCenterX(), 3 * 54 + 36);
    EXPECT_EQ(area->GetCenterY(), 2 * 64 - 64 + 32 + 32) << "odd column, one row up with a map setting";
    EXPECT_EQ(area->GetNeighbour(1), map.GetAreaByCell(4, 2));
    EXPECT_EQ(map.GetAdjacentArea(5, 1), nullptr) << "no neighbour beyond the right edge";
    EXPECT_EQ(map.GetAreaByCell(6 + 3, 2), area) << "columns past the right edge wrap";
    EXPECT_EQ(map.GetArea(30), nullptr);
    EXPECT_EQ(map.GetArea(-1), nullptr);
    // Comparing addresses shows that the area entity and the area share one rectangle, not two
    // equal copies.
    EXPECT_EQ(&areas.GetAreaRect(15), &area->GetRect());

    std::vector<CUnitArea*> ring;
    EXPECT_EQ(map.GetAreasAtDistance(area, 1, ring), 6);
    // A null centre is accepted and finds nothing.
    EXPECT_EQ(map.GetAreasInRadius(nullptr, 1, ring), 0);

    const MapRect bounds = map.GetMapBounds();
    EXPECT_EQ(bounds.x, 54.0f);
    // Cells are 72 pixels wide but start 54 apart, so four columns span 4 * 54 pixels plus the 18
    // by which the last one sticks out.
    EXPECT_EQ(bounds.width, 4 * 54.0f + 18);
}

TEST_F(EntityMapTest, ADamagedMapFileIsReportedAndLeavesTheOldMapAlone)
{
    ASSERT_TRUE(CMapFile::MakeEmpty(4, 4).Save(folder.File("good.map")));
    ASSERT_TRUE(map.LoadMapFile(folder.File("good.map")));
    std::vector<uint8_t> bytes = CMapFile::MakeEmpty(4, 4).Serialize();
    // City links close the file, so taking five bytes off the end cuts into them while header and
    // cell records stay whole.
    bytes.resize(bytes.size() - 5);
    ASSERT_TRUE(WriteFileAtomically(folder.File("cut.map"), bytes.data(), bytes.size()));
    LogCapture log;
    EXPECT_FALSE(map.LoadMapFile(folder.File("cut.map")));
    EXPECT_TRUE(log.Reported("truncated"));
    EXPECT_EQ(map.GetNumAreas(), 16);
}

// Here the map is built without arguments and finds its partners through the kernel, so the order
// in which entities are added counts. The map added before the area entity fails in Init, the one
// added after it works.
TEST(EntityMapInKernel, TheMapFindsTheAreaEntityAndLeavesItsAreasToIt)
{
    TempDirectory folder;
    ASSERT_TRUE(CMapFile::MakeEmpty(5, 4).Save(folder.File("small.map")));
    const MapDef setting = MapSetting(folder.File("small.map"), 5 * 54, 4 * 64);
    CKernel kernel{CKernelRegistration()};

    // A map added before there are areas cannot set up a battle.
    auto* early = dynamic_cast<CEntityMap*>(kernel.AddEntity("EarlyMap", std::make_unique<CEntityMap>()));
    ASSERT_NE(early, nullptr);
    {
        LogCapture log;
        EXPECT_FALSE(early->Init(1, &setting, PlayableRegion{0, 0, 5, 4}));
        EXPECT_TRUE(log.Reported("no area entity"));
    }

    auto* areas = dynamic_cast<CEntityArea*>(kernel.AddEntity("Area", std::make_unique<CEntityArea>()));
    auto* map = dynamic_cast<CEntityMap*>(kernel.AddEntity("Map", std::make_unique<CEntityMap>()));
    ASSERT_NE(areas, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(&map->GetAreas(), areas);
    ASSERT_TRUE(map->Init(1, &setting, PlayableRegion{0, 0, 5, 4}));
    EXPECT_EQ(areas->GetAreaCount(), 20);
    // Both entities return the same area object, so a change made through one is seen through the
    // other.
    EXPECT_EQ(map->GetArea(7), areas->GetArea(7));
    EXPECT_EQ(map->GetCurrentCountryIndex(), -1) << "no countries yet";

    // The map's exit forgets the map; the areas go with the area entity.
    kernel.ReleaseEntity("Map");
    EXPECT_EQ(areas->GetAreaCount(), 20);
    kernel.ReleaseEntity("Area");
}

TEST(EntityMapCities, BuildingsAndDefensesAroundACityAreRegisteredWithIt)
{
    // The city at (2, 2) owns itself and its six neighbours; (4, 2) belongs to no city.
    BattleFixture f("size 5 4\n"
                    "grid\n"
                    ". . . . .\n"
                    ". . . . .\n"
                    ". . . . .\n"
                    ". . . . .\n"
                    "end\n"
                    "city 2 2 1\n");
    f.Area(2, 2).SetBuilding(f.MakeBuilding(1, 2, 2));
    f.Area(2, 1).SetBuilding(f.MakeBuilding(6, 2, 1));
    f.Area(4, 2).SetBuilding(f.MakeBuilding(6, 4, 2));
    f.AddArmy(2, 3, CUnitArmy::DEFENSE, f.blue);
    f.AddArmy(1, 2, CUnitArmy::INFANTRY, f.blue);
    // Linking runs once the buildings and armies are in place, so that it can register what stands
    // in the city's areas. The building at (4, 2) lies two columns away and stays out of it.
    f.map.LinkAreasToCities();

    const CUnitBuilding& city = *f.Area(2, 2).GetBuilding();
    EXPECT_EQ(city.GetOuterBuildingCount(), 2) << "the stable and the defence, not the city or the infantry";
    // Two outer entries but only one of type 6: the other is the DEFENSE army at (2, 3), which
    // counts as an outer building although it is an army.
    EXPECT_EQ(city.CountOuterBuildingsOfType(6), 1);
    EXPECT_EQ(f.Area(4, 2).GetBuilding()->GetOuterBuildingCount(), 0);

    // Unlinking (2, 1) takes its building off the city's list and leaves the defence army as the
    // one remaining entry.
    f.Area(2, 1).UnlinkFromCity();
    EXPECT_EQ(city.GetOuterBuildingCount(), 1);
    f.Area(4, 2).UnlinkFromCity();
    EXPECT_EQ(city.GetOuterBuildingCount(), 1) << "an area of no city changes nothing";
}

} // namespace
