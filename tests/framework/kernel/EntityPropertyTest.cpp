/*
 * Checks how named properties get their types and defaults from global_data.xml, take the player's
 * values from settings.cfg, and are written back there. Start builds a new kernel on the fixture's
 * folders, so a second call plays the part of the next run of the game and shows what the file
 * kept. Tests prepare either file, start, change values through the entity or the kernel, and
 * compare the result with bytes put together by the item helpers, independently of the code that
 * writes them. A dirty flag ties the setters to SaveSettings: with nothing changed, a save
 * succeeds without touching the file.
 */
#include "framework/kernel/EntityProperty.h"

#include "framework/kernel/Kernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/framework/kernel/KernelTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

// Packed items written by hand, as the file holds them: a 16-byte little-endian header {type,
// length, 4 unused bytes, value} and, for a text, its bytes with the NUL.
std::string Header(uint16_t type, uint16_t length, const void* value, size_t valueSize)
{
    // Filling with zeros settles the four unused bytes and the part of the value field that a
    // short value does not cover. The value starts at offset 8, so it may take at most 8 bytes.
    std::string header(16, '\0');
    std::memcpy(header.data(), &type, 2);
    std::memcpy(header.data() + 2, &length, 2);
    std::memcpy(header.data() + 8, value, valueSize);
    return header;
}

// Item type 0 with length 4; the number sits inside the header, so the whole item is 16 bytes.
std::string IntItem(int32_t value)
{
    return Header(0, 4, &value, 4);
}

// Item type 1, laid out like an int item with the float's four bytes in the value field.
std::string FloatItem(float value)
{
    return Header(1, 4, &value, 4);
}

// Item type 3. The length counts the closing NUL, so "en" has length 3 and the item takes 16 + 3 =
// 19 bytes. The value field stays zero, as nothing is copied into it.
std::string TextItem(const std::string& text)
{
    return Header(3, static_cast<uint16_t>(text.size() + 1), "", 0) + text + std::string(1, '\0');
}

// One property in the file is three items in a row: its name, its type number and its value. The
// type is given apart from the value item, so a test can make the two disagree.
std::string Saved(const std::string& name, int type, const std::string& valueItem)
{
    return TextItem(name) + IntItem(type) + valueItem;
}

// The spellings differ on purpose: types appear in several cases, and the save flag as true, 1,
// TRUE, 0 or left out, so that reading them is covered along with the values.
constexpr const char* kDefinitions = R"(<?xml version="1.0"?>
<GlobalDatas>
    <Settings>
        <Property name="MusicVol" type="int" value="100" save="true"/>
        <Property name="Zoom" type="float" value="1.5" save="1"/>
        <Property name="Language" type="string" value="en" save="TRUE"/>
        <Property name="ToggleFlag" type="int" value="1" save="true"/>
    </Settings>
    <Battle>
        <Property name="GameRound" type="INT" value="3"/>
        <Property name="BattleName" type="String" value="stage/fortest.btl" save="0"/>
    </Battle>
</GlobalDatas>
)";

// A kernel whose only entity is the real "Property" entity, on fresh bundle and documents folders.
class EntityPropertyTest : public testing::Test {
protected:
    EntityPropertyTest() { m_folders.Bundle().Write("global_data.xml", kDefinitions); }

    CKernel& Start()
    {
        // The old kernel goes before the new one is built, so two do not exist at once. References
        // taken from an earlier Start are dead after this.
        m_kernel.reset();
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
        m_kernel = std::make_unique<CKernel>(registration);
        return *m_kernel;
    }

    // Needs a Start first, since m_kernel is empty until then.
    CEntityProperty& Entity() { return *m_kernel->GetPropertyEntity(); }
    std::string SettingsFile() const { return ReadWholeFile(m_folders.SettingsPath()); }
    void WriteSettings(const std::string& bytes) const { m_folders.Documents().Write("settings.cfg", bytes); }

    // Declared before the kernel, so the folders are still there while the kernel is destroyed.
    TestFolders m_folders;
    std::unique_ptr<CKernel> m_kernel;
};

