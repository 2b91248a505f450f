/*
 * Checks the binary index that lists battle files by kind, id and digest, and the file names made
 * from kind and id. An index is a little-endian 32-bit count, a 16-byte digest and then 24 bytes
 * per record. The stored digest depends on the records and a suffix but not on the count, so
 * damage to the records is refused while a wrong count is tolerated. Refusals are observed through
 * the captured log and the emptied output list.
 */
#include "framework/data/format/BattleDigestIndex.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Digest bytes count up from fill, so 0x20 gives 0x20, 0x21 and so on; a shifted or reordered
// digest no longer compares equal.
BattleDigest Record(int32_t kind, int32_t id, unsigned char fill)
{
    BattleDigest record;
    record.kind = kind;
    record.id = id;
    for (size_t i = 0; i < record.digest.size(); ++i)
        record.digest[i] = static_cast<unsigned char>(fill + i);
    return record;
}

// The sizes are compared first, which keeps the index into b within range.
bool SameRecords(const std::vector<BattleDigest>& a, const std::vector<BattleDigest>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].id != b[i].id || a[i].digest != b[i].digest)
            return false;
    return true;
}

TEST(BattleFileName, ConquestForKindTwoStageForEveryOther)
{
    EXPECT_EQ(BattleFileName(2, 3), "stage/conquest3.btl");
    EXPECT_EQ(BattleFileName(1, 7), "stage/stage7.btl");
    EXPECT_EQ(BattleFileName(3, 7), "stage/stage7.btl");
    EXPECT_EQ(BattleFileName(0, -1), "stage/stage-1.btl");
    EXPECT_EQ(BattleFileName(5, 2147483647), "stage/stage2147483647.btl");
}

TEST(BattleDigestIndex, RecordsComeBackInFileOrderWithALittleEndianLayout)
{
    // The id 0x01020304 has four different bytes, so its byte order is visible. The first record
    // begins at 20, right after the header, and the second at 20 + 24 = 44.
    const std::vector<BattleDigest> records = {Record(2, 3, 0x10), Record(1, 0x01020304, 0x20)};
    const std::vector<unsigned char> index = EncodeBattleDigestIndex(records, GameBattleDigestSuffix());
    ASSERT_EQ(index.size(), 20u + 2 * 24);
    EXPECT_EQ(index[0], 2);
    EXPECT_EQ(index[20], 2) << "first record's kind";
    EXPECT_EQ(index[44 + 4], 0x04) << "the id's lowest byte comes first";
    EXPECT_EQ(index[44 + 8], 0x20) << "digest after kind and id";

    std::vector<BattleDigest> read;
    ASSERT_TRUE(DecodeBattleDigestIndex(index.data(), index.size(), GameBattleDigestSuffix(), &read));
    EXPECT_TRUE(SameRecords(read, records));

    // An index without records is just its header and still valid. Decoding goes into the list
    // that holds the two earlier records, so it must replace them rather than append.
    const std::vector<unsigned char> empty = EncodeBattleDigestIndex({}, GameBattleDigestSuffix());
    EXPECT_EQ(empty.size(), 20u);
    EXPECT_TRUE(DecodeBattleDigestIndex(empty.data(), empty.size(), GameBattleDigestSuffix(), &read));
    EXPECT_TRUE(read.empty());
}

TEST(BattleDigestIndex, RefusesDamagedIndexesWithAReason)
{
    const std::vector<unsigned char> good =
        EncodeBattleDigestIndex({Record(2, 3, 1), Record(1, 7, 2)}, GameBattleDigestSuffix());
    BattleDigestSuffix otherSuffix = GameBattleDigestSuffix();
    otherSuffix[13] ^= 1;
    // Flips one bit in a copy and leaves the good index intact for the other cases. Offset 10
    // falls in the stored digest (bytes 4 to 19), offset 30 in the first record (bytes 20 to 43).
    const auto changed = [&good](size_t offset) {
        std::vector<unsigned char> bytes = good;
        bytes[offset] ^= 0x40;
        return bytes;
    };
    // Nineteen bytes is one short of the header and is reported as a matter of length; from a full
    // header on, damage shows up as a digest mismatch.
    const struct {
        const char* what = nullptr;
        std::vector<unsigned char> bytes;
        BattleDigestSuffix suffix{};
        const char* reason = nullptr;
    } cases[] = {
        {"empty", {}, GameBattleDigestSuffix(), "too short"},
        {"shorter than its header", {good.begin(), good.begin() + 19}, GameBattleDigestSuffix(), "too short"},
        {"stored digest changed", changed(10), GameBattleDigestSuffix(), "digest"},
        {"record changed", changed(30), GameBattleDigestSuffix(), "digest"},
        {"record cut", {good.begin(), good.end() - 1}, GameBattleDigestSuffix(), "digest"},
        {"another suffix", good, otherSuffix, "digest"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // The list starts with a record in it so that a refusal has something to clear.
        std::vector<BattleDigest> read = {Record(9, 9, 9)};
        EXPECT_FALSE(DecodeBattleDigestIndex(c.bytes.data(), c.bytes.size(), c.suffix, &read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
        EXPECT_TRUE(log.Reported("ch_battle.bin")) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what;
    }
}

TEST(BattleDigestIndex, ACountBeyondTheRecordsReadsTheCompleteOnes)
{
    // The count lies outside the digested bytes, so a wrong count passes the digest check.
    const std::vector<BattleDigest> records = {Record(2, 3, 1), Record(1, 7, 2)};
    std::vector<unsigned char> index = EncodeBattleDigestIndex(records, GameBattleDigestSuffix());
    std::vector<BattleDigest> read;

    // A count of 5 with two records present yields those two and a logged message, not a refusal.
    index[0] = 5;
    LogCapture log;
    ASSERT_TRUE(DecodeBattleDigestIndex(index.data(), index.size(), GameBattleDigestSuffix(), &read));
    EXPECT_TRUE(SameRecords(read, records));
    EXPECT_TRUE(log.Reported("announces 5 records"));

    // A count that is too low is obeyed: only the first record is read.
    index[0] = 1;
    ASSERT_TRUE(DecodeBattleDigestIndex(index.data(), index.size(), GameBattleDigestSuffix(), &read));
    EXPECT_TRUE(SameRecords(read, {records[0]}));

    // The count is signed, so this means no records rather than some four billion.
    index[0] = index[1] = index[2] = index[3] = 0xFF; // -1
    ASSERT_TRUE(DecodeBattleDigestIndex(index.data(), index.size(), GameBattleDigestSuffix(), &read));
    EXPECT_TRUE(read.empty());
}

} // namespace
