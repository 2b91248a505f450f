#include "gui/elements/StackGroup.h"

#include "gui/layout/LayoutValues.h"
#include "utility/RapidXml.h"

CStackGroup::CStackGroup(bool horizontal, int layoutHAlign, int layoutVAlign)
    : m_horizontal(horizontal), m_layoutHAlign(layoutHAlign), m_layoutVAlign(layoutVAlign)
{
}

void CStackGroup::Init(const CXmlNode& node)
{
    m_gap = node.GetFloat("gap", 0);
    ReadHAlign(node, "hlayoutalign", m_layoutHAlign);
    ReadVAlign(node, "vlayoutalign", m_layoutVAlign);
    CGroup::Init(node);
}

void CStackGroup::ArrangeOverride(GuiSize& size)
{
    // Along the stacking axis every child starts at its slot's near edge; across it the group's
    // layout alignment places it. The alignments are set only when they differ, so a settled
    // group is not arranged again on every pass.
    const int childHAlign = m_horizontal ? GUI_ALIGN_LEFT : m_layoutHAlign;
    const int childVAlign = m_horizontal ? m_layoutVAlign : GUI_ALIGN_TOP;
    int count = 0;
    float sum = 0;
    for (CElement* child = m_firstChild; child; child = child->GetNextSibling()) {
        if (child->GetHAlign() != childHAlign)
            child->SetHAlign(childHAlign);
        if (child->GetVAlign() != childVAlign)
            child->SetVAlign(childVAlign);
        child->Arrange(size, !m_visible);
        if (child->IsVisible()) {
            ++count;
            sum += m_horizontal ? child->GetArrangedSize().w : child->GetArrangedSize().h;
        }
    }
    if (count == 0)
        return;
    const float spare = (m_horizontal ? size.w : size.h) - (sum + m_gap * static_cast<float>(count - 1));
    const int align = m_horizontal ? m_layoutHAlign : m_layoutVAlign;
    const int farEnd = m_horizontal ? GUI_ALIGN_RIGHT : GUI_ALIGN_BOTTOM;
    if (align == farEnd)
        m_startOffset = spare;
    else if (align == GUI_ALIGN_CENTER)
        m_startOffset = spare / 2;
}

void CStackGroup::UpdateTransform(float parentX, float parentY, bool force)
{
    const bool recompute = NeedsTransform(force);
    if (recompute)
        ComputeRectangles(parentX, parentY);
    float x = m_absolute.x + (m_horizontal ? m_startOffset : 0);
    float y = m_absolute.y + (m_horizontal ? 0 : m_startOffset);
    // The last child in the list is the first node of the document: the row reads in document
    // order.
    for (CElement* child = m_lastChild; child; child = child->GetPrevSibling()) {
        child->UpdateTransform(x, y, recompute);
        if (!child->IsVisible())
            continue;
        if (m_horizontal)
            x += child->GetArrangedSize().w + m_gap;
        else
            y += child->GetArrangedSize().h + m_gap;
    }
}
