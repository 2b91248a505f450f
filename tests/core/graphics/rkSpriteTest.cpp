/*
 * Checks the vertices that a sprite passes to the device: position, texture coordinates, colour
 * and depth. The fixture holds a recording device, a fake texture of 200 x 100 and a sprite cut
 * from it. A test draws and then calls Drawn, which flushes the device, gathers the vertices of
 * the runs and clears the record, so the next call starts from nothing. Helpers then reduce the
 * vertices to the four corners of a quad or to a covered area, and the expected numbers are worked
 * out from anchor, scale and source rectangle.
 */
#include "core/graphics/rkSprite.h"

#include "core/graphics/rkGraphics.h"
#include "tests/support/graphics/FakeTexture.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Point {
    float x = 0, y = 0;
};

class rkSpriteDraw : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so device and sprite still exist when the texture
    // loses this reference.
    ~rkSpriteDraw() override { m_texture->Release(); }

    // The drawn batch vertices of everything submitted since the last call.
    std::vector<rkBatchVertex> Drawn()
    {
        // Without this the last run would still be open and its vertices would be missing from the
        // result.
        m_device.Flush();
        std::vector<rkBatchVertex> vertices;
        for (const auto& run : m_device.Runs())
            vertices.insert(vertices.end(), run.vertices.begin(), run.vertices.end());
        m_device.Forget();
        return vertices;
    }

    // The four corners of a drawn quad in top-left, top-right, bottom-right, bottom-left order
    // (AddQuad stores B, A, C, A, D, C).
    static std::vector<rkBatchVertex> Corners(const std::vector<rkBatchVertex>& six, size_t quad = 0)
    {
        // Quads follow each other in blocks of 6. The checked access throws if the wanted quad was
        // not drawn, so the test fails instead of reading past the end.
        const rkBatchVertex* v = &six.at(quad * 6);
        return {v[1], v[0], v[2], v[4]};
    }

    static void ExpectCorners(const std::vector<rkBatchVertex>& corners, std::initializer_list<Point> expected)
    {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(corners.size(), expected.size());
        size_t i = 0;
        for (const Point& point : expected) {
            EXPECT_NEAR(corners[i].x, point.x, 1e-3) << "corner " << i;
            EXPECT_NEAR(corners[i].y, point.y, 1e-3) << "corner " << i;
            ++i;
        }
    }

    // Twice the area covered by a list of triangles.
    static float TriangleArea(const std::vector<rkBatchVertex>& vertices)
    {
        float area = 0;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            const rkBatchVertex& a = vertices[i];
            const rkBatchVertex& b = vertices[i + 1];
            const rkBatchVertex& c = vertices[i + 2];
            // Half the cross product of two edges is the area of the triangle, and fabs keeps
            // opposite windings from cancelling out. Three corners of a 40 x 40 square give 800.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return area;
    }

    RecordingGraphics m_device;
    // A 200 x 100 texture; sprites cut the 100 x 50 rectangle at (50, 25) with the anchor (20, 10).
    rkTexture* m_texture = FakeTexture::Make(200, 100, "sheet");
    // Has to stay below m_texture, because members are initialised in the order of their
    // declaration and this one uses the pointer.
    rkSprite m_sprite{m_texture, 50, 25, 100, 50, 20, 10};
};

TEST_F(rkSpriteDraw, DrawPlacesTheAnchorAtThePositionWithTheSourceCoordinates)
{
    m_sprite.Draw(300, 200);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 6u);
    const auto corners = Corners(drawn);
    // The anchor is subtracted from the position: 300 - 20 = 280 and 200 - 10 = 190, and the
    // source size of 100 x 50 gives the far corner. Across the texture, u runs from 50 / 200 to
    // 150 / 200 and v from 25 / 100 to 75 / 100.
    ExpectCorners(corners, {{280, 190}, {380, 190}, {380, 240}, {280, 240}});
    const float uv[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(corners[i].u, uv[i][0]);
        EXPECT_FLOAT_EQ(corners[i].v, uv[i][1]);
        EXPECT_EQ(corners[i].color, 0xFFFFFFFFu);
    }
}

