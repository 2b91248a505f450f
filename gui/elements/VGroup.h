#pragma once

#include "gui/elements/StackGroup.h"

// Children in a column, top to bottom; the column starts at the top and is centred horizontally.
class CVGroup final : public CStackGroup {
public:
    CVGroup();
};
