/*
 * Checks the things drawn on the strategic map as plain objects, with a null kernel and no
 * drawing: how areas and stages answer a tap, how a selected area pulses, how a stage overview
 * fades, and what a city's label and mission ring show. The area tests build a small rectangle
 * file and mask on disk and read them through the real table. The timed tests call Update with
 * small fixed steps and follow the values, with a cap on the steps so that a fade that never ends
 * fails instead of hanging.
 */
#include "framework/data/CampaignRecords.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/strategic/MapAreaFeature.h"
#include "framework/scenes/strategic/MapCityFeature.h"
#include "framework/scenes/strategic/MapMarkerFeature.h"
#include "framework/scenes/strategic/MapTacticalFeature.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Appends the value with its lowest byte first: 11 becomes 0B 00 00 00.
void PutWord(std::string& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char((uint32_t(value) >> shift) & 0xFF));
}

// A 32 x 16 map: area 1 covers the left half of the top row of blocks only; every rectangle is
// the whole map.
CScenarioAreaTable SmallTable(const TempDirectory& folder)
{
    std::string rects;
    PutWord(rects, 0);
    // The number of areas. Each has two rectangles, a normal and a selected one, hence the 22
    // records that follow.
    PutWord(rects, 11);
    for (int i = 0; i < 22; ++i) {
        for (int32_t value : {0, 0, 32, 16})
            PutWord(rects, value);
    }
    std::string mask;
    PutWord(mask, 32);
    PutWord(mask, 16);
    // One cell per block of 8 x 8 pixels, four to a row and two rows. The two cells of area 1
    // cover x from 0 up to 16 and y from 0 up to 8; -1 means no area.
    for (int16_t cell : {1, 1, -1, -1, -1, -1, -1, -1}) {
        // Two bytes per cell, the low one first; -1 is written as FF FF.
        mask.push_back(char(cell & 0xFF));
        mask.push_back(char(uint16_t(cell) >> 8));
    }
    return CScenarioAreaTable(folder.Write("t.bin", rects), folder.Write("t.mask", mask));
}

TEST(MapAreaFeature, TheMaskDecidesATapNotThePicturesBox)
{
    TempDirectory folder;
    const CScenarioAreaTable table = SmallTable(folder);
    CampaignSetting setting;
    setting.id = 2;
    const CDominationCampaign campaign{2, 1, 0, true, &setting};
    // The mask holds 1 where this area lies, yet its feature has id 2: the numbers in the mask are
    // not campaign ids.
    CMapAreaFeature area(table, campaign);
    EXPECT_EQ(area.id, 2);
    EXPECT_TRUE(area.HitTest(nullptr, 3, 3));
    // Still in the second block of the top row; x = 16 starts the third block and y = 8 the second
    // row, which both hold -1.
    EXPECT_TRUE(area.HitTest(nullptr, 15.5f, 7.9f));
    EXPECT_FALSE(area.HitTest(nullptr, 16, 3)) << "inside the box, outside the area's blocks";
    EXPECT_FALSE(area.HitTest(nullptr, 3, 8));
}

TEST(MapAreaFeature, ASelectedAreaPulsesEveryTwoSecondsAndItsIconBobsByTwoUnits)
{
    TempDirectory folder;
    const CScenarioAreaTable table = SmallTable(folder);
    const CDominationCampaign campaign{1, 0, 0, true, nullptr};
    CMapAreaFeature area(table, campaign);
    EXPECT_FLOAT_EQ(area.GetIconLift(), 0.0f);
    area.selected = true;
    // The extremes start at or beyond the far end of the expected range, so the values seen in the
    // loop replace them.
    float low = 1;
    float high = 0;
    float lowestLift = 10;
    float highestLift = -10;
    std::vector<float> lowTimes;
    // 600 steps of 0.01 are six seconds, room for about three pulses, so at least two low points
    // must be met.
    for (int frame = 1; frame <= 600; ++frame) {
        area.Update(nullptr, 0.01f);
        low = std::min(low, area.GetPulse());
        high = std::max(high, area.GetPulse());
        lowestLift = std::min(lowestLift, area.GetIconLift());
        highestLift = std::max(highestLift, area.GetIconLift());
        // An exact comparison on purpose: the pulse has to land on kPulseLow itself when it turns.
        // One that only came near would leave lowTimes too short.
        if (area.GetPulse() == CMapAreaFeature::kPulseLow)
            lowTimes.push_back(float(frame) * 0.01f);
    }
    EXPECT_FLOAT_EQ(low, 0.5f);
    EXPECT_FLOAT_EQ(high, 1.0f);
    EXPECT_NEAR(lowestLift, -2.0f, 1e-4f);
    EXPECT_NEAR(highestLift, 2.0f, 1e-4f);
    ASSERT_GE(lowTimes.size(), 2u);
    // The times are known only to a step of 0.01, so the gap may be off by two steps.
    EXPECT_NEAR(lowTimes[1] - lowTimes[0], 2.0f, 0.02f) << "one pulse every two seconds";
}

