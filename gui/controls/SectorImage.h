#pragma once

#include "gui/controls/Image.h"

// A picture shown as the sector swept clockwise from the top by an angle (a cooldown dial).
class CSectorImage : public CImage {
public:
    CSectorImage();

    void Init(const CXmlNode& node) override;
    void Draw() override;

    // Radians; nothing shows at 0 or less, the whole picture from a full turn.
    float angle = 0;
};
