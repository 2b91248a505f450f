/*
 * Draws the image as a radial sector; the angle is kept in radians, and Draw passes gray state and
 * colour to the sprite before each drawing.
 */
#include "gui/controls/SectorImage.h"

#include "core/graphics/rkSprite.h"
#include "utility/RapidXml.h"

#include <numbers>

CSectorImage::CSectorImage()
{
    m_className = "SectorImage";
}

void CSectorImage::Init(const CXmlNode& node)
{
    CImage::Init(node);
    // A radian attribute wins over degree; degree 90 becomes about 1.57.
    if (node.FindAttribute("radian"))
        angle = node.GetFloat("radian", 0);
    else
        angle = static_cast<float>(node.GetFloat("degree", 0) * std::numbers::pi / 180);
}

void CSectorImage::Draw()
{
    rkSprite* sprite = GetSprite();
    if (!sprite)
        return;
    sprite->SetGray(IsGray());
    sprite->SetVertexColor(m_color, -1);
    sprite->DrawRadial(m_screen.x, m_screen.y, angle, 1);
}
