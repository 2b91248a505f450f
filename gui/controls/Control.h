#pragma once

#include "gui/elements/Element.h"

// A control with padding inside its edges.
class CControl : public CElement {
public:
    void Init(const CXmlNode& node) override;

protected:
    GuiThickness m_padding;
};
