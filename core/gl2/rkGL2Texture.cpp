/*
 * Makes GL textures from pixel data or from text drawn with a system font, changes parts of them
 * and binds them for drawing. Before a texture is made, changed or deleted the device is told, so
 * that draws already recorded are carried out with the old contents; Bind tells it as well. The
 * engine's format code picks the table row used for both upload and update. The sizes handed to
 * SetContents are pixels divided by the scale, while GL keeps the full pixel size.
 */
#include "core/gl2/rkGL2Texture.h"

#include "core/graphics/ContentScale.h"
#include "core/text/SysFontText.h"
#include "core/gl2/rkGL2Graphics.h"
#include "utility/Log.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace {

// OpenGL ES 2 wants internalFormat equal to format for an uncompressed upload, and the
// uncompressed rows below keep to that.
struct GLFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
};

// Rows for the engine's codes 0-12 (rkPixelFormat.h); compressed rows have no format or type.
const GLFormat kGLFormats[] = {
    {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0},
};

const GLFormat* FindFormat(int format)
{
    // This is the bounds check for the table: each code that GetPixelFormatBits gives a size must
    // have a row.
    if (GetPixelFormatBits(format) == 0)
        return nullptr;
    return &kGLFormats[format];
}

} // namespace

rkGL2Texture::~rkGL2Texture()
{
    DeleteName();
}

void rkGL2Texture::DeleteName()
{
    if (m_name != 0) {
        rkGL2Graphics::GetInstance().OnTextureChanging();
        glDeleteTextures(1, &m_name);
        // Zero marks the object as having no texture, so a repeated call does nothing.
        m_name = 0;
    }
}

bool rkGL2Texture::InitWithData(const void* pixels, size_t byteCount, int format, int width, int height, float scale)
{
    const GLFormat* row = FindFormat(format);
    if (!pixels || !row)
        return false;
    const bool compressed = IsPixelFormatCompressed(format);
    // The refusals up to here come before DeleteName, so the object keeps its earlier texture.
    if (compressed && !rkGL2Graphics::GetInstance().GetCaps().AnyCompressed())
        return false;

    rkGL2Graphics::GetInstance().OnTextureChanging();
    // Rows are tightly packed. An RGB row 3 pixels wide has 9 bytes, and the default alignment of
    // 4 would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    DeleteName();
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Empties the errors left by earlier calls, so the check after the upload sees only the
    // upload's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (compressed)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, row->internalFormat, width, height, 0,
                               static_cast<GLsizei>(byteCount), pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, row->internalFormat, width, height, 0, row->format, row->type, pixels);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        LogError("texture upload of %dx%d in format %d failed: GL error 0x%x", width, height, format, error);
        DeleteName();
        return false;
    }
    // At scale 2 a texture 256 pixels wide counts as 128. Fractions are cut off, so 75 pixels
    // become 37.
    const int designWidth = static_cast<int>(width / scale);
    const int designHeight = static_cast<int>(height / scale);
    SetContents(format, designWidth, designHeight, designWidth, designHeight,
                HasPowerOfTwoSize(designWidth, designHeight));
    return true;
}

bool rkGL2Texture::InitWithText(const char* text, const char* fontName, float fontSize, int alignment, float boxWidth,
                                float boxHeight)
{
    const rkSysFontRenderer renderer = GetSysFontRenderer();
    // The renderer works in screen pixels: size 12 at scale 2 is drawn at 24. The measured sizes
    // are divided by the scale again below.
    const float scale = contentScale;
    rkSysFontTextResult result;
    if (!renderer || !text ||
        !renderer(text, fontName, static_cast<int>(scale * fontSize), static_cast<int>(scale * boxWidth),
                  static_cast<int>(scale * boxHeight), alignment, &result)) {
        LogError("cannot draw the text \"%s\" with the font %s", text ? text : "", fontName ? fontName : "");
        return false;
    }
    rkGL2Graphics::GetInstance().OnTextureChanging();
    DeleteName();
    glGenTextures(1, &m_name);
    // The binding is put back after the upload. It is read after DeleteName because deleting a
    // bound texture resets its binding to 0, so the deleted name cannot be restored.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, result.width, result.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 result.pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // The whole bitmap and the part the text fills are passed as separate sizes. The false makes
    // Bind clamp at the edges.
    SetContents(kPixelFormatRGBA8888, static_cast<int>(result.width / scale), static_cast<int>(result.height / scale),
                static_cast<int>(result.textWidth / scale), static_cast<int>(result.textHeight / scale), false);
    SetName(text);
    return true;
}

bool rkGL2Texture::UpdateData(const void* pixels, int x, int y, int w, int h)
{
    const GLFormat* row = FindFormat(GetPixelFormat());
    // Nothing can be updated before a first upload, and glTexSubImage2D does not take compressed
    // data.
    if (m_name == 0 || !row || IsPixelFormatCompressed(GetPixelFormat()))
        return false;
    rkGL2Graphics::GetInstance().OnTextureChanging();
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rectangle goes to GL as it is, so it counts texture pixels and not the scaled design
    // size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, row->format, row->type, pixels);
    return true;
}

void rkGL2Texture::Bind(int unit)
{
    rkGL2Graphics::GetInstance().OnTextureBinding();
    // The unit stays active afterwards, so later glBindTexture calls without a unit of their own
    // act on it.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // In OpenGL ES 2 a texture without power-of-two sides is incomplete when set to repeat and
    // samples as black.
    const GLint wrap = IsPowerOfTwo() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
