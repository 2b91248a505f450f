/*
 * Sets up a battle map and answers lookups on it, joining grid geometry to the areas, which the
 * area entity owns. Loading by map id clears the old map, stores the setting and region, then
 * builds the grid from the map file, or a bare grid from the pixel size when the file fails. Both
 * ways end in CreateGrid, which reads the stored region and setting flag, so those must be set
 * first. Lookups turn cells, directions and distances into ids through the grid, and ids into
 * areas.
 */
#include "framework/battle/map/EntityMap.h"

#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/MapFile.h"
#include "framework/data/MapDefs.h"
#include "framework/kernel/Kernel.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

#include <atomic>

namespace {

// One counter for all maps in the process: a change on one map also makes passage tables kept for
// another look outdated, which costs a retake but never a wrong match. Relaxed order suffices for
// the count itself; it does not publish other data between threads.
std::atomic<uint64_t> g_passageRevision{0};

} // namespace

uint64_t CEntityMap::GetPassageRevision()
{
    return g_passageRevision.load(std::memory_order_relaxed);
}

void CEntityMap::TouchPassages()
{
    g_passageRevision.fetch_add(1, std::memory_order_relaxed);
}

// Both finders keep a reference to this map, so they follow it through later reloads and must not
// outlive it.
CEntityMap::CEntityMap()
    : m_pathFinder(std::make_unique<CAreaPathFinder>(*this)), m_rangeFinder(std::make_unique<CAreaPathFinder>(*this))
{
}

CEntityMap::CEntityMap(CEntityArea& areas, CEntityCountry& countries, const CTerrainTable& terrain)
    : m_pAreas(&areas), m_pCountries(&countries), m_terrain(terrain),
      m_pathFinder(std::make_unique<CAreaPathFinder>(*this)), m_rangeFinder(std::make_unique<CAreaPathFinder>(*this))
{
}

CEntityMap::~CEntityMap() = default;

bool CEntityMap::Init(CKernel* kernel)
{
    // A missing entity, or one of another type, leaves a null pointer and Init still succeeds.
    // Loading a map then fails for want of areas, while the country getters answer null or -1.
    m_pAreas = dynamic_cast<CEntityArea*>(kernel->GetEntity("Area"));
    m_pCountries = dynamic_cast<CEntityCountry*>(kernel->GetEntity("Country"));
    return true;
}

bool CEntityMap::Exit(CKernel*)
{
    // The area entity may already be gone: its areas are not touched here.
    m_grid = CHexGrid();
    m_region = PlayableRegion();
    m_hasMapSetting = false;
    m_mapId = 0;
    ForgetInteraction();
    m_pAreas = nullptr;
    m_pCountries = nullptr;
    return true;
}

bool CEntityMap::Init(int mapId, const CMapDefs& settings, const PlayableRegion& region)
{
    // The terrain table is replaced even when the map id turns out to have no definition.
    SetTerrainTable(CTerrainTable::FromSettings(settings));
    return Init(mapId, settings.GetMapDef(mapId), region);
}

bool CEntityMap::Init(int mapId, const MapDef* setting, const PlayableRegion& region)
{
    if (!m_pAreas) {
        LogError("battle map %d: there is no area entity to hold the areas", mapId);
        return false;
    }
    // Clearing comes before the setting is checked, so an unknown map id leaves no map rather than
    // the previous one. A missing area entity, in contrast, returns above with everything
    // unchanged.
    Clear();
    if (!setting) {
        LogError("battle map: map id %d has no map setting", mapId);
        return false;
    }
    m_mapId = mapId;
    m_region = region;
    m_hasMapSetting = true;
    m_mapWidth = setting->width;
    m_mapHeight = setting->height;
    if (!LoadMapFile(setting->file)) {
        // The battle's own cell block may still supply the terrain.
        const int columns = setting->width / CHexGrid::COLUMN_STEP;
        // Integer division drops a partial step: a height of ten and a half row steps gives 10 + 2
        // = 12 rows.
        const int rows = setting->height / CHexGrid::ROW_STEP + 2;
        if (!CMapFile::IsValidSize(columns, rows)) {
            LogError("battle map %d: %d x %d pixels make no usable grid", mapId, setting->width, setting->height);
            // Takes back the id, region and size stored above, so a failed load leaves no
            // half-described map.
            Clear();
            return false;
        }
        CreateGrid(columns, rows, nullptr);
    }
    return true;
}

bool CEntityMap::LoadMapFile(const std::string& fileName)
{
    std::string path = fileName;
    // Only a relative name is looked up among the resources; an absolute one, or any name while
    // there is no file utility instance, is opened as it stands.
    if (!path.empty() && path[0] != '/' && rkFileUtils::GetInstance()) {
        path = GetResourceFullPath(fileName.c_str());
        if (path.empty()) {
            LogError("map file %s: not found", fileName.c_str());
            return false;
        }
    }
    const std::optional<CMapFile> map = CMapFile::Load(path);
    if (!map)
        return false;
    LoadMap(*map);
    return true;
}

