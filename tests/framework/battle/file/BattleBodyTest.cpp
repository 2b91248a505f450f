/*
 * Builds a battle body in memory, writes it as bytes and reads it back, in both the File and the
 * Save form. One sample body feeds nearly every check: the round trip, the fixed header offsets,
 * the two fields that fall back to defaults, and the damaged copies that must be refused with a
 * logged reason. The sample fills the blocks and leaves their counts unset, because writing
 * derives the counts from the blocks. Changing the sample therefore shifts offsets and values that
 * the later tests spell out.
 */
#include "framework/battle/file/BattleBody.h"

#include "framework/battle/file/RecordBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Form = CBattleBody::Form;

// Byte i is seed + 7 * i, cut to eight bits: seed 1 gives 1, 8, 15 and so on. Two seeds differ at
// every position and neighbouring bytes differ too, so swapped records and reads shifted by a byte
// both show.
template <size_t N> std::array<uint8_t, N> Pattern(uint8_t seed)
{
    std::array<uint8_t, N> record{};
    for (size_t i = 0; i < N; ++i)
        record[i] = uint8_t(seed + 7 * i);
    return record;
}

// A 4 x 3 region of 3 countries with every block filled, each record distinct, so a block read at
// a wrong place or in a wrong order shows.
CBattleBody SampleBody(Form form, int mapId = 5)
{
    CBattleBody body;
    BattleHeader& h = body.header;
    h.formatMarker = 1;
    h.mapId = mapId;
    h.startColumn = 2;
    h.startRow = 1;
    h.columns = 4;
    h.rows = 3;
    h.victoryType = 3;
    h.roundLimit = 40;
    h.targetValue = 12;
    h.stationaryHitPointPercent = 80;
    h.battleAge = 2;
    h.noMapText = 1;
    // The star values are chosen for their encoding: -3 shows whether the sign survives, and 300
    // does not fit in one byte.
    h.stars[0] = {1, 2};
    h.stars[1] = {-3, 4};
    h.stars[2] = {22, 300};
    h.pendingTriggerId = 17;
    h.pendingTriggerCountry = 3;
    for (int i = 0; i < 3; ++i) {
        CBattleBody::CountryRecord record = Pattern<436>(uint8_t(10 * i));
        if (form == Form::File)
            std::fill(record.begin() + 312, record.end(), 0);
        else
            RecordBytes::PutI32(record.data(), 400, i); // 0 + 1 + 2 card targets
        body.countries.push_back(record);
    }
    // Only a map id of 0 brings cells of its own, one for each of the 4 * 3 = 12 cells of the
    // region. With any other id the block stays empty, which is why the round trip runs with both.
    if (mapId == 0)
        for (int i = 0; i < 12; ++i)
            body.cells.push_back(MapCellRecord{uint8_t(i), uint8_t(i + 1)});
    // Links and owners both mix -1 with real values. The owners begin 0, 1, 2, -1, 1, 2, and none
    // reaches 3, since an index at the country count is refused.
    for (int i = 0; i < 12; ++i) {
        body.links.push_back(int16_t(i % 3 == 0 ? -1 : 40 + i));
        body.owners.push_back(int8_t(i % 4 == 3 ? -1 : i % 3));
    }
    AreaStateRecord state;
    state.areaId = 41;
    state.marker = 1;
    state.fireLevel = 2;
    state.fireCountry = 5;
    body.areaStates = {state, AreaStateRecord{}};
    body.buildings = {Pattern<28>(1), Pattern<28>(2)};
    body.armies = {Pattern<52>(3), Pattern<52>(4), Pattern<52>(5)};
    body.armyAI = {Pattern<16>(6)};
    body.weather = {Pattern<16>(7), Pattern<16>(8)};
    body.triggerEvents = {Pattern<44>(9)};
    body.reinforcements = {Pattern<80>(10)};
    for (int i = 0; i < 25; ++i)
        body.table1.push_back(Pattern<8>(uint8_t(100 + i)));
    body.table2 = {Pattern<8>(11)};
    body.markedAreas = {42, 43};
    body.placedPrincesses = {{3, 1}, {5, 2}};
    body.strategyOverrides = {{1, 9}};
    body.strategySchedule = {Pattern<16>(12), Pattern<16>(13)};
    body.reinforcementEntries = {Pattern<12>(14)};
    // Three targets, because the counts written into the country records add up to three. A
    // different number here would make the parser refuse the sample.
    if (form == Form::Save)
        body.cardTargets = {44, 45, 46};
    return body;
}

