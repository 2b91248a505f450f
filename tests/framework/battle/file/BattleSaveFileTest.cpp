/*
 * Writes battle saves and loads them again, then checks what is refused and what happens to a file
 * already standing at the name. A save is an 84-byte header, a battle body in the Save form and a
 * war report at the end, and the three have to agree with each other and with the file's name.
 * Each test starts from the same sound sample and changes one thing, in the bytes, in the fields
 * or on disk. Tests that touch the disk create their game folders before the first save or load.
 */
#include "framework/battle/file/BattleSaveFile.h"

#include "framework/battle/file/RecordBytes.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// Has to load as it stands, since the damage tests change only one thing in it. Round 9 lies
// within the limit of 30, and mode 2 with battle 3 is accepted under the name conquest3.sav.
CBattleSaveFile SampleSave()
{
    CBattleSaveFile save;
    save.header.version = kBattleSaveVersion;
    save.header.battleId = 3;
    save.header.battleMode = 2;
    save.header.playerCountry = 4;
    save.header.cameraX = 300.5f;
    save.header.cameraZoom = 1.25f;
    save.header.turnCursor = 1;
    save.header.gameRound = 9;
    save.header.year = 2031;
    save.header.month = 4;
    save.header.saveCode = 777;
    CBattleBody& body = save.body;
    body.header.formatMarker = 1;
    body.header.mapId = 2;
    body.header.columns = 3;
    body.header.rows = 2;
    // Three columns by two rows make 6, and the links and owners below hold six entries each to
    // match.
    body.header.cellCount = 6;
    body.header.stationaryHitPointPercent = 100;
    body.header.roundLimit = 30;
    // The new records are all zero, so the first country's card-target count is 0 without being
    // set. The second gets 2 at offset 400, which matches the two targets stored below.
    body.countries.resize(2);
    RecordBytes::PutI32(body.countries[0].data(), 0, 1);
    RecordBytes::PutI32(body.countries[1].data(), 0, 2);
    RecordBytes::PutI32(body.countries[1].data(), 400, 2);
    body.cardTargets = {4, 5};
    body.links.assign(6, -1);
    body.owners = {0, 1, -1, -1, 1, 0};
    body.armies.push_back({});
    // Sixteen bytes make whole actions. The damage test refuses 12 as part of an action but lets
    // 24 through to the body check, so an action takes 8 bytes.
    save.warReport.assign(16, 0x21);
    save.header.warReportSize = 16;
    return save;
}

std::optional<CBattleSaveFile> Parse(const std::vector<uint8_t>& bytes)
{
    return CBattleSaveFile::Parse(bytes.data(), bytes.size(), "conquest3.sav");
}

// Compares the encoded form and not the fields one by one, so a header or body field counts as
// soon as it is written out. Anything that is never encoded cannot make two saves differ.
bool Equal(const CBattleSaveFile& a, const CBattleSaveFile& b)
{
    std::vector<uint8_t> left(kBattleSaveHeaderSize);
    std::vector<uint8_t> right(kBattleSaveHeaderSize);
    EncodeBattleSaveHeader(a.header, left.data());
    EncodeBattleSaveHeader(b.header, right.data());
    return left == right && a.body.Serialize(CBattleBody::Form::Save) == b.body.Serialize(CBattleBody::Form::Save) &&
           a.warReport == b.warReport;
}

TEST(BattleSaveFile, SavesAndLoadsTheHeaderBodyAndWarReport)
{
    TestGameFolders folders;
    const CBattleSaveFile save = SampleSave();
    ASSERT_TRUE(save.Save("conquest3.sav"));
    const std::optional<CBattleSaveFile> loaded = CBattleSaveFile::Load("conquest3.sav");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Equal(*loaded, save));
    EXPECT_EQ(loaded->header.warReportSize, 16) << "the header names the log's size";
    EXPECT_EQ(loaded->body.cardTargets, (std::vector<int32_t>{4, 5}));

    // Only the report is cleared; the header copy still says 16 bytes. That the save loads with an
    // empty report shows that the size written comes from the report and not from this stale
    // field. It also saves over the sound file left by the first half.
    CBattleSaveFile withoutLog = save;
    withoutLog.warReport.clear();
    ASSERT_TRUE(withoutLog.Save("conquest3.sav"));
    const std::optional<CBattleSaveFile> reloaded = CBattleSaveFile::Load("conquest3.sav");
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->warReport.empty());
    EXPECT_EQ(reloaded->body.armies.size(), 1u);
}

