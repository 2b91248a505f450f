/*
 * Drives the map camera without any graphics and checks its arithmetic: converting points between
 * screen and world, keeping the centre and zoom inside the bounds, gliding, and tilting with the
 * zoom. Each case gets a fresh camera whose screen size is set first, then its bounds, then
 * whatever zoom range, position or speed it needs, because limits and smallest zoom follow from
 * screen and bounds together. Glides are stepped by hand in sixtieths of a second. The last test
 * joins the camera to the hexagon grid and checks the range of cells picked for drawing.
 */
#include "framework/battle/map/HexGrid.h"
#include "framework/mapview/EntityCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kWidth = 1024;
constexpr float kHeight = 576;

// The size has to be in place before SetBounds, which works out from it how far the view may zoom
// out.
std::unique_ptr<CEntityCamera> MakeCamera(float w = kWidth, float h = kHeight)
{
    auto camera = std::make_unique<CEntityCamera>();
    camera->SetDesignSize(w, h);
    return camera;
}

TEST(CameraTransform, ScreenAndWorldPointsConvertBothWaysAtEveryZoomAndTilt)
{
    struct Case {
        float zoom = 0, tilt = 0, worldX = 0, worldY = 0;
    };
    const Case cases[] = {
        {1.0f, 0, 100, 50},    {1.0f, 0, 2900, 1400}, {0.5f, 0, 800, 600},    {1.5f, 0, 1550, 1010},
        {1.0f, 30, 1500, 980}, {0.4f, 12, 600, 400},  {1.3f, 30, 1800, 1200}, {0.8f, 20, 1490, 1100},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CEntityCamera> owned = MakeCamera();
        CEntityCamera& camera = *owned;
        camera.SetBounds(0, 0, 3000, 2000, c.tilt);
        // Set before the zoom so that the cases' zooms, 0.4 to 1.5, all lie within the range.
        camera.SetZoomRange(0.27f, 2.6f);
        camera.SetZoom(false, c.zoom);
        camera.SetPosition(false, 1500, 1000);
        // The conversions overwrite their arguments, so the case's own values stay untouched for
        // the comparison.
        float x = c.worldX, y = c.worldY;
        camera.ProjectToScreen(x, y);
        if (c.tilt == 0) {
            // Straight down the map the projection is the scale about the centre (the eye stands
            // where the map plane fills the screen to within 0.2 %).
            const float lens = 0.5f / (std::tan(DegToRad(30)) / 1.1566f);
            EXPECT_NEAR(x, (c.worldX - 1500) * c.zoom * lens + kWidth / 2, 0.1f) << c.zoom;
            EXPECT_NEAR(y, (c.worldY - 1000) * c.zoom * lens + kHeight / 2, 0.1f) << c.zoom;
        }
        // Starts from the projected point, so this is a round trip. For the tilted cases it is the
        // only check, as the flat formula above does not hold there.
        camera.ScreenToWorld(x, y);
        EXPECT_NEAR(x, c.worldX, 0.3f) << "zoom " << c.zoom << " tilt " << c.tilt;
        EXPECT_NEAR(y, c.worldY, 0.3f) << "zoom " << c.zoom << " tilt " << c.tilt;
    }
}

TEST(CameraTransform, TheVisibleRectangleIsTheScreenUnderTheZoom)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 4000, 3000, 0);
    camera.SetZoom(false, 0.5f);
    camera.SetPosition(false, 2000, 1500);
    // Four values: left, top, width, height. At zoom 0.5 the width is 2048 / 1.0016, about 2044.7,
    // and the left edge about 977.7.
    const float* visible = camera.GetVisibleRect();
    const float lens = 0.5f / (std::tan(DegToRad(30)) / 1.1566f);
    EXPECT_NEAR(visible[0], 2000 - kWidth / lens, 0.5f);
    EXPECT_NEAR(visible[1], 1500 - kHeight / lens, 0.5f);
    EXPECT_NEAR(visible[2], kWidth * 2 / lens, 0.5f);
    EXPECT_NEAR(visible[3], kHeight * 2 / lens, 0.5f);
    EXPECT_TRUE(camera.IsRectVisible(2000 + kWidth - 10, 1500, 20, 20));
    // The right edge is near 3022.3. The rectangle is given by its corner, not its middle: one
    // centred on 3029 and 20 wide would still reach in to 3019.
    EXPECT_FALSE(camera.IsRectVisible(2000 + kWidth + 5, 1500, 20, 20));
    EXPECT_FALSE(camera.IsRectVisible(500, 1500 - kHeight - 30, 20, 20));
}

