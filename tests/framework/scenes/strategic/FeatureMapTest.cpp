/*
 * Runs a feature map inside a bare kernel, without a screen or real touches, and checks how it
 * answers fingers, zoom steps, frames and a resized window. The fixture owns the kernel, gives it
 * the map and keeps a borrowed pointer; the tests call the map's touch, update and render methods
 * directly. Results are read in three places: the camera's centre and zoom, the log written by the
 * recording features, and the selections reported to the handler. The log and the handler must
 * outlive the features, so the entities are released before the fixture's members go.
 */
#include "framework/scenes/strategic/EntityFeatureMap.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/scenes/strategic/MapFeature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A box of the world (top-left, size) that records what the map does with it.
class RecordingFeature : public IMapFeature {
public:
    // The box goes into the inherited public fields; the log is kept by reference and must outlive
    // the feature.
    RecordingFeature(int featureId, float left, float top, float width, float height, Log& log) : m_log(log)
    {
        id = featureId;
        x = left;
        y = top;
        w = width;
        h = height;
    }
    bool HitTest(CKernel*, float px, float py) override
    {
        // Half-open on both axes: the left and top edges are inside, the right and bottom ones are
        // not, so boxes side by side never share a point.
        return x <= px && px < x + w && y <= py && py < y + h;
    }
    void Init(CKernel*) override { m_log.push_back("init " + std::to_string(id)); }
    void Release(CKernel*) override { m_log.push_back("release " + std::to_string(id)); }
    // Counted rather than logged, so running a frame adds nothing to a log that a test compares as
    // a whole.
    void Update(CKernel*, float) override { ++updates; }
    void Render(CKernel*) override { m_log.push_back("draw " + std::to_string(id)); }

    int updates = 0;

private:
    Log& m_log;
};

struct Selections : IFeatureMapHandler {
    void OnFeatureSelected(CKernel*, IMapFeature* selected, IMapFeature* previous) override
    {
        // A missing feature is recorded as id 0, so the test features use ids from 1 up.
        seen.emplace_back(selected ? selected->id : 0, previous ? previous->id : 0);
    }
    std::vector<std::pair<int, int>> seen;
};

constexpr float kMapFrame = 1.0f / 60;

class FeatureMapTest : public ::testing::Test {
protected:
    FeatureMapTest()
    {
        // A tablet's screen: pixel ratio 1, 1600 x 900 design points, the map's view 1600 x 840.
        kernel.Init(1334, 750, 0, 2, nullptr, 1.0f);
        // The kernel takes ownership of the map. The handler is the address of a fixture member,
        // already constructed when this body runs.
        map = static_cast<CEntityFeatureMap*>(
            kernel.AddEntity("FeatureMap", std::make_unique<CEntityFeatureMap>(&selections)));
        // World 2548 x 1000, zoom from 0.4 to 1.0. The last two arguments are the margins beyond
        // the map's edges, none here; the fling test sets them to 60.
        map->SetupCamera(2548, 1000, 0.4f, 1.0f, 100, 0, 0);
        // The middle of the world: 2548 / 2 and 1000 / 2.
        map->SetCameraPosition(1274, 500);
    }
    // The features write to the log when released. Members are destroyed in reverse order, so the
    // log would be gone before the kernel; releasing here, in the destructor's body, happens while
    // it still exists.
    ~FeatureMapTest() override { kernel.ReleaseAllEntities(); }

    CEntityCamera& camera() const { return *map->GetCamera(); }