// Every case must be refused with its own reason, so a save that fails for some other cause does
// not pass.
TEST(BattleSaveFile, RefusesDamagedSaves)
{
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    auto setInt = [](int offset, int32_t value) {
        return [=](std::vector<uint8_t>& b) { RecordBytes::PutI32(b.data(), offset, value); };
    };
    // Offsets below 84 hit the save's header and larger ones the body: 84 + 36 is the army count,
    // changed from 1 to 5. A report size of 24 claims 8 bytes that belong to the body, so it is
    // the body's length check that fails. The last case turns the second country's card count from
    // 2 into 3 while two targets are stored.
    const struct {
        const char* what = nullptr;
        Damage damage;
        const char* reason = nullptr;
    } cases[] = {
        {"a foreign magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "begins with 58 4f 52 56, not \"QORV\""},
        {"an older version", setInt(4, 3), "of version 3; this game reads version 4"},
        {"a negative war-report size", setInt(52, -8), "war report of -8 bytes"},
        {"a war report larger than the file", setInt(52, 1 << 30), "does not fit"},
        {"a war report of part of an action", setInt(52, 12), "war report of 12 bytes"},
        {"a war report that eats into the body", setInt(52, 24), "header's counts make"},
        {"shorter than the header", [](std::vector<uint8_t>& b) { b.resize(80); }, "shorter than the 84-byte"},
        {"a body count gone wrong", setInt(84 + 36, 5), "header's counts make"},
        {"a card-target count gone wrong",
         setInt(int(84 + BattleHeader::SIZE + CBattleBody::SAVE_COUNTRY_SIZE + 400), 3), "card targets"},
    };
    const std::vector<uint8_t> good = SampleSave().Serialize();
    ASSERT_TRUE(Parse(good));
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        LogCapture log;
        EXPECT_FALSE(Parse(bytes)) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().back());
    }
}

// The save list reads only the header, while the battle loads the whole file. Both must reach the
// same verdict, or the player would be offered a save that cannot be opened.
TEST(BattleSaveFile, TheSaveListOffersOnlySavesThatLoad)
{
    const struct {
        const char* what = nullptr;
        std::function<void(std::vector<uint8_t>&)> change;
        bool usable = false;
    } cases[] = {
        {"a sound save", [](std::vector<uint8_t>&) {}, true},
        {"a foreign magic", [](std::vector<uint8_t>& b) { b[3] = 'W'; }, false},
        {"another version", [](std::vector<uint8_t>& b) { RecordBytes::PutI32(b.data(), 4, 5); }, false},
    };
    for (const auto& c : cases) {
        TestGameFolders folders;
        std::vector<uint8_t> bytes = SampleSave().Serialize();
        c.change(bytes);
        // The string is built from a pair of iterators, so zero bytes in the save are kept and do
        // not end it early.
        folders.WriteDocument("conquest3.sav", std::string(bytes.begin(), bytes.end()));
        BattleSaveHeader header;
        EXPECT_EQ(ReadBattleSaveHeader("conquest3.sav", &header), c.usable) << c.what << ": the save list";
        EXPECT_EQ(CBattleSaveFile::Load("conquest3.sav").has_value(), c.usable) << c.what << ": the battle";
    }
}

// A name that climbs out of the folder is refused for loading and for saving alike.
TEST(BattleSaveFile, AMissingSaveOrAnUnsafeNameIsReported)
{
    TestGameFolders folders;
    LogCapture log;
    EXPECT_FALSE(CBattleSaveFile::Load("expedition.sav"));
    EXPECT_TRUE(log.Reported("expedition.sav"));
    EXPECT_FALSE(CBattleSaveFile::Load("../outside.sav"));
    EXPECT_FALSE(SampleSave().Save("../outside.sav"));
}

// A failed save must return false, name the file in the log and leave what stood there in place,
// which the last check confirms.
TEST(BattleSaveFile, AFailedWriteIsReported)
{
    TestGameFolders folders;
    // A folder where the save should go: the rename over it fails.
    std::filesystem::create_directories(folders.Document("campaign.sav"));
    LogCapture log;
    EXPECT_FALSE(SampleSave().Save("campaign.sav"));
    EXPECT_TRUE(log.Reported("campaign.sav"));
    EXPECT_TRUE(std::filesystem::is_directory(folders.Document("campaign.sav")));
}

