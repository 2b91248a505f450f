// A scroll list (a scroll viewer around a repeater of buttons) dragged and flung with injected
// touches, and scrolled from code.
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/ScrollViewer.h"

#include <cmath>
#include <string>

namespace {

// A 300 x 200 viewer at (100, 50) over ten rows of 50: the offset runs from 0 to -300.
const std::string kListLayout =
    "<Form id='frm_list'>"
    "<ScrollViewer id='sv' width='300' height='200' halign='left' valign='top' margin='100,50,0,0' "
    "scrollmode='vertical' scrollbars='true' vscrollbarimage='panel.png'>"
    "<Repeater id='rp' itemheight='50' itemcount='10'>"
    "<Button id='btn' normalimage='button.png' width='200' height='40'/>"
    "</Repeater></ScrollViewer></Form>";

// The tests share one viewer pointer, which must be set before Fling or Settle runs, because
// Settle reads it on each frame. Most tests set it through OpenList; the one about code scrolls
// finds the viewer itself. Touches are injected between frames, so a test decides exactly which
// moves fall into which update.
class ScrollViewerTest : public GuiTest {
protected:
    void OpenList(const std::string& layout = kListLayout)
    {
        LoadLayouts(layout);
        CElement* form = Open("frm_list");
        viewer = static_cast<CScrollViewer*>(form->FindChild("sv"));
        // ASSERT_NE works only in a function returning void, which is why the viewer is handed
        // over in a member and not as a result.
        ASSERT_NE(viewer, nullptr);
    }
    // One frame of the game: the GUI's update, then the layout.
    void Frame(float dt)
    {
        // The update must come first: it moves the offset, and the layout after it places the
        // content there, so rectangles read after a frame match the offset.
        Update(dt);
        LayOut();
    }
    // A finger drawn up from (250, 245) by the steps, one frame of dt each, and lifted as it
    // makes the last one.
    void Fling(float step, int moves, float dt)
    {
        // Each frame runs before its move, so no update separates the last move from the lift. The
        // finger ends at 245 - step * moves: Fling(35, 5, dt) ends at 70, still inside the viewer,
        // which spans 50 to 250.
        float y = 245;
        Touch(TOUCH_BEGAN, 250, y);
        for (int i = 0; i < moves; ++i) {
            Frame(dt);
            y -= step;
            Touch(TOUCH_MOVED, 250, y);
        }
        Touch(TOUCH_ENDED, 250, y);
    }
    // Frames until the content rests; the offset it rests at.
    float Settle(float dt)
    {
        // The limit of 2000 frames ends the loop even if the speed never reaches zero; the checks
        // on the offset then fail instead of the test hanging.
        for (int i = 0; i < 2000 && viewer->GetFlingTracker().GetSpeed() > 0; ++i)
            Frame(dt);
        // One more frame after the speed is gone, so the offset and the layout both show the final
        // place.
        Frame(dt);
        return viewer->GetScrollOffsetY();
    }

    CScrollViewer* viewer = nullptr;
};

TEST_F(ScrollViewerTest, TheContentFollowsADragFromTheFirstMoveAndTakesTheFingerPastTenUnits)
{
    OpenList();
    EXPECT_FLOAT_EQ(viewer->GetViewportSize().h, 200);
    // The finger first moves 6 units, which shifts the content but is too little to count as a
    // drag. The second move makes 12 from the start, past the limit of ten, and the whole 12 is
    // applied on top of the first 6: -6 - 12 = -18.
    Touch(TOUCH_BEGAN, 250, 150);
    Touch(TOUCH_MOVED, 250, 144);
    Frame(1 / 60.0f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), -6);
    EXPECT_FALSE(viewer->IsDragging());
    Touch(TOUCH_MOVED, 250, 138);
    EXPECT_TRUE(viewer->IsDragging());
    Frame(1 / 60.0f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), -18) << "the whole drag is applied once more as it starts";
    CElement* content = viewer->FindChild("rp");
    // The viewer's top is at 50, so the content's top lies at 32, partly scrolled out above the
    // viewport.
    EXPECT_FLOAT_EQ(content->GetAbsoluteRect().y, 50 - 18);
    EXPECT_EQ(Touch(TOUCH_ENDED, 250, 138), GUI_EVENT_TAKEN);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 0) << "the button under the finger saw it leave";
}

TEST_F(ScrollViewerTest, ATapOnAButtonInsideTheListLeavesTheClickToTheButton)
{
    OpenList();
    // Item 1 is the second row, 50 to 100 units down the content, so its button is in view without
    // scrolling.
    CElement* second = static_cast<CRepeater*>(viewer->FindChild("rp"))->GetItem(1)->FindChild("btn");
    Tap(second);
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_CLICK), 1);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), 0);
}

TEST_F(ScrollViewerTest, AFlingCoastsToTheSamePlaceWhateverTheFrameRate)
{
    // The rates give 12, 29, 6 and 15 moves. Rounding makes 29 out of 28.8 at 144 Hz, so the
    // finger's path there is a little over 120 units; this is why only the distance after the
    // release is compared.
    for (const float hz : {60.0f, 144.0f, 30.0f, 75.0f}) {
        OpenList();
        const float dt = 1 / hz;
        // 600 units per second for a fifth of a second, whatever the rate.
        const int moves = static_cast<int>(std::lround(0.2f * hz));
        Fling(600 * dt, moves, dt);
        Frame(dt);
        const float released = viewer->GetScrollOffsetY();
        EXPECT_LT(released, -120) << hz;
        // v^2 / 2a = 600^2 / 18000 = 20 units further, from the frame after the release.
        const float rest = Settle(dt);
        // The frame already run after the release has used up part of the 20 units: 600 * dt -
        // 9000 * dt^2 / 2. At 60 Hz that is 10 - 1.25 = 8.75, leaving 11.25 to go; at 30 Hz it is
        // 20 - 5 = 15, leaving 5.
        EXPECT_NEAR(rest - released, -20 + 600 * dt - 9000 * dt * dt / 2, 0.05f) << hz;
        // Clears the old form, so that FindChild in the next round meets a fresh list with its
        // offset at 0.
        m_gui->RemoveAllChildren();
    }
}

