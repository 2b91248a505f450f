#include "tests/fuzz/GameExercises.h"

#include "framework/battle/map/EntityArea.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/game/KernelGameContext.h"
#include "framework/battle/map/MapFile.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/data/DataSystem.h"
#include "framework/data/format/BattleDigestIndex.h"
#include "framework/kernel/Kernel.h"
#include "tests/fuzz/FuzzGame.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMapId = 1;
// The player's country in a conquest battle.
constexpr int kPlayerCountry = 1;
// Moves are asked of this many areas of a loaded map, which bounds the work of a large grid.
constexpr int kAreasAsked = 64;

// Sets a battle up as the game does and writes it back as a save once it has loaded.
class CBattleStart {
public:
    CBattleStart() : m_battle(CFuzzGame::Get().Context())
    {
        BattleServices services;
        services.warReport = &m_warReport;
        m_battle.SetServices(services);
        CFuzzGame::Get().Kernel().SetInt("PlayerCountryID", kPlayerCountry);
    }

    CEntityBattle& Battle() { return m_battle; }

    void Init()
    {
        if (m_battle.InitBattle())
            m_battle.SerializeBattleData().Serialize(CBattleBody::Form::Save);
    }

private:
    CEntityWarReport m_warReport;
    CEntityBattle m_battle;
};

} // namespace

void ExerciseMapFile(const uint8_t* bytes, size_t size)
{
    CFuzzGame& game = CFuzzGame::Get();
    const MapDef* setting = game.Data().GetMapDef(kMapId);
    if (!setting)
        return;
    const auto file = game.PlaceBundleFile(setting->file, bytes, size);
    CEntityArea areas;
    CEntityCountry countries(game.Context());
    const CTerrainTable terrain = CTerrainTable::FromSettings(game.Data());
    CEntityMap map(areas, countries, terrain);
    if (!map.Init(kMapId, game.Data(), PlayableRegion{0, 0, CMapFile::MAX_SIDE, CMapFile::MAX_SIDE}))
        return;
    map.LinkAreasToCities();
    std::vector<int> reachable;
    for (int id = 0; id < std::min(map.GetNumAreas(), kAreasAsked); ++id)
        map.GetMovableAreaList(id, reachable, false);
}

void ExerciseBattleFile(const uint8_t* bytes, size_t size)
{
    for (const int mode : {CEntityBattle::MODE_STAGE, CEntityBattle::MODE_CONQUEST}) {
        const auto file = CFuzzGame::Get().PlaceBundleFile(BattleFileName(mode, 1), bytes, size);
        CBattleStart start;
        start.Battle().NewBattle(mode, 1);
        start.Init();
    }
}

void ExerciseBattleSave(const uint8_t* bytes, size_t size)
{
    const std::string name = CDataSystem::GetSaveFileName(CEntityBattle::MODE_CONQUEST, 1);
    const auto file = CFuzzGame::Get().PlaceDocument(name, bytes, size);
    CBattleStart start;
    if (start.Battle().LoadGame(name))
        start.Init();
}

void ExerciseBattleDigests(const uint8_t* bytes, size_t size)
{
    const auto file = CFuzzGame::Get().PlaceBundleFile(kBattleDigestFileName, bytes, size);
    CBattleDigests digests;
    digests.Load();
    for (const int mode : {CEntityBattle::MODE_STAGE, CEntityBattle::MODE_CONQUEST})
        // A fuzzed list may refuse every file; it only must not crash.
        (void)digests.Check(BattleFileName(mode, 1).c_str());
}

void ExerciseWarReports(const uint8_t* bytes, size_t size)
{
    CFuzzGame& game = CFuzzGame::Get();
    const auto list = game.PlaceDocument(CEntityWarReport::SUMMARY_FILE, bytes, size);
    CEntityWarReport reports;
    reports.LoadSummaries();
    for (int i = 0; i < reports.GetReportCount(); ++i) {
        CWarReportLog* report = reports.GetReport(i);
        const auto file = game.PlaceDocument(CWarReportLog::FileName(report->GetSummary().slot), bytes, size);
        // A damaged report is refused, which is all a fuzzed one has to be.
        (void)report->Load();
    }
    // Filing a new report picks its slot among the listed ones and writes both files.
    reports.AddAction(1, WarReportAction::CITY_TAKEN, kPlayerCountry, 1);
    // Whether it can be written over the fuzzed list does not matter here, only that nothing breaks.
    (void)reports.FinishReport(0, 1, kPlayerCountry);
}