TEST(CameraBounds, BoundsSmallerThanTheScreenRaiseTheZoomAndKeepItThere)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 512, 400, 0);
    // The zoom has to cover both axes: 1024 / 512 = 2 across and 576 / 400 = 1.44 down, and the
    // larger wins.
    EXPECT_FLOAT_EQ(camera.GetZoom(), 2.0f);
    camera.SetZoomRange(0.4f, 3.0f);
    camera.SetZoom(true, 0.5f);
    // Neither a range that starts lower nor a direct request gets below the covering zoom.
    EXPECT_FLOAT_EQ(camera.GetZoom(), 2.0f);
    camera.SetBounds(0, 0, 2048, 400, 0);
    // New bounds work the zoom out afresh instead of keeping the 2 from before: 1024 / 2048 = 0.5
    // across, 1.44 down.
    EXPECT_FLOAT_EQ(camera.GetZoom(), kHeight / 400);
}

TEST(CameraBounds, PositionsStopAtTheLimitsWithAndWithoutMargin)
{
    struct Case {
        bool noMargin = false;
        float x = 0, y = 0, wantX = 0, wantY = 0;
    };
    // Bounds 0..3000 x 0..2000 at zoom 1: half the screen is 512 x 288; margins 16.
    const Case cases[] = {
        {false, -500, -500, 512 - 16, 288 - 16},
        {true, -500, -500, 512, 288},
        {false, 9000, 9000, 3000 - 512 + 16, 2000 - 288 + 16},
        {true, 9000, 9000, 3000 - 512, 2000 - 288},
        {false, 1200, 900, 1200, 900},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CEntityCamera> owned = MakeCamera();
        CEntityCamera& camera = *owned;
        camera.SetBounds(0, 0, 3000, 2000, 0);
        camera.SetPosition(c.noMargin, c.x, c.y);
        EXPECT_FLOAT_EQ(camera.GetCenterX(), c.wantX);
        EXPECT_FLOAT_EQ(camera.GetCenterY(), c.wantY);
    }
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 3000, 2000, 0);
    // The result tells whether a limit cut the move short, not whether the camera moved. Starting
    // from the middle of the bounds, 1500 + 100 fits and gives false; 1600 + 5000 is stopped at
    // 2504 and gives true.
    EXPECT_FALSE(camera.MoveBy(false, 100, 50));
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 1600);
    EXPECT_TRUE(camera.MoveBy(false, 5000, 0));
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 3000 - 512 + 16);
}