// The name passed here is the one the damage test looks for in the log.
std::optional<CBattleBody> Parse(const std::vector<uint8_t>& bytes, Form form)
{
    return CBattleBody::Parse(bytes.data(), bytes.size(), form, "sample");
}

TEST(BattleBody, EveryBlockReadsBackAsWritten)
{
    for (Form form : {Form::File, Form::Save}) {
        for (int mapId : {5, 0}) {
            const CBattleBody body = SampleBody(form, mapId);
            const std::vector<uint8_t> bytes = body.Serialize(form);
            const std::optional<CBattleBody> read = Parse(bytes, form);
            ASSERT_TRUE(read) << int(form) << " map " << mapId;
            CBattleBody expected = body;
            // This takes the header out of the comparison below, so that one covers the blocks
            // only. A header field lost in reading would still show when the body is written again
            // and compared byte for byte.
            expected.header = read->header; // the counts come from the blocks
            EXPECT_EQ(*read, expected) << int(form) << " map " << mapId;
            EXPECT_EQ(read->header.armyCount, 3);
            EXPECT_EQ(read->header.table1Count, 25) << "every entry is read, not only the battle's twenty";
            EXPECT_EQ(read->Serialize(form), bytes);
        }
    }
}

// Reads the raw bytes instead of parsing them. A writer and a reader that share the same wrong
// offset would pass the round trip but fail here.
TEST(BattleBody, FieldsSitAtTheirHeaderOffsets)
{
    const std::vector<uint8_t> bytes = SampleBody(Form::Save).Serialize(Form::Save);
    using namespace RecordBytes;
    // Pairs of byte offset and expected value from the sample. Offset 16 holds its 4 columns, 36
    // its 3 armies and 96 its 4 * 3 = 12 cells, though the sample sets neither of the last two
    // counts itself.
    const struct {
        int offset = 0;
        int32_t value = 0;
    } int32s[] = {
        {0, 1},  {4, 5},  {8, 2},  {12, 1},  {16, 4},  {20, 3},  {24, 3},  {28, 2},   {32, 2},  {36, 3},
        {40, 1}, {44, 1}, {48, 2}, {52, 3},  {56, 40}, {60, 12}, {64, 1},  {68, 80},  {72, 25}, {76, 1},
        {80, 2}, {84, 3}, {88, 2}, {96, 12}, {112, 2}, {116, 1}, {120, 2}, {124, 17}, {128, 3}, {132, 1},
    };
    for (const auto& c : int32s)
        EXPECT_EQ(GetI32(bytes.data(), c.offset), c.value) << "offset " << c.offset;
    EXPECT_EQ(bytes[92], 1);
    EXPECT_EQ(bytes[93], 1);
    EXPECT_EQ(GetI16(bytes.data(), 104), -3);
    EXPECT_EQ(GetI16(bytes.data(), 110), 300);
    // The first country record follows the header.
    EXPECT_EQ(bytes[BattleHeader::SIZE + 1], 7);
}

// These two fields are repaired and not refused: a percentage of 0 becomes 100, and a cell count
// of -5 becomes columns times rows, 12. A positive count that is too small, such as 11, is an
// error and is covered by the next test.
TEST(BattleBody, ReadsLowPercentAndCellCountAsTheirDefaults)
{
    CBattleBody body = SampleBody(Form::File);
    std::vector<uint8_t> bytes = body.Serialize(Form::File);
    RecordBytes::PutI32(bytes.data(), 68, 0);
    RecordBytes::PutI32(bytes.data(), 96, -5);
    const std::optional<CBattleBody> read = Parse(bytes, Form::File);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->header.stationaryHitPointPercent, 100);
    EXPECT_EQ(read->header.cellCount, 12);
}

