/*
 * Takes its back image from the catalogue in Init, holds it until the destructor gives it back,
 * and slices it over the scaled screen rectangle on each draw; without an image it draws nothing.
 */
#include "gui/controls/GroupBox.h"

#include "core/graphics/rkSprite.h"
#include "gui/controls/ImageSprites.h"
#include "utility/RapidXml.h"

CGroupBox::CGroupBox()
{
    m_className = "GroupBox";
}

CGroupBox::~CGroupBox()
{
    ReturnImageSprite(m_backSprite);
}

void CGroupBox::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_backSprite = TakeImageSprite(node.GetString("backimage", ""), GUI_DRAW_EXTEND);
}

void CGroupBox::SetAlpha(float alpha)
{
    CElement::SetAlpha(alpha);
    // Reads m_alpha as the base call left it, not the argument.
    m_color = GuiColorAlpha(m_color, m_alpha);
    if (m_backSprite)
        m_backSprite->SetAlpha(-1, m_alpha);
}

void CGroupBox::Draw()
{
    if (!m_backSprite)
        return;
    m_backSprite->SetVertexColor(m_color, -1);
    m_backSprite->DrawNineSlice(GUI_DRAW_EXTEND, m_screen.x, m_screen.y, m_screen.w * m_scaleX, m_screen.h * m_scaleY);
}
