/*
 * Checks how battle files are matched against the packed index. Load reads ch_battle.bin and files
 * each record under the name its kind and id make; Check then compares the bundle's file with the
 * digest found under that name. Files and index are therefore written first, Load comes next and
 * Check last. When the index is absent or refused the table stays empty and Check fails even for
 * an intact file.
 */
#include "framework/data/BattleDigests.h"
#include "tests/framework/data/TestBundle.h"
#include "tests/support/LogCapture.h"
#include "utility/MD5.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class BattleDigestsTest : public testing::Test {
protected:
    // Encodes with the game's own suffix, without which Load would refuse the index. Call it
    // before Load.
    void WriteIndex(const std::vector<BattleDigest>& records)
    {
        m_bundle.WriteBytes("ch_battle.bin", EncodeBattleDigestIndex(records, GameBattleDigestSuffix()));
    }

    TestBundle m_bundle;
    CBattleDigests m_digests;
};

TEST_F(BattleDigestsTest, FilesRecordsUnderTheirBattleFileNames)
{
    m_bundle.Bundle().Write("stage/conquest3.btl", "conquest three");
    m_bundle.Bundle().Write("stage/stage7.btl", "stage seven");
    WriteIndex({DigestOf(2, 3, "conquest three"), DigestOf(1, 7, "stage seven")});
    m_digests.Load();
    EXPECT_EQ(m_digests.Count(), 2u);
    ASSERT_NE(m_digests.Find("stage/conquest3.btl"), nullptr);
    EXPECT_EQ(m_digests.Find("stage/conquest3.btl")->id, 3);
    ASSERT_NE(m_digests.Find("stage/stage7.btl"), nullptr);
    EXPECT_TRUE(m_digests.Check("stage/stage7.btl"));
    EXPECT_TRUE(m_digests.Check("stage/conquest3.btl"));
}

TEST_F(BattleDigestsTest, ALaterRecordOfTheSameFileWins)
{
    m_bundle.Bundle().Write("stage/stage7.btl", "new");
    // Kinds 1 and 3 both make stage/stage7.btl, so the two records share one entry. The file holds
    // "new" and passes only if the second record replaced the first.
    WriteIndex({DigestOf(1, 7, "old"), DigestOf(3, 7, "new")});
    m_digests.Load();
    EXPECT_EQ(m_digests.Count(), 1u);
    EXPECT_TRUE(m_digests.Check("stage/stage7.btl"));
}

TEST_F(BattleDigestsTest, RefusesBattleFilesThatDoNotMatchAndSaysWhy)
{
    m_bundle.Bundle().Write("stage/stage1.btl", "changed after packing");
    m_bundle.Bundle().Write("stage/stage9.btl", "never listed");
    // Sets up the ways to fail: stage1 is listed with the digest of other content, stage2 is
    // listed but has no file, and stage9 has a file but no record.
    WriteIndex({DigestOf(1, 1, "as packed"), DigestOf(1, 2, "file left out of the bundle")});
    m_digests.Load();
    const struct {
        const char* name = nullptr;
        const char* reason = nullptr;
    } cases[] = {
        {"stage/stage1.btl", "does not match its digest"},
        {"stage/stage2.btl", "cannot be read"},
        {"stage/stage9.btl", "is not listed"},
        {"", "is not listed"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(m_digests.Check(c.name)) << c.name;
        EXPECT_TRUE(log.Reported(c.reason)) << c.name;
    }
}

TEST_F(BattleDigestsTest, AMissingOrDamagedIndexIsReportedAndPassesNothing)
{
    m_bundle.Bundle().Write("stage/stage7.btl", "stage seven");
    std::vector<unsigned char> damaged =
        EncodeBattleDigestIndex({DigestOf(1, 7, "stage seven")}, GameBattleDigestSuffix());
    // The last byte belongs to the final record, so this one bit breaks the index's own digest and
    // the whole index is refused.
    damaged.back() ^= 1;
    // An empty optional stands for a bundle without an index; the second pass uses the damaged
    // one.
    for (const std::optional<std::vector<unsigned char>>& index :
         {std::optional<std::vector<unsigned char>>(), std::optional(damaged)}) {
        // A new bundle and a new digest table for each pass, so nothing from one pass reaches the
        // next.
        TestBundle bundle;
        bundle.Bundle().Write("stage/stage7.btl", "stage seven");
        if (index)
            bundle.WriteBytes("ch_battle.bin", *index);
        LogCapture log;
        CBattleDigests digests;
        digests.Load();
        EXPECT_TRUE(log.Reported("no new stage or conquest battle can start"));
        EXPECT_TRUE(log.Reported(index ? "refused" : "missing from the bundle"));
        EXPECT_EQ(digests.Count(), 0u);
        EXPECT_FALSE(digests.Check("stage/stage7.btl"));
    }
}

} // namespace
