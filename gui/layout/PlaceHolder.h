#pragma once

#include "gui/elements/Element.h"

#include <string>

class CXmlNode;

// Makes the children of a template in its place; its own child nodes override the template's
// nodes of the same id, attribute by attribute and level by level.
class CPlaceHolder final : public CElement {
public:
    CPlaceHolder();
    void Init(const CXmlNode& node) override;
    void OnCreateChildren(const CXmlNode& node) override;
    // Rebuilds the children from the template; an unknown template, or one that would make
    // itself again, is logged and leaves the place holder empty.
    void SetTemplateID(const std::string& templateId, const CXmlNode& overrides);

private:
    std::string m_templateId;
};
