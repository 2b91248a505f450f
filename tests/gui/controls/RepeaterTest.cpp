// Repeater grids built from layouts: placement, item count changes, reverse rendering, and items
// destroyed while their content is animated.
#include "tests/gui/GuiTestBundle.h"

#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/actions/UIActionTween.h"

#include <string>

namespace {

class RepeaterTest : public GuiTest {
protected:
    // A form holding one repeater with the attributes given and a label per item.
    CRepeater* OpenRepeater(const std::string& attributes)
    {
        // The label inside the repeater is the template that gets copied into the items. Left and
        // top alignment keep the repeater from being stretched over the form, so its own size can
        // be checked.
        LoadLayouts("<Form id='f'><Repeater id='rp' halign='left' valign='top' " + attributes +
                    "><Label id='lbl' string='row'/></Repeater></Form>");
        auto* repeater = static_cast<CRepeater*>(Open("f")->FindChild("rp"));
        EXPECT_NE(repeater, nullptr);
        return repeater;
    }
    // Gives an item's rectangle relative to the repeater's corner, so the expected cells do not
    // depend on where the form lies. The index must be that of an existing item.
    static GuiRect Cell(CRepeater* repeater, int index)
    {
        const GuiRect& rect = repeater->GetItem(index)->GetAbsoluteRect();
        const GuiRect& origin = repeater->GetAbsoluteRect();
        return {rect.x - origin.x, rect.y - origin.y, rect.w, rect.h};
    }
};

// One layout with the index of the item to look at, the cell expected for it relative to the
// repeater, and the size expected for the whole repeater.
struct GridCase {
    const char* attributes = nullptr;
    int item = 0;
    GuiRect cell;
    GuiSize arranged;
};

TEST_F(RepeaterTest, ItemsFillTheGridRowByRow)
{
    // Columns are the whole items that fit the width: 250 / 100 gives 2, and 5 items then need 3
    // rows of 50, or 150. Item 4 is row 2, column 0, at 0, 100. In the last case 120 / 50 gives 2
    // rows, so 5 items need 3 columns, 300 wide. Item 4 is then row 1, column 1, at 100, 50.
    const GridCase cases[] = {
        // Two columns of 100 in 250, three rows of 50.
        {"itemcount='5' itemwidth='100' itemheight='50' width='250'", 4, {0, 100, 100, 50}, {250, 150}},
        {"itemcount='5' itemwidth='100' itemheight='50' width='250'", 3, {100, 50, 100, 50}, {250, 150}},
        // One column as wide as the repeater.
        {"itemcount='3' itemheight='40' width='300'", 2, {0, 80, 300, 40}, {300, 120}},
        // One row of every item, each as high as the repeater.
        {"itemcount='4' itemwidth='60' height='70'", 3, {180, 0, 60, 70}, {240, 70}},
        // As many rows as fit the height, as many columns as that needs, filled row by row.
        {"itemcount='5' itemwidth='100' itemheight='50' height='120'", 4, {100, 50, 100, 50}, {300, 120}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CRepeater* repeater = OpenRepeater(c.attributes);
        const GuiRect cell = Cell(repeater, c.item);
        EXPECT_FLOAT_EQ(cell.x, c.cell.x);
        EXPECT_FLOAT_EQ(cell.y, c.cell.y);
        EXPECT_FLOAT_EQ(cell.w, c.cell.w);
        EXPECT_FLOAT_EQ(cell.h, c.cell.h);
        EXPECT_FLOAT_EQ(repeater->GetArrangedSize().w, c.arranged.w);
        EXPECT_FLOAT_EQ(repeater->GetArrangedSize().h, c.arranged.h);
        EXPECT_NE(repeater->GetItem(c.item)->FindChild("lbl"), nullptr) << "each item is a copy of the template";
        // The next case loads a form with the same ids, so this one is cleared away first.
        m_gui->RemoveAllChildren();
    }
}

TEST_F(RepeaterTest, AnEmptyRepeaterHasNoHeightWithoutAnItemWidth)
{
    EXPECT_FLOAT_EQ(OpenRepeater("itemheight='40' width='300'")->GetArrangedSize().h, 0);
    m_gui->RemoveAllChildren();
    // With an item width the grid counts one row even when it has no items, so the height is a
    // single item height.
    EXPECT_FLOAT_EQ(OpenRepeater("itemwidth='40' itemheight='30'")->GetArrangedSize().h, 30) << "one row";
}

TEST_F(RepeaterTest, ItemCountChangesRebuildAppendAndRemoveItems)
{
    CRepeater* repeater = OpenRepeater("itemcount='3' itemheight='40' width='300'");
    CRepeaterItem* added = repeater->AddItems(2);
    // AddItems returns the first of the new items: three exist, so the two added get indexes 3 and
    // 4.
    EXPECT_EQ(added->GetIndex(), 3);
    EXPECT_EQ(repeater->GetItemCount(), 5);
    LayOut();
    // Five items in one column of 40 make 200.
    EXPECT_FLOAT_EQ(repeater->GetArrangedSize().h, 200);

    repeater->RemoveItem(1);
    ASSERT_EQ(repeater->GetItemCount(), 4);
    // The items behind the removed one move down by one, so that index and position agree again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(repeater->GetItem(i)->GetIndex(), i);
    EXPECT_EQ(repeater->GetChildCount(), 4) << "the removed item is freed, not left unlinked";
    LayOut();
    // The last of the four rows starts at 3 * 40 = 120, so the gap has closed.
    EXPECT_FLOAT_EQ(Cell(repeater, 3).y, 120);

    // A child that is not an item shows that setting the count to 0 clears the whole child list.
    repeater->AddChild(new CElement(), false);
    repeater->SetItemCount(0);
    EXPECT_EQ(repeater->GetChildCount(), 0) << "every child goes, not only the items";
    // Items can be built again after the list was emptied, so the template must not have gone with
    // the children.
    repeater->SetItemCount(36);
    EXPECT_EQ(repeater->GetItemCount(), 36);
    EXPECT_EQ(repeater->GetItem(35)->GetIndex(), 35);
}

TEST_F(RepeaterTest, LaterItemsDrawOnTopUnlessRenderingIsReversed)
{
    CRepeater* normal = OpenRepeater("itemcount='3' itemheight='40'");
    // The last item sits at the head of the list and therefore covers the earlier ones where they
    // overlap.
    EXPECT_EQ(normal->GetFirstChild(), normal->GetItem(2)) << "the head of the child list draws last";
    m_gui->RemoveAllChildren();
    CRepeater* reversed = OpenRepeater("itemcount='3' itemheight='40' reverserender='true'");
    // Reversed, item 0 takes the head and draws on top, while the item indexes stay as they were.
    EXPECT_EQ(reversed->GetFirstChild(), reversed->GetItem(0));
    EXPECT_EQ(reversed->GetLastChild(), reversed->GetItem(2));
}

TEST_F(RepeaterTest, RebuildingItemsMidAnimationReleasesTheirActions)
{
    CGUIActionManager actions;
    CRepeater* repeater = OpenRepeater("itemcount='4' itemheight='40' width='300'");
    for (int i = 0; i < 4; ++i) {
        CElement* row = repeater->GetItem(i);
        // Each row gets two actions, one aimed at the row itself and one aimed at the repeater,
        // which outlives the row. Dropping actions by their target alone would leave the second
        // kind writing to a freed label.
        actions.CreateMoveX(1, -300, 0)->Run(row);
        auto* label = static_cast<CLabel*>(row->FindChild("lbl"));
        // The text reveal writes to the label, which is not its target.
        actions.CreateDynamicLabel(label, 1)->Run(repeater);
    }
    // Two short updates put the actions in mid-run, so that they hold on to their elements when
    // the rows are destroyed.
    actions.Update(0.1f);
    actions.Update(0.1f);
    repeater->SetItemCount(2);
    repeater->RemoveItem(0);
    // All eight actions must be gone, including the four whose target, the repeater, is still
    // alive.
    EXPECT_EQ(actions.GetRunningCount(), 0);
    // Two more seconds of updates would touch the destroyed rows and labels if an action had kept
    // a pointer to one.
    for (int i = 0; i < 20; ++i)
        actions.Update(0.1f);
    EXPECT_EQ(repeater->GetItemCount(), 1);
}

} // namespace
