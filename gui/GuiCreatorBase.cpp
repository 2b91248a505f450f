/*
 * Turns layout nodes into controls. The constructor ties each tag name to a control class in the
 * registry, and AddElement creates the class for a node's tag, puts it under the parent and lets
 * it read the node. Nested nodes are not followed here.
 */
#include "gui/GuiCreatorBase.h"

#include "gui/Animation.h"
#include "gui/BlurryBox.h"
#include "gui/Button.h"
#include "gui/CheckButton.h"
#include "gui/EditBox.h"
#include "gui/Form.h"
#include "gui/Group.h"
#include "gui/GroupBox.h"
#include "gui/HGroup.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/PlaceHolder.h"
#include "gui/ProgressBar.h"
#include "gui/Repeater.h"
#include "gui/ScrollViewer.h"
#include "gui/SectorImage.h"
#include "gui/SlideList.h"
#include "gui/Slider.h"
#include "gui/TacticalMap.h"
#include "gui/Template.h"
#include "gui/TextBox.h"
#include "gui/VGroup.h"
#include "utility/RapidXml.h"

CGuiCreatorBase::CGuiCreatorBase()
{
    // The toolkit's controls.
    Register<CButton>("Button");
    // The string is the tag name looked up in AddElement, so changing it stops layouts that use
    // the old tag from creating the control.
    Register<CImage>("Image");
    Register<CLabel>("Label");
    Register<CGroupBox>("GroupBox");
    Register<CForm>("Form");
    Register<CPlaceHolder>("PlaceHolder");
    Register<CTemplate>("Template");
    Register<CGroup>("Group");
    Register<CHGroup>("HGroup");
    Register<CVGroup>("VGroup");
    Register<CScrollViewer>("ScrollViewer");
    Register<CRepeater>("Repeater");
    Register<CSlider>("Slider");
    Register<CProgressBar>("ProgressBar");
    Register<CCheckButton>("CheckButton");
    Register<CSectorImage>("SectorImage");
    Register<CEditBox>("EditBox");
    Register<CTextBox>("TextBox");
    Register<CSlideList>("SlideList");
    Register<CBlurryBox>("BlurryBox");
    Register<CAnimation>("Animation");
    Register<CTacticalMap>("TacticalMap");
}

CGuiCreatorBase::~CGuiCreatorBase() = default;

CElement* CGuiCreatorBase::AddElement(const CXmlNode& node, CElement* parent)
{
    CElement* element = m_registry.Create(node.GetNodeName());
    // A tag the registry cannot create gives null and leaves the parent unchanged.
    if (!element)
        return nullptr;
    // Attached before Init, so the element already has its parent while it reads its attributes.
    // The parent is used untested and must not be null.
    parent->AddChild(element, false);
    element->Init(node);
    return element;
}
