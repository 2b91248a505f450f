#include "framework/battle/file/BattleSaveFile.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/KilledChild.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <unistd.h>

namespace {

constexpr const char* kSaveName = "conquest1.sav";
constexpr int kRounds = 8;

// A battle save of the first stage's battle in one of two versions, which differ in size and
// content.
CBattleSaveFile BattleSave(int version)
{
    const std::string file = ReadWholeFile(std::string(HEXMARCH_BUNDLE_DIR) + "/stage/stage1.btl");
    std::optional<CBattleBody> body = CBattleBody::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                                         CBattleBody::Form::File, "stage1.btl");
    CBattleSaveFile save;
    if (body)
        save.body = *body;
    save.header.version = kBattleSaveVersion;
    save.header.battleId = 1;
    save.header.battleMode = kBattleModeConquest;
    save.header.gameRound = version + 1;
    save.warReport.assign(8 + 4000 * size_t(version), uint8_t(0x30 + version));
    return save;
}

// The game as it runs over a documents folder: its kernel, with the saved settings and the war
// reports of earlier battles loaded at start-up.
class CStartedGame {
public:
    explicit CStartedGame(const std::string& documents) : m_folders(documents) { m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f); }
    ~CStartedGame() { m_kernel.Shutdown(); }
    CStartedGame(const CStartedGame&) = delete;
    CStartedGame& operator=(const CStartedGame&) = delete;

    CKernel& Kernel() { return m_kernel; }
    CEntityWarReport& Reports() { return dynamic_cast<CEntityWarReport&>(*m_kernel.GetEntity("WarReport")); }

    // What a turn of play saves: the battle, a changed setting, a finished battle's war report.
    void SaveTurn(int turn)
    {
        const int version = turn % 2;
        EXPECT_TRUE(BattleSave(version).Save(kSaveName));
        m_kernel.SetInt("MusicVol", 30 + 40 * version);
        EXPECT_TRUE(dynamic_cast<CEntityProperty&>(*m_kernel.GetEntity("Property")).SaveSettings());
        Reports().AddAction(turn, WarReportAction::CITY_TAKEN, 1, turn);
        EXPECT_TRUE(Reports().FinishReport(turn, 1, 1));
    }

private:
    // The file lookup outlives the kernel, which reaches the files until it is gone.
    struct Folders {
        explicit Folders(const std::string& documents)
        {
            rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
        }
        ~Folders() { rkFileUtils::SetInstance(nullptr); }
    } m_folders;
    CKernel m_kernel{GameKernelRegistration("")};
};

// Saves turn after turn until it is killed; says on the pipe when it has started.
[[noreturn]] void SaveUntilKilled(const std::string& documents, int ready)
{
    CStartedGame game(documents);
    const char started = 1;
    if (::write(ready, &started, 1) != 1)
        ::_exit(2);
    for (int turn = 2;; ++turn)
        game.SaveTurn(turn);
}

// A save process killed after the delay, at whatever point of saving it has reached.
void KillWhileSaving(const std::string& documents, std::chrono::microseconds delay)
{
    ASSERT_EQ(KillChildAfterItStarts([&](int started) { SaveUntilKilled(documents, started); }, delay), "")
        << "the save process";
}

TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewFileOfEverySavePath)
{
    TempDirectory documents;
    std::string settingsVersions[2];
    {
        // Both versions of each file, written whole by a game that is not killed.
        CStartedGame game(documents.Path());
        for (int turn = 0; turn < 2; ++turn) {
            game.SaveTurn(turn);
            settingsVersions[turn] = ReadWholeFile(documents.File("settings.cfg"));
        }
    }
    const std::vector<uint8_t> saveVersions[2] = {BattleSave(0).Serialize(), BattleSave(1).Serialize()};
    ASSERT_FALSE(BattleSave(0).body.countries.empty()) << "the bundle's first stage is the battle saved";

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay(0, 40000);
    for (int round = 0; round < kRounds; ++round) {
        const std::chrono::microseconds killedAfter(delay(random));
        SCOPED_TRACE(testing::Message() << "killed " << killedAfter.count() << " us after it started saving");
        KillWhileSaving(documents.Path(), killedAfter);

        LogCapture log;
        CStartedGame game(documents.Path());
        const std::optional<CBattleSaveFile> save = CBattleSaveFile::Load(kSaveName);
        ASSERT_TRUE(save);
        const std::vector<uint8_t> saveBytes = save->Serialize();
        EXPECT_TRUE(saveBytes == saveVersions[0] || saveBytes == saveVersions[1]);
        const std::string settings = ReadWholeFile(documents.File("settings.cfg"));
        EXPECT_TRUE(settings == settingsVersions[0] || settings == settingsVersions[1]);
        const int volume = game.Kernel().QueryInt("MusicVol");
        EXPECT_TRUE(volume == 30 || volume == 70) << volume;
        CEntityWarReport& reports = game.Reports();
        EXPECT_GE(reports.GetReportCount(), 2);
        for (int i = 0; i < reports.GetReportCount(); ++i)
            EXPECT_TRUE(reports.GetReport(i)->Load()) << "report " << i;
        EXPECT_FALSE(log.Reported("settings.cfg"));
        EXPECT_FALSE(log.Reported("report"));
    }
}

} // namespace