TEST(MapTacticalFeature, TheFrontFadesInFirstAndTheFadeEndsWithTheBack)
{
    CMapTacticalFeature overview;
    // Direction 1 fades in, here from nothing; -1 below fades out from full. The direction returns
    // to 0 when the fade is over.
    overview.StartFadeFrom(1, 0);
    float elapsed = 0;
    // The limit of one second ends the loop if the front never becomes full; the check on the
    // elapsed time then fails.
    while (overview.GetFrontAlpha() < 1 && elapsed < 1) {
        overview.Update(nullptr, 0.001f);
        elapsed += 0.001f;
    }
    EXPECT_NEAR(elapsed, 0.26f, 0.01f);
    EXPECT_LT(overview.GetBackAlpha(), 0.02f) << "the back still creeps";
    EXPECT_EQ(overview.GetFadeDirection(), 1);
    for (int step = 0; step < 1000 && overview.GetFadeDirection() != 0; ++step)
        overview.Update(nullptr, 0.001f);
    EXPECT_FLOAT_EQ(overview.GetBackAlpha(), 1.0f);
    EXPECT_EQ(overview.GetFadeDirection(), 0);

    overview.StartFadeFrom(-1, 1);
    // The step is ten times larger than above, so the cap allows ten seconds.
    for (int step = 0; step < 1000 && overview.GetFadeDirection() != 0; ++step)
        overview.Update(nullptr, 0.01f);
    EXPECT_FLOAT_EQ(overview.GetFrontAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(overview.GetBackAlpha(), 0.0f);
    EXPECT_EQ(overview.SetStage(nullptr, 1), nullptr) << "no data, no definition: nothing changes";
}

// x and y are the middle of a stage's box, not its corner: 100 with a width of 40 spans 80 up to
// 120. So 80 hits, while 79.9 and 120 miss.
TEST(MapStageFeature, ATapHitsItsBoxWithTheLeftAndTopEdgesInside)
{
    CMapStageFeature stage(5);
    stage.x = 100;
    stage.y = 100;
    stage.w = 40;
    stage.h = 40;
    EXPECT_TRUE(stage.HitTest(nullptr, 80, 80));
    EXPECT_TRUE(stage.HitTest(nullptr, 119.9f, 119.9f));
    EXPECT_FALSE(stage.HitTest(nullptr, 120, 100));
    EXPECT_FALSE(stage.HitTest(nullptr, 100, 120));
    EXPECT_FALSE(stage.HitTest(nullptr, 79.9f, 100));
}

TEST(MapCityFeature, ACitySaysWhatItOffersInTextsOfTheStringTable)
{
    struct Case {
        int functionType = 0;
        bool visible = false;
        bool busy = false;
        int64_t secondsLeft = 0;
        // Null means that the city shows no text from the table.
        const char* key = nullptr;
        uint32_t colour = 0;
        bool countdown = false;
        bool complete = false;
    };
    // An idle city's text follows from its function type. A busy one shows a countdown while
    // seconds are left and turns complete, in green, at 0. An unknown type or a hidden city gives
    // the plain state.
    const Case cases[] = {
        {153, true, false, 0, "dm_state_challenge", 0xFFFFFFFFu, false, false},
        {141, true, false, 0, "dm_state_rescue", 0xFFFFFFFFu, false, false},
        {131, true, false, 0, "dm_state_refreshed", CMapCityFeature::kPurple, false, false},
        {131, true, true, 90, nullptr, 0xFFFFFFFFu, true, false},
        {131, true, true, 0, nullptr, CMapCityFeature::kGreen, false, true},
        {0, true, false, 0, nullptr, 0xFFFFFFFFu, false, false},
        {153, false, false, 0, nullptr, 0xFFFFFFFFu, false, false},
    };
    for (const Case& c : cases) {
        CDominationCity city;
        city.functionType = c.functionType;
        city.visible = c.visible;
        city.isBusy = c.busy;
        const CCityState state = CityStateOf(city, c.secondsLeft);
        // EXPECT_STREQ takes two null pointers as equal, so the rows without a text need no branch
        // of their own.
        EXPECT_STREQ(state.textKey, c.key) << c.functionType << " busy " << c.busy;
        EXPECT_EQ(state.colour, c.colour) << c.functionType << " busy " << c.busy;
        EXPECT_EQ(state.countdown, c.countdown) << c.functionType << " busy " << c.busy;
        EXPECT_EQ(state.complete, c.complete) << c.functionType << " busy " << c.busy;
    }
}

TEST(MapCityFeature, TheMissionRingSweepsTheShareOfTimeLeftAndFullWithoutAWorkTime)
{
    const float turn = 2 * std::numbers::pi_v<float>;
    // 30 of 120 seconds left is a quarter of a turn.
    EXPECT_FLOAT_EQ(MissionSweep(30, 120), turn / 4);
    EXPECT_FLOAT_EQ(MissionSweep(120, 120), turn);
    EXPECT_FLOAT_EQ(MissionSweep(500, 120), turn) << "a clock ahead of the mission";
    EXPECT_FLOAT_EQ(MissionSweep(30, 0), turn);
    // Dividing 0 by 0 would give NaN, which would then spread into the drawing of the ring.
    EXPECT_FALSE(std::isnan(MissionSweep(0, 0)));
}

} // namespace