// A save that stands at the name is written over only when this game can read it; a damaged one
// is moved aside first, as the headquarters' are, so the player never loses it. A FIFO or a link
// there is replaced by the save, and what the link points at stays as it was.
TEST(BattleSaveFile, ADamagedSaveIsMovedAsideNeverWrittenOver)
{
    const std::vector<uint8_t> good = SampleSave().Serialize();
    // Gives the first bytes of a sound save, as a write broken off midway would leave them. The
    // size must not exceed the whole, since the end iterator is not checked.
    const auto cut = [&good](size_t size) { return std::string(good.begin(), good.begin() + long(size)); };
    // Round 31 is one past the limit of 30 and counts as readable here because the game-over flag
    // is set. The header test at the end refuses the same round without the flag, and the flag at
    // round 9.
    CBattleSaveFile over = SampleSave();
    over.header.gameOver = 1;
    over.header.gameRound = 31;
    const std::vector<uint8_t> overBytes = over.Serialize();
    const struct {
        const char* what = nullptr;
        std::optional<std::string> bytes; // nullopt: a FIFO
        bool movedAside = false;
    } cases[] = {
        {"an older save of this game", std::string(good.begin(), good.end()), false},
        {"a battle that is over, at the round after its limit", std::string(overBytes.begin(), overBytes.end()), false},
        {"garbage", std::string("not a save at all"), true},
        {"cut in its header", cut(40), true},
        {"cut in its body", cut(good.size() / 2), true},
        {"a FIFO", std::nullopt, false},
    };
    for (const auto& c : cases) {
        TestGameFolders folders;
        const std::string path = folders.Document("conquest3.sav");
        if (c.bytes)
            folders.WriteDocument("conquest3.sav", *c.bytes);
        else
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        LogCapture log;
        // Saving must succeed whatever stood at the name, and the next line makes sure that the
        // new save is the one that loads.
        ASSERT_TRUE(SampleSave().Save("conquest3.sav")) << c.what;
        EXPECT_EQ(CBattleSaveFile::Load("conquest3.sav").has_value(), true) << c.what;
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
            // With a start position of 0, rfind matches only at the beginning, so this tests for a
            // prefix. What follows the dash is left open.
            if (entry.path().filename().string().rfind("conquest3.sav.damaged-", 0) == 0)
                aside.push_back(entry.path().string());
        }
        // An ASSERT and not an EXPECT, because the first entry is read right after it and would
        // not exist if nothing had been moved.
        ASSERT_EQ(aside.size(), c.movedAside ? 1u : 0u) << c.what;
        if (c.movedAside) {
            EXPECT_EQ(ReadWholeFile(aside[0]), *c.bytes) << c.what;
            EXPECT_TRUE(log.Reported("moved aside")) << c.what;
        }
    }

    // The link points at text that is no save. Had the save gone through the link, that text would
    // have been overwritten or moved aside, so reading it back unchanged shows that only the link
    // was replaced.
    TestGameFolders folders;
    const std::string other = folders.WriteDocument("campaign.sav", "another battle's save");
    std::filesystem::create_symlink(other, folders.Document("conquest3.sav"));
    ASSERT_TRUE(SampleSave().Save("conquest3.sav"));
    EXPECT_FALSE(std::filesystem::is_symlink(folders.Document("conquest3.sav")));
    EXPECT_EQ(ReadWholeFile(other), "another battle's save");
}

// The loader judges the header as the save list does, with the round limit of the body.
TEST(BattleSaveFile, RefusesAHeaderWithImpossibleValues)
{
    // These cases change the fields before the save is written, so lengths and counts stay
    // consistent and only the judgement of the values can refuse them. The round limit of 30 is
    // stored in the body, so that check needs the body as well as the header.
    const struct {
        const char* what = nullptr;
        void (*damage)(CBattleSaveFile&) = nullptr;
        const char* reported = nullptr;
    } cases[] = {
        {"round past the limit", [](CBattleSaveFile& s) { s.header.gameRound = 31; }, "past the battle's round limit of 30"},
        {"game over", [](CBattleSaveFile& s) { s.header.gameOver = 1; }, "game-over flag"},
        {"mode of another file", [](CBattleSaveFile& s) { s.header.battleMode = 1; }, "do not fit its name"},
        {"mode outside the list", [](CBattleSaveFile& s) { s.header.battleMode = 0; }, "battle mode 0"},
    };
    for (const auto& c : cases) {
        CBattleSaveFile save = SampleSave();
        c.damage(save);
        LogCapture log;
        EXPECT_FALSE(Parse(save.Serialize())) << c.what;
        EXPECT_TRUE(log.Reported(c.reported)) << c.what;
        EXPECT_TRUE(log.Reported("conquest3.sav")) << c.what;
    }
}

} // namespace
