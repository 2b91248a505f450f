#pragma once

#include "core/text/rkFntFile.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/FakeTexture.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <cstdint>
#include <string>
#include <vector>

// One glyph quad the device was handed: its top-left corner, size and colour.
struct DrawnQuad {
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t color = 0;
};

// A bundle in a temporary folder with the file lookup pointed at it and a recording device
// installed. On destruction the font manager forgets every font and description.
class FontTestBundle {
public:
    FontTestBundle();
    ~FontTestBundle();

    // "<base>.fnt" and its page "<base>.png" (64 x 64).
    void WriteBitmapFont(const std::string& base, const std::vector<rkFntGlyph>& glyphs, int lineHeight) const;
    // font_resource.xml with the descriptions in PHONE/SD.
    std::string WriteFontResource(const std::string& descriptions) const;
    // A system font file copied into the bundle.
    void CopySystemFont(const std::string& systemFile, const std::string& name) const;
    // Flushes the batch and returns the non-empty quads drawn since the last call.
    std::vector<DrawnQuad> TakeQuads();

    TempDirectory dir;
    RecordingGraphics graphics;
};

// Letters, digits and punctuation 10 wide, the space 5 (and empty), ideographs and full-width
// marks 20; every glyph is as tall as the 20-pixel line, anchored at its top-left corner.
std::vector<rkFntGlyph> StandardGlyphs();
constexpr int kStandardLineHeight = 20;

// Where Debian's fonts-dejavu-core puts its files.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
