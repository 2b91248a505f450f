/*
 * Checks how the data system loads its tables, compares battle files with their digests, judges
 * saves and stores settings. The loading tests use a bare CDataSystem on a test bundle. The
 * fixture tests run it inside a kernel, whose start loads the tables, so tables and digests have
 * to be written before StartKernel, and Data() can be used once it has run. Saves are built byte
 * by byte, which lets a test spoil a single header field.
 */
#include "framework/data/DataSystem.h"

#include "framework/data/BattleSave.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneManager.h"
#include "tests/framework/data/TestBundle.h"
#include "tests/support/LogCapture.h"
#include "utility/MD5.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The kernel properties the data system reads and writes; "Volume" is kept in "settings.cfg".
const char* const kGlobalData = R"(<?xml version="1.0" encoding="utf-8"?>
<GlobalDatas>
    <Battle>
        <Property name="BattleMode" type="int" value="0"/>
        <Property name="BattleIdent" type="int" value="0"/>
        <Property name="LoadFileName" type="string" value=""/>
        <Property name="NewGame" type="int" value="0"/>
    </Battle>
    <Settings>
        <Property name="Volume" type="int" value="5" save="true"/>
    </Settings>
</GlobalDatas>
)";

// Takes the place of the stage and headquarters entities, which the data system needs before it
// can call its hooks.
class PlainEntity : public IEntity {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
};

class PlainScene : public CSceneBase {
public:
    explicit PlainScene(std::string name) : CSceneBase(std::move(name)) {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet&) override { return true; }
};

// Builds a save header at fixed offsets: version at 4, battle id at 8, mode at 12, the mark of a
// finished battle at 77 and the save code at 80. The rest stays zero. If the header layout
// changes, these numbers must change with it.
std::vector<unsigned char> SaveHeader(int32_t mode, int32_t id, int32_t version, int32_t saveCode, uint8_t won)
{
    std::vector<unsigned char> bytes(kBattleSaveHeaderSize + 32, 0);
    const auto put = [&bytes](size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
    std::memcpy(bytes.data(), "QORV", 4);
    put(4, version);
    put(8, id);
    put(12, mode);
    put(80, saveCode);
    bytes[77] = won;
    return bytes;
}

// A kernel with the "Property" entity, a scene manager that knows two screens and the data
// system, whose hooks record what they are asked.
class DataSystemTest : public testing::Test {
protected:
    // The digests are made from the same texts that are then written as battle files, so both
    // files match until a test changes one.
    DataSystemTest()
    {
        m_bundle.Bundle().Write("global_data.xml", kGlobalData);
        m_bundle.WriteBytes("ch_battle.bin",
                            EncodeBattleDigestIndex({DigestOf(2, 3, "conquest three"), DigestOf(1, 7, "stage seven")},
                                                    GameBattleDigestSuffix()));
        m_bundle.Bundle().Write("stage/conquest3.btl", "conquest three");
        m_bundle.Bundle().Write("stage/stage7.btl", "stage seven");
    }

    // A save code counts as current when it equals m_currentSaveCode. The entry for a check lists
    // code, mode and id in that order, which the tests compare as text.
    DataSystemHooks RecordingHooks()
    {
        DataSystemHooks hooks;
        hooks.saveHeadquarters = [this](IEntity&) { m_calls.push_back("headquarters"); };
        hooks.checkSaveCode = [this](IEntity&, int code, int mode, int id) {
            m_calls.push_back("check " + std::to_string(code) + " " + std::to_string(mode) + " " + std::to_string(id));
            return code == m_currentSaveCode;
        };
        return hooks;
    }

    CKernel& StartKernel()
    {
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); })
            .AddSystem("DataSystem", [this] { return std::make_unique<CDataSystem>(RecordingHooks()); })
            .AddSystem("SceneManager", [] {
                return std::make_unique<CSceneManager>([](CSceneManager& manager) {
                    // The name is captured by value: it points at a string literal, which outlives
                    // the loop, while the loop variable does not.
                    for (const char* name : {"SceneBattle", "SceneMain"})
                        manager.RegisterScene(name, [name] { return std::make_unique<PlainScene>(name); });
                });
            });
        m_kernel = std::make_unique<CKernel>(registration);
        m_kernel->Init(1334, 750, 0, 0, nullptr, 1.0f);
        return *m_kernel;
    }

    CDataSystem& Data() { return *CDataSystem::FromKernel(*m_kernel); }

    void AddEntity(const char* name) { m_kernel->AddEntity(name, std::make_unique<PlainEntity>()); }

    TestBundle m_bundle;
    std::unique_ptr<CKernel> m_kernel;
    std::vector<std::string> m_calls;
    int m_currentSaveCode = 4711;
};

