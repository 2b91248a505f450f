/*
 * Turns a texture into a draw target through a framebuffer object. Init makes the zero-filled
 * texture and attaches it; Begin and End then bracket the drawing. Begin tells the device before
 * it touches GL, so draws recorded earlier still reach the old target, and End tells it only after
 * framebuffer 0 is back.
 */
#include "core/gl2/rkGL2RenderTexture.h"

#include "core/graphics/rkGraphics.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2Texture.h"
#include "utility/Log.h"

#include <GLES2/gl2.h>

#include <vector>

rkGL2RenderTexture::~rkGL2RenderTexture()
{
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
}

bool rkGL2RenderTexture::Init(int width, int height, int format)
{
    // Four bytes a pixel is the widest uncompressed format, so narrower ones read only part of the
    // buffer.
    const size_t byteCount = static_cast<size_t>(width) * height * 4;
    const std::vector<uint8_t> zeros(byteCount, 0);
    m_texture = rkGraphics::GetInstance().CreateTextureFromData(zeros.data(), byteCount, format, width, height, 1);
    if (!m_texture)
        return false;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<rkGL2Texture*>(m_texture)->GetGLName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is tested, so a failure leaves no incomplete target bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("render texture of %dx%d: framebuffer incomplete (0x%x)", width, height, status);
        return false;
    }
    m_pixelFormat = format;
    m_width = width;
    m_height = height;
    return true;
}

void rkGL2RenderTexture::Begin()
{
    rkGL2Graphics::GetInstance().BeginRenderTarget();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glScissor(0, 0, m_width, m_height);
}

void rkGL2RenderTexture::End()
{
    const rkGraphics& device = rkGraphics::GetInstance();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, device.GetDeviceWidth(), device.GetDeviceHeight());
    glScissor(0, 0, device.GetDeviceWidth(), device.GetDeviceHeight());
    rkGL2Graphics::GetInstance().EndRenderTarget();
}
