/*
 * Tests the vector, matrix and ray helpers with small inputs whose results can be worked out by
 * hand. The helpers write through an output pointer, and those that can fail report it by
 * returning null or false. Comparison helpers check results component by component within a
 * tolerance, and Transform lets matrix tests look at what a matrix does to a point. Several tests
 * pass the same object as input and output. Together the matrix tests pin the conventions that
 * callers depend on: column-major storage, the right operand applied first, and a view along
 * negative z.
 */
#include "utility/MathUtil.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace {

void ExpectVec3Near(const rkVec3& actual, const rkVec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The tolerance is absolute, so tests with coordinates in the hundreds pass a larger one.
void ExpectVec4Near(const rkVec4& actual, const rkVec4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// A tolerance of 0 demands exact equality, which the tests below use to show that a failed call
// left its output alone.
void ExpectMat4Near(const rkMat4& actual, const rkMat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "index " << i;
}

// Returns the result by value, so that it can be used directly inside an expectation.
rkVec4 Transform(const rkMat4& m, rkVec4 v)
{
    rkVec4 out;
    Vec4Transform(&out, v, m);
    return out;
}

TEST(Vec3, Arithmetic)
{
    const rkVec3 a{1, 2, 3};
    const rkVec3 b{-4, 5, 0.5f};
    rkVec3 out;
    Vec3Set(&out, 7, 8, 9);
    ExpectVec3Near(out, {7, 8, 9});
    Vec3Add(&out, a, b);
    ExpectVec3Near(out, {-3, 7, 3.5f});
    Vec3Subtract(&out, a, b);
    ExpectVec3Near(out, {5, -3, 2.5f});
    Vec3Scale(&out, a, -2);
    ExpectVec3Near(out, {-2, -4, -6});
    Vec3Assign(&out, b);
    ExpectVec3Near(out, b);
    // 2, 3, 6 gives a whole length: the square root of 4 + 9 + 36 = 49 is 7.
    EXPECT_FLOAT_EQ(Vec3Length({2, 3, 6}), 7);
    EXPECT_FLOAT_EQ(Vec2Length({-3, 4}), 5);
}

TEST(Vec3, CrossFollowsTheRightHandRule)
{
    rkVec3 out;
    Vec3Cross(&out, {1, 0, 0}, {0, 1, 0});
    ExpectVec3Near(out, {0, 0, 1});
    Vec3Cross(&out, {0, 1, 0}, {1, 0, 0});
    ExpectVec3Near(out, {0, 0, -1});
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
    Vec3Cross(&out, {1, 2, 3}, {4, 5, 6});
    ExpectVec3Near(out, {-3, 6, -3});
}

TEST(Vec3, NormalizeHandlesZeroAndWritesInPlace)
{
    // The 9s show that a zero vector is written out as zero. Dividing by its length would give NaN
    // instead.
    rkVec3 out{9, 9, 9};
    Vec3Normalize(&out, {0, 0, 0});
    ExpectVec3Near(out, {0, 0, 0});
    // The length is 5, so the result is 3/5, 0, 4/5. It has to be computed before v.x is
    // overwritten.
    rkVec3 v{3, 0, 4};
    Vec3Normalize(&v, v);
    ExpectVec3Near(v, {0.6f, 0, 0.8f});
}

struct FloatPair {
    float a = 0;
    float b = 0;
    bool equal = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FloatPair& c, std::ostream* os)
{
    *os << c.a << " and " << c.b;
}

class FloatEqualCases : public ::testing::TestWithParam<FloatPair> {};

TEST_P(FloatEqualCases, UsesAStrictTolerance)
{
    const FloatPair& c = GetParam();
    EXPECT_EQ(FloatEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    // The pair is tried in x and then in y with the other component equal, so the result depends
    // on that component alone.
    EXPECT_EQ(Vec2Equal({c.a, 0}, {c.b, 0}), c.equal);
    EXPECT_EQ(Vec2Equal({5, c.a}, {5, c.b}), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, FloatEqualCases,
                         ::testing::Values(FloatPair{1, 1, true}, FloatPair{1, 1.00009f, true},
                                           FloatPair{1, 1.0001f, false}, FloatPair{1.0001f, 1, false},
                                           FloatPair{-2, -2.00005f, true}, FloatPair{0, -0.0002f, false}));

TEST(Vec2Equal, NeedsBothComponents)
{
    // A difference of 0.5 in one component is enough, even when the other matches exactly.
    EXPECT_FALSE(Vec2Equal({1, 2}, {1, 2.5f}));
    EXPECT_FALSE(Vec2Equal({1.5f, 2}, {1, 2}));
}

TEST(ScalarHelpers, SquareAndDegrees)
{
    EXPECT_FLOAT_EQ(Square(-3), 9);
    EXPECT_NEAR(DegToRad(180), 3.14159265f, 1e-6f);
    EXPECT_NEAR(DegToRad(-90), -1.5707963f, 1e-6f);
}

TEST(FastInvSqrt, IsWithinTwoTenthsOfAPercent)
{
    for (float x : {4.0f, 1.0f, 0.01f, 2.0f, 100.0f, 12345.0f, 1e-6f, 3e7f}) {
        const float exact = 1.0f / std::sqrt(x);
        // The tolerance grows with the result. For x = 1e-6 the exact value is 1000 and may be off
        // by 2; for 3e7 it is about 0.00018, where a fixed tolerance would accept almost anything.
        EXPECT_NEAR(FastInvSqrt(x), exact, exact * 0.002f) << "x = " << x;
    }
    EXPECT_NEAR(FastInvSqrt(4), 0.5f, 0.001f);
}

TEST(FastInvSqrt, NegativeInputDoesNotOverflowTheIntegerStep)
{
    // The result is meaningless, but the bit step must stay defined: the sanitizer build stops on
    // a signed overflow here.
    const volatile float result = FastInvSqrt(-0.001f);
    // Storing into a volatile keeps the call from being optimized away, and the cast marks the
    // value as used.
    static_cast<void>(result);
}

TEST(Mat4, StorageIsColumnMajor)
{
    rkMat4 m;
    Mat4Translation(&m, 1, 2, 3);
    // The translation sits in elements 12 to 14, the fourth column, so row r of column c is m[c *
    // 4 + r].
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(m.m[13], 2);
    EXPECT_EQ(m.m[14], 3);
    ExpectVec4Near(Transform(m, {10, 20, 30, 1}), {11, 22, 33, 1});
    ExpectVec4Near(Transform(m, {10, 20, 30, 0}), {10, 20, 30, 0}); // directions do not move

    Mat4Scaling(&m, 2, 3, 4);
    ExpectVec4Near(Transform(m, {1, 1, 1, 1}), {2, 3, 4, 1});
    Mat4Identity(&m);
    ExpectVec4Near(Transform(m, {5, 6, 7, 8}), {5, 6, 7, 8});
}

TEST(Mat4, MultiplyAppliesTheRightOperandFirst)
{
    rkMat4 translate, scale, product;
    Mat4Translation(&translate, 1, 0, 0);
    Mat4Scaling(&scale, 2, 2, 2);
    Mat4Multiply(&product, translate, scale);
    // The point is scaled first and then moved: 1 * 2 + 1 = 3 in x. With the operands swapped
    // below, it is moved first: (1 + 1) * 2 = 4.
    ExpectVec4Near(Transform(product, {1, 1, 1, 1}), {3, 2, 2, 1});
    Mat4Multiply(&product, scale, translate);
    ExpectVec4Near(Transform(product, {1, 1, 1, 1}), {4, 2, 2, 1});

    // A general case worked by hand, with the output aliasing the left operand.
    rkMat4 a{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    // Column 0 of b is (1, 0, 2, 0), so column 0 of the result is column 0 of a plus twice column
    // 2: 1 + 2 * 9 = 19. The last column sums all four: 1 + 5 + 9 + 13 = 28. Storing 19 into a too
    // early would turn that 28 into 46, so the aliased call needs the old values kept until the
    // end.
    const rkMat4 b{{1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1}};
    Mat4Multiply(&a, a, b);
    ExpectMat4Near(a, {{19, 22, 25, 28, 5, 6, 7, 8, 9, 10, 11, 12, 28, 32, 36, 40}});
}

TEST(Mat4, InverseUndoesTheMatrix)
{
    // The determinant is 25, so the inverse exists. The last column adds a translation, which the
    // inverse has to undo as well.
    const rkMat4 m{{2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -6, 7, 1}};
    rkMat4 inverse, product, identity;
    ASSERT_EQ(Mat4Inverse(&inverse, m), &inverse);
    Mat4Multiply(&product, m, inverse);
    Mat4Identity(&identity);
    ExpectMat4Near(product, identity);

    // Inverting in place must give the same result as writing to a separate matrix.
    rkMat4 same = m;
    ASSERT_EQ(Mat4Inverse(&same, same), &same);
    ExpectMat4Near(same, inverse);
}

TEST(Mat4, InverseOfASingularMatrixIsNull)
{
    rkMat4 flat, out;
    // A y scale of 0 flattens space and makes the determinant 0, so there is no inverse. The
    // output is filled with a translation first, so that a partial write would be noticed.
    Mat4Scaling(&flat, 1, 0, 1);
    Mat4Translation(&out, 7, 8, 9);
    const rkMat4 before = out;
    EXPECT_EQ(Mat4Inverse(&out, flat), nullptr);
    ExpectMat4Near(out, before, 0);

    // Stored by columns, this has equal rows 0 and 2, both (1, 3, 5, 0). Here the determinant
    // becomes 0 by cancellation and not because a whole row is zero.
    const rkMat4 repeatedRows{{1, 2, 1, 0, 3, 4, 3, 0, 5, 6, 5, 0, 0, 0, 0, 1}};
    EXPECT_EQ(Mat4Inverse(&out, repeatedRows), nullptr);
}

TEST(Mat4, PerspectiveMapsNearAndFarToTheDepthRange)
{
    rkMat4 m;
    ASSERT_EQ(Mat4Perspective(&m, 90, 2, 1, 3), &m);
    // With a 90 degree field of view the cotangent of half the angle is 1, and the aspect of 2
    // halves it for x. For near 1 and far 3 the depth terms are (3 + 1) / (1 - 3) = -2 and 2 * 3 *
    // 1 / (1 - 3) = -3.
    const rkMat4 expected{{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}};
    ExpectMat4Near(m, expected);

    // Visible points have negative z, and w becomes -z. The near point gives z = 2 - 3 = -1 with w
    // = 1, and the far point gives z = 6 - 3 = 3 with w = 3, so the division yields -1 and 1.
    const rkVec4 nearPoint = Transform(m, {0, 0, -1, 1});
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1, 1e-5f);
    const rkVec4 farPoint = Transform(m, {0, 0, -3, 1});
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-5f);
}

struct BadPerspective {
    float fovy = 0, aspect = 0, zNear = 0, zFar = 0;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadPerspective& c, std::ostream* os)
{
    *os << c.fovy << " " << c.aspect << " " << c.zNear << " " << c.zFar;
}

class Mat4PerspectiveRejects : public ::testing::TestWithParam<BadPerspective> {};

TEST_P(Mat4PerspectiveRejects, LeavesTheMatrixUntouched)
{
    const BadPerspective& c = GetParam();
    rkMat4 m;
    // Known contents let the exact comparison below show any element written before the bad
    // arguments were refused.
    Mat4Translation(&m, 1, 2, 3);
    const rkMat4 before = m;
    EXPECT_EQ(Mat4Perspective(&m, c.fovy, c.aspect, c.zNear, c.zFar), nullptr);
    ExpectMat4Near(m, before, 0);
}

// Each case would make the projection divide by zero: by the aspect, by the depth range or by the
// tangent of half the angle.
INSTANTIATE_TEST_SUITE_P(Degenerate, Mat4PerspectiveRejects,
                         ::testing::Values(BadPerspective{60, 0, 0.1f, 100},     // no aspect
                                           BadPerspective{60, 1.5f, 5, 5},       // no depth
                                           BadPerspective{0, 1.5f, 0.1f, 100})); // no field of view

TEST(Mat4, OrthographicMapsTheScreenBoxToTheUnitCube)
{
    // The layout a 2-D screen uses: y grows downwards.
    rkMat4 m;
    // The bounds come as left, right, bottom, top, then near and far. Passing 600 as bottom and 0
    // as top flips y, so y = 0 maps to 1 and y = 600 to -1. The view runs along negative z, so z =
    // 1 lies on the near plane and maps to -1.
    Mat4Orthographic(&m, 0, 800, 600, 0, -1, 1);
    ExpectVec4Near(Transform(m, {0, 0, 0, 1}), {-1, 1, 0, 1});
    ExpectVec4Near(Transform(m, {800, 600, 0, 1}), {1, -1, 0, 1});
    ExpectVec4Near(Transform(m, {400, 300, 1, 1}), {0, 0, -1, 1});

    // A box that is not centred on the origin also tests the offsets: near 1 and far 5 are the
    // planes z = -1 and z = -5.
    Mat4Orthographic(&m, -2, 6, -1, 3, 1, 5);
    ExpectVec4Near(Transform(m, {6, 3, -5, 1}), {1, 1, 1, 1});
    ExpectVec4Near(Transform(m, {-2, -1, -1, 1}), {-1, -1, -1, 1});
}

TEST(Mat4, LookAtDownTheNegativeZAxis)
{
    rkMat4 m, expected;
    // The camera already faces the default way, so the view matrix is a pure shift that brings the
    // eye to the origin.
    Mat4LookAt(&m, {0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    Mat4Translation(&expected, 0, 0, -10);
    ExpectMat4Near(m, expected);
}

TEST(Mat4, LookAtWithDownwardUpFlipsY)
{
    // A screen camera: looking along +z at the screen's centre with y pointing down.
    const float d = 500;
    rkMat4 m;
    Mat4LookAt(&m, {400, 300, -d}, {400, 300, 0}, {0, -1, 0});
    // Floats just under 500 are about 0.00003 apart, coarser than the default tolerance, hence the
    // wider one.
    ExpectVec4Near(Transform(m, {400, 300, -d, 1}), {0, 0, 0, 1}, 1e-3f);
    ExpectVec4Near(Transform(m, {400, 300, 0, 1}), {0, 0, -d, 1}, 1e-3f);
    // One step right and one step down on the screen becomes (1, -1): x keeps its direction and y
    // is flipped.
    ExpectVec4Near(Transform(m, {401, 301, 0, 1}), {1, -1, -d, 1}, 1e-3f);
}

TEST(Vec4Transform, OutMayBeTheInput)
{
    rkMat4 m;
    Mat4Translation(&m, 1, 2, 3);
    rkVec4 v{1, 1, 1, 1};
    Vec4Transform(&v, v, m);
    ExpectVec4Near(v, {2, 3, 4, 1});
}

// The point is meaningful just for hits; a miss leaves it at its default.
struct RayCase {
    const char* name = nullptr;
    rkRay ray;
    rkPlane plane;
    bool hits = false;
    rkVec3 point;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RayCase& c, std::ostream* os)
{
    *os << c.name;
}

class RayPlaneCases : public ::testing::TestWithParam<RayCase> {};

// The slanted ray shows the method: it starts 10 above the plane and falls 2 per unit of its
// direction, so it hits after 10 / 2 = 5 units, at (5, 10, 0). Directions need not have unit
// length. A distance of 0 still counts as a hit, a negative one does not, and a ray parallel to
// the plane has no distance at all.
TEST_P(RayPlaneCases, Intersect)
{
    const RayCase& c = GetParam();
    rkVec3 out{-7, -7, -7};
    EXPECT_EQ(RayPlaneIntersect(&out, c.ray, c.plane), c.hits) << c.name;
    // A miss has no point to compare, so for it the returned flag is the whole result.
    if (c.hits)
        ExpectVec3Near(out, c.point);
}

// The ground plane z = 0 is normal (0, 0, 1), d 0; the plane z = 2 has d = -2.
INSTANTIATE_TEST_SUITE_P(
    Planes, RayPlaneCases,
    ::testing::Values(RayCase{"straight down", {{1, 2, 10}, {0, 0, -1}}, {{0, 0, 1}, 0}, true, {1, 2, 0}},
                      RayCase{"slanted", {{0, 0, 10}, {1, 2, -2}}, {{0, 0, 1}, 0}, true, {5, 10, 0}},
                      RayCase{"offset plane", {{0, 0, 10}, {0, 0, -4}}, {{0, 0, 1}, -2}, true, {0, 0, 2}},
                      RayCase{"from below", {{3, 3, -5}, {0, 0, 1}}, {{0, 0, 1}, 0}, true, {3, 3, 0}},
                      RayCase{"origin on the plane", {{4, 5, 0}, {0, 1, -1}}, {{0, 0, 1}, 0}, true, {4, 5, 0}},
                      RayCase{"pointing away", {{0, 0, 10}, {0, 0, 1}}, {{0, 0, 1}, 0}, false, {}},
                      RayCase{"parallel", {{0, 0, 10}, {1, 1, 0}}, {{0, 0, 1}, 0}, false, {}}));

} // namespace
