/*
 * Builds, empties and walks the single block that holds every map area, and passes cell and state
 * records to and from those areas. Creation sizes the block from a grid the map must already hold,
 * sets up each area in id order, then links neighbours in a second pass. Bulk methods loop over
 * the whole block, while records that name an area go through the bounds-checked lookup.
 */
#include "framework/battle/map/EntityArea.h"

#include "framework/battle/map/EntityMap.h"
#include "utility/Assert.h"
#include "utility/Log.h"

bool CEntityArea::Init(CKernel*)
{
    return true;
}

bool CEntityArea::Exit(CKernel*)
{
    DeleteAreas();
    ClearWonders();
    return true;
}

void CEntityArea::CreateAreas(CEntityMap& map, const MapCellRecord* cells, int columns, int rows)
{
    const CHexGrid& grid = map.GetGrid();
    RK_ASSERT(grid.GetColumns() == columns && grid.GetRows() == rows);
    // Destroys the old block, so area pointers taken before this call are dead afterwards.
    DeleteAreas();
    // Each area is set up by Init below: default-initialised, the block is not zeroed first.
    m_areas.reset(new CUnitArea[size_t(columns) * size_t(rows)]);
    m_areaCount = columns * rows;
    // Ids run row by row: with 10 columns, column 3 of row 2 gets id 2 * 10 + 3 = 23. The cell
    // records are indexed the same way.
    int id = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++id) {
            CUnitArea* area = &m_areas[size_t(id)];
            float x;
            float y;
            grid.CellToPixel(column, row, x, y);
            area->Init(&map, id, column, row, int(x), int(y));
            area->SetInPlay(grid.IsInPlay(column, row, map.GetPlayableRegion()));
            if (cells)
                area->SetCellRecord(cells[id]);
        }
    }
    // Linking waits until every area has its id. A neighbour id outside the map becomes a null
    // link through GetArea.
    for (CUnitArea& area : Areas()) {
        for (int d = 0; d < NUM_ADJACENT_AREAS; ++d)
            area.SetNeighbour(d, GetArea(grid.GetAdjacentAreaID(area.GetID(), d)));
    }
}

void CEntityArea::DeleteAreas()
{
    // With the count at zero first, GetArea already answers null while the areas are being
    // destroyed.
    m_areaCount = 0;
    m_areas.reset();
}

const AreaRect& CEntityArea::GetAreaRect(int id) const
{
    const CUnitArea* area = GetArea(id);
    RK_ASSERT(area);
    return area->GetRect();
}

void CEntityArea::ClearAllMarks()
{
    for (CUnitArea& area : Areas())
        area.SetMark(0);
}

void CEntityArea::ResetAll()
{
    for (CUnitArea& area : Areas())
        area.Reset();
}

void CEntityArea::SetMapTiles(const MapCellRecord* records, int n)
{
    RK_ASSERT(n == m_areaCount);
    for (int i = 0; i < n; ++i)
        m_areas[size_t(i)].SetCellRecord(records[i]);
}

void CEntityArea::GetMapTiles(MapCellRecord* records, int n) const
{
    RK_ASSERT(n == m_areaCount);
    for (int i = 0; i < n; ++i)
        records[i] = m_areas[size_t(i)].GetCellRecord();
}

bool CEntityArea::ApplyStateRecord(const AreaStateRecord& record)
{
    CUnitArea* area = GetArea(record.areaId);
    if (!area) {
        LogError("area state record names area %u, but the map has %d areas", unsigned(record.areaId), GetAreaCount());
        return false;
    }
    area->ReadStateRecord(record);
    return true;
}
