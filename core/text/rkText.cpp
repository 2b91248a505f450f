/*
 * Resolves a text into a row of glyph pointers from one font, then measures and draws that row.
 * SetFont comes first: without a font the text stays empty, and loading one overwrites spacing,
 * colours and shadow, so the setters belong after it. Wrapped text gets its line feeds from
 * rkTextWrapper and then goes through SetTextW like other text. Drawing reads spacing and colours
 * anew at each call.
 */
#include "core/text/rkText.h"

#include "core/graphics/ContentScale.h"
#include "core/text/rkFont.h"
#include "core/text/rkFontManager.h"
#include "core/graphics/rkSprite.h"
#include "core/text/rkTextWrapper.h"
#include "utility/Assert.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDefaultShadow = 0xC8000000u;

uint32_t Channel(uint32_t color, int index)
{
    return (color >> (index * 8)) & 0xFFu;
}

uint32_t WithAlpha(uint32_t color, uint32_t alpha)
{
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

// Positions are snapped to device pixels so unscaled text stays sharp.
float SnapToPixel(float value)
{
    const float scale = contentScale;
    return std::floor(value * scale + 0.5f) / scale;
}

std::u16string ToUtf16(const char* utf8)
{
    // One unit per UTF-8 byte is enough, since no character takes more UTF-16 units than bytes;
    // the extra one holds the terminator at which the string below ends.
    std::vector<char16_t> buffer(std::strlen(utf8) + 1);
    Utf8ToUtf16(utf8, buffer.data(), buffer.size() * sizeof(char16_t));
    return std::u16string(buffer.data());
}

// A unit without a glyph is null here, so a line feed starts a new line only when the font has a
// glyph for it.
bool IsLineFeed(const rkGlyph* glyph)
{
    return glyph && glyph->code == u'\n';
}

} // namespace

rkText::rkText() = default;

rkText::~rkText()
{
    ReleaseFont();
}

void rkText::SetFont(const std::string& name)
{
    ReleaseFont();
    m_font = rkFontManager::GetInstance().LoadFont(name);
    ApplyFontDefaults();
}

void rkText::ReleaseFont()
{
    // The glyph pointers came from this font, so they go before it is released.
    ClearGlyphs();
    if (m_font) {
        rkFontManager::GetInstance().ReleaseFont(m_font);
        m_font = nullptr;
    }
}

void rkText::ApplyFontDefaults()
{
    const rkFontDesc* desc = m_font ? m_font->GetDesc() : nullptr;
    if (desc) {
        m_characterSpacing = desc->characterSpacing;
        m_lineSpacing = desc->lineSpacing;
        m_verticalOffset = desc->offsetY;
        m_color = desc->defaultColor;
        m_shadowColor = desc->shadowColor;
        m_shadowOffsetX = desc->shadowOffsetX;
        m_shadowOffsetY = desc->shadowOffsetY;
        m_shadow = desc->shadow;
    } else {
        m_characterSpacing = 0;
        m_lineSpacing = 0;
        m_verticalOffset = 0;
        m_color = kVertexWhite;
        m_shadowColor = kDefaultShadow;
        m_shadowOffsetX = 0;
        m_shadowOffsetY = 1;
        m_shadow = false;
    }
}

void rkText::ClearGlyphs()
{
    m_glyphs.clear();
    m_colorRuns.clear();
    m_lineCount = 0;
}

void rkText::SetText(const char* utf8)
{
    // Cleared first so that a null string or a missing font leaves an empty text, not the previous
    // one.
    ClearGlyphs();
    if (utf8 && m_font)
        SetTextW(ToUtf16(utf8));
}

void rkText::SetTextW(std::u16string_view text)
{
    ClearGlyphs();
    if (!m_font)
        return;
    // Units the font has no glyph for stay out of the drawn text.
    (void)m_font->LoadGlyphs(text);
    if (m_markupParsed)
        StripColorMarkup(text, m_units, m_colorRuns);
    else
        m_units.assign(text);
    // One entry per unit, null where the font has no glyph: dropping those would shift the indices
    // that colour runs and LineStart use.
    m_glyphs.reserve(m_units.size());
    for (char16_t unit : m_units)
        m_glyphs.push_back(m_font->GetGlyph(unit));
    // A line feed at the very end opens no line: "a\nb" counts 2 and "a\n" counts 1, as does an
    // empty text. Comparing i + 1 avoids an unsigned size - 1, which would wrap round when there
    // are no glyphs.
    m_lineCount = 1;
    for (size_t i = 0; i + 1 < m_glyphs.size(); ++i) {
        if (IsLineFeed(m_glyphs[i]))
            ++m_lineCount;
    }
}

void rkText::SetTextWrapped(const char* utf8, float width)
{
    ClearGlyphs();
    if (utf8 && m_font)
        SetTextWrappedW(ToUtf16(utf8), width);
}