// A resized window: the view keeps its place and zoom over the new screen where it can, and the
// new screen's middle shows the centre.
TEST(CameraBounds, ANewScreenSizeKeepsTheViewWithinTheBoundsAndTheZoomCovering)
{
    struct Case {
        float width = 0, height = 0, x = 0, y = 0, zoom = 0;
        float wantX = 0, wantY = 0, wantZoom = 0;
    };
    // Bounds 0..3000 x 0..2000 with the default margins of 16.
    const Case cases[] = {
        // Narrower: the same centre and zoom.
        {800, 600, 1500, 1000, 1, 1500, 1000, 1},
        // Wider by the right edge: the centre comes back inside the new half width.
        {2000, 576, 2400, 1000, 1, 3000 - 1000 + 16, 1000, 1},
        // Far out, then a screen the bounds no longer cover at that zoom: zoomed in until they do.
        {4000, 576, 1500, 1000, 0.4f, 1500, 1000, 4000.0f / 3000},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CEntityCamera> owned = MakeCamera();
        CEntityCamera& camera = *owned;
        camera.SetBounds(0, 0, 3000, 2000, 0);
        // Placed while the old screen is in force, where 2400 is still allowed (the limit is
        // 2504); the change of size alone has to bring it back to 2016.
        camera.SetPositionAndZoom(c.x, c.y, c.zoom);
        camera.FollowDesignSize(c.width, c.height);
        EXPECT_FLOAT_EQ(camera.GetZoom(), c.wantZoom) << c.width;
        EXPECT_FLOAT_EQ(camera.GetCenterX(), c.wantX) << c.width;
        EXPECT_FLOAT_EQ(camera.GetCenterY(), c.wantY) << c.width;
        // Projecting the centre shows that the projection took the new size too, not just the
        // limits.
        float x = camera.GetCenterX();
        float y = camera.GetCenterY();
        camera.ProjectToScreen(x, y);
        EXPECT_NEAR(x, c.width / 2, 0.01f) << c.width;
        EXPECT_NEAR(y, c.height / 2, 0.01f) << c.width;
    }
    // A viewport of part of the screen stays as it was set.
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 3000, 2000, 0);
    camera.SetViewport(0, 100, kWidth, kHeight - 100);
    camera.FollowDesignSize(800, 600);
    // With the viewport kept at 1024 x 476 the corner limit is (512, 238); had it followed the new
    // size, it would be (400, 300).
    camera.SetPosition(true, -500, -500);
    EXPECT_FLOAT_EQ(camera.GetCenterX(), kWidth / 2);
    EXPECT_FLOAT_EQ(camera.GetCenterY(), (kHeight - 100) / 2);
}

TEST(CameraTransform, AViewWiderThanItsBoundsKeepsTheHighLimit)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 3000, 2000, 0);
    camera.SetViewport(0, 0, 4000, kHeight);
    // Half the view is 2000, so the low limit is 2000 and the high one 1000. They have crossed,
    // and the high limit, applied last, decides.
    camera.SetPosition(true, 100, 1000);
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 3000 - 2000);
}

TEST(CameraGlide, AGlideCoversItsShareOfTheStartDistancePerSixtiethAndSnapsAtTheEnd)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 5000, 3000, 0);
    camera.SetPosition(false, 1000, 1500);
    camera.SetMoveSpeed(12);
    // The speed is given in thousandths of the distance per sixtieth of a second.
    EXPECT_FLOAT_EQ(camera.GetMoveSpeed(), 0.012f);
    std::vector<int> events;
    camera.SetMoveEndHandler([&events](int value) { events.push_back(value); });
    camera.MoveTo(false, 2000, 1500);
    ASSERT_TRUE(camera.IsMoving());
    // The velocity is fixed when the glide starts, 1000 * 0.012 = 12, so the motion is even and
    // does not slow down near the target.
    EXPECT_FLOAT_EQ(camera.GetVelocityX(), 12);
    EXPECT_FLOAT_EQ(camera.GetVelocityY(), 0);
    const float step = 1.0f / 60;
    camera.Update(nullptr, step);
    EXPECT_NEAR(camera.GetCenterX(), 1012, 1e-3f);
    // A longer frame moves proportionally further: two sixtieths add 24.
    camera.Update(nullptr, step * 2);
    EXPECT_NEAR(camera.GetCenterX(), 1036, 1e-3f);
    // Counts sixtieths, the double update as two. The cap in the loop keeps a glide that never
    // ends from hanging the test.
    int steps = 3;
    while (camera.IsMoving() && steps < 200) {
        camera.Update(nullptr, step);
        ++steps;
    }
    // 1000 units at 12 a step: the 83rd step lands 4 short, within a step, and snaps.
    EXPECT_EQ(steps, 83);
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 2000);
    EXPECT_EQ(events, std::vector<int>{CEntityCamera::MOVE_ENDED_EVENT});
}

