/*
 * Lays its content child out within the padding and places it by an offset that ArrangeOverride
 * stores and UpdateTransform applies.
 */
#include "gui/controls/ContentControl.h"

GuiSize CContentControl::MeasureOverride(GuiSize constraint)
{
    const float padW = m_padding.left + m_padding.right;
    const float padH = m_padding.top + m_padding.bottom;
    if (!m_content)
        return {padW, padH};
    // With 10 of padding on each side and 200 offered, the content is offered 180; if it wants 50,
    // the control asks for 70.
    m_content->Measure({constraint.w - padW, constraint.h - padH});
    const GuiSize desired = m_content->GetDesiredSize();
    return {desired.w + padW, desired.h + padH};
}

void CContentControl::ArrangeOverride(GuiSize& size)
{
    if (!m_content)
        return;
    m_content->Arrange({size.w - m_padding.left - m_padding.right, size.h - m_padding.top - m_padding.bottom},
                       !m_visible);
    m_contentOffsetX = m_padding.left;
    m_contentOffsetY = m_padding.top;
}

void CContentControl::UpdateTransform(float parentX, float parentY, bool force)
{
    const bool recompute = NeedsTransform(force);
    if (recompute)
        ComputeRectangles(parentX, parentY);
    if (m_content && recompute)
        m_contentOrigin = {m_absolute.x + m_contentOffsetX, m_absolute.y + m_contentOffsetY, m_absolute.w, m_absolute.h};
    // Children are visited even when nothing moved here, since they may need an update of their
    // own. Those other than the content ignore the padding.
    for (CElement* child = m_firstChild; child; child = child->GetNextSibling()) {
        if (child == m_content)
            child->UpdateTransform(m_contentOrigin.x, m_contentOrigin.y, recompute);
        else
            child->UpdateTransform(m_absolute.x, m_absolute.y, recompute);
    }
}