TEST_F(rkSpriteDraw, EachDrawSubmitsTheSpritesStateToTheDevice)
{
    m_sprite.SetBlendMode(kBlendAdditive);
    m_sprite.SetGray(true);
    m_sprite.Draw(0, 0);
    m_device.Flush();
    const auto runs = m_device.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].texture, m_texture);
    EXPECT_EQ(runs[0].blendMode, kBlendAdditive);
    EXPECT_EQ(runs[0].shader, m_device.GetStockShader(kShaderSpriteGray));
    m_sprite.SetGray(false);
    EXPECT_EQ(m_sprite.GetShader(), m_device.GetStockShader(kShaderSpriteNormal));
    m_sprite.SetShader(m_device.GetStockShader(kShaderSpriteBlur));
    // SetGray(false) is no plain reset to the normal shader: with gray already off, a shader set
    // by hand stays in place.
    m_sprite.SetGray(false);
    EXPECT_EQ(m_sprite.GetShader(), m_device.GetStockShader(kShaderSpriteBlur));
}

TEST_F(rkSpriteDraw, WithoutATextureOnlyTheStretchedFormDraws)
{
    rkSprite bare(nullptr, 0, 0, 10, 10, 0, 0);
    bare.Draw(1, 1);
    bare.DrawTransformed(1, 1, 0.5f, 1, 1);
    bare.DrawRotated(1, 1, 1, 1, 0.5f, 0, 0);
    bare.DrawWithMatrix({1, 0, 0, 1, 0, 0});
    bare.DrawNineSlice(6, 0, 0, 40, 40);
    EXPECT_TRUE(Drawn().empty());
    // The stretched form needs no texture: with the anchor at (0, 0) the rectangle runs from (5,
    // 6) to (5 + 30, 6 + 40).
    bare.DrawStretched(5, 6, 30, 40);
    m_device.Flush();
    const auto runs = m_device.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].texture, nullptr);
    ExpectCorners(Corners(runs[0].vertices), {{5, 6}, {35, 6}, {35, 46}, {5, 46}});
}

