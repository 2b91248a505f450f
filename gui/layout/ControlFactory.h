#pragma once

#include "gui/layout/GuiCreatorBase.h"

// The game's factory: the toolkit's controls and the framed forms. A tag registered nowhere is a
// fault of the layout data: it is logged with its layout and makes nothing.
class CControlFactory final : public CGuiCreatorBase {
public:
    CControlFactory();
    static CControlFactory& Instance();

    CElement* AddElement(const CXmlNode& node, CElement* parent) override;
};
