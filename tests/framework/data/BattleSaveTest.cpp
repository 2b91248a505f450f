/*
 * Checks the header at the start of a battle save, from bytes to the decision whether the battle
 * can be continued. SampleHeader and RunningSave lay the bytes out by hand at fixed offsets,
 * independent of the encoder, so an error in the codec cannot hide itself. The tests build on one
 * another: file names by mode, decoding and encoding, the search for impossible values, and
 * finally ReadBattleSaveHeader, which applies all this to files in a temporary save folder. A
 * fault is a text naming the field; an empty text means the save can be continued.
 */
#include "framework/data/BattleSave.h"
#include "tests/framework/data/TestBundle.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// Writes the lowest byte first whatever the host's byte order; -2 becomes FE FF FF FF. The shift
// is done on the unsigned value to keep negative numbers well defined. The vector must already
// reach offset + 4.
void PutInt32(std::vector<unsigned char>& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
}

// A header whose every field holds a different value, so a field read at a wrong offset shows.
std::vector<unsigned char> SampleHeader(int32_t version = 4, int32_t mode = 1)
{
    // Starts from zeros because some bytes, such as 44 to 51, belong to no named field. The
    // encoding test expects them to come back as zero.
    std::vector<unsigned char> bytes(kBattleSaveHeaderSize, 0);
    std::memcpy(bytes.data(), "QORV", 4);
    PutInt32(bytes, 4, version);
    PutInt32(bytes, 8, 1207);
    PutInt32(bytes, 12, mode);
    PutInt32(bytes, 16, 33);
    PutInt32(bytes, 20, 2);
    // These values have exact binary forms, so the decoded floats can be compared with ==.
    const float camera[3] = {512.5f, -64.25f, 1.5f};
    std::memcpy(bytes.data() + 24, camera, sizeof(camera));
    PutInt32(bytes, 36, 3);
    PutInt32(bytes, 40, 17);
    PutInt32(bytes, 52, 96);
    PutInt32(bytes, 56, 2024);
    PutInt32(bytes, 60, 12);
    PutInt32(bytes, 64, 31);
    PutInt32(bytes, 68, 23);
    PutInt32(bytes, 72, 59);
    // The game-over flag is a single byte, not a 32-bit field. It is set here, so a save made from
    // this header counts as finished until the flag is cleared.
    bytes[77] = 1;
    PutInt32(bytes, 80, -123456789);
    return bytes;
}

