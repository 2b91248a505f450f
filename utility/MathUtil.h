#pragma once

// Vector and matrix helpers for the renderer, the cameras and the map layers. Matrices follow
// the OpenGL conventions: column-major storage and column vectors, so element (row r, column c)
// is at index 4c + r and the translation of an affine matrix sits at indices 12, 13 and 14.
// Outputs come first and are passed by pointer; an output may be one of the inputs.

struct rkVec2 {
    float x = 0, y = 0;
};

struct rkVec3 {
    float x = 0, y = 0, z = 0;
};

struct rkVec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct rkMat4 {
    float m[16]{};
};

struct rkRay {
    rkVec3 origin;
    rkVec3 direction;
};

// Points p on the plane satisfy normal . p + d = 0.
struct rkPlane {
    rkVec3 normal;
    float d = 0;
};

void Vec3Set(rkVec3* v, float x, float y, float z);
float Vec3Length(const rkVec3& v);
// A zero vector normalises to zero.
void Vec3Normalize(rkVec3* out, const rkVec3& v);
void Vec3Assign(rkVec3* out, const rkVec3& v);
void Vec3Cross(rkVec3* out, const rkVec3& a, const rkVec3& b);
void Vec3Add(rkVec3* out, const rkVec3& a, const rkVec3& b);
void Vec3Subtract(rkVec3* out, const rkVec3& a, const rkVec3& b);
void Vec3Scale(rkVec3* out, const rkVec3& v, float s);

float Vec2Length(const rkVec2& v);
// True when both components differ by less than 0.0001.
bool Vec2Equal(const rkVec2& a, const rkVec2& b);
// True when b - 0.0001 < a < b + 0.0001, compared in double precision.
bool FloatEqual(float a, float b);
float Square(float x);
float DegToRad(float degrees);
// 1 / sqrt(x) from the bit-level first guess and one Newton step (to about 0.2 %).
float FastInvSqrt(float x);

void Mat4Identity(rkMat4* m);
// out = a x b.
void Mat4Multiply(rkMat4* out, const rkMat4& a, const rkMat4& b);
void Mat4Scaling(rkMat4* m, float sx, float sy, float sz);
void Mat4Translation(rkMat4* m, float tx, float ty, float tz);
// Returns out, or null with out untouched when m is singular.
rkMat4* Mat4Inverse(rkMat4* out, const rkMat4& m);
// Returns m, or null with m untouched when aspect is 0, near equals far or the field of view
// has no sine.
rkMat4* Mat4Perspective(rkMat4* m, float fovyDegrees, float aspect, float zNear, float zFar);
void Mat4Orthographic(rkMat4* m, float left, float right, float bottom, float top, float zNear, float zFar);
void Mat4LookAt(rkMat4* m, const rkVec3& eye, const rkVec3& centre, const rkVec3& up);

// out = m x v.
void Vec4Transform(rkVec4* out, const rkVec4& v, const rkMat4& m);

// False when the ray runs parallel to the plane or points away from it.
bool RayPlaneIntersect(rkVec3* out, const rkRay& ray, const rkPlane& plane);
