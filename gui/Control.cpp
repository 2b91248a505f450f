/*
 * Adds the padding to what the base element reads from a layout node.
 */
#include "gui/Control.h"

#include "gui/LayoutValues.h"

void CControl::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_padding = ReadThickness(node, "padding");
}
