/*
 * Tests how a country settles on one strategy for each type: an override of that type comes first,
 * then the country's group, and otherwise there is none. Overrides and group change through direct
 * calls or through a schedule applied round by round. The two ways differ: SetGroup keeps the
 * overrides, while a scheduled switch drops them.
 */
#include "framework/battle/objects/CountryStrategy.h"

#include "framework/data/BattleDefRecords.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Entry = CCountryStrategy::ScheduleEntry;

// Groups 1 and 2 each define "produce" and "card"; 5 and 6 are extra "produce" definitions
// outside both groups, 7 a "navy" one.
const char* const kStrategies = R"(<?xml version="1.0"?>
<strategies>
  <strategy id="1" group="1" name="g1_produce" type="produce" chance="1"/>
  <strategy id="2" group="1" name="g1_card" type="card" chance="1"/>
  <strategy id="3" group="2" name="g2_produce" type="produce" chance="2"/>
  <strategy id="4" group="2" name="g2_card" type="card" chance="2"/>
  <strategy id="5" group="9" name="extra_produce" type="produce" chance="5"/>
  <strategy id="6" group="9" name="other_produce" type="produce" chance="6"/>
  <strategy id="7" group="9" name="extra_navy" type="navy" chance="7"/>
</strategies>)";

class CountryStrategyTest : public ::testing::Test {
protected:
    int Id(const char* type) const
    {
        // 0 stands for no strategy; the ids in the table start at 1, so the two cannot be
        // confused.
        const StrategyDef* strategy = m_strategy.GetStrategy(type);
        return strategy ? strategy->id : 0;
    }

    CTestGameContext m_context{{{"config/def_strategy.xml", kStrategies}}};
    CCountryStrategy m_strategy;
    // 12 is the country's id, which the schedule writes into its entries. A failed ASSERT in SetUp
    // keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_strategy.Init(m_context.GetSettings(), 12)); }
};

TEST_F(CountryStrategyTest, GroupsAndOverridesDecide)
{
    EXPECT_EQ(m_strategy.GetGroupId(), 1);
    EXPECT_EQ(Id("produce"), 1);
    EXPECT_EQ(Id("navy"), 0) << "neither the group nor an override has it";

    // Overrides are named by id, so 5 and 7 work although their group 9 is not the country's. Each
    // type has one: 6 pushes out 5, and the count stays 2.
    m_strategy.AddOverride(5);
    m_strategy.AddOverride(7);
    EXPECT_EQ(Id("produce"), 5);
    EXPECT_EQ(Id("navy"), 7);
    m_strategy.AddOverride(6);
    EXPECT_EQ(Id("produce"), 6) << "a later override of the type replaces the earlier";
    EXPECT_EQ(m_strategy.GetOverrideCount(), 2);

    m_strategy.RemoveOverride(5);
    EXPECT_EQ(Id("produce"), 6) << "removing a replaced override does nothing";
    m_strategy.RemoveOverride(6);
    EXPECT_EQ(Id("produce"), 1);

    EXPECT_NE(m_strategy.SetGroup(2), nullptr);
    EXPECT_EQ(Id("card"), 4);
    EXPECT_EQ(Id("navy"), 7) << "overrides outlive a group set directly";
    LogCapture log;
    EXPECT_EQ(m_strategy.SetGroup(8), nullptr);
    EXPECT_EQ(m_strategy.GetGroupId(), 2) << "an unknown group leaves the group";
    // An id without a definition is not stored, so 7 is the only override left.
    m_strategy.AddOverride(99);
    EXPECT_EQ(m_strategy.GetOverrideIds(), std::vector<int>{7});
}

