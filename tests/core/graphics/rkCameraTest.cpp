/*
 * Checks that the camera maps design coordinates to screen coordinates and back over a 480 x 320
 * area, with and without perspective. Each test initialises its own camera, projects points of the
 * plane z = 0 and compares them with values worked out by hand. Unproject is tested as the
 * inverse: in orthographic mode depth 0.5 leads back to the plane, while perspective needs the two
 * depths 0 and 1 to span a ray.
 */
#include "core/graphics/rkCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kWidth = 480;
constexpr float kHeight = 320;

const float kPoints[][2] = {{0, 0}, {480, 320}, {240, 160}, {12.5f, 300}, {479, 1}, {100, 250}};

TEST(rkCamera, OrthographicProjectAndUnprojectAreIdentitiesOverTheDesignArea)
{
    rkCamera camera;
    camera.Init(true, kWidth, kHeight);
    EXPECT_TRUE(camera.IsOrthographic());
    for (const auto& point : kPoints) {
        const rkVec2 screen = camera.Project(point[0], point[1], 0);
        EXPECT_NEAR(screen.x, point[0], 1e-3) << point[0] << "," << point[1];
        EXPECT_NEAR(screen.y, point[1], 1e-3) << point[0] << "," << point[1];
        const rkVec3 world = camera.Unproject(point[0], point[1], 0.5f);
        EXPECT_NEAR(world.x, point[0], 1e-3);
        EXPECT_NEAR(world.y, point[1], 1e-3);
        EXPECT_NEAR(world.z, 0, 1e-4);
    }
}

TEST(rkCamera, TheModelMatrixMovesWhatIsProjected)
{
    rkCamera camera;
    camera.Init(true, kWidth, kHeight);
    rkMat4 model;
    Mat4Translation(&model, 10, -20, 0);
    camera.SetModelMatrix(model);
    // The model translation counts before the projection: 100 + 10 = 110 and 100 - 20 = 80.
    // Unproject has to undo it as well, so the same screen point leads back to (100, 100).
    const rkVec2 screen = camera.Project(100, 100, 0);
    EXPECT_NEAR(screen.x, 110, 1e-3);
    EXPECT_NEAR(screen.y, 80, 1e-3);
    const rkVec3 world = camera.Unproject(110, 80, 0.5f);
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 100, 1e-3);
}

TEST(rkCamera, PerspectiveShowsThePlaneSlightlyLargerAboutTheCentre)
{
    rkCamera camera;
    camera.Init(false, kWidth, kHeight);
    EXPECT_FALSE(camera.IsOrthographic());
    // 1.1566 / (2 tan 30 degrees): the plane z = 0 lies just nearer than where 60 degrees span H.
    const float factor = 1.1566f / (2 * std::tan(3.14159265f / 6));
    for (const auto& point : kPoints) {
        const rkVec2 screen = camera.Project(point[0], point[1], 0);
        // The offset from the centre is scaled, not the coordinate itself. The factor is about
        // 1.0016, so x = 480 lands near 480.4 while x = 240 stays where it is.
        EXPECT_NEAR(screen.x, kWidth / 2 + (point[0] - kWidth / 2) * factor, 2e-2) << point[0];
        EXPECT_NEAR(screen.y, kHeight / 2 + (point[1] - kHeight / 2) * factor, 2e-2) << point[1];
    }
}

TEST(rkCamera, PerspectiveUnprojectGivesTheRayThroughTheProjectedPoint)
{
    rkCamera camera;
    camera.Init(false, kWidth, kHeight);
    for (const auto& point : kPoints) {
        const rkVec2 screen = camera.Project(point[0], point[1], 0);
        const rkVec3 nearPoint = camera.Unproject(screen.x, screen.y, 0);
        const rkVec3 farPoint = camera.Unproject(screen.x, screen.y, 1);
        // Where the segment from near to far crosses z = 0 is the original point.
        const float t = -nearPoint.z / (farPoint.z - nearPoint.z);
        EXPECT_NEAR(nearPoint.x + t * (farPoint.x - nearPoint.x), point[0], 0.15f);
        EXPECT_NEAR(nearPoint.y + t * (farPoint.y - nearPoint.y), point[1], 0.15f);
    }
}

} // namespace
