#include "utility/rkNameHashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(rkNameHash, MultipliesBy131OverSignedBytes)
{
    const struct {
        const char* name = nullptr;
        uint32_t hash = 0;
    } cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 131 + 98},
        {"MusicVol", 1009019534}, // wraps around 32 bits
        {"GameRound", 184097672},
        {"\xff", 0x7fffffff},      // the byte counts as -1
        {"\xe9t\xe9", 2147104118}, // UTF-8 and other high bytes are negative too
    };
    for (const auto& c : cases)
        EXPECT_EQ(rkNameHash(c.name), c.hash) << c.name;
}

std::vector<std::string> IterationOrder(rkNameHashMap<int>& map)
{
    std::vector<std::string> order;
    for (int* value = map.First(); value; value = map.Next())
        order.push_back(std::string(1, static_cast<char>(*value)));
    return order;
}

// One-letter names hash to their own code, so the buckets below can be worked out by hand:
// with 3 buckets "!" and "6" share bucket 0; with 7 they share bucket 5, where the growth
// re-inserted them in reverse.
TEST(rkNameHashMap, GrowsTo2nPlus1AndIteratesBucketByBucketNewestFirst)
{
    struct Step {
        char name = 0;
        int buckets = 0;
        std::vector<std::string> order;
    };
    const Step steps[] = {
        {'!', 3, {"!"}},
        {'6', 3, {"6", "!"}},
        {'a', 7, {"!", "6", "a"}},
        {'K', 7, {"K", "!", "6", "a"}},
        {'`', 7, {"`", "K", "!", "6", "a"}},
        {'Z', 7, {"`", "K", "!", "6", "Z", "a"}},
        {'Q', 15, {"Z", "K", "!", "`", "Q", "a", "6"}},
    };
    rkNameHashMap<int> map;
    EXPECT_EQ(map.BucketCount(), 3);
    EXPECT_EQ(map.First(), nullptr);
    for (const Step& step : steps) {
        const char name[2] = {step.name, 0};
        SCOPED_TRACE(name);
        map.Insert(name, step.name);
        EXPECT_EQ(map.BucketCount(), step.buckets);
        EXPECT_EQ(IterationOrder(map), step.order);
        std::vector<std::string> visited;
        map.ForEach([&](const std::string& key, int value) {
            EXPECT_EQ(key, std::string(1, static_cast<char>(value)));
            visited.push_back(key);
        });
        EXPECT_EQ(visited, step.order);
    }
    EXPECT_EQ(map.Count(), 7);
    EXPECT_EQ(map.Next(), nullptr) << "the iteration stays at its end";
}

TEST(rkNameHashMap, KeepsFewerNodesThanBuckets)
{
    rkNameHashMap<int> map;
    int expectedBuckets = 3;
    for (int i = 0; i < 200; ++i) {
        map.Insert(("name" + std::to_string(i)).c_str(), i);
        if (i + 1 == expectedBuckets)
            expectedBuckets = 2 * expectedBuckets + 1;
        ASSERT_EQ(map.BucketCount(), expectedBuckets) << i;
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(*map.Find(("name" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(map.Find("name200"), nullptr);

    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.BucketCount(), 255) << "clearing keeps the buckets";
    EXPECT_EQ(map.First(), nullptr);
    EXPECT_EQ(map.Find("name3"), nullptr);
}

// "Az" and "B\xf7" both hash to 8637: the key decides, never the hash alone.
TEST(rkNameHashMap, NamesSharingAHashKeepTheirOwnValues)
{
    ASSERT_EQ(rkNameHash("Az"), rkNameHash("B\xf7"));
    rkNameHashMap<int> map;
    map.Insert("Az", 1);
    EXPECT_EQ(map.Find("B\xf7"), nullptr);
    map.Insert("B\xf7", 2);
    EXPECT_EQ(*map.Find("Az"), 1);
    EXPECT_EQ(*map.Find("B\xf7"), 2);
    EXPECT_EQ(map.Count(), 2);
}

// The cursor finds its bucket again after a growth moved its node: "a" goes from bucket 1 of 3
// to bucket 6 of 7, behind "b" (0) and "c" (1).
TEST(rkNameHashMap, IterationContinuesFromItsNodeAfterAGrowth)
{
    rkNameHashMap<int> map;
    map.Insert("b", 'b');
    map.Insert("a", 'a');
    ASSERT_EQ(*map.First(), 'a');
    map.Insert("c", 'c');
    EXPECT_EQ(map.Next(), nullptr);
    ASSERT_EQ(*map.First(), 'b');
    EXPECT_EQ(*map.Next(), 'c');
    EXPECT_EQ(*map.Next(), 'a');
    EXPECT_EQ(map.Next(), nullptr);
}

} // namespace
