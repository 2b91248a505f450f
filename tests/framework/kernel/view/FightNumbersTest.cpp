#include "framework/kernel/view/FightNumbers.h"


#include <gtest/gtest.h>

#include <vector>

namespace {

// One step of a case: numbers added (with their delay), then an update of dt seconds; what is on
// screen and in the pool afterwards.
struct Step {
    int added = 0;
    float delay = 0;
    float dt = 0;
    int active = 0;
    int records = 0;
    int free = 0;
};

struct FightCase {
    const char* what = nullptr;
    std::vector<Step> steps;
};

void PrintTo(const FightCase& c, std::ostream* out)
{
    *out << c.what;
}

class FightNumbersSteps : public testing::TestWithParam<FightCase> {};

TEST_P(FightNumbersSteps, RecordsComeFromThePoolAndGoBackWhenFaded)
{
    CFightNumbers numbers;
    numbers.Init();
    int index = 0;
    for (const Step& step : GetParam().steps) {
        for (int i = 0; i < step.added; ++i)
            numbers.Add("-12", 0xFF0000FFu, 10.0f * float(i), 200.0f, step.delay);
        numbers.Update(step.dt);
        EXPECT_EQ(int(numbers.GetActive().size()), step.active) << "step " << index;
        EXPECT_EQ(numbers.GetRecordCount(), step.records) << "step " << index;
        EXPECT_EQ(numbers.GetFreeCount(), step.free) << "step " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FightNumbersSteps,
    testing::Values(
        FightCase{"the first batch", {{0, 0, 0, 0, 11, 11}, {11, 0, 0.1f, 11, 11, 0}}},
        FightCase{"thirty at once grow the pool twice by 17",
                  {{30, 0, 0.1f, 30, 45, 15}, {0, 0, 1.6f, 0, 45, 45}, {30, 0, 0.1f, 30, 45, 15}}},
        FightCase{"a faded number's record is used again",
                  {{1, 0, 1.0f, 1, 11, 10}, {0, 0, 0.61f, 0, 11, 11}, {11, 0, 0, 11, 11, 0}}},
        FightCase{"a delayed number outlives the others by its delay",
                  {{3, 0, 0, 3, 11, 8}, {1, 0.5f, 1.61f, 1, 11, 10}, {0, 0, 0.5f, 1, 11, 10}, {0, 0, 1.11f, 0, 11, 11}}}));

TEST(FightNumbers, ANumberWaitsOutItsDelayThenRisesFortyUnitsASecondWhileItFades)
{
    CFightNumbers numbers;
    numbers.Init();
    numbers.Add("+5", 0xFF00FF00u, 40, 300, 0.5f);
    const CFightNumbers::Number& number = *numbers.GetActive().front();
    EXPECT_EQ(number.depth, -300.0f);
    for (int frame = 0; frame < 24; ++frame)
        numbers.Update(0.02f);
    // The frame that ends the delay only ends it.
    numbers.Update(0.05f);
    EXPECT_EQ(number.rise, 0.0f) << "nothing moves during the delay";
    EXPECT_EQ(number.alpha, 1.0f);
    numbers.Update(0.5f);
    EXPECT_FLOAT_EQ(number.rise, -20.0f);
    EXPECT_FLOAT_EQ(number.alpha, 0.75f);
    numbers.Update(1.0f);
    EXPECT_FLOAT_EQ(number.rise, -60.0f);
    EXPECT_FLOAT_EQ(number.alpha, 0.25f);
    numbers.Update(0.11f);
    EXPECT_TRUE(numbers.GetActive().empty()) << "gone after 1.6 s of movement, at a rise of about 64";
}

} // namespace
