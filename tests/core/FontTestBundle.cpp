/*
 * Gives a font test its own folder and recording device: the write methods put files where the
 * global file lookup searches, the test draws text from them, and TakeQuads turns the recorded
 * triangles back into rectangles. The file lookup and the font manager are global, so two bundles
 * alive at once would disturb each other.
 */
#include "tests/core/FontTestBundle.h"

#include "core/text/rkFontManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/image/ImageFiles.h"

#include <fstream>
#include <iterator>

FontTestBundle::FontTestBundle()
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{dir.Path(), dir.Path()}));
}

FontTestBundle::~FontTestBundle()
{
    // The destructor body runs before the members are destroyed, so the fonts are unloaded while
    // the folder, the file lookup and the recording device still exist.
    rkFontManager::GetInstance().UnloadAll();
    rkFileUtils::SetInstance(nullptr);
}

void FontTestBundle::WriteBitmapFont(const std::string& base, const std::vector<rkFntGlyph>& glyphs,
                                     int lineHeight) const
{
    rkFntFile file;
    file.lineHeight = lineHeight;
    file.glyphs = glyphs;
    const std::vector<uint8_t> bytes = file.Serialize();
    dir.Write(base + ".fnt", std::string(bytes.begin(), bytes.end()));
    dir.Write(base + ".png", EncodePng({64, 64, 6, 8, std::vector<int>(64 * 64 * 4, 255)}));
}

std::string FontTestBundle::WriteFontResource(const std::string& descriptions) const
{
    return dir.Write("font_resource.xml",
                     "<FontResource><PHONE><SD>" + descriptions + "</SD></PHONE></FontResource>");
}

void FontTestBundle::CopySystemFont(const std::string& systemFile, const std::string& name) const
{
    // A system file that cannot be opened gives an empty copy here, not an error.
    std::ifstream input(systemFile, std::ios::binary);
    dir.Write(name, std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()));
}

std::vector<DrawnQuad> FontTestBundle::TakeQuads()
{
    graphics.Flush();
    std::vector<DrawnQuad> quads;
    for (const RecordingGraphics::Draw& run : graphics.Runs()) {
        // Each quad is the triangles (B, A, C) and (A, D, C) of its corners A (top-left), B, C, D.
        for (size_t i = 0; i + 5 < run.vertices.size(); i += 6) {
            // The six vertices come in the order B, A, C, A, D, C, so index 1 is A and index 2 is
            // C; these opposite corners give position and size.
            const rkBatchVertex& topLeft = run.vertices[i + 1];
            const rkBatchVertex& bottomRight = run.vertices[i + 2];
            if (bottomRight.x == topLeft.x)
                continue; // the empty space glyph
            quads.push_back({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, topLeft.color});
        }
    }
    graphics.Forget();
    return quads;
}

std::vector<rkFntGlyph> StandardGlyphs()
{
    std::vector<rkFntGlyph> glyphs;
    auto add = [&glyphs](char16_t code, int advance, int width) {
        rkFntGlyph glyph;
        glyph.code = code;
        // The column repeats after six glyphs: the first six get x 0 to 50, the seventh gets 0
        // again.
        glyph.x = static_cast<int16_t>(glyphs.size() % 6 * 10);
        glyph.width = static_cast<uint8_t>(width);
        glyph.height = kStandardLineHeight;
        glyph.advance = static_cast<uint8_t>(advance);
        glyphs.push_back(glyph);
    };
    for (char16_t c : std::u16string(u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:!?[]#()"))
        add(c, 10, 10);
    add(u' ', 5, 0);
    for (char16_t c : std::u16string(u"一二三四。、“"))
        add(c, 20, 20);
    return glyphs;
}
