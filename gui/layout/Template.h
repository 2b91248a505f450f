#pragma once

#include "gui/elements/Element.h"

// A definition in the layout file, made into elements only through a place holder. Reached
// directly it is a fault of the layout: logged, and it stays empty and hidden.
class CTemplate final : public CElement {
public:
    CTemplate();
    void Init(const CXmlNode& node) override;
};
