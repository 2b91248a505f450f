/*
 * Lays out a control with uneven padding around a content child and a plain child. The tree is
 * built first, LayOut() then measures and places it, and the assertions read the results.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/ContentControl.h"

namespace {

using ContentControlTest = GuiTest;

// A content control with padding 10, 20, 30, 40 whose content is 100 x 50.
class PaddedControl : public CContentControl {
public:
    PaddedControl() { m_padding = {10, 20, 30, 40}; }
};

TEST_F(ContentControlTest, TheContentIsMeasuredAndPlacedInsideThePadding)
{
    auto* control = new PaddedControl();
    auto* content = new CElement();
    content->SetSize(100, 50);
    control->AddChild(content, false);
    auto* badge = new CElement(); // any other child lies on the control itself
    badge->SetSize(5, 5);
    control->AddChild(badge, false);
    control->SetContent(content);
    control->SetHAlign(GUI_ALIGN_CENTER);
    m_gui->AddChild(control, false);
    LayOut();
    // Padding adds to the content on both axes: 10 + 100 + 30 = 140 wide and 20 + 50 + 40 = 110
    // high.
    EXPECT_FLOAT_EQ(control->GetMeasuredSize().w, 140);
    EXPECT_FLOAT_EQ(control->GetMeasuredSize().h, 110);
    const GuiRect& inside = content->GetAbsoluteRect();
    EXPECT_FLOAT_EQ(inside.x, control->GetAbsoluteRect().x + 10);
    EXPECT_FLOAT_EQ(inside.y, control->GetAbsoluteRect().y + 20);
    EXPECT_FLOAT_EQ(badge->GetAbsoluteRect().x, control->GetAbsoluteRect().x);

    // Without content only the side padding counts, 10 + 30 = 40; the badge adds nothing.
    control->SetContent(nullptr);
    control->InvalidateMeasure();
    LayOut();
    EXPECT_FLOAT_EQ(control->GetMeasuredSize().w, 40);
}

} // namespace
