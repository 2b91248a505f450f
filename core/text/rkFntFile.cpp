/*
 * Converts a bitmap-font description between its bytes and rkFntFile. Parse checks the size and
 * the glyph count before it reads any record, and Serialize writes the same fields in the same
 * order, so a change to the layout must be made in both.
 */
#include "core/text/rkFntFile.h"

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    // The top byte is cast before its shift because a uint8_t promotes to signed int, where the
    // shift could reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void WriteU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void WriteU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

bool rkFntFile::Parse(const uint8_t* bytes, size_t size, std::string* error)
{
    // Clearing first means a failed parse leaves no glyphs from an earlier one.
    glyphs.clear();
    if (size < kHeaderSize) {
        *error = "shorter than its header";
        return false;
    }
    const auto count = static_cast<int32_t>(ReadU32(bytes));
    lineHeight = static_cast<int32_t>(ReadU32(bytes + 4));
    // The sign is tested before the cast to size_t, and dividing the size avoids a product that
    // could overflow. A 32-byte file has room for (32 - 8) / 12 = 2 glyphs; bytes beyond the
    // counted records are ignored.
    if (count < 0 || static_cast<size_t>(count) > (size - kHeaderSize) / kGlyphSize) {
        *error = "claims " + std::to_string(count) + " glyphs but holds " +
                 std::to_string((size - kHeaderSize) / kGlyphSize);
        return false;
    }
    glyphs.resize(static_cast<size_t>(count));
    const uint8_t* record = bytes + kHeaderSize;
    for (rkFntGlyph& glyph : glyphs) {
        glyph.code = ReadU16(record);
        // The cast restores the sign: 0xFFFF becomes -1.
        glyph.x = static_cast<int16_t>(ReadU16(record + 2));
        glyph.y = static_cast<int16_t>(ReadU16(record + 4));
        glyph.width = record[6];
        glyph.height = record[7];
        glyph.anchorX = static_cast<int8_t>(record[8]);
        glyph.anchorY = static_cast<int8_t>(record[9]);
        glyph.advance = record[10];
        record += kGlyphSize;
    }
    return true;
}

std::vector<uint8_t> rkFntFile::Serialize() const
{
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + glyphs.size() * kGlyphSize);
    WriteU32(out, static_cast<uint32_t>(glyphs.size()));
    WriteU32(out, static_cast<uint32_t>(lineHeight));
    for (const rkFntGlyph& glyph : glyphs) {
        WriteU16(out, glyph.code);
        WriteU16(out, static_cast<uint16_t>(glyph.x));
        WriteU16(out, static_cast<uint16_t>(glyph.y));
        out.push_back(glyph.width);
        out.push_back(glyph.height);
        out.push_back(static_cast<uint8_t>(glyph.anchorX));
        out.push_back(static_cast<uint8_t>(glyph.anchorY));
        out.push_back(glyph.advance);
        // The unused twelfth byte keeps each record kGlyphSize long.
        out.push_back(0);
    }
    return out;
}
