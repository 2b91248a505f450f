#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "core/text/rkColorMarkup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class rkFont;
struct rkGlyph;

// Horizontal placement (low four bits) and vertical placement (next four) of Draw's point.
enum rkTextAlign : int {
    kTextAlignLeft = 0x00,
    kTextAlignRight = 0x01,
    kTextAlignCenter = 0x02,
    kTextAlignTop = 0x00,
    kTextAlignBottom = 0x10,
    kTextAlignMiddle = 0x20,
};

// One text laid out in one font: glyphs resolved once per change, colour markup ("[#RRGGBB#text]"),
// wrapping to a width, measurement, and drawing with alignment, a drop shadow, a uniform scale or
// an affine matrix. Units are points; y grows downwards and a text's y is the top of its first line
// unless the alignment says otherwise. Colours are packed (red in the lowest byte).
class rkText {
public:
    rkText();
    ~rkText();
    rkText(const rkText&) = delete;
    rkText& operator=(const rkText&) = delete;

    // Takes the font of a description from the font manager and its defaults (spacing, offset,
    // colours, shadow); the text is emptied.
    void SetFont(const std::string& name);
    void ReleaseFont();

    void SetText(const char* utf8);
    void SetTextW(std::u16string_view text);
    // As SetText/SetTextW after breaking the text into lines no wider than width.
    void SetTextWrapped(const char* utf8, float width);
    void SetTextWrappedW(std::u16string_view text, float width);

    void SetColor(uint32_t color) { m_color = color; }
    // a in 0-1, clamped.
    void SetAlpha(float a);
    void SetShadow(bool shadow) { m_shadow = shadow; }
    void SetShadowColor(uint32_t color) { m_shadowColor = color; }
    void SetShadowOffset(float x, float y);
    void SetSpacing(float character, float line);
    void SetDepth(float depth) { m_depth = depth; }
    void SetColorRunsEnabled(bool enabled) { m_colorRunsEnabled = enabled; }
    // Off: texts set afterwards are shown as given, markup included (what players type or send).
    void SetMarkupParsed(bool parsed) { m_markupParsed = parsed; }

    void Draw(int alignment, float x, float y);
    void DrawScaled(int alignment, float x, float y, float scale);
    void DrawWithMatrix(const rkAffineTransform& matrix, int alignment);

    // The width of the line starting at that glyph; with widest, of the widest line from there on.
    float GetLineWidth(int firstGlyph, bool widest) const;
    float GetHeight() const;
    int GetLineHeight() const;
    // The summed advances of the characters start to end (inclusive) of a UTF-8 text.
    float CalStringLength(const char* utf8, int start, int end) const;

    rkFont* GetFont() const { return m_font; }
    int GetLineCount() const { return m_lineCount; }
    int GetGlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    const rkGlyph* GetGlyph(int index) const { return m_glyphs[index]; }
    const std::vector<rkColorRun>& GetColorRuns() const { return m_colorRuns; }
    uint32_t GetColor() const { return m_color; }
    uint32_t GetShadowColor() const { return m_shadowColor; }
    bool HasShadow() const { return m_shadow; }
    float GetCharacterSpacing() const { return m_characterSpacing; }
    float GetLineSpacing() const { return m_lineSpacing; }
    float GetVerticalOffset() const { return m_verticalOffset; }

private:
    void ClearGlyphs();
    void ApplyFontDefaults();
    // The colour of glyph i in the main pass.
    uint32_t GlyphColor(int index) const;
    uint32_t ShadowPassColor() const;
    float LineStart(int alignment, float x, int firstGlyph, float scale) const;
    float BlockTop(int alignment, float y, float scale) const;

    std::vector<const rkGlyph*> m_glyphs;
    rkFont* m_font = nullptr;
    float m_characterSpacing = 0;
    float m_lineSpacing = 0;
    float m_verticalOffset = 0;
    float m_depth = 0;
    int m_lineCount = 0;
    std::vector<rkColorRun> m_colorRuns;
    bool m_colorRunsEnabled = true;
    bool m_markupParsed = true;
    uint32_t m_color = 0;
    uint32_t m_shadowColor = 0;
    float m_shadowOffsetX = 0;
    float m_shadowOffsetY = 0;
    bool m_shadow = false;
    // Scratch for markup stripping, kept to spare an allocation per change.
    std::u16string m_units;
};
