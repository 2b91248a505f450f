#pragma once

#include "gui/controls/Control.h"

// A control with one content child, laid out inside the padding and placed at a content offset
// of its own (a scrolling view moves it there).
class CContentControl : public CControl {
public:
    GuiSize MeasureOverride(GuiSize constraint) override;
    void ArrangeOverride(GuiSize& size) override;
    void UpdateTransform(float parentX, float parentY, bool force) override;

    // The content must be a child of this control (or null).
    void SetContent(CElement* content) { m_content = content; }
    CElement* GetContent() const { return m_content; }

protected:
    CElement* m_content = nullptr;
    float m_contentOffsetX = 0;
    float m_contentOffsetY = 0;
    GuiRect m_contentOrigin;
};