// A missing table is logged but does not stop the others: each of the 47 files gets its own line,
// and the system still counts as loaded.
TEST(DataSystemLoading, ReportsEveryMissingTableByName)
{
    TestBundle bundle;
    LogCapture log;
    CDataSystem data;
    data.LoadAll();
    const std::vector<const char*> files = CDataSystem::GetTableFiles();
    EXPECT_EQ(files.size(), 47u);
    for (const char* file : files)
        EXPECT_TRUE(log.Reported(std::string("\"") + file + "\" is missing")) << file;
    EXPECT_TRUE(log.Reported("ch_battle.bin is missing"));
    EXPECT_TRUE(data.IsLoaded());
}

// An empty array or an empty root element is a table without rows and loads silently, but an empty
// text is not valid JSON.
TEST(DataSystemLoading, ReportsTablesThatDoNotHoldTheirRows)
{
    const struct {
        const char* file = nullptr;
        const char* text = nullptr;
        const char* reason = nullptr; // null: loads without a word
    } cases[] = {
        {"json/BuffSettings.json", "[{\"Id\": 1}]", nullptr},
        {"json/BuffSettings.json", "[]", nullptr},
        {"json/BuffSettings.json", "[{\"Id\": 1},", "is not valid JSON"},
        {"json/BuffSettings.json", "{\"Id\": 1}", "is not a JSON array"},
        {"json/BuffSettings.json", "", "is not valid JSON"},
        {"config/def_map.xml", "<maps><map id=\"1\"/></maps>", nullptr},
        {"config/def_map.xml", "<maps><map></maps>", "is not valid XML"},
        {"config/def_map.xml", "<levels/>", "has no <maps> root element"},
        {"config/ShareAPPCampaign.xml", "<ShareAppCampaign/>", nullptr},
    };
    for (const auto& c : cases) {
        TestBundle bundle;
        bundle.WriteTable(c.file, c.text);
        LogCapture log;
        CDataSystem data;
        data.LoadAll();
        // The other tables are missing from this bundle and are logged too, so the lines that name
        // the file under test are picked out first.
        std::vector<std::string> aboutTable;
        for (const std::string& line : log.Lines()) {
            if (line.find(c.file) != std::string::npos)
                aboutTable.push_back(line);
        }
        if (!c.reason) {
            EXPECT_THAT(aboutTable, IsEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(aboutTable.size(), 1u) << c.text;
        EXPECT_NE(aboutTable[0].find(c.reason), std::string::npos) << aboutTable[0];
    }
}

// Release empties the tables but leaves the mark that they were loaded, so a second LoadAll does
// nothing. The mark belongs to the object and not to the program; with a shared one, the new data
// system at the end would stay empty.
TEST(DataSystemLoading, LoadsOncePerDataSystemEvenAfterRelease)
{
    TestBundle bundle;
    bundle.WriteTable("json/BuffSettings.json", R"([{"Id": 1001, "Type": 1, "Lv": 1}])");
    bundle.WriteBytes("ch_battle.bin", EncodeBattleDigestIndex({DigestOf(1, 7, "x")}, GameBattleDigestSuffix()));
    CDataSystem data;
    data.LoadAll();
    ASSERT_NE(data.GetBuffSetting(1001), nullptr) << "the sealed table was read, opened and loaded";
    EXPECT_EQ(data.GetBattleDigests().Count(), 1u);

    data.Release(nullptr);
    EXPECT_EQ(data.GetBuffSetting(1001), nullptr) << "released tables answer as empty";
    EXPECT_EQ(data.GetBattleDigests().Count(), 0u);
    // Opened after the first load, whose lines about missing tables would otherwise be in the log.
    LogCapture log;
    data.LoadAll();
    EXPECT_EQ(data.GetBuffSetting(1001), nullptr) << "a second load does nothing";
    EXPECT_THAT(log.Lines(), IsEmpty()) << "and reads no file";

    CDataSystem another;
    another.LoadAll();
    EXPECT_NE(another.GetBuffSetting(1001), nullptr) << "a new data system loads its own tables";
    EXPECT_EQ(another.GetBattleDigests().Count(), 1u);
}

TEST_F(DataSystemTest, ANewKernelLoadsItsTablesAgain)
{
    StartKernel();
    EXPECT_TRUE(Data().IsLoaded());
    EXPECT_EQ(Data().GetBattleDigests().Count(), 2u);
    // Dropped first, because the assignment in StartKernel would build the new kernel while the
    // old one still lived.
    m_kernel.reset();
    StartKernel();
    EXPECT_EQ(Data().GetBattleDigests().Count(), 2u);
}

// Mode and id pick the file together: conquest 3 has a file and a digest, stage 3 has no digest,
// and modes 1 and 3 share the stage files. The battle file is read at the time of the check, so a
// change made after loading is noticed.
TEST_F(DataSystemTest, ChecksBattleFilesByModeAndId)
{
    StartKernel();
    EXPECT_STREQ(Data().GetBattleFileName(2, 3), "stage/conquest3.btl");
    EXPECT_STREQ(Data().GetBattleFileName(3, 7), "stage/stage7.btl");
    EXPECT_TRUE(Data().CheckBattleFile(2, 3));
    EXPECT_TRUE(Data().CheckBattleFile(1, 7));
    EXPECT_TRUE(Data().CheckBattleFile(3, 7)) << "an expedition plays a stage's battle file";
    EXPECT_FALSE(Data().CheckBattleFile(1, 3)) << "stage 3 is not listed";
    m_bundle.Bundle().Write("stage/stage7.btl", "stage seven, changed");
    LogCapture log;
    EXPECT_FALSE(Data().CheckBattleFile(1, 7));
    EXPECT_TRUE(log.Reported("stage/stage7.btl does not match"));
}

TEST_F(DataSystemTest, HasSaveOnlyForTheCurrentUnfinishedSaveOfThatBattle)
{
    StartKernel();
    AddEntity("Stage");
    // After two good saves the rows spoil one thing at a time, against version 4 and save code
    // 4711. The code takes bytes 80 to 83, so a file of 83 bytes ends one byte too early. The last
    // row asks for conquest 6 while the file belongs to conquest 5.
    const struct {
        const char* what = nullptr;
        int mode = 0;
        int id = 0;
        const char* file = nullptr;
        std::vector<unsigned char> bytes;
        bool expected = false;
    } cases[] = {
        {"current campaign save", 1, 7, "campaign.sav", SaveHeader(1, 7, 4, 4711, 0), true},
        {"current conquest save", 2, 5, "conquest5.sav", SaveHeader(2, 5, 4, 4711, 0), true},
        {"expedition save in the campaign's file", 1, 7, "campaign.sav", SaveHeader(3, 7, 4, 4711, 0), false},
        {"older version", 1, 7, "campaign.sav", SaveHeader(1, 7, 3, 4711, 0), false},
        {"stale save code", 1, 7, "campaign.sav", SaveHeader(1, 7, 4, 4710, 0), false},
        {"won battle", 3, 2, "expedition.sav", SaveHeader(3, 2, 4, 4711, 1), false},
        {"short file", 1, 7, "campaign.sav", std::vector<unsigned char>(83, 0), false},
        {"another conquest's file", 2, 6, "conquest5.sav", SaveHeader(2, 5, 4, 4711, 0), false},
    };
    for (const auto& c : cases) {
        // The iterator throws if the folder does not exist, so it is made first. Old saves are
        // removed so that no case is decided by a file from the one before.
        std::filesystem::create_directories(m_bundle.Documents());
        for (const auto& save : std::filesystem::directory_iterator(m_bundle.Documents()))
            std::filesystem::remove(save.path());
        m_bundle.WriteSave(c.file, c.bytes);
        EXPECT_EQ(Data().HasSave(c.mode, c.id), c.expected) << c.what;
    }
    m_calls.clear();
    EXPECT_FALSE(Data().HasSave(4, 1)) << "two-player battles keep no save";
    EXPECT_THAT(m_calls, IsEmpty());

    // The save code is checked against the header's battle id, as the stage keeps it.
    m_bundle.WriteSave("campaign.sav", SaveHeader(1, 9, 4, 4711, 0));
    EXPECT_TRUE(Data().HasSave(1, 7));
    EXPECT_THAT(m_calls, ElementsAre("check 4711 1 9"));
}

// A battle that ended leaves its save marked over, a lost one at the round after its limit: that
// is no save to offer, and the menus, which ask at every visit, say nothing of it. A damaged save
// is no save either, and that is worth a line.
TEST_F(DataSystemTest, AFinishedBattlesSaveIsNoSaveAndGoesUnmentioned)
{
    StartKernel();
    AddEntity("Stage");
    // Adds the current round at offset 40 and a limit of 25, with the size set so that the limit
    // comes last. Round 26 is the limit plus one, which a finished battle may hold but a running
    // one may not.
    const auto withRounds = [](uint8_t over, int32_t round) {
        std::vector<unsigned char> bytes = SaveHeader(1, 7, 4, 4711, over);
        bytes.resize(kSavedRoundLimitOffset + 4, 0);
        const int32_t limit = 25;
        std::memcpy(bytes.data() + 40, &round, 4);
        std::memcpy(bytes.data() + kSavedRoundLimitOffset, &limit, 4);
        return bytes;
    };
    const struct {
        const char* what = nullptr;
        std::vector<unsigned char> bytes;
        bool logged = false;
    } cases[] = {
        {"lost at the round limit", withRounds(1, 26), false},
        {"won", withRounds(1, 9), false},
        {"running past its limit", withRounds(0, 26), true},
        {"cut in its header", std::vector<unsigned char>(40, 1), true},
    };
    for (const auto& c : cases) {
        m_bundle.WriteSave("campaign.sav", c.bytes);
        LogCapture log;
        EXPECT_FALSE(Data().HasSave(1, 7)) << c.what;
        // Asked a second time so that a line written on a repeated visit would be caught as well.
        EXPECT_FALSE(Data().HasSave(1, 7)) << c.what;
        EXPECT_EQ(log.Reported("campaign.sav"), c.logged) << c.what;
    }
}

// The save is the same in both calls, and the stage entity alone makes the difference, since the
// save code hook needs it. It is looked up at the time of the call, so it may be added after the
// kernel has started.
TEST_F(DataSystemTest, HasSaveNeedsTheStageEntity)
{
    StartKernel();
    m_bundle.WriteSave("campaign.sav", SaveHeader(1, 7, 4, 4711, 0));
    EXPECT_FALSE(Data().HasSave(1, 7));
    AddEntity("Stage");
    EXPECT_TRUE(Data().HasSave(1, 7));
}

TEST_F(DataSystemTest, SetLoadGameNamesTheSaveForTheNextBattle)
{
    CKernel& kernel = StartKernel();
    // Mode 4 goes first, while both properties still hold their starting values, so that a change
    // would show.
    Data().SetLoadGame(4, 1);
    EXPECT_STREQ(kernel.QueryString("LoadFileName"), "");
    EXPECT_EQ(kernel.QueryInt("NewGame"), 0) << "a mode without saves changes nothing";
    Data().SetLoadGame(2, 5);
    EXPECT_STREQ(kernel.QueryString("LoadFileName"), "conquest5.sav");
    EXPECT_EQ(kernel.QueryInt("NewGame"), 2);
}

// The headquarters are saved either way, but the settings need an open screen. Volume is marked
// for saving in the property file, so setting it makes the entity dirty, and IsDirty then tells
// whether the settings were written.
TEST_F(DataSystemTest, SaveAllSavesTheSettingsOnlyWhileAScreenIsOpen)
{
    CKernel& kernel = StartKernel();
    AddEntity("Headquarters");
    CEntityProperty& properties = *kernel.GetPropertyEntity();

    kernel.SetInt("Volume", 7);
    Data().SaveAll();
    EXPECT_THAT(m_calls, ElementsAre("headquarters")) << "no screen is open";
    EXPECT_TRUE(properties.IsDirty()) << "nor are the settings saved";

    kernel.OpenScene("SceneMain", CVarSet());
    kernel.Update(0.016f);
    // Cleared once the screen is open, so that the list holds what the next SaveAll did and
    // nothing earlier.
    m_calls.clear();
    Data().SaveAll();
    EXPECT_THAT(m_calls, ElementsAre("headquarters"));
    EXPECT_FALSE(properties.IsDirty()) << "the settings are saved";
}

TEST_F(DataSystemTest, ForwardsSettingChangesToThePropertyEntity)
{
    CKernel& kernel = StartKernel();
    // Bits count from 0: bit 4 is worth 16, which with the starting 5 makes 21. SetProperty below
    // replaces the whole value, so 3 is left without that bit.
    Data().SetPropertyBit("Volume", 4, true);
    EXPECT_TRUE(Data().TestPropertyBit("Volume", 4));
    EXPECT_EQ(kernel.QueryInt("Volume"), 5 | 16);
    Data().SetProperty("Volume", CVar(3));
    EXPECT_EQ(kernel.QueryInt("Volume"), 3);
    Data().SaveSettings();
    EXPECT_FALSE(kernel.GetPropertyEntity()->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(m_bundle.Documents() + "/settings.cfg"));
}

} // namespace
