#pragma once

#include "gui/elements/Element.h"

// A plain container.
class CGroup : public CElement {
public:
    CGroup();
};