TEST_F(EntityPropertyTest, DefinitionsGiveTypesValuesAndSaveFlags)
{
    CKernel& kernel = Start();
    CProperty& properties = kernel.GetProperties();
    EXPECT_EQ(properties.Type("GameRound"), VAR_TYPE_INT) << "types are read without regard to case";
    EXPECT_EQ(kernel.QueryInt("GameRound"), 3);
    EXPECT_EQ(properties.Type("Zoom"), VAR_TYPE_FLOAT);
    EXPECT_FLOAT_EQ(properties.GetFloat("Zoom"), 1.5f);
    EXPECT_STREQ(kernel.QueryString("BattleName"), "stage/fortest.btl");
    // The flag is an int whose nonzero value means saved, so the checks compare with 0 rather than
    // with 1.
    EXPECT_NE(properties.GetEntry("Zoom")->GetSave(), 0);
    EXPECT_NE(properties.GetEntry("Language")->GetSave(), 0);
    EXPECT_EQ(properties.GetEntry("GameRound")->GetSave(), 0);
    EXPECT_EQ(properties.GetEntry("BattleName")->GetSave(), 0);
}

TEST_F(EntityPropertyTest, BadDefinitionsAreReportedAndSkipped)
{
    m_folders.Bundle().Write("global_data.xml", R"(<GlobalDatas><A>
        <P name="Gold" type="int" value="5"/>
        <P name="Gold" type="string" value="x"/>
        <P name="Flag" type="bool" value="1"/>
        <P type="int" value="1"/>
    </A></GlobalDatas>)");
    LogCapture capture;
    CKernel& kernel = Start();
    EXPECT_EQ(kernel.QueryInt("Gold"), 5) << "the first definition stands";
    EXPECT_FALSE(kernel.GetProperties().Find("Flag"));
    // Of the four entries the second Gold, the unknown type and the nameless one are dropped,
    // which leaves one.
    EXPECT_EQ(kernel.GetProperties().Count(), 1);
    EXPECT_TRUE(capture.Reported("\"Gold\" is defined twice"));
    EXPECT_TRUE(capture.Reported("unknown type \"bool\""));
    EXPECT_TRUE(capture.Reported("without a name"));
}

TEST_F(EntityPropertyTest, AMissingOrBrokenDefinitionFileIsReported)
{
    std::filesystem::remove(m_folders.Bundle().File("global_data.xml"));
    {
        // This capture ends with its block, so messages about the missing file cannot satisfy the
        // check on the broken one.
        LogCapture capture;
        EXPECT_EQ(Start().GetProperties().Count(), 0);
        EXPECT_TRUE(capture.Reported("global_data.xml"));
    }
    // Cut off inside an attribute, so the file exists but cannot be parsed.
    m_folders.Bundle().Write("global_data.xml", "<GlobalDatas><A><P name=");
    LogCapture capture;
    EXPECT_EQ(Start().GetProperties().Count(), 0);
    EXPECT_FALSE(capture.Lines().empty());
}

TEST_F(EntityPropertyTest, ASettingsFileOfOneIntIsFiftySevenBytes)
{
    // A single saved property keeps the file down to one entry.
    m_folders.Bundle().Write(
        "global_data.xml",
        R"(<GlobalDatas><S><P name="MusicVol" type="int" value="100" save="true"/></S></GlobalDatas>)");
    Start();
    Entity().SetProperty("MusicVol", CVar(80));
    ASSERT_TRUE(Entity().SaveSettings());
    const std::string expected = Saved("MusicVol", 0, IntItem(80));
    // The name item is 16 + 9 = 25 bytes with its NUL, and the type and value items are 16 each:
    // 25 + 16 + 16 = 57.
    EXPECT_EQ(expected.size(), 57u);
    EXPECT_EQ(SettingsFile(), expected);
}

