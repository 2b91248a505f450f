#pragma once

#include "gui/elements/StackGroup.h"

// Children in a row, left to right; the row starts at the left and is centred vertically.
class CHGroup final : public CStackGroup {
public:
    CHGroup();
};
