/*
 * Logs a template node that was reached as an element and hides the element made for it.
 */
#include "gui/layout/Template.h"

#include "gui/elements/GuiManager.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

CTemplate::CTemplate()
{
    m_className = "Template";
}

void CTemplate::Init(const CXmlNode& node)
{
    // CElement::Init is not called, so no attribute but the id is read here.
    m_id = node.GetString("id", "");
    m_visible = false;
    LogError("layout \"%s\": template \"%s\" is used as an element; only a place holder can make it",
             CGuiManager::Instance()->GetBuildingLayout().c_str(), m_id.c_str());
}
