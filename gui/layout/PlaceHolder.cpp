/*
 * Builds a template's children under the place holder. Init reads the template's id and picks the
 * node whose children act as overrides, then SetTemplateID finds the definition, checks it and
 * hands each child to the factory with its matching override attached. A list of the templates
 * being built, shared by all place holders, stops a template from nesting inside itself.
 */
#include "gui/layout/PlaceHolder.h"

#include "gui/layout/GuiCreatorBase.h"
#include "gui/elements/GuiManager.h"
#include "gui/layout/LayoutNode.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The templates being made, innermost last: a template that reaches itself again would never end.
std::vector<std::string>& TemplatesInProgress()
{
    static std::vector<std::string> templates;
    return templates;
}

} // namespace

CPlaceHolder::CPlaceHolder()
{
    m_className = "PlaceHolder";
}

// Left empty because the node's children are overrides for the template's nodes, not elements to
// make.
void CPlaceHolder::OnCreateChildren(const CXmlNode& /*node*/) {}

void CPlaceHolder::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_templateId = node.GetString("templateid", "");
    // The node's children override the template's; when the place holder itself is overridden
    // from further out, the outer instance's children do.
    const CXmlNode outer = node.GetOverride();
    SetTemplateID(m_templateId, outer.IsNull() ? node : outer);
}

void CPlaceHolder::SetTemplateID(const std::string& templateId, const CXmlNode& overrides)
{
    m_templateId = templateId;
    CGuiManager* manager = CGuiManager::Instance();
    const std::string& layout = manager->GetBuildingLayout();
    const CXmlNode definition = manager->GetLayout(templateId);
    if (definition.IsNull() || std::strcmp(definition.GetNodeName(), "Template") != 0) {
        LogError("layout \"%s\": place holder \"%s\" names \"%s\", which is no template", layout.c_str(), m_id.c_str(),
                 templateId.c_str());
        RemoveAllChildren();
        return;
    }
    CGuiCreatorBase* factory = manager->GetFactory();
    RK_ASSERT(factory);
    std::vector<std::string>& inProgress = TemplatesInProgress();
    // If A holds a place holder for B and B holds one for A, the list is {A, B} when A is asked
    // for again, and the search finds it.
    if (std::find(inProgress.begin(), inProgress.end(), templateId) != inProgress.end()) {
        LogError("layout \"%s\": template \"%s\" contains itself", layout.c_str(), templateId.c_str());
        RemoveAllChildren();
        return;
    }
    RemoveAllChildren();
    // The name must stay listed while the children are made, so that a place holder nested among
    // them can find it.
    inProgress.push_back(templateId);
    for (CXmlNode child = FirstElementChild(definition); !child.IsNull(); child = NextElementSibling(child))
        factory->AddElement(WithOverrideFrom(overrides, child), this);
    inProgress.pop_back();
}