void rkText::SetTextWrappedW(std::u16string_view text, float width)
{
    if (!m_font)
        return;
    // As in SetTextW: a unit without a glyph takes no room.
    (void)m_font->LoadGlyphs(text);
    // The wrapper measures with the same advances and spacing as drawing does, so after a later
    // SetSpacing the breaks no longer match until the text is wrapped again.
    const rkFont* font = m_font;
    const rkTextWrapper wrapper(
        [font](char16_t unit) {
            const rkGlyph* glyph = font->GetGlyph(unit);
            return glyph ? glyph->advance : 0.0f;
        },
        m_characterSpacing);
    SetTextW(wrapper.Wrap(text, width));
}

void rkText::SetAlpha(float a)
{
    const float scaled = a * 255;
    // Clamped before the cast, because converting a negative float to unsigned is undefined; an a
    // of 0.5 gives 127.
    const auto alpha = static_cast<uint32_t>(std::clamp(scaled, 0.0f, 255.0f));
    m_color = WithAlpha(m_color, alpha);
}

void rkText::SetShadowOffset(float x, float y)
{
    m_shadowOffsetX = x;
    m_shadowOffsetY = y;
}

void rkText::SetSpacing(float character, float line)
{
    m_characterSpacing = character;
    m_lineSpacing = line;
}

// Each glyph adds its advance plus spacing, and the line's last spacing is taken off again:
// advances 10 and 12 with spacing 2 give 26 - 2 = 24. Null glyphs add nothing, and a line without
// glyphs is 0 wide rather than minus one spacing.
float rkText::GetLineWidth(int firstGlyph, bool widest) const
{
    float best = 0;
    float sum = 0;
    int counted = 0;
    auto finishLine = [&]() {
        const float width = counted > 0 ? sum - m_characterSpacing : 0;
        best = std::max(best, width);
        sum = 0;
        counted = 0;
        return width;
    };
    for (size_t i = static_cast<size_t>(std::max(firstGlyph, 0)); i < m_glyphs.size(); ++i) {
        const rkGlyph* glyph = m_glyphs[i];
        if (IsLineFeed(glyph)) {
            const float width = finishLine();
            if (!widest)
                return width;
            continue;
        }
        if (glyph) {
            sum += glyph->advance + m_characterSpacing;
            ++counted;
        }
    }
    const float width = finishLine();
    return widest ? best : width;
}

float rkText::GetHeight() const
{
    if (m_lineCount < 1)
        return 0;
    const float lineHeight = m_font ? m_font->GetLineHeight() : 0;
    // Spacing lies only between lines: 3 lines of 20 with spacing 4 give 24 * 3 - 4 = 68.
    return (lineHeight + m_lineSpacing) * m_lineCount - m_lineSpacing;
}

int rkText::GetLineHeight() const
{
    return m_font ? static_cast<int>(m_font->GetLineHeight()) : 0;
}

// Decodes the UTF-8 itself, with start and end counting characters, not bytes. Only advances are
// summed, without character spacing, and markup is measured as plain characters. The lead byte of
// a four-byte sequence or a stray continuation byte makes the whole result 0, while a sequence cut
// off at the end keeps the sum so far.
float rkText::CalStringLength(const char* utf8, int start, int end) const
{
    RK_ASSERT(utf8 != nullptr);
    const int length = static_cast<int>(std::strlen(utf8));
    RK_ASSERT(start >= 0 && end <= length);
    if (end < start)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    float total = 0;
    int index = 0;
    for (int pos = 0; pos < length && index <= end; ++index) {
        const unsigned lead = bytes[pos];
        int size;
        uint32_t code;
        if (lead < 0x80) {
            size = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            size = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            size = 3;
            code = lead & 0x0F;
        } else {
            return 0;
        }
        if (pos + size > length)
            break;
        // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        for (int i = 1; i < size; ++i)
            code = (code << 6) | (bytes[pos + i] & 0x3F);
        pos += size;
        if (index >= start && m_font) {
            if (const rkGlyph* glyph = m_font->GetGlyph(static_cast<char16_t>(code)))
                total += glyph->advance;
        }
    }
    return total;
}

// The first run holding the index wins, and its end is exclusive. Its red, green and blue tint the
// text colour, so 128 under a run's 100 gives 128 * 100 / 255 = 50. Alpha stays the text's own,
// which lets SetAlpha fade coloured runs too.
uint32_t rkText::GlyphColor(int index) const
{
    if (m_colorRunsEnabled) {
        for (const rkColorRun& run : m_colorRuns) {
            if (index >= run.first && index < run.end) {
                uint32_t color = Channel(m_color, 3) << 24;
                for (int channel = 0; channel < 3; ++channel)
                    color |= (Channel(m_color, channel) * Channel(run.color, channel) / 255) << (channel * 8);
                return color;
            }
        }
    }
    return m_color;
}

// The shadow fades with the text: a shadow alpha of 200 under a text alpha of 128 gives 200 * 128
// / 255 = 100.
uint32_t rkText::ShadowPassColor() const
{
    return WithAlpha(m_shadowColor, Channel(m_shadowColor, 3) * Channel(m_color, 3) / 255);
}