TEST(CameraGlide, AMoveToTheCentreEndsAtOnceAndANearAxisSnaps)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 5000, 3000, 0);
    camera.SetPosition(false, 1000, 1500);
    camera.SetMoveSpeed(15);
    int events = 0;
    camera.SetMoveEndHandler([&events](int) { ++events; });
    // There is no distance to cover, yet the handler is still called once, so a caller waiting for
    // the end is not left waiting.
    camera.MoveTo(false, 1000, 1500);
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_EQ(events, 1);
    camera.MoveTo(false, 1000.8f, 1700);
    EXPECT_TRUE(camera.IsMoving());
    // An axis less than a unit away jumps to its target at once and gets no velocity; the other
    // glides at 200 * 0.015 = 3.
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 1000.8f);
    EXPECT_FLOAT_EQ(camera.GetVelocityX(), 0);
    EXPECT_FLOAT_EQ(camera.GetVelocityY(), 3);
}

TEST(CameraGlide, SpringBackReturnsATenthOfTheOverscrollPerSixtiethWithoutAnEvent)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 5000, 3000, 0);
    // Widened before the position is set: with the default 16 the centre would stop at 496 and the
    // overscroll of 40 could not be reached.
    camera.SetMargins(60, 60);
    camera.SetPosition(false, 512 - 40, 1500);
    int events = 0;
    camera.SetMoveEndHandler([&events](int) { ++events; });
    camera.SetSpringBack(true);
    EXPECT_TRUE(camera.IsSpringingBack());
    // A tenth of the 40 units past the limit without margin. Ten such steps lead back to 512, well
    // within the loop's cap of 20.
    EXPECT_FLOAT_EQ(camera.GetVelocityX(), 4);
    camera.Update(nullptr, 1.0f / 60);
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 512 - 36);
    for (int i = 0; i < 20 && camera.IsMoving(); ++i)
        camera.Update(nullptr, 1.0f / 60);
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_FLOAT_EQ(camera.GetCenterX(), 512);
    EXPECT_EQ(events, 0);
}

TEST(CameraGlide, AZoomingGlideStaysInsideTheZoomRangeAndTheLimits)
{
    const std::unique_ptr<CEntityCamera> owned = MakeCamera();
    CEntityCamera& camera = *owned;
    camera.SetBounds(0, 0, 3000, 2000, 0);
    camera.SetZoomRange(0.4f, 1.5f);
    camera.SetMoveSpeed(20);
    camera.SetPosition(false, 2400, 1600);
    // Zooming out towards a point near the corner: the limits shrink as the view widens.
    camera.MoveToAndZoom(false, 2800, 1900, 0.1f);
    int steps = 0;
    while (camera.IsMoving() && steps < 1000) {
        camera.Update(nullptr, 1.0f / 60);
        ++steps;
        // The limits are worked out from the zoom of this very step, so a glide that moved the
        // centre without clamping it to the widened view would fail midway. At zoom 0.4 the
        // furthest centre is 3000 - 1280 + 16 = 1736, far short of the requested 2800.
        const float hw = kWidth * 0.5f / camera.GetZoom();
        const float hh = kHeight * 0.5f / camera.GetZoom();
        ASSERT_GE(camera.GetZoom(), 0.4f - 1e-5f);
        ASSERT_LE(camera.GetCenterX(), 3000 - hw + 16 + 1e-3f) << "step " << steps;
        ASSERT_LE(camera.GetCenterY(), 2000 - hh + 16 + 1e-3f) << "step " << steps;
    }
    EXPECT_FALSE(camera.IsMoving());
    // The requested 0.1 is held at the range's minimum.
    EXPECT_FLOAT_EQ(camera.GetZoom(), 0.4f);
}