TEST_F(CountryStrategyTest, TheScheduleKeepsRoundOrderAndRefusesDuplicates)
{
    // An entry is country, kind, round and id. The country given here, 0 or 99, is replaced by 12;
    // a duplicate is one that agrees in kind, round and id.
    EXPECT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 5, 5}));
    EXPECT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 3, 7}));
    EXPECT_TRUE(m_strategy.AddSchedule({99, Entry::REMOVE_OVERRIDE, 5, 5}));
    EXPECT_FALSE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 5, 5})) << "the same entry twice";
    EXPECT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 5, 6})) << "another id is another entry";
    EXPECT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 4, 5})) << "another round is another entry";
    const std::vector<Entry> expected = {
        {12, Entry::ADD_OVERRIDE, 3, 7},    {12, Entry::ADD_OVERRIDE, 4, 5}, {12, Entry::ADD_OVERRIDE, 5, 5},
        {12, Entry::REMOVE_OVERRIDE, 5, 5}, {12, Entry::ADD_OVERRIDE, 5, 6},
    };
    EXPECT_EQ(m_strategy.GetSchedule(), expected) << "by round, equal rounds as they came, owned by country 12";
}

TEST_F(CountryStrategyTest, ApplyingARoundRunsItsEntriesInOrder)
{
    ASSERT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 2, 7}));
    ASSERT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 4, 5}));
    ASSERT_TRUE(m_strategy.AddSchedule({0, Entry::SWITCH_GROUP, 4, 2}));
    ASSERT_TRUE(m_strategy.AddSchedule({0, Entry::ADD_OVERRIDE, 4, 6}));
    ASSERT_TRUE(m_strategy.AddSchedule({0, Entry::REMOVE_OVERRIDE, 6, 6}));
    ASSERT_TRUE(m_strategy.AddSchedule({0, 7, 6, 1}));

    m_strategy.ApplySchedule(1);
    EXPECT_EQ(m_strategy.GetOverrideCount(), 0);
    m_strategy.ApplySchedule(2);
    EXPECT_EQ(Id("navy"), 7);
    // Round 4 runs as added: override 5 goes in, the switch to group 2 clears it together with 7
    // from round 2, and then 6 goes in and stays.
    m_strategy.ApplySchedule(4);
    EXPECT_EQ(m_strategy.GetGroupId(), 2);
    EXPECT_EQ(Id("navy"), 0) << "the group switch dropped the earlier override";
    EXPECT_EQ(Id("produce"), 6) << "the switch dropped the override of its round applied before it, not after";
    m_strategy.ApplySchedule(6);
    EXPECT_EQ(Id("produce"), 3) << "the removal took the override away; an unknown kind did nothing";
    EXPECT_EQ(m_strategy.GetScheduleCount(), 6) << "applied entries stay";
}

TEST(CountryStrategy, WithoutGroupOneTheCountryHasNoStrategy)
{
    CTestGameContext context{{{"config/def_strategy.xml", R"(<strategies>
        <strategy id="3" group="2" name="g2" type="produce" chance="2"/></strategies>)"}}};
    CCountryStrategy strategy;
    LogCapture log;
    EXPECT_FALSE(strategy.Init(context.GetSettings(), 4));
    EXPECT_TRUE(log.Reported("no group 1"));
    EXPECT_EQ(strategy.GetGroupId(), 0);
    EXPECT_EQ(strategy.GetStrategy("produce"), nullptr);
    // The definitions stay reachable after a failed Init, so a group that exists can still be set.
    strategy.SetGroup(2);
    ASSERT_NE(strategy.GetStrategy("produce"), nullptr);
}

TEST(CountryStrategy, ScheduleEntriesAreTheirSixteenBytes)
{
    // Four fields of four bytes, low byte first: country at 0, kind at 4, round at 8, id at 12. -7
    // is 0xFFFFFFF9, so byte 11 is 0xFF. 400000 does not fit in 16 bits, so the round trip also
    // shows that the id is stored whole.
    const Entry entry{3, 2, -7, 400000};
    uint8_t bytes[Entry::SIZE] = {};
    entry.Write(bytes);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[11], 0xFF) << "round -7, little-endian";
    EXPECT_EQ(Entry::Read(bytes), entry);
}

} // namespace
