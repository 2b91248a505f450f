#include "core/gl2/rkGL2Graphics.h"

#include "core/ContentScale.h"
#include "core/gl2/rkGL2RenderTexture.h"
#include "core/gl2/rkGL2Shader.h"
#include "core/gl2/rkGL2Texture.h"
#include "core/rkPixelFormat.h"
#include "utility/Log.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace {

bool HasExtension(const char* extensions, const char* name)
{
    return extensions && std::strstr(extensions, name) != nullptr;
}

const void* Offset(size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

rkGL2Graphics& rkGL2Graphics::GetInstance()
{
    static rkGL2Graphics device;
    return device;
}

rkGL2Graphics::~rkGL2Graphics()
{
    if (m_whiteTexture)
        m_whiteTexture->Release();
}

void rkGL2Graphics::Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight,
                         bool retina, bool tablet)
{
    rkGraphics::Init(designWidth, designHeight, orientation, deviceWidth, deviceHeight, retina, tablet);
    glViewport(0, 0, m_deviceWidth, m_deviceHeight);
    glScissor(0, 0, m_deviceWidth, m_deviceHeight);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_caps.bgra8888 = HasExtension(extensions, "GL_IMG_texture_format_BGRA888");
    m_caps.pvrtc = HasExtension(extensions, "GL_IMG_texture_compression_pvrtc");
    m_caps.vertexArrayObject = HasExtension(extensions, "vertex_array_object");

    LoadStockShaders();
    SetShader(m_stockShaders[kShaderSpriteNormal]);
    SetCamera(m_camera);
    ApplyShader(m_stockShaders[kShaderDrawPrim]);

    for (uint32_t* buffer : {&m_primitiveBuffer, &m_twoTexBuffer, &m_batchBuffer}) {
        if (*buffer == 0)
            glGenBuffers(1, buffer);
        glBindBuffer(GL_ARRAY_BUFFER, *buffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (!m_whiteTexture) {
        const uint32_t white = 0xFFFFFFFF;
        m_whiteTexture = CreateTexture();
        if (!m_whiteTexture->InitWithData(&white, sizeof(white), kPixelFormatRGBA8888, 1, 1, 1))
            LogError("the white texture could not be made: untextured shapes draw nothing");
    }
}

int rkGL2Graphics::GetBitsPerPixel(int format)
{
    return GetPixelFormatBits(format);
}

void rkGL2Graphics::BeginFrame()
{
    rkGraphics::BeginFrame();
    glClear(GL_COLOR_BUFFER_BIT);
}

void rkGL2Graphics::SetCamera(const rkCamera& camera)
{
    Flush();
    camera.GetProjectionMatrix(&m_projection);
    camera.GetModelViewMatrix(&m_modelView);
    Mat4Multiply(&m_modelViewProjection, m_projection, m_modelView);
}

void rkGL2Graphics::SetViewTransform(float x, float y, float sx, float sy)
{
    rkGraphics::SetViewTransform(x, y, sx, sy);
    rkMat4 scaling;
    rkMat4 translation;
    Mat4Scaling(&scaling, sx, sy, 1);
    Mat4Translation(&translation, -x, -y, 0);
    rkMat4 model;
    Mat4Multiply(&model, scaling, translation);
    m_camera.SetModelMatrix(model);
    SetCamera(m_camera);
}

void rkGL2Graphics::SetClipRect(float x, float y, float w, float h)
{
    rkGraphics::SetClipRect(x, y, w, h);
    Flush();
    const float sx = m_viewScaleX;
    const float sy = m_viewScaleY;
    if (sx * w < 0 || sy * h < 0) {
        glScissor(0, 0, m_deviceWidth, m_deviceHeight);
        return;
    }
    // Design y runs downwards, GL y upwards.
    const int left = static_cast<int>(m_scaleX * sx * (x - m_viewOffsetX));
    const int bottom = static_cast<int>(m_scaleY * (m_designHeight - sy * (y - m_viewOffsetY) - sy * h));
    glScissor(left, bottom, static_cast<int>(m_scaleX * sx * w), static_cast<int>(m_scaleY * sy * h));
}

void rkGL2Graphics::SetLineWidth(float width)
{
    if (width == static_cast<float>(m_lineWidth))
        return;
    Flush();
    glLineWidth(contentScale * width);
    m_lineWidth = static_cast<int>(width);
}

rkTexture* rkGL2Graphics::CreateTexture()
{
    return new rkGL2Texture;
}

rkShader* rkGL2Graphics::CreateShader(const std::string& name)
{
    rkGL2Shader* shader = new rkGL2Shader;
    if (!shader->Load(name)) {
        delete shader;
        return nullptr;
    }
    return shader;
}

rkRenderTexture* rkGL2Graphics::CreateRenderTexture()
{
    return new rkGL2RenderTexture;
}

void rkGL2Graphics::SetVertexLayout(int count, int positionSize, int stride)
{
    const size_t colourOffset = positionSize * sizeof(float);
    const size_t coordinatesOffset = colourOffset + 4;
    for (int attribute = 0; attribute < VERTEX_ATTRIB_MAX; ++attribute) {
        if (attribute < count)
            glEnableVertexAttribArray(attribute);
        else
            glDisableVertexAttribArray(attribute);
    }
    glVertexAttribPointer(kAttribPosition, positionSize, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(colourOffset));
    for (int attribute = kAttribTexCoord0; attribute < count; ++attribute)
        glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, stride,
                              Offset(coordinatesOffset + (attribute - kAttribTexCoord0) * 2 * sizeof(float)));
}

uint32_t rkGL2Graphics::DrawMode(int mode) const
{
    return mode == kPrimitiveLines ? GL_LINES : GL_TRIANGLES;
}

void rkGL2Graphics::DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode)
{
    // Queued quads were submitted first, so they are drawn first.
    Flush();
    ApplyBlendMode(m_blendMode);
    ApplyShader(m_stockShaders[kShaderDrawPrim]);
    glBindBuffer(GL_ARRAY_BUFFER, m_primitiveBuffer);
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(rkPrimitiveVertex), vertices, GL_DYNAMIC_DRAW);
    SetVertexLayout(2, 2, sizeof(rkPrimitiveVertex));
    glDrawArrays(DrawMode(mode), 0, count);
    ++m_frameDrawCalls;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rkGL2Graphics::DrawMultiTexVertices(const rkTwoTexVertex* vertices, int count, int mode)
{
    Flush();
    glBindBuffer(GL_ARRAY_BUFFER, m_twoTexBuffer);
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(rkTwoTexVertex), vertices, GL_DYNAMIC_DRAW);
    SetVertexLayout(4, 3, sizeof(rkTwoTexVertex));
    glDrawArrays(DrawMode(mode), 0, count);
    ++m_frameDrawCalls;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rkGL2Graphics::Flush()
{
    if (!CommitForFlush())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_batchBuffer);
    glBufferData(GL_ARRAY_BUFFER, m_vertexCount * sizeof(rkBatchVertex), m_vertices.data(), GL_DYNAMIC_DRAW);
    SetVertexLayout(3, 3, sizeof(rkBatchVertex));
    // GL state is set only where a run differs from the one before it.
    const DrawCommand* previous = nullptr;
    for (int i = 0; i < m_commandCount; ++i) {
        const DrawCommand& command = m_commands[i];
        if (!previous || command.blendMode != previous->blendMode)
            ApplyBlendMode(command.blendMode);
        if (!previous || command.textures[0] != previous->textures[0]) {
            rkTexture* texture = command.textures[0] ? command.textures[0] : m_whiteTexture;
            if (texture)
                texture->Bind(0);
        }
        if (!previous || command.shader != previous->shader)
            ApplyShader(command.shader);
        glDrawArrays(DrawMode(m_primitiveMode), command.first, command.count);
        ++m_frameDrawCalls;
        previous = &command;
    }
    ClearBatch();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rkGL2Graphics::ApplyBlendMode(int mode)
{
    switch (mode) {
    case kBlendAdditive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case kBlendAlpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case kBlendMultiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    case kBlendMultiplyAdd: glBlendFunc(GL_DST_COLOR, GL_ONE); break;
    case kBlendPremultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    default: break; // the blend function in force stays
    }
}

void rkGL2Graphics::ApplyShader(rkShader* shader)
{
    if (!shader)
        return;
    shader->Use();
    shader->SetMatrices();
}
