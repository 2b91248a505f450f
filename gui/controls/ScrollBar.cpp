/*
 * Draws a bar in one colour that also carries its visibility: the top byte is the alpha, and at 0
 * neither the image nor the rectangle is drawn.
 */
#include "gui/controls/ScrollBar.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "gui/controls/ImageSprites.h"

namespace {

constexpr int kBarBlendMode = 1;

} // namespace

CScrollBar::CScrollBar()
{
    m_className = "ScrollBar";
}

CScrollBar::~CScrollBar()
{
    ReturnImageSprite(m_sprite);
}

void CScrollBar::Draw()
{
    if ((m_barColor >> 24) == 0)
        return;
    if (m_sprite) {
        m_sprite->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
        return;
    }
    rkGraphics::GetInstance().FillRect(m_barColor, kBarBlendMode, m_screen.x, m_screen.y, m_screen.w, m_screen.h);
}

void CScrollBar::SetBarImage(const std::string& name)
{
    ReturnImageSprite(m_sprite);
    m_sprite = TakeImageSprite(name, m_drawMode);
    // A newly taken sprite does not have the bar's colour yet, so the stored one is applied again.
    SetBarColor(m_barColor);
}

void CScrollBar::SetBarColor(uint32_t color)
{
    m_barColor = color;
    if (m_sprite)
        m_sprite->SetVertexColor(color, -1);
}
