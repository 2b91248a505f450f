/*
 * Covers what elements have in common: the tree and its order, measuring and arranging, attribute
 * values, alpha, hit tests, and the way of touches and notifications. Trees are built from layout
 * texts, or by hand where a test needs its own element class. A change marks the tree and the next
 * layout pass applies it, so rectangles are read after LayOut. Touches go down to the topmost
 * element that takes them, and the notifications they cause go up through the ancestors to the
 * receiver.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/Button.h"
#include "gui/elements/Form.h"

#include <cmath>

namespace {

using ElementTest = GuiTest;

TEST_F(ElementTest, SiblingsEndInReverseSoTheLastNodeDrawsOnTopAndIsTouchedFirst)
{
    LoadLayouts("<Form id='f'>"
                " <Button id='a' normalimage='button.png'/>"
                " <Button id='b' normalimage='button.png'/>"
                " <Button id='c' normalimage='button.png'/>"
                "</Form>");
    CElement* form = Open("f");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->GetChildCount(), 3);
    // The child list runs from front to back, the reverse of the layout text: the last node, c, is
    // the first child. It is asked first for a touch and covers its siblings.
    EXPECT_EQ(form->GetFirstChild()->GetId(), "c");
    EXPECT_EQ(form->GetFirstChild()->GetNextSibling()->GetId(), "b");
    EXPECT_EQ(form->GetLastChild()->GetId(), "a");
    EXPECT_EQ(form->GetLastChild()->GetPrevSibling()->GetId(), "b");

    // All three overlap at the top-left corner: the touch goes to c.
    EXPECT_EQ(Touch(TOUCH_BEGAN, 10, 10), GUI_EVENT_TAKEN);
    EXPECT_EQ(Touch(TOUCH_ENDED, 10, 10), GUI_EVENT_TAKEN);
    ASSERT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    EXPECT_EQ(m_receiver.events.back().sender->GetId(), "c");
}

TEST_F(ElementTest, ArrangePlacesBySizeMarginAlignmentAndLimits)
{
    // Margins shrink the slot before the alignment is applied. Right with a margin of 10 gives
    // 1000 - 200 - 10 = 790; bottom with 7 gives 500 - 50 - 7 = 443. Without a size the element
    // fills what is left, 990 x 480 for a margin of 10 and 20. A maximum alone caps that fill, and
    // the alignment then uses the capped size: 1000 - 300 = 700.
    struct Case {
        const char* attributes = nullptr;
        float x = 0, y = 0, w = 0, h = 0;
    };
    // The parent offers 1000 x 500.
    const Case cases[] = {
        {"width='200' height='50' halign='right' margin='10,0,10,0'", 790, 0, 200, 50},
        {"width='200' height='50' halign='center'", 400, 0, 200, 50},
        {"width='200' height='50' halign='RIGHT' valign='Bottom' margin='0,5,0,7'", 800, 443, 200, 50},
        {"width='200' height='50' valign='center'", 0, 225, 200, 50},
        {"width='200' height='50' halign='middle'", 0, 0, 200, 50},    // an unknown word keeps left
        {"margin='10,20'", 10, 20, 990, 480},                           // no size: fills the slot
        {"minwidth='50' maxwidth='20' height='10'", 0, 0, 50, 10},     // the minimum beats the maximum
        {"maxwidth='300' maxheight='100' halign='right'", 700, 0, 300, 100},
        {"width='200' height='50' visible='false'", 0, 0, 0, 0},       // hidden: layout cleared
    };
    for (const Case& c : cases) {
        LoadLayouts(std::string("<Group id='g' width='1000' height='500'><Group id='e' ") + c.attributes +
                    "/></Group>");
        CElement* group = Open("g");
        const CElement* e = group->FindChild("e");
        EXPECT_FLOAT_EQ(e->GetArrangedX(), c.x) << c.attributes;
        EXPECT_FLOAT_EQ(e->GetArrangedY(), c.y) << c.attributes;
        EXPECT_FLOAT_EQ(e->GetArrangedSize().w, c.w) << c.attributes;
        EXPECT_FLOAT_EQ(e->GetArrangedSize().h, c.h) << c.attributes;
        // Destroys the group so that the next case can open its own "g".
        m_gui->DestroyChild(group);
    }
}

TEST_F(ElementTest, AttributeValuesReadWordsRectanglesAndColours)
{
    LoadLayouts("<Group id='g'>"
                " <Image id='a' margin='5' color='255,0,0' drawmode='Stretch'/>"
                " <Image id='b' margin='5,6' drawmode='sideways' alpha='1.7'/>"
                " <Image id='c' margin='1,2,3,4,5' color='256,257,258,511'/>"
                " <Image id='d' margin='" + std::string(80, '0') + "7, 1' color='" + std::string(70, ' ') +
                "1,2,3,4'/>"
                "</Group>");
    CElement* group = Open("g");
    const CElement* a = group->FindChild("a");
    const CElement* b = group->FindChild("b");
    const CElement* c = group->FindChild("c");
    EXPECT_EQ(a->GetMargin().left, 5);
    EXPECT_EQ(a->GetMargin().bottom, 5);
    // Red is the lowest byte and alpha the highest. With three numbers the alpha stays 0.
    EXPECT_EQ(a->GetColor(), 0x000000FFu); // three numbers: a transparent red
    EXPECT_EQ(a->GetDrawMode(), GUI_DRAW_STRETCH);
    EXPECT_EQ(b->GetMargin().left, 5);
    // One number sets all four sides; two set left and top and leave the others at 0. Of five, the
    // fifth is ignored.
    EXPECT_EQ(b->GetMargin().top, 6);
    EXPECT_EQ(b->GetMargin().right, 0);
    EXPECT_EQ(b->GetDrawMode(), GUI_DRAW_PLAIN); // an unknown word gives 0
    EXPECT_FLOAT_EQ(b->GetAlpha(), 1.7f);        // as read, not clamped
    EXPECT_EQ(c->GetMargin().bottom, 4);
    // 256, 257, 258 and 511 become 0, 1, 2 and 255, and stand in the colour from the lowest byte
    // upwards.
    EXPECT_EQ(c->GetColor(), 0xFF020100u); // each part keeps its low byte
    // Texts longer than any fixed buffer are read whole.
    const CElement* d = group->FindChild("d");
    EXPECT_EQ(d->GetMargin().left, 7);
    EXPECT_EQ(d->GetMargin().top, 1);
    EXPECT_EQ(d->GetColor(), 0x04030201u);
}

TEST_F(ElementTest, UnsafeMarginAddsItsShareOfTheSafeArea)
{
    // The safe area has to be set before the layout is loaded. Each side is the margin plus its
    // share of the inset: left 1 + 1 * 40 = 41, top 1 + 0.5 * 10 = 6, right 1 + 0.5 * 20 = 11,
    // bottom 1 + 1 * 0 = 1.
    CGuiManager::SetSafeArea({40, 10, 20, 0});
    LoadLayouts("<Group id='g' margin='1' unsafemargin='1,0.5,0.5,1'/>");
    const GuiThickness margin = Open("g")->GetMargin();
    EXPECT_FLOAT_EQ(margin.left, 41);
    EXPECT_FLOAT_EQ(margin.top, 6);
    EXPECT_FLOAT_EQ(margin.right, 11);
    EXPECT_FLOAT_EQ(margin.bottom, 1);
}

TEST_F(ElementTest, AlphaIsClampedAndEveryDescendantTakesTheSameValue)
{
    LoadLayouts("<Group id='g'><Group id='a'><Label id='b'/></Group><Image id='c'/></Group>");
    CElement* group = Open("g");
    // The setter clamps to 0..1, unlike the layout attribute, which is kept as read. The value
    // replaces the alpha of the descendants and is not multiplied into it, so the three cases do
    // not build on one another.
    const std::pair<float, float> cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& [given, kept] : cases) {
        group->SetAlpha(given);
        for (const char* id : {"a", "b", "c"})
            EXPECT_FLOAT_EQ(group->FindChild(id)->GetAlpha(), kept) << id << " " << given;
    }
}

TEST_F(ElementTest, PositionOffsetMovesWithTheSlot)
{
    LoadLayouts("<Group id='g' width='400' height='300'><Group id='e' width='10' height='10' margin='30,20,0,0'/></Group>");
    CElement* group = Open("g");
    CElement* e = group->FindChild("e");
    // The position is kept as an offset from the slot: 100 - 30 = 70 across and 50 - 20 = 30 down.
    // When the left margin grows to 40, the element moves along to 40 + 70 = 110, while its y
    // stays at 50.
    e->SetPosition(100, 50);
    LayOut();
    EXPECT_FLOAT_EQ(e->GetAbsoluteRect().x, 100);
    EXPECT_FLOAT_EQ(e->GetAbsoluteRect().y, 50);
    e->SetMargin({40, 20, 0, 0});
    LayOut();
    EXPECT_FLOAT_EQ(e->GetX(), 110);
    EXPECT_FLOAT_EQ(e->GetAbsoluteRect().x, 110);
    EXPECT_FLOAT_EQ(e->GetY(), 50);
}

TEST_F(ElementTest, HitTestTakesTheLeftAndTopEdgesButNotTheRightAndBottom)
{
    // The element covers 10 up to but not including 110, and 20 up to but not including 70, so two
    // elements side by side never both claim the point on their common edge.
    LoadLayouts("<Group id='g' width='100' height='50' margin='10,20,0,0'/>");
    const CElement* e = Open("g");
    EXPECT_TRUE(e->HitTest(10, 20));
    EXPECT_TRUE(e->HitTest(109.9f, 69.9f));
    EXPECT_FALSE(e->HitTest(110, 30));
    EXPECT_FALSE(e->HitTest(50, 70));
    EXPECT_FALSE(e->HitTest(9.9f, 30));
}

TEST_F(ElementTest, ScreenUnitsAreLayoutUnitsTimesTheUIScale)
{
    CGuiManager::SetUIScale(0.5f);
    LoadLayouts("<Group id='g'><Group id='e' width='100' height='50' margin='10,20,0,0'/></Group>");
    const CElement* e = Open("g")->FindChild("e");
    const GuiRect& screen = e->GetScreenRectangle();
    EXPECT_FLOAT_EQ(screen.x, 5);
    EXPECT_FLOAT_EQ(screen.y, 10);
    EXPECT_FLOAT_EQ(screen.w, 50);
    EXPECT_FLOAT_EQ(screen.h, 25);
    EXPECT_FLOAT_EQ(e->GetScreenRect().x, 5);
    // The scale is static, so it is put back for the tests that follow.
    CGuiManager::SetUIScale(1.0f);
}

TEST_F(ElementTest, ACleanTreeIsNotMeasuredOrArrangedAgain)
{
    // Counting elements record how often they are measured and arranged, which makes skipped work
    // visible. They are put in by hand because the layout text has no name for them here.
    auto* parent = new CountingElement();
    auto* child = new CountingElement();
    parent->AddChild(child, false);
    m_gui->AddChild(parent, false);
    LayOut();
    EXPECT_EQ(child->measures, 1);
    EXPECT_EQ(child->arranges, 1);
    // Nothing has changed, so five more passes must leave both counts at 1.
    for (int frame = 0; frame < 5; ++frame)
        LayOut();
    EXPECT_EQ(parent->measures, 1);
    EXPECT_EQ(child->arranges, 1);

    // The parent has to be measured again as well, since its own size may depend on the child's.
    // The second pass after it finds the tree clean once more.
    child->SetWidth(40); // walks up: both are laid out once more
    LayOut();
    LayOut();
    EXPECT_EQ(parent->measures, 2);
    EXPECT_EQ(child->measures, 2);
    EXPECT_FLOAT_EQ(child->GetArrangedSize().w, 40);

    // An alignment cannot change the size, so the measure count stays at 2 while the arrange count
    // goes to 3.
    child->SetHAlign(GUI_ALIGN_RIGHT); // only the arrangement
    LayOut();
    EXPECT_EQ(child->measures, 2);
    EXPECT_EQ(child->arranges, 3);
    EXPECT_FLOAT_EQ(child->GetArrangedX(), 1334 - 40);
}

TEST_F(ElementTest, TreeOperationsKeepTheLinksAndTheCount)
{
    CElement root;
    auto* only = new CElement();
    root.AddChild(only, true);
    // Removing only detaches: the element stays alive, loses its parent, and is added again below.
    // Removing the sole child must clear both end links, and a second removal finds nothing and
    // returns false.
    EXPECT_TRUE(root.RemoveChild(only));
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    EXPECT_EQ(root.GetLastChild(), nullptr);
    EXPECT_EQ(only->GetParent(), nullptr);
    EXPECT_FALSE(root.RemoveChild(only));

    auto* a = new CElement();
    auto* b = new CElement();
    auto* deep = new CElement();
    deep->SetId("deep");
    // Added with true, the children are appended, giving only, a, b. Bringing b to the front makes
    // it b, only, a; destroying the middle one must then join b and a in both directions.
    root.AddChild(only, true);
    root.AddChild(a, true);
    root.AddChild(b, true);
    a->AddChild(deep, false);
    // FindChild searches the whole subtree, while GetChild looks at direct children alone.
    EXPECT_EQ(root.FindChild("deep"), deep);
    EXPECT_EQ(root.GetChild("deep"), nullptr);
    a->Hide();
    // The element itself is not hidden, but its parent is, and that is enough to leave it out.
    EXPECT_EQ(root.FindVisibleChild("deep"), nullptr);
    EXPECT_TRUE(root.BringToFront(b));
    EXPECT_EQ(root.GetFirstChild(), b);
    EXPECT_EQ(root.GetLastChild(), a);
    EXPECT_EQ(root.GetChildCount(), 3);
    root.DestroyChild(only);
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(b->GetNextSibling(), a);
    EXPECT_EQ(a->GetPrevSibling(), b);
}

TEST_F(ElementTest, AModalFormStopsEveryTouchItDoesNotTake)
{
    LoadLayouts("<Form id='back'><Button id='behind' normalimage='button.png'/></Form>"
                "<Form id='dialog' modal='true' width='100' height='100' halign='right'>"
                " <Button id='ok' normalimage='button.png'/></Form>");
    CElement* back = Open("back");
    CElement* dialog = Open("dialog");
    // The tap lands at the left, outside the 100 x 100 dialog at the right, and is stopped all the
    // same. The result differs from a taken touch, so a caller can tell that nothing handled it.
    EXPECT_EQ(Tap(back->FindChild("behind")), GUI_EVENT_STOPPED_BY_MODAL);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 0);
    EXPECT_EQ(Tap(dialog->FindChild("ok")), GUI_EVENT_TAKEN);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);

    dialog->Hide(); // a hidden modal form stops nothing
    EXPECT_EQ(Tap(back->FindChild("behind")), GUI_EVENT_TAKEN);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 2);
}

// Each ancestor sees a notification on its way to the root.
class WatchingGroup : public CElement {
public:
    int OnEvent(const CGuiEvent& event) override
    {
        if (event.type == GUI_EVENT_NOTIFY)
            seen.push_back(event.sender ? event.sender->GetId() : "");
        // The event goes on to the base class, so watching it does not swallow it.
        return CElement::OnEvent(event);
    }
    std::vector<std::string> seen;
};

TEST_F(ElementTest, NotificationsBubbleThroughEveryAncestorToTheReceiver)
{
    auto* outer = new WatchingGroup();
    auto* inner = new WatchingGroup();
    auto* button = new CButton();
    // The button is set up from code and gets the id "btn", by which the groups record it as the
    // sender.
    button->InitWithImages("btn", {}, "button.png", "", true);
    inner->AddChild(button, false);
    outer->AddChild(inner, false);
    m_gui->AddChild(outer, false);
    LayOut();
    Tap(button);
    // Comparing the whole list also checks that the notification passes each group just once. The
    // sender remains the button and is not replaced by the groups on the way.
    EXPECT_EQ(inner->seen, std::vector<std::string>{"btn"});
    EXPECT_EQ(outer->seen, std::vector<std::string>{"btn"});
    ASSERT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    EXPECT_EQ(m_receiver.events.back().sender, button);
}

TEST_F(ElementTest, EnabledFlagReachesTheWholeSubtree)
{
    LoadLayouts("<Group id='g'><Group id='a'><Button id='b'/></Group></Group>");
    CElement* group = Open("g");
    // The flag is written into the descendants themselves, so the nested button reports it
    // directly. Enabling the group again likewise reaches both levels.
    group->SetEnabled(false);
    EXPECT_FALSE(group->FindChild("b")->IsEnabled());
    group->SetEnabled(true);
    EXPECT_TRUE(group->FindChild("a")->IsEnabled());
    EXPECT_TRUE(group->FindChild("b")->IsEnabled());
}

} // namespace
