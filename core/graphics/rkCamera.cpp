/*
 * Builds the projection, model and view matrices and converts points between world and screen
 * through their product. Init fixes the design size and the projection; in perspective mode it
 * also places the eye through LookAt. Project and Unproject both fetch the combined matrix from
 * GetTransform on each call, so a matrix changed in between takes effect at once.
 */
#include "core/graphics/rkCamera.h"

#include "core/graphics/rkGraphics.h"
#include "utility/Assert.h"

namespace {

// At this distance a 60-degree view spans slightly more than the design height.
constexpr float kPerspectiveDistanceDivisor = 1.1566f;

} // namespace

rkCamera::rkCamera()
{
    Mat4Identity(&m_projection);
    Mat4Identity(&m_model);
    Mat4Identity(&m_view);
}

void rkCamera::Init(bool orthographic)
{
    const rkGraphics& device = rkGraphics::GetInstance();
    Init(orthographic, static_cast<float>(device.GetDesignWidth()), static_cast<float>(device.GetDesignHeight()));
}

void rkCamera::Init(bool orthographic, float designWidth, float designHeight)
{
    // Project and Unproject scale by this size, so Init must run first: with the initial zeros,
    // Project collapses to the origin and Unproject divides by zero.
    m_designWidth = designWidth;
    m_designHeight = designHeight;
    if (orthographic) {
        // Passing the design height as bottom and 0 as top is what makes y grow downwards.
        Mat4Orthographic(&m_projection, 0, designWidth, designHeight, 0, -1, 1);
        m_orthographic = true;
        return;
    }
    // The eye sits this far in front of z = 0 and the far plane is at twice the distance, so
    // geometry is visible equally far behind that plane.
    const float distance = designHeight / kPerspectiveDistanceDivisor;
    SetPerspective(60.0f, designWidth / designHeight, 0.1f, 2 * distance);
    // The negative up vector keeps design y pointing down the screen.
    LookAt({designWidth / 2, designHeight / 2, -distance}, {designWidth / 2, designHeight / 2, 0}, {0, -1, 0});
}

void rkCamera::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    Mat4Perspective(&m_projection, fovyDegrees, aspect, zNear, zFar);
    m_orthographic = false;
}

void rkCamera::LookAt(const rkVec3& eye, const rkVec3& centre, const rkVec3& up)
{
    Mat4LookAt(&m_view, eye, centre, up);
}

void rkCamera::SetModelMatrix(const rkMat4& matrix)
{
    m_model = matrix;
}

void rkCamera::GetProjectionMatrix(rkMat4* out) const
{
    *out = m_projection;
}

void rkCamera::GetModelViewMatrix(rkMat4* out) const
{
    Mat4Multiply(out, m_view, m_model);
}

void rkCamera::GetTransform(rkMat4* out) const
{
    rkMat4 modelView;
    GetModelViewMatrix(&modelView);
    Mat4Multiply(out, m_projection, modelView);
}

rkVec2 rkCamera::Project(float x, float y, float z) const
{
    rkMat4 transform;
    GetTransform(&transform);
    rkVec4 clipPos;
    Vec4Transform(&clipPos, {x, y, z, 1}, transform);
    RK_ASSERT(clipPos.w != 0.0f);
    // Maps -1..1 to the design area with y flipped: on 960 x 640, the centre (0, 0) gives (480,
    // 320) and y = 1 gives the top edge, 0.
    return {(clipPos.x / clipPos.w + 1) * 0.5f * m_designWidth,
            (1 - (clipPos.y / clipPos.w + 1) * 0.5f) * m_designHeight};
}

rkVec3 rkCamera::Unproject(float x, float y, float depth) const
{
    rkMat4 transform;
    GetTransform(&transform);
    // A transform that cannot be inverted is used as it is.
    rkMat4 inverse = transform;
    Mat4Inverse(&inverse, transform);
    // Reverses the mapping in Project: design y 0 becomes 1, the full height becomes -1, and depth
    // 0..1 becomes -1..1.
    const rkVec4 device = {2 * x / m_designWidth - 1, 2 * (m_designHeight - y) / m_designHeight - 1, 2 * depth - 1, 1};
    rkVec4 world;
    Vec4Transform(&world, device, inverse);
    // A zero w has no finite point to divide out, so the undivided components are returned.
    if (world.w != 0)
        return {world.x / world.w, world.y / world.w, world.z / world.w};
    return {world.x, world.y, world.z};
}
