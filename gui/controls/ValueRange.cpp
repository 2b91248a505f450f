/*
 * Reads a range from a layout node and converts its value to a fraction of the span, for example
 * 0.25 for 50 in 0..200.
 */
#include "gui/controls/ValueRange.h"

#include "utility/RapidXml.h"

#include <algorithm>
#include <limits>
#include <strings.h>

void CValueRange::Read(const CXmlNode& node)
{
    minimum = node.GetFloat("min", minimum);
    maximum = node.GetFloat("max", maximum);
    value = node.GetFloat("value", value);
}

float CValueRange::Clamp(float v) const
{
    // With inverted ends the minimum wins: 10 to 0 yields 10 for every ordinary number.
    return std::max(std::min(v, maximum), minimum);
}

float CValueRange::Fraction() const
{
    // The floor keeps the divisor above zero when the ends meet or are inverted.
    const float span = std::max(maximum - minimum, std::numeric_limits<float>::epsilon());
    return std::clamp((value - minimum) / span, 0.0f, 1.0f);
}

int ReadOrientation(const CXmlNode& node)
{
    return strcasecmp(node.GetString("orientation", "horizontal"), "vertical") == 0 ? GUI_ORIENTATION_VERTICAL
                                                                                      : GUI_ORIENTATION_HORIZONTAL;
}