TEST(BattleSaveFileName, OneSavePerModeThatKeepsOne)
{
    // Modes 1 and 3 keep one save whatever the id, mode 2 keeps one per id, and the other modes
    // listed get an empty name, meaning that no save is kept.
    const struct {
        int mode = 0;
        int id = 0;
        const char* name = nullptr;
    } cases[] = {
        {1, 7, "campaign.sav"},
        {2, 5, "conquest5.sav"},
        {2, -1, "conquest-1.sav"},
        {3, 9, "expedition.sav"},
        {4, 1, ""},
        {5, 1, ""},
        {0, 1, ""},
        {-2, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BattleSaveFileName(c.mode, c.id), c.name) << c.mode << ", " << c.id;
}

TEST(BattleSaveHeader, DecodesEveryFieldAtItsOffset)
{
    const std::vector<unsigned char> bytes = SampleHeader();
    BattleSaveHeader header;
    ASSERT_TRUE(DecodeBattleSaveHeader(bytes.data(), bytes.size(), &header));
    EXPECT_EQ(std::memcmp(header.magic, "QORV", 4), 0);
    EXPECT_EQ(header.version, 4);
    EXPECT_EQ(header.battleId, 1207);
    EXPECT_EQ(header.battleMode, 1);
    EXPECT_EQ(header.playerCountry, 33);
    EXPECT_EQ(header.difficulty, 2);
    EXPECT_EQ(header.cameraX, 512.5f);
    EXPECT_EQ(header.cameraY, -64.25f);
    EXPECT_EQ(header.cameraZoom, 1.5f);
    EXPECT_EQ(header.turnCursor, 3);
    EXPECT_EQ(header.gameRound, 17);
    EXPECT_EQ(header.warReportSize, 96);
    EXPECT_EQ(header.year, 2024);
    EXPECT_EQ(header.month, 12);
    EXPECT_EQ(header.day, 31);
    EXPECT_EQ(header.hour, 23);
    EXPECT_EQ(header.minute, 59);
    EXPECT_EQ(header.gameOver, 1);
    EXPECT_EQ(header.saveCode, -123456789);
}

TEST(BattleSaveHeader, EncodesTheBytesItDecodes)
{
    std::vector<unsigned char> bytes = SampleHeader();
    BattleSaveHeader header;
    ASSERT_TRUE(DecodeBattleSaveHeader(bytes.data(), bytes.size(), &header));
    // Filled with 0xEE so that a byte the encoder skips stays visible; the unnamed bytes have to
    // be written as zeros too.
    std::vector<unsigned char> written(kBattleSaveHeaderSize, 0xEE);
    EncodeBattleSaveHeader(header, written.data());
    EXPECT_EQ(written, bytes) << "unnamed bytes are zero, every field at its offset";

    BattleSaveHeader blank;
    EncodeBattleSaveHeader(blank, written.data());
    EXPECT_EQ(std::memcmp(written.data(), "QORV", 4), 0) << "the magic is written whatever the record holds";
}

TEST(BattleSaveHeader, TooFewBytesLeaveTheRecordAlone)
{
    const std::vector<unsigned char> bytes = SampleHeader();
    BattleSaveHeader header;
    // A marker value: it must survive both refused calls, the one a single byte short and the one
    // without data.
    header.battleId = 99;
    EXPECT_FALSE(DecodeBattleSaveHeader(bytes.data(), kBattleSaveHeaderSize - 1, &header));
    EXPECT_FALSE(DecodeBattleSaveHeader(nullptr, 0, &header));
    EXPECT_EQ(header.battleId, 99);
}

// A save of a running battle, round 17 of a battle whose round limit is 25.
std::vector<unsigned char> RunningSave()
{
    std::vector<unsigned char> bytes = SampleHeader();
    // SampleHeader sets the flag; left set, the save would be refused as over.
    bytes[77] = 0;
    // The body is filler, long enough to hold the round limit. Reading the limit at a wrong place
    // would give 0x7F7F7F7F, a huge number that lets round 26 pass.
    bytes.resize(4000, 0x7F);
    PutInt32(bytes, kSavedRoundLimitOffset, 25);
    return bytes;
}

TEST(BattleSaveHeaderFault, NamesTheFieldThatCannotBe)
{
    BattleSaveHeader running;
    running.battleMode = 2;
    running.battleId = 3;
    running.gameRound = 12;
    // The limit itself is still playable: 30 of 30 passes and 31 does not, while without a known
    // limit even 300 passes. A name such as monday.sav is not compared with the one that mode and
    // id make, but its mode must still be one that keeps saves.
    const struct {
        const char* what = nullptr;
        const char* name = nullptr;
        int mode = 0;
        int id = 0;
        int round = 0;
        uint8_t gameOver = 0;
        std::optional<int32_t> limit;
        const char* fault = nullptr; // empty: can be continued
    } cases[] = {
        {"running", "conquest3.sav", 2, 3, 12, 0, 30, ""},
        {"at the limit", "conquest3.sav", 2, 3, 30, 0, 30, ""},
        {"limit unknown", "conquest3.sav", 2, 3, 300, 0, std::nullopt, ""},
        {"a copy under its own name", "monday.sav", 1, 4, 12, 0, 30, ""},
        {"mode outside the list", "campaign.sav", 9, 3, 12, 0, 30, "has battle mode 9, which keeps no save"},
        {"two-player mode", "monday.sav", 4, 3, 12, 0, 30, "has battle mode 4, which keeps no save"},
        {"mode of another file", "campaign.sav", 2, 3, 12, 0, 30, "do not fit its name (they make conquest3.sav)"},
        {"id of another conquest", "conquest3.sav", 2, 4, 12, 0, 30, "do not fit its name (they make conquest4.sav)"},
        {"round past the limit", "conquest3.sav", 2, 3, 31, 0, 30, "has round 31, past the battle's round limit of 30"},
        {"negative round", "conquest3.sav", 2, 3, -2, 0, 30, "has round -2, before the battle's first"},
        {"game over", "conquest3.sav", 2, 3, 12, 1, 30, "game-over flag is set"},
    };
    for (const auto& c : cases) {
        BattleSaveHeader header;
        header.battleMode = c.mode;
        header.battleId = c.id;
        header.gameRound = c.round;
        header.gameOver = c.gameOver;
        const std::string fault = FindBattleSaveHeaderFault(header, c.name, c.limit);
        // An empty text is found in every string, so a save without fault needs the exact
        // comparison instead of the search.
        if (*c.fault == '\0')
            EXPECT_EQ(fault, "") << c.what;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
}

// The save list reads the same faults and says which one it found; a missing save is no fault.
TEST(ReadBattleSaveHeader, RefusesImpossibleValuesNamingTheField)
{
    std::vector<unsigned char> pastLimit = RunningSave();
    // Offset 40 holds the round: 26 is one past the limit of 25 that RunningSave stores.
    PutInt32(pastLimit, 40, 26);
    std::vector<unsigned char> over = RunningSave();
    over[77] = 1;
    std::vector<unsigned char> otherMode = RunningSave();
    // Offset 12 holds the mode; mode 3 makes expedition.sav, which contradicts the name
    // campaign.sav.
    PutInt32(otherMode, 12, 3);
    const struct {
        const char* what = nullptr;
        std::optional<std::vector<unsigned char>> bytes;
        const char* fault = nullptr;
    } cases[] = {
        {"running", RunningSave(), ""},
        {"missing", std::nullopt, "does not exist"},
        {"past the limit", pastLimit, "has round 26, past the battle's round limit of 25"},
        {"over", over, "game-over flag"},
        {"mode of another file", otherMode, "do not fit its name (they make expedition.sav)"},
    };
    for (const auto& c : cases) {
        TestBundle folders;
        if (c.bytes)
            folders.WriteSave("campaign.sav", *c.bytes);
        BattleSaveHeader header;
        std::string fault;
        // Called with a fault text, the function hands the reason to the caller, and that includes
        // a save that does not exist.
        EXPECT_EQ(ReadBattleSaveHeader("campaign.sav", &header, &fault), *c.fault == '\0') << c.what;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;

        LogCapture log;
        // Called without a fault text, the reason goes to the log instead. A missing save returns
        // false but logs nothing, as having no save is an ordinary state.
        EXPECT_EQ(ReadBattleSaveHeader("campaign.sav", &header), *c.fault == '\0') << c.what;
        EXPECT_EQ(log.Reported("battle save campaign.sav"), *c.fault != '\0' && c.bytes.has_value()) << c.what;
    }
}

TEST(ReadBattleSaveHeader, AcceptsOnlyACompleteSaveOfTheCurrentVersion)
{
    const std::vector<unsigned char> withBody = RunningSave();
    // Cut from RunningSave rather than taken from SampleHeader, whose game-over flag would get it
    // refused.
    const std::vector<unsigned char> headerAlone(withBody.begin(), withBody.begin() + kBattleSaveHeaderSize);
    std::vector<unsigned char> oneShort = RunningSave();
    oneShort.resize(kBattleSaveHeaderSize - 1);
    std::vector<unsigned char> foreign = RunningSave();
    // One letter in the wrong case is enough to make the magic foreign.
    foreign[0] = 'q';
    const struct {
        const char* what = nullptr;
        const char* name = nullptr;
        std::optional<std::vector<unsigned char>> bytes; // nullopt: no file
        bool accepted = false;
    } cases[] = {
        {"header alone", "campaign.sav", headerAlone, true},
        {"header and body", "campaign.sav", withBody, true},
        {"missing", "campaign.sav", std::nullopt, false},
        {"empty", "campaign.sav", std::vector<unsigned char>{}, false},
        {"one byte short", "campaign.sav", oneShort, false},
        {"older version", "campaign.sav", SampleHeader(3), false},
        {"foreign magic", "campaign.sav", foreign, false},
        {"outside the folder", "../campaign.sav", SampleHeader(), false},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so the missing case finds no save left by an earlier one.
        TestBundle folders;
        if (c.bytes)
            folders.WriteSave("campaign.sav", *c.bytes);
        BattleSaveHeader header;
        EXPECT_EQ(ReadBattleSaveHeader(c.name, &header), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(header.battleId, 1207) << c.what;
        }
    }
}

TEST(ReadBattleSaveHeader, ReportsWhatIsWrongWithASave)
{
    std::vector<unsigned char> foreign = SampleHeader();
    std::memcpy(foreign.data(), "BTL1", 4);
    // Forty bytes of 1 also lack the magic, yet the save is called damaged, so the length is
    // judged first. The foreign case prints its first four bytes in hex: 42 54 4c 31 is BTL1. The
    // version must match exactly; a newer one is refused just as an older one is.
    const struct {
        const char* what = nullptr;
        std::vector<unsigned char> bytes;
        const char* reason = nullptr;
    } cases[] = {
        {"short", std::vector<unsigned char>(40, 1), "expedition.sav is damaged"},
        {"foreign", foreign, "expedition.sav is no battle save: it begins with 42 54 4c 31"},
        {"newer", SampleHeader(5), "expedition.sav is of version 5; this game reads version 4"},
    };
    for (const auto& c : cases) {
        TestBundle folders;
        folders.WriteSave("expedition.sav", c.bytes);
        LogCapture log;
        BattleSaveHeader header;
        EXPECT_FALSE(ReadBattleSaveHeader("expedition.sav", &header)) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().back());
    }
}

} // namespace