// Each case damages a fresh copy of one sound save-form body in a single way. Parsing must return
// nothing, and the log must give the matching reason.
TEST(BattleBody, RefusesDamagedBodies)
{
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    // Makes a damage that overwrites one 32-bit field. Offset and value are captured by copy
    // because the returned function runs later, in the loop.
    auto setInt = [](int offset, int32_t value) {
        return [=](std::vector<uint8_t>& b) { RecordBytes::PutI32(b.data(), offset, value); };
    };
    // Offset of the first country's card-target count in the save form.
    const int firstCardCount = int(BattleHeader::SIZE + CBattleBody::CARD_TARGET_COUNT_OFFSET);
    // The owners follow the header, three country records and twelve links of two bytes. No cell
    // block lies between them, since the sample's map id is 5.
    const size_t ownersAt = BattleHeader::SIZE + 3 * CBattleBody::SAVE_COUNTRY_SIZE + 12 * 2;
    // Several values target arithmetic. An army count of 0x7FFFFFFF times 52 bytes exceeds 32
    // bits, and 65536 * 65536 would wrap to 0 there, so sizes have to be computed wider or bounded
    // first. The first country's card count is 0 in the sample: 1 makes the sum 4 and -1 makes it
    // 2, against three stored targets.
    const struct {
        const char* what = nullptr;
        Damage damage;
        const char* reason = nullptr;
    } cases[] = {
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }, "header's counts make"},
        {"one byte long", [](std::vector<uint8_t>& b) { b.push_back(0); }, "header's counts make"},
        {"shorter than the header", [](std::vector<uint8_t>& b) { b.resize(135); }, "shorter than"},
        {"no format marker", setInt(0, 0), "format marker"},
        {"negative marker", setInt(0, -1), "format marker"},
        {"negative army count", setInt(36, -1), "negative"},
        {"negative country count", setInt(24, -3), "negative"},
        {"a count whose size overflows 32 bits", setInt(36, 0x7FFFFFFF), "header's counts make"},
        {"counts summing past 32 bits",
         [](std::vector<uint8_t>& b) {
             for (int offset : {28, 32, 36, 40, 44})
                 RecordBytes::PutI32(b.data(), offset, 0x40000000);
         },
         "header's counts make"},
        {"no columns", setInt(16, 0), "region"},
        {"negative rows", setInt(20, -2), "region"},
        {"a region larger than any map",
         [](std::vector<uint8_t>& b) {
             RecordBytes::PutI32(b.data(), 16, 65536);
             RecordBytes::PutI32(b.data(), 20, 65536);
         },
         "region"},
        {"a negative start column", setInt(8, -1), "region"},
        {"fewer link cells than region cells", setInt(96, 11), "do not cover"},
        {"an owner index at the country count", [=](std::vector<uint8_t>& b) { b[ownersAt] = 3; }, "country index 3"},
        {"an owner index beyond it", [=](std::vector<uint8_t>& b) { b[ownersAt + 5] = 120; }, "country index 120"},
        {"card targets that do not add up", setInt(firstCardCount, 1), "card targets"},
        {"a negative card-target count", setInt(firstCardCount, -1), "card targets"},
    };
    const std::vector<uint8_t> good = SampleBody(Form::Save).Serialize(Form::Save);
    // The undamaged bytes must parse first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(Parse(good, Form::Save));
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // A new capture for each case, so a reason logged for an earlier one cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_FALSE(Parse(bytes, Form::Save)) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what;
        EXPECT_TRUE(log.Reported("sample")) << c.what << ": the body is named";
    }
}

// The form is not detected from the bytes; the caller has to name the right one. A null pointer
// with size 0 must likewise give no body instead of being read.
TEST(BattleBody, TheSameBytesAreNoBodyInTheOtherForm)
{
    const std::vector<uint8_t> file = SampleBody(Form::File).Serialize(Form::File);
    LogCapture log;
    EXPECT_FALSE(Parse(file, Form::Save));
    EXPECT_FALSE(CBattleBody::Parse(nullptr, 0, Form::File, "none"));
}

} // namespace
