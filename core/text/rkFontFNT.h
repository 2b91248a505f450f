#pragma once

#include "core/text/rkFont.h"

#include <string>

class rkTexture;

// A bitmap font: every glyph is cut from one page image described by a ".fnt" file (rkFntFile.h).
// The page is the ".fnt" name with "png" in place of "fnt".
class rkFontFNT : public rkFont {
public:
    // scale: the scale of the font's files (2 for files drawn at twice the point size). Null, with
    // the reason logged, when the page image or the ".fnt" file is missing or broken.
    [[nodiscard]] static rkFontFNT* Create(const std::string& fileName, float scale);

    [[nodiscard]] bool Load(const std::string& fileName, float scale);

protected:
    ~rkFontFNT() override;

private:
    rkFontFNT() = default;

    rkTexture* m_page = nullptr;
};
