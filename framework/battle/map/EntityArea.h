#pragma once

#include "framework/battle/map/MapCellRecord.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/kernel/IEntity.h"

#include <memory>
#include <set>
#include <span>

class CEntityMap;

// Owns the areas of the battle map, one per cell, indexed by area id, and the set of wonders
// standing on the map (kernel entity "Area"; the map creates the areas through it).
class CEntityArea : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    // Deletes the areas and forgets the wonders.
    bool Exit(CKernel* kernel) override;

    // Replaces every area by a new grid of columns x rows areas: in play by the map's playable
    // region, placed by its geometry, with the cell records when given (one per cell in id
    // order), and linked to their neighbours.
    void CreateAreas(CEntityMap& map, const MapCellRecord* cells, int columns, int rows);
    void DeleteAreas();

    // Null for an id that names no area: ids from files and peers go through here.
    CUnitArea* GetArea(int id) const { return id >= 0 && id < m_areaCount ? &m_areas[size_t(id)] : nullptr; }
    int GetAreaCount() const { return m_areaCount; }
    // The area's rectangle; an id that names no area is a programming error.
    const AreaRect& GetAreaRect(int id) const;

    void ClearAllMarks();
    void ResetAll();
    // Cell records in and out, one per area in id order; n must be the number of areas.
    void SetMapTiles(const MapCellRecord* records, int n);
    void GetMapTiles(MapCellRecord* records, int n) const;
    // Applies a record read from a battle file or save to the area it names; false (logged) when
    // the id names no area.
    [[nodiscard]] bool ApplyStateRecord(const AreaStateRecord& record);

    void AddWonder(int wonderId) { m_wonders.insert(wonderId); }
    void RemoveWonder(int wonderId) { m_wonders.erase(wonderId); }
    bool IsWonderBuilt(int wonderId) const { return m_wonders.count(wonderId) != 0; }
    void ClearWonders() { m_wonders.clear(); }

private:
    std::span<CUnitArea> Areas() const { return {m_areas.get(), size_t(m_areaCount)}; }

    // Every area in one block: a map of thousands of areas loads with one allocation.
    std::unique_ptr<CUnitArea[]> m_areas;
    int m_areaCount = 0;
    std::set<int> m_wonders;
};
