/*
 * Checks the map area: the state it saves, its fire, what entering it costs, how enemies around it
 * weaken its army, and what may stand or be built on it. A BattleFixture parses a small text map
 * and supplies the countries, armies and buildings that the tests place by column and row. Fire
 * remembers the country that was current when it was lit, so the current index is set before
 * lighting one. State leaves an area as a record packed into bytes and enters another battle the
 * same way. Armies and buildings are handed over as unique pointers.
 */
#include "framework/battle/map/UnitArea.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/map/MapFile.h"

#include "tests/framework/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

namespace {

const char* const kPlainMap = "size 5 4\n"
                              "grid\n"
                              ". . . . .\n"
                              ". . . . .\n"
                              ". . . . .\n"
                              ". . . . .\n"
                              "end\n";

TEST(AreaStateRecord, PacksFireIntoOneByteAndRoundTrips)
{
    AreaStateRecord record;
    record.areaId = 0x1234;
    record.cityNameIndex = -3;
    record.marker = 2;
    record.occupationTrigger = -5;
    record.fireLevel = 3;
    record.fireCountry = 21;
    record.fireTurns = 2;
    record.fortificationId = 7;
    record.buildingOffsetX = -100;
    record.seaSite = 1;
    record.buildingOffsetY = 99;
    uint8_t bytes[AreaStateRecord::SIZE];
    record.Write(bytes);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    // 3 + 21 * 4 = 87: two bits hold levels 0 to 3, and the other six have room for a country
    // index up to 63.
    EXPECT_EQ(bytes[6], 87) << "level 3 in bits 0-1, country 21 in bits 2-7";
    EXPECT_EQ(bytes[7], 2);
    // A negative offset keeps its sign in one byte: -100 is stored as 156 and has to read back as
    // -100.
    EXPECT_EQ(bytes[9], uint8_t(-100));
    EXPECT_EQ(AreaStateRecord::Read(bytes), record);
}

TEST(UnitArea, StateRecordsRoundTripThroughAreas)
{
    BattleFixture f(kPlainMap);
    CUnitArea& area = f.Area(3, 2);
    area.SetMarker(CUnitArea::MARKER_OBJECTIVE);
    area.SetOccupationTrigger(12);
    area.SetCityNameIndex(41);
    area.SetFortification(5);
    area.SetBuildingOffset(-30, 250);
    area.SetSeaSite(1);
    // Ignite notes the current country as the one whose turn starts count the fire down, so the
    // index has to be set first. Level 2 then burns for 3 turns.
    f.countries.SetCurrentIndex(1);
    ASSERT_TRUE(area.Ignite(2));

    const AreaStateRecord record = area.WriteStateRecord();
    EXPECT_EQ(record.areaId, f.Id(3, 2));
    EXPECT_EQ(record.buildingOffsetY, 100) << "offsets are kept within -100..100";
    uint8_t bytes[AreaStateRecord::SIZE];
    record.Write(bytes);

    // A second battle on the same map starts without any of this state, so whatever the copy shows
    // came through the bytes alone.
    BattleFixture g(kPlainMap);
    ASSERT_TRUE(g.areas.ApplyStateRecord(AreaStateRecord::Read(bytes)));
    const CUnitArea& copy = g.Area(3, 2);
    EXPECT_EQ(copy.GetMarker(), 2);
    EXPECT_EQ(copy.GetOccupationTrigger(), 12);
    EXPECT_EQ(copy.GetCityNameIndex(), 41);
    EXPECT_EQ(copy.GetFortificationId(), 5);
    EXPECT_EQ(copy.GetBuildingOffsetX(), -30);
    EXPECT_EQ(copy.GetBuildingOffsetY(), 100);
    EXPECT_EQ(copy.GetSeaSite(), 1);
    EXPECT_EQ(copy.GetFireLevel(), 2);
    EXPECT_EQ(copy.GetFireCountry(), 1);
    EXPECT_EQ(copy.GetFireTurns(), 3);
    EXPECT_TRUE(copy.HasState());
}

TEST(UnitArea, OffsetsBeyondAHundredAreClampedOnRead)
{
    BattleFixture f(kPlainMap);
    AreaStateRecord record;
    record.areaId = uint16_t(f.Id(1, 1));
    // One signed byte can hold -128 to 127, more than an area accepts, so a record is clamped when
    // it is applied.
    record.buildingOffsetX = -128;
    record.buildingOffsetY = 127;
    ASSERT_TRUE(f.areas.ApplyStateRecord(record));
    EXPECT_EQ(f.Area(1, 1).GetBuildingOffsetX(), -100);
    EXPECT_EQ(f.Area(1, 1).GetBuildingOffsetY(), 100);
}

TEST(UnitArea, ARecordNamingNoAreaIsRefused)
{
    BattleFixture f(kPlainMap);
    AreaStateRecord record;
    record.areaId = 20; // a 5 x 4 map has ids 0..19
    record.marker = 1;
    LogCapture log;
    EXPECT_FALSE(f.areas.ApplyStateRecord(record));
    EXPECT_TRUE(log.Reported("names area 20"));
    // A refused record must touch no area at all; its marker of 1 would otherwise show up as state
    // somewhere.
    for (int id = 0; id < f.map.GetNumAreas(); ++id)
        EXPECT_FALSE(f.map.GetArea(id)->HasState());
}

TEST(UnitArea, HasStateOnlyWithSomethingToWrite)
{
    struct StateCase {
        const char* what = nullptr;
        void (*set)(CUnitArea&) = nullptr;
        bool hasState = false;
    };
    // What counts differs by field: a trigger has to be above 0, whereas a sea site of -1 already
    // counts. A building offset does not by itself make an area count as having state.
    const StateCase cases[] = {
        {"nothing", [](CUnitArea&) {}, false},
        {"marker", [](CUnitArea& a) { a.SetMarker(1); }, true},
        {"fortification", [](CUnitArea& a) { a.SetFortification(3); }, true},
        {"fortification id 0 is none", [](CUnitArea& a) { a.SetFortification(0); }, false},
        {"trigger", [](CUnitArea& a) { a.SetOccupationTrigger(4); }, true},
        {"negative trigger", [](CUnitArea& a) { a.SetOccupationTrigger(-4); }, false},
        {"city name", [](CUnitArea& a) { a.SetCityNameIndex(1); }, true},
        {"fire", [](CUnitArea& a) { a.Ignite(1); }, true},
        {"sea site", [](CUnitArea& a) { a.SetSeaSite(-1); }, true},
        {"building offset alone", [](CUnitArea& a) { a.SetBuildingOffset(10, 10); }, false},
    };
    for (const StateCase& c : cases) {
        BattleFixture f(kPlainMap);
        c.set(f.Area(2, 2));
        EXPECT_EQ(f.Area(2, 2).HasState(), c.hasState) << c.what;
    }
}

TEST(UnitArea, FireLastsTwoOrThreeOfItsCountrysTurnStarts)
{
    BattleFixture f(kPlainMap);
    CUnitArea& area = f.Area(2, 2);
    f.countries.SetCurrentIndex(1);
    // Level 1 burns for 2 turns and level 2 for 3. Turn starts of the fire's own country, index 1
    // here, count them down.
    ASSERT_TRUE(area.Ignite(1));
    area.CountDownFire(0);
    EXPECT_EQ(area.GetFireTurns(), 2) << "another country's turn start does not count";
    area.CountDownFire(1);
    EXPECT_EQ(area.GetFireLevel(), 1);
    // An index of -1 counts the turn down without naming the fire's country; the last turn goes
    // from 1 to 0 and the fire is out.
    area.CountDownFire(-1);
    EXPECT_EQ(area.GetFireLevel(), 0);

    ASSERT_TRUE(area.Ignite(2));
    EXPECT_TRUE(area.Ignite(1)) << "the area still burns";
    EXPECT_EQ(area.GetFireLevel(), 2) << "a lower level never lowers the fire";
    EXPECT_EQ(area.GetFireTurns(), 3);
    // The turns run 3, 2, 1 at full level: the fire does not weaken on the way and goes out with
    // the third turn start.
    for (int turn = 0; turn < 2; ++turn)
        area.CountDownFire(1);
    EXPECT_EQ(area.GetFireLevel(), 2);
    area.CountDownFire(1);
    EXPECT_EQ(area.GetFireLevel(), 0);

    BattleFixture sea("size 3 3\nterrain w base=1\ngrid\nw w w\nw w w\nw w w\nend\n");
    EXPECT_FALSE(sea.Area(1, 1).Ignite(1));
    EXPECT_EQ(sea.Area(1, 1).GetFireLevel(), 0);
}

TEST(UnitArea, MoveCostCases)
{
    // (2, 1) is entered from (1, 1) across its side 4; a river runs along that side.
    BattleFixture f("size 5 4\n"
                    "grid\n"
                    ". . . . .\n"
                    ". . ^ ~ .\n"
                    ". . f ~ .\n"
                    ". . . . .\n"
                    "end\n"
                    "crossing 2 1 4\n"
                    "closed 3 1 5\n");
    const CUnitArea& mountain = f.Area(2, 1);
    const CUnitArea& forest = f.Area(2, 2);
    const CUnitArea& sea = f.Area(3, 1);
    // The side is the edge the army enters by, 0 to 5, and the expected price is -1 where it may
    // not enter at all.
    struct CostCase {
        const char* what = nullptr;
        const CUnitArea& area;
        int side = 0, armyType = 0, reduction = 0;
        bool plainPrice = false;
        int expected = 0;
    };
    // River and ground are not added up: mountain 3 with crossing 3 costs 3, not 6. The plain
    // price lowers the ground to 1 but leaves the crossing at 3. A reduction comes off the price
    // with 1 as its floor, so forest 2 less 5 is 1 and crossing 3 less 1 is 2.
    const CostCase cases[] = {
        {"mountain across an open side", mountain, 0, 1, 0, false, 3},
        {"mountain across the river", mountain, 4, 1, 0, false, 3},
        {"forest", forest, 0, 1, 0, false, 2},
        {"forest with a reduction of 1", forest, 0, 1, 1, false, 1},
        {"a reduction never goes below the plain", forest, 0, 1, 5, false, 1},
        {"the plain price", forest, 0, 1, 0, true, 1},
        {"the river is paid even at the plain price", mountain, 4, 1, 0, true, 3},
        {"a reduction lowers the crossing too", mountain, 4, 1, 1, false, 2},
        {"navies cannot land", forest, 0, 4, 0, false, -1},
        {"open sea side", sea, 0, 4, 0, false, 1},
        {"closed sea side", sea, 5, 4, 0, false, -1},
        {"land armies pay the sea price", sea, 0, 1, 0, false, 1},
    };
    for (const CostCase& c : cases)
        EXPECT_EQ(c.area.GetMoveCost(c.side, c.armyType, false, c.reduction, c.plainPrice), c.expected) << c.what;
}

TEST(UnitArea, MoveCostWithBuildingsBridgesAndTurns)
{
    BattleFixture f("size 4 3\n"
                    "grid\n"
                    ". ^ . .\n"
                    ". ^ . .\n"
                    ". . . .\n"
                    "end\n"
                    "crossing 1 1 4\n");
    CUnitArea& area = f.Area(1, 1);
    // Cell (1, 1) is a mountain, worth 3 when empty; the building brings the ground down to 1 but
    // not the river on side 4.
    area.SetBuilding(f.MakeBuilding(1, 1, 1));
    EXPECT_EQ(area.GetMoveCost(0, 1, false, 0, false), 1) << "a city is entered at the plain price";
    EXPECT_EQ(area.GetMoveCost(4, 1, false, 0, false), 3) << "but its river still costs the crossing";
    // The bridge mask has one bit for each side: 1 << 4 covers side 4, where the crossing no
    // longer counts and the city's own price of 1 is left.
    area.SetBridgeMask(1 << 4);
    EXPECT_EQ(area.GetMoveCost(4, 1, false, 0, false), 1);

    CUnitArea& blocked = f.Area(1, 0);
    std::unique_ptr<CUnitBuilding> flagged = f.MakeBuilding(6, 1, 0);
    flagged->SetBlocking(true);
    blocked.SetBuilding(std::move(flagged));
    EXPECT_EQ(blocked.GetMoveCost(0, 1, false, 0, false), -1) << "a building flagged as blocking";

    // Own-turn check: armies of another side block; allies do not.
    f.AddArmy(2, 1, 1, f.red);
    f.AddArmy(3, 1, 1, f.blue);
    // With the check on, red's army closes (2, 1); with it off the same area costs the plain 1, as
    // if nobody stood there.
    EXPECT_EQ(f.Area(2, 1).GetMoveCost(0, 1, true, 0, false), -1);
    EXPECT_EQ(f.Area(2, 1).GetMoveCost(0, 1, false, 0, false), 1);
    EXPECT_EQ(f.Area(3, 1).GetMoveCost(0, 1, true, 0, false), 1);
}

TEST(UnitArea, NoCurrentCountryMeansNoMove)
{
    CTestGameContext context(StandardTables());
    CTerrainTable terrain = FixtureTerrain();
    CEntityArea areas;
    CEntityCountry countries(context);
    CEntityMap map(areas, countries, terrain);
    map.LoadMap(CMapFile::MakeEmpty(3, 3));
    ASSERT_EQ(map.GetNumAreas(), 9);
    // Index 4 is the centre of the 3 x 3 map. Entering it is refused while no country is current,
    // and the same call gives 1 once there is one, so the -1 does not come from the terrain.
    EXPECT_EQ(map.GetArea(4)->GetMoveCost(0, 1, false, 0, false), -1);
    countries.CreateCountry();
    countries.SetCurrentIndex(0);
    EXPECT_EQ(map.GetArea(4)->GetMoveCost(0, 1, false, 0, false), 1);
}

TEST(UnitArea, EncirclementCases)
{
    // Blue's infantry at (2, 2) (even column); its neighbours by direction:
    // 0 (2, 1), 1 (3, 1), 2 (3, 2), 3 (2, 3), 4 (1, 2), 5 (1, 1).
    const int around[6][2] = {{2, 1}, {3, 1}, {3, 2}, {2, 3}, {1, 2}, {1, 1}};
    struct EncircleCase {
        const char* what = nullptr;
        std::vector<int> redSides; // directions holding red armies
        int neutralSide = 0;       // a direction holding a neutral army, -1 none
        int expected = 0;
    };
    // Opposite directions differ by 3, so 0 with 3 or 2 with 5 flanks the army for a penalty of 1,
    // while 0 with 1 does not. The penalty is 2 when enemies hold all six sides: in the last case
    // 0 and 3 still flank, but the neutral army on 5 keeps it at 1.
    const EncircleCase cases[] = {
        {"free", {}, -1, 0},
        {"one enemy", {0}, -1, 0},
        {"two enemies side by side", {0, 1}, -1, 0},
        {"flanked from top and bottom", {0, 3}, -1, 1},
        {"flanked from the lower right and upper left", {2, 5}, -1, 1},
        {"surrounded", {0, 1, 2, 3, 4, 5}, -1, 2},
        {"a neutral army does not close the ring", {0, 1, 2, 3, 4}, 5, 1},
    };
    for (const EncircleCase& c : cases) {
        BattleFixture f(kPlainMap);
        CUnitCountry* neutral = f.countries.CreateCountry();
        neutral->SetSide(0);
        CUnitArmy& army = f.AddArmy(2, 2, CUnitArmy::INFANTRY, f.blue);
        for (int d : c.redSides)
            f.AddArmy(around[d][0], around[d][1], CUnitArmy::INFANTRY, f.red);
        if (c.neutralSide >= 0)
            f.AddArmy(around[c.neutralSide][0], around[c.neutralSide][1], CUnitArmy::INFANTRY, neutral);
        // The return value says whether the penalty changed, not whether the army is encircled, so
        // the second call is false even for a surrounded army.
        EXPECT_EQ(f.Area(2, 2).RefreshEncirclement(), c.expected != 0) << c.what;
        EXPECT_EQ(army.GetMoralePenalty(), c.expected) << c.what;
        EXPECT_FALSE(f.Area(2, 2).RefreshEncirclement()) << c.what << ": nothing changed the second time";
    }
}

TEST(UnitArea, EncirclementIgnoresDefensesAndCountsOnlyNeighboursInPlay)
{
    // Region of columns 1..3: (0, 1) and (0, 2) next to (1, 1)... are out of play, so enemies on
    // (1, 1)'s four neighbours in play surround it.
    BattleFixture f(kPlainMap, PlayableRegion{1, 0, 3, 4});
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    // (1, 1) is odd: neighbours 0 (1, 0), 1 (2, 1), 2 (2, 2), 3 (1, 2), 4 (0, 2), 5 (0, 1).
    for (const auto& cell : {std::pair{1, 0}, {2, 1}, {2, 2}, {1, 2}})
        f.AddArmy(cell.first, cell.second, CUnitArmy::INFANTRY, f.red);
    // Four armies give the full penalty of 2 here, since directions 4 and 5 lead to column 0,
    // outside the region.
    EXPECT_TRUE(f.Area(1, 1).RefreshEncirclement());
    EXPECT_EQ(army.GetMoralePenalty(), 2);

    CUnitArmy& defence = f.AddArmy(3, 3, CUnitArmy::DEFENSE, f.blue);
    f.AddArmy(3, 2, CUnitArmy::INFANTRY, f.red);
    defence.SetMoralePenalty(0);
    EXPECT_FALSE(f.Area(3, 3).RefreshEncirclement());
}

TEST(UnitArea, CellRecordsKeepTheBaseAndEmptyTheUnusedLayers)
{
    BattleFixture f(kPlainMap);
    MapCellRecord record;
    record.baseTerrain = 1;
    // The missing variant is treated differently by layer: the base is kept without one, the
    // overlay is dropped. The decoration has variant 3 and stays.
    record.baseVariant = MapCellRecord::NO_VARIANT;
    record.overlayTerrain = 12;
    record.overlayVariant = MapCellRecord::NO_VARIANT;
    record.decorationTerrain = 50;
    record.decorationVariant = 3;
    record.landEdgeMask = 9;
    CUnitArea& area = f.Area(0, 0);
    area.SetCellRecord(record);
    const MapCellRecord out = area.GetCellRecord();
    EXPECT_EQ(out.baseTerrain, 1) << "the sea without a variant stays sea";
    EXPECT_EQ(out.overlayTerrain, 63) << "a layer without a variant is empty";
    EXPECT_EQ(out.decorationTerrain, 50);
    EXPECT_EQ(out.landEdgeMask, 9);

    // Set and read back through the whole map.
    std::vector<MapCellRecord> tiles(size_t(f.map.GetNumAreas()));
    f.areas.GetMapTiles(tiles.data(), int(tiles.size()));
    // Writing the tiles back also renews the price: terrain 4 makes area 7 cost 3. Area 0 was not
    // edited and keeps the sea set above through the copy out and in.
    tiles[7].baseTerrain = 4;
    f.areas.SetMapTiles(tiles.data(), int(tiles.size()));
    EXPECT_EQ(f.map.GetArea(7)->GetMoveCost(), 3);
    EXPECT_EQ(f.map.GetArea(0)->GetBaseTerrain(), 1);
}

TEST(UnitArea, SwampIsImpassableOnlyOnAMapWithoutSetting)
{
    BattleFixture f("size 3 3\ngrid\n. . .\n. s .\n. . .\nend\n");
    EXPECT_EQ(f.Area(1, 1).GetMoveCost(), 3);

    // The same centre cell again, now on a map loaded straight from a file record with no setting
    // behind it: base terrain 5 gives -1 instead of the 3 above.
    CTestGameContext context(StandardTables());
    CTerrainTable terrain = FixtureTerrain();
    CEntityArea areas;
    CEntityCountry countries(context);
    CEntityMap bare(areas, countries, terrain);
    CMapFile file = CMapFile::MakeEmpty(3, 3);
    file.cells[4].baseTerrain = 5;
    bare.LoadMap(file);
    EXPECT_EQ(bare.GetArea(4)->GetMoveCost(), -1);
}

TEST(UnitArea, ABuildingFlattensLandButKeepsTheEdges)
{
    BattleFixture f("size 3 3\nterrain w base=4:2 overlay=12:1\ngrid\n. . .\n. w .\n. . .\nend\ncrossing 1 1 0\n");
    CUnitArea& area = f.Area(1, 1);
    EXPECT_EQ(area.GetMoveCost(), 3);
    // Placing a building rewrites the cell: base 4 becomes 0 and overlay 12 becomes the empty 63,
    // which takes the price from 3 to 1. The crossing on side 0 stays as bit 0 of the edge mask,
    // hence the mask of 1.
    area.SetBuilding(f.MakeBuilding(6, 1, 1));
    const MapCellRecord cell = area.GetCellRecord();
    EXPECT_EQ(cell.baseTerrain, 0);
    EXPECT_EQ(cell.baseVariant, 255);
    EXPECT_EQ(cell.overlayTerrain, 63);
    EXPECT_EQ(cell.landEdgeMask, 1);
    EXPECT_EQ(area.GetMoveCost(), 1);
    EXPECT_EQ(area.GetBuildingType(), 6);
    area.SetBuilding(nullptr);
    EXPECT_EQ(area.GetBuilding(), nullptr);
}

TEST(UnitArea, OwnersArmiesAndGarrisons)
{
    BattleFixture f(kPlainMap);
    CUnitArea& area = f.Area(2, 1);
    area.SetBuilding(f.MakeBuilding(1, 2, 1));
    area.SetOwner(f.red);
    EXPECT_EQ(area.GetCityGarrison()->GetOwner(), f.red) << "the garrison follows the area's owner";
    EXPECT_EQ(area.GetLiveCityGarrison(), area.GetCityGarrison());

    f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.red);
    std::unique_ptr<CUnitArmy> second = f.MakeArmy(CUnitArmy::CAVALRY);
    // PlaceArmy works on the caller's own pointer, so a refusal does not destroy the army along
    // with the call.
    EXPECT_FALSE(area.PlaceArmy(second)) << "one army per area";
    EXPECT_NE(second, nullptr) << "a refused army stays with the caller";
    EXPECT_EQ(area.GetArmyCount(), 1);
    EXPECT_EQ(area.GetArmy()->GetAreaID(), area.GetID());
    std::unique_ptr<CUnitArmy> taken = area.ClearArmy();
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(area.GetArmyCount(), 0);

