/*
 * Stores glyphs by code unit and provides lookup; this base version of LoadGlyphs makes none.
 */
#include "core/text/rkFont.h"

#include "core/graphics/rkSprite.h"

#include <algorithm>

rkFont::rkFont()
{
    // With this entry GetMissingChars does not report line feeds.
    AddGlyph(u'\n', nullptr, 0);
}

rkFont::~rkFont() = default;

const rkGlyph* rkFont::GetGlyph(char16_t code) const
{
    auto found = m_glyphs.find(code);
    return found == m_glyphs.end() ? nullptr : &found->second;
}

void rkFont::GetMissingChars(std::u16string_view text, std::u16string& missing) const
{
    // Duplicates are sought only among units this call appends.
    const size_t start = missing.size();
    for (char16_t unit : text) {
        if (GetGlyph(unit))
            continue;
        if (std::find(missing.begin() + start, missing.end(), unit) == missing.end())
            missing.push_back(unit);
    }
}

bool rkFont::LoadGlyphs(std::u16string_view)
{
    return false;
}

void rkFont::AddGlyph(char16_t code, std::unique_ptr<rkSprite> sprite, float advance)
{
    // Reuses an existing entry, so pointers to the glyph stay valid when it is replaced.
    rkGlyph& glyph = m_glyphs[code];
    glyph.sprite = std::move(sprite);
    glyph.advance = advance;
    glyph.code = code;
}
