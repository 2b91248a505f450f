// The sample maps as a battle loads them: map settings and terrain prices from the settings
// tables the build packed into the bundle, map files written there by the map tool.

#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"
#include "framework/data/format/SettingsFile.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class SampleMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, ""}));
        s_tables = new CSettingsTables;
        // The bundle may hold a subset of the tables; the maps need only the map tables.
        LogCapture quiet;
        CSettingsReport report;
        s_tables->LoadTables([](const char* name) { return ReadSettingsFile(name); }, report);
    }
    static void TearDownTestSuite()
    {
        delete s_tables;
        s_tables = nullptr;
        rkFileUtils::SetInstance(nullptr);
    }

    // Stands an infantry army with the movement on the first land cell from (column, row)
    // rightwards along the row; returns its area id.
    int StandArmy(int column, int row, int movement)
    {
        if (!m_player) {
            m_player = countries.CreateCountry();
            EXPECT_TRUE(m_player->Init(&map, 1, 1));
            m_player->SetSide(1);
            m_player->SetCamp(1);
            countries.SetCurrentIndex(0);
        }
        for (; column < map.GetGrid().GetColumns(); ++column) {
            CUnitArea* area = map.GetAreaByCell(column, row);
            if (area && area->IsInPlay() && !area->IsSea()) {
                auto army = std::make_unique<CUnitArmy>(context);
                const ArmySetting* setting =
                    context.GetSettings().GetArmySetting(BattleFixture::ArmySettingOfType(CUnitArmy::INFANTRY));
                EXPECT_TRUE(setting && army->Init(*setting, m_player, 1));
                army->SetMovement(movement);
                EXPECT_TRUE(area->PlaceArmy(army));
                area->SetOwner(m_player);
                return area->GetID();
            }
        }
        ADD_FAILURE() << "no land on row " << row;
        return -1;
    }

    static CSettingsTables* s_tables;
    CTestGameContext context{StandardTables()};
    CEntityArea areas;
    CEntityCountry countries{context};
    CEntityMap map{areas, countries, CTerrainTable()};

private:
    CUnitCountry* m_player = nullptr;
};
CSettingsTables* SampleMapTest::s_tables = nullptr;

TEST_F(SampleMapTest, EachSampleMapLoadsFromItsSettingAndIsSearchable)
{
    struct Case {
        int mapId = 0;
        int columns = 0;
        int rows = 0;
    };
    for (const Case& test : {Case{1, 12, 10}, Case{2, 120, 64}}) {
        SCOPED_TRACE(test.mapId);
        const MapDef* setting = s_tables->GetMapDef(test.mapId);
        ASSERT_NE(setting, nullptr);
        // The map file is read, not replaced by an empty grid of the setting's size.
        LogCapture log;
        ASSERT_TRUE(map.Init(test.mapId, *s_tables, PlayableRegion{1, 1, test.columns - 2, test.rows - 2}));
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        EXPECT_EQ(map.GetGrid().GetColumns(), test.columns);
        EXPECT_EQ(map.GetGrid().GetRows(), test.rows);
        EXPECT_EQ(setting->width / CHexGrid::COLUMN_STEP, test.columns) << "setting and file agree";

        // Every land cell is priced by the terrain tables: nothing is left impassable.
        int sea = 0;
        for (int id = 0; id < map.GetNumAreas(); ++id) {
            const CUnitArea* area = map.GetArea(id);
            sea += area->IsSea() ? 1 : 0;
            const int type = area->GetTerrainClass();
            EXPECT_EQ(area->GetMoveCost(), s_tables->GetTerrainMovementCost(type)) << "area " << id;
            EXPECT_GT(area->GetMoveCost(), 0) << "area " << id;
        }
        EXPECT_GT(sea, 0);

        const int start = StandArmy(test.columns / 3, test.rows / 2, 4);
        CAreaPathFinder& finder = map.GetPathFinder();
        finder.Search(start, false, 0);
        std::vector<int> reached;
        finder.GetReachableAreas(reached);
        ASSERT_FALSE(reached.empty());
        for (int id : reached)
            EXPECT_TRUE(map.GetArea(id)->IsInPlay()) << id;

        // The path to the last area reached walks from neighbour to neighbour.
        std::vector<int> path;
        finder.GetPath(reached.back(), path);
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), start);
        EXPECT_EQ(path.back(), reached.back());
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_EQ(map.GetGrid().GetAreaDistance(path[i - 1], path[i]), 1) << i;
    }
}

TEST_F(SampleMapTest, TerrainPricesComeFromTheSettings)
{
    ASSERT_TRUE(map.Init(1, *s_tables, PlayableRegion{0, 0, 12, 10}));
    const CTerrainTable& terrain = map.GetTerrainTable();
    struct Case {
        int terrainNumber = 0;
        int type = 0;
        int cost = 0;
    };
    // plain, sea, forest, hills, mountains, desert, snow, and the crossing type's own price
    for (const Case& test : {Case{0, 0, 1}, Case{1, 1, 1}, Case{2, 2, 2}, Case{3, 3, 2}, Case{4, 4, 3}, Case{5, 6, 2},
                             Case{6, 7, 2}, Case{9, CTerrainTable::CROSSING_TYPE, 3}}) {
        EXPECT_EQ(terrain.GetTerrainType(test.terrainNumber), test.type) << test.terrainNumber;
        EXPECT_EQ(terrain.GetMovementCost(test.type), test.cost) << test.terrainNumber;
    }
    EXPECT_EQ(terrain.GetPenalty(2, 2), 20) << "cavalry in forest";
    EXPECT_EQ(map.GetAreaByCell(7, 0)->GetMoveCost(), 2) << "a forest cell of the map";
}

TEST_F(SampleMapTest, AMapIdWithoutSettingFailsThatBattleOnly)
{
    LogCapture log;
    EXPECT_FALSE(map.Init(99, *s_tables, PlayableRegion{0, 0, 4, 4}));
    EXPECT_TRUE(log.Reported("map id 99 has no map setting"));
    EXPECT_EQ(map.GetNumAreas(), 0);
    EXPECT_TRUE(map.Init(1, *s_tables, PlayableRegion{0, 0, 12, 10}));
    EXPECT_EQ(map.GetNumAreas(), 120);
}

} // namespace
