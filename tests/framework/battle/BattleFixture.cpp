#include "tests/framework/battle/BattleFixture.h"

#include "tools/maptool/MapDescription.h"

#include "utility/Assert.h"

#include <gtest/gtest.h>

const char* const kFixtureLegend = "terrain . base=0\n"
                                   "terrain ~ base=1\n"
                                   "terrain f base=2\n"
                                   "terrain ^ base=4\n"
                                   "terrain s base=5\n"
                                   "terrain X base=6\n";

CTerrainTable FixtureTerrain()
{
    CTerrainTable terrain;
    const int costs[] = {1, 1, 2, 2, 3, 3, -1};
    for (int type = 0; type < 7; ++type) {
        terrain.SetMapTerrainType(type, type);
        CTerrainTable::TypeCosts typeCosts;
        typeCosts.movementCost = costs[type];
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
    std::string text = description;
    const size_t gridLine = text.find("grid");
    text.insert(gridLine == std::string::npos ? 0 : gridLine, kFixtureLegend);
    std::optional<CMapFile> file = CMapDescription::Parse(text, "fixture");
    // Every test builds on the map: a fixture that does not parse stops the program.
    RK_ASSERT(file);
    const std::string path = m_folder.File("fixture.map");
    EXPECT_TRUE(file->Save(path));
    const BattleMapSetting setting{path, file->columns * CHexGrid::COLUMN_STEP, file->rows * CHexGrid::ROW_STEP};
    const PlayableRegion whole{0, 0, file->columns, file->rows};
    EXPECT_TRUE(map.Init(1, &setting, region.columnCount > 0 ? region : whole));

    blue = countries.AddCountry();
    blue->SetSide(1);
    blue->SetCamp(1);
    blue->SetSettingId(1);
    blue->SetAIControlled(false);
    red = countries.AddCountry();
    red->SetSide(2);
    red->SetCamp(3);
    red->SetSettingId(2);
    countries.SetCurrentIndex(0);
}

CUnitArmy& BattleFixture::AddArmy(int column, int row, int type, CUnitCountry* owner, int movement)
{
    auto army = std::make_unique<CUnitArmy>(type);
    army->SetOwner(owner);
    army->SetMovement(movement);
    CUnitArmy& placed = *army;
    CUnitArea& area = Area(column, row);
    EXPECT_TRUE(area.PlaceArmy(army));
    area.SetOwner(owner);
    return placed;
}
