/*
 * Feeds fuzzed bytes to the readers of the game's settings and saved progress. Most inputs are
 * placed as a file through the shared CFuzzGame and then loaded by the game's own code, with the
 * handle kept in a local until the load is over; the corps record is read straight from memory.
 * The two progress records are also written out and read back, so the writers run on fuzzed state
 * as well.
 */
#include "tests/fuzz/GameExercises.h"

#include "framework/game/KernelGameContext.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"
#include "framework/data/format/SettingsEnvelope.h"
#include "framework/data/format/SettingsFile.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "tests/fuzz/FuzzGame.h"
#include "utility/rkFileUtils.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace {

// The top two bits of an input's first byte are switches, and the low six pick the table. For
// example 0xC5 sets both switches and leaves 5 for the choice.
constexpr uint8_t kStoredAsItIs = 0x80;
constexpr uint8_t kAlone = 0x40;
constexpr uint8_t kChoiceBits = kStoredAsItIs | kAlone;

// The bundle's plaintext of every table, read once.
const std::map<std::string, std::string>& BundleTables()
{
    static const std::map<std::string, std::string> tables = [] {
        CFuzzGame::Get();
        std::map<std::string, std::string> read;
        for (const char* name : CSettingsTables::GetTableFiles()) {
            size_t length = 0;
            // A table that cannot be read gets no entry, and the loader below then answers null
            // for it.
            if (const std::unique_ptr<char[]> text = ReadSettingsFile(name, &length))
                read[name].assign(text.get(), length);
        }
        return read;
    }();
    return tables;
}

// Copies the terminating zero too, hence size() + 1. The loader hands its buffer over to the
// caller, so each request needs a copy of its own.
std::unique_ptr<char[]> CopyText(const std::string& text)
{
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

void ExerciseSettingsCfg(const uint8_t* bytes, size_t size)
{
    CFuzzGame& game = CFuzzGame::Get();
    auto* property = dynamic_cast<CEntityProperty*>(game.Kernel().GetEntity("Property"));
    if (!property)
        return;
    const auto file = game.PlaceDocument("settings.cfg", bytes, size);
    property->LoadSettings();
}

void ExerciseSettingsTables(const uint8_t* bytes, size_t size)
{
    // The first byte holds the choices, so an empty input has nothing to run.
    if (size == 0)
        return;
    const std::vector<const char*> names = CSettingsTables::GetTableFiles();
    // The modulo keeps all 64 possible values inside the list, however many tables there are.
    const std::string chosen = names[(bytes[0] & ~kChoiceBits) % names.size()];
    const std::string_view rest(reinterpret_cast<const char*>(bytes + 1), size - 1);
    // With the switch set, the bytes become the stored file unchanged and test the opening of the
    // envelope. Otherwise they are sealed first, so that they get through it and reach the table
    // parser.
    const std::vector<unsigned char> stored = (bytes[0] & kStoredAsItIs)
                                                  ? std::vector<unsigned char>(rest.begin(), rest.end())
                                                  : SealSettingsEnvelope(rest, GameSettingsCipher());
    const auto file = CFuzzGame::Get().PlaceBundleFile(StoredSettingsName(chosen), stored.data(), stored.size());

    // The tables before the chosen one are those its rows may name; they load first unless the
    // table is fuzzed alone (many more inputs a second). The later ones are not read.
    const std::map<std::string, std::string>& bundle = BundleTables();
    // Stays true until the chosen table is asked for. With the second of three tables chosen, the
    // first comes from the bundle copy, the second from the placed file and the third is null;
    // with kAlone set, the first is null as well.
    bool earlier = (bytes[0] & kAlone) == 0;
    CSettingsTables tables;
    CSettingsReport report;
    tables.LoadTables(
        [&](const char* name) -> std::unique_ptr<char[]> {
            if (name == chosen) {
                earlier = false;
                return ReadSettingsFile(name);
            }
            if (!earlier)
                return nullptr;
            const auto found = bundle.find(name);
            return found == bundle.end() ? nullptr : CopyText(found->second);
        },
        report);
}

void ExerciseCorpsRecord(const uint8_t* bytes, size_t size)
{
    CKernelGameContext& context = CFuzzGame::Get().Context();
    CCorps corps;
    corps.Init(&context, true);
    if (!corps.LoadBytes(bytes, size))
        return;
    // A record that was accepted is saved and read by a fresh object, so nothing held by the first
    // one can help the second read.
    const std::string saved = corps.SaveBytes();
    CCorps again;
    again.Init(&context, false);
    // The exercise is the second read; its answer matters to the sanitizers only.
    (void)again.LoadBytes(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
}

void ExerciseHeadquartersSave(const uint8_t* bytes, size_t size)
{
    CFuzzGame& game = CFuzzGame::Get();
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(game.Kernel().GetEntity("Headquarters"));
    if (!headquarters)
        return;
    {
        // The inner block ends this handle's life before the folder is cleaned up below.
        const auto file = game.PlaceDocument(CEntityHeadquarters::SAVE_FILE, bytes, size);
        headquarters->Load();
        Game::ProtoBuf::HeadquarterArgs record;
        headquarters->BuildArgs(record);
        const std::string sealed = RecordFile::Seal(record);
        Game::ProtoBuf::HeadquarterArgs again;
        (void)RecordFile::ReadBytes(reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size(), again);
    }
    // What the load wrote (the healed twin, other.sav, damaged files set aside) goes, so the next
    // input meets the same folder.
    const std::filesystem::path documents =
        std::filesystem::path(rkFileUtils::GetInstance()->GetWritablePath(CEntityHeadquarters::SAVE_FILE)).parent_path();
    // Passing an error code means that a folder that cannot be opened, or a file that cannot be
    // removed, is ignored instead of throwing.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(documents, ignored)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix, so "other.sav" also covers longer names that
        // begin with it, and other documents stay.
        if (name.rfind("headquarter.", 0) == 0 || name.rfind("other.sav", 0) == 0)
            std::filesystem::remove(entry.path(), ignored);
    }
}
