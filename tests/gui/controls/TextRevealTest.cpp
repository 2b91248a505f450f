// The text reveal writes a label's literal text out unit by unit.
#include "tests/gui/GuiTestBundle.h"

#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionTween.h"

#include <string>

namespace {

// The reveals are driven by hand: each test passes a progress between 0 and 1 to Update, so the
// duration given at creation plays no part in what is shown.
class TextRevealTest : public GuiTest {
protected:
    CLabel* OpenLabel(const std::string& text)
    {
        // The text goes into the layout's XML as it is, so it must not contain a quote or other
        // markup characters.
        LoadLayouts("<Form id='f'><Label id='l' string='" + text + "'/></Form>");
        return static_cast<CLabel*>(Open("f")->FindChild("l"));
    }
    CGUIActionManager actions;
};

TEST_F(TextRevealTest, TheTextGrowsWithTheProgressAndEndsWhole)
{
    CLabel* label = OpenLabel("abc");
    CUIDynamicLabel* reveal = actions.CreateDynamicLabel(label, 3);
    // The start has to come before the first update, since the reveal takes the label's text then.
    reveal->StartWithTarget(label);
    const struct {
        float t = 0;
        const char* shown = nullptr;
    } steps[] = {{0, ""}, {0.34f, "a"}, {0.67f, "ab"}, {1, "abc"}};
    for (const auto& step : steps) {
        reveal->Update(step.t);
        EXPECT_EQ(label->GetString(), step.shown) << step.t;
    }
}

TEST_F(TextRevealTest, ACharacterOfTwoUnitsAppearsOnlyWhole)
{
    // "a", then a character outside the basic plane (two UTF-16 units), then "b": four units.
    CLabel* label = OpenLabel("a\xF0\x9F\x97\xBA" "b");
    CUIDynamicLabel* reveal = actions.CreateDynamicLabel(label, 1);
    reveal->StartWithTarget(label);
    // Half of four units is two, which would cut the pair after its first half, so the reveal
    // stops before it. At 0.75 three units are due and the pair appears complete.
    reveal->Update(0.5f);
    EXPECT_EQ(label->GetString(), "a") << "half of the pair is not shown";
    reveal->Update(0.75f);
    EXPECT_EQ(label->GetString(), "a\xF0\x9F\x97\xBA");
    reveal->Update(1);
    // The literal is split because a hex escape takes all the hex digits that follow it, and the
    // "b" would become part of the last one.
    EXPECT_EQ(label->GetString(), "a\xF0\x9F\x97\xBA" "b");
}

TEST_F(TextRevealTest, AnEmptyTextIsNeverWritten)
{
    // An empty text leaves the reveal with nothing to write. A string set after the start
    // therefore survives even the final update, where a reveal that wrote its text would blank it.
    CLabel* label = OpenLabel("");
    CUIDynamicLabel* reveal = actions.CreateDynamicLabel(label, 1);
    reveal->StartWithTarget(label);
    label->SetString("later");
    reveal->Update(1);
    EXPECT_EQ(label->GetString(), "later");
}

} // namespace
