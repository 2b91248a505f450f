/*
 * Adds padding, read from the node, to the base element.
 */
#include "gui/controls/Control.h"

#include "gui/layout/LayoutValues.h"

void CControl::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_padding = ReadThickness(node, "padding");
}
