/*
 * Builds a font from a parsed glyph table and one page texture, turning each glyph record into a
 * sprite that shows its part of the page. The table is parsed before the page is loaded, so a
 * broken table leaves no texture to give back. The font holds the page until its destructor
 * returns it to the graphics object. Measures from the file are divided by the scale: a glyph 64
 * pixels wide at scale 2 becomes 32 wide.
 */
#include "core/text/rkFontFNT.h"

#include "core/text/rkFntFile.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

rkFontFNT* rkFontFNT::Create(const std::string& fileName, float scale)
{
    auto* font = new rkFontFNT();
    if (!font->Load(fileName, scale)) {
        // The destructor is protected, so a font that failed to load goes through its reference
        // count.
        font->Release();
        return nullptr;
    }
    return font;
}

rkFontFNT::~rkFontFNT()
{
    if (m_page)
        rkGraphics::GetInstance().ReleaseTexture(m_page);
}

bool rkFontFNT::Load(const std::string& fileName, float scale)
{
    // Five characters is the shortest name with something before ".fnt". The negated test also
    // turns away a NaN scale, and zero would be divided by below.
    if (fileName.size() < 5 || !(scale > 0)) {
        LogError("bitmap font \"%s\": not a font file name", fileName.c_str());
        return false;
    }
    const std::string pageName = fileName.substr(0, fileName.size() - 3) + "png";

    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = rkFileUtils::GetInstance()->GetFileData(fileName, &size);
    if (!bytes) {
        LogError("bitmap font \"%s\": the file is missing or unreadable", fileName.c_str());
        return false;
    }
    rkFntFile file;
    std::string error;
    if (!file.Parse(bytes.get(), size, &error)) {
        LogError("bitmap font \"%s\": %s", fileName.c_str(), error.c_str());
        return false;
    }

    rkTexture* page = rkGraphics::GetInstance().LoadTexture(pageName);
    if (!page) {
        LogError("bitmap font \"%s\": its page image \"%s\" is missing or unreadable", fileName.c_str(),
                 pageName.c_str());
        return false;
    }
    if (m_page)
        rkGraphics::GetInstance().ReleaseTexture(m_page);
    m_page = page;
    // Glyph rectangles are in the file's pixels: the page is measured in the same units.
    page->SetSize(static_cast<int>(page->GetWidth() / scale), static_cast<int>(page->GetHeight() / scale),
                  page->GetContentWidth(), page->GetContentHeight());

    m_lineHeight = static_cast<float>(file.lineHeight) / scale;
    for (const rkFntGlyph& glyph : file.glyphs) {
        auto sprite = std::make_unique<rkSprite>(page, glyph.x / scale, glyph.y / scale, glyph.width / scale,
                                                 glyph.height / scale, glyph.anchorX / scale, glyph.anchorY / scale);
        AddGlyph(glyph.code, std::move(sprite), glyph.advance / scale);
    }
    // A line break gets an entry with no sprite and no advance.
    AddGlyph(u'\n', nullptr, 0);
    return true;
}
