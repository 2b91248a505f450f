#pragma once

#include "core/graphics/rkShader.h"

#include <array>
#include <cstdint>

// Uniforms the engine looks up in every program, by index; -1 when the program lacks one.
enum rkShaderUniform : int {
    kUniformPMatrix = 0,
    kUniformMVMatrix,
    kUniformMVPMatrix,
    kUniformTime,
    kUniformSinTime,
    kUniformCosTime,
    kUniformTexture0,
    kUniformResolution = kUniformTexture0 + 6,
    kUniformCount,
};

// A program over OpenGL ES 2 built from "shader/<name>.vsh" and "shader/<name>.fsh" in the bundle.
// The sources are GLSL ES 1.00 without a version line: each gets a precision line in front (high
// for vertices, medium for fragments). A source that does not compile or a program that does not
// link is reported with its log and refused.
class rkGL2Shader : public rkShader {
public:
    rkGL2Shader() = default;
    ~rkGL2Shader() override;

    [[nodiscard]] bool Load(const std::string& name) override;
    [[nodiscard]] bool CreateProgram(const char* vertexText, const char* fragmentText);
    [[nodiscard]] bool CompileShader(uint32_t* name, uint32_t type, const char* text);
    void BindAttribLocation(const int* codes, int nums) override;
    [[nodiscard]] bool Link() override;
    void GetUniforms() override;
    void Use() override;
    // The graphics device's projection, model-view and model-view-projection matrices.
    void SetMatrices() override;
    void SetResolution(float width, float height) override;

    uint32_t GetProgram() const { return m_program; }
    int GetUniformLocation(int uniform) const { return m_uniforms[uniform]; }

private:
    uint32_t m_program = 0;
    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    std::array<int, kUniformCount> m_uniforms = MissingUniforms();

    static std::array<int, kUniformCount> MissingUniforms();
};
