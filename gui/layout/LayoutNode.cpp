/*
 * Walks the element nodes of a layout tree and links a template's child to the instance node that
 * overrides it, with a null handle standing for the end of a walk or a failed search.
 */
#include "gui/layout/LayoutNode.h"

namespace {

CXmlNode SkipToElement(CXmlNode node)
{
    while (!node.IsNull() && !node.IsElement())
        node = node.NextSibling();
    return node;
}

} // namespace

CXmlNode FirstElementChild(const CXmlNode& node)
{
    return node.IsNull() ? CXmlNode() : SkipToElement(node.FirstChild());
}

CXmlNode NextElementSibling(const CXmlNode& node)
{
    return node.IsNull() ? CXmlNode() : SkipToElement(node.NextSibling());
}

CXmlNode FindChildById(const CXmlNode& node, std::string_view id)
{
    if (id.empty())
        return CXmlNode();
    for (CXmlNode child = FirstElementChild(node); !child.IsNull(); child = NextElementSibling(child)) {
        if (id == child.GetString("id", ""))
            return child;
    }
    return CXmlNode();
}

CXmlNode WithOverrideFrom(const CXmlNode& overrideParent, CXmlNode child)
{
    // A child without an id searches for "", which matches nothing, so it returns with its
    // override untouched.
    const CXmlNode match = FindChildById(overrideParent, child.GetString("id", ""));
    if (!match.IsNull())
        child.SetOverride(match);
    return child;
}
