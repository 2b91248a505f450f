/*
 * Hands the composed colour and matrix to the text, colour first so that the draw uses it.
 */
#include "element/rkTextItem.h"

rkTextItem::rkTextItem()
{
    m_text.SetFont("font_fight_num");
}

rkTextItem::~rkTextItem() = default;

void rkTextItem::Draw(const rkAffineTransform& matrix, uint32_t& color)
{
    m_text.SetColor(color);
    m_text.DrawWithMatrix(matrix, kTextAlignCenter | kTextAlignMiddle);
}
