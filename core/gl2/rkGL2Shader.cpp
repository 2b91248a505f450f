/*
 * Builds a GL program from two source files and feeds its uniforms. Load compiles and attaches the
 * sources but does not link, so BindAttribLocation can still choose the attribute slots. Link then
 * fixes those slots, and GetUniforms has to follow it, because locations exist only in a linked
 * program. SetMatrices writes to whichever program is current, so Use must come before it.
 * Uniforms the program lacks stay at -1 and are skipped.
 */
#include "core/gl2/rkGL2Shader.h"

#include "core/gl2/rkGL2Graphics.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <GLES2/gl2.h>

#include <memory>

namespace {

// The codes given to BindAttribLocation are indices into this table, so its order matters to the
// callers.
const char* const kAttributeNames[VERTEX_ATTRIB_MAX] = {"a_position", "a_color", "a_texCoord0", "a_texCoord1"};
// Must keep the order of rkShaderUniform, since GetUniforms stores each location under the index
// of its name. The six textures take 6 to 11, which puts u_resolution at 12.
const char* const kUniformNames[kUniformCount] = {
    "u_PMatrix",   "u_MVMatrix",  "u_MVPMatrix",  "u_Time",       "u_SinTime",    "u_CosTime",    "u_Texture0",
    "u_Texture1",  "u_Texture2",  "u_Texture3",   "u_Texture4",   "u_Texture5",   "u_resolution",
};

// The whole file with a terminating NUL; empty when it cannot be read.
std::unique_ptr<char[]> ReadSource(const std::string& path)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb"))
        return nullptr;
    const size_t size = static_cast<size_t>(file.GetSize());
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (!file.Read(text.get(), size))
        return nullptr;
    text[size] = '\0';
    return text;
}

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    // The length GL reports includes the terminating NUL. Going through c_str() builds the result
    // anew without it.
    return log.c_str();
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

} // namespace

// Location 0 is a valid one, so an array of zeros would not do. With -1 everywhere, the setters do
// nothing for uniforms not yet looked up.
std::array<int, kUniformCount> rkGL2Shader::MissingUniforms()
{
    std::array<int, kUniformCount> uniforms;
    uniforms.fill(-1);
    return uniforms;
}

rkGL2Shader::~rkGL2Shader()
{
    // The shader names are still set here only if Link was never reached, as Link deletes and
    // zeroes them.
    if (m_vertexShader != 0)
        glDeleteShader(m_vertexShader);
    if (m_fragmentShader != 0)
        glDeleteShader(m_fragmentShader);
    if (m_program != 0)
        glDeleteProgram(m_program);
}

bool rkGL2Shader::Load(const std::string& name)
{
    if (!rkShader::Load(name))
        return false;
    const std::string vertexPath = GetResourceFullPath(("shader/" + name + ".vsh").c_str());
    const std::string fragmentPath = GetResourceFullPath(("shader/" + name + ".fsh").c_str());
    if (vertexPath.empty() || fragmentPath.empty()) {
        LogError("shader \"%s\": source files not found", name.c_str());
        return false;
    }
    std::unique_ptr<char[]> vertexText = ReadSource(vertexPath);
    std::unique_ptr<char[]> fragmentText = ReadSource(fragmentPath);
    if (!vertexText || !fragmentText) {
        LogError("shader \"%s\": cannot read its sources", name.c_str());
        return false;
    }
    return CreateProgram(vertexText.get(), fragmentText.get());
}

bool rkGL2Shader::CreateProgram(const char* vertexText, const char* fragmentText)
{
    // Kept in the member from the start, so the destructor deletes the program when a source is
    // refused. A null text leaves its stage out and is no failure here.
    m_program = glCreateProgram();
    if (vertexText && !CompileShader(&m_vertexShader, GL_VERTEX_SHADER, vertexText))
        return false;
    if (fragmentText && !CompileShader(&m_fragmentShader, GL_FRAGMENT_SHADER, fragmentText))
        return false;
    if (m_vertexShader != 0)
        glAttachShader(m_program, m_vertexShader);
    if (m_fragmentShader != 0)
        glAttachShader(m_program, m_fragmentShader);
    return true;
}