    area.SetMarker(2);
    area.Reset();
    EXPECT_EQ(area.GetOwner(), nullptr);
    EXPECT_EQ(area.GetBuilding(), nullptr);
    EXPECT_EQ(area.GetMarker(), 0);
}

TEST(UnitArea, EnemiesCoastsBordersAndBuildingSites)
{
    BattleFixture f("size 5 4\n"
                    "grid\n"
                    "~ ~ . . .\n"
                    "~ ~ . ^ .\n"
                    "~ . . . .\n"
                    "~ . . . .\n"
                    "end\n"
                    "city 2 2 1\n",
                    PlayableRegion{0, 0, 4, 4});
    CUnitCountry* ally = f.countries.CreateCountry();
    // The ally is made from country setting 1, so who plays it decides the matter: two human
    // players are no enemies, a human and the computer are.
    ASSERT_TRUE(ally->Init(&f.map, 1, 3));
    ally->SetAIControlled(false);
    f.Area(2, 2).SetOwner(f.blue);
    f.Area(3, 2).SetOwner(f.red);
    f.Area(1, 3).SetOwner(ally);
    EXPECT_TRUE(f.Area(2, 2).IsEnemyOwned(f.Area(3, 2)));
    EXPECT_FALSE(f.Area(2, 2).IsEnemyOwned(f.Area(1, 3))) << "same country setting, both played by people";
    ally->SetAIControlled(true);
    EXPECT_TRUE(f.Area(2, 2).IsEnemyOwned(f.Area(1, 3))) << "exactly one is the computer's";
    EXPECT_FALSE(f.Area(2, 2).IsEnemyOwned(f.Area(0, 0))) << "an area without owner is nobody's enemy";

    // A coastal sea cell needs land beside it: (1, 1) borders (2, 1), whereas the neighbours of
    // (0, 1) are (0, 0), (1, 0), (1, 1) and (0, 2), all sea.
    EXPECT_TRUE(f.Area(1, 1).IsCoastalSea());
    EXPECT_FALSE(f.Area(0, 1).IsCoastalSea());
    EXPECT_FALSE(f.Area(2, 1).IsCoastalSea()) << "land is no coastal sea";
    EXPECT_TRUE(f.Area(4, 1).IsBorderOutside());
    EXPECT_FALSE(f.Area(3, 1).IsBorderOutside());

    // No city building yet: nothing can be built for it.
    EXPECT_FALSE(f.Area(2, 1).CanBuildOnLinkedCity(false));
    f.Area(2, 2).SetBuilding(f.MakeBuilding(6, 2, 2));
    EXPECT_TRUE(f.Area(2, 1).CanBuildOnLinkedCity(false));
    EXPECT_FALSE(f.Area(2, 1).CanBuildOnLinkedCity(true));
    EXPECT_TRUE(f.Area(1, 2).CanBuildOnLinkedCity(false));
    EXPECT_FALSE(f.Area(3, 1).CanBuildOnLinkedCity(false)) << "mountains take no structure";
    EXPECT_FALSE(f.Area(2, 2).CanBuildOnLinkedCity(false)) << "the city itself";
    EXPECT_FALSE(f.Area(4, 2).CanBuildOnLinkedCity(false)) << "not linked to the city";
    f.AddArmy(2, 3, CUnitArmy::INFANTRY, f.blue);
    EXPECT_FALSE(f.Area(2, 3).CanBuildOnLinkedCity(false)) << "an army stands there";
}