TEST_F(EntityPropertyTest, SettingsRoundTripByteForByte)
{
    Start();
    Entity().SetProperty("MusicVol", CVar(35));
    Entity().SetProperty("Zoom", CVar(2.25f));
    // Longer than the default "en", so the text has to be written and read back by its own length.
    Entity().SetProperty("Language", CVar("a language name longer than the first"));
    ASSERT_TRUE(Entity().SaveSettings());
    const std::string written = SettingsFile();
    EXPECT_EQ(written.find("GameRound"), std::string::npos) << "only saved properties are written";

    CKernel& kernel = Start();
    EXPECT_EQ(kernel.QueryInt("MusicVol"), 35);
    EXPECT_FLOAT_EQ(kernel.GetProperties().GetFloat("Zoom"), 2.25f);
    EXPECT_STREQ(kernel.QueryString("Language"), "a language name longer than the first");
    EXPECT_FALSE(Entity().IsDirty()) << "loading is not a change";
    // Sets the value that was just loaded; the file must stay the same byte for byte.
    Entity().SetProperty("MusicVol", CVar(35));
    ASSERT_TRUE(Entity().SaveSettings());
    EXPECT_EQ(SettingsFile(), written);
}

TEST_F(EntityPropertyTest, OnlyPropertiesDefinedAsSavedAreTakenFromTheFile)
{
    // Four entries that must be passed over stand before a good one: an undefined name, a property
    // not marked as saved, a text for an int, and a float item announced as an int. ToggleFlag
    // comes last, so its 0 shows that reading goes on after each of them.
    WriteSettings(Saved("Intruder", 0, IntItem(9)) + Saved("GameRound", 0, IntItem(40)) +
                  Saved("MusicVol", 3, TextItem("loud")) + Saved("Zoom", 0, FloatItem(2.0f)) +
                  Saved("ToggleFlag", 0, IntItem(0)));
    CKernel& kernel = Start();
    EXPECT_FALSE(kernel.GetProperties().Find("Intruder")) << "a name nobody defines is not created";
    EXPECT_EQ(kernel.QueryInt("GameRound"), 3) << "an unsaved property keeps its definition";
    EXPECT_EQ(kernel.QueryInt("MusicVol"), 100) << "a value of another type is ignored";
    // The entry's type number says int while its item is a float, so 2.0 is not taken and the
    // default 1.5 stays.
    EXPECT_FLOAT_EQ(kernel.GetProperties().GetFloat("Zoom"), 1.5f);
    EXPECT_EQ(kernel.QueryInt("ToggleFlag"), 0);
}

// A value kept in the file is brought into its setting's range as it is read, said in the log,
// and the next save writes the value in use; a value in range is taken as it is.
TEST_F(EntityPropertyTest, OutOfRangeSettingsAreCorrectedAndLoggedWhenRead)
{
    m_folders.Bundle().Write("global_data.xml", R"(<GlobalDatas><Settings>
        <Property name="MusicVol" type="int" value="80" save="true"/>
        <Property name="SoundVol" type="int" value="80" save="true"/>
        <Property name="GameSpeed" type="int" value="1" save="true"/>
        <Property name="ToggleFlag" type="int" value="1" save="true"/>
        </Settings></GlobalDatas>)");
    // The rows pin the ranges: volumes end at 0 and 100, GameSpeed at 1 and 5. ToggleFlag is not
    // clamped to the nearest end but keeps its lowest bit, so -1, with all bits set, becomes 1,
    // and 6, binary 110, becomes 0.
    const struct {
        const char* name = nullptr;
        int stored = 0;
        int used = 0;
    } cases[] = {
        {"MusicVol", -50, 0},       {"MusicVol", 55, 55},      {"MusicVol", 101, 100}, {"SoundVol", 100000, 100},
        {"SoundVol", INT32_MIN, 0}, {"GameSpeed", 99, 5},      {"GameSpeed", 0, 1},    {"GameSpeed", 4, 4},
        {"ToggleFlag", -1, 1},      {"ToggleFlag", 6, 0},      {"ToggleFlag", 0, 0},
    };
    for (const auto& c : cases) {
        WriteSettings(Saved(c.name, 0, IntItem(c.stored)));
        LogCapture capture;
        CKernel& kernel = Start();
        EXPECT_EQ(kernel.QueryInt(c.name), c.used) << c.name << " " << c.stored;
        const std::string logged = std::string(c.name) + " " + std::to_string(c.stored) + " is out of its range; " +
                                   std::to_string(c.used) + " is used";
        // Checked in both directions: a corrected value must be logged, and one in range must not
        // be.
        EXPECT_EQ(capture.Reported(logged), c.stored != c.used) << logged;
        // A correction counts as a change, or the save below would skip the write and the file
        // would keep the bad number.
        EXPECT_EQ(Entity().IsDirty(), c.stored != c.used) << c.name << " " << c.stored;
        ASSERT_TRUE(Entity().SaveSettings());
        // Reads the file once more with a fresh kernel; the corrected number has to come back as
        // it is.
        EXPECT_EQ(Start().QueryInt(c.name), c.used) << c.name << " " << c.stored << ": the file holds the value in use";
    }
}

