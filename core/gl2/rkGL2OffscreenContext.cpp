/*
 * Opens an EGL display that belongs to no window system, makes an OpenGL ES 2 context current
 * without a surface, and gives it a texture-backed framebuffer to draw into. Open stores each
 * handle in the object as soon as it exists, so the destructor can undo a setup that stopped half
 * way. The framebuffer stays the draw target until another one is bound; BindFrame then brings it
 * back together with its viewport. ReadPixels copies the frame out and leaves the framebuffer
 * binding as it found it.
 */
#include "core/gl2/rkGL2OffscreenContext.h"

#include "utility/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

std::unique_ptr<rkGL2OffscreenContext> rkGL2OffscreenContext::Create(int width, int height)
{
    // The constructor is private, so std::make_unique cannot reach it. When Open fails, the
    // pointer's destructor releases whatever was made.
    std::unique_ptr<rkGL2OffscreenContext> context(new rkGL2OffscreenContext);
    if (!context->Open(width, height))
        return nullptr;
    return context;
}

bool rkGL2OffscreenContext::Open(int width, int height)
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // eglGetProcAddress may return a pointer even for a function the display cannot run, so the
    // extension string has to agree.
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") || !getPlatformDisplay) {
        LogError("EGL: the surfaceless platform is not available");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        LogError("EGL: cannot initialise the surfaceless display (0x%x)", eglGetError());
        return false;
    }
    // Stored only once eglInitialize has succeeded, so the destructor terminates only a display
    // that was initialised.
    m_display = display;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig can succeed and still match nothing, hence the separate test of the count.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount == 0) {
        LogError("EGL: no configuration for OpenGL ES 2");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        LogError("EGL: cannot create an OpenGL ES 2 context (0x%x)", eglGetError());
        return false;
    }
    m_context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        LogError("EGL: cannot make the context current without a surface (0x%x)", eglGetError());
        return false;
    }

    glGenTextures(1, &m_colour);
    glBindTexture(GL_TEXTURE_2D, m_colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_framebuffer);
    // The size must be set before BindFrame, which takes the viewport from it.
    m_width = width;
    m_height = height;
    BindFrame();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogError("GL: the offscreen frame of %dx%d is incomplete", width, height);
        return false;
    }
    return true;
}

rkGL2OffscreenContext::~rkGL2OffscreenContext()
{
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour != 0)
        glDeleteTextures(1, &m_colour);
    if (m_display) {
        // A context that is still current is only marked for destruction, so it is let go first.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context)
            eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }
}

void rkGL2OffscreenContext::BindFrame()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
}

std::vector<uint8_t> rkGL2OffscreenContext::ReadPixels() const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(m_width) * m_height * 4);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    // GL rows run bottom to top.
    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    // Row y changes places with row height - 1 - y. With 5 rows, 0 swaps with 4 and 1 with 3, and
    // the middle row stays.
    for (int y = 0; y < m_height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * rowBytes, pixels.begin() + (y + 1) * rowBytes,
                         pixels.end() - (y + 1) * rowBytes);
    return pixels;
}
