// The pop-up base: the live gold and medal counters, back, and the animated open of a pop-up.
#include "framework/scenes/base/SceneTmpForm.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using testing::ElementsAre;

namespace {

// One row of the counting table: the number the count leaves, the number it heads for, the
// fraction of the way as t from 0 to 1, and the whole number expected at that moment.
struct CountCase {
    int from = 0;
    int to = 0;
    float t = 0;
    int shown = 0;
};

// The test framework finds this overload by the type of the argument and prints a failing row with
// it, such as "100 to 200 at 0.5", instead of its raw bytes.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.from << " to " << c.to << " at " << c.t;
}

class CountedValueTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountedValueTest, CountsLinearlyAndEndsOnTheTarget)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(CountedValue(c.from, c.to, c.t), c.shown);
}

// The rows cover both ends, a count down and a count through zero. Halfway from 0 to 7 is 3.5, and
// the expected 3 shows that the fraction is dropped, not rounded up.
INSTANTIATE_TEST_SUITE_P(Cases, CountedValueTest,
                         testing::Values(CountCase{100, 200, 0.0f, 100}, CountCase{100, 200, 0.5f, 150},
                                         CountCase{100, 200, 1.0f, 200}, CountCase{200, 100, 0.5f, 150},
                                         CountCase{0, 7, 0.5f, 3}, CountCase{5, -5, 0.5f, 0}));

TEST(LeadingNumberTest, ReadsTheDigitsACounterStartsWith)
{
    EXPECT_EQ(LeadingNumber("1500"), 1500);
    EXPECT_EQ(LeadingNumber("42 gold"), 42);
    EXPECT_EQ(LeadingNumber("none"), 0);
    EXPECT_EQ(LeadingNumber(""), 0);
    // A minus sign is not a digit, so reading stops before the 3 and the result is 0, as for text
    // without a number.
    EXPECT_EQ(LeadingNumber("-3"), 0);
}

class SceneTmpFormTest : public ScreenTest {
protected:
    // Looks in the screen that is on top at the time of the call, so fetch the counter while its
    // form is on top. The cast is unchecked: the id must belong to a label.
    CLabel* Counter(const char* id) const { return static_cast<CLabel*>(Control(m_kernel->GetTopScene(), id)); }
    CGUIActionManager& Actions() const { return *m_kernel->GetActionManager(); }
    // The scene must be built on CSceneTmpForm, since the cast is unchecked. Taking the scene as a
    // parameter lets a test watch a form that lies below the top one.
    CElement* Part(const CSceneBase* scene, const char* id) const
    {
        return static_cast<const CSceneTmpForm*>(scene)->GetForm()->GetChild(id);
    }
};

TEST_F(SceneTmpFormTest, ACounterCountsFromWhatItShowsToTheNewValue)
{
    m_kernel->SetInt("Gold", 100);
    OpenAll({"TestMenu"});
    CLabel* gold = Counter("lbl_gold_num");
    ASSERT_EQ(gold->GetString(), "100") << "the form shows the gold from the start";
    m_kernel->SetInt("Gold", 200);
    // The first step of an action shows where it starts.
    Frame(0);
    // Halfway between 100 and 200 after 0.2 seconds, so a whole count lasts 0.4 seconds whatever
    // the distance.
    Frame(0.2f);
    EXPECT_EQ(gold->GetString(), "150");
    // A change while counting starts again from the number shown.
    m_kernel->SetInt("Gold", 350);
    Frame(0);
    Frame(0.2f);
    // The second count runs from 150 to 350, and half of those 200 added to 150 gives 250.
    // Starting from the old target 200 would show 275 here.
    EXPECT_EQ(gold->GetString(), "250");
    // This brings the second count to 0.5 seconds, past its 0.4, and the number must stop at 350
    // without overshooting.
    Frame(0.3f);
    EXPECT_EQ(gold->GetString(), "350");

    // Text that does not begin with a number counts from 0.
    CLabel* medals = Counter("lbl_medal_num");
    medals->SetString("none");
    m_kernel->SetInt("Medal", 40);
    Frame(0);
    Frame(0.2f);
    EXPECT_EQ(medals->GetString(), "20");
}

