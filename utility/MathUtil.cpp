/*
 * Implements the vector, matrix and ray arithmetic on plain structs, with no shared state. Results
 * are completed in temporaries or locals before the output is written, which is what lets an
 * output be one of the inputs. The larger functions build on the small ones: the look-at matrix is
 * made from the vector helpers, a translation and a product, and the ray test from dot product,
 * scaling and addition. Functions that can have no answer report it by null or false and leave the
 * output alone.
 */
#include "utility/MathUtil.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kTolerance = 0.0001;

float Dot(const rkVec3& a, const rkVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

void Vec3Set(rkVec3* v, float x, float y, float z)
{
    *v = {x, y, z};
}

float Vec3Length(const rkVec3& v)
{
    return std::sqrt(Dot(v, v));
}

void Vec3Normalize(rkVec3* out, const rkVec3& v)
{
    // Read in full before out is written, as out may be v. Components so tiny that their squares
    // underflow also give length 0 and end up as the zero vector.
    const float length = Vec3Length(v);
    if (length == 0.0f) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    *out = {v.x / length, v.y / length, v.z / length};
}

void Vec3Assign(rkVec3* out, const rkVec3& v)
{
    *out = v;
}

// Right-handed: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1). Swapping a and b flips the sign.
void Vec3Cross(rkVec3* out, const rkVec3& a, const rkVec3& b)
{
    *out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Vec3Add(rkVec3* out, const rkVec3& a, const rkVec3& b)
{
    *out = {a.x + b.x, a.y + b.y, a.z + b.z};
}

void Vec3Subtract(rkVec3* out, const rkVec3& a, const rkVec3& b)
{
    *out = {a.x - b.x, a.y - b.y, a.z - b.z};
}

void Vec3Scale(rkVec3* out, const rkVec3& v, float s)
{
    *out = {v.x * s, v.y * s, v.z * s};
}

float Vec2Length(const rkVec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool Vec2Equal(const rkVec2& a, const rkVec2& b)
{
    // The bounds are strict and NaN equals nothing. Closeness does not carry over: a near b and b
    // near c does not make a near c.
    return std::fabs(double(a.x) - double(b.x)) < kTolerance && std::fabs(double(a.y) - double(b.y)) < kTolerance;
}

bool FloatEqual(float a, float b)
{
    return double(b) - kTolerance < double(a) && double(a) < double(b) + kTolerance;
}

float Square(float x)
{
    return x * x;
}

float DegToRad(float degrees)
{
    return degrees * 0.017453292f;
}

float FastInvSqrt(float x)
{
    // The subtraction runs on unsigned words: for a negative x the signed form would overflow.
    const int32_t bits = std::bit_cast<int32_t>(x);
    // Shifting the bits halves the exponent, and subtracting from the constant negates it, which
    // gives a rough 1 / sqrt(x). For x = 4 the guess is about 0.4831.
    const float a = std::bit_cast<float>(0x5F3759DFu - uint32_t(bits >> 1));
    // One Newton step takes the 0.4831 for x = 4 to about 0.4992, where the exact value is 0.5.
    // For x = 0 the result is a large finite number, not infinity.
    return a * (1.5f - 0.4999f * x * a * a);
}

void Mat4Identity(rkMat4* m)
{
    Mat4Scaling(m, 1.0f, 1.0f, 1.0f);
}

void Mat4Multiply(rkMat4* out, const rkMat4& a, const rkMat4& b)
{
    // Collected apart from out, since each element needs a whole row of a and a whole column of b,
    // and out may be either.
    rkMat4 product;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            product.m[4 * column + row] = sum;
        }
    *out = product;
}

void Mat4Scaling(rkMat4* m, float sx, float sy, float sz)
{
    *m = {};
    m->m[0] = sx;
    m->m[5] = sy;
    m->m[10] = sz;
    m->m[15] = 1.0f;
}

void Mat4Translation(rkMat4* m, float tx, float ty, float tz)
{
    // The identity has to come first, as it overwrites all sixteen elements.
    Mat4Identity(m);
    m->m[12] = tx;
    m->m[13] = ty;
    m->m[14] = tz;
}

rkMat4* Mat4Inverse(rkMat4* out, const rkMat4& matrix)
{
    // The adjugate by cofactor expansion, worked in double precision and rounded once at the end.
    double s[16];
    for (int i = 0; i < 16; ++i)
        s[i] = matrix.m[i];
    double inv[16];
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] + s[8] * s[1] * s[6] -
              s[8] * s[2] * s[5];

    // The first four elements times their cofactors, which inv holds at 0, 4, 8 and 12 because the
    // adjugate is transposed. For a scaling by 2, 4 and 5, inv[0] is 20 and the determinant 40, so
    // element 0 becomes 0.5.
    const double determinant = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
    // Only an exact zero counts as singular; a nearly singular matrix still gets an inverse, with
    // very large elements.
    if (determinant == 0.0)
        return nullptr;
    // All of inv is ready by now, so writing out cannot disturb the input even when both are the
    // same matrix.
    for (int i = 0; i < 16; ++i)
        out->m[i] = float(inv[i] / determinant);
    return out;
}

rkMat4* Mat4Perspective(rkMat4* m, float fovyDegrees, float aspect, float zNear, float zFar)
{
    const float halfAngle = DegToRad(fovyDegrees * 0.5f);
    const float depth = zFar - zNear;
    const float sine = std::sin(halfAngle);
    // Tested before m is cleared, so a refused call leaves the old matrix in place.
    if (aspect == 0.0f || depth == 0.0f || sine == 0.0f)
        return nullptr;
    // A field of view of 90 degrees has a half angle of 45 and a cotangent of 1; a narrower field
    // gives a larger factor and so magnifies.
    const float cotangent = std::cos(halfAngle) / sine;
    *m = {};
    m->m[0] = cotangent / aspect;
    m->m[5] = cotangent;
    // Together with element 14 this maps the near plane to -1 and the far plane to 1 after the
    // division by w. With near 1 and far 3 the elements are -2 and -3: z = -1 gives -1 / 1, and z
    // = -3 gives 3 / 3.
    m->m[10] = -(zNear + zFar) / depth;
    // Puts -z into w, so the later division shrinks things with distance.
    m->m[11] = -1.0f;
    m->m[14] = -2.0f * zNear * zFar / depth;
    return m;
}

void Mat4Orthographic(rkMat4* m, float left, float right, float bottom, float top, float zNear, float zFar)
{
    *m = {};
    // Each pair of bounds must differ, as their difference is a divisor here and nothing checks
    // it. With left 0 and right 800 the scale is 0.0025 and the offset -1, so x = 0 lands on -1
    // and x = 800 on 1.
    m->m[0] = 2.0f / (right - left);
    m->m[5] = 2.0f / (top - bottom);
    m->m[10] = -2.0f / (zFar - zNear);
    m->m[12] = -(right + left) / (right - left);
    m->m[13] = -(top + bottom) / (top - bottom);
    m->m[14] = -(zFar + zNear) / (zFar - zNear);
    m->m[15] = 1.0f;
}

void Mat4LookAt(rkMat4* m, const rkVec3& eye, const rkVec3& centre, const rkVec3& up)
{
    rkVec3 f, s, u;
    Vec3Subtract(&f, centre, eye);
    Vec3Normalize(&f, f);
    Vec3Cross(&s, f, up);
    // Needed because up may have any length and need not be at right angles to f. It must not be
    // parallel to f, though: s would vanish and the matrix would lose an axis. u needs no such
    // step, being the product of two perpendicular unit vectors.
    Vec3Normalize(&s, s);
    Vec3Cross(&u, s, f);

    // Rows s, u and -f: the camera's right, up and backward axes.
    rkMat4 rotation;
    Mat4Identity(&rotation);
    rotation.m[0] = s.x;
    rotation.m[4] = s.y;
    rotation.m[8] = s.z;
    rotation.m[1] = u.x;
    rotation.m[5] = u.y;
    rotation.m[9] = u.z;
    rotation.m[2] = -f.x;
    rotation.m[6] = -f.y;
    rotation.m[10] = -f.z;

    rkMat4 translation;
    Mat4Translation(&translation, -eye.x, -eye.y, -eye.z);
    // With column vectors the right-hand factor acts first: a point is moved so that the eye is
    // the origin, then turned into the camera's axes.
    Mat4Multiply(m, rotation, translation);
}

void Vec4Transform(rkVec4* out, const rkVec4& v, const rkMat4& m)
{
    // Copied first, so out may be v.
    const float in[4] = {v.x, v.y, v.z, v.w};
    float result[4];
    for (int row = 0; row < 4; ++row)
        result[row] = m.m[row] * in[0] + m.m[4 + row] * in[1] + m.m[8 + row] * in[2] + m.m[12 + row] * in[3];
    *out = {result[0], result[1], result[2], result[3]};
}

bool RayPlaneIntersect(rkVec3* out, const rkRay& ray, const rkPlane& plane)
{
    const float along = Dot(plane.normal, ray.direction);
    if (along == 0.0f)
        return false;
    // Solves normal . (origin + t * direction) + d = 0 for t. From (0, 10, 0) along (0, -2, 0) to
    // the plane y = 0, t is -10 / -2 = 5. The direction need not have unit length, as t counts in
    // multiples of it.
    const float t = -(plane.d + Dot(plane.normal, ray.origin)) / along;
    // An origin lying on the plane gives t = 0 and counts as a hit.
    if (t < 0.0f)
        return false;
    rkVec3 step;
    Vec3Scale(&step, ray.direction, t);
    Vec3Add(out, ray.origin, step);
    return true;
}
