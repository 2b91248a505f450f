#pragma once

#include "gui/Element.h"

// A control with padding inside its edges.
class CControl : public CElement {
public:
    void Init(const CXmlNode& node) override;
    const GuiThickness& GetPadding() const { return m_padding; }
    void SetPadding(const GuiThickness& padding);

protected:
    GuiThickness m_padding;
};