TEST_F(ScrollViewerTest, AFlingStopsAtTheEndOfTheContent)
{
    OpenList();
    // The finger draws 175 units at 35 * 60 = 2100 units per second. By the v^2 / 2a of the test
    // above, that speed is good for another 245, well past the 300 the list can scroll.
    Fling(35, 5, 1 / 60.0f);
    Settle(1 / 60.0f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), -300);
    // The speed must be dropped at the end as well as the offset held there, or the viewer would
    // still count as moving.
    EXPECT_FLOAT_EQ(viewer->GetVelocityY(), 0);
    CElement* content = viewer->FindChild("rp");
    // Ten rows are 500 high: 50 - 300 + 500 = 250, the bottom edge of the viewport.
    EXPECT_FLOAT_EQ(content->GetAbsoluteRect().y + content->GetAbsoluteRect().h, 50 + 200) << "its end at the bottom edge";
}

TEST_F(ScrollViewerTest, TheBarShowsWhileTheContentMovesAndFadesOutInASecond)
{
    OpenList();
    // Index 1 is the vertical axis and 0 the horizontal one, for the bars as for the scroll calls.
    CScrollBar* bar = viewer->GetBar(1);
    EXPECT_TRUE(bar->HasImage());
    // The top byte of the colour is its alpha, so a bar that has not moved yet is present but
    // fully transparent.
    EXPECT_EQ(bar->GetBarColor() >> 24, 0u);
    Fling(10, 6, 1 / 60.0f);
    EXPECT_EQ(bar->GetBarColor(), 0xFFFFFFFFu);
    // Ten rows in a 200-unit viewport: the bar is a fifth of it, at the right edge, moved down.
    EXPECT_FLOAT_EQ(bar->GetArrangedSize().h, 200 * 200 / 500.0f);
    // The right edge is the viewer's left 100 plus its width 300. The bar's top lies below the
    // viewer's own 50 because the content has been scrolled.
    const GuiRect& rect = bar->GetAbsoluteRect();
    EXPECT_FLOAT_EQ(rect.x + rect.w, 400);
    EXPECT_GT(rect.y, 50);
    Settle(1 / 60.0f);
    // 61 frames of 1/60 come to just over a second, so the fade has ended even if the float steps
    // add up slightly short.
    for (int i = 0; i < 61; ++i)
        Frame(1 / 60.0f);
    EXPECT_EQ(bar->GetBarColor() >> 24, 0u);
}

TEST_F(ScrollViewerTest, CodeScrollsAreClampedAndWaitForTheFirstArrange)
{
    // The form is added without Open, so the scrolls below come before any arrange, when the
    // viewport and the content have no sizes to clamp against. The ten calls must add up and not
    // replace one another: 10 * 10 gives -100 after the first layout. A positive amount scrolls
    // towards the end, which makes the offset negative.
    LoadLayouts(kListLayout);
    CElement* form = m_gui->AddLayoutElement("frm_list", nullptr);
    viewer = static_cast<CScrollViewer*>(form->FindChild("sv"));
    for (int i = 0; i < 10; ++i)
        viewer->ScrollBy(0, 10, true);
    LayOut();
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), -100);
    viewer->ScrollToEnd(1, true);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), -300);
    // The content is already at its end, so a further 50 is clamped away and the offset stays at
    // -300.
    viewer->ScrollBy(0, 50, false);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), -300);
    viewer->ScrollToBegin(1, true);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), 0);
    // Axis 0 is across. The viewer scrolls vertically, so the call must change neither offset.
    viewer->ScrollToEnd(0, true);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetX(), 0) << "a vertical viewer does not scroll across";
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), 0);
    EXPECT_FALSE(viewer->CanScroll(0));
}

TEST_F(ScrollViewerTest, ContentSmallerThanTheViewportNeverMoves)
{
    // Two rows of 50 make 100 units in a viewport of 200, so the end of the content is also its
    // beginning and both bounds are 0. Neither a fling nor a scroll from code may push the offset
    // out of that empty range.
    OpenList("<Form id='frm_list'><ScrollViewer id='sv' width='300' height='200' halign='left' valign='top'>"
             "<Repeater id='rp' itemheight='50' itemcount='2'><Group id='row'/></Repeater>"
             "</ScrollViewer></Form>");
    Fling(30, 6, 1 / 60.0f);
    Settle(1 / 60.0f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), 0);
    viewer->ScrollToEnd(1, false);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), 0);
}

TEST_F(ScrollViewerTest, AnUnknownBarImageAndAMissingContentAreReportedNotFatal)
{
    // With no child there is no content to measure or move. Both problems are logged by name, the
    // horizontal bar still exists without its image, and touches and scroll calls leave the offset
    // at 0.
    OpenList("<Form id='frm_list'><ScrollViewer id='sv' width='300' height='200' scrollbars='true' "
             "hscrollbarimage='nothing.png'/></Form>");
    EXPECT_TRUE(m_log.Reported("nothing.png"));
    EXPECT_TRUE(m_log.Reported("scroll viewer \"sv\" has no content"));
    EXPECT_FALSE(viewer->GetBar(0)->HasImage());
    Fling(30, 6, 1 / 60.0f);
    viewer->ScrollToEnd(1, true);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(viewer->GetScrollOffsetY(), 0);
}

} // namespace