TEST(CameraTilt, TheTiltFollowsTheZoomTowardsTheMinimum)
{
    struct Case {
        float zoom = 0, tilt = 0;
    };
    // The tilt grows evenly from 0 at the minimum zoom to its full 30 degrees at 0.9, one degree
    // per 0.021 of zoom: 0.48 is 0.21 above the minimum and gives 10.
    const Case cases[] = {{0.9f, 30}, {1.3f, 30}, {0.27f, 0}, {0.585f, 15}, {0.48f, 10}};
    for (const Case& c : cases) {
        const std::unique_ptr<CEntityCamera> owned = MakeCamera();
        CEntityCamera& camera = *owned;
        // Bounds this large are covered at a zoom of 0.128, so the range's 0.27 stays the real
        // minimum that the tilt is measured from.
        camera.SetBounds(0, 0, 8000, 5000, 30);
        camera.SetZoomRange(0.27f, 1.3f);
        camera.SetZoomDependentTilt(true);
        camera.SetZoom(true, c.zoom);
        EXPECT_NEAR(camera.GetTilt(), c.tilt, 1e-3f) << c.zoom;
    }
}

// The cells the map draws for a window: the cells under the screen corners widened by two.
TEST(CameraVisibleCells, TheVisibleRangeCoversTheWindowAtEveryWindowSize)
{
    struct Size {
        float w = 0, h = 0;
    };
    const Size sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    const CHexGrid grid(120, 64, true);
    for (const Size& size : sizes) {
        for (const float zoom : {0.4f, 1.0f}) {
            const std::unique_ptr<CEntityCamera> owned = MakeCamera(size.w, size.h);
            CEntityCamera& camera = *owned;
            camera.SetBounds(0, -64, 6480, 4128, 30);
            camera.SetZoomRange(0.27f, 1.3f);
            camera.SetZoomDependentTilt(true);
            camera.SetPositionAndZoom(3240, 2000, zoom);
            // Upper left, lower right and upper right corners on the screen, turned into world
            // points below. The third is needed because under a tilt the top and bottom edges of
            // the window span different widths of the map.
            float lx = 0, ty = 0, bx = size.w, by = size.h, rx = size.w, ry = 0;
            camera.ScreenToWorld(lx, ty);
            camera.ScreenToWorld(bx, by);
            camera.ScreenToWorld(rx, ry);
            const CellRange range = grid.GetVisibleRange(lx, ty, bx, by, rx, ry);
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " zoom " << zoom);
            // Every screen point lies over a cell of the range.
            for (float sx = 0; sx <= size.w; sx += size.w / 8) {
                for (float sy = 0; sy <= size.h; sy += size.h / 8) {
                    // Fresh copies for each probe, since the conversion overwrites them and the
                    // loops still need their counters. Steps of an eighth divide these sizes
                    // exactly, so the last probe sits on the far edge.
                    float x = sx, y = sy;
                    camera.ScreenToWorld(x, y);
                    int column = 0, row = 0;
                    grid.PixelToCell(x, y, column, row);
                    // A window wider than the map also shows what lies off the grid.
                    column = std::min(std::max(column, 0), grid.GetColumns() - 1);
                    row = std::min(std::max(row, 0), grid.GetRows() - 1);
                    EXPECT_GE(column, range.firstColumn);
                    EXPECT_LE(column, range.lastColumn);
                    EXPECT_GE(row, range.firstRow);
                    EXPECT_LE(row, range.lastRow);
                }
            }
            // ... and the range holds no more than the window's widest row and two cells each side.
            const float columnsSeen = (std::max(rx, bx) - lx) / CHexGrid::COLUMN_STEP + 6;
            // Without an upper bound, a range of the whole grid would pass the checks above. The
            // grid's own width caps it where the window sees beyond the map.
            EXPECT_LE(range.lastColumn - range.firstColumn + 1, std::min<float>(columnsSeen, grid.GetColumns()));
        }
    }
}

} // namespace