TEST(UnitArea, TerrainPenaltiesTakeTheWorseLayer)
{
    BattleFixture f("size 4 3\nterrain w base=2 overlay=4:0\ngrid\n. . . .\n. w f .\n. . . .\nend\n");
    // Fixture penalties: cavalry 10 per type number, artillery 5, navy 100 on land.
    EXPECT_EQ(f.Area(1, 1).GetTerrainPenalty(CUnitArmy::CAVALRY), 40) << "the mountain overlay beats the forest";
    EXPECT_EQ(f.Area(2, 1).GetTerrainPenalty(CUnitArmy::ARTILLERY), 10);
    EXPECT_EQ(f.Area(2, 1).GetTerrainPenalty(CUnitArmy::INFANTRY), 0);
    EXPECT_EQ(f.Area(2, 1).GetOverlayTerrainClass(), CTerrainTable::NO_TYPE);
    f.AddArmy(2, 1, CUnitArmy::DEFENSE, f.blue);
    EXPECT_EQ(f.Area(2, 1).GetTerrainPenalty(CUnitArmy::CAVALRY), 0) << "a stationary army ignores the ground";
    f.Area(1, 1).SetBuilding(f.MakeBuilding(6, 1, 1));
    EXPECT_EQ(f.Area(1, 1).GetTerrainPenalty(CUnitArmy::CAVALRY), 0);
}

