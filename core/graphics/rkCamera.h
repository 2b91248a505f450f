#pragma once

#include "utility/MathUtil.h"

// Projection, model and view matrices, and the conversion between world points and design-space
// screen points (origin top-left, y down). The full transform is projection x view x model.
class rkCamera {
public:
    rkCamera();

    // Over the graphics device's design size.
    void Init(bool orthographic);
    // Orthographic: the design area maps to the screen, y down; the model and view matrices stay.
    // Perspective: a 60-degree view from in front of the design area's centre that shows the
    // plane z = 0 at almost the orthographic size.
    void Init(bool orthographic, float designWidth, float designHeight);
    void SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    void LookAt(const rkVec3& eye, const rkVec3& centre, const rkVec3& up);
    void SetModelMatrix(const rkMat4& matrix);

    void GetProjectionMatrix(rkMat4* out) const;
    // view x model.
    void GetModelViewMatrix(rkMat4* out) const;

    // A world point's position on the screen, in design units. The point must not lie in the
    // camera's eye plane.
    rkVec2 Project(float x, float y, float z) const;
    // The world point at a screen position and a depth from 0 (near) to 1 (far).
    rkVec3 Unproject(float x, float y, float depth) const;

    bool IsOrthographic() const { return m_orthographic; }

private:
    void GetTransform(rkMat4* out) const;

    bool m_orthographic = false;
    rkMat4 m_projection;
    rkMat4 m_model;
    rkMat4 m_view;
    float m_designWidth = 0;
    float m_designHeight = 0;
};
