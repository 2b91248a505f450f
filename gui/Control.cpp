#include "gui/Control.h"

#include "gui/LayoutValues.h"

void CControl::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_padding = ReadThickness(node, "padding");
}

void CControl::SetPadding(const GuiThickness& padding)
{
    m_padding = padding;
    InvalidateMeasure();
}
