/*
 * Lays out horizontal and vertical stacks of fixed-size children and compares the resulting
 * rectangles with sums worked out by hand. The groups are opened as roots, and their expected
 * absolute positions equal the offsets inside the group. Later tests change a child, call LayOut
 * again and check what moved, what stayed and whether any work was repeated. The last one covers
 * the picture behind a group box.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/GroupBox.h"
#include "gui/controls/Label.h"
#include "gui/elements/StackGroup.h"

namespace {

using GroupTest = GuiTest;

// Turns a list such as "100,120,80" into square groups c0, c1 and c2 of those sizes. An empty list
// gives no numbered group.
std::string Children(const char* widths, bool hideFourth)
{
    std::string nodes;
    int index = 0;
    for (const char* w = widths; *w; ++index) {
        // atoi stops at the comma, so it reads just the current number; the pointer is moved on
        // separately below.
        const int width = std::atoi(w);
        nodes += "<Group id='c" + std::to_string(index) + "' width='" + std::to_string(width) + "' height='" +
                 std::to_string(width) + "'/>";
        while (*w && *w != ',')
            ++w;
        if (*w == ',')
            ++w;
    }
    // At 500 units this child would shift the others clearly if the stack counted it.
    if (hideFourth)
        nodes += "<Group id='hidden' width='500' height='500' visible='false'/>";
    return nodes;
}

TEST_F(GroupTest, AStackPlacesItsVisibleChildrenInDocumentOrderByItsLayoutAlignment)
{
    struct Case {
        const char* group = nullptr;
        // The children and two gaps take 100 + 120 + 80 + 20 = 320. In a width of 600 that leaves
        // 280 for right alignment and 140 for centre; the next children then start at 280 + 110 =
        // 390 and 390 + 130 = 520.
        float start = 0;
        float positions[3]{};
    };
    // Children 100, 120 and 80 (square), gap 10, in a 600 x 400 group; a hidden fourth changes nothing.
    const Case cases[] = {
        {"HGroup hlayoutalign='right'", 280, {280, 390, 520}},
        {"HGroup hlayoutalign='center'", 140, {140, 250, 380}},
        {"HGroup", 0, {0, 110, 240}},
        {"VGroup vlayoutalign='bottom'", 400 - 320, {80, 190, 320}},
        {"VGroup vlayoutalign='CENTER'", 40, {40, 150, 280}},
        {"VGroup", 0, {0, 110, 240}},
    };
    for (const Case& c : cases) {
        // Both tag names are six characters long, so this cuts off the alignment attribute for the
        // closing tag.
        const std::string tag = std::string(c.group).substr(0, 6);
        LoadLayouts(std::string("<") + c.group + " id='g' width='600' height='400' gap='10'>" +
                    Children("100,120,80", true) + "</" + tag + ">");
        CElement* group = Open("g");
        EXPECT_FLOAT_EQ(dynamic_cast<CStackGroup*>(group)->GetStartOffset(), c.start) << c.group;
        const bool horizontal = tag == "HGroup";
        for (int i = 0; i < 3; ++i) {
            const GuiRect& rect = group->FindChild("c" + std::to_string(i))->GetAbsoluteRect();
            EXPECT_FLOAT_EQ(horizontal ? rect.x : rect.y, c.positions[i]) << c.group << " child " << i;
        }
        m_gui->DestroyChild(group);
    }
}

TEST_F(GroupTest, TheCrossAxisFollowsTheLayoutAlignmentOfTheGroup)
{
    LoadLayouts("<HGroup id='h' width='600' height='400' vlayoutalign='bottom'>" + Children("100", false) +
                "</HGroup><VGroup id='v' width='600' height='400'>" + Children("100", false) + "</VGroup>");
    EXPECT_FLOAT_EQ(Open("h")->FindChild("c0")->GetAbsoluteRect().y, 300);
    // With no hlayoutalign a vertical stack centres its children across: (600 - 100) / 2 = 250.
    EXPECT_FLOAT_EQ(Open("v")->FindChild("c0")->GetAbsoluteRect().x, 250);
}

TEST_F(GroupTest, AStackWithNoVisibleChildKeepsItsStartOffset)
{
    LoadLayouts("<VGroup id='g' width='600' height='400' vlayoutalign='bottom'>"
                "<Group id='c' width='50' height='50'/></VGroup>");
    CElement* group = Open("g");
    EXPECT_FLOAT_EQ(dynamic_cast<CStackGroup*>(group)->GetStartOffset(), 350);
    group->FindChild("c")->Hide();
    LayOut();
    // The offset stays at 400 - 50 = 350. Working it out again for an empty stack would give 400.
    EXPECT_FLOAT_EQ(dynamic_cast<CStackGroup*>(group)->GetStartOffset(), 350);
}

TEST_F(GroupTest, ASettledStackIsNotLaidOutAgainOnEveryPass)
{
    LoadLayouts("<Form id='f'><HGroup id='g' width='600' height='40' gap='4'>"
                "<Label id='a' string='One' width='100'/><Label id='b' string='Two' width='100'/>"
                "</HGroup></Form>");
    CElement* form = Open("f");
    CElement* group = form->FindChild("g");
    auto* label = dynamic_cast<CLabel*>(form->FindChild("a"));
    // A screen changes the row once; the change reaches the row...
    label->SetWidth(150);
    LayOut();
    EXPECT_FLOAT_EQ(form->FindChild("b")->GetAbsoluteRect().x, 154);
    // ...and later passes find nothing to redo.
    const int layouts = label->GetLayoutCount();
    for (int frame = 0; frame < 10; ++frame) {
        LayOut();
        EXPECT_TRUE(group->IsArrangeValid()) << frame;
        EXPECT_TRUE(form->IsArrangeValid()) << frame;
    }
    EXPECT_EQ(label->GetLayoutCount(), layouts);
}

TEST_F(GroupTest, AGroupBoxDrawsItsBackImageBehindItsChildren)
{
    LoadLayouts("<GroupBox id='with' backimage='panel.png' width='200' height='100'/>"
                "<GroupBox id='without' width='200' height='100'/>");
    auto* with = dynamic_cast<CGroupBox*>(Open("with"));
    auto* without = dynamic_cast<CGroupBox*>(Open("without"));
    EXPECT_NE(with->GetBackSprite(), nullptr);
    EXPECT_EQ(without->GetBackSprite(), nullptr);
    with->SetAlpha(0.5f);
    // The top byte holds the alpha: 0.5 * 255 = 127.5, cut down to 127.
    EXPECT_EQ(with->GetColor() >> 24, 127u);
}

} // namespace