void CEntityMap::LoadMap(const CMapFile& map)
{
    // The areas must exist before the links, since a link points to another area that may have a
    // higher id.
    CreateGrid(map.columns, map.rows, &map);
    for (int id = 0; id < GetNumAreas(); ++id) {
        CUnitArea* area = GetArea(id);
        // A link of -1 or beyond the grid means the cell belongs to no city.
        area->SetCityLink(area->IsInPlay() ? GetArea(map.cityLinks[size_t(id)]) : nullptr);
    }
}

void CEntityMap::LinkAreasToCities()
{
    for (int id = 0; id < GetNumAreas(); ++id) {
        const CUnitArea* area = GetArea(id);
        const CUnitArea* city = area->GetCityLink();
        // A city's own area links to itself and is skipped, so a city is not counted among its
        // outer buildings. Buildings and armies must be placed before this runs, as it reads what
        // stands there now.
        if (!city || city == area || !city->GetBuilding())
            continue;
        const CUnitArmy* army = area->GetArmy();
        if (area->GetBuilding() || (army && army->IsDefenseType()))
            city->GetBuilding()->AddOuterBuilding(id);
    }
}

void CEntityMap::CreateGrid(int columns, int rows, const CMapFile* map)
{
    RK_ASSERT(m_pAreas);
    // The grid comes first: CreateAreas checks its size against the grid and takes positions and
    // neighbours from it.
    m_grid = CHexGrid(columns, rows, m_hasMapSetting);
    m_pAreas->CreateAreas(*this, map ? map->cells.data() : nullptr, columns, rows);
    // A path or the animated areas never hold more than every area: with room for them all,
    // moves allocate nothing.
    const size_t cells = size_t(m_grid.GetNumAreas());
    for (std::vector<int>* list : {&m_path, &m_walkPath, &m_animatingIds})
        list->reserve(cells);
    m_busyAreas.reserve(cells);
}

void CEntityMap::ForgetInteraction()
{
    // Ids start at 0, so -1 stands for no area. Clearing the path vectors keeps the capacity
    // CreateGrid reserved.
    m_selectedArea = -1;
    m_pointerArea = -1;
    m_moveList.clear();
    m_path.clear();
    m_walkPath.clear();
    m_attackList.clear();
    m_cardTargetList.clear();
    m_revealState = 0;
    m_cardId = 0;
    m_cardMarkKind = -1;
    m_undo.Clear();
    m_lastAttacker = -1;
    m_lastTarget = -1;
}

void CEntityMap::Clear()
{
    ForgetInteraction();
    // The terrain table and the entity pointers stay, so another map can be loaded straight after.
    if (m_pAreas)
        m_pAreas->DeleteAreas();
    m_grid = CHexGrid();
    m_region = PlayableRegion();
    m_hasMapSetting = false;
    m_mapId = 0;
    m_mapWidth = 0;
    m_mapHeight = 0;
}

CEntityArea& CEntityMap::GetAreas() const
{
    RK_ASSERT(m_pAreas);
    return *m_pAreas;
}

CUnitCountry* CEntityMap::GetCurrentCountry() const
{
    return m_pCountries ? m_pCountries->GetCurrentCountry() : nullptr;
}

int CEntityMap::GetCurrentCountryIndex() const
{
    return m_pCountries ? m_pCountries->GetCurrentIndex() : -1;
}

CUnitArea* CEntityMap::GetAreaByCell(int column, int row) const
{
    return GetArea(m_grid.GetAreaID(column, row));
}

CUnitArea* CEntityMap::GetAdjacentArea(int id, int direction) const
{
    return GetArea(m_grid.GetAdjacentAreaID(id, direction));
}

int CEntityMap::CollectAreas(const std::vector<int>& ids, std::vector<CUnitArea*>& areas) const
{
    // The result keeps the order of the ids, with one entry for each, so the count returned is the
    // number of ids.
    areas.clear();
    for (int id : ids)
        areas.push_back(GetArea(id));
    return int(areas.size());
}

int CEntityMap::GetAreasInRadius(const CUnitArea* center, int radius, std::vector<CUnitArea*>& areas) const
{
    // Without a centre the id list stays empty, and CollectAreas still empties the caller's vector
    // and returns 0.
    std::vector<int> ids;
    if (center)
        m_grid.GetAreasInRadius(center->GetID(), radius, ids);
    return CollectAreas(ids, areas);
}

int CEntityMap::GetAreasAtDistance(const CUnitArea* center, int distance, std::vector<CUnitArea*>& areas) const
{
    std::vector<int> ids;
    if (center)
        m_grid.GetAreasAtDistance(center->GetID(), distance, ids);
    return CollectAreas(ids, areas);
}
