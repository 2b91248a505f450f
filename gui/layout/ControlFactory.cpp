/*
 * Adds the framed forms to the tags that the base constructor has already registered. Creation
 * stays with CGuiCreatorBase::AddElement; the override here only logs a failed lookup and passes
 * the null on, so callers must expect it.
 */
#include "gui/layout/ControlFactory.h"

#include "gui/elements/GuiManager.h"
#include "gui/elements/TmpForm.h"
#include "gui/elements/TmpWindow.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

CControlFactory::CControlFactory()
{
    Register<CTmpWindow>("TmpWindow");
    Register<CTmpForm>("TmpForm");
}

CControlFactory& CControlFactory::Instance()
{
    static CControlFactory factory;
    return factory;
}

CElement* CControlFactory::AddElement(const CXmlNode& node, CElement* parent)
{
    CElement* element = CGuiCreatorBase::AddElement(node, parent);
    if (!element) {
        LogError("layout \"%s\": unknown tag \"%s\" (id \"%s\") is left out",
                 CGuiManager::Instance()->GetBuildingLayout().c_str(), node.GetNodeName(), node.GetString("id", ""));
    }
    return element;
}