// One broken settings file, with a piece of the message its reading must log.
struct DamageCase {
    const char* title = nullptr;
    std::string bytes;
    const char* reported = nullptr;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DamageCase& value, std::ostream* os)
{
    *os << value.title;
}

class SettingsDamageTest : public EntityPropertyTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsDamageTest, IsReadUpToTheDamageAndReported)
{
    WriteSettings(GetParam().bytes);
    LogCapture capture;
    CKernel& kernel = Start();
    // The file's 50 differs from the default of 100, so this shows that the entry before the
    // damage was read and kept.
    EXPECT_EQ(kernel.QueryInt("MusicVol"), 50);
    EXPECT_EQ(kernel.QueryInt("ToggleFlag"), 1) << "the settings after the damage keep their defaults";
    EXPECT_TRUE(capture.Reported(GetParam().reported));
}

const std::string kGood = Saved("MusicVol", 0, IntItem(50));
const std::string kNext = Saved("ToggleFlag", 0, IntItem(7));
const uint8_t kBoolValue = 1;

// The second entry's name item is 16 + 11 = 27 bytes. A cut at 30 therefore falls 3 bytes into the
// header of its type item, and a cut at 20 falls 4 bytes into the name's text. The item of type 6
// stands where a name is expected, and five stray bytes are too few for a 16-byte header.
INSTANTIATE_TEST_SUITE_P(Damage, SettingsDamageTest,
                         testing::Values(DamageCase{"CutInAnItem", kGood + kNext.substr(0, 30), "cut short"},
                                         DamageCase{"CutInAText", kGood + kNext.substr(0, 20), "cut short"},
                                         DamageCase{"UnknownItemType", kGood + Header(6, 1, &kBoolValue, 1) + kNext,
                                                    "damaged"},
                                         DamageCase{"TrailingBytes", kGood + std::string(5, 'x'), "cut short"}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.title); });

TEST_F(EntityPropertyTest, EverySetterOfASavedPropertyMarksTheSettingsDirty)
{
    CKernel& kernel = Start();
    kernel.SetInt("GameRound", 4);
    EXPECT_FALSE(Entity().IsDirty()) << "an unsaved property does not make the settings dirty";
    ASSERT_TRUE(Entity().SaveSettings());
    // No settings file existed before, so its absence proves that the successful save wrote
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(m_folders.SettingsPath())) << "nothing dirty, nothing written";

    kernel.SetInt("MusicVol", 100);
    EXPECT_FALSE(Entity().IsDirty()) << "an unchanged value is no change";
    kernel.SetInt("MusicVol", 70);
    EXPECT_TRUE(Entity().IsDirty());
    ASSERT_TRUE(Entity().SaveSettings());
    EXPECT_FALSE(Entity().IsDirty());

    kernel.SetString("Language", "fr");
    EXPECT_TRUE(Entity().IsDirty());
    ASSERT_TRUE(Entity().SaveSettings());
    // The second save has nothing to write and still has to report success.
    EXPECT_TRUE(Entity().SaveSettings());

    EXPECT_STREQ(Start().QueryString("Language"), "fr");
    // The Start above destroyed the kernel that the local reference names, so the new one is
    // reached through the member.
    EXPECT_EQ(m_kernel->QueryInt("MusicVol"), 70);
}