// A y scale of 0 takes over the x scale: at 2 the anchor becomes (40, 20), so the top left is
// (260, 180). The quarter turn maps an offset (x, y) to (-y, x), which takes (-20, -10) to (10,
// -20). DrawRotated at angle 0 ignores the anchor and scales about (350, 225), the centre of a
// rectangle that starts at the position. The matrix gives x' = 2x + 0.5y + 300, so the top left
// comes to -40 - 5 + 300 = 255.
TEST_F(rkSpriteDraw, PositionedFormsTable)
{
    struct Case {
        const char* name = nullptr;
        std::function<void(rkSprite&)> draw;
        std::initializer_list<Point> corners;
    } cases[] = {
        {"stretched", [](rkSprite& s) { s.DrawStretched(300, 200, 50, 60); },
         {{280, 190}, {330, 190}, {330, 250}, {280, 250}}},
        {"transformed at angle 0 and scale 1 equals Draw", [](rkSprite& s) { s.DrawTransformed(300, 200, 0, 1, 1); },
         {{280, 190}, {380, 190}, {380, 240}, {280, 240}}},
        {"transformed with scale y 0 scales both axes",
         [](rkSprite& s) { s.DrawTransformed(300, 200, 0, 2, 0); },
         {{260, 180}, {460, 180}, {460, 280}, {260, 280}}},
        {"transformed by a quarter turn about the anchor",
         [](rkSprite& s) { s.DrawTransformed(300, 200, kPi / 2, 1, 1); },
         {{310, 180}, {310, 280}, {260, 280}, {260, 180}}},
        {"rotated at angle 0 scales about the rectangle's centre",
         [](rkSprite& s) { s.DrawRotated(300, 200, 2, 0.5f, 0, 7, 7); },
         {{250, 212.5f}, {450, 212.5f}, {450, 237.5f}, {250, 237.5f}}},
        {"rotated by a half turn about the pivot", [](rkSprite& s) { s.DrawRotated(300, 200, 1, 1, kPi, 30, 15); },
         {{380, 240}, {280, 240}, {280, 190}, {380, 190}}},
        {"matrix", [](rkSprite& s) { s.DrawWithMatrix({2, 0, 0.5f, 1, 300, 200}); },
         {{255, 190}, {455, 190}, {480, 240}, {280, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One sprite serves all the cases, so a drawing call that changed the sprite itself would
        // upset those after it.
        c.draw(m_sprite);
        const auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), 6u);
        ExpectCorners(Corners(drawn), c.corners);
    }
}

TEST_F(rkSpriteDraw, RadialWipesFromTwelveOClockTowardsTheLeft)
{
    // A square sprite: 40 x 40 at scale 1, drawn with its top-left corner at (100, 100).
    rkSprite square(m_texture, 0, 0, 40, 40, 0, 0);
    // The wedge is split where it passes a corner of the square, at pi/4 and then every quarter
    // turn. Half a turn passes two corners and needs 3 triangles, nearly a full turn passes four
    // and needs 5. Up to the first corner the area is a triangle of height 20 whose base on the
    // top edge is 20 x tan(angle). Zero and negative angles draw nothing.
    struct Case {
        float angle = 0;
        size_t triangles = 0;
        float area = 0;
    } cases[] = {
        {0, 0, 0},
        {-1, 0, 0},
        {0.01f, 1, 20 * std::tan(0.01f) * 20 / 2},
        {kPi / 4 - 0.001f, 1, 20 * std::tan(kPi / 4 - 0.001f) * 20 / 2},
        {kPi / 2, 2, 400},
        {kPi, 3, 800},
        {3 * kPi / 2, 4, 1200},
        {2 * kPi - 0.01f, 5, 1600 - 20 * std::tan(0.01f) * 20 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        square.DrawRadial(100, 100, c.angle, 1);
        const auto drawn = Drawn();
        EXPECT_EQ(drawn.size(), c.triangles * 3);
        EXPECT_NEAR(TriangleArea(drawn), c.area, 0.5f);
    }
    // Half a turn shows the left half: nothing right of the centre line.
    square.DrawRadial(100, 100, kPi, 1);
    for (const rkBatchVertex& vertex : Drawn()) {
        EXPECT_LE(vertex.x, 120.001f);
        // The texture coordinates follow the position, with 200 and 100 being the size of the
        // texture. A wedge therefore uncovers its part of the picture and does not squeeze the
        // whole into it.
        EXPECT_FLOAT_EQ(vertex.u, (vertex.x - 100) / 200);
        EXPECT_FLOAT_EQ(vertex.v, (vertex.y - 100) / 100);
    }
    // A thin wedge lies just left of the top centre.
    square.DrawRadial(100, 100, 0.05f, 1);
    for (const rkBatchVertex& vertex : Drawn())
        EXPECT_LE(vertex.x, 120.001f);
    // A full turn is the whole sprite as one quad.
    square.DrawRadial(100, 100, 2 * kPi, 1);
    ExpectCorners(Corners(Drawn()), {{100, 100}, {140, 100}, {140, 140}, {100, 140}});
}

// Angle 0 points to the right here, while DrawRadial starts at twelve o'clock. The fan is cut at
// multiples of pi/2, so the number of triangles depends on how many of them lie between start and
// end.
TEST_F(rkSpriteDraw, SectorsAreFansCutAtQuarterTurns)
{
    struct Case {
        float start = 0;
        float sweep = 0;
        size_t triangles = 0;
    } cases[] = {
        {0, 0, 0},
        {0, kPi / 2, 1},
        {kPi / 4, 3 * kPi / 4 - 0.1f, 2}, // pi/4 to pi/2, then on to the end
        {0.1f, 2 * kPi - 0.05f, 4},        // would need a fifth piece past 2 pi: stops after four
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_sprite.DrawSector(300, 200, c.start, c.sweep, 10, 1);
        const auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), c.triangles * 3);
        for (size_t i = 0; i < drawn.size(); i += 3) {
            // Rim point, centre at the anchor, rim point; the rim lies 1.42 radii out.
            EXPECT_FLOAT_EQ(drawn[i + 1].x, 300);
            EXPECT_FLOAT_EQ(drawn[i + 1].u, (50 + 20) / 200.0f);
            EXPECT_FLOAT_EQ(drawn[i + 1].v, (25 + 10) / 100.0f);
            // For a radius of 10 the rim points lie at 14.2. The straight edge of a full quarter
            // then passes 14.2 x cos 45 degrees = 10.04 from the centre, so the triangle still
            // covers the radius asked for.
            EXPECT_NEAR(std::hypot(drawn[i].x - 300, drawn[i].y - 200), 14.2f, 1e-3);
        }
        if (!drawn.empty()) {
            EXPECT_NEAR(std::atan2(drawn[0].y - 200, drawn[0].x - 300), c.start, 1e-4);
        }
    }
    // A full sweep gives the plain quad of Draw, even with a start angle of 1.
    m_sprite.DrawSector(300, 200, 1, 2 * kPi, 10, 1);
    ExpectCorners(Corners(Drawn()), {{280, 190}, {380, 190}, {380, 240}, {280, 240}});
}

