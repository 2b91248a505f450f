#pragma once

#include "gui/elements/Group.h"

// A group that stacks its visible children in a row or a column, in document order, with a gap
// between them, and places the whole row or column inside itself by its layout alignment. The
// group's size comes from its own attributes or its parent, never from its children.
class CStackGroup : public CGroup {
public:
    void Init(const CXmlNode& node) override;
    void ArrangeOverride(GuiSize& size) override;
    void UpdateTransform(float parentX, float parentY, bool force) override;

    float GetStartOffset() const { return m_startOffset; }

protected:
    CStackGroup(bool horizontal, int layoutHAlign, int layoutVAlign);

private:
    const bool m_horizontal = false;
    int m_layoutHAlign = 0;
    int m_layoutVAlign = 0;
    float m_gap = 0;
    float m_startOffset = 0;
};