TEST_F(EntityPropertyTest, ASecondSaveWithoutChangeWritesNothing)
{
    Start();
    Entity().SetProperty("MusicVol", CVar(20));
    ASSERT_TRUE(Entity().SaveSettings());
    // With the file removed, a second write would show up as a new file, even one with the same
    // bytes.
    std::filesystem::remove(m_folders.SettingsPath());
    ASSERT_TRUE(Entity().SaveSettings());
    EXPECT_FALSE(std::filesystem::exists(m_folders.SettingsPath()));
}

TEST_F(EntityPropertyTest, PropertyBitsWrapAtThirtyTwo)
{
    CKernel& kernel = Start();
    // 33 modulo 32 is 1, so this sets bit 1 on top of the default 1 and gives 3. Clearing bit 0
    // then leaves 2, and bit 32 wraps to bit 0, which is now clear.
    kernel.SetPropBit("ToggleFlag", 33, true);
    EXPECT_EQ(kernel.QueryInt("ToggleFlag"), 3);
    EXPECT_TRUE(kernel.TestPropBit("ToggleFlag", 1));
    EXPECT_TRUE(Entity().IsDirty());
    kernel.SetPropBit("ToggleFlag", 0, false);
    EXPECT_EQ(kernel.QueryInt("ToggleFlag"), 2);
    EXPECT_FALSE(kernel.TestPropBit("ToggleFlag", 32));
    EXPECT_FALSE(kernel.TestPropBit("BattleName", 0)) << "a property that is not an int has no bits";
}

TEST_F(EntityPropertyTest, AFailedWriteIsReportedAndSavedLater)
{
    Start();
    Entity().SetProperty("MusicVol", CVar(42));
    std::filesystem::create_directories(m_folders.SettingsPath()); // the name is taken by a folder
    {
        LogCapture capture;
        EXPECT_FALSE(Entity().SaveSettings());
        EXPECT_TRUE(capture.Reported("settings"));
        // The flag must survive the failed write, or the later save would find nothing to do and
        // the 42 would be lost.
        EXPECT_TRUE(Entity().IsDirty());
    }
    std::filesystem::remove(m_folders.SettingsPath());
    EXPECT_TRUE(Entity().SaveSettings());
    EXPECT_EQ(Start().QueryInt("MusicVol"), 42);
}

TEST_F(EntityPropertyTest, ACrashBetweenWriteAndRenameLosesNothing)
{
    Start();
    Entity().SetProperty("MusicVol", CVar(50));
    ASSERT_TRUE(Entity().SaveSettings());
    const std::string saved = SettingsFile();

    // The next save died after writing part of its temporary file, before the rename.
    m_folders.Documents().Write("settings.cfg.tmp", Saved("MusicVol", 0, IntItem(10)).substr(0, 30));

    CKernel& kernel = Start();
    // The half-written temporary file holds a 10; settings.cfg stays the one that counts, so the
    // 50 is read.
    EXPECT_EQ(kernel.QueryInt("MusicVol"), 50);
    EXPECT_EQ(SettingsFile(), saved);
    kernel.SetInt("MusicVol", 60);
    ASSERT_TRUE(Entity().SaveSettings());
    // The next save has to get past the leftover and leave no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(m_folders.Documents().File("settings.cfg.tmp")));
    EXPECT_EQ(Start().QueryInt("MusicVol"), 60);
}

TEST_F(EntityPropertyTest, SetPropertyWithTheWrongTypeIsAProgrammingError)
{
    Start();
    // A death test runs its statement in a child process, so the abort does not end the test run.
    // The text is matched against the child's error output, here the failed condition.
    EXPECT_DEATH(Entity().SetProperty("MusicVol", CVar("80")), "value.Type");
    EXPECT_DEATH(Entity().SetProperty("Nothing", CVar(1)), "Find");
}

// The shipped definitions: every property the game uses, with its type; the player's settings
// are saved.
struct Shipped {
    const char* name = nullptr;
    int type = 0;
    bool saved = false;
};