TEST(UnitArea, FightsSetFireByTheGamesRandomStreamUnlessSomethingGuards)
{
    BattleFixture f("size 4 3\ngrid\n. . . ~\n. . . ~\n. . . ~\nend\n");
    f.countries.SetCurrentIndex(1);
    const int32_t seed = 4242;
    // Drawing once from a known seed tells what the first number of the stream will be. The cases
    // use that number and one above it as their chance, which pins the comparison: a draw equal to
    // the chance lights nothing.
    SetGameSeed(seed);
    const int draw = GameRand(100);

    struct IgniteCase {
        const char* what = nullptr;
        int chance = 0;
        bool guardedGeneral = false;
        bool ignites = false;
        bool draws = false;
    };
    const IgniteCase cases[] = {
        {"no chance, no draw", 0, false, false, false},
        {"the draw must lie below the chance", draw, false, false, true},
        {"just below", draw + 1, false, true, true},
        {"equipment against fire, no draw", 100, true, false, false},
    };
    for (const IgniteCase& c : cases) {
        BattleFixture g("size 3 3\ngrid\n. . .\n. . .\n. . .\nend\n");
        g.countries.SetCurrentIndex(1);
        CUnitArmy& army = g.AddArmy(1, 1, CUnitArmy::INFANTRY, g.blue);
        if (c.guardedGeneral) {
            army.AssignNewGeneral(1, 0, 1);
            ASSERT_TRUE(army.GetGeneral()->SetEquipmentById(1, 2));
        }
        // The seed is set again after the setup, so numbers drawn while the army and its general
        // were made do not count and TryIgnite gets the known draw.
        SetGameSeed(seed);
        EXPECT_EQ(g.Area(1, 1).TryIgnite(c.chance, 4), c.ignites) << c.what;
        // A changed seed is the sign that a number was drawn. The stream is shared, so a needless
        // draw would shift the results that come after it.
        EXPECT_EQ(GetGameSeed() != seed, c.draws) << c.what;
        EXPECT_EQ(g.Area(1, 1).GetFireLevel(), c.ignites ? 1 : 0) << c.what;
        if (c.ignites) {
            EXPECT_EQ(g.Area(1, 1).GetFireCountry(), 1) << c.what;
            EXPECT_EQ(g.Area(1, 1).GetFireTurns(), 4) << c.what;
            EXPECT_EQ(army.GetBurning(), 0) << c.what << ": on land the ground burns, not the army";
        }
    }

    // At sea the army burns, counts down at its country's turn starts, and goes out ashore.
    CUnitArmy& ship = f.AddArmy(3, 1, CUnitArmy::NAVY, f.blue);
    ASSERT_TRUE(f.Area(3, 1).TryIgnite(100, 2));
    // The fire at sea goes to the army and leaves the area at level 0, yet it is still counted
    // down through the area.
    EXPECT_EQ(f.Area(3, 1).GetFireLevel(), 0);
    EXPECT_EQ(ship.GetBurning(), 1);
    EXPECT_EQ(ship.GetBurningRounds(), 2);
    f.Area(3, 1).CountDownFire(0);
    EXPECT_EQ(ship.GetBurningRounds(), 2) << "another country's turn start";
    f.Area(3, 1).CountDownFire(1);
    EXPECT_EQ(ship.GetBurningRounds(), 1);
    f.Area(3, 1).CountDownFire(-1);
    EXPECT_EQ(ship.GetBurning(), 0);

    // Infantry at sea burns as a ship does. The reference stays valid during the landing because
    // the owning pointer changes hands, not the army object.
    CUnitArmy& transported = f.AddArmy(3, 0, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.Area(3, 0).TryIgnite(100, 3));
    ASSERT_EQ(transported.GetBurning(), 1);
    std::unique_ptr<CUnitArmy> landing = f.Area(3, 0).ClearArmy();
    ASSERT_TRUE(f.Area(2, 0).PlaceArmy(landing));
    EXPECT_EQ(transported.GetBurning(), 0) << "stepping ashore puts the fire out";
}

