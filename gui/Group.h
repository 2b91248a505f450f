#pragma once

#include "gui/Element.h"

// A plain container.
class CGroup : public CElement {
public:
    CGroup();
};