    RecordingFeature* Add(int id, int layer, float left, float top, float width, float height)
    {
        // The map owns the feature; the returned pointer is borrowed and lasts as long as the
        // feature stays in the map.
        return static_cast<RecordingFeature*>(
            map->AddFeature(std::make_unique<RecordingFeature>(id, left, top, width, height, log), layer));
    }
    // A box of the world centred under the screen point.
    RecordingFeature* AddUnder(int id, int layer, float sx, float sy, float half)
    {
        // Converts in place: sx and sy hold world coordinates afterwards. The result depends on
        // where the camera is now, so place the camera before adding the box.
        camera().ScreenToWorld(sx, sy);
        return Add(id, layer, sx - half, sy - half, 2 * half, 2 * half);
    }
    void Frame() { map->Update(&kernel, kMapFrame); }
    // One finger down at (x, y), moved by (dx, dy) over a frame, lifted there.
    void Swipe(int id, float x, float y, float dx, float dy)
    {
        // A frame passes between the touch and its move, but none after the lift. What the lift
        // sets going, such as a fling, shows only when the test runs its next frame.
        map->OnTouchBegan(&kernel, id, x, y);
        Frame();
        map->OnTouchMoved(&kernel, id, x + dx, y + dy);
        map->OnTouchEnded(&kernel, id, x + dx, y + dy);
    }
    std::pair<float, float> Centre() const { return {camera().GetCenterX(), camera().GetCenterY()}; }

    CKernel kernel{CKernelRegistration{}};
    Selections selections;
    Log log;
    CEntityFeatureMap* map = nullptr;
};

// The tolerance holds for each axis by itself, not for the distance: (14, 14) is almost 20 points
// away and still taps. The edge lies at 15: 14.9 taps, 15 does not.
TEST_F(FeatureMapTest, AFingerTapsWhenItLiftsWithinFourteenPointsOfWhereItWentDown)
{
    struct Case {
        float dx = 0, dy = 0;
        bool taps = false;
    };
    const Case cases[] = {{0, 0, true},    {14, 14, true},   {-14, -14, true}, {14.9f, 0, true},
                          {15, 0, false},  {0, 15, false},   {-15, 3, false},  {3, -15, false}};
    for (const Case& c : cases) {
        selections.seen.clear();
        map->SelectFeature(nullptr);
        // Cleared again because dropping the last case's selection may itself be reported to the
        // handler.
        selections.seen.clear();
        // A swipe past the tolerance can drag the map, so each case starts from the same place.
        map->SetCameraPosition(1274, 500);
        // A box far larger than any swipe, so only the tolerance decides.
        if (map->GetFeatures().empty())
            AddUnder(7, 0, 667, 400, 300);
        Swipe(1, 667, 400, c.dx, c.dy);
        EXPECT_EQ(selections.seen.size(), c.taps ? 1u : 0u) << c.dx << ", " << c.dy;
        Frame();
    }
}

TEST_F(FeatureMapTest, OnlyTheFirstFingerTaps)
{
    AddUnder(7, 0, 667, 400, 300);
    // The box reaches 300 units to either side of the point at 667, so both fingers are over it
    // and only their order can decide.
    map->OnTouchBegan(&kernel, 1, 600, 400);
    map->OnTouchBegan(&kernel, 2, 700, 400);
    map->OnTouchEnded(&kernel, 2, 700, 400);
    EXPECT_TRUE(selections.seen.empty()) << "the second finger lifted where it went down";
    map->OnTouchEnded(&kernel, 1, 600, 400);
    EXPECT_EQ(selections.seen.size(), 1u);
}

