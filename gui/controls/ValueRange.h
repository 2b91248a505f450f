#pragma once

#include <string>

class CXmlNode;

enum GuiOrientation : int {
    GUI_ORIENTATION_HORIZONTAL = 0,
    GUI_ORIENTATION_VERTICAL = 1,
};

// A range of values shown along one axis by the slider and the progress bar.
struct CValueRange {
    float minimum = 0;
    float maximum = 100;
    float value = 0;

    // "min", "max" and "value" over the current ones (not clamped: layouts may give any value).
    void Read(const CXmlNode& node);
    // Held to the range, first below the maximum, then above the minimum.
    float Clamp(float v) const;
    // Where the value lies between the ends, 0..1; an empty range gives 0.
    float Fraction() const;
    float ValueAt(float fraction) const { return minimum + fraction * (maximum - minimum); }
    bool IsInverted() const { return minimum > maximum; }
};

// "orientation": "horizontal" or "vertical" in any letter case; other text is horizontal.
int ReadOrientation(const CXmlNode& node);
