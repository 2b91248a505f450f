/*
 * Maps layout tags to element classes and turns nodes into elements. The constructor fills the
 * registry; AddElement looks the tag up, links the new element to its parent and lets Init read
 * the node, which in turn builds the children. Derived factories register their own tags after
 * this constructor has run.
 */
#include "gui/layout/GuiCreatorBase.h"

#include "gui/controls/Animation.h"
#include "gui/controls/BlurryBox.h"
#include "gui/controls/Button.h"
#include "gui/controls/CheckButton.h"
#include "gui/controls/EditBox.h"
#include "gui/elements/Form.h"
#include "gui/elements/Group.h"
#include "gui/controls/GroupBox.h"
#include "gui/elements/HGroup.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/layout/PlaceHolder.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "gui/controls/SectorImage.h"
#include "gui/controls/SlideList.h"
#include "gui/controls/Slider.h"
#include "gui/controls/TacticalMap.h"
#include "gui/layout/Template.h"
#include "gui/controls/TextBox.h"
#include "gui/elements/VGroup.h"
#include "utility/RapidXml.h"

CGuiCreatorBase::CGuiCreatorBase()
{
    // The toolkit's controls.
    Register<CButton>("Button");
    Register<CImage>("Image");
    // The third entry fills the 3 starting buckets, so the table grows to 7 here; the 7th and the
    // 15th entry take it to 15 and 31.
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
    // The lookup is by exact name, so a tag in another case counts as unregistered.
    CElement* element = m_registry.Create(node.GetNodeName());
    if (!element)
        return nullptr;
    // Linked before Init, so the element already has its parent while it reads its node. The
    // parent must not be null.
    parent->AddChild(element, false);
    element->Init(node);
    return element;
}