TEST(UnitArea, ArmiesLeftToActByMovementOrAttack)
{
    struct ActCase {
        const char* what = nullptr;
        int movement = 0;
        bool acted = false;
        int constructionRounds = 0;
        bool attackAllowed = false;
        bool confused = false;
        bool toAct = false;
        bool readyToAct = false;
    };
    // There are two ways to act: movement left, which confusion cancels, or an attack not yet
    // made, which construction rounds cancel. Being ready to act counts the attack only if
    // attacking is allowed, so the two answers part in the third case alone. An army that has
    // acted still counts while it has movement, as with 2 left.
    const ActCase cases[] = {
        {"fresh", 3, false, 0, true, false, true, true},
        {"moved, may still attack", 0, false, 0, true, false, true, true},
        {"moved, not allowed to attack", 0, false, 0, false, false, true, false},
        {"moved and attacked", 0, true, 0, true, false, false, false},
        {"still building", 0, false, 1, true, false, false, false},
        {"movement left but acted", 2, true, 0, true, false, true, true},
        {"confused with movement, acted", 2, true, 0, true, true, false, false},
    };
    for (const ActCase& c : cases) {
        BattleFixture f(kPlainMap);
        CUnitArmy& army = f.AddArmy(2, 2, CUnitArmy::INFANTRY, f.blue, c.movement);
        army.SetActed(c.acted);
        army.SetConstructionRounds(c.constructionRounds);
        army.SetAttackAllowed(c.attackAllowed);
        if (c.confused)
            army.SetMorale(CUnitArmy::CONFUSED_MORALE, 2);
        ASSERT_EQ(army.IsConfused(), c.confused) << c.what;
        EXPECT_EQ(f.Area(2, 2).HasArmyToAct(), c.toAct) << c.what;
        EXPECT_EQ(f.Area(2, 2).HasArmyReadyToAct(), c.readyToAct) << c.what;
    }

    BattleFixture f(kPlainMap);
    EXPECT_FALSE(f.Area(1, 1).HasArmyToAct()) << "no army";
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue, 3);
    // False means done for the turn: movement drops to 0 and the army counts as having acted. True
    // gives the action back.
    f.Area(1, 1).SetArmyActed(false);
    EXPECT_EQ(army.GetMovement(), 0);
    EXPECT_TRUE(army.HasActed());
    EXPECT_FALSE(f.Area(1, 1).HasArmyToAct());
    f.Area(1, 1).SetArmyActed(true);
    EXPECT_FALSE(army.HasActed());
    EXPECT_TRUE(f.Area(1, 1).HasArmyToAct());
}