TEST_F(rkSpriteDraw, NineSliceModesLayOutThirdsOfTheSource)
{
    // A 90 x 60 source (thirds of 30 x 20) into the rectangle (10, 10, 200, 100) grown by 5 on
    // the left and 2 at the bottom.
    rkSprite panel(m_texture, 0, 0, 90, 60, 0, 0);
    // The margins move the edges outwards: x runs from 10 - 5 = 5 to 210, y from 10 to 110 + 2 =
    // 112. The mode given to DrawNineSlice is the one that counts, as the loop below draws with
    // others than this 6.
    panel.SetNineSlice(6, 5, 0, 0, 2);
    struct Case {
        int mode = 0;
        size_t quads = 0;
        Point firstTopLeft;
        Point lastBottomRight;
    } cases[] = {
        {0, 1, {5, 10}, {95, 70}},   {1, 3, {5, 10}, {210, 70}}, {2, 3, {5, 10}, {210, 112}},
        {3, 3, {5, 10}, {95, 112}},  {4, 3, {5, 10}, {210, 112}}, {5, 8, {5, 10}, {210, 112}},
        {6, 9, {5, 10}, {210, 112}}, {7, 1, {5, 10}, {210, 112}}, {8, 0, {0, 0}, {0, 0}},
    };
    // Mode 0 keeps the source size, so it ends at 5 + 90 = 95 and 10 + 60 = 70. Mode 1 fills the
    // width alone and mode 3 the height alone. Mode 8 has no layout and draws nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        panel.DrawNineSlice(c.mode, 10, 10, 200, 100);
        const auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), c.quads * 6);
        if (c.quads == 0)
            continue;
        const auto first = Corners(drawn, 0);
        const auto last = Corners(drawn, c.quads - 1);
        EXPECT_FLOAT_EQ(first[0].x, c.firstTopLeft.x);
        EXPECT_FLOAT_EQ(first[0].y, c.firstTopLeft.y);
        EXPECT_FLOAT_EQ(last[2].x, c.lastBottomRight.x);
        EXPECT_FLOAT_EQ(last[2].y, c.lastBottomRight.y);
    }
    // The frame leaves the centre empty, the grid fills it: the fifth quad of the grid is the
    // centre, stretched, with the middle third of the source.
    panel.DrawNineSlice(6, 10, 10, 200, 100);
    const auto centre = Corners(Drawn(), 4);
    // The outer slices keep their source size of 30 x 20, and the centre takes what is left: 5 +
    // 30 = 35 to 210 - 30 = 180, and 10 + 20 = 30 to 112 - 20 = 92.
    ExpectCorners(centre, {{35, 30}, {180, 30}, {180, 92}, {35, 92}});
    EXPECT_FLOAT_EQ(centre[0].u, 30 / 200.0f);
    EXPECT_FLOAT_EQ(centre[2].v, 40 / 100.0f);
    panel.DrawNineSlice(5, 10, 10, 200, 100);
    // The comparisons are strict because the quads of the frame have vertices on the border of the
    // centre.
    for (const rkBatchVertex& vertex : Drawn())
        EXPECT_FALSE(vertex.x > 35 && vertex.x < 180 && vertex.y > 30 && vertex.y < 92);
}