TEST(ShippedDefinitionsTest, DefineEveryPropertyTheGameUses)
{
    // Points the file utilities at the shipped data and an empty documents folder, so no player
    // settings mix in. It is declared before the kernel and so outlives it; its destructor drops
    // the utilities before the temporary folder goes.
    struct ShippedBundle {
        ShippedBundle()
        {
            rkFileUtils::SetInstance(
                std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, documents.Path()}));
        }
        ~ShippedBundle() { rkFileUtils::SetInstance(nullptr); }
        TempDirectory documents;
    } bundle;
    LogCapture capture;
    CKernelRegistration registration;
    registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
    CKernel kernel(registration);
    // The shipped file has to load without a single captured log line, so a duplicate or unknown
    // type in it fails here.
    EXPECT_THAT(capture.Lines(), testing::IsEmpty());

    // Has to match the shipped file in both directions: a new property there needs a row here with
    // its type and save flag.
    const Shipped expected[] = {
        {"CountryCode", VAR_TYPE_STRING, false},
        {"CURL", VAR_TYPE_STRING, false},
        {"Salt", VAR_TYPE_INT, false},
        {"FPrint", VAR_TYPE_STRING, false},
        {"CAFile", VAR_TYPE_STRING, false},
        {"BattleMode", VAR_TYPE_INT, false},
        {"BattleIdent", VAR_TYPE_INT, false},
        {"BattleName", VAR_TYPE_STRING, false},
        {"LoadFileName", VAR_TYPE_STRING, false},
        {"NewGame", VAR_TYPE_INT, false},
        {"PlayMode", VAR_TYPE_INT, false},
        {"Difficulty", VAR_TYPE_INT, false},
        {"PlayerCountryID", VAR_TYPE_INT, false},
        {"GameRound", VAR_TYPE_INT, false},
        {"GamePause", VAR_TYPE_INT, false},
        {"BattleAge", VAR_TYPE_INT, false},
        {"BattleIndustry", VAR_TYPE_INT, false},
        {"BattleMaterial", VAR_TYPE_INT, false},
        {"BattleKnowledge", VAR_TYPE_INT, false},
        {"WonderCD", VAR_TYPE_INT, false},
        {"ConquestScore", VAR_TYPE_INT, false},
        {"RoundScore", VAR_TYPE_INT, false},
        {"CityScore", VAR_TYPE_INT, false},
        {"GeneralScore", VAR_TYPE_INT, false},
        {"Tutorial", VAR_TYPE_INT, false},
        {"TargetPlayer", VAR_TYPE_STRING, false},
        {"Gold", VAR_TYPE_INT, false},
        {"Medal", VAR_TYPE_INT, false},
        {"Exp", VAR_TYPE_INT, false},
        {"CorpsLevel", VAR_TYPE_INT, false},
        {"ReputeId", VAR_TYPE_INT, false},
        {"GameDate", VAR_TYPE_INT, false},
        {"PlayerName", VAR_TYPE_STRING, false},
        {"CheckPassed", VAR_TYPE_INT, false},
        {"MsgBoxId", VAR_TYPE_INT, false},
        {"StageRedDot", VAR_TYPE_INT, false},
        {"FinishedAchievements", VAR_TYPE_INT, false},
        {"Language", VAR_TYPE_STRING, true},
        {"MusicVol", VAR_TYPE_INT, true},
        {"SoundVol", VAR_TYPE_INT, true},
        {"GameSpeed", VAR_TYPE_INT, true},
        {"ToggleFlag", VAR_TYPE_INT, true},
        {"WindowWidth", VAR_TYPE_INT, true},
        {"WindowHeight", VAR_TYPE_INT, true},
    };
    CProperty& properties = kernel.GetProperties();
    for (const Shipped& property : expected) {
        const CPropertyEntry* entry = properties.GetEntry(property.name);
        // Stops at the first missing property, because the checks below read through the pointer.
        ASSERT_NE(entry, nullptr) << property.name;
        EXPECT_EQ(entry->GetType(), property.type) << property.name;
        EXPECT_EQ(entry->GetSave() != 0, property.saved) << property.name;
    }
    // The loop finds rows missing from the file; the count finds properties in the file that have
    // no row.
    EXPECT_EQ(properties.Count(), static_cast<int>(std::size(expected)));
}

} // namespace