TEST_F(SceneTmpFormTest, BackClosesThePopUpAndSlidesTheScreenBelowBackIn)
{
    OpenAll({"TestMenu", "TestPopup"});
    // The list runs from bottom to top, so the front is TestMenu. The pointer stays good after the
    // click because back closes TestPopup and leaves this screen open.
    CSceneBase* below = m_kernel->GetSceneList().front();
    Click("btn_back");
    // Checked before a frame runs: the click itself must start both slides, not a later update.
    EXPECT_TRUE(Actions().IsTargetActive(Part(below, "tmp_title")));
    EXPECT_TRUE(Actions().IsTargetActive(Part(below, "tmp_body")));
    Frame(0);
    Frame(0.5f);
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
    EXPECT_THAT(Seen("return:"), ElementsAre("TestMenu<TestPopup"));
    EXPECT_FLOAT_EQ(Part(below, "tmp_title")->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(Part(below, "tmp_body")->GetAlpha(), 1.0f);
}

TEST_F(SceneTmpFormTest, BackWithNothingToSlideInOnlyCloses)
{
    OpenAll({"SceneBattle", "TestPopup"});
    Click("btn_back");
    // Counted right after the click, before a frame could finish an action and hide that one had
    // been started.
    EXPECT_EQ(Actions().GetRunningCount(), 0);
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneBattle"));
}

TEST_F(SceneTmpFormTest, BackOnTheOnlyScreenClosesIt)
{
    OpenAll({"TestPopup"});
    Click("btn_back");
    Frame();
    EXPECT_THAT(OpenNames(), testing::IsEmpty());
}

TEST_F(SceneTmpFormTest, AnAnimatedOpenSlidesTheOldPopUpOutAndTheNewOneIn)
{
    OpenAll({"TestMenu"});
    CSceneBase* current = m_kernel->GetTopScene();
    CSceneBase* opened = CSceneTmpForm::OpenSceneAnimated(m_kernel.get(), "TestPopup", current, CVarSet());
    ASSERT_NE(opened, nullptr);
    // The resting height is read before a frame moves the body, because the end position below is
    // measured from it.
    const float laidOutY = Part(opened, "tmp_body")->GetY();
    Frame(0.5f);
    Frame(0.5f);
    // After the slides the old title rests 30 units above its place and the old body is fully
    // transparent.
    EXPECT_FLOAT_EQ(Part(current, "tmp_title")->GetY(), -30.0f);
    EXPECT_FLOAT_EQ(Part(current, "tmp_body")->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Part(opened, "tmp_title")->GetY(), 0.0f);
    // The bounce leaves the body two units below its place.
    EXPECT_FLOAT_EQ(Part(opened, "tmp_body")->GetY(), laidOutY + 2.0f);
    // Sliding out closes nothing: TestMenu stays open under the new pop-up, which is why back can
    // slide it in again.
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "TestPopup"));
}

// A screen not built (the developer's screen is left out of the program players run): the pop-up
// under the tap stays in view.
TEST_F(SceneTmpFormTest, AnAnimatedOpenOfAScreenThatIsNotBuiltLeavesTheCurrentOneInPlace)
{
    OpenAll({"TestMenu"});
    CSceneBase* current = m_kernel->GetTopScene();
    EXPECT_EQ(CSceneTmpForm::OpenSceneAnimated(m_kernel.get(), "SceneDominationTest", current, CVarSet()), nullptr);
    Frame(0.5f);
    Frame(0.5f);
    // A full second has passed, enough for the slide out seen in the test above, so an unmoved
    // title and an opaque body show that none was started.
    EXPECT_FLOAT_EQ(Part(current, "tmp_title")->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(Part(current, "tmp_body")->GetAlpha(), 1.0f);
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

} // namespace