// Both distances, before and after the move, must be above 40. 40 to 120 and 120 to 40 are
// ignored, while 41 to 43 zooms.
TEST_F(FeatureMapTest, PinchesWithFingersFortyPointsApartOrCloserChangeNothing)
{
    struct Case {
        float before = 0, after = 0;
        bool zooms = false;
    };
    const Case cases[] = {{40, 120, false}, {120, 40, false}, {120, 39, false}, {41, 43, true}, {120, 126, true}};
    for (const Case& c : cases) {
        // 0.9 leaves room below the highest zoom of 1.0: the larger of the two zooming cases ends
        // at 0.9 * 126 / 120 = 0.945, so the limit never disturbs the ratio.
        camera().SetPositionAndZoom(1274, 500, 0.9f);
        const auto centre = Centre();
        // The second finger stays at (700, 400); the first moves along the same line.
        map->OnTouchBegan(&kernel, 1, 700 - c.before, 400);
        map->OnTouchBegan(&kernel, 2, 700, 400);
        float pivotX = 700;
        float pivotY = 400;
        // Turns the pivot into the world point under the still finger before the zoom; afterwards
        // that same point is projected back and must land at (700, 400) again.
        camera().ScreenToWorld(pivotX, pivotY);
        map->OnTouchMoved(&kernel, 1, 700 - c.after, 400);
        if (c.zooms) {
            EXPECT_NEAR(camera().GetZoom(), 0.9f * c.after / c.before, 1e-4f) << c.before << " -> " << c.after;
            // The point under the still finger keeps its place on the screen, to within half a point
            // (the view's lens is not exactly flat).
            float x = pivotX;
            float y = pivotY;
            camera().ProjectToScreen(x, y);
            EXPECT_NEAR(x, 700, 0.5f);
            EXPECT_NEAR(y, 400, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(camera().GetZoom(), 0.9f) << c.before << " -> " << c.after;
            EXPECT_EQ(Centre(), centre) << c.before << " -> " << c.after;
        }
        // Both fingers are lifted, or the next case would begin with old touches still down.
        map->OnTouchEnded(&kernel, 1, 700 - c.after, 400);
        map->OnTouchEnded(&kernel, 2, 700, 400);
        Frame();
    }
}

TEST_F(FeatureMapTest, PinchingOrWheelingAtAZoomLimitDoesNotDriftTheMap)
{
    // 1.0 is the highest zoom the fixture set up, so any spreading or wheeling in asks for more
    // than is allowed.
    camera().SetPositionAndZoom(1274, 500, 1.0f);
    const auto centre = Centre();
    map->OnTouchBegan(&kernel, 1, 500, 300);
    map->OnTouchBegan(&kernel, 2, 800, 500);
    // The fingers spread from about 361 to 583 points apart. A pivot correction worked out from
    // the zoom asked for, not the zoom reached, would shift the centre at each step.
    for (int step = 1; step <= 10; ++step)
        map->OnTouchMoved(&kernel, 1, 500.0f - 20 * step, 300.0f - 10 * step);
    EXPECT_FLOAT_EQ(camera().GetZoom(), 1.0f);
    EXPECT_EQ(Centre(), centre) << "spreading the fingers at the highest zoom leaves the map where it was";
    map->OnTouchEnded(&kernel, 1, 300, 200);
    map->OnTouchEnded(&kernel, 2, 800, 500);
    for (int step = 0; step < 5; ++step)
        map->ZoomBy(1);
    EXPECT_EQ(Centre(), centre);
    EXPECT_FLOAT_EQ(camera().GetZoom(), 1.0f);
}

TEST_F(FeatureMapTest, AFlingThatRunsIntoABoundStopsAtOnceAndTheMapSpringsBackIntoItsMargins)
{
    map->SetupCamera(2548, 1000, 0.4f, 1.0f, 100, 60, 60);
    camera().SetPosition(false, 1800, 500);
    // The centre at which the view's right edge meets the map's: 2548 - 800 = 1748 at zoom 1. The
    // start at 1800 is already inside the margin, which ends at 1808; a drag of 200 would reach
    // 2000 and is cut there.
    const float rightEnd = 2548 - 1600 / 2.0f;
    // A fast swipe to the left drags the map into its right margin and flings on.
    Swipe(1, 900, 400, -200, 0);
    EXPECT_FLOAT_EQ(camera().GetCenterX(), rightEnd + 60) << "dragged to the margin's edge";
    Frame();
    float vx = 0;
    float vy = 0;
    EXPECT_FALSE(map->GetFlingTracker().GetVelocity(vx, vy)) << "the fling stopped at the bound in its first frame";
    EXPECT_FLOAT_EQ(camera().GetCenterX(), rightEnd + 60);
    // Five seconds of frames, time enough for the spring to settle.
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_NEAR(camera().GetCenterX(), rightEnd, 1.0f) << "sprung back inside the map";
}

TEST_F(FeatureMapTest, WhatThePlayerSeesOnTopIsDrawnLastAndHitFirst)
{
    // All four cover the same point; added out of order.
    RecordingFeature* high = AddUnder(3, 2, 667, 400, 50);
    AddUnder(1, 0, 667, 400, 50);
    RecordingFeature* highSelected = AddUnder(4, 2, 667, 400, 50);
    AddUnder(2, 1, 667, 400, 50);
    // Set directly, without SelectFeature, so nothing is reported; the features must then be
    // sorted by hand for the flag to count.
    highSelected->selected = true;
    map->SortFeatures();
    // Adding the features has already logged their loading; only the drawing should be compared.
    log.clear();
    map->Render(&kernel);
    EXPECT_EQ(log, (Log{"draw 1", "draw 2", "draw 3", "draw 4"}));

    map->OnTouchBegan(&kernel, 1, 667, 400);
    map->OnTouchEnded(&kernel, 1, 667, 400);
    ASSERT_EQ(selections.seen.size(), 1u);
    EXPECT_EQ(selections.seen[0].first, 4) << "the selected feature, drawn over its layer";

    // Selecting the other one of the top layer puts it last in its layer: it is now on top.
    map->SelectFeature(high);
    map->SortFeatures();
    map->OnTouchBegan(&kernel, 2, 667, 400);
    map->OnTouchEnded(&kernel, 2, 667, 400);
    // Looks at the last report only, since SelectFeature above may have added one of its own.
    EXPECT_EQ(selections.seen.back(), std::make_pair(3, 3)) << "a second tap reports the feature as its own previous";
}

TEST_F(FeatureMapTest, AFrozenMapNeitherMovesNorTakesTapsButKeepsDrawing)
{
    RecordingFeature* feature = AddUnder(5, 0, 667, 400, 300);
    map->SetTouchEnabled(false);
    const auto centre = Centre();
    // One still tap and one drag of 200 points: the first would select the box and the second
    // would move the map if touches were taken.
    Swipe(1, 667, 400, 0, 0);
    Swipe(2, 667, 400, 200, 0);
    map->ZoomBy(-2);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_TRUE(selections.seen.empty());
    EXPECT_EQ(Centre(), centre);
    EXPECT_FLOAT_EQ(camera().GetZoom(), 1.0f);
    // Thirty frames from the loop and one inside each of the two swipes.
    EXPECT_EQ(feature->updates, 30 + 2);
}

TEST_F(FeatureMapTest, ADirtyFeatureIsLoadedAgainBeforeItsNextUpdate)
{
    RecordingFeature* feature = Add(9, 0, 0, 0, 10, 10);
    // Adding a feature loads it at once, and loading means a release followed by an init.
    EXPECT_EQ(log, (Log{"release 9", "init 9"}));
    log.clear();
    feature->dirty = true;
    // Two frames but one reload: the first clears the flag, and the reload costs the feature
    // neither of its updates.
    Frame();
    Frame();
    EXPECT_EQ(log, (Log{"release 9", "init 9"}));
    EXPECT_FALSE(feature->dirty);
    EXPECT_EQ(feature->updates, 2);
}

TEST_F(FeatureMapTest, AResizedWindowKeepsTheMapsCentreAndZoomOverTheNewScreen)
{
    camera().SetPositionAndZoom(1200, 500, 0.9f);
    kernel.Resize(1000, 750);
    // The camera is checked after a frame, in which the map takes up the kernel's new size.
    Frame();
    EXPECT_FLOAT_EQ(camera().GetDesignWidth(), float(kernel.GetDesignSize().width));
    EXPECT_FLOAT_EQ(camera().GetCenterX(), 1200);
    EXPECT_FLOAT_EQ(camera().GetCenterY(), 500);
    EXPECT_FLOAT_EQ(camera().GetZoom(), 0.9f);
    // A tap still finds what lies under the finger on the new screen.
    AddUnder(3, 0, 400, 400, 20);
    map->OnTouchBegan(&kernel, 1, 400, 400);
    map->OnTouchEnded(&kernel, 1, 400, 400);
    ASSERT_EQ(selections.seen.size(), 1u);
    EXPECT_EQ(selections.seen[0].first, 3);
}

} // namespace