TEST(UnitArea, BuildingAurasComeFromSameSideBuildingsWithAPrincess)
{
    BattleFixture f(kPlainMap);
    // Princess 11's skill carries buffs of types 103, 95 and 39, each reaching its own area only.
    CUnitArea& city = f.Area(2, 1);
    city.SetBuilding(f.MakeBuilding(1, 2, 1));
    city.SetOwner(f.blue);
    f.Area(2, 2).SetOwner(f.blue);
    std::vector<const BuffSetting*> auras;
    city.CollectBuildingAuras(103, auras);
    EXPECT_TRUE(auras.empty()) << "no princess placed";

    // The same call found nothing before; the princess's skill now supplies the one buff of type
    // 103, id 71.
    city.GetBuilding()->SetPrincess(11);
    city.CollectBuildingAuras(103, auras);
    ASSERT_EQ(auras.size(), 1u);
    EXPECT_EQ(auras[0]->id, 71);
    auras.clear();
    f.Area(2, 2).CollectBuildingAuras(103, auras);
    EXPECT_TRUE(auras.empty()) << "a range of 0 stays on the building's area";
    city.CollectBuildingAuras(7, auras);
    EXPECT_TRUE(auras.empty()) << "no buff of that type";
    // The princess is still in the building; losing the owner alone ends the aura.
    city.SetOwner(nullptr);
    city.CollectBuildingAuras(103, auras);
    EXPECT_TRUE(auras.empty()) << "an area without owner takes no aura";
}

} // namespace
