/*
 * Drives a slide list with injected touches and checks how its units are scaled, placed, flung,
 * tapped and drawn. A list is loaded from a layout and then filled from code; a step lays the
 * units out round the screen's centre, after which their boxes and the centre unit can be read.
 * Touches only give the list a motion or a speed, and Step or OnUpdate turns it into new
 * positions. Step returns false when nothing has to change, which the tests use to show that a
 * list is at rest.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/SlideList.h"

#include <cmath>

namespace {

// The manager's screen is 1334 wide at UI scale 1: half is 667.
constexpr float kHalf = 667;

// The units' buttons append their tags to m_taps, so a test sees which units were tapped and in
// what order.
class SlideListTest : public GuiTest {
protected:
    // The UI scale is static and would carry over into later tests. Resetting it in the destructor
    // works even when a failed assertion leaves a test early.
    ~SlideListTest() override { CGuiManager::SetUIScale(1.0f); }

    CSlideList* OpenList(const std::string& attributes, int units)
    {
        LoadLayouts("<Form id='f'><SlideList id='s' width='1334' height='300' valign='top' GridWidth='200' "
                    "GridHeight='100' " +
                    attributes + "/></Form>");
        auto* list = dynamic_cast<CSlideList*>(Open("f")->FindChild("s"));
        // A unit must be added before its image and button, since both refer to it by index. Each
        // button covers the whole 200 x 100 picture and reports its unit's index as the tag.
        for (int i = 0; i < units; ++i) {
            list->AddUnit(true);
            list->AddUnitImage(i, "panel.png", {0, 0, 200, 100}, GUI_DRAW_STRETCH);
            list->AddUnitButton(i, {0, 0, 200, 100}, nullptr, [this](void*, int tag, int) { m_taps.push_back(tag); });
        }
        return list;
    }
    // A finger put down at x, moved by the steps (one frame of dt each), and lifted.
    void Swipe(CSlideList* list, float x, const std::vector<float>& moves, float dt)
    {
        // The list is updated directly with dt, so the speed follows from the moves alone: 30
        // units in a frame of 0.1 s is 300 per second. The finger is lifted where the last update
        // saw it.
        Touch(TOUCH_BEGAN, x, 100);
        for (float move : moves) {
            x += move;
            Touch(TOUCH_MOVED, x, 100);
            list->OnUpdate(dt);
        }
        Touch(TOUCH_ENDED, x, 100);
    }

    std::vector<int> m_taps;
};

TEST_F(SlideListTest, UnitsScaleByTheirDistanceFromTheScreensCentre)
{
    // A single unit starts at x 0, a full half screen from the centre, and so has the smallest
    // scale, 0.4. Dragging it by 667 brings it to the centre, where the scale is 1. Step(0) is
    // enough to apply the drag, as no time needs to pass for it.
    CSlideList* list = OpenList("TouchMove='true' MinScale='0.4'", 1);
    ASSERT_TRUE(list->Step(0));
    EXPECT_FLOAT_EQ(list->GetUnitScale(0), 0.4f) << "at the screen's edge";
    Touch(TOUCH_BEGAN, 100, 150);
    Touch(TOUCH_MOVED, 100 + kHalf, 150);
    list->Step(0);
    EXPECT_NEAR(list->GetUnitScale(0), 1.0f, 1e-6);
    const SlideUnit* unit = list->GetUnit(0);
    EXPECT_FLOAT_EQ(unit->box.GetX(), kHalf - 100); // centred on its x
    // The list is 300 high and the unit 100, so centring it puts its top at 150 - 50 = 100.
    EXPECT_FLOAT_EQ(unit->box.GetY(), 150 - 50);
    EXPECT_FALSE(list->Step(0)) << "no motion, nothing to do";
}

TEST_F(SlideListTest, TheShowAmountFallsToTheUnitCountAndAnEmptyListDoesNothing)
{
    // Five units are asked for but three exist, and the first step lowers the amount to three.
    // With no units at all, a step has nothing to lay out and must return false without looking
    // for a centre.
    CSlideList* list = OpenList("ShowAmount='5'", 3);
    list->Step(0);
    EXPECT_EQ(list->GetShowAmount(), 3);
    m_gui->RemoveAllChildren();
    CSlideList* empty = OpenList("ShowAmount='5'", 0);
    EXPECT_FALSE(empty->Step(0.1f));
    EXPECT_TRUE(RenderQuads().empty());
}

TEST_F(SlideListTest, AFlingIsIgnoredWhenSlowAndHeldToItsLimit)
{
    // A speed is the move divided by 0.1 s. 9 gives 90, too slow to count, and the list stays
    // still; -120 gives -1200 and passes unchanged; 300 gives 3000, cut to 1500. The limit shrinks
    // with the UI scale: at 0.5 the same 3000 is cut to 750.
    struct Case {
        float uiScale = 0;
        float move = 0; // per frame of 0.1 s, three frames
        float speed = 0;
    };
    // The last two fingers end outside the list: the release still flings.
    const Case cases[] = {{1, 9, 0}, {1, 300, 1500}, {1, -120, -1200}, {1, 30, 300}, {0.5f, 300, 750},
                          {1, 400, 1500}};
    for (const Case& c : cases) {
        // The scale is set before the list is opened, so the layout and the fling both work with
        // it.
        CGuiManager::SetUIScale(c.uiScale);
        CSlideList* list = OpenList("TouchMove='true' ShowAmount='3'", 6);
        Swipe(list, 400, {c.move, c.move, c.move}, 0.1f);
        EXPECT_FLOAT_EQ(list->GetSpeed(), c.speed) << c.move << " at scale " << c.uiScale;
        m_gui->RemoveAllChildren();
    }
}

TEST_F(SlideListTest, AFlingSlowsToRestWithoutSnapping)
{
    CSlideList* list = OpenList("TouchMove='true' ShowAmount='3'", 6);
    Swipe(list, 400, {100, 100, 100}, 0.1f);
    // Up to 200 frames of 0.016 s give the fling 3.2 seconds to run down from 1000 units per
    // second. The speed has to become exactly 0, and a further step must find nothing to do, so no
    // second motion brings a unit to the centre.
    for (int i = 0; i < 200 && list->GetSpeed() != 0; ++i)
        list->OnUpdate(0.016f);
    EXPECT_EQ(list->GetSpeed(), 0);
    EXPECT_FALSE(list->Step(0.016f));
}

TEST_F(SlideListTest, OnlyAShortReleaseTapsAUnit)
{
    struct Case {
        float move = 0;
        bool tap = false;
    };
    // Up to and including 10 units either way is still a tap; 11 and 12 are not. No move is sent
    // in between, so the distance from press to release alone decides.
    const Case cases[] = {{0, true}, {10, true}, {-10, true}, {12, false}, {-11, false}};
    for (const Case& c : cases) {
        CSlideList* list = OpenList("ShowAmount='5'", 8);
        // The units have no boxes and there is no centre until a step has laid them out.
        list->Step(0);
        const SlideUnit* centre = list->GetCentre();
        float x = 0;
        float y = 0;
        centre->box.GetOrigin(x, y);
        m_taps.clear();
        // 50 right and 20 down from the box's corner is inside the 200 x 100 unit, and with at
        // most 12 units of movement the release stays inside it too. The cases that fail to tap
        // therefore fail by distance, not by leaving the button.
        Touch(TOUCH_BEGAN, x + 50, y + 20);
        Touch(TOUCH_ENDED, x + 50 + c.move, y + 20);
        EXPECT_EQ(m_taps, c.tap ? std::vector<int>{centre->index} : std::vector<int>{}) << c.move;
        m_gui->RemoveAllChildren();
    }
}

TEST_F(SlideListTest, SlidingToAUnitTakesTheShortWayRound)
{
    struct Case {
        int target = 0;
        float firstSpeed = 0;
    };
    // From centre 2 of 8 units, 5 shown; half way round (6) either way is as short.
    const Case cases[] = {{5, -2400}, {7, 2400}, {0, 1600}, {6, -3200}, {3, -800}};
    for (const Case& c : cases) {
        // The starting speed is 800 for each unit of distance, negative towards higher indices.
        // From 2 to 5 is three units up, -2400; to 7 is five up but three down through 0, so 2400;
        // to 6 is four either way and goes up, -3200.
        CSlideList* list = OpenList("ShowAmount='5'", 8);
        list->Step(0);
        ASSERT_EQ(list->GetCentre()->index, 2);
        list->SlideTo(c.target, false);
        EXPECT_FLOAT_EQ(list->GetSpeed(), c.firstSpeed) << c.target;
        // With true the slide is already finished when the call returns: the target is in the
        // centre, and -1 says that no slide is pending.
        list->SlideTo(c.target, true);
        EXPECT_EQ(list->GetCentre()->index, c.target);
        EXPECT_EQ(list->GetTargetIndex(), -1) << c.target;
        // The slide may end slightly off the middle, so the centre unit is allowed up to 10 units.
        EXPECT_LT(std::fabs(list->GetCentre()->x - kHalf), 10) << c.target;
        m_gui->RemoveAllChildren();
    }
    EXPECT_TRUE(m_sounds.size() > 0 && m_sounds[0] == "sfx_flip.wav") << "wrapping units flip";
}

TEST_F(SlideListTest, EachListLaysOutForItsFirstFrameAndDrawsItsCentreLast)
{
    LoadLayouts("<Form id='f'><SlideList id='a' width='1334' height='200' valign='top' GridWidth='100' "
                "GridHeight='50' ShowAmount='3'/><SlideList id='b' width='1334' height='200' valign='top' "
                "margin='0,300,0,0' GridWidth='100' GridHeight='50' ShowAmount='3'/></Form>");
    CElement* form = Open("f");
    for (const char* id : {"a", "b"}) {
        auto* list = dynamic_cast<CSlideList*>(form->FindChild(id));
        for (int i = 0; i < 3; ++i) {
            list->AddUnit(true);
            list->AddUnitImage(i, "panel.png", {0, 0, 100, 50}, GUI_DRAW_STRETCH);
        }
    }
    // No step is made here: the first render has to lay both lists out itself. The quads come in
    // drawing order, so 0 to 2 belong to the first list, 3 to 5 to the second, and the last one is
    // the second list's centre.
    std::vector<GuiRect> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 6u) << "three units in each list";
    auto* b = dynamic_cast<CSlideList*>(form->FindChild("b"));
    EXPECT_GE(quads[5].y, 300) << "the second list draws in its own place";
    float x = 0;
    float y = 0;
    b->GetCentre()->box.GetOrigin(x, y);
    EXPECT_FLOAT_EQ(quads[5].x, x) << "the centre on top";

    // The units are linked in a ring or row through next. Hiding the centre's neighbour removes
    // one quad and must clear its drawn flag, while the centre is still drawn.
    SlideUnit* hidden = b->GetCentre()->next;
    hidden->shown = false;
    quads = RenderQuads();
    EXPECT_EQ(quads.size(), 5u);
    EXPECT_FALSE(hidden->drawn);
    EXPECT_TRUE(b->GetCentre()->drawn);
}

} // namespace
