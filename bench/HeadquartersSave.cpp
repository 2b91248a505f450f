// The headquarters save and load of a large player state: every item at its limit, three of every
// piece of equipment in the bank, every general with equipment, every princess, a shop that has sold
// everything and a long medal log. Saving must never stutter a frame (16 ms).
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/progress/RecordFile.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kMedalLogEntries = 2000;
constexpr int kEquipmentCopies = 3;

void Quiet(LogLevel, const char*, void*) {}

// Fills every bank of the corps as far as the bundle's settings go.
void FillCorps(CKernel& kernel, CCorps& corps)
{
    const CDataSystem& data = *CDataSystem::FromKernel(kernel);
    for (const ItemSetting* item : data.GetBankItemList())
        corps.GetItemBank()->AddItem(item->id, item->limit);
    for (const EquipmentSetting* piece : data.GetEquipmentList()) {
        for (int copy = 0; copy < kEquipmentCopies; ++copy)
            corps.GetEquipmentBank()->AddEquipment(piece->id);
        corps.GetEquipmentShop()->SetPurchasedCount(piece->id, kEquipmentCopies);
    }
    for (const GeneralSetting* setting : data.GetGeneralList()) {
        CGeneral* general = corps.GetGeneralBank()->UnlockGeneral(setting->id);
        if (!general)
            continue;
        general->SetExp(12345);
        general->SetConsumeMedal(999);
        for (int slot = 0; slot < CGeneral::EQUIPMENT_SLOTS; ++slot) {
            const std::vector<int> pieces = corps.GetEquipmentBank()->GetEquipmentsByType(slot + 1);
            if (!pieces.empty())
                (void)general->MountEquipment(pieces.front());
        }
    }
    for (const PrincessSetting* princess : data.GetPrincessList())
        corps.GetPrincessBank()->AddPrincess(princess->id);
    corps.GetEquipmentShop()->RefreshCommodities();
    auto* log = dynamic_cast<CEntityMedalLog*>(kernel.GetEntity("MedalLog"));
    for (int entry = 0; entry < kMedalLogEntries; ++entry)
        log->AddLog(CEntityMedalLog::REASON_RETRIEVE, 1 + entry % 50);
}

class SavedGame {
public:
    SavedGame() : m_documents(std::filesystem::temp_directory_path() / "hexmarch_bench_headquarters")
    {
        SetLogSink(Quiet, nullptr);
        std::filesystem::create_directories(m_documents);
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.string()}));
        CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(""));
        kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        m_headquarters = dynamic_cast<CEntityHeadquarters*>(kernel.GetEntity("Headquarters"));
        FillCorps(kernel, *CGame(kernel).GetPlayerCorps());
        m_saved = m_headquarters->Save();
    }
    ~SavedGame()
    {
        CKernel::DestroyInstance();
        rkFileUtils::SetInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_documents, ignored);
    }
    CEntityHeadquarters& Headquarters() { return *m_headquarters; }
    // The first save wrote both files (the log is quiet here).
    bool Saved() const { return m_saved; }
    size_t SaveSize() const
    {
        return size_t(std::filesystem::file_size(m_documents / CEntityHeadquarters::SAVE_FILE));
    }

private:
    std::filesystem::path m_documents;
    CEntityHeadquarters* m_headquarters = nullptr;
    bool m_saved = false;
};

// A save writes both twins; the start-up load reads the save and rewrites its twin.
// The operation answers false when a file could not be written.
void BM_Headquarters(benchmark::State& state, bool (*operation)(CEntityHeadquarters&))
{
    SavedGame game;
    if (!game.Saved()) {
        state.SkipWithError("the headquarters could not be saved in the temporary folder");
        return;
    }
    for (auto _ : state) {
        if (!operation(game.Headquarters())) {
            state.SkipWithError("the headquarters could not be saved in the temporary folder");
            break;
        }
    }
    state.counters["save_bytes"] = double(game.SaveSize());
}
bool SaveHeadquarters(CEntityHeadquarters& headquarters)
{
    return headquarters.Save();
}
bool LoadHeadquarters(CEntityHeadquarters& headquarters)
{
    headquarters.Load();
    return true;
}
BENCHMARK_CAPTURE(BM_Headquarters, Save, SaveHeadquarters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Headquarters, Load, LoadHeadquarters)->Unit(benchmark::kMillisecond);

// The same without the disk: the record built from the corps and stores and sealed, then checked
// and applied. What Save and Load take beyond these is the files' writing and syncing.
void BM_HeadquartersRecord(benchmark::State& state)
{
    SavedGame game;
    for (auto _ : state) {
        Game::ProtoBuf::HeadquarterArgs built;
        game.Headquarters().BuildArgs(built);
        const std::string sealed = RecordFile::Seal(built);
        Game::ProtoBuf::HeadquarterArgs read;
        if (RecordFile::ReadBytes(reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size(), read) !=
            RecordFile::ReadResult::Ok) {
            state.SkipWithError("the sealed record does not read back");
            break;
        }
        game.Headquarters().ApplyArgs(read);
    }
}
BENCHMARK(BM_HeadquartersRecord)->Unit(benchmark::kMillisecond);

} // namespace
