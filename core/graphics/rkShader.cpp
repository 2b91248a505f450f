/*
 * Supplies do-nothing defaults for a shader: loading stores the name and, like linking, always
 * reports success.
 */
#include "core/graphics/rkShader.h"

bool rkShader::Load(const std::string& name)
{
    m_name = name;
    return true;
}

void rkShader::BindAttribLocation(const int*, int) {}

bool rkShader::Link()
{
    return true;
}

void rkShader::GetUniforms() {}

void rkShader::Use() {}

void rkShader::SetMatrices() {}

void rkShader::SetResolution(float, float) {}
