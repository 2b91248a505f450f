#include "framework/kernel/view/FightNumbers.h"

#include "framework/kernel/IRotatedView.h"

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

// A tilted view as the map's: a number's rise and its map row both move it up the screen.
class CTiltedView : public IRotatedView {
public:
    void ApplyRotatedView() const override {}
    void ProjectRotated(float x, float y, float z, float& screenX, float& screenY) const override
    {
        screenX = x;
        screenY = 0.9f * y - 0.6f * z;
    }
};

struct ScreenSpan {
    float top = 0;
    float bottom = 0;
};

// Where the number stands on screen: the 22-unit line of its digits, from its rise down.
ScreenSpan SpanOf(const CFightNumbers::Number& number, const IRotatedView& view)
{
    float x = 0;
    ScreenSpan span;
    view.ProjectRotated(number.x, number.rise, number.depth, x, span.top);
    view.ProjectRotated(number.x, number.rise + 22.0f, number.depth, x, span.bottom);
    return span;
}

// A blow on the area one row below the attacker and the strike back 0.7 s later: the first number
// has risen to where the second appears. The second starts above it, and the two never cross.
TEST(FightNumbers, AStrikeBacksNumberAppearsClearOfTheRisingBlowsNumber)
{
    const CTiltedView view;
    CFightNumbers numbers;
    numbers.Init();
    numbers.Add("-32", 0xFFFFFFFFu, 300, 100, 0);
    numbers.Add("-14", 0xFFFFFFFFu, 300, 40, 0.7f);
    const CFightNumbers::Number& blow = *numbers.GetActive()[0];
    const CFightNumbers::Number& strikeBack = *numbers.GetActive()[1];
    bool bothShown = false;
    for (int frame = 0; frame < 100 && numbers.GetActive().size() == 2; ++frame) {
        numbers.Update(1.0f / 60, &view);
        if (strikeBack.delay > 0)
            continue;
        bothShown = true;
        const ScreenSpan upper = SpanOf(strikeBack, view);
        const ScreenSpan lower = SpanOf(blow, view);
        ASSERT_LE(upper.bottom, lower.top) << "frame " << frame << ": the numbers overlap";
    }
    EXPECT_TRUE(bothShown);
}

// Numbers far apart, and numbers updated without a view (a battle without a map), keep their rise.
TEST(FightNumbers, NumbersApartOrWithoutAViewAreNotMoved)
{
    const CTiltedView view;
    CFightNumbers numbers;
    numbers.Init();
    numbers.Add("-32", 0xFFFFFFFFu, 100, 100, 0);
    numbers.Add("-14", 0xFFFFFFFFu, 600, 100, 0);
    numbers.Update(0.5f, &view);
    for (const CFightNumbers::Number* number : numbers.GetActive())
        EXPECT_FLOAT_EQ(number->rise, -20.0f);

    CFightNumbers plain;
    plain.Init();
    plain.Add("-32", 0xFFFFFFFFu, 300, 100, 0);
    plain.Add("-14", 0xFFFFFFFFu, 300, 100, 0);
    plain.Update(0.5f);
    for (const CFightNumbers::Number* number : plain.GetActive())
        EXPECT_FLOAT_EQ(number->rise, -20.0f);
}

} // namespace