// Repeats a draw with one thing changed at a time: the alpha, the width by just 0.01, then the
// left margin. Each change has to show in the very next draw, although the other arguments are the
// same as before.
TEST_F(rkSpriteDraw, NineSliceFollowsItsRectangleAndColours)
{
    rkSprite panel(m_texture, 0, 0, 90, 60, 0, 0);
    panel.SetNineSlice(7, 0, 0, 0, 0);
    panel.DrawNineSlice(7, 0, 0, 100, 100);
    Drawn();
    // Index 5 is none of the four corners, and the alpha still changes. The top byte becomes 0.5 x
    // 255 = 127.5, cut to 127.
    panel.SetAlpha(5, 0.5f);
    panel.DrawNineSlice(7, 0, 0, 100, 100);
    const auto same = Drawn();
    EXPECT_EQ(same.front().color >> 24, 127u);
    panel.DrawNineSlice(7, 0, 0, 100.01f, 100);
    EXPECT_NEAR(Corners(Drawn())[2].x, 100.01f, 1e-4);
    panel.SetNineSlice(7, 10, 0, 0, 0);
    panel.DrawNineSlice(7, 0, 0, 100.01f, 100);
    EXPECT_FLOAT_EQ(Corners(Drawn())[0].x, -10);
}

TEST_F(rkSpriteDraw, ColoursAlphaAndDepthReachTheVertices)
{
    m_sprite.SetNineSlice(6, 0, 0, 0, 0);
    // Index -1 sets all four corners, 0 to 3 a single one.
    m_sprite.SetVertexColor(0x112233FF, -1);
    m_sprite.SetVertexColor(0xFF0000FF, 2);
    // 0.25 x 255 = 63.75 is cut to 63, or 0x3F. It replaces the top byte and leaves the colour
    // below it as it was.
    m_sprite.SetAlpha(1, 0.25f);
    m_sprite.SetDepth(3);
    // Refers to the sprite's own vertices, so the change of alpha further down shows here without
    // fetching them again.
    const auto& vertices = m_sprite.GetVertices();
    EXPECT_EQ(vertices[0].color, 0x112233FFu);
    EXPECT_EQ(vertices[1].color, 0x3F2233FFu);
    EXPECT_EQ(vertices[2].color, 0xFF0000FFu);
    m_sprite.SetAlpha(-1, 2.0f); // clamped
    EXPECT_EQ(vertices[1].color, 0xFF2233FFu);
    m_sprite.DrawNineSlice(6, 0, 0, 300, 300);
    for (const rkBatchVertex& vertex : Drawn()) {
        // The slices share one colour: corner 2 is still 0xFF0000FF at this point, but no drawn
        // vertex has it.
        EXPECT_EQ(vertex.color, 0xFF2233FFu);
        EXPECT_EQ(vertex.z, 3);
    }
}

TEST_F(rkSpriteDraw, FlipsSwapCoordinatesAndMayMirrorTheAnchor)
{
    rkSprite sprite(m_texture, 0, 0, 100, 50, 20, 10);
    // The third argument mirrors the anchor as well: 100 - 20 = 80. The left corners now take the
    // right edge of the source, 100 / 200 = 0.5. Turning the flip off with the same argument
    // brings the anchor back to 20.
    sprite.SetFlip(true, false, true);
    EXPECT_FLOAT_EQ(sprite.GetAnchorX(), 80);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[1].u, 0);
    sprite.SetFlip(false, false, true);
    EXPECT_FLOAT_EQ(sprite.GetAnchorX(), 20);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].u, 0);
    // Without the third argument the anchor stays at 10, although v is swapped and the top corners
    // now read 50 / 100.
    sprite.SetFlip(false, true, false);
    EXPECT_FLOAT_EQ(sprite.GetAnchorY(), 10);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].v, 0.5f);
    // A new source rectangle keeps the flip.
    sprite.SetSourceRect(100, 50, 100, 50);
    EXPECT_TRUE(sprite.IsFlippedY());
    // The source spans v from 0.5 to 1, and the flip that was kept puts the larger value at the
    // top.
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].v, 1);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[3].v, 0.5f);
    // The last two values replace the anchor. The new width of 50 puts the right edge at 50 / 200
    // = 0.25.
    sprite.SetRect({0, 0, 50, 50, 5, 6});
    EXPECT_FLOAT_EQ(sprite.GetAnchorX(), 5);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[1].u, 0.25f);
}

} // namespace