bool rkGL2Shader::CompileShader(uint32_t* name, uint32_t type, const char* text)
{
    if (!text)
        return false;
    *name = glCreateShader(type);
    // GL joins both strings into one source. A #version line in the file would no longer come
    // first and would be rejected.
    const char* sources[2] = {type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
                              text};
    glShaderSource(*name, 2, sources, nullptr);
    glCompileShader(*name);
    GLint status = 0;
    glGetShaderiv(*name, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        LogError("shader \"%s\": the %s source does not compile: %s", GetName().c_str(),
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(*name).c_str());
        return false;
    }
    return true;
}

// Gives attribute slot i the name that codes[i] selects, or name i when codes is null. Codes {0,
// 2} put a_position in slot 0 and a_texCoord0 in slot 1. The binding takes effect at the next
// link, so this must run before Link.
void rkGL2Shader::BindAttribLocation(const int* codes, int nums)
{
    RK_ASSERT(nums <= VERTEX_ATTRIB_MAX);
    for (int i = 0; i < nums; ++i) {
        const int code = codes ? codes[i] : i;
        // A code out of range leaves its slot unnamed.
        if (code >= 0 && code < VERTEX_ATTRIB_MAX)
            glBindAttribLocation(m_program, i, kAttributeNames[code]);
    }
}

bool rkGL2Shader::Link()
{
    glLinkProgram(m_program);
    // Attached shaders live on with the program; the names are not needed any more.
    for (uint32_t* shader : {&m_vertexShader, &m_fragmentShader}) {
        if (*shader != 0) {
            // Zeroing the name afterwards keeps the destructor from deleting it a second time.
            // This happens before the status check, so a failed link drops the shaders too.
            glDeleteShader(*shader);
            *shader = 0;
        }
    }
    GLint status = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        LogError("shader \"%s\": the program does not link: %s", GetName().c_str(), ProgramLog(m_program).c_str());
        return false;
    }
    return true;
}

void rkGL2Shader::GetUniforms()
{
    for (int i = 0; i < kUniformCount; ++i)
        m_uniforms[i] = glGetUniformLocation(m_program, kUniformNames[i]);
    // glUniform1i writes to the current program, so this one is made current first, and it stays
    // so afterwards.
    Use();
    // Sampler u_TextureN reads texture unit N. The program remembers the value, so setting it once
    // after linking is enough.
    for (int unit = 0; unit < 6; ++unit)
        if (m_uniforms[kUniformTexture0 + unit] != -1)
            glUniform1i(m_uniforms[kUniformTexture0 + unit], unit);
}

void rkGL2Shader::Use()
{
    glUseProgram(m_program);
}

void rkGL2Shader::SetMatrices()
{
    const rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    // In the order of the first three rkShaderUniform values, so one index serves both. OpenGL ES
    // 2 accepts only GL_FALSE for transposing, so the matrices must be stored column by column.
    const rkMat4* matrices[3] = {&device.GetProjectionMatrix(), &device.GetModelViewMatrix(),
                                 &device.GetModelViewProjectionMatrix()};
    for (int i = 0; i < 3; ++i)
        if (m_uniforms[kUniformPMatrix + i] != -1)
            glUniformMatrix4fv(m_uniforms[kUniformPMatrix + i], 1, GL_FALSE, matrices[i]->m);
}

void rkGL2Shader::SetResolution(float width, float height)
{
    if (m_uniforms[kUniformResolution] == -1)
        return;
    // A uniform is set on the program in use; the batch applies its own shader again when it draws.
    Use();
    glUniform2f(m_uniforms[kUniformResolution], width, height);
}
