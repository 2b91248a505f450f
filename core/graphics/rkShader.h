#pragma once

#include <string>

// Vertex attributes the engine feeds, by code; a shader binds them to locations in the order given.
enum rkVertexAttrib : int {
    kAttribPosition = 0,
    kAttribColor = 1,
    kAttribTexCoord0 = 2,
    kAttribTexCoord1 = 3,
};
constexpr int VERTEX_ATTRIB_MAX = 4;

// A named GPU program. The base does nothing, so a device without GL can stand in for tests.
// Calling order: Load (through the device's CreateShader), BindAttribLocation, Link, GetUniforms;
// then per use the device's ApplyShader (Use, SetMatrices).
class rkShader {
public:
    rkShader() = default;
    virtual ~rkShader() = default;
    rkShader(const rkShader&) = delete;
    rkShader& operator=(const rkShader&) = delete;

    [[nodiscard]] virtual bool Load(const std::string& name);
    // Binds attribute codes[i] to location i; null codes mean 0, 1, 2, 3 in order.
    virtual void BindAttribLocation(const int* codes, int count);
    [[nodiscard]] virtual bool Link();
    virtual void GetUniforms();
    virtual void Use();
    virtual void SetMatrices();
    virtual void SetResolution(float width, float height);

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
