#pragma once

#include "core/text/rkFontDesc.h"
#include "utility/rkRef.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class rkSprite;

// One character of a font: the sprite drawn at the pen (null when there is nothing to draw) and
// how far the pen moves. Sizes in points.
struct rkGlyph {
    std::unique_ptr<rkSprite> sprite;
    float advance = 0;
    char16_t code = 0;
};

// A font: glyphs by UTF-16 code unit. Texts hold pointers to its glyphs, which stay put for the
// font's life. Every font has a glyph for the line feed, with no sprite and no advance.
class rkFont : public rkRef {
public:
    // Null when the font has no glyph for the unit.
    const rkGlyph* GetGlyph(char16_t code) const;
    // Appends every distinct unit of the text that has no glyph, in order of first appearance.
    void GetMissingChars(std::u16string_view text, std::u16string& missing) const;
    // Makes the glyphs the text lacks, where the font can; true when it made any.
    [[nodiscard]] virtual bool LoadGlyphs(std::u16string_view text);

    float GetLineHeight() const { return m_lineHeight; }
    int GetGlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The description the font was made from; null for a font made without one.
    const rkFontDesc* GetDesc() const { return m_desc.get(); }
    void SetDesc(const rkFontDesc& desc) { m_desc = std::make_unique<rkFontDesc>(desc); }

protected:
    rkFont();
    ~rkFont() override;

    // Replaces any glyph of the same code.
    void AddGlyph(char16_t code, std::unique_ptr<rkSprite> sprite, float advance);

    float m_lineHeight = 0;

private:
    std::unique_ptr<rkFontDesc> m_desc;
    std::unordered_map<char16_t, rkGlyph> m_glyphs;
    std::string m_name;
};