// For right and centre alignment x is the line's right edge or middle, so each line has to be
// measured from its own first glyph.
float rkText::LineStart(int alignment, float x, int firstGlyph, float scale) const
{
    switch (alignment & 0x0F) {
    case kTextAlignRight:
        return x - GetLineWidth(firstGlyph, false) * scale;
    case kTextAlignCenter:
        return x - GetLineWidth(firstGlyph, false) * scale / 2;
    default:
        return x;
    }
}

float rkText::BlockTop(int alignment, float y, float scale) const
{
    const float height = GetHeight() * scale;
    // 1 and 2 are kTextAlignBottom and kTextAlignMiddle shifted down by four bits.
    switch ((alignment >> 4) & 0x0F) {
    case 1:
        return y - height;
    case 2:
        return y - height / 2;
    default:
        return y;
    }
}

void rkText::Draw(int alignment, float x, float y)
{
    DrawScaled(alignment, x, y, 1);
}

void rkText::DrawScaled(int alignment, float x, float y, float scale)
{
    if (!m_font || m_glyphs.empty())
        return;
    float startX = LineStart(alignment, x, 0, scale);
    float startY = BlockTop(alignment, y, scale) + m_verticalOffset * scale;
    if (scale == 1) {
        startX = SnapToPixel(startX);
        startY = SnapToPixel(startY);
    }
    const float lineStep = (m_font->GetLineHeight() + m_lineSpacing) * scale;
    const int passes = m_shadow ? 2 : 1;
    // The whole shadow pass comes first, so no shadow covers a neighbouring letter.
    for (int pass = 0; pass < passes; ++pass) {
        const bool shadowPass = m_shadow && pass == 0;
        const float offsetX = shadowPass ? m_shadowOffsetX * scale : 0;
        const float offsetY = shadowPass ? m_shadowOffsetY * scale : 0;
        const uint32_t shadowColor = ShadowPassColor();
        float penX = startX;
        float penY = startY;
        for (size_t i = 0; i < m_glyphs.size(); ++i) {
            const rkGlyph* glyph = m_glyphs[i];
            if (!glyph)
                continue;
            if (IsLineFeed(glyph)) {
                penY = SnapToPixel(penY + lineStep);
                penX = SnapToPixel(LineStart(alignment, x, static_cast<int>(i) + 1, scale));
                continue;
            }
            if (rkSprite* sprite = glyph->sprite.get()) {
                // Both passes draw the same sprite, so its colour is set before each draw.
                sprite->SetVertexColor(shadowPass ? shadowColor : GlyphColor(static_cast<int>(i)), -1);
                sprite->SetDepth(m_depth);
                if (scale == 1)
                    sprite->Draw(penX + offsetX, penY + offsetY);
                else
                    sprite->DrawTransformed(penX + offsetX, penY + offsetY, 0, scale, scale);
            }
            penX += (glyph->advance + m_characterSpacing) * scale;
        }
    }
}

void rkText::DrawWithMatrix(const rkAffineTransform& matrix, int alignment)
{
    if (!m_font || m_glyphs.empty())
        return;
    // The layout is made around the local origin, unscaled and unsnapped; the matrix places it
    // afterwards.
    const float startX = LineStart(alignment, 0, 0, 1);
    const float startY = BlockTop(alignment, 0, 1) + m_verticalOffset;
    const float lineStep = m_font->GetLineHeight() + m_lineSpacing;
    const int passes = m_shadow ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool shadowPass = m_shadow && pass == 0;
        const float offsetX = shadowPass ? m_shadowOffsetX : 0;
        const float offsetY = shadowPass ? m_shadowOffsetY : 0;
        const uint32_t color = shadowPass ? ShadowPassColor() : m_color;
        float penX = startX;
        float penY = startY;
        for (size_t i = 0; i < m_glyphs.size(); ++i) {
            const rkGlyph* glyph = m_glyphs[i];
            if (!glyph)
                continue;
            if (IsLineFeed(glyph)) {
                penY += lineStep;
                penX = LineStart(alignment, 0, static_cast<int>(i) + 1, 1);
                continue;
            }
            if (rkSprite* sprite = glyph->sprite.get()) {
                const float tx = penX + offsetX;
                const float ty = penY + offsetY;
                // The pen offset goes through the matrix's linear part: with a = 2, c = 0 and tx =
                // 100, a pen x of 10 lands at 120.
                const rkAffineTransform placed{matrix.a,
                                               matrix.b,
                                               matrix.c,
                                               matrix.d,
                                               matrix.tx + matrix.a * tx + matrix.c * ty,
                                               matrix.ty + matrix.b * tx + matrix.d * ty};
                sprite->SetVertexColor(color, -1);
                sprite->SetDepth(m_depth);
                sprite->DrawWithMatrix(placed);
            }
            penX += glyph->advance + m_characterSpacing;
        }
    }
}
